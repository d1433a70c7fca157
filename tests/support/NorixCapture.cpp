/*
 * Builds the byte stream of a capture together with the values a decoder should find in it.
 * block() puts a header before device bytes, packets() gathers whole blocks into fixed-size
 * packets, and rs485() or cortex() turns packets into a stream, the second by cutting them across
 * frames. session() makes the blocks and records the expected times and values beside them, so a
 * change of layout must be made in both places. Header words are written high byte first.
 */
#include "NorixCapture.h"

#include <algorithm>
#include <cstdio>

namespace NorixCapture {

namespace {

void put16(NorixBytes& out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put32(NorixBytes& out, uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

void set32(NorixBytes& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// Filler bytes never equal 0x83, the first byte of the 0x83A5 that opens a packet, so filler
// cannot look like a packet start. For i = 24 the formula gives 899, which is 0x83 in a byte, and
// 0x84 is returned instead.
uint8_t foreignByte(size_t i)
{
    const uint8_t b = static_cast<uint8_t>(i * 37 + 11);
    return b == 0x83 ? 0x84 : b;
}

} // namespace

NorixBytes block(unsigned type, unsigned phase, uint32_t time10ms, const NorixBytes& device, long length)
{
    NorixBytes out;
    put16(out, 0x55A0 | (type & 0xF));
    // A negative length stands for the true device size. Any other value is written as given, so a
    // header can disagree with the bytes after it.
    put32(out, length < 0 ? static_cast<uint32_t>(device.size()) : static_cast<uint32_t>(length));
    // The phase takes the top bit and leaves 31 bits for the time: phase 1 at time 100 gives
    // 0x80000064.
    put32(out, (phase ? 0x80000000u : 0u) | (time10ms & 0x7FFFFFFFu));
    out.insert(out.end(), device.begin(), device.end());
    return out;
}

NorixBytes cauData(unsigned board, unsigned channel, unsigned rate, unsigned decimation, unsigned format,
                   const NorixBytes& payload)
{
    NorixBytes out = {0xC0, 0xDE};
    // The masks keep a large argument out of its neighbours' bits. Board 2, channel 0, rate 1,
    // decimation 1 and format 2 give 0x4046.
    put16(out, (board & 7) << 13 | (channel & 0xF) << 9 | (rate & 7) << 6 | (decimation & 0xF) << 2 |
                   (format & 3));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

NorixBytes vauData(uint8_t counter, unsigned segment, bool last, const NorixBytes& segmentBytes)
{
    // The segment number sits above the last-segment flag in one byte: segment 1, being the last,
    // gives 3.
    NorixBytes out = {counter, static_cast<uint8_t>((segment & 0x7F) << 1 | (last ? 1 : 0))};
    out.insert(out.end(), segmentBytes.begin(), segmentBytes.end());
    return out;
}

NorixBytes vauSegmentHeader(uint8_t cameraCounter, unsigned camera, unsigned frameSkip, unsigned resolution,
                            uint16_t compression, uint16_t frameWords)
{
    // The camera picks 0xA4 or 0xA5. Frame skip takes the upper five bits of the next byte and
    // resolution the lower three: 9 and 1 give 73.
    NorixBytes out = {cameraCounter, static_cast<uint8_t>(0xA4 | (camera & 1)),
                      static_cast<uint8_t>((frameSkip & 0x1F) << 3 | (resolution & 7))};
    put16(out, compression);
    put16(out, frameWords);
    return out;
}

NorixBytes scuData(unsigned board, const uint8_t bytes[14])
{
    NorixBytes out(bytes, bytes + 14);
    // The board number replaces the caller's byte 1, so no expected value may be taken from that
    // byte.
    out[1] = static_cast<uint8_t>(board);
    return out;
}

NorixBytes pcsuData(const uint8_t bytes[51])
{
    return NorixBytes(bytes, bytes + 51);
}

NorixBytes fauData(unsigned board, unsigned channel, unsigned buffer, size_t extra)
{
    NorixBytes out(16 + extra, 0x5A);
    // Byte 2 is the only one that differs from the fill. Board 2, channel 1 and buffer 3 give
    // 0x27.
    out[2] = static_cast<uint8_t>((board & 0xF) << 4 | (channel & 3) << 2 | (buffer & 3));
    return out;
}

NorixBytes packet(uint16_t count, const NorixBytes& field)
{
    NorixBytes out;
    put16(out, 0x83A5);
    // The count has 14 bits under two set bits, so 16384 is written as count 0.
    put16(out, 0xC000 | (count & 0x3FFF));
    put16(out, 0x1585);
    out.insert(out.end(), field.begin(), field.end());
    // Pads a short packet with zeros, but would also cut off the end of a field too long for it.
    out.resize(PACKET_BYTES, 0);
    return out;
}

std::vector<NorixBytes> packets(const std::vector<NorixBytes>& blocks)
{
    std::vector<NorixBytes> out;
    NorixBytes field;
    for (const NorixBytes& b : blocks) {
        // A block is never split: one that does not fit closes the current packet and opens the
        // next. Each block must therefore fit in DATA_FIELD_BYTES by itself.
        if (field.size() + b.size() > DATA_FIELD_BYTES) {
            // The size before the push is the index of the new packet, which serves as its count.
            out.push_back(packet(static_cast<uint16_t>(out.size()), field));
            field.clear();
        }
        field.insert(field.end(), b.begin(), b.end());
    }
    if (!field.empty()) {
        out.push_back(packet(static_cast<uint16_t>(out.size()), field));
    }
    return out;
}

NorixBytes rs485(const std::vector<NorixBytes>& pks, size_t foreign)
{
    NorixBytes out;
    // Runs on across all gaps, so each gap continues the filler pattern instead of restarting it.
    size_t junk = 0;
    auto addForeign = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) {
            out.push_back(foreignByte(junk++));
        }
    };
    addForeign(foreign);
    for (size_t k = 0; k < pks.size(); ++k) {
        out.insert(out.end(), pks[k].begin(), pks[k].end());
        // Gap lengths vary, so packets do not follow at a fixed distance: with foreign = 5 the
        // gaps are 5, 6 and so on up to 11, then 5 again. With 0 there are none.
        addForeign(foreign == 0 ? 0 : foreign + k % 7);
    }
    return out;
}

NorixBytes cortexMessage(uint32_t sequence, uint8_t frameCount, uint16_t firstHeaderPointer,
                         const NorixBytes& field, uint16_t spacecraft, unsigned vc, uint32_t status1,
                         uint32_t status2)
{
    // Starts zeroed, so bytes not set below stay 0, as does the rest of a field shorter than the
    // frame's data.
    NorixBytes out(MESSAGE_BYTES, 0);
    set32(out, 0, 1234567890u);
    set32(out, 4, static_cast<uint32_t>(MESSAGE_BYTES));
    set32(out, 20, sequence);
    set32(out, 24, status1);
    set32(out, 28, status2);
    set32(out, 64, 0x1ACFFC1Du);
    const unsigned first = (spacecraft & 0x3FF) << 4 | (vc & 7) << 1;
    out[68] = static_cast<uint8_t>(first >> 8);
    out[69] = static_cast<uint8_t>(first);
    out[70] = frameCount;
    out[71] = frameCount;
    // The pointer fills the low 11 bits, so 2047 is its largest value; the constant 3 sets the two
    // bits above it.
    const unsigned second = 3u << 11 | (firstHeaderPointer & 0x7FF);
    out[72] = static_cast<uint8_t>(second >> 8);
    out[73] = static_cast<uint8_t>(second);
    std::copy(field.begin(), field.begin() + std::min(field.size(), FRAME_DATA_BYTES), out.begin() + 74);
    // The closing word is the negative of the opening one, in two's complement.
    set32(out, MESSAGE_BYTES - 4, static_cast<uint32_t>(-1234567890));
    return out;
}

NorixBytes cortex(const std::vector<NorixBytes>& pks, const CortexOptions& options)
{
    NorixBytes stream;
    for (const NorixBytes& p : pks) {
        stream.insert(stream.end(), p.begin(), p.end());
    }
    NorixBytes out;
    uint32_t sequence = options.firstSequence;
    uint8_t count = options.firstFrameCount;
    // Rounded up, so a partly filled last frame is still sent. Without packets there are no
    // frames.
    const size_t frames = (stream.size() + FRAME_DATA_BYTES - 1) / FRAME_DATA_BYTES;
    for (size_t f = 0; f < frames; ++f) {
        const size_t begin = f * FRAME_DATA_BYTES;
        const size_t end = std::min(stream.size(), begin + FRAME_DATA_BYTES);
        NorixBytes field(stream.begin() + begin, stream.begin() + end);
        field.resize(FRAME_DATA_BYTES, 0);
        // First packet boundary at or after this frame's start, which holds only if every packet
        // is PACKET_BYTES long. Say packets had 10 bytes and frames 4: frame 1 covers bytes 4 to
        // 7, the next boundary is 10, so the pointer is 2047, meaning no packet starts here. Frame
        // 2 starts at 8 and gets pointer 2.
        const size_t start = (begin + PACKET_BYTES - 1) / PACKET_BYTES * PACKET_BYTES;
        const uint16_t pointer = start < begin + FRAME_DATA_BYTES && start < stream.size()
                                     ? static_cast<uint16_t>(start - begin)
                                     : 2047;
        NorixBytes msg = cortexMessage(sequence++, count++, pointer, field);
        out.insert(out.end(), msg.begin(), msg.end());
        // Idle frames use up a sequence number and a frame count like the others, so both counters
        // run without gaps. With idleEvery = 3 one follows each third data frame, and the frame
        // count wraps from 255 to 0.
        if (options.idleEvery != 0 && (f + 1) % options.idleEvery == 0) {
            msg = cortexMessage(sequence++, count++, 2046, NorixBytes(FRAME_DATA_BYTES, 0));
            out.insert(out.end(), msg.begin(), msg.end());
        }
    }
    return out;
}

namespace {

const char* const kPhases[2] = {"PRE-LIFTOFF", "LIFTOFF"};

// Board "VAU", group "G" and channel "C" in phase 0 give "PRE-LIFTOFF/VAU/VAU_G/VAU_C". The phase
// indexes kPhases, so it must be 0 or 1.
std::string key(unsigned phase, const std::string& board, const std::string& group,
                const std::string& channel)
{
    return std::string(kPhases[phase]) + "/" + board + "/" + board + "_" + group + "/" + board + "_" +
           channel;
}

void expect(Session& s, const std::string& k, uint32_t ms, double value)
{
    // The first use of a key creates its channel. Times and values grow together and keep the
    // order of the calls.
    Expected& e = s.channels[k];
    e.times.push_back(ms);
    e.values.push_back(value);
}

// A VAU frame of `words` words in two segments, the camera header first.
void addVauFrame(Session& s, unsigned phase, uint32_t t, unsigned i, unsigned words)
{
    NorixBytes frame(4 * words);
    for (size_t k = 0; k < frame.size(); ++k) {
        frame[k] = static_cast<uint8_t>(k * 3 + i);
    }
    // Half the bytes, not half the words: a frame of 3 words is cut 6 and 6, in the middle of its
    // second word, so a reader must join the segments before it forms words.
    const size_t half = frame.size() / 2;
    NorixBytes first = vauSegmentHeader(static_cast<uint8_t>(i), i & 1, i % 32, i % 8,
                                        static_cast<uint16_t>(500 + i), static_cast<uint16_t>(words));
    first.insert(first.end(), frame.begin(), frame.begin() + half);
    const NorixBytes second(frame.begin() + half, frame.end());
    // Each frame uses two counter values, 2 * i and 2 * i + 1. The block holds them in one byte
    // while the expected values are not reduced, so i must stay below 128.
    s.blocks.push_back(block(1, phase, t, vauData(static_cast<uint8_t>(2 * i), 0, false, first)));
    s.blocks.push_back(block(1, phase, t + 1, vauData(static_cast<uint8_t>(2 * i + 1), 1, true, second)));
    // Block times count 10 ms steps and expected times are in milliseconds, which makes the second
    // segment, one step later, 10 ms later.
    const uint32_t ms = t * 10;
    expect(s, key(phase, "VAU", "GROUP_VAUBlockData", "VAUBlockCounter"), ms, 2 * i);
    expect(s, key(phase, "VAU", "GROUP_VAUBlockData", "VAUBlockCounter"), ms + 10, 2 * i + 1);
    expect(s, key(phase, "VAU", "GROUP_VAUBlockData", "LastSegment"), ms, 0);
    expect(s, key(phase, "VAU", "GROUP_VAUBlockData", "LastSegment"), ms + 10, 1);
    expect(s, key(phase, "VAU", "GROUP_VAUSegmentData", "CameraId"), ms, i & 1);
    expect(s, key(phase, "VAU", "GROUP_VAUSegmentData", "FrameSkip"), ms, i % 32);
    expect(s, key(phase, "VAU", "GROUP_VAUSegmentData", "Resolution"), ms, i % 8);
    expect(s, key(phase, "VAU", "GROUP_VAUSegmentData", "CompressionLevel"), ms, 500 + i);
    expect(s, key(phase, "VAU", "GROUP_VAUSegmentData", "FrameLength"), ms, words);
    // The stored row: host-order words (on x86 each word's bytes reversed).
    Expected& row = s.channels[key(phase, "VAU", "GROUP_VAUSegmentData", "Frame")];
    row.times.push_back(ms);
    row.depth = 0; // set once all frames are known
    for (size_t w = 0; w < words; ++w) {
        for (int b = 3; b >= 0; --b) {
            row.values.push_back(frame[4 * w + b]);
        }
    }
    // Bytes are never negative, so the sign alone tells this marker from data when session()
    // splits the rows.
    row.values.push_back(-1.0 - words); // row end marker, replaced below
}

} // namespace

Session session(unsigned records)
{
    Session s;
    for (unsigned phase = 0; phase < 2; ++phase) {
        for (unsigned i = 0; i < records; ++i) {
            // Records are 100 ms apart. Phase 0 starts at step 100 and phase 1 at step 100100.
            const uint32_t t = phase * 100000 + 100 + i * 10;
            const uint32_t ms = t * 10;
            uint8_t pcsu[51];
            for (unsigned k = 0; k < 51; ++k) {
                pcsu[k] = static_cast<uint8_t>(k * 5 + i);
            }
            // The pattern is overwritten where a channel needs a chosen value: a flag in the top
            // bit here, then the phase number, then 1000 + i with the high byte first, which for i
            // = 0 is 3 and 232.
            pcsu[1] = static_cast<uint8_t>((i & 1) << 7);
            pcsu[4] = static_cast<uint8_t>(i % 16);
            pcsu[5] = static_cast<uint8_t>((1000 + i) >> 8);
            pcsu[6] = static_cast<uint8_t>(1000 + i);
            s.blocks.push_back(block(3, phase, t, pcsuData(pcsu)));
            expect(s, key(phase, "PCSU", "GROUP_0", "PCSUFrameCounter"), ms, pcsu[0]);
            expect(s, key(phase, "PCSU", "GROUP_0", "FsCmdMainMon"), ms, i & 1);
            expect(s, key(phase, "PCSU", "GROUP_0", "CurrPhase"), ms, i % 16);
            expect(s, key(phase, "PCSU", "GROUP_0", "PCSUSensorTemp"), ms, 1000 + i);
            expect(s, key(phase, "PCSU", "GROUP_0", "ABU_CURRENT"), ms, pcsu[50]);

            // The boards take turns, so each gets every second record.
            const unsigned board = i % 2;
            const std::string scuBoard = board == 0 ? "SCU0" : "SCU1";
            uint8_t scu[14];
            for (unsigned k = 0; k < 14; ++k) {
                scu[k] = static_cast<uint8_t>(k * 11 + i);
            }
            s.blocks.push_back(block(2, phase, t, scuData(board, scu)));
            expect(s, key(phase, scuBoard, "GROUP_0", "LV_LiftOffCmd"), ms, scu[2] >> 7);
            expect(s, key(phase, scuBoard, "GROUP_0", "CurAdcChan0"), ms, scu[6]);
            expect(s, key(phase, scuBoard, "GROUP_0", "Timer2"), ms, scu[12]);
            expect(s, key(phase, scuBoard, "GROUP_0", "LiftOffState"), ms, scu[13] & 1);

            // CAU3 MIC1: 8 int16 samples at 100 Hz.
            NorixBytes mic;
            for (unsigned k = 0; k < 8; ++k) {
                // The ramp rises by 3 per sample and runs on across records: record 0 starts at
                // -500, record 1 at -476. Samples are stored low byte first, unlike the header
                // words.
                const int16_t v = static_cast<int16_t>((i * 8 + k) * 3 - 500);
                mic.push_back(static_cast<uint8_t>(v & 0xFF));
                mic.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
                expect(s, key(phase, "CAU3", "MIC1_GROUP", "MIC1"), ms + 10 * k, v);
            }
            s.blocks.push_back(block(0, phase, t, cauData(2, 0, 1, 1, 2, mic)));
            // CAU1 HFM1: 7 int8 samples at 0.02 Hz, three pairs.
            NorixBytes hfm;
            for (unsigned k = 0; k < 7; ++k) {
                hfm.push_back(static_cast<uint8_t>(static_cast<int8_t>(k * 20 - 60 + i)));
            }
            // Samples alternate between the two channels as pairs 0-1, 2-3 and 4-5. The seventh
            // has no partner and is expected in neither.
            for (unsigned k = 0; k < 3; ++k) {
                expect(s, key(phase, "CAU1", "HFM1_GROUP", "HFM1_MAIN"), ms + 50000 * k,
                       static_cast<int8_t>(hfm[2 * k]));
                expect(s, key(phase, "CAU1", "HFM1_GROUP", "HFM1_RED"), ms + 50000 * k,
                       static_cast<int8_t>(hfm[2 * k + 1]));
            }
            s.blocks.push_back(block(0, phase, t, cauData(0, 7, 2, 12, 0, hfm)));
            // CAU2 DIAGN: ten records 100 ms apart.
            NorixBytes diagn(170);
            for (unsigned k = 0; k < 170; ++k) {
                diagn[k] = static_cast<uint8_t>(k + i);
            }
            // The bytes lie grouped by channel, ten in a row with one for each record, so record r
            // is found at r, 140 + r and 160 + r. The first channel is read as signed and the last
            // as unsigned.
            for (unsigned r = 0; r < 10; ++r) {
                expect(s, key(phase, "CAU2", "DIAGN_GROUP", "DIAGN_MIC1_POWER_26V_ADC"), ms + 100 * r,
                       static_cast<int8_t>(diagn[r]));
                expect(s, key(phase, "CAU2", "DIAGN_GROUP", "DIAGN_BILEVEL_2"), ms + 100 * r,
                       (diagn[140 + r] >> 1) & 1);
                expect(s, key(phase, "CAU2", "DIAGN_GROUP", "DIAGN_PRESS_RTD2_ADC"), ms + 100 * r,
                       diagn[160 + r]);
            }
            s.blocks.push_back(block(0, phase, t, cauData(1, 9, 3, 5, 1, diagn)));

            // Frames of 3 to 7 words make rows of unequal length, which need the padding below.
            addVauFrame(s, phase, t, i, 3 + i % 5);
            // This block and the next add no expected channel.
            s.blocks.push_back(block(4, phase, t, fauData(i % 3, i % 2, i % 4, 8)));
            s.blocks.push_back(block(5, phase, t, NorixBytes(12, 0xEE)));
        }
    }
    // Frame rows take the longest frame's depth, shorter ones padded with 0.
    size_t depth = 0;
    for (unsigned i = 0; i < records; ++i) {
        // With 2 records the longest frame has 4 words, so the depth is 16 bytes; from 5 records
        // on it is 7 words, or 28 bytes.
        depth = std::max<size_t>(depth, 4 * (3 + i % 5));
    }
    for (unsigned phase = 0; phase < 2; ++phase) {
        auto it = s.channels.find(key(phase, "VAU", "GROUP_VAUSegmentData", "Frame"));
        // Without records no frame was added, and there is nothing to pad.
        if (it == s.channels.end()) {
            continue;
        }
        std::vector<double> padded;
        std::vector<double> row;
        for (double v : it->second.values) {
            if (v < 0) {
                // A marker ends the row. No row is longer than depth, so this only adds zeros: at
                // depth 28, a row of 12 bytes gets 16 of them.
                row.resize(depth, 0.0);
                padded.insert(padded.end(), row.begin(), row.end());
                row.clear();
            } else {
                row.push_back(v);
            }
        }
        it->second.values = padded;
        it->second.depth = static_cast<unsigned>(depth);
    }
    return s;
}

bool writeFile(const std::string& path, const NorixBytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    // Empty input skips the write and leaves an empty file, which counts as success.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace NorixCapture
