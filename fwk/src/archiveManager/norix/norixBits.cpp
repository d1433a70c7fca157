#include "norixBits.h"

#include <cstring>

void norixSwapBytes(void* p, size_t n)
{
    unsigned char* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n / 2; ++i) {
        const unsigned char t = b[i];
        b[i] = b[n - 1 - i];
        b[n - 1 - i] = t;
    }
}

unsigned long long norixReadBE(const void* p, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    unsigned long long v = 0;
    for (size_t i = 0; i < n; ++i) {
        v = v << 8 | b[i];
    }
    return v;
}

unsigned long long norixRegroup(unsigned long long wire, unsigned int bits, const unsigned char* widths,
                                size_t count)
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

void norixRegroupBytes(void* p, size_t n, const unsigned char* widths, size_t count)
{
    unsigned long long host =
        norixRegroup(norixReadBE(p, n), static_cast<unsigned int>(n * 8), widths, count);
    unsigned char* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<unsigned char>(host & 0xFF);
        host >>= 8;
    }
}

unsigned char* norixSeekWindow(std::FILE* fp, unsigned char* window, unsigned long size,
                               unsigned long candidates, unsigned char first,
                               bool (*starts)(const unsigned char*), bool (*complete)(const unsigned char*))
{
    if (fp == nullptr) {
        FWK_LOG("Parameter <fp> is NULL");
        return nullptr;
    }
    unsigned long drop = size;
    while (!std::feof(fp)) {
        if (drop < size) {
            std::memmove(window, window + drop, size - drop);
        }
        const size_t got = std::fread(window + size - drop, 1, drop, fp);
        if (got < drop) {
            if (!std::feof(fp)) {
                FWK_LOG("Error on reading file");
            }
            return nullptr;
        }
        drop = candidates;
        for (const unsigned char* p = window; p < window + candidates; ++p) {
            p = static_cast<const unsigned char*>(std::memchr(p, first, window + candidates - p));
            if (p == nullptr) {
                break;
            }
            if (starts(p)) {
                drop = static_cast<unsigned long>(p - window);
                break;
            }
        }
        if (drop == 0) {
            if (complete(window)) {
                return window;
            }
            drop = 1; // a start without its end: passed over
        }
    }
    return nullptr;
}
