/*
 * Converts Norix records in place from their big-endian wire image to the packed host structs and
 * checks the fields with a restricted range. Bit fields need regrouping, since the wire puts the
 * first field in the top bits while the host structs put it in bit 0; plain words need a byte
 * swap, and single bytes stay as they are. The offsets and width lists repeat the struct layouts
 * by hand, so a change to a struct must be made here too. Running a conversion twice on the same
 * bytes spoils them.
 */
#include "NorixTM_types.h"

#include "fwkVariant.h"
#include "norixBits.h"

#include <initializer_list>

namespace {

// N is deduced from the array, so the number of widths passed on cannot disagree with the list.
template <size_t N> void regroup(void* p, size_t n, const unsigned char (&widths)[N])
{
    norixRegroupBytes(p, n, widths, N);
}

unsigned char* bytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

// Eight 1-bit fields reverse the byte: wire 0x80, the first flag, becomes 0x01.
const unsigned char kReverse[8] = {1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

_fwkCODE rotate_DataBlock_t(DataBlock_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        // Wire bytes 55 A3 give sync 0x55A and blockType 3, held on the host as 0x355A.
        static const unsigned char kWord[] = {12, 4};
        regroup(p, 2, kWord);
        norixSwapBytes(bytes(p) + 2, 4);
        // A swap is enough although this word holds two fields: phase is the top bit on both
        // sides. Wire 80 00 00 64 gives phase 1 and time 100, which is one second.
        norixSwapBytes(bytes(p) + 6, 4);
    }
    return fwkOK;
}

_fwkCODE check_DataBlock_t(const DataBlock_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    return fwkOK;
}

_fwkCODE rotate_CAUBlockData_t(CAUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        static const unsigned char kWord[] = {3, 4, 3, 4, 2};
        regroup(bytes(p) + 2, 2, kWord);
    }
    return fwkOK;
}

_fwkCODE check_CAUBlockData_t(const CAUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    // The 4-bit field can hold up to 15, so 10 to 15 are refused.
    if (p->channelId >= 10) {
        FWK_LOG("Invalid CAU channel id value %u", static_cast<unsigned int>(p->channelId));
        return fwkE_RANGE;
    }
    if (p->masterSampleRate > 3) {
        FWK_LOG("Invalid CAU masterSampleRate value %u", static_cast<unsigned int>(p->masterSampleRate));
        return fwkE_RANGE;
    }
    // 0 and 13 to 15 are the refused values of this 4-bit field.
    if (p->decimationFactor == 0 || p->decimationFactor > 12) {
        FWK_LOG("Invalid CAU decimationFactor value %u", static_cast<unsigned int>(p->decimationFactor));
        return fwkE_RANGE;
    }
    return fwkOK;
}

_fwkCODE rotate_VAUBlockData_t(VAUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        // Wire 0x05 is SegmentNum 2 with LastSegment set, and becomes 0x82 on the host.
        static const unsigned char kByte[] = {7, 1};
        regroup(bytes(p) + 1, 1, kByte);
    }
    return fwkOK;
}

_fwkCODE check_VAUBlockData_t(const VAUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    return fwkOK;
}

_fwkCODE rotate_VAUSegmentData_t(VAUSegmentData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        // Wire 0x0A, FrameSkip 1 and Resolution 2, becomes 0x41.
        static const unsigned char kFrame[] = {5, 3};
        // Only CameraId moves (wire bit 0 to host bit 7); the spare bits are
        // left as they came.
        unsigned char* camera = bytes(p) + 1;
        *camera = static_cast<unsigned char>((*camera & 0x7F) | (*camera & 0x01) << 7);
        regroup(bytes(p) + 2, 1, kFrame);
        norixSwapBytes(bytes(p) + 3, 2);
        norixSwapBytes(bytes(p) + 5, 2);
    }
    return fwkOK;
}

_fwkCODE check_VAUSegmentData_t(const VAUSegmentData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    return fwkOK;
}

_fwkCODE rotate_SCUBlockData_t(SCUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        // Offsets 2 to 5 are flags and 13 is states; boardId and values are whole bytes and need
        // nothing.
        for (size_t offset : {2, 3, 4, 5, 13}) {
            regroup(bytes(p) + offset, 1, kReverse);
        }
    }
    return fwkOK;
}

_fwkCODE check_SCUBlockData_t(const SCUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    return fwkOK;
}

_fwkCODE rotate_PCSUBlockData_t(PCSUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        for (size_t offset : {1, 2, 3}) {
            regroup(bytes(p) + offset, 1, kReverse);
        }
        // Offsets 5 to 23 are the ten SensorTemp words; 29, 37 and 45 are the sensor temperatures
        // of FAU1, FAU2 and DSU.
        for (size_t offset : {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 29, 37, 45}) {
            norixSwapBytes(bytes(p) + offset, 2);
        }
    }
    return fwkOK;
}

_fwkCODE check_PCSUBlockData_t(const PCSUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (p->CurrPhase >= 16) {
        FWK_LOG("Invalid PCSU CurrPhase value %u", static_cast<unsigned int>(p->CurrPhase));
        return fwkE_RANGE;
    }
    return fwkOK;
}

_fwkCODE rotate_FAUBlockTimestamp_t(FAUBlockTimestamp_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        // Unlike the time word of DataBlock_t, a swap alone would not do, because flag moves from
        // the top bit to bit 0. Wire 80 00 00 05, flag 1 and counter 5, becomes 0x0000000B.
        static const unsigned char kWord[] = {1, 31};
        regroup(p, 4, kWord);
        norixSwapBytes(bytes(p) + 4, 2);
    }
    return fwkOK;
}

_fwkCODE rotate_FAUBlockData_t(FAUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        // The widths add up to 40 bits, the five bytes from offset 2, and are regrouped as one
        // unit because the 19-bit field crosses byte borders.
        static const unsigned char kGroup[] = {4, 2, 2, 19, 1, 2, 2, 2, 2, 2, 2};
        static const unsigned char kStatus[] = {2, 6};
        regroup(bytes(p) + 2, 5, kGroup);
        regroup(bytes(p) + 13, 1, kStatus);
        norixSwapBytes(bytes(p) + 14, 2);
    }
    // Stands outside the host test because the called function makes that test itself.
    return rotate_FAUBlockTimestamp_t(&p->timestamp);
}

_fwkCODE check_FAUBlockData_t(const FAUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    return fwkOK;
}

_fwkCODE rotate_DSUBlockData_t(DSUBlockData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    return fwkOK;
}

_fwkCODE rotate_DSUSegmentData_t(DSUSegmentData_t* p)
{
    NORIX_REQUIRE(p, "Parameter <p> is NULL");
    if (isLittleEndian()) {
        norixSwapBytes(bytes(p) + 3, 2);
        norixSwapBytes(bytes(p) + 5, 2);
    }
    return fwkOK;
}
