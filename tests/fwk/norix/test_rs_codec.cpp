// The Reed-Solomon (255, 223) codec: encoding, correction of errors and
// erasures up to the capacity, and no word beyond it reported as corrected
// unless it is a code word.
#include "reedSolomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Word = std::array<unsigned char, RS_N>;

// A random code word in the codec's layout: parity in bytes 0 to 31, message in bytes 32 to 254.
// The encoder is checked with EXPECT because an ASSERT cannot be used in a function that returns a
// value.
Word codeWord(std::mt19937& rng)
{
    unsigned char message[RS_K];
    for (unsigned char& b : message) {
        b = static_cast<unsigned char>(rng());
    }
    Word w{};
    EXPECT_EQ(encode_rs(message, w.data()), 0);
    std::copy(message, message + RS_K, w.begin() + RS_PARITY);
    return w;
}

// Encodes the message part again and compares the result with the stored parity, so the answer
// does not depend on the decoder under test.
bool isCodeWord(const Word& w)
{
    unsigned char parity[RS_PARITY];
    encode_rs(w.data() + RS_PARITY, parity);
    return std::equal(parity, parity + RS_PARITY, w.begin());
}

// `n` distinct positions of 0 to 254.
std::vector<int> positions(std::mt19937& rng, int n)
{
    // Shuffling the full list and taking its head gives positions without repeats; n must not
    // exceed RS_N.
    std::vector<int> all(RS_N);
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), rng);
    return std::vector<int>(all.begin(), all.begin() + n);
}

void corrupt(Word& w, const std::vector<int>& at, std::mt19937& rng)
{
    for (int p : at) {
        // The mask is 1 to 255, never 0, so every listed byte really changes. The positions must
        // be distinct, since two masks on one byte could cancel out.
        w[p] ^= static_cast<unsigned char>(1 + rng() % 255);
    }
}

// Runs first: the decoder builds the tables without an encoder call.
TEST(RsCodec, DecoderAloneBuildsTheTables)
{
    // The all-zero word is a code word, so a single changed byte is exactly one error and no
    // encoder is needed to prepare it.
    Word w{};
    w[100] = 0x5A;
    int pos[RS_PARITY];
    EXPECT_EQ(eras_dec_rs(w.data(), pos, 0), 1);
    EXPECT_EQ(pos[0], 100);
    EXPECT_EQ(w, Word{});
}

TEST(RsCodec, ZeroMessageAndCodeWords)
{
    unsigned char zero[RS_K] = {0};
    unsigned char parity[RS_PARITY];
    // Filled with 0xFF beforehand, so zeros afterwards prove that the encoder wrote all the parity
    // bytes.
    std::fill(parity, parity + RS_PARITY, 0xFF);
    EXPECT_EQ(encode_rs(zero, parity), 0);
    EXPECT_TRUE(std::all_of(parity, parity + RS_PARITY, [](unsigned char b) { return b == 0; }));
    Word w{};
    // With no erasures the position array may be null, at least for a word without errors.
    EXPECT_EQ(eras_dec_rs(w.data(), nullptr, 0), 0);
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        const Word c = codeWord(rng);
        Word d = c;
        EXPECT_EQ(eras_dec_rs(d.data(), nullptr, 0), 0);
        EXPECT_EQ(d, c);
    }
}

TEST(RsCodec, CorrectsUpToSixteenErrors)
{
    std::mt19937 rng(11);
    // 32 parity bytes correct 16 errors at unknown positions, as each costs two of them.
    for (int errors = 1; errors <= 16; ++errors) {
        for (int trial = 0; trial < 20; ++trial) {
            const Word original = codeWord(rng);
            Word w = original;
            const std::vector<int> at = positions(rng, errors);
            corrupt(w, at, rng);
            int found[RS_PARITY];
            ASSERT_EQ(eras_dec_rs(w.data(), found, 0), errors) << errors;
            EXPECT_EQ(w, original);
            // Positions come in the order of the search: descending.
            std::vector<int> got(found, found + errors);
            // Reading the list backwards and finding it ascending means that it is descending.
            EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend()));
            std::vector<int> want = at;
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
        }
    }
}

