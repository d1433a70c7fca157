// The checked fread of _FORTIFY_SOURCE would clash with the definitions below.
#undef _FORTIFY_SOURCE
#include "StreamCut.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>

namespace {

// One cut for all streams, negative for none. Since the destructor resets it, StreamCuts do not
// nest.
long g_cutAt = -1;

// Items of `size` bytes that fit before the cut, at most `n`.
size_t beforeCut(size_t size, size_t n, FILE* stream)
{
    if (g_cutAt < 0 || size == 0) {
        return n;
    }
    const long here = std::ftell(stream);
    // A stream without a position, such as a pipe, is read uncut.
    if (here < 0) {
        return n;
    }
    // Only whole items count: a cut at 10, position 4 and size 4 leave 6 / 4 = 1 item. At or past
    // the cut it is 0.
    const size_t room = here < g_cutAt ? static_cast<size_t>(g_cutAt - here) / size : 0;
    return room < n ? room : n;
}

template <typename F> F next(const char* name)
{
    // RTLD_NEXT skips the definitions below, which would otherwise call themselves.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

StreamCut::StreamCut(long offset)
{
    g_cutAt = offset;
}

StreamCut::~StreamCut()
{
    g_cutAt = -1;
}

extern "C" size_t fread(void* ptr, size_t size, size_t n, FILE* stream)
{
    using Fn = size_t (*)(void*, size_t, size_t, FILE*);
    static const Fn real = next<Fn>("fread");
    return real(ptr, size, beforeCut(size, n, stream), stream);
}

extern "C" size_t __fread_chk(void* ptr, size_t ptrLen, size_t size, size_t n, FILE* stream)
{
    using Fn = size_t (*)(void*, size_t, size_t, size_t, FILE*);
    static const Fn real = next<Fn>("__fread_chk");
    return real(ptr, ptrLen, size, beforeCut(size, n, stream), stream);
}
