// A Reed-Solomon (255, 223) block codec over GF(2^8): field polynomial
// x^8 + x^4 + x^3 + x^2 + 1 (0x11D), primitive element alpha = 0x02,
// generator roots alpha^1 to alpha^32, plain polynomial basis. A code word
// holds the 32 parity bytes at indices 0 to 31 and the 223 message bytes at
// 32 to 254; index j is the coefficient of x^j. No framework types; the
// tables are built once, on the first call.
#ifndef REED_SOLOMON_H
#define REED_SOLOMON_H

constexpr int RS_N = 255;
constexpr int RS_K = 223;
constexpr int RS_PARITY = RS_N - RS_K;

// Writes the 32 parity bytes of the 223 bytes of `data` into `parity`.
// Returns 0; -1 for a null argument.
int encode_rs(const unsigned char* data, unsigned char* parity);

// Corrects the 255-byte word `data` in place, given `no_eras` (0 to 32)
// erasure positions in `eras_pos` (null when there are none); a position of
// 255 or more is taken modulo 255, a negative one is refused.
// Returns 0 for a code word, the number of located positions (written to
// `eras_pos` when it is not null) once the corrected word is a code word, or
// -1 with `data` and `eras_pos` unchanged: bad arguments, or a word the
// decoder cannot bring back to a code word.
int eras_dec_rs(unsigned char* data, int* eras_pos, int no_eras);

#endif
