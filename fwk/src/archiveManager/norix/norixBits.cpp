/*
 * Slides a window along a file until a record that passes both tests stands at its start. On
 * success the file position is just past the window; end of file or a read error gives null.
 */
#include "norixBits.h"

#include <cstring>

unsigned char* norixSeekWindow(std::FILE* fp, unsigned char* window, unsigned long size,
                               unsigned long candidates, unsigned char first,
                               bool (*starts)(const unsigned char*), bool (*complete)(const unsigned char*))
{
    if (fp == nullptr) {
        FWK_LOG("Parameter <fp> is NULL");
        return nullptr;
    }
    // Number of leading bytes to discard and refill; starting at size fills the whole window.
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
        // With no start found, all candidates go and the bytes behind them, so far only look-ahead
        // for starts, become candidates. candidates must lie between 1 and size.
        drop = candidates;
        for (const unsigned char* p = window; p < window + candidates; ++p) {
            p = static_cast<const unsigned char*>(std::memchr(p, first, window + candidates - p));
            if (p == nullptr) {
                break;
            }
            if (starts(p)) {
                // With size 100, a start at 20 moves 80 bytes down and reads 20 more, so complete
                // sees a full window.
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
