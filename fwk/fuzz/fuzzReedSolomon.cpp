// Fuzz entry point over the Reed-Solomon decoder.
#include "fuzzTargets.h"

#include "reedSolomon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "\nfuzz rs_decode: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace

int fuzzRsDecode(const uint8_t* data, size_t size)
{
    // One byte past the word gives the erasure count; the position bytes after it may be missing.
    if (size < RS_N + 1) {
        return 0;
    }
    unsigned char word[RS_N];
    std::memcpy(word, data, RS_N);
    const int count = data[RS_N] % 40 - 2; // -2 to 37: outside the range too
    int eras[RS_PARITY + 8] = {0};
    // A byte of 0xFF becomes position 255 - 300 = -45, a negative one; a missing byte gives the
    // index e.
    for (int e = 0; e < count && e < RS_PARITY + 8; ++e) {
        const size_t at = RS_N + 1 + static_cast<size_t>(e);
        eras[e] = at < size ? static_cast<int>(data[at]) - (data[at] == 0xFF ? 300 : 0) : e;
    }
    const int result = eras_dec_rs(word, eras, count);
    if (result < 0) {
        if (result != -1 || std::memcmp(word, data, RS_N) != 0) {
            broken("a failed decode changed the word");
        }
        return 0;
    }
    unsigned char parity[RS_PARITY];
    // The parity bytes lead the word, so encoding the rest must reproduce them.
    encode_rs(word + RS_PARITY, parity);
    if (std::memcmp(parity, word, RS_PARITY) != 0) {
        broken("a decode reported success on a word that is not a code word");
    }
    int changed = 0;
    for (int i = 0; i < RS_N; ++i) {
        changed += word[i] != data[i];
    }
    // An erased position may already hold the right byte, so fewer changes than reported positions
    // are fine, more are not.
    if (result > RS_PARITY || changed > result) {
        broken("more bytes changed than positions reported");
    }
    return 0;
}
