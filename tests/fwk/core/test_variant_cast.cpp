/*
 * Exercises the conversion of a fwkVariant's block of items into another item type, and the
 * comparison of two such blocks. The tests build small variants from literal arrays, call cast,
 * CAST<T> or compare, and read results back through getAs or as raw bytes. Where records matter, a
 * StderrCapture is created before the call, and the return value is checked together with what was
 * written to stderr. A template helper uses the single-item accessors getAs<T> and setAs<T> as the
 * reference for the block conversion, so an error shared by both paths would go unnoticed there.
 */
#include "StderrCapture.h"
#include "fwkVariant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

// The constructor gets the address of the by-value parameter, which is gone after the return, so
// this works only because the variant takes its own copy of the item. T must have the size of the
// item type named by the code, or the constructor would read the wrong number of bytes. The caller
// owns the result and has to delete it.
template <typename T> fwkVariant* scalar(fwkTYPE type, T value)
{
    return new fwkVariant(type, &value);
}

TEST(VariantCast, UnsupportedTargetReturns9SilentlyAndLeavesOut)
{
    // The source is valid and the output already holds an item, so the target code alone can cause
    // the refusal, and a touched output would show as something other than one int16 of 77.
    const std::int32_t items[2] = {1, 2};
    fwkVariant in(fwkTYPE_INT32, items, 2);
    const std::int16_t keep = 77;
    fwkVariant out(fwkTYPE_INT16, &keep);
    // The codes with items run from 1 to 11. These values sit just outside that range on both
    // sides, with 1000 far beyond it.
    const int targets[] = {0, 12, 13, 1000, -1};
    StderrCapture cap;
    for (int t : targets) {
        EXPECT_EQ(in.cast(static_cast<fwkTYPE>(t), &out), 9) << t;
    }
    // An unsupported target writes no record, so the return code 9 is the only sign the caller
    // gets.
    EXPECT_EQ(countRecords(cap.text()), 0);
    EXPECT_EQ(out.type(), fwkTYPE_INT16);
    EXPECT_EQ(out.length(), 1u);
    EXPECT_EQ(out.getAs<int>(0, 0), 77);
}

TEST(VariantCast, ArgumentFailures)
{
    // A default-constructed variant has the undefined type, so here the source is at fault. That
    // gives 21 and a record, unlike the silent 9 for a bad target.
    fwkVariant undefined;
    const std::int16_t keep = 77;
    fwkVariant out(fwkTYPE_INT16, &keep);
    {
        // The inner scope ends this capture before the next one begins, so the count of one
        // belongs to this cast alone.
        StderrCapture cap;
        EXPECT_EQ(undefined.cast(fwkTYPE_FLOAT64, &out), 21);
        const std::string log = cap.text();
        EXPECT_EQ(countRecords(log), 1) << log;
        EXPECT_TRUE(hasRecord(log, "type mismatch")) << log;
    }
    EXPECT_EQ(out.type(), fwkTYPE_INT16);
    EXPECT_EQ(out.getAs<int>(0, 0), 77);

    fwkVariant in(fwkTYPE_INT16, &keep);
    StderrCapture cap;
    EXPECT_EQ(in.cast(fwkTYPE_FLOAT32, nullptr), 24);
    // CAST<T> takes its operands as pointers and names the type T that values pass through. A null
    // input gives 24, just as a null output does for cast.
    EXPECT_EQ(CAST<double>(fwkTYPE_FLOAT64, nullptr, &out), 24);
    // The same undefined target that cast turns down silently with 9 is refused by CAST with 21
    // and a record, although the input is valid.
    EXPECT_EQ(CAST<double>(fwkTYPE_UNDEF, &in, &out), 21);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <out> is null")) << log;
    EXPECT_TRUE(hasRecord(log, "Param <in> is null")) << log;
    EXPECT_TRUE(hasRecord(log, "type mismatch")) << log;
}

