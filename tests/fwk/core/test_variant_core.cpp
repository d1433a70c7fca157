/*
 * Covers the parts of fwkVariant that store, reshape, convert and transport items. Variants come
 * in two kinds that matter throughout: those built from a count and a start value are bounded and
 * refuse to grow, while those built from raw data grow on demand. The tests follow an item from
 * construction through typed or raw access to copying and to a byte record in a fwkArray, and
 * check what a refused call leaves behind. Expected failures are matched by return code and by the
 * records taken from a StderrCapture. The byte-level expectations assume a little-endian host with
 * a 64-bit unsigned long.
 */
#include "StderrCapture.h"
#include "VariantTestSupport.h"
#include "fwkArray.h"
#include "fwkString.h"
#include "fwkVariant.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// All bits set is the value indexOf returns when no row matches. It cannot be mistaken for a real
// row number.
const unsigned long kNone = ~0UL;
const char kOutside[] = "rowIndex and/or colIndex exceed matrix dimensions";

std::vector<unsigned char> bytesOf(const fwkVariant& v)
{
    // A variant without a buffer gives a null pointer, which becomes an empty vector here.
    // Otherwise size() bytes are copied, so later changes to the variant do not affect the
    // snapshot.
    const unsigned char* p = static_cast<const unsigned char*>(v.get(0, 0));
    return p == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(p, p + v.size());
}

std::uint32_t wordAt(const fwkArray<unsigned char>& a, unsigned long pos)
{
    std::uint32_t w = 0;
    // The copy goes through memcpy because callers read at odd positions such as 5, where a direct
    // uint32 access would be misaligned. The four bytes from pos on must lie inside the array.
    std::memcpy(&w, a.get(pos), 4);
    return w;
}

TEST(VariantCore, DefaultIsUndefinedAndEmpty)
{
    fwkVariant v;
    EXPECT_EQ(v.type(), fwkTYPE_UNDEF);
    EXPECT_EQ(v.length(), 0u);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.itemSize(), 0u);
    EXPECT_EQ(v.get(0, 0), nullptr);
    // The capture begins just before depth(), so the one record counted below is from that call.
    StderrCapture cap;
    EXPECT_EQ(v.depth(), 0u);
    const std::string log = cap.text();
    EXPECT_EQ(countRecords(log), 1);
    EXPECT_TRUE(hasRecord(log, "itemSize is 0")) << log;
}

TEST(VariantCore, BoundedSequenceIsFullAfterConstructionAndRefillableAfterClean)
{
    // The arguments are type, count, start and step. The three generated items use up the whole
    // capacity, which is why the append below fails with 17 and leaves the length at 3.
    fwkVariant v(fwkTYPE_FLOAT64, 3, 0, 1);
    EXPECT_EQ(v.depth(), 1u);
    EXPECT_EQ(varianttest::items(v), (std::vector<double>{0.0, 1.0, 2.0}));

    const double more[3] = {7.0, 8.0, 9.0};
    EXPECT_EQ(v.append(fwkTYPE_FLOAT64, more, 1), 17);
    EXPECT_EQ(v.length(), 3u);

    // The rows go but the capacity stays, so three items fit again and a fourth does not.
    EXPECT_EQ(v.clean(), 0);
    EXPECT_EQ(v.length(), 0u);
    EXPECT_EQ(v.append(fwkTYPE_FLOAT64, more, 3), 0);
    EXPECT_EQ(varianttest::items(v), (std::vector<double>{7.0, 8.0, 9.0}));
    EXPECT_EQ(v.append(fwkTYPE_FLOAT64, more, 1), 17);
}

TEST(VariantCore, ShapedConstructorsFillRowMajorAndWrap)
{
    // With five arguments the second and third are rows and depth. Item n holds start + n * step,
    // counted row by row: (1, 0) is item 2 and holds 5 + 2 * 10 = 25.
    fwkVariant m(fwkTYPE_INT32, 2, 2, 5, 10);
    ASSERT_EQ(m.length(), 2u);
    ASSERT_EQ(m.depth(), 2u);
    EXPECT_EQ(m.getAs<int>(0, 0), 5);
    EXPECT_EQ(m.getAs<int>(0, 1), 15);
    EXPECT_EQ(m.getAs<int>(1, 0), 25);
    EXPECT_EQ(m.getAs<int>(1, 1), 35);

    // The running value wraps like two's complement instead of overflowing.
    fwkVariant w(fwkTYPE_INT32, 3, INT_MAX, 1);
    EXPECT_EQ(w.getAs<int>(0, 0), INT_MAX);
    EXPECT_EQ(w.getAs<int>(1, 0), INT_MIN);
    EXPECT_EQ(w.getAs<int>(2, 0), INT_MIN + 1);

    // Values are stored through the item type's conversion.
    fwkVariant b(fwkTYPE_UINT8, 3, 254, 1);
    // The running value reaches 256 for the third item, and its low eight bits are 0.
    EXPECT_EQ(varianttest::items(b), (std::vector<double>{254.0, 255.0, 0.0}));

    // A count of 0 makes a bounded variant with no capacity at all, so even a single item is
    // refused.
    fwkVariant none(fwkTYPE_INT16, 0, 1, 1);
    EXPECT_EQ(none.length(), 0u);
    const short one = 1;
    EXPECT_EQ(none.append(fwkTYPE_INT16, &one, 1), 17);

    // The type alone gives one zeroed item, and that variant is bounded too.
    fwkVariant scalar(fwkTYPE_UINT16);
    EXPECT_EQ(scalar.length(), 1u);
    EXPECT_EQ(scalar.getAs<int>(0, 0), 0);
    EXPECT_EQ(scalar.append(fwkTYPE_UINT16, &one, 1), 17);
}

TEST(VariantCore, RawConstructorsCopyOrZeroAndGrow)
{
    const std::int16_t items[6] = {1, -2, 3, -4, 5, -6};
    // Without a count the constructor takes one row of one item, however many items follow in the
    // array.
    fwkVariant one(fwkTYPE_INT16, items);
    EXPECT_EQ(one.length(), 1u);
    EXPECT_EQ(one.getAs<int>(0, 0), 1);

    // A null data pointer asks for zeroed items and is not an error.
    fwkVariant zero(fwkTYPE_FLOAT32, nullptr);
    EXPECT_EQ(zero.length(), 1u);
    EXPECT_EQ(zero.getAs<double>(0, 0), 0.0);

    fwkVariant vec(fwkTYPE_INT16, items, 3);
    EXPECT_EQ(varianttest::items(vec), (std::vector<double>{1, -2, 3}));

    fwkVariant mat(fwkTYPE_INT16, items, 2, 3);
    EXPECT_EQ(mat.depth(), 3u);
    EXPECT_EQ(mat.size(), 12u);
    EXPECT_EQ(mat.getAs<int>(1, 2), -6);
    // The count of append is in rows, so this call reads three items for the one new row.
    EXPECT_EQ(mat.append(fwkTYPE_INT16, items, 1), 0); // growable
    EXPECT_EQ(mat.length(), 3u);

    fwkVariant zeros(fwkTYPE_UINT64, nullptr, 2, 2);
    EXPECT_EQ(varianttest::items(zeros), (std::vector<double>{0, 0, 0, 0}));
}

