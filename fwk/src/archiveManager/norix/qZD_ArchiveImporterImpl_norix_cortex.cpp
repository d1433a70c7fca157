/*
 * Rebuilds source packets from a stream of messages for the packet walk inherited from the base
 * class. A search call takes message after message until a packet is complete: a message has to
 * pass its header and frame checks, then its data field goes into a collection that begins at a
 * packet start. The frame's first header pointer tells where the old packet ends and the next one
 * begins. The progress lives in one shared state that carries over between calls, so a pass must
 * reset it first.
 */
#include "qZD_ArchiveImporterImpl_norix_cortex.h"

#include "ccsdsTM_types.h"
#include "cortexTM_types.h"
#include "norixBits.h"

#include <cstring>

namespace {

constexpr unsigned int START_MARKER = 1234567890u;
// The negative number as its 32-bit pattern, 3060399406, to be compared with an unsigned
// big-endian read.
constexpr unsigned int END_MARKER = static_cast<unsigned int>(-1234567890);
constexpr unsigned long SYNC_OFFSET = 64;
constexpr unsigned long FRAME_HEADER_OFFSET = 68;
// The frame header takes six bytes, 68 + 6 = 74, and the 1109 data bytes end before offset 1183,
// well ahead of the trailer at 1344.
constexpr unsigned long DATA_FIELD_OFFSET = 74;
constexpr unsigned long TRAILER_OFFSET = CORTEX_MESSAGE_BYTES - 4;
// Candidate offsets of a message start: its two header words lie inside.
constexpr unsigned long CANDIDATES = CORTEX_MESSAGE_BYTES - 12;
constexpr unsigned int SPACECRAFT = 0x333;
constexpr unsigned int FHP_IDLE = 2046;
constexpr unsigned int FHP_CONTINUATION = 2047;

bool messageStart(const unsigned char* p)
{
    return norixReadBE(p, 4) == START_MARKER && norixReadBE(p + 4, 4) == CORTEX_MESSAGE_BYTES;
}

// A message start at offset 0 is a message when its own trailer follows.
bool messageEnd(const unsigned char* p)
{
    return norixReadBE(p + TRAILER_OFFSET, 4) == END_MARKER;
}

// The reassembly state, one for all instances (a process runs one Cortex
// import at a time): zero when the process starts, and again at the start of
// every pass.
struct Reassembly {
    unsigned int lastSequence;
    unsigned char lastFrameCount;
    // Bytes in use in `collection`. When it is not 0, the collection begins with the first byte of
    // a packet.
    unsigned long fill;
    unsigned char collection[3 * NORIX_PACKET_BYTES];
    // Kept apart from `collection`, because the start of the next packet replaces the collection
    // before this one is returned.
    unsigned char packet[NORIX_PACKET_BYTES];
    unsigned char message[CORTEX_MESSAGE_BYTES];
};

Reassembly state;

} // namespace

const char* qZD_ArchiveImporterImpl_norix_cortex::importName() const
{
    return "Norix Telemetry (via Cortex Interface)";
}

const char* qZD_ArchiveImporterImpl_norix_cortex::importDescription() const
{
    return importName();
}

void qZD_ArchiveImporterImpl_norix_cortex::beginPass()
{
    state.lastSequence = 0;
    state.lastFrameCount = 0;
    emptyCollection();
    std::memset(state.packet, 0, sizeof state.packet);
}

void qZD_ArchiveImporterImpl_norix_cortex::emptyCollection()
{
    std::memset(state.collection, 0, sizeof state.collection);
    state.fill = 0;
}

// Does not check the room: the callers see to it that `fill + n` fits, by a test, by cutting or by
// emptying first.
void qZD_ArchiveImporterImpl_norix_cortex::append(const unsigned char* bytes, unsigned long n)
{
    std::memcpy(state.collection + state.fill, bytes, n);
    state.fill += n;
}

const unsigned char* qZD_ArchiveImporterImpl_norix_cortex::seekCRT_MSG_TELEMETRY_PCK(std::FILE* fp)
{
    return norixSeekWindow(fp, state.message, CORTEX_MESSAGE_BYTES, CANDIDATES, START_MARKER >> 24,
                           messageStart, messageEnd);
}

