// Writes the starting corpora of the Norix fuzz targets from the capture
// builder: clean captures and their Cortex twins, and the hostile ones the
// importers refuse (truncated, oversized lengths, short records, bad boards,
// unknown block types, frame-count gaps, foreign frames), record vectors and
// Reed-Solomon words. Build and run it again after changing a seed:
//   cmake --build build --target make_norix_corpus
//   build/tests/fwk/fuzz/make_norix_corpus tests/fwk/fuzz/corpus
#include "NorixCapture.h"
#include "reedSolomon.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

using namespace NorixCapture;

namespace {

std::string g_root;

// Creates the target's folder on each call, which does no harm when it already exists. g_root must
// be set before the first call, as main does.
bool seed(const std::string& target, const std::string& name, const NorixBytes& bytes)
{
    std::filesystem::create_directories(g_root + "/" + target);
    return writeFile(g_root + "/" + target + "/" + name, bytes);
}

// Overwrites four bytes, highest first, starting at 6 + blockAt + 2: blockAt counts from the end
// of the packet's first 6 bytes, and the length sits 2 bytes into the block. With blockAt 24 and
// length 6000, bytes 32 to 35 become 00 00 17 70. The index is not checked, so the capture must
// reach that far. It is taken by value, so the caller's capture stays as it was.
NorixBytes withBlockLength(NorixBytes capture, size_t blockAt, uint32_t length)
{
    for (int i = 0; i < 4; ++i) {
        capture[6 + blockAt + 2 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    return capture;
}

bool rs485Seeds()
{
    const Session s = session(2);
    const std::vector<NorixBytes> pks = packets(s.blocks);
    uint8_t scu[14] = {0};
    uint8_t pcsu[51] = {0};
    const NorixBytes good = block(2, 0, 1, scuData(0, scu));
    // Just the first packet is kept, so both copies of the block must fit into it for the offset
    // 24 used below to hit the second one.
    const NorixBytes two = packets({good, good})[0];
    NorixBytes cut = rs485(pks, 5);
    // The size is unsigned, so the capture must be longer than 700 bytes or the subtraction wraps
    // to a huge number.
    cut.resize(cut.size() - 700);
    NorixBytes single = vauSegmentHeader(1, 0, 0, 0, 0, 1);
    single.insert(single.end(), {1, 2, 3, 4});
    // Round brackets matter in these calls: NorixBytes(60, 3) is sixty bytes of value 3, while
    // braces would give the two bytes 60 and 3. NorixBytes(pcsu, pcsu + 9) copies the first 9 of
    // the 51 bytes.
    return seed("norix_rs485_import", "session.bin", rs485(pks, 17)) &&
           seed("norix_rs485_import", "truncated.bin", cut) &&
           seed("norix_rs485_import", "block_length_past_packet.bin", withBlockLength(two, 24, 6000)) &&
           seed("norix_rs485_import", "block_length_huge.bin", withBlockLength(two, 0, 0xFFFFFFFFu)) &&
           seed("norix_rs485_import", "short_pcsu.bin",
                rs485(packets({block(3, 0, 1, NorixBytes(pcsu, pcsu + 9))}), 0)) &&
           seed("norix_rs485_import", "short_diagn.bin",
                rs485(packets({block(0, 1, 1, cauData(0, 9, 0, 1, 0, NorixBytes(60, 3)))}), 0)) &&
           seed("norix_rs485_import", "short_vau_segment.bin",
                rs485(packets({block(1, 0, 1, vauData(0, 0, true, NorixBytes(3, 0)))}), 0)) &&
           seed("norix_rs485_import", "scu_board_2.bin",
                rs485(packets({good, block(2, 0, 2, scuData(2, scu))}), 0)) &&
           seed("norix_rs485_import", "fau_board_9.bin",
                rs485(packets({block(4, 0, 2, fauData(9, 1, 3))}), 0)) &&
           seed("norix_rs485_import", "block_type_6.bin",
                rs485(packets({good, block(6, 0, 2, NorixBytes(4, 0))}), 3)) &&
           seed("norix_rs485_import", "vau_frames.bin",
                rs485(packets({block(1, 0, 1, vauData(0, 0, true, single)),
                               block(1, 0, 2, vauData(1, 3, true, NorixBytes(4, 9)))}),
                      0)) &&
           seed("norix_rs485_import", "cau_rates.bin",
                rs485(packets({block(0, 0, 1, cauData(3, 0, 0, 1, 2, NorixBytes(40, 7))),
                               block(0, 1, 2, cauData(4, 8, 1, 3, 0, NorixBytes(9, 0x80)))}),
                      2)) &&
           seed("norix_rs485_import", "foreign_only.bin", NorixBytes(6000, 0x83));
}

bool cortexSeeds()
{
    const Session s = session(2);
    std::vector<NorixBytes> pks = packets(s.blocks);
    // Repeats the first packet at the end, so each stream built from pks below carries one packet
    // more than the session.
    pks.push_back(pks.front());
    CortexOptions idle;
    idle.idleEvery = 2;
    NorixBytes gap = cortex(pks);
    // Starts at the third message and adds one to byte 70 of each message from there on, so the
    // sequence jumps once instead of at every message: 0, 1, 2, 3 becomes 0, 1, 3, 4. The cast
    // wraps 255 to 0. Byte 71 gets the same value, so the two bytes agree and the jump is the one
    // irregularity.
    for (size_t at = 2 * MESSAGE_BYTES; at < gap.size(); at += MESSAGE_BYTES) {
        gap[at + 70] = static_cast<uint8_t>(gap[at + 70] + 1);
        gap[at + 71] = gap[at + 70];
    }
    NorixBytes foreign = cortex(pks);
    const NorixBytes other = cortexMessage(3, 3, 0, NorixBytes(FRAME_DATA_BYTES, 0x55), 0x123);
    // Inserted exactly on a message boundary, so the messages after it stay whole. The stream must
    // hold at least two messages, or the iterator lies past its end.
    foreign.insert(foreign.begin() + 2 * MESSAGE_BYTES, other.begin(), other.end());
    NorixBytes status = cortex(pks);
    // Both changes fall in the second message, leaving a normal one ahead of it.
    status[MESSAGE_BYTES + 27] = 1;
    status[MESSAGE_BYTES + 31] = 1;
    NorixBytes longPacket = pks.front();
    // Bytes 4 and 5 now read 65535 while the packet keeps its real size. The copy leaves pks
    // intact for the streams built after it.
    longPacket[4] = 0xFF;
    longPacket[5] = 0xFF;
    NorixBytes cut = cortex(pks);
    cut.resize(cut.size() - 500);
    // The 37 bytes in front move each message off its usual offset, so a reader that steps from
    // byte 0 in whole messages finds none of them.
    NorixBytes shifted(37, 0x49);
    const NorixBytes twin = cortex(pks);
    shifted.insert(shifted.end(), twin.begin(), twin.end());
    return seed("norix_cortex_import", "twin.bin", twin) &&
           seed("norix_cortex_import", "idle.bin", cortex(pks, idle)) &&
           seed("norix_cortex_import", "frame_count_gap.bin", gap) &&
           seed("norix_cortex_import", "foreign_spacecraft.bin", foreign) &&
           seed("norix_cortex_import", "bad_status.bin", status) &&
           seed("norix_cortex_import", "packet_length_ffff.bin", cortex({longPacket, longPacket})) &&
           seed("norix_cortex_import", "truncated.bin", cut) &&
           seed("norix_cortex_import", "shifted.bin", shifted) &&
           seed("norix_cortex_import", "pointer_outside.bin",
                cortexMessage(1, 1, 1500, NorixBytes(FRAME_DATA_BYTES, 0x83)));
}

bool recordSeeds()
{
    // resize appends padding and leaves the listed bytes alone; the fill differs between the
    // records, with zeros here and 0xFF or 0x0F further down.
    NorixBytes vectors = {0x83, 0xA5, 0xC0, 0x01, 0x15, 0x85};
    vectors.resize(64, 0);
    NorixBytes frame = {0x33, 0x30, 0x05, 0x05, 0x1F, 0xFF};
    frame.resize(64, 0);
    // Bytes 2 to 5 read 4, highest byte first, in the same place that withBlockLength overwrites.
    NorixBytes block = {0x55, 0xA0, 0x00, 0x00, 0x00, 0x04, 0x80, 0x00, 0x00, 0x01};
    block.resize(64, 0xFF);
    NorixBytes cau = {0, 0, 0xE4, 0x86};
    cau.resize(51, 0x0F);
    return seed("norix_records", "packet_header.bin", vectors) &&
           seed("norix_records", "frame_header.bin", frame) &&
           seed("norix_records", "block_header.bin", block) && seed("norix_records", "cau_header.bin", cau) &&
           seed("norix_records", "short.bin", NorixBytes{0x55, 0xA3, 0, 0});
}

bool rsSeeds()
{
    // The constant seed gives the same messages on each run. The lambda shares the generator by
    // reference, so adding or reordering calls to word changes the messages of the later ones.
    std::mt19937 rng(5);
    auto word = [&rng](int errors, int erasures) {
        unsigned char message[RS_K];
        for (unsigned char& b : message) {
            b = static_cast<unsigned char>(rng());
        }
        NorixBytes w(RS_N);
        encode_rs(message, w.data());
        // The message goes behind the first RS_PARITY bytes, so a stored word is parity first and
        // message second.
        std::copy(message, message + RS_K, w.begin() + RS_PARITY);
        for (int e = 0; e < errors + erasures; ++e) {
            // Before the modulo the positions are 3, 40, 77 and so on, which spreads the damage
            // over the word. The XOR value 1 + e is not zero for the counts used here, so each hit
            // really changes its byte.
            w[(e * 37 + 3) % RS_N] ^= static_cast<uint8_t>(1 + e);
        }
        // The count is stored with 2 added, so no erasures gives 2 and 32 give 34. The positions
        // follow, and just for the erasures: word(8, 16) damages 24 bytes, stores 18 and lists the
        // positions of e = 8 to 23, leaving the first 8 as unannounced errors.
        w.push_back(static_cast<uint8_t>(erasures + 2));
        for (int e = errors; e < errors + erasures; ++e) {
            w.push_back(static_cast<uint8_t>((e * 37 + 3) % RS_N));
        }
        return w;
    };
    // Two erasures are requested so that the last byte is a position; with none, back() would be
    // the count byte.
    NorixBytes bad = word(0, 2);
    bad.back() = 0xFF;
    // A Reed-Solomon word can be corrected while twice the errors plus the erasures does not
    // exceed the parity bytes. 16 errors, 32 erasures and 8 errors with 16 erasures all come to
    // 32, while 20 errors come to 40.
    return seed("rs_decode", "code_word.bin", word(0, 0)) &&
           seed("rs_decode", "errors_16.bin", word(16, 0)) &&
           seed("rs_decode", "erasures_32.bin", word(0, 32)) &&
           seed("rs_decode", "mixed_8_16.bin", word(8, 16)) &&
           seed("rs_decode", "errors_20.bin", word(20, 0)) && seed("rs_decode", "negative_erasure.bin", bad);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    // The groups run in order and stop at the first failure, so files written before it stay in
    // the folder although the exit code is 1.
    const bool ok = rs485Seeds() && cortexSeeds() && recordSeeds() && rsSeeds();
    if (!ok) {
        std::fprintf(stderr, "could not write the corpus\n");
    }
    return ok ? 0 : 1;
}