TEST(VariantCore, UndefinedTypeConstructorsUseOneByteRows)
{
    // The record is written during construction, so the capture has to exist before the variant
    // does.
    StderrCapture cap;
    const unsigned char byte = 0x5a;
    fwkVariant u(fwkTYPE_UNDEF, &byte);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "depth must be at least 1: _depth set to 1")) << log;
    EXPECT_EQ(u.length(), 1u);
    // The row exists, but the undefined type has no items in it: the read gives 0 even though a
    // byte was passed in, and the write is refused with 12.
    EXPECT_EQ(u.getAs<int>(0, 0), 0);
    EXPECT_EQ(u.setAs<int>(1, 0, 0), 12);
}

TEST(VariantCore, SetAtOffsetGrowsAndSetVariantChecksTypeAndDepth)
{
    const std::int32_t first[3] = {1, 2, 3};
    const std::int32_t more[2] = {8, 9};
    fwkVariant v(fwkTYPE_INT32, first, 3);
    // Two rows written at offset 4 make the length 4 + 2 = 6. Row 3 lies in the gap between the
    // old end and the offset, and its content is not checked.
    EXPECT_EQ(v.set(fwkTYPE_INT32, more, 2, 4), 0);
    ASSERT_EQ(v.length(), 6u);
    EXPECT_EQ(v.getAs<int>(0, 0), 1);
    EXPECT_EQ(v.getAs<int>(4, 0), 8);
    EXPECT_EQ(v.getAs<int>(5, 0), 9);
    // A count of 0 does nothing, even at an offset past the end: the length is still 6 below. A
    // null source with a count of 1 gives 15 and adds no row.
    EXPECT_EQ(v.set(fwkTYPE_INT32, more, 0, 9), 0);
    EXPECT_EQ(v.set(fwkTYPE_INT32, nullptr, 1, 0), 15);
    EXPECT_EQ(v.length(), 6u);

    fwkVariant src(fwkTYPE_INT32, more, 2);
    // The source has two rows, so row 5 is overwritten and row 6 is new.
    EXPECT_EQ(v.set(&src, 5), 0);
    EXPECT_EQ(v.length(), 7u);
    EXPECT_EQ(v.getAs<int>(6, 0), 9);

    // A variant copied into itself at an offset reads its rows before they move.
    fwkVariant self(fwkTYPE_INT32, first, 3);
    // Rows 1, 2, 3 go to offset 2. Copying forward in place would replace the 3 by 1 before it was
    // read and end in 1, 2, 1, 2, 1.
    EXPECT_EQ(self.set(&self, 2), 0);
    EXPECT_EQ(varianttest::items(self), (std::vector<double>{1, 2, 1, 2, 3}));

    StderrCapture cap;
    fwkVariant wide(fwkTYPE_INT32, nullptr, 1, 2);
    // Each mismatch has its own code: 21 for depth, 13 for type, 24 for a null source. The length
    // check at the end shows that none of the three added rows.
    EXPECT_EQ(v.set(&wide, 0), 21);
    fwkVariant other(fwkTYPE_UINT32, nullptr, 1);
    EXPECT_EQ(v.set(&other, 0), 13);
    EXPECT_EQ(v.set(nullptr, 0), 24);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "depth mismatch")) << log;
    EXPECT_TRUE(hasRecord(log, "Type mismatch")) << log;
    EXPECT_TRUE(hasRecord(log, "Param <src> is null")) << log;
    EXPECT_EQ(v.length(), 7u);
}

TEST(VariantCore, RawWritesWithAnotherTypeAreRefused)
{
    const std::int32_t item = 1;
    fwkVariant v(fwkTYPE_INT32, &item);
    // The codes are long long so that the int results and the unsigned long of indexOf fit one
    // table; kNone turns into -1 there.
    struct Case {
        const char* name;
        long long code;
        long long expected;
    };
    // The calls run while the table is being initialised, so the capture has to come first.
    StderrCapture cap;
    // Raw data must carry exactly the variant's type. Nothing is converted, and even uint32 for
    // int32, which has the same size, is refused. For the same mismatch append answers 21 where
    // set and setItem answer 13.
    const Case cases[] = {
        {"append", v.append(fwkTYPE_UINT32, &item, 1), 21},
        {"set", v.set(fwkTYPE_FLOAT32, &item, 1, 0), 13},
        {"setItem", v.setItem(fwkTYPE_INT16, &item, 0, 0), 13},
        {"indexOf", static_cast<long long>(v.indexOf(fwkTYPE_INT64, &item, 1, 0)),
         static_cast<long long>(kNone)},
    };
    const std::string log = cap.text();
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected) << c.name;
    }
    EXPECT_EQ(countRecords(log), 4) << log;
    EXPECT_TRUE(hasRecord(log, "Type mismatch")) << log;
    EXPECT_EQ(v.length(), 1u);
    EXPECT_EQ(v.getAs<int>(0, 0), 1);
}

TEST(VariantCore, SetItemGrowsRowsButNotColumns)
{
    fwkVariant v(fwkTYPE_INT16, nullptr, 1, 2);
    const std::int16_t x = -7;
    // Row 3 does not exist yet, so the variant grows from one row to four.
    EXPECT_EQ(v.setItem(fwkTYPE_INT16, &x, 3, 1), 0);
    EXPECT_EQ(v.length(), 4u);
    EXPECT_EQ(v.getAs<int>(3, 1), -7);
    EXPECT_EQ(v.setItem(fwkTYPE_INT16, nullptr, 0, 0), 15);

    StderrCapture cap;
    // Column 2 lies outside a depth of 2. Rows may be added at the end, but a wider row would
    // shift the items already stored, so the call fails with 23.
    EXPECT_EQ(v.setItem(fwkTYPE_INT16, &x, 0, 2), 23);
    // The row count needed for this index would be ULONG_MAX + 1, which wraps to 0, so it must not
    // pass as a small size.
    EXPECT_EQ(v.setItem(fwkTYPE_INT16, &x, ULONG_MAX, 0), 17);
    EXPECT_TRUE(hasRecord(cap.text(), kOutside));
    EXPECT_EQ(v.length(), 4u);

    fwkVariant bounded(fwkTYPE_INT16, 2, 0, 0);
    EXPECT_EQ(bounded.setItem(fwkTYPE_INT16, &x, 2, 0), 17);
    EXPECT_EQ(bounded.length(), 2u);
}