int qZD_ArchiveImporterImpl_norix_cortex::takeMessage()
{
    unsigned char* msg = state.message;
    CRT_MSG_TELEMETRY_HDR* header = reinterpret_cast<CRT_MSG_TELEMETRY_HDR*>(msg);
    if (rotate_CRT_MSG_TELEMETRY_HDR(header) != fwkOK) {
        FWK_LOG("Unable to perform rotate_CRT_MSG_TELEMETRY_HDR()");
        return -1;
    }
    if (check_CRT_MSG_TELEMETRY_HDR(header) != fwkOK) {
        FWK_LOG("Invalid CRT_MSG_TELEMETRY_HDR");
        return -1;
    }
    // From the zero state only the message counted 1 follows.
    const bool inSequence = header->sequence == state.lastSequence + 1u;
    // Stored for a rejected message too, so a gap does not block what follows: after 7, message 9
    // is dropped and 10 is taken.
    state.lastSequence = header->sequence;
    if (!inSequence) {
        FWK_TRACE("CRT: CRT_MSG_TELEMETRY_HDR bad sequence");
        return 0;
    }
    if (header->frameStatus1 == 1 && header->frameStatus2 == 1) {
        FWK_TRACE("CRT: Telemetry Frame check error");
        return 0;
    }
    if (norixReadBE(msg + SYNC_OFFSET, 4) != 0x1ACFFC1Du) {
        FWK_TRACE("Invalid Tranfer Frame Sync Marker");
        return 0;
    }
    TLM_TRANSFER_FRAME_PRI_HDR* frame =
        reinterpret_cast<TLM_TRANSFER_FRAME_PRI_HDR*>(msg + FRAME_HEADER_OFFSET);
    if (rotate_TLM_TRANSFER_FRAME_PRI_HDR(frame) != fwkOK) {
        FWK_LOG("Unable to perform rotate_TLM_TRANSFER_FRAME_PRI_HDR()");
        return -1;
    }
    if (check_TLM_TRANSFER_FRAME_PRI_HDR(frame) != fwkOK) {
        return -1;
    }
    if (frame->version != 0 || frame->scid != SPACECRAFT || frame->vcid != 0 ||
        frame->vcFrameCount != frame->mcFrameCount) {
        FWK_TRACE("INVALID TRANSFER FRAME");
        return 0;
    }
    // The cast lets 0 follow 255. Messages dropped above did not update `lastFrameCount`, so the
    // next good frame reveals the gap here, and the half-built packet is discarded instead of
    // being joined across it.
    if (frame->vcFrameCount != static_cast<unsigned char>(state.lastFrameCount + 1)) {
        FWK_TRACE("INVALID TRANSFER FRAME SEQUENCE");
        emptyCollection();
    }
    state.lastFrameCount = frame->vcFrameCount;
    const unsigned char* field = msg + DATA_FIELD_OFFSET;
    const unsigned int pointer = frame->firstHdrPtr;
    // The frame count is already recorded and the collection is left alone, so a packet can
    // continue after an idle frame.
    if (pointer == FHP_IDLE) {
        FWK_TRACE("TRANSFER_FRAME_HIDLE");
        return 0;
    }
    if (pointer == FHP_CONTINUATION) {
        // With no packet begun there is nothing to continue; frames are skipped until one holds a
        // packet start.
        if (state.fill == 0) {
            return 0;
        }
        if (state.fill + CORTEX_DATA_FIELD_BYTES > sizeof state.collection) {
            FWK_LOG("Invalid Transfer frame size");
            emptyCollection();
            return 0;
        }
        append(field, CORTEX_DATA_FIELD_BYTES);
        return 0;
    }
    if (pointer >= CORTEX_DATA_FIELD_BYTES) {
        FWK_TRACE("INVALID TRANSFER FRAME firstHdrPtr");
        emptyCollection();
        return 0;
    }
    int completed = 0;
    // The first `pointer` bytes finish the packet in progress. A 5516-byte packet that starts at
    // offset 0 of a frame has 4436 bytes after four frames; the fifth has pointer 1080, and 4436 +
    // 1080 = 5516.
    if (state.fill > 0) {
        unsigned long take = pointer;
        if (state.fill + take > sizeof state.collection) {
            FWK_TRACE("Invalid Transfer frame size %lu", state.fill + take);
            // Cutting costs the result nothing, as the packet takes at most the first 5516 of the
            // collection's 16548 bytes.
            take = sizeof state.collection - state.fill;
        }
        append(field, take);
        // A shorter packet comes out padded with zeros, a longer one cut.
        const unsigned long n = state.fill < NORIX_PACKET_BYTES ? state.fill : NORIX_PACKET_BYTES;
        std::memcpy(state.packet, state.collection, n);
        std::memset(state.packet + n, 0, NORIX_PACKET_BYTES - n);
        completed = 1;
    }
    emptyCollection();
    // `pointer` is below 1109 here, so at least one byte is added and `fill` marks the new packet
    // as begun.
    append(field + pointer, CORTEX_DATA_FIELD_BYTES - pointer);
    return completed;
}

const unsigned char* qZD_ArchiveImporterImpl_norix_cortex::seekSourcePacket(std::FILE* fp)
{
    for (;;) {
        // No message: a null stream, the end of the stream, or a read error
        // for the pass.
        if (seekCRT_MSG_TELEMETRY_PCK(fp) == nullptr) {
            return nullptr;
        }
        const int taken = takeMessage();
        // The stream may well go on after such a message: the walk then calls again, and the
        // collection is kept.
        if (taken < 0) {
            return nullptr;
        }
        if (taken > 0) {
            return state.packet;
        }
    }
}
