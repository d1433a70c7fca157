// Byte and bit helpers of the Norix, CCSDS and Cortex record conversions.
#ifndef NORIX_BITS_H
#define NORIX_BITS_H

#include "fwkDefs.h"

#include <cstddef>
#include <cstdio>

// Returns 24 with the log record `message` when the record `p` is null.
#define NORIX_REQUIRE(p, message)                                                                            \
    do {                                                                                                     \
        if ((p) == nullptr) {                                                                                \
            FWK_LOG(message);                                                                                \
            return fwkE_NULL_PARAM;                                                                          \
        }                                                                                                    \
    } while (0)

// Reverses the byte order of the `n` bytes at `p`.
inline void norixSwapBytes(void* p, size_t n)
{
    unsigned char* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n / 2; ++i) {
        const unsigned char t = b[i];
        b[i] = b[n - 1 - i];
        b[n - 1 - i] = t;
    }
}

// Big-endian value of the `n` (at most 8) bytes at `p`.
inline unsigned long long norixReadBE(const void* p, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    unsigned long long v = 0;
    for (size_t i = 0; i < n; ++i) {
        v = v << 8 | b[i];
    }
    return v;
}

// Moves the fields of a `bits`-wide wire value, given by their widths from the
// most significant bit down, to host order: the first field from bit 0 up,
// the next above it, and so on.
inline unsigned long long norixRegroup(unsigned long long wire, unsigned int bits,
                                       const unsigned char* widths, size_t count)
{
    unsigned long long host = 0;
    unsigned int top = bits;
    unsigned int at = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned int w = widths[i];
        top -= w;
        const unsigned long long field = (wire >> top) & ((1ull << w) - 1);
        host |= field << at;
        at += w;
    }
    return host;
}

// Regroups the `n` bytes at `p`, read big-endian, and stores the host value
// back little-endian.
inline void norixRegroupBytes(void* p, size_t n, const unsigned char* widths, size_t count)
{
    unsigned long long host =
        norixRegroup(norixReadBE(p, n), static_cast<unsigned int>(n * 8), widths, count);
    unsigned char* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<unsigned char>(host & 0xFF);
        host >>= 8;
    }
}

// The moving-window search of the captures: fills the `size`-byte `window`
// from `fp` (never reusing the bytes of an earlier call) and slides it over
// the stream until `starts` matches at offset 0 and `complete` accepts the
// window there. Candidates are the offsets below `candidates` holding
// `first`; a start found further on is moved to the front, and the last
// `size - candidates` bytes are kept when there is none. Null at the end of
// the stream or on a read error ("Error on reading file").
unsigned char* norixSeekWindow(std::FILE* fp, unsigned char* window, unsigned long size,
                               unsigned long candidates, unsigned char first,
                               bool (*starts)(const unsigned char*), bool (*complete)(const unsigned char*));

#endif