TEST(VariantCore, IndexOfFindsRowsOfItems)
{
    const std::uint16_t items[6] = {1, 2, 3, 4, 3, 4};
    fwkVariant v(fwkTYPE_UINT16, items, 3, 2);
    const std::uint16_t key[2] = {3, 4};
    // The result is a row number and the last argument is the row to start from. Rows 1 and 2 both
    // hold {3, 4}, so starting at 2 finds the second one.
    EXPECT_EQ(v.indexOf(fwkTYPE_UINT16, key, 1, 0), 1u);
    EXPECT_EQ(v.indexOf(fwkTYPE_UINT16, key, 1, 2), 2u);
    // The values 4, 3 do occur next to each other, but as the end of row 1 and the start of row 2.
    // A match has to begin at a row boundary.
    const std::uint16_t missing[2] = {4, 3};
    EXPECT_EQ(v.indexOf(fwkTYPE_UINT16, missing, 1, 0), kNone);
}

TEST(VariantCore, RedefReusesTheSameBytes)
{
    fwkVariant v;
    ASSERT_EQ(v.redef(fwkTYPE_UINT16, 4, 3), 0);
    EXPECT_EQ(v.type(), fwkTYPE_UINT16);
    EXPECT_EQ(v.length(), 4u);
    EXPECT_EQ(v.depth(), 3u);
    EXPECT_EQ(v.size(), 24u);
    for (unsigned long i = 0; i < 12; ++i) {
        // Item i holds i in both of its bytes, for example 0x0b0b for i = 11, so each item can be
        // recognised in the raw bytes afterwards.
        ASSERT_EQ(v.setAs<int>(static_cast<int>(0x0100 * i + i), i / 3, i % 3), 0);
    }
    const std::vector<unsigned char> before = bytesOf(v);
    const void* buffer = v.get(0, 0);

    // Four rows of three uint16 items are 24 bytes, the same as 24 rows of one uint8. No
    // conversion takes place: the buffer address and the bytes stay the same and are only read as
    // another type.
    ASSERT_EQ(v.redef(fwkTYPE_UINT8, 24, 1), 0);
    EXPECT_EQ(v.length(), 24u);
    EXPECT_EQ(v.depth(), 1u);
    EXPECT_EQ(v.get(0, 0), buffer);
    EXPECT_EQ(bytesOf(v), before);

    // Growable: a larger shape reallocates and keeps the items.
    ASSERT_EQ(v.redim(30, 1), 0);
    const std::vector<unsigned char> after = bytesOf(v);
    // Only the first 24 of the 30 bytes are compared; the six added ones are left open.
    EXPECT_EQ(std::vector<unsigned char>(after.begin(), after.begin() + 24), before);
}

TEST(VariantCore, ReshapeRefusals)
{
    fwkVariant v(fwkTYPE_INT32, nullptr, 2);
    // A depth of 0 is refused with 22, and so is a reshape whose type has no item size, whether
    // undefined or string.
    EXPECT_EQ(v.redim(2, 0), 22);
    fwkVariant u;
    EXPECT_EQ(u.redim(1, 1), 22);
    EXPECT_EQ(u.redef(fwkTYPE_STRING, 1, 1), 22);

    // A failed redef keeps the new type with the old shape; item access stays
    // inside the three bytes of the old shape.
    fwkVariant b(fwkTYPE_UINT8, 1, 3, 7, 1);
    // The bounded block has 3 bytes and one float64 needs 8, so the reshape fails, but the type
    // has already changed by then. A caller that goes on after this error holds a float64 variant
    // with a size of 3 bytes.
    EXPECT_EQ(b.redef(fwkTYPE_FLOAT64, 1, 1), 17);
    EXPECT_EQ(b.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(b.size(), 3u);
    StderrCapture cap;
    EXPECT_EQ(b.getAs<double>(0, 0), 0.0);
    EXPECT_EQ(b.setAs<double>(1.0, 0, 0), 23);
    EXPECT_EQ(b.get(0, 0), nullptr);
    // The read, the write and the pointer lookup each leave one record, because the eight bytes of
    // item (0, 0) end past byte 3.
    EXPECT_EQ(countRecords(cap.text()), 3);
    EXPECT_EQ(b.swap(), 0); // no whole item to reverse
}

TEST(VariantCore, ClearAndCleanKeepTheType)
{
    fwkVariant g(fwkTYPE_UINT8, nullptr, 4);
    // For a growable variant clear releases the memory and sets the depth back to 1, while the
    // type survives.
    EXPECT_EQ(g.clear(), 0);
    EXPECT_EQ(g.type(), fwkTYPE_UINT8);
    EXPECT_EQ(g.length(), 0u);
    EXPECT_EQ(g.depth(), 1u);
    EXPECT_EQ(g.get(0, 0), nullptr); // buffer freed

    // Two rows of three int32 items fill 24 bytes with the values 1 to 6, so the zeros checked
    // below can only come from clear.
    fwkVariant b(fwkTYPE_INT32, 2, 3, 1, 1);
    EXPECT_EQ(b.clear(), 0);
    EXPECT_EQ(b.type(), fwkTYPE_INT32);
    {
        // No record is expected here, unlike the depth() of an undefined variant, which reports an
        // item size of 0.
        StderrCapture cap;
        EXPECT_EQ(b.depth(), 0u); // a byte depth of 1 holds no int32
        EXPECT_EQ(countRecords(cap.text()), 0);
    }
    ASSERT_NE(b.get(0, 0), nullptr); // bounded: buffer kept, zeroed
    const unsigned char* p = static_cast<const unsigned char*>(b.get(0, 0));
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(p[i], 0) << i;
    }

    fwkVariant c(fwkTYPE_INT16, 2, 3, 1, 1);
    // Unlike clear, clean keeps the row width of 3. The items do not come back either: after redim
    // to the old shape the six of them read as 0.
    EXPECT_EQ(c.clean(), 0);
    EXPECT_EQ(c.length(), 0u);
    EXPECT_EQ(c.depth(), 3u);
    EXPECT_EQ(c.redim(2, 3), 0);
    EXPECT_EQ(varianttest::items(c), (std::vector<double>(6, 0.0)));
}

