// Fuzz entry point over the Norix, CCSDS and Cortex record conversions.
#include "fuzzTargets.h"

#include "NorixTM_types.h"
#include "ccsdsTM_types.h"
#include "cortexTM_types.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Aborts, so a violated check ends the process as a crash a fuzz driver can record, with the
// reason already on stderr.
[[noreturn]] void broken(const char* target, const char* what)
{
    std::fprintf(stderr, "\nfuzz %s: %s\n", target, what);
    std::fflush(stderr);
    std::abort();
}

// Reads n bytes as one big-endian number, so 0x12 0x34 gives 0x1234. n may be at most 4, and there
// is no bounds check: the uses below come after a convert that returned true.
unsigned int be(const uint8_t* p, int n)
{
    unsigned int v = 0;
    for (int i = 0; i < n; ++i) {
        v = v << 8 | p[i];
    }
    return v;
}

// Converts (and checks) a copy of the input's first bytes as record R; the
// conversion stays inside the record.
template <typename R> bool convert(const uint8_t* data, size_t size, _fwkCODE (*rotate)(R*), R* out)
{
    // A short input skips this record type only. `out` is then not filled, so its fields may be
    // read only after a true result.
    if (size < sizeof(R)) {
        return false;
    }
    std::memcpy(out, data, sizeof(R));
    // Whatever the bytes are, the conversion must accept them; ranges are left to the check
    // functions.
    if (rotate(out) != fwkOK) {
        broken("norix_records", "a conversion of a record refused it");
    }
    return true;
}

void checked(_fwkCODE code, const char* what)
{
    // Arbitrary bytes may hold values out of range, so fwkE_RANGE is as good an answer as fwkOK.
    if (code != fwkOK && code != fwkE_RANGE) {
        broken("norix_records", what);
    }
}

} // namespace

int fuzzNorixRecords(const uint8_t* data, size_t size)
{
    DataBlock_t block;
    if (convert(data, size, rotate_DataBlock_t, &block)) {
        // The top 12 bits are sync and the low 4 the block type: 0xABC5 gives 0xABC and 5.
        const unsigned int word = be(data, 2);
        if (block.sync != word >> 4 || block.blockType != (word & 0xF) || block.length != be(data + 2, 4) ||
            block.phase != be(data + 6, 4) >> 31 || block.time != (be(data + 6, 4) & 0x7FFFFFFFu)) {
            broken("norix_records", "a block header does not read as its wire bytes");
        }
        checked(check_DataBlock_t(&block), "check_DataBlock_t");
    }
    CAUBlockData_t cau;
    if (convert(data, size, rotate_CAUBlockData_t, &cau)) {
        // The 16 bits split 3, 4, 3, 4 and 2 from the top: 0x2A45 gives board 1, channel 5, rate
        // 1, decimation 1 and format 1.
        const unsigned int word = be(data + 2, 2);
        if (cau.boardId != word >> 13 || cau.channelId != ((word >> 9) & 0xF) ||
            cau.masterSampleRate != ((word >> 6) & 7) || cau.decimationFactor != ((word >> 2) & 0xF) ||
            cau.outputFormat != (word & 3)) {
            broken("norix_records", "a CAU header does not read as its wire bytes");
        }
        // Tested in both directions: channel 10 or decimation 0 must be refused, and a header
        // within the ranges must pass, whatever its boardId and outputFormat.
        const bool valid = cau.channelId < 10 && cau.masterSampleRate <= 3 && cau.decimationFactor >= 1 &&
                           cau.decimationFactor <= 12;
        if ((check_CAUBlockData_t(&cau) == fwkOK) != valid) {
            broken("norix_records", "check_CAUBlockData_t disagrees with the field ranges");
        }
    }
    VAUBlockData_t vau;
    if (convert(data, size, rotate_VAUBlockData_t, &vau)) {
        checked(check_VAUBlockData_t(&vau), "check_VAUBlockData_t");
    }
    VAUSegmentData_t segment;
    if (convert(data, size, rotate_VAUSegmentData_t, &segment) && segment.FrameLength != be(data + 5, 2)) {
        broken("norix_records", "a VAU segment header does not read as its wire bytes");
    }
    SCUBlockData_t scu;
    if (convert(data, size, rotate_SCUBlockData_t, &scu)) {
        checked(check_SCUBlockData_t(&scu), "check_SCUBlockData_t");
    }
    PCSUBlockData_t pcsu;
    if (convert(data, size, rotate_PCSUBlockData_t, &pcsu)) {
        // Judged on the raw byte: 15 must pass and 16 must be refused.
        if ((check_PCSUBlockData_t(&pcsu) == fwkOK) != (data[4] < 16)) {
            broken("norix_records", "check_PCSUBlockData_t disagrees with CurrPhase");
        }
    }
    FAUBlockData_t fau;
    if (convert(data, size, rotate_FAUBlockData_t, &fau) && fau.boardId != (data[2] >> 4)) {
        broken("norix_records", "a FAU header does not read as its wire bytes");
    }
    DSUSegmentData_t dsu;
    // No field is compared here; only a refused conversion fails.
    convert(data, size, rotate_DSUSegmentData_t, &dsu);
    TLM_SOURCE_PCK_PRI_HDR packet;
    if (convert(data, size, rotate_TLM_SOURCE_PCK_PRI_HDR, &packet) &&
        (packet.apid != (be(data, 2) & 0x7FF) || packet.length != be(data + 4, 2))) {
        broken("norix_records", "a source packet header does not read as its wire bytes");
    }
    TLM_TRANSFER_FRAME_PRI_HDR frame;
    if (convert(data, size, rotate_TLM_TRANSFER_FRAME_PRI_HDR, &frame) &&
        (frame.scid != ((be(data, 2) >> 4) & 0x3FF) || frame.firstHdrPtr != (be(data + 4, 2) & 0x7FF))) {
        broken("norix_records", "a frame header does not read as its wire bytes");
    }
    CRT_MSG_TELEMETRY_HDR message;
    if (convert(data, size, rotate_CRT_MSG_TELEMETRY_HDR, &message) && message.sequence != be(data + 20, 4)) {
        broken("norix_records", "a Cortex header does not read as its wire bytes");
    }
    return 0;
}
