/*
 * Encodes and corrects 255-byte Reed-Solomon words over the field of 256 elements. Both functions
 * use one set of tables, built on first use, that turns multiplication into adding exponents. The
 * encoder divides by the generator polynomial and leaves the remainder as parity. The decoder goes
 * from syndromes to the error locator, its roots and the error values, and tests the result before
 * the caller's word changes. A byte's index in the word is its power of x, so the 32 parity bytes
 * come first and the data follows.
 */
#include "reedSolomon.h"

#include <cstring>

namespace {

constexpr int A0 = 255; // log form of the field element 0

struct Tables {
    int exp[256];                 // alpha^i for i = 0 to 254; exp[255] = 0
    int log[256];                 // log[0] = A0
    int generator[RS_PARITY + 1]; // g_0 to g_32 in log form

    Tables()
    {
        // Coefficients of x^8 + x^4 + x^3 + x^2 + 1, lowest power first, so alpha^8 becomes 1 + 4
        // + 8 + 16 = 29.
        static const int Pp[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
        exp[8] = 0;
        for (int i = 0; i < 8; ++i) {
            exp[i] = 1 << i;
            log[exp[i]] = i;
            if (Pp[i] != 0) {
                exp[8] ^= 1 << i;
            }
        }
        log[exp[8]] = 8;
        for (int i = 9; i < 255; ++i) {
            // Doubles the previous power and reduces it when the top bit is set: exp[11] is 232,
            // so exp[12] = 29 ^ (104 << 1) = 205.
            exp[i] = exp[i - 1] >= 0x80 ? exp[8] ^ ((exp[i - 1] ^ 0x80) << 1) : exp[i - 1] << 1;
            log[exp[i]] = i;
        }
        log[0] = A0;
        exp[255] = 0;
        int g[RS_PARITY + 1] = {1};
        // Multiplies by (x + alpha^(i + 1)) in turn, giving x + 2, then x^2 + 6x + 8. `j` runs
        // down because g[j] needs g[j - 1] from before this step.
        for (int i = 0; i < RS_PARITY; ++i) {
            g[i + 1] = 1;
            for (int j = i; j > 0; --j) {
                g[j] = g[j] != 0 ? g[j - 1] ^ exp[mod(log[g[j]] + i + 1)] : g[j - 1];
            }
            g[0] = exp[mod(log[g[0]] + i + 1)];
        }
        for (int i = 0; i <= RS_PARITY; ++i) {
            generator[i] = log[g[i]];
        }
    }

    // An exponent sum (never negative) modulo 255.
    static int mod(int x)
    {
        // Works without a division, as 256 is 1 modulo 255: 8382, the largest sum of syndromes(),
        // becomes 8127 and then 31 + 191 = 222.
        while (x >= 255) {
            x -= 255;
            x = (x >> 8) + (x & 255);
        }
        return x;
    }

    int mul(int a, int b) const { return a == 0 || b == 0 ? 0 : exp[mod(log[a] + log[b])]; }
    // `b` must not be 0, which the callers test beforehand. Adding 255 keeps the exponent from
    // going negative.
    int div(int a, int b) const { return a == 0 ? 0 : exp[mod(log[a] + 255 - log[b])]; }
    // alpha^e for any e >= 0.
    int pow(long e) const { return exp[e % 255]; }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// S_1 to S_32 of `word` (S[0] unused); true when all are zero.
bool syndromes(const Tables& t, const unsigned char* word, int* S)
{
    bool zero = true;
    for (int i = 1; i <= RS_PARITY; ++i) {
        int s = word[0];
        // Evaluates the word at alpha^i. Zero bytes are skipped because 0 has no logarithm.
        for (int j = 1; j < RS_N; ++j) {
            if (word[j] != 0) {
                s ^= t.exp[Tables::mod(t.log[word[j]] + i * j)];
            }
        }
        S[i] = s;
        zero = zero && s == 0;
    }
    return zero;
}

} // namespace

int encode_rs(const unsigned char* data, unsigned char* parity)
{
    if (data == nullptr || parity == nullptr) {
        return -1;
    }
    const Tables& t = tables();
    std::memset(parity, 0, RS_PARITY);
    for (int i = RS_K - 1; i >= 0; --i) {
        const int feedback = t.log[data[i] ^ parity[RS_PARITY - 1]];
        // Runs down so that parity[j - 1] still holds its old value. With a feedback of 0 the
        // register just shifts.
        for (int j = RS_PARITY - 1; j > 0; --j) {
            int next = parity[j - 1];
            if (feedback != A0 && t.generator[j] != A0) {
                next ^= t.exp[Tables::mod(t.generator[j] + feedback)];
            }
            parity[j] = static_cast<unsigned char>(next);
        }
        parity[0] =
            static_cast<unsigned char>(feedback != A0 ? t.exp[Tables::mod(t.generator[0] + feedback)] : 0);
    }
    return 0;
}

// Returns the number of positions located, 0 for a word that is already valid, or -1 with `data`
// unchanged. On success the positions overwrite `eras_pos`, which needs room for up to 32 entries
// however few erasures were given.
int eras_dec_rs(unsigned char* data, int* eras_pos, int no_eras)
{
    if (data == nullptr) {
        return -1;
    }
    const Tables& t = tables();
    int S[RS_PARITY + 1];
    if (syndromes(t, data, S)) {
        return 0;
    }
    // The erasures are read only once the word needs correcting.
    if (no_eras < 0 || no_eras > RS_PARITY || (no_eras > 0 && eras_pos == nullptr)) {
        return -1;
    }
    for (int e = 0; e < no_eras; ++e) {
        if (eras_pos[e] < 0) {
            return -1;
        }
    }
    // Polynomials in ordinary form, coefficient i of x^i.
    int lambda[RS_PARITY + 1] = {1};
    // Multiplies by (1 + alpha^p x) for an erasure at p. Position 3 gives 1 + 8x, whose root
    // alpha^252 the search below turns back into 255 - 252 = 3.
    for (int e = 0; e < no_eras; ++e) {
        const int x = t.pow(eras_pos[e]);
        for (int j = e + 1; j > 0; --j) {
            lambda[j] ^= t.mul(x, lambda[j - 1]);
        }
    }
    int B[RS_PARITY + 1];
    std::memcpy(B, lambda, sizeof B);
    int L = no_eras;
    // Berlekamp-Massey, starting after the erasures. A nonzero discrepancy corrects `lambda` by a
    // multiple of x B; shifting B by one place is the multiplication by x.
    for (int r = no_eras + 1; r <= RS_PARITY; ++r) {
        int discr = 0;
        for (int i = 0; i < r; ++i) {
            discr ^= t.mul(lambda[i], S[r - i]);
        }
        if (discr == 0) {
            std::memmove(B + 1, B, RS_PARITY * sizeof B[0]);
            B[0] = 0;
            continue;
        }
        // The new locator is built aside, because B may still have to be made from the old one.
        int T[RS_PARITY + 1];
        T[0] = lambda[0];
        for (int i = 0; i < RS_PARITY; ++i) {
            T[i + 1] = lambda[i + 1] ^ t.mul(discr, B[i]);
        }
        if (2 * L <= r + no_eras - 1) {
            L = r + no_eras - L;
            for (int i = 0; i <= RS_PARITY; ++i) {
                B[i] = t.div(lambda[i], discr);
            }
        } else {
            std::memmove(B + 1, B, RS_PARITY * sizeof B[0]);
            B[0] = 0;
        }
        std::memcpy(lambda, T, sizeof T);
    }
    int degLambda = 0;
    for (int i = 0; i <= RS_PARITY; ++i) {
        if (lambda[i] != 0) {
            degLambda = i;
        }
    }
    // Chien search: a root alpha^i locates position 255 - i.
    int roots[RS_PARITY];
    int positions[RS_PARITY];
    int count = 0;
    for (int i = 1; i <= RS_N && count < degLambda; ++i) {
        int value = 0;
        for (int j = 0; j <= degLambda; ++j) {
            value ^= t.mul(lambda[j], t.pow(static_cast<long>(i) * j));
        }
        if (value == 0) {
            roots[count] = i;
            positions[count] = RS_N - i;
            ++count;
        }
    }
    // Fewer roots than the degree means that the locator fits no set of positions: there are too
    // many errors.
    if (count != degLambda) {
        return -1;
    }
    // Omega = S(x) lambda(x) mod x^32, S(x) = S_1 + S_2 x + ...
    int omega[RS_PARITY] = {0};
    for (int i = 0; i < RS_PARITY; ++i) {
        for (int j = 0; j <= degLambda && j <= i; ++j) {
            omega[i] ^= t.mul(S[i + 1 - j], lambda[j]);
        }
    }
    // Forney: every error value is found before any byte changes, and the
    // corrected word must be a code word, else nothing changes at all.
    unsigned char word[RS_N];
    std::memcpy(word, data, RS_N);
    for (int k = count - 1; k >= 0; --k) {
        const long i = roots[k];
        int num = 0;
        for (int j = 0; j < RS_PARITY; ++j) {
            num ^= t.mul(omega[j], t.pow(i * j));
        }
        int den = 0;
        // The derivative of lambda keeps just the odd coefficients. Clearing the low bit makes `j`
        // start even: degree 5 gives j = 4, 2, 0 and the coefficients 5, 3, 1.
        for (int j = (degLambda < RS_PARITY - 1 ? degLambda : RS_PARITY - 1) & ~1; j >= 0; j -= 2) {
            den ^= t.mul(lambda[j + 1], t.pow(i * j));
        }
        if (den == 0) {
            return -1;
        }
        word[positions[k]] ^= static_cast<unsigned char>(t.div(num, den));
    }
    // `S` can be overwritten here, since omega has already been computed from it.
    if (!syndromes(t, word, S)) {
        return -1;
    }
    std::memcpy(data, word, RS_N);
    if (eras_pos != nullptr) {
        std::memcpy(eras_pos, positions, count * sizeof positions[0]);
    }
    return count;
}
