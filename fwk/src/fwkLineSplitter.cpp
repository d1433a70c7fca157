// The line ends of a text read in pieces.
#include "fwkLineSplitter.h"

#include <algorithm>
#include <cstring>

namespace {

// The index of the first line feed or carriage return, or `size`. Both are
// searched in windows that double: a search for one of them over the whole
// piece would run to its end on every line of a file that has only the other.
size_t firstEnd(const char* piece, size_t size)
{
    size_t from = 0;
    size_t window = 256;
    while (from < size) {
        const size_t n = std::min(window, size - from);
        const char* lf = static_cast<const char*>(std::memchr(piece + from, '\n', n));
        const size_t span = lf != nullptr ? static_cast<size_t>(lf - (piece + from)) : n;
        const char* cr = static_cast<const char*>(std::memchr(piece + from, '\r', span));
        if (cr != nullptr) {
            return static_cast<size_t>(cr - piece);
        }
        if (lf != nullptr) {
            return static_cast<size_t>(lf - piece);
        }
        from += n;
        window *= 2;
    }
    return size;
}

} // namespace

fwkLineSplitter::Step fwkLineSplitter::take(const char* piece, size_t size)
{
    Step step;
    if (m_afterCr) {
        if (size > 0) {
            m_afterCr = false;
            step.taken = piece[0] == '\n' ? 1 : 0;
            step.ended = true;
        }
        return step;
    }
    const size_t at = firstEnd(piece, size);
    step.content = at;
    if (at == size) {
        step.taken = size;
    } else if (piece[at] == '\n') {
        step.taken = at + 1;
        step.ended = true;
    } else if (at + 1 == size) {
        step.taken = size;
        m_afterCr = true;
    } else {
        step.taken = at + (piece[at + 1] == '\n' ? 2 : 1);
        step.ended = true;
    }
    return step;
}
