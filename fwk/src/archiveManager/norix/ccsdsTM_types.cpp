/*
 * Converts CCSDS packet and transfer frame headers in place from big-endian to the packed host
 * structs. Records that are a single word go through swapWord, which also does their null check;
 * headers with bit fields are regrouped 16 bits at a time.
 */
#include "ccsdsTM_types.h"

#include "fwkVariant.h"
#include "norixBits.h"

#include <cstring>

namespace {

unsigned char* bytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

// Swaps the `n`-byte word at `p` on a little-endian host.
_fwkCODE swapWord(void* p, size_t n)
{
    NORIX_REQUIRE(p, "Data reference null");
    if (isLittleEndian()) {
        norixSwapBytes(p, n);
    }
    return fwkOK;
}

} // namespace

_fwkCODE rotate_TLM_SOURCE_PCK_PRI_HDR(TLM_SOURCE_PCK_PRI_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    if (isLittleEndian()) {
        static const unsigned char kFirst[] = {3, 1, 1, 11};
        static const unsigned char kSecond[] = {2, 14};
        // No field crosses the middle of the 32-bit unit, so each half is regrouped alone and the
        // second placed in bits 16 to 31. Wire 08 03, secHdrFlag 1 and apid 3, becomes 0x0070.
        // Both halves are read before the copy overwrites them.
        const unsigned long long first = norixRegroup(norixReadBE(p, 2), 16, kFirst, 4);
        const unsigned long long second = norixRegroup(norixReadBE(bytes(p) + 2, 2), 16, kSecond, 2);
        const unsigned int unit = static_cast<unsigned int>(first | second << 16);
        std::memcpy(p, &unit, sizeof unit);
        norixSwapBytes(bytes(p) + 4, 2);
    }
    return fwkOK;
}

_fwkCODE rotate_TLM_TRANSFER_FRAME_SYNC_MARKER(TLM_TRANSFER_FRAME_SYNC_MARKER* p)
{
    return swapWord(p, 4);
}

_fwkCODE rotate_TLM_TRANSFER_FRAME_PRI_HDR(TLM_TRANSFER_FRAME_PRI_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    if (isLittleEndian()) {
        static const unsigned char kFirst[] = {2, 10, 3, 1};
        static const unsigned char kSecond[] = {1, 1, 1, 2, 11};
        // Bytes 2 and 3 are the two frame counters, single bytes that need no conversion, so only
        // the 16-bit groups around them are regrouped.
        norixRegroupBytes(p, 2, kFirst, 4);
        norixRegroupBytes(bytes(p) + 4, 2, kSecond, 5);
    }
    return fwkOK;
}

_fwkCODE check_TLM_TRANSFER_FRAME_PRI_HDR(const TLM_TRANSFER_FRAME_PRI_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    return fwkOK;
}

_fwkCODE rotate_TLM_TRANSFER_FRAME_SEC_HDR(TLM_TRANSFER_FRAME_SEC_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    return fwkOK;
}

_fwkCODE rotate_TLM_TRANSFER_FRAME_OP_CTRL_FIELD(TLM_TRANSFER_FRAME_OP_CTRL_FIELD* p)
{
    return swapWord(p, 4);
}

_fwkCODE rotate_TLM_TRANSFER_FRAME_ERR_CTRL_FIELD(TLM_TRANSFER_FRAME_ERR_CTRL_FIELD* p)
{
    return swapWord(p, 2);
}
