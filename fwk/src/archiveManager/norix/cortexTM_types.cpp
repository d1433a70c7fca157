/*
 * Brings the 32-bit words of Cortex message records into host order in place; on a big-endian host
 * they stay untouched.
 */
#include "cortexTM_types.h"

#include "fwkVariant.h"
#include "norixBits.h"

namespace {

// Swaps each of the `n` 32-bit words at `p` on a little-endian host.
void swapWords(void* p, size_t n)
{
    if (isLittleEndian()) {
        for (size_t i = 0; i < n; ++i) {
            norixSwapBytes(static_cast<unsigned char*>(p) + 4 * i, 4);
        }
    }
}

} // namespace

_fwkCODE rotate_CRT_HDR(CRT_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    swapWords(p, 3);
    return fwkOK;
}

_fwkCODE rotate_CRT_TRAILER(CRT_TRAILER* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    swapWords(p, 1);
    return fwkOK;
}

_fwkCODE rotate_CRT_MSG_TELEMETRY_HDR(CRT_MSG_TELEMETRY_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    const _fwkCODE code = rotate_CRT_HDR(&p->header);
    if (code != fwkOK) {
        FWK_LOG("Unable to rotate_CRT_HDR()");
        return code;
    }
    // The first three words were swapped by rotate_CRT_HDR, and swapping them again would undo
    // that. These 13 run from word3 to the end of words: 3 + 13 = 16 words, or 64 bytes.
    swapWords(&p->word3, 13);
    return fwkOK;
}

_fwkCODE check_CRT_MSG_TELEMETRY_HDR(const CRT_MSG_TELEMETRY_HDR* p)
{
    NORIX_REQUIRE(p, "Data reference null");
    return fwkOK;
}