TEST(RsCodec, CorrectsErasuresAndErrorsWithinTheCapacity)
{
    std::mt19937 rng(13);
    // Each pair uses the capacity in full: 2 * errors + erasures = 32, for example 2 * 4 + 24.
    const int mixes[][2] = {{0, 32}, {1, 30}, {4, 24}, {8, 16}, {12, 8}, {15, 2}, {16, 0}};
    for (const auto& mix : mixes) {
        const int errors = mix[0];
        const int erasures = mix[1];
        for (int trial = 0; trial < 20; ++trial) {
            const Word original = codeWord(rng);
            Word w = original;
            const std::vector<int> at = positions(rng, errors + erasures);
            // Only the tail of the corrupted positions is told to the decoder; the first ones
            // remain errors it has to find.
            const std::vector<int> erased(at.begin() + errors, at.end());
            corrupt(w, at, rng);
            // The array needs room for all RS_PARITY positions, not just the erasures passed in,
            // because the decoder also writes the positions it found into it.
            int eras[RS_PARITY] = {0};
            std::copy(erased.begin(), erased.end(), eras);
            ASSERT_EQ(eras_dec_rs(w.data(), eras, erasures), errors + erasures) << errors << "+" << erasures;
            EXPECT_EQ(w, original);
        }
    }
    // An erasure whose byte was right is counted and left unchanged.
    const Word original = codeWord(rng);
    Word w = original;
    w[3] ^= 0x11;
    int eras[RS_PARITY] = {3, 200};
    EXPECT_EQ(eras_dec_rs(w.data(), eras, 2), 2);
    EXPECT_EQ(w, original);
}

// Beyond the capacity the decoder may fail or land on another code word, but
// never report a word that is not a code word as corrected.
TEST(RsCodec, BeyondTheCapacityNoNonCodeWordIsReported)
{
    std::mt19937 rng(17);
    int failed = 0;
    for (int errors = 17; errors <= 20; ++errors) {
        for (int trial = 0; trial < 100; ++trial) {
            Word w = codeWord(rng);
            corrupt(w, positions(rng, errors), rng);
            // Taken after the corruption: a failed decode must hand back the word as received, not
            // half corrected.
            const Word received = w;
            int found[RS_PARITY];
            const int result = eras_dec_rs(w.data(), found, 0);
            if (result < 0) {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(w, received);
                ++failed;
            } else {
                // The result cannot be 0, because two code words differ in at least 33 bytes and
                // so 17 to 20 changes never lead to another one.
                EXPECT_GT(result, 0);
                EXPECT_TRUE(isCodeWord(w)) << errors << " errors, result " << result;
            }
        }
    }
    // Makes sure that the failure branch was reached; otherwise its checks could pass without
    // having run.
    EXPECT_GT(failed, 0);
}

// An erasure position of 255 or more names the byte at that position
// modulo 255.
TEST(RsCodec, ErasurePositionsAreTakenModulo255)
{
    std::mt19937 rng(23);
    const int given[] = {255, 509, 1000};
    for (int position : given) {
        const Word original = codeWord(rng);
        Word w = original;
        // 255 becomes 0, 509 becomes 254 and 1000 becomes 235. The decoder hands back this reduced
        // position in eras[0].
        const int at = position % RS_N;
        w[at] ^= 0x3C;
        int eras[RS_PARITY] = {position};
        EXPECT_EQ(eras_dec_rs(w.data(), eras, 1), 1) << position;
        EXPECT_EQ(w, original) << position;
        EXPECT_EQ(eras[0], at);
    }
}

TEST(RsCodec, ArgumentsOutsideTheirRangeAreRefused)
{
    std::mt19937 rng(19);
    Word w = codeWord(rng);
    // The error is needed: without one the decoder returns 0 before it looks at the count or the
    // positions.
    w[5] ^= 1;
    const Word received = w;
    // One entry more than the capacity, so that the refused count of 33 still describes an array
    // of that size.
    int eras[RS_PARITY + 1] = {0};
    struct Case {
        int count;
        int position;
    };
    const Case cases[] = {{-1, 0}, {33, 0}, {1, -1}, {1, -1000}};
    for (const Case& c : cases) {
        eras[0] = c.position;
        EXPECT_EQ(eras_dec_rs(w.data(), eras, c.count), -1) << c.count << " " << c.position;
        EXPECT_EQ(w, received);
    }
    EXPECT_EQ(eras_dec_rs(w.data(), nullptr, 2), -1);
    EXPECT_EQ(eras_dec_rs(nullptr, eras, 0), -1);
    // A word without errors is answered before its erasures are read.
    Word clean = codeWord(rng);
    const Word sent = clean;
    // The same bad arguments as above now give 0, which fixes the order of the decoder's steps:
    // errors are looked for first, arguments judged second.
    for (const Case& c : cases) {
        eras[0] = c.position;
        EXPECT_EQ(eras_dec_rs(clean.data(), eras, c.count), 0) << c.count << " " << c.position;
        EXPECT_EQ(clean, sent);
    }
    EXPECT_EQ(eras_dec_rs(clean.data(), nullptr, 2), 0);
    unsigned char parity[RS_PARITY];
    EXPECT_EQ(encode_rs(nullptr, parity), -1);
}

} // namespace