TEST(VariantCore, LmoveDropsLeadingRows)
{
    const std::int64_t items[4] = {10, 20, 30, 40};
    fwkVariant v(fwkTYPE_INT64, items, 4);
    // The first two rows are dropped and the rest move to the front, so 30 becomes row 0.
    EXPECT_EQ(v.lmove(2, 0), 0);
    EXPECT_EQ(varianttest::items(v), (std::vector<double>{30, 40}));
    EXPECT_EQ(v.lmove(1, 2), 22);
}

// Conversions of the typed accessors: setAs<T> from T into the item type.
TEST(VariantCore, SetAsConvertsIntoTheItemType)
{
    struct Case {
        fwkTYPE type;
        double value;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Integer targets first get an intermediate integer, then keep its low bits: -129.9 is cut to
    // -129 and wraps to 127 as a char. For uint32 the intermediate is 64 bits wide, since 3e9
    // fits, and 1e20 saturates to 0x7fffffffffffffff, whose low 32 bits are 4294967295. For
    // uint64, -1e30 stops at the int64 minimum, and those bits read as 2^63.
    const Case cases[] = {
        {fwkTYPE_INT8, 300.7, 44},
        {fwkTYPE_CHAR, -129.9, 127},
        {fwkTYPE_UINT8, -1.9, 255},
        {fwkTYPE_INT16, -2.7, -2},
        {fwkTYPE_UINT16, -1.5, 65535},
        {fwkTYPE_INT32, 2147483647.9, 2147483647},
        {fwkTYPE_UINT32, -1.0, 4294967295.0},
        {fwkTYPE_UINT32, 3e9 + 0.5, 3e9},
        {fwkTYPE_INT64, -4.9, -4},
        {fwkTYPE_UINT64, 18446744073709549568.0, 18446744073709549568.0},
        {fwkTYPE_UINT64, -1.0, 18446744073709551615.0},
        {fwkTYPE_FLOAT32, 0.1, static_cast<double>(0.1f)},
        {fwkTYPE_FLOAT64, -0.1, -0.1},
        // Values the intermediate integer cannot hold: NaN is 0, the rest
        // saturates to the intermediate's range before the low bits are kept.
        {fwkTYPE_INT32, nan, 0},
        {fwkTYPE_UINT64, nan, 0},
        {fwkTYPE_INT32, inf, 2147483647},
        {fwkTYPE_INT32, -1e10, -2147483648.0},
        {fwkTYPE_INT16, 1e10, -1}, // low 16 bits of 0x7fffffff
        {fwkTYPE_UINT8, -1e10, 0}, // low 8 bits of 0x80000000
        {fwkTYPE_UINT32, 1e20, 4294967295.0},
        {fwkTYPE_INT64, -inf, -9223372036854775808.0},
        {fwkTYPE_INT64, 1e19, 9223372036854775807.0},
        {fwkTYPE_UINT64, 1e30, 18446744073709551615.0},
        {fwkTYPE_UINT64, -1e30, 9223372036854775808.0},
    };
    for (const Case& c : cases) {
        fwkVariant v(c.type, nullptr);
        ASSERT_EQ(v.setAs<double>(c.value, 0, 0), 0);
        EXPECT_EQ(v.getAs<double>(0, 0), c.expected) << "type " << c.type << " value " << c.value;
        fwkVariant f(c.type, nullptr);
        // The float path is checked for success only. Narrowing the value to float can change the
        // result: 2147483647.9 becomes 2147483648 before setAs sees it.
        ASSERT_EQ(f.setAs<float>(static_cast<float>(c.value), 0, 0), 0);
    }

    // Integer sources keep their low bits; unsigned 64-bit sources stay unsigned.
    fwkVariant i8(fwkTYPE_INT8, nullptr);
    EXPECT_EQ(i8.setAs<int>(200, 0, 0), 0);
    EXPECT_EQ(i8.getAs<int>(0, 0), -56);
    fwkVariant f64(fwkTYPE_FLOAT64, nullptr);
    // If the source were taken as signed, the stored value would be -1.0 and not 2^64.
    EXPECT_EQ(f64.setAs<unsigned long long>(ULLONG_MAX, 0, 0), 0);
    EXPECT_EQ(f64.getAs<double>(0, 0), 18446744073709551616.0);
    fwkVariant u16(fwkTYPE_UINT16, nullptr);
    // The value is sign-extended from 8 to 16 bits, so -1 gives 0xffff and not 0x00ff. This
    // expects plain char to be signed.
    EXPECT_EQ(u16.setAs<char>(-1, 0, 0), 0);
    EXPECT_EQ(u16.getAs<unsigned int>(0, 0), 65535u);
}

// getAs<T> from the item type into T.
TEST(VariantCore, GetAsConvertsFromTheItemType)
{
    // Every bit of the item is set. Wider unsigned targets get the sign-extended value, so the
    // unsigned int result is 4294967295 and not 65535.
    const std::int16_t minusOne = -1;
    fwkVariant s(fwkTYPE_INT16, &minusOne);
    EXPECT_EQ(s.getAs<unsigned char>(0, 0), 255);
    EXPECT_EQ(s.getAs<unsigned int>(0, 0), 4294967295u);
    EXPECT_EQ(s.getAs<unsigned long long>(0, 0), ULLONG_MAX);
    EXPECT_EQ(s.getAs<signed char>(0, 0), -1);
    EXPECT_EQ(s.getAs<float>(0, 0), -1.0f);

    const std::uint64_t big = UINT64_MAX;
    fwkVariant u(fwkTYPE_UINT64, &big);
    EXPECT_EQ(u.getAs<double>(0, 0), 18446744073709551616.0);
    // The same 64 bits read as -1 through a signed type and as 2^64 through double, so the result
    // depends on T as much as on the item.
    EXPECT_EQ(u.getAs<long long>(0, 0), -1);
    EXPECT_EQ(u.getAs<unsigned long>(0, 0), ULONG_MAX);

    const char_t c = 'A';
    fwkVariant ch(fwkTYPE_CHAR, &c);
    EXPECT_EQ(ch.getAs<float>(0, 0), 65.0f);
    EXPECT_EQ(ch.getAs<char>(0, 0), 'A');

    // These cover a plain cut toward zero, a wrap (300 - 256 = 44), NaN giving 0, and a value
    // beyond 64 bits that saturates. The saturation limit follows T: LLONG_MAX for long long and
    // ULONG_MAX for unsigned long.
    const float32_t values[4] = {-2.7f, 300.7f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
    fwkVariant f(fwkTYPE_FLOAT32, values, 4);
    EXPECT_EQ(f.getAs<int>(0, 0), -2);
    EXPECT_EQ(f.getAs<unsigned char>(1, 0), 44);
    EXPECT_EQ(f.getAs<short>(2, 0), 0);
    EXPECT_EQ(f.getAs<long long>(3, 0), LLONG_MAX);
    EXPECT_EQ(f.getAs<unsigned long>(3, 0), ULONG_MAX);
    EXPECT_EQ(f.getAs<unsigned short>(0, 0), 65534);
    // The item holds the float nearest to -2.7, and widening keeps exactly that value, which
    // differs from the double -2.7.
    EXPECT_EQ(f.getAs<double>(0, 0), static_cast<double>(-2.7f));
}

TEST(VariantCore, TypedAccessOutsideTheShapeIsRefused)
{
    fwkVariant v(fwkTYPE_INT32, 2, 2, 1, 1);
    struct Index {
        unsigned long row;
        unsigned long col;
    };
    // Index {0, 2} would land on item (1, 0) inside the block, so the column needs its own check.
    // Column 2^62 times 4 bytes is 2^64, which wraps to offset 0 and would pass a test on the byte
    // offset alone.
    const Index outside[] = {{2, 0}, {0, 2}, {ULONG_MAX, 0}, {0, ULONG_MAX}, {0, 1UL << 62}};
    for (const Index& i : outside) {
        StderrCapture cap;
        EXPECT_EQ(v.getAs<int>(i.row, i.col), 0);
        EXPECT_EQ(v.getAs<double>(i.row, i.col), 0.0);
        EXPECT_EQ(v.setAs<int>(9, i.row, i.col), 23);
        EXPECT_EQ(v.get(i.row, i.col), nullptr);
        const std::string log = cap.text();
        // The four calls above leave one record each, so a refused read is reported even though
        // its return value 0 looks like an ordinary item.
        EXPECT_EQ(countRecords(log), 4) << log;
        EXPECT_TRUE(hasRecord(log, kOutside)) << log;
    }
    // None of the refused writes stored its 9 in a neighbouring item.
    EXPECT_EQ(varianttest::items(v), (std::vector<double>{1, 2, 3, 4}));

    // A bounded variant without rows keeps its buffer, yet holds no item.
    fwkVariant empty(fwkTYPE_INT32, 2, 5, 1);
    // The two items 5 and 6 are gone but their memory is still there, so access has to be refused
    // on the row count and not on a null buffer.
    empty.clean();
    StderrCapture cap;
    EXPECT_EQ(empty.setAs<int>(9, 0, 0), 23);
    EXPECT_EQ(empty.getAs<int>(0, 0), 0);
    EXPECT_TRUE(hasRecord(cap.text(), kOutside));
    // Once a row exists again it reads 0: neither the old 5 nor the refused 9 shows up.
    EXPECT_EQ(empty.redim(1, 1), 0);
    EXPECT_EQ(empty.getAs<int>(0, 0), 0);

    // The undefined type stores nothing and reads 0, without a record.
    fwkVariant u;
    // This needs a capture of its own, since cap already holds the records from the bounded case.
    StderrCapture quiet;
    EXPECT_EQ(u.setAs<double>(1.0, 0, 0), 12);
    EXPECT_EQ(u.getAs<double>(0, 0), 0.0);
    EXPECT_EQ(u.getAs<int>(3, 3), 0);
    EXPECT_EQ(countRecords(quiet.text()), 0);
}

TEST(VariantCore, SwapReversesTheBytesOfEveryItem)
{
    const unsigned char raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        fwkTYPE type;
        unsigned long rows;
        unsigned char expected[8];
    };
    // Rows times item size is 8 in each case, so the whole raw array is used. Types of one byte
    // come out unchanged.
    const Case cases[] = {
        {fwkTYPE_UINT32, 2, {4, 3, 2, 1, 8, 7, 6, 5}},  {fwkTYPE_INT16, 4, {2, 1, 4, 3, 6, 5, 8, 7}},
        {fwkTYPE_FLOAT64, 1, {8, 7, 6, 5, 4, 3, 2, 1}}, {fwkTYPE_UINT64, 1, {8, 7, 6, 5, 4, 3, 2, 1}},
        {fwkTYPE_CHAR, 8, {1, 2, 3, 4, 5, 6, 7, 8}},    {fwkTYPE_UINT8, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        fwkVariant v(c.type, raw, c.rows);
        EXPECT_EQ(v.swap(), 0) << c.type;
        EXPECT_EQ(bytesOf(v), std::vector<unsigned char>(c.expected, c.expected + 8)) << c.type;
    }
    fwkVariant u;
    // Without an item size there is nothing to reverse, and the undefined type gets the code 20.
    EXPECT_EQ(u.swap(), 20);
}

TEST(VariantCore, FreeFunctions)
{
    EXPECT_EQ(isLittleEndian(), 1);
    // The array is indexed by type code. Codes 0 and 12 have no items, and the ones between have
    // 1, 2, 4 or 8 bytes.
    const unsigned long sizes[] = {0, 1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 0};
    for (int t = 0; t <= 12; ++t) {
        EXPECT_EQ(fwkTYPE_sizeof(static_cast<fwkTYPE>(t)), sizes[t]) << t;
    }
    EXPECT_EQ(fwkTYPE_sizeof(static_cast<fwkTYPE>(-1)), 0u);
    EXPECT_EQ(fwkTYPE_sizeof(static_cast<fwkTYPE>(1000)), 0u);
}

// Every operation that depends on the element type takes the same item type
// for a code: -1 written through the typed accessor reads back wrapped to the
// item, and the cast there and back, the interpolation and the text form agree
// with it; codes without items are refused alike.
TEST(VariantCore, EveryTypeCodeUsesItsItemType)
{
    struct Case {
        int type;
        // A size of 0 marks a code without items. For those rows the two expected values are not
        // used.
        unsigned long size;
        double minusOne;
        const char* text;
    };
    // For uint64 the expected literal rounds to 2^64 as a double, which matches the rounding in
    // getAs<double>, while the text form shows the exact integer. A char prints as its raw byte
    // and not as a number.
    const Case cases[] = {
        {-1, 0, 0, nullptr},
        {fwkTYPE_UNDEF, 0, 0, nullptr},
        {fwkTYPE_CHAR, 1, -1, "\xff"},
        {fwkTYPE_INT8, 1, -1, "-1"},
        {fwkTYPE_UINT8, 1, 255, "255"},
        {fwkTYPE_INT16, 2, -1, "-1"},
        {fwkTYPE_UINT16, 2, 65535, "65535"},
        {fwkTYPE_INT32, 4, -1, "-1"},
        {fwkTYPE_UINT32, 4, 4294967295.0, "4294967295"},
        {fwkTYPE_INT64, 8, -1, "-1"},
        {fwkTYPE_UINT64, 8, 18446744073709551615.0, "18446744073709551615"},
        {fwkTYPE_FLOAT32, 4, -1, "-1.000000"},
        {fwkTYPE_FLOAT64, 8, -1, "-1.000000"},
        {fwkTYPE_STRING, 0, 0, nullptr},
        {13, 0, 0, nullptr},
    };
    const std::int32_t one = 1;
    const fwkVariant int32(fwkTYPE_INT32, &one);
    for (const Case& c : cases) {
        // The trace adds the type code to any failure message in this pass of the loop.
        SCOPED_TRACE(c.type);
        const fwkTYPE type = static_cast<fwkTYPE>(c.type);
        EXPECT_EQ(fwkTYPE_sizeof(type), c.size);
        StderrCapture cap;
        fwkVariant v(type, nullptr, 1);
        fwkVariant wide;
        fwkVariant back;
        fwkVariant mid;
        fwkString text("", 0);
        if (c.size == 0) {
            // A code without items is refused on both sides of a cast, but differently: 21 when it
            // is the source and 9 when it is the target. Printing still works and gives a fixed
            // text.
            EXPECT_EQ(v.setAs<int>(-1, 0, 0), 12);
            EXPECT_EQ(v.getAs<double>(0, 0), 0.0);
            EXPECT_EQ(v.cast(fwkTYPE_FLOAT64, &wide), 21);
            EXPECT_EQ(int32.cast(type, &back), 9);
            EXPECT_EQ(mid.interpolate(&v, &v, 2, 1), 21);
            EXPECT_STREQ(v.printItem(&text, 0, 0), "qZD_UNDEF_TYPE");
            continue;
        }
        ASSERT_EQ(v.setAs<int>(-1, 0, 0), 0);
        EXPECT_EQ(v.getAs<double>(0, 0), c.minusOne);
        ASSERT_EQ(v.cast(fwkTYPE_FLOAT64, &wide), 0);
        EXPECT_EQ(wide.getAs<double>(0, 0), c.minusOne);
        // The way back from float64 restores the same bytes. For uint64 the wide value is 2^64,
        // one above the maximum, and saturation brings it back to all ones.
        ASSERT_EQ(wide.cast(type, &back), 0);
        EXPECT_EQ(back.type(), type);
        EXPECT_EQ(std::memcmp(back.get(0, 0), v.get(0, 0), c.size), 0);
        // Interpolating between two equal items has to give that same item, whatever the type.
        ASSERT_EQ(mid.interpolate(&v, &v, 2, 1), 0);
        EXPECT_EQ(mid.getAs<double>(0, 0), c.minusOne);
        EXPECT_STREQ(v.printItem(&text, 0, 0), c.text);
        fwkVariant read(type, nullptr, 1);
        // The text that printItem gave is parsed back into an item and must yield the same bytes.
        ASSERT_EQ(read.scanfItem(c.text, type, 0, 0), 0);
        EXPECT_EQ(std::memcmp(read.get(0, 0), v.get(0, 0), c.size), 0);
        // The capture has run since before v was built, so this shows that no step of the
        // successful path writes to stderr.
        EXPECT_EQ(cap.text(), "");
    }
}

TEST(VariantCore, CopyMakesAnEqualVariant)
{
    const double items[4] = {1.5, -2.5, 3.5, -4.5};
    fwkVariant src(fwkTYPE_FLOAT64, items, 2, 2);
    fwkVariant dst(fwkTYPE_INT8, nullptr, 5);
    // Type, rows and depth of the target are all replaced, so its five int8 rows leave no trace.
    EXPECT_EQ(dst.copy(&src), 0);
    EXPECT_EQ(dst.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(dst.length(), 2u);
    EXPECT_EQ(dst.depth(), 2u);
    EXPECT_EQ(varianttest::items(dst), (std::vector<double>{1.5, -2.5, 3.5, -4.5}));
    // Copying a variant to itself must not clear the source before it is read.
    EXPECT_EQ(dst.copy(&dst), 0);
    EXPECT_EQ(varianttest::items(dst), (std::vector<double>{1.5, -2.5, 3.5, -4.5}));

    fwkVariant assigned(fwkTYPE_FLOAT64, nullptr, 0, 2);
    assigned = src;
    EXPECT_EQ(varianttest::items(assigned), varianttest::items(src));

    fwkVariant emptyF64(fwkTYPE_FLOAT64, nullptr, 0);
    fwkVariant out(fwkTYPE_INT32, nullptr, 3);
    // Even with no rows to copy, the target takes the type and depth of the source and drops its
    // own three rows.
    EXPECT_EQ(out.copy(&emptyF64), 0);
    EXPECT_EQ(out.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(out.length(), 0u);
    EXPECT_EQ(out.depth(), 1u);
}

TEST(VariantCore, CopyFailuresWriteTheirChain)
{
    const double items[3] = {1, 2, 3};
    fwkVariant big(fwkTYPE_FLOAT64, items, 3);
    fwkVariant undefined;

    {
        // The bounded target has 16 bytes and the source needs 24. Each level of the call adds its
        // own record, the inner one first, so the order in the log shows the path of the failure.
        fwkVariant small(fwkTYPE_FLOAT64, 2, 0, 0);
        StderrCapture cap;
        EXPECT_EQ(small.copy(&big), 17);
        const std::string log = cap.text();
        EXPECT_EQ(countRecords(log), 2) << log;
        EXPECT_LT(log.find("Unable to redfef variant"), log.find("Unable to redef() item")) << log;
    }
    {
        fwkVariant to(fwkTYPE_INT32, nullptr, 1);
        StderrCapture cap;
        // Here the reshape is refused because the undefined source has a depth of 0. Asking for
        // that depth writes the additional first record.
        EXPECT_EQ(to.copy(&undefined), 22);
        const std::string log = cap.text();
        EXPECT_EQ(countRecords(log), 3) << log;
        const size_t a = log.find("]: itemSize is 0\n");
        const size_t b = log.find("]: Unable to redfef variant\n");
        const size_t c = log.find("]: Unable to redef() item\n");
        // Since npos is the largest size_t, the ordering together with the test on c also proves
        // that a and b were found.
        EXPECT_TRUE(a < b && b < c && c != std::string::npos) << log;
    }
    {
        fwkVariant to;
        StderrCapture cap;
        EXPECT_EQ(to.copy(nullptr), 24);
        EXPECT_TRUE(hasRecord(cap.text(), "Param <in> is null"));
    }
}

TEST(VariantCore, SerializeWritesHeaderAndItemsAndDeserializeRestoresThem)
{
    const double items[6] = {1.0, -2.0, 3.5, 1e300, -0.0, 6.25};
    fwkVariant src(fwkTYPE_FLOAT64, items, 2, 3);

    fwkArray<unsigned char> bytes;
    // The five leading bytes show that serialize appends to what is there and that records need no
    // alignment.
    const unsigned char prefix[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(bytes.append(prefix, 5), 0);
    unsigned long written = 0;
    ASSERT_EQ(src.serialize(&bytes, &written), 0);
    // A record is a header of four 32-bit words followed by the items: 16 + 2 * 3 * 8 = 64 bytes.
    // The words are type code, rows, depth and item bytes, so after the prefix they start at 5, 9,
    // 13 and 17, and the items at 21.
    EXPECT_EQ(written, 64u);
    ASSERT_EQ(bytes.length(), 69u);
    EXPECT_EQ(wordAt(bytes, 5), 11u);
    EXPECT_EQ(wordAt(bytes, 9), 2u);
    EXPECT_EQ(wordAt(bytes, 13), 3u);
    EXPECT_EQ(wordAt(bytes, 17), 48u);
    EXPECT_EQ(std::memcmp(bytes.get(21), items, 48), 0);

    // A second record after the first; both read back at their offsets.
    const std::uint16_t shorts[2] = {0xbeef, 7};
    fwkVariant second(fwkTYPE_UINT16, shorts, 2);
    ASSERT_EQ(second.serialize(&bytes, &written), 0);
    // The count covers this record alone, 16 + 2 * 2 bytes, and not the whole array.
    EXPECT_EQ(written, 20u);

    fwkVariant got;
    unsigned long consumed = 0;
    ASSERT_EQ(got.deserialize(&bytes, &consumed, 5), 0);
    EXPECT_EQ(consumed, 64u);
    EXPECT_EQ(got.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(got.length(), 2u);
    EXPECT_EQ(got.depth(), 3u);
    EXPECT_EQ(std::memcmp(got.get(0, 0), items, 48), 0);

    // Adding the consumed count to the old offset leads to the next record, which is how several
    // records in one array are walked. The variant is reused and takes on the new type and shape.
    ASSERT_EQ(got.deserialize(&bytes, &consumed, 5 + 64), 0);
    EXPECT_EQ(consumed, 20u);
    EXPECT_EQ(got.type(), fwkTYPE_UINT16);
    EXPECT_EQ(got.getAs<unsigned int>(0, 0), 0xbeefu);
    EXPECT_EQ(got.getAs<unsigned int>(1, 0), 7u);
}

TEST(VariantCore, SerializeFailures)
{
    fwkVariant v(fwkTYPE_INT32, 2, 1, 1);
    {
        StderrCapture cap;
        EXPECT_EQ(v.serialize(nullptr, nullptr), 24);
        EXPECT_TRUE(hasRecord(cap.text(), "Param <value> is null"));
    }
    // Without room for the items: the header stays, the code is the append's.
    fwkArray<unsigned char> small(20, 1);
    // The array has room for 20 bytes: the 16 of the header fit, but the 8 item bytes after them
    // do not. The failure is not rolled back, so the caller is left with a header without items,
    // and the written count keeps its old value.
    small.clean();
    unsigned long written = 99;
    StderrCapture cap;
    EXPECT_EQ(v.serialize(&small, &written), 17);
    EXPECT_TRUE(hasRecord(cap.text(), "Unable to fwkArray<uint8_t>::append()"));
    EXPECT_EQ(small.length(), 16u);
    EXPECT_EQ(written, 99u);
}

// The depth word of the header is depth(): 0 for the undefined type, which
// says so in its record.
TEST(VariantCore, SerializeOfAnUndefinedVariantReportsItsItemSize)
{
    fwkVariant v;
    fwkArray<unsigned char> bytes;
    unsigned long written = 0;
    StderrCapture cap;
    ASSERT_EQ(v.serialize(&bytes, &written), 0);
    const std::string log = cap.text();
    EXPECT_EQ(countRecords(log), 1) << log;
    EXPECT_TRUE(hasRecord(log, "itemSize is 0")) << log;
    // There are no rows, so the record consists of the header alone, and serialize succeeds
    // despite the record on stderr.
    EXPECT_EQ(written, 16u);
    EXPECT_EQ(wordAt(bytes, 8), 0u);
}

// Fills an empty growable array with exactly `bytes`, so that any read past
// them leaves the allocation.
void fillWith(fwkArray<unsigned char>* a, const std::vector<unsigned char>& bytes)
{
    // A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a->append(bytes.data(), bytes.size()), 0);
    ASSERT_EQ(a->realDim(), bytes.size());
}

std::vector<unsigned char> header(std::uint32_t type, std::uint32_t rows, std::uint32_t depth,
                                  std::uint32_t n)
{
    std::vector<unsigned char> out(16);
    // The words use the host's byte order, as wordAt does. The last one is the item byte count,
    // and it can be set to disagree with rows and depth.
    const std::uint32_t w[4] = {type, rows, depth, n};
    std::memcpy(out.data(), w, 16);
    return out;
}

TEST(VariantCore, DeserializeRefusesRecordsNotInsideTheArray)
{
    const std::int32_t items[4] = {1, 2, 3, 4};
    fwkVariant src(fwkTYPE_INT32, items, 2, 2);
    fwkArray<unsigned char> full;
    unsigned long written = 0;
    ASSERT_EQ(src.serialize(&full, &written), 0);
    const unsigned char* b = full.get(0);
    const std::vector<unsigned char> record(b, b + full.length());

    // Every truncation of a valid record, each in an array of exactly that size.
    for (size_t n = 0; n < record.size(); ++n) {
        // The full record has 16 + 16 = 32 bytes, so the lengths 0 to 31 cut it inside each header
        // word and inside the items.
        fwkArray<unsigned char> a;
        fillWith(&a, std::vector<unsigned char>(record.begin(), record.begin() + n));
        fwkVariant keep(fwkTYPE_UINT8, 1, 42, 0);
        unsigned long consumed = 7;
        StderrCapture cap;
        EXPECT_EQ(keep.deserialize(&a, &consumed, 0), 13) << n;
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to deserialize field")) << n;
        // A refusal for bounds happens before anything is changed: the consumed count keeps its 7
        // and the target its type and its 42.
        EXPECT_EQ(consumed, 7u);
        EXPECT_EQ(keep.type(), fwkTYPE_UINT8);
        EXPECT_EQ(keep.getAs<int>(0, 0), 42);
    }

    // Corrupted headers followed by a few bytes.
    std::vector<unsigned char> tail(8, 0xab);
    struct Case {
        const char* name;
        std::vector<unsigned char> header;
    };
    // Eight bytes follow each header. Type 12 asks for one byte and would fit, so the type itself
    // is what is refused. Three int32 items need 12 bytes and nine uint8 rows need 9, both too
    // many. In the last two the byte count says 0 while rows times depth is close to 2^64, so the
    // shape has to be checked too, without overflow.
    const Case cases[] = {
        {"type 12", header(12, 1, 1, 1)},
        {"type all ones", header(0xffffffffu, 1, 1, 8)},
        {"items past the end", header(fwkTYPE_INT32, 1, 3, 12)},
        {"rows past the end", header(fwkTYPE_UINT8, 9, 1, 9)},
        {"size overflow", header(fwkTYPE_FLOAT64, 0xffffffffu, 0xffffffffu, 0)},
        {"huge rows", header(fwkTYPE_UINT8, 0xffffffffu, 0xffffffffu, 0)},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.header;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        fwkArray<unsigned char> a;
        fillWith(&a, bytes);
        fwkVariant keep(fwkTYPE_UINT8, 1, 42, 0);
        StderrCapture cap;
        EXPECT_EQ(keep.deserialize(&a, nullptr, 0), 13) << c.name;
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to deserialize field")) << c.name;
        EXPECT_EQ(keep.getAs<int>(0, 0), 42) << c.name;
    }

    // Offsets past the array, including ones whose positions would wrap.
    const unsigned long offsets[] = {record.size(), record.size() - 16, ULONG_MAX - 3, ULONG_MAX - 16,
                                     0xfffffffcUL};
    fwkArray<unsigned char> a;
    fillWith(&a, record);
    for (unsigned long off : offsets) {
        fwkVariant keep;
        StderrCapture cap;
        EXPECT_EQ(keep.deserialize(&a, nullptr, off), 13) << off;
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to deserialize field")) << off;
    }

    fwkVariant v;
    StderrCapture cap;
    EXPECT_EQ(v.deserialize(nullptr, nullptr, 0), 24);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <value> is null"));
}

TEST(VariantCore, DeserializeOfAnEmptyVariantNeedsAByteAfterItsRecord)
{
    // With no rows the record is just the 16-byte header, and the position of its items is the end
    // of the array. Reading it there fails with 13, so such a record cannot be the last thing in
    // the array.
    fwkVariant empty(fwkTYPE_INT16, nullptr, 0, 1);
    fwkArray<unsigned char> bytes;
    unsigned long written = 0;
    ASSERT_EQ(empty.serialize(&bytes, &written), 0);
    EXPECT_EQ(written, 16u);

    fwkVariant got;
    {
        StderrCapture cap;
        EXPECT_EQ(got.deserialize(&bytes, nullptr, 0), 13);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to deserialize field"));
    }
    const unsigned char more = 1;
    ASSERT_EQ(bytes.append(&more, 1), 0);
    unsigned long consumed = 0;
    EXPECT_EQ(got.deserialize(&bytes, &consumed, 0), 0);
    // The extra byte only has to exist. It is not counted as consumed, so the next record would
    // start right at it.
    EXPECT_EQ(consumed, 16u);
    EXPECT_EQ(got.type(), fwkTYPE_INT16);
    EXPECT_EQ(got.length(), 0u);
    EXPECT_EQ(got.depth(), 1u);
}

TEST(VariantCore, DeserializeOfADepthZeroRecordFailsInTheReshape)
{
    fwkVariant undefined;
    fwkVariant cleared(fwkTYPE_FLOAT64, nullptr, 2);
    // After clear the byte depth is 1, which holds no float64, so this typed variant writes a
    // depth of 0 just like the undefined one.
    cleared.clear();
    fwkVariant* sources[] = {&undefined, &cleared};
    for (fwkVariant* src : sources) {
        fwkArray<unsigned char> bytes;
        unsigned long written = 0;
        ASSERT_EQ(src->serialize(&bytes, &written), 0);
        EXPECT_EQ(written, 16u);
        EXPECT_EQ(wordAt(bytes, 8), 0u);
        const unsigned char more[4] = {1, 2, 3, 4};
        // The added bytes let the record pass the bounds check, so the failure comes from the
        // reshape with 22 and not earlier with 13.
        ASSERT_EQ(bytes.append(more, 4), 0);

        fwkVariant got(fwkTYPE_INT32, nullptr, 2);
        StderrCapture cap;
        EXPECT_EQ(got.deserialize(&bytes, nullptr, 0), 22);
        const std::string log = cap.text();
        EXPECT_EQ(countRecords(log), 2) << log;
        EXPECT_LT(log.find("]: Unable to redfef variant\n"), log.find("]: Unable to redef()\n")) << log;
        EXPECT_NE(log.find("]: Unable to redef()\n"), std::string::npos) << log;
        // From this stage on a failure costs the target its old rows, in contrast to the refusals
        // with 13, which leave it as it was.
        EXPECT_EQ(got.length(), 0u); // cleared before the reshape
    }
}

TEST(VariantCore, DeserializeIntoABoundedVariantWithoutRoom)
{
    const std::uint8_t items[4] = {1, 2, 3, 4};
    fwkVariant src(fwkTYPE_UINT8, items, 4);
    fwkArray<unsigned char> bytes;
    unsigned long written = 0;
    ASSERT_EQ(src.serialize(&bytes, &written), 0);

    // The record is valid, but its four bytes do not fit the two this variant can hold. The code
    // 17 comes from the reshape, after the old items have already been dropped.
    fwkVariant small(fwkTYPE_UINT8, 2, 0, 0);
    StderrCapture cap;
    EXPECT_EQ(small.deserialize(&bytes, nullptr, 0), 17);
    EXPECT_TRUE(hasRecord(cap.text(), "Unable to redef()"));
    EXPECT_EQ(small.length(), 0u);
}

} // namespace
