/*
 * Checks AES_Encrypt_128 and AES_Decrypt_128 against known answers, against each other and with
 * null arguments, and the S-box lookups of fwkAES against values computed here. Hex strings become
 * 16-byte Blocks, and sameBlock compares a returned pointer with one of them. Both calls return a
 * pointer to one shared result block, so a result has to be compared or copied before the next
 * successful call.
 */
#include "fwkAES.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 16 bytes from 32 hex digits.
struct Block {
    unsigned char b[16];
    explicit Block(const char* hex)
    {
        // Two digits make one byte: for "2b7e..." and i = 1 the pair is "7e", stored as 126. The
        // caller must pass at least 32 hex digits.
        for (int i = 0; i < 16; ++i)
            b[i] = static_cast<unsigned char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    }
};

::testing::AssertionResult sameBlock(const unsigned char* got, const Block& want)
{
    // A null result has to be caught before memcmp, which must not be given a null pointer.
    if (got == nullptr)
        return ::testing::AssertionFailure() << "null result";
    if (std::memcmp(got, want.b, 16) != 0)
        return ::testing::AssertionFailure() << "block differs";
    return ::testing::AssertionSuccess();
}

struct Vector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// The AES-128 examples of FIPS-197: the cipher example of appendix B and the
// example vector of appendix C.1.
const Vector kVectors[] = {
    {"cipher example", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"AES-128 example vector", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
};

TEST(AES128, MatchesTheStandardVectorsBothWays)
{
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        const Block key(v.key), plain(v.plain), cipher(v.cipher);
        EXPECT_TRUE(sameBlock(AES_Encrypt_128(plain.b, key.b), cipher));
        EXPECT_TRUE(sameBlock(AES_Decrypt_128(cipher.b, key.b), plain));
    }
}

TEST(AES128, DecipheringTheCipheredBlockGivesItBack)
{
    // Arbitrary blocks and keys with NUL bytes inside: exactly 16 bytes count.
    unsigned char block[16], key[16];
    for (int round = 0; round < 64; ++round) {
        for (int i = 0; i < 16; ++i) {
            block[i] = static_cast<unsigned char>((round * 37 + i * 101) & 0xff);
            key[i] = static_cast<unsigned char>(i % 3 == 0 ? 0 : (round * 13 + i * 59) & 0xff);
        }
        unsigned char enc[16];
        // Copied out at once, because the decryption below writes its result into the same block.
        std::memcpy(enc, AES_Encrypt_128(block, key), 16);
        EXPECT_NE(std::memcmp(enc, block, 16), 0);
        const unsigned char* dec = AES_Decrypt_128(enc, key);
        ASSERT_NE(dec, nullptr);
        EXPECT_EQ(std::memcmp(dec, block, 16), 0) << "round " << round;
    }
}

TEST(AES128, NullArgumentsReturnNullAndLeaveTheResultBlock)
{
    const Vector& v = kVectors[1];
    const Block key(v.key), plain(v.plain), cipher(v.cipher);
    const unsigned char* out = AES_Encrypt_128(plain.b, key.b);
    ASSERT_TRUE(sameBlock(out, cipher));

    EXPECT_EQ(AES_Encrypt_128(nullptr, key.b), nullptr);
    EXPECT_EQ(AES_Encrypt_128(plain.b, nullptr), nullptr);
    EXPECT_EQ(AES_Decrypt_128(nullptr, key.b), nullptr);
    EXPECT_EQ(AES_Decrypt_128(cipher.b, nullptr), nullptr);
    EXPECT_EQ(AES_Decrypt_128(nullptr, nullptr), nullptr);
    // Still the first ciphertext: the five refused calls wrote nothing into the shared block.
    EXPECT_TRUE(sameBlock(out, cipher));
}

TEST(AES128, BothCallsShareOneResultBlock)
{
    const Block key(kVectors[1].key), plain(kVectors[1].plain), cipher(kVectors[1].cipher);
    const unsigned char* first = AES_Encrypt_128(plain.b, key.b);
    const unsigned char* second = AES_Decrypt_128(cipher.b, key.b);
    EXPECT_EQ(first, second);
    // The first result is overwritten by the second.
    EXPECT_TRUE(sameBlock(first, plain));
}

// The S-box rebuilt from its definition: multiplicative inverse in GF(2^8)
// followed by the affine transformation. Checks every entry of both tables.
TEST(AES128, SBoxTablesMatchTheirDefinition)
{
    // Multiplies in GF(2^8) by shift and add: a doubles each turn and is reduced by 0x11b when its
    // top bit was set. For mul(0x80, 2), a becomes 0x100 ^ 0x11b = 0x1b, which is the result.
    auto mul = [](int a, int b) {
        int r = 0;
        for (; b != 0; b >>= 1) {
            if (b & 1)
                r ^= a;
            a = ((a << 1) ^ ((a & 0x80) ? 0x11b : 0)) & 0xff;
        }
        return r;
    };
    auto rotl = [](int x, int s) { return ((x << s) | (x >> (8 - s))) & 0xff; };
    for (int a = 0; a < 256; ++a) {
        int inv = 0;
        // Zero has no inverse, so the loop is skipped for a = 0 and inv stays 0, which gives s =
        // 0x63. For a = 1 the inverse is 1 and s = 0x1f ^ 0x63 = 0x7c.
        for (int x = 1; x < 256 && a != 0; ++x) {
            if (mul(a, x) == 1) {
                inv = x;
                break;
            }
        }
        const int s = inv ^ rotl(inv, 1) ^ rotl(inv, 2) ^ rotl(inv, 3) ^ rotl(inv, 4) ^ 0x63;
        EXPECT_EQ(fwkAES::getSBoxValue(a), s) << a;
        EXPECT_EQ(fwkAES::getSBoxInvert(s), a) << a;
    }
}

} // namespace