TEST(VariantCast, EmptyInputKeepsItsDepth)
{
    // Zero rows with a null pointer still carry a depth of 3. The cast has no item to convert but
    // must pass on the new type and the row width.
    fwkVariant in(fwkTYPE_INT32, nullptr, 0, 3);
    fwkVariant out;
    EXPECT_EQ(in.cast(fwkTYPE_FLOAT64, &out), 0);
    EXPECT_EQ(out.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(out.length(), 0u);
    EXPECT_EQ(out.depth(), 3u);
}

TEST(VariantCast, BoundedOutputTooSmall)
{
    const std::int32_t items[3] = {1, 2, 3};
    fwkVariant in(fwkTYPE_INT32, items, 3);
    fwkVariant out(fwkTYPE_FLOAT64, 1, 0, 0); // 8 bytes; the result needs 24
    StderrCapture cap;
    // Code 17 is what a bounded variant returns when it has no room; append gives the same code
    // further down.
    EXPECT_EQ(in.cast(fwkTYPE_FLOAT64, &out), 17);
    const std::string log = cap.text();
    EXPECT_EQ(countRecords(log), 1) << log;
    EXPECT_TRUE(hasRecord(log, "unable to redef")) << log;

    // Room enough: the output stays bounded and its spare capacity is kept.
    fwkVariant roomy(fwkTYPE_UINT8, 10, 3, 0);
    // The ten bytes of roomy take three int16 items in 6 bytes, which leaves 4 bytes spare. Two
    // more items fill them exactly (6 + 4 = 10), and one further item would need 12 bytes, so the
    // last append is refused with 17.
    EXPECT_EQ(in.cast(fwkTYPE_INT16, &roomy), 0);
    EXPECT_EQ(roomy.length(), 3u);
    EXPECT_EQ(roomy.getAs<int>(2, 0), 3);
    const std::int16_t more[3] = {4, 5, 6};
    EXPECT_EQ(roomy.append(fwkTYPE_INT16, more, 2), 0);
    EXPECT_EQ(roomy.append(fwkTYPE_INT16, more, 1), 17);
}

TEST(VariantCast, ItemConversions)
{
    // The table owns the variants behind the in pointers; the loop deletes each one after its
    // checks.
    struct Case {
        const char* name;
        fwkVariant* in;
        fwkTYPE to;
        // Results are compared as doubles, so 64-bit integers appear rounded: the largest uint64
        // reads as 2^64, written 18446744073709551616.0.
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A floating value is first cut toward zero, then an integer target keeps the low bits. So
    // 300.7 becomes 300 and 300 - 256 = 44 as uint8, while -1.5 becomes -1 and then 65535 as
    // uint16. Integers skip the first step: 200 as int8 is 200 - 256 = -56, and 0x141 as a char
    // keeps 0x41. The int64 value 2^53 + 1 has no exact double and rounds to 2^53.
    Case cases[] = {
        {"int16 -1 to uint8", scalar<std::int16_t>(fwkTYPE_INT16, -1), fwkTYPE_UINT8, 255},
        {"uint8 200 to int8", scalar<std::uint8_t>(fwkTYPE_UINT8, 200), fwkTYPE_INT8, -56},
        {"float64 -2.7 to int32", scalar<double>(fwkTYPE_FLOAT64, -2.7), fwkTYPE_INT32, -2},
        {"float64 300.7 to uint8", scalar<double>(fwkTYPE_FLOAT64, 300.7), fwkTYPE_UINT8, 44},
        {"float64 -1.5 to uint16", scalar<double>(fwkTYPE_FLOAT64, -1.5), fwkTYPE_UINT16, 65535},
        {"float64 3e9+0.5 to uint32", scalar<double>(fwkTYPE_FLOAT64, 3e9 + 0.5), fwkTYPE_UINT32, 3e9},
        {"uint64 max to float64", scalar<std::uint64_t>(fwkTYPE_UINT64, UINT64_MAX), fwkTYPE_FLOAT64,
         18446744073709551616.0},
        {"char 65 to float32", scalar<char_t>(fwkTYPE_CHAR, 65), fwkTYPE_FLOAT32, 65.0},
        {"char -1 to uint16", scalar<char_t>(fwkTYPE_CHAR, -1), fwkTYPE_UINT16, 65535},
        {"int32 to char", scalar<std::int32_t>(fwkTYPE_INT32, 0x141), fwkTYPE_CHAR, 0x41},
        {"uint32 max to int64", scalar<std::uint32_t>(fwkTYPE_UINT32, UINT32_MAX), fwkTYPE_INT64,
         4294967295.0},
        {"int64 -1 to uint32", scalar<std::int64_t>(fwkTYPE_INT64, -1), fwkTYPE_UINT32, 4294967295.0},
        {"int64 2^53+1 to float64", scalar<std::int64_t>(fwkTYPE_INT64, (1LL << 53) + 1), fwkTYPE_FLOAT64,
         9007199254740992.0},
        {"float64 2^63 to uint64", scalar<double>(fwkTYPE_FLOAT64, 9223372036854775808.0), fwkTYPE_UINT64,
         9223372036854775808.0},
        {"float64 0.1 to float32", scalar<double>(fwkTYPE_FLOAT64, 0.1), fwkTYPE_FLOAT32,
         static_cast<double>(0.1f)},
        {"float32 0.1 to float64", scalar<float>(fwkTYPE_FLOAT32, 0.1f), fwkTYPE_FLOAT64,
         static_cast<double>(0.1f)},
        // Outside the intermediate integer: NaN is 0, the rest saturates.
        {"float64 NaN to int32", scalar<double>(fwkTYPE_FLOAT64, nan), fwkTYPE_INT32, 0},
        {"float64 NaN to uint64", scalar<double>(fwkTYPE_FLOAT64, nan), fwkTYPE_UINT64, 0},
        {"float32 inf to int64", scalar<float>(fwkTYPE_FLOAT32, std::numeric_limits<float>::infinity()),
         fwkTYPE_INT64, 9223372036854775808.0},
        {"float64 -1e300 to int32", scalar<double>(fwkTYPE_FLOAT64, -1e300), fwkTYPE_INT32, -2147483648.0},
        {"float64 1e300 to uint64", scalar<double>(fwkTYPE_FLOAT64, 1e300), fwkTYPE_UINT64,
         18446744073709551616.0},
    };
    for (Case& c : cases) {
        fwkVariant out;
        EXPECT_EQ(c.in->cast(c.to, &out), 0) << c.name;
        EXPECT_EQ(out.type(), c.to) << c.name;
        EXPECT_EQ(out.length(), 1u) << c.name;
        // Exact equality is right here because each expected value is itself a double, already
        // rounded the way the conversion rounds.
        EXPECT_EQ(out.getAs<double>(0, 0), c.expected) << c.name;
        // The checks above are EXPECT and not ASSERT, so a failing case still reaches this delete.
        delete c.in;
    }

    // The exact 64-bit results behind the rounded doubles above.
    fwkVariant out;
    // A null data pointer gives one zeroed item, which setAs then replaces for each of the three
    // checks.
    fwkVariant big(fwkTYPE_FLOAT64, nullptr);
    // This is 2^64 - 2048, the largest double below 2^64. It fits in a uint64, so it must come
    // through exactly and not saturate.
    big.setAs<double>(18446744073709549568.0, 0, 0);
    ASSERT_EQ(big.cast(fwkTYPE_UINT64, &out), 0);
    EXPECT_EQ(out.getAs<unsigned long long>(0, 0), 18446744073709549568ULL);
    // Negative values wrap for uint64 and are not clamped to 0: -1.0 becomes -1, whose 64 bits are
    // all ones.
    big.setAs<double>(-1.0, 0, 0);
    ASSERT_EQ(big.cast(fwkTYPE_UINT64, &out), 0);
    EXPECT_EQ(out.getAs<unsigned long long>(0, 0), ULLONG_MAX);
    // The value 1e19 lies above the int64 maximum of about 9.22e18 and saturates. Reading it as
    // long long shows the exact limit, which a double would round up to 2^63.
    big.setAs<double>(1e19, 0, 0);
    ASSERT_EQ(big.cast(fwkTYPE_INT64, &out), 0);
    EXPECT_EQ(out.getAs<long long>(0, 0), LLONG_MAX);
}

TEST(VariantCast, EveryItemOfTheShapeIsConverted)
{
    // The values lie around the int8 limits: 127.5 is cut to 127 and fits, 128.5 is cut to 128 and
    // wraps to -128, and 1000 keeps its low byte 232, which is -24.
    const double items[6] = {1.9, -1.9, 127.5, 128.5, -128.5, 1000.0};
    fwkVariant in(fwkTYPE_FLOAT64, items, 2, 3);
    // The output starts with seven rows of depth 1, so the cast has to replace its shape as well
    // as its items.
    fwkVariant out(fwkTYPE_INT8, nullptr, 7);
    ASSERT_EQ(in.cast(fwkTYPE_INT8, &out), 0);
    EXPECT_EQ(out.length(), 2u);
    EXPECT_EQ(out.depth(), 3u);
    const int expected[6] = {1, -1, 127, -128, -128, -24};
    for (int i = 0; i < 6; ++i) {
        // Items are stored row by row, so flat index 4 is row 1, column 1.
        EXPECT_EQ(out.getAs<int>(i / 3, i % 3), expected[i]) << i;
    }
    EXPECT_EQ(in.getAs<double>(1, 2), 1000.0); // input unchanged
}

TEST(VariantCast, CastIntoItselfReadsTheOldItems)
{
    // Four int16 items take 8 bytes and become 32 bytes of float64. A plain front-to-back
    // conversion in place would overwrite the second item while storing the first.
    const std::int16_t items[4] = {-1, 2, 300, -400};
    fwkVariant v(fwkTYPE_INT16, items, 2, 2);
    ASSERT_EQ(v.cast(fwkTYPE_FLOAT64, &v), 0);
    EXPECT_EQ(v.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(v.length(), 2u);
    EXPECT_EQ(v.depth(), 2u);
    EXPECT_EQ(v.getAs<double>(0, 0), -1.0);
    EXPECT_EQ(v.getAs<double>(0, 1), 2.0);
    EXPECT_EQ(v.getAs<double>(1, 0), 300.0);
    EXPECT_EQ(v.getAs<double>(1, 1), -400.0);
}

// The whole-block conversion against the item-by-item rule setAs<T>(getAs<T>)
// for every element type T of the worker and every pair of types: random
// bytes, plus for floating sources the values around the saturation bounds.
template <typename T> void expectCastAsItemByItem(unsigned int seed)
{
    // For float32 sources these values are rounded to float as they are stored. The literal
    // 9223372036854775807.0 is already 2^63 as a double, and -9223372036854777856.0 is the next
    // double below -2^63.
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               -0.0,
                               -0.5,
                               -1.0,
                               255.9,
                               -129.5,
                               65536.5,
                               2147483647.5,
                               2147483648.0,
                               -2147483649.0,
                               4294967296.0,
                               9223372036854775807.0,
                               9223372036854775808.0,
                               -9223372036854775808.0,
                               -9223372036854777856.0,
                               18446744073709549568.0,
                               18446744073709551616.0,
                               1e300,
                               -1e300,
                               1e-310};
    // The 65 items are one more than 64, so a conversion that works in blocks of a power of two is
    // left with a remainder to handle.
    const unsigned long rows = 13;
    const unsigned long cols = 5;
    unsigned int state = seed;
    // Counting from one code to the next relies on the enum having no gaps between the char and
    // float64 codes.
    for (int from = fwkTYPE_CHAR; from <= fwkTYPE_FLOAT64; ++from) {
        const fwkTYPE src = static_cast<fwkTYPE>(from);
        // Eight bytes per item are enough for the widest type. A narrower source uses only the
        // front of the array.
        unsigned char bytes[rows * cols * 8];
        for (unsigned char& b : bytes) {
            // A linear congruential step on wrapping unsigned arithmetic makes the bytes
            // repeatable for a given seed. The result is taken from bit 16 upward because the low
            // bits of such a generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            b = static_cast<unsigned char>(state >> 16);
        }
        fwkVariant in(src, bytes, rows, cols);
        if (src == fwkTYPE_FLOAT32 || src == fwkTYPE_FLOAT64) {
            unsigned long k = 0;
            for (const double v : specials) {
                in.setAs<double>(v, k / cols, k % cols);
                // Stepping by two leaves random items between the special ones. The 23 values end
                // at index 44, which is row 8, column 4, still inside the 13 rows.
                k += 2;
            }
        }
        for (int to = fwkTYPE_CHAR; to <= fwkTYPE_FLOAT64; ++to) {
            const fwkTYPE dst = static_cast<fwkTYPE>(to);
            fwkVariant expected;
            // The shape has to exist before the loops, because setAs refuses an index outside it
            // and does not grow the variant.
            ASSERT_EQ(expected.redef(dst, rows, cols), 0);
            for (unsigned long r = 0; r < rows; ++r) {
                for (unsigned long c = 0; c < cols; ++c) {
                    // Both steps go through T, so the reference includes what T loses: with T as
                    // char, even an int64 to int64 copy keeps only the low byte.
                    ASSERT_EQ(expected.setAs<T>(in.getAs<T>(r, c), r, c), 0);
                }
            }
            fwkVariant out;
            ASSERT_EQ(CAST<T>(dst, &in, &out), 0) << from << " to " << to << ", T of " << sizeof(T);
            ASSERT_EQ(out.type(), dst);
            ASSERT_EQ(out.length(), rows);
            ASSERT_EQ(out.depth(), cols);
            // Bytes are compared and not values, because a NaN is unequal to itself and -0.0
            // equals 0.0.
            EXPECT_EQ(std::memcmp(out.get(0, 0), expected.get(0, 0), rows * cols * fwkTYPE_sizeof(dst)), 0)
                << from << " to " << to << ", T of " << sizeof(T);

            // A cast into itself destroys its source, so it works on a fresh copy while in stays
            // intact for the next target type.
            fwkVariant self(src, in.get(0, 0), rows, cols);
            ASSERT_EQ(CAST<T>(dst, &self, &self), 0);
            EXPECT_EQ(std::memcmp(self.get(0, 0), expected.get(0, 0), rows * cols * fwkTYPE_sizeof(dst)), 0)
                << "into itself, " << from << " to " << to;
        }
    }
}

TEST(VariantCast, WholeBlockMatchesItemByItemForEveryPair)
{
    for (unsigned int seed : {1u, 77u, 4242u}) {
        // In C++ char, signed char and unsigned char are three distinct types, so each one is a
        // separate instantiation.
        expectCastAsItemByItem<char>(seed);
        expectCastAsItemByItem<signed char>(seed);
        expectCastAsItemByItem<unsigned char>(seed);
        expectCastAsItemByItem<short>(seed);
        expectCastAsItemByItem<unsigned short>(seed);
        expectCastAsItemByItem<int>(seed);
        expectCastAsItemByItem<unsigned int>(seed);
        expectCastAsItemByItem<long long>(seed);
        expectCastAsItemByItem<unsigned long long>(seed);
        expectCastAsItemByItem<float>(seed);
        expectCastAsItemByItem<double>(seed);
    }
}

// --- comparison -----------------------------------------------------------------

TEST(VariantCompare, DepthOneComparesTheFirstItems)
{
    // With depth 1 the result is the plain difference a - b of the first items: 3 - 5 = -2.
    const std::int32_t three = 3;
    const std::int32_t five = 5;
    fwkVariant a(fwkTYPE_INT32, &three);
    fwkVariant b(fwkTYPE_INT32, &five);
    EXPECT_EQ(a.compare(&b), -2.0);
    EXPECT_EQ(b.compare(&a), 2.0);
    EXPECT_EQ(a.compare(&a), 0.0);

    // The later rows would reverse the order if they counted, yet the result is 1 - 2 = -1.
    const std::int32_t x[3] = {1, 9, 9};
    const std::int32_t y[3] = {2, 0, 0};
    fwkVariant vx(fwkTYPE_INT32, x, 3);
    fwkVariant vy(fwkTYPE_INT32, y, 3);
    EXPECT_EQ(vx.compare(&vy), -1.0);

    // Items become doubles before the subtraction. Since 2^53 + 1 rounds to 2^53, two different
    // int64 values compare as equal, so a result of 0 does not prove identical items.
    const std::int64_t big = (1LL << 53) + 1;
    const std::int64_t smaller = 1LL << 53;
    fwkVariant p(fwkTYPE_INT64, &big);
    fwkVariant q(fwkTYPE_INT64, &smaller);
    EXPECT_EQ(p.compare(&q), 0.0);
}

TEST(VariantCompare, WiderRowsCompareByNorm)
{
    struct Case {
        double a[2];
        double b[2];
        double expected;
    };
    // The result is the root of the difference between the two sums of squares, with the sign of
    // that difference. It is not the difference of two lengths: {5, 0} against {3, 0} gives
    // sqrt(25 - 9) = 4, not 2. Rows with the same sum compare as 0 even if their items differ, as
    // {3, 4} and {4, 3} do.
    const Case cases[] = {
        {{3, 4}, {0, 0}, 5.0},   {{0, 0}, {3, 4}, -5.0}, {{3, 4}, {4, 3}, 0.0},
        {{-3, -4}, {3, 4}, 0.0}, {{5, 0}, {3, 0}, 4.0},
    };
    for (const Case& c : cases) {
        fwkVariant a(fwkTYPE_FLOAT64, c.a, 1, 2);
        fwkVariant b(fwkTYPE_FLOAT64, c.b, 1, 2);
        EXPECT_EQ(a.compare(&b), c.expected) << c.a[0] << "," << c.a[1] << " vs " << c.b[0] << "," << c.b[1];
    }

    // Several rows: the sums run over every row of both blocks.
    const std::int16_t a2[4] = {1, 2, 2, 0}; // 9
    const std::int16_t b2[4] = {0, 0, 0, 0}; // 0
    fwkVariant va(fwkTYPE_INT16, a2, 2, 2);
    fwkVariant vb(fwkTYPE_INT16, b2, 2, 2);
    EXPECT_EQ(va.compare(&vb), 3.0);
    // The arguments are the first row, the row count, the other variant and its first row. Row 1
    // of va is {2, 0}, so the result is sqrt(4) = 2.
    EXPECT_EQ(va.compare(1, 1, &vb, 0), 2.0);
    EXPECT_EQ(va.compare(0, 0, &vb, 2), 0.0); // no rows: both norms 0
}

TEST(VariantCompare, NaNItemsGiveNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double one[2] = {nan, 1.0};
    const double two[2] = {1.0, 1.0};
    fwkVariant a1(fwkTYPE_FLOAT64, one, 1);
    fwkVariant b1(fwkTYPE_FLOAT64, two, 1);
    // A NaN item passes through as NaN and is not reported as the failure value -1.0.
    EXPECT_TRUE(std::isnan(a1.compare(&b1)));
    fwkVariant a2(fwkTYPE_FLOAT64, one, 1, 2);
    fwkVariant b2(fwkTYPE_FLOAT64, two, 1, 2);
    EXPECT_TRUE(std::isnan(a2.compare(&b2)));
    // With the operands exchanged, the NaN sits in the second one and still reaches the result.
    EXPECT_TRUE(std::isnan(b2.compare(&a2)));
}

TEST(VariantCompare, OperandFailuresReturnMinusOneWithARecord)
{
    const std::int32_t i3[3] = {1, 2, 3};
    const double d1 = 1.0;
    // Only the first two of the three items are used, which makes this variant shorter than
    // i32long with the same type and depth.
    const fwkVariant i32(fwkTYPE_INT32, i3, 2);
    const fwkVariant i32long(fwkTYPE_INT32, i3, 3);
    const fwkVariant i32wide(fwkTYPE_INT32, i3, 1, 2);
    const fwkVariant f64(fwkTYPE_FLOAT64, &d1);
    struct Case {
        const char* message;
        // The calls are stored as lambdas so that each one runs inside its own capture in the loop
        // and not while the table is built.
        std::function<double()> run;
    };
    // The ULONG_MAX rows check that the range test does not wrap: ULONG_MAX + 2 is 1 in unsigned
    // arithmetic, which would look like a valid end row. The first case differs in type and also
    // in length, and must report only the type.
    const Case cases[] = {
        {"type mismatch", [&] { return i32.compare(&f64); }},
        {"length mismatch (b)", [&] { return i32.compare(&i32long); }},
        {"Param <b> is null", [&] { return i32.compare(nullptr); }},
        {"depth mismatch", [&] { return i32long.compare(0, 1, &i32wide, 0); }},
        {"type mismatch", [&] { return i32.compare(0, 1, &f64, 0); }},
        {"length mismatch", [&] { return i32.compare(1, 2, &i32long, 0); }},
        {"length mismatch (b)", [&] { return i32.compare(0, 2, &i32long, 2); }},
        {"length mismatch", [&] { return i32.compare(ULONG_MAX, 2, &i32long, 0); }},
        {"length mismatch (b)", [&] { return i32.compare(0, 1, &i32long, ULONG_MAX); }},
        {"Param <b> is null", [&] { return i32.compare(0, 1, static_cast<const void*>(nullptr)); }},
        {"length mismatch", [&] { return i32.compare(ULONG_MAX, 2, i3); }},
        {"Param <a> is null", [&] { return fwkVariant::_COMPARE(nullptr, &i32, 0, 0, 1); }},
        {"Param <b> is null", [&] { return fwkVariant::_COMPARE(&i32, nullptr, 0, 0, 1); }},
        {"type mismatch", [&] { return fwkVariant::_COMPARE(&i32, &f64, 0, 0, 1); }},
        {"length mismatch", [&] { return fwkVariant::_COMPARE(&i32, &i32long, 0, 0, 3); }},
        {"length mismatch", [&] { return fwkVariant::_COMPARE(&i32long, &i32, 0, 0, 3); }},
        {"length mismatch", [&] { return fwkVariant::_COMPARE(&i32, &i32long, 1, ULONG_MAX, 2); }},
        {"depth mismatch", [&] { return fwkVariant::_COMPARE(&i32, &i32wide, 0, 0, 1); }},
    };
    for (const Case& c : cases) {
        StderrCapture cap;
        // A real difference can also be -1.0, as 1 against 2 is, so the record is what tells a
        // failure from a result.
        EXPECT_EQ(c.run(), -1.0) << c.message;
        const std::string log = cap.text();
        EXPECT_EQ(countRecords(log), 1) << c.message << log;
        EXPECT_TRUE(hasRecord(log, c.message)) << c.message << log;
    }
}

TEST(VariantCompare, DepthOneWithNoRowsIsRefused)
{
    fwkVariant emptyA(fwkTYPE_FLOAT64, nullptr, 0);
    fwkVariant emptyB(fwkTYPE_FLOAT64, nullptr, 0);
    const double items[2] = {1.0, 2.0};
    fwkVariant v(fwkTYPE_FLOAT64, items, 2);
    StderrCapture cap;
    EXPECT_EQ(emptyA.compare(&emptyB), -1.0);
    // Row 2 is the end of v and in range as a start, so the zero count is what gets refused. Rows
    // of depth 2 accept a zero count and give 0, but with depth 1 there is no first item to
    // subtract.
    EXPECT_EQ(v.compare(2, 0, &v, 2), -1.0);
    EXPECT_EQ(fwkVariant::_COMPARE(&v, &v, 0, 0, 0), -1.0);
    EXPECT_EQ(v.compare(2, 0, items), -1.0);
    const std::string log = cap.text();
    EXPECT_EQ(countRecords(log), 4) << log;
    EXPECT_TRUE(hasRecord(log, "Param <count> is 0")) << log;
}

TEST(VariantCompare, RawRowsAtTheEnd)
{
    const std::uint16_t items[8] = {0, 0, 1, 1, 3, 4, 6, 8};
    fwkVariant v(fwkTYPE_UINT16, items, 4, 2);
    // The rows {3, 4} and {6, 8} have the sum 25 + 100 = 125, and the key has 16 + 9 + 64 + 36 =
    // 125, so the result is 0. A raw pointer carries no length, so the caller must supply count
    // times depth items.
    const std::uint16_t key[4] = {4, 3, 8, 6};
    EXPECT_EQ(v.compare(2, 2, key), 0.0);
    const std::uint16_t zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(v.compare(3, 1, zero), 10.0);
    EXPECT_EQ(v.compare(0, 1, zero), 0.0);

    fwkVariant d1(fwkTYPE_UINT16, items, 8);
    const std::uint16_t five = 5;
    EXPECT_EQ(d1.compare(7, 1, &five), 3.0);

    StderrCapture cap;
    // Rows 2 to 4 would pass the end of the four rows, and the call is refused on the variant's
    // own length.
    EXPECT_EQ(v.compare(2, 3, key), -1.0);
    const std::string log = cap.text();
    EXPECT_EQ(countRecords(log), 1) << log;
    EXPECT_TRUE(hasRecord(log, "length mismatch")) << log;
}

TEST(VariantCompare, UndefinedVariantsCompareEqual)
{
    // The capture starts before the constructors, so the record looked for below may come from
    // them or from compare. Only its presence is checked.
    StderrCapture cap;
    fwkVariant a(fwkTYPE_UNDEF, nullptr, 2);
    fwkVariant b(fwkTYPE_UNDEF, nullptr, 2);
    EXPECT_EQ(a.compare(&b), 0.0);
    EXPECT_TRUE(hasRecord(cap.text(), "itemSize is 0"));
}

} // namespace
