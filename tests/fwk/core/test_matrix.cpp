/*
 * Checks fwkMatrix, a growable buffer of rows, and fwkArray, which offers the same operations with
 * one item per row. length() counts the rows in use, depth() the items per row and realDim() the
 * capacity in items, so a matrix can be shortened and lengthened again within one buffer. A
 * bounded matrix keeps the capacity it was built with and refuses what does not fit. The tests
 * compare return codes, the flat content given by items() and, where a call reports a failure, the
 * records captured from stderr.
 */
#include "StderrCapture.h"
#include "fwkArray.h"
#include "fwkMatrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The largest unsigned long: indexOf returns it for no match, and as an index it makes sums wrap
// around.
const unsigned long kNone = static_cast<unsigned long>(-1);

// Items in use of a matrix, flat.
template <typename T> std::vector<int> items(const fwkMatrix<T>& m)
{
    std::vector<int> out;
    for (unsigned long i = 0; i < m.length() * m.depth(); ++i) {
        // Rows lie one after another, so the pointer to the first item reaches them all. With no
        // rows in use the loop does not run and a null pointer is not read.
        out.push_back(m.get(0, 0)[i]);
    }
    return out;
}

std::vector<int> items(const fwkArray<unsigned char>& a)
{
    std::vector<int> out;
    for (unsigned long i = 0; i < a.length(); ++i) {
        out.push_back(*a.get(i));
    }
    return out;
}

fwkArray<unsigned char> makeArray(const std::vector<unsigned char>& v, boolean_t bounded = 0)
{
    return fwkArray<unsigned char>(v.data(), v.size(), bounded);
}

TEST(Matrix, DefaultIsEmptyWithoutBuffer)
{
    StderrCapture cap;
    fwkMatrix<char> m;
    EXPECT_EQ(m.length(), 0u);
    EXPECT_EQ(m.depth(), 1u);
    EXPECT_EQ(m.realDim(), 0u);
    EXPECT_EQ(m.getBounded(), 0);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.itemSize(), 1u);
    // Without a buffer get returns null silently for any indices; the record about exceeded
    // dimensions belongs to a matrix that has one.
    EXPECT_EQ(m.get(0, 0), nullptr);
    EXPECT_EQ(m.get(5, 7), nullptr);
    EXPECT_EQ(m[3], nullptr);
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(Matrix, ConstructorsReplaceDepthZeroAndZeroOrCopyTheItems)
{
    StderrCapture cap;
    fwkMatrix<unsigned char> zeroed(3, 0, 0);
    std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "maxDepth must be at least 1: _depth set to 1")) << out;
    EXPECT_EQ(countRecords(out), 1);
    EXPECT_EQ(zeroed.length(), 3u);
    EXPECT_EQ(zeroed.depth(), 1u);
    EXPECT_EQ(zeroed.realDim(), 3u);
    EXPECT_EQ(items(zeroed), (std::vector<int>{0, 0, 0}));

    const unsigned char src[] = {1, 2, 3, 4, 5, 6};
    StderrCapture cap2;
    // With the depth replaced by 1, two rows mean two items, so only 1 and 2 of the source are
    // taken.
    fwkMatrix<unsigned char> flat(src, 2, 0, 1);
    out = cap2.text();
    EXPECT_TRUE(hasRecord(out, "depth must be at least 1: _depth set to 1")) << out;
    EXPECT_EQ(flat.length(), 2u);
    EXPECT_EQ(flat.depth(), 1u);
    EXPECT_EQ(flat.getBounded(), 1);
    EXPECT_EQ(items(flat), (std::vector<int>{1, 2}));

    fwkMatrix<unsigned char> shaped(src, 3, 2, 0);
    EXPECT_EQ(shaped.size(), 6u);
    EXPECT_EQ(*shaped.get(2, 1), 6);
    EXPECT_EQ(shaped[1], shaped.get(1, 0));

    // Zero rows leave the matrix without a buffer, yet the given depth is kept for later growth.
    fwkMatrix<unsigned char> noRows(src, 0, 4, 0);
    EXPECT_EQ(noRows.get(0, 0), nullptr);
    EXPECT_EQ(noRows.depth(), 4u);
    EXPECT_EQ(noRows.realDim(), 0u);

    // A null source is accepted here and gives zeroed items, whereas set and append refuse it with
    // 15.
    fwkMatrix<unsigned char> nullSource(nullptr, 2, 2, 0);
    EXPECT_EQ(items(nullSource), (std::vector<int>{0, 0, 0, 0}));
}

TEST(Matrix, AccessOutsideTheShapeIsNullWithRecord)
{
    fwkMatrix<char> m(3, 2, 0);
    struct Case {
        unsigned long row, col;
    } cases[] = {{3, 0}, {0, 2}, {kNone, 0}, {0, kNone}};
    for (const Case& c : cases) {
        StderrCapture cap;
        EXPECT_EQ(m.get(c.row, c.col), nullptr) << c.row << "," << c.col;
        const std::string out = cap.text();
        EXPECT_TRUE(hasRecord(out, "rowIndex and/or colIndex exceed matrix dimensions")) << out;
    }
    StderrCapture cap;
    EXPECT_EQ(m[3], nullptr);
    const std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "row exceeds the length of the matrix")) << out;
    // Item (row, col) stands at row * depth + col, here 2 * 2 + 1 = 5.
    EXPECT_EQ(m.get(2, 1) - m.get(0, 0), 5);
    EXPECT_EQ(m[2], m.get(2, 0));
}

TEST(Matrix, SetGrowsAnUnboundedMatrixAndWritesAtTheOffset)
{
    fwkMatrix<unsigned char> m(3, 2, 0);
    const unsigned char src[] = {1, 2, 3, 4};
    // Two rows written at row 5 need 7 rows, or 14 items at depth 2. Rows 5 and 6 receive 1, 2 and
    // 3, 4.
    ASSERT_EQ(m.set(src, 2, 5), 0);
    EXPECT_EQ(m.length(), 7u);
    EXPECT_EQ(m.realDim(), 14u);
    EXPECT_EQ(*m.get(5, 0), 1);
    EXPECT_EQ(*m.get(6, 1), 4);
    // Within the rows in use set neither grows nor shortens.
    ASSERT_EQ(m.set(src, 1, 0), 0);
    EXPECT_EQ(m.length(), 7u);
    EXPECT_EQ(*m.get(0, 1), 2);

    EXPECT_EQ(m.set(nullptr, 1, 0), 15);
    EXPECT_EQ(m.append(nullptr, 1), 15);
    // Zero rows succeed before the source or the position matters, so row 100 causes no growth.
    EXPECT_EQ(m.set(nullptr, 0, 100), 0);
    EXPECT_EQ(m.length(), 7u);

    ASSERT_EQ(m.append(src + 2, 1), 0);
    EXPECT_EQ(m.length(), 8u);
    EXPECT_EQ(*m.get(7, 0), 3);
}

TEST(Matrix, BoundedMatrixRefusesGrowthAndKeepsItsBuffer)
{
    fwkMatrix<unsigned char> m(4, 1, 1);
    // Only one row stays in use while the capacity remains 4, which shows that the limit is the
    // capacity and not the length.
    ASSERT_EQ(m.redim(1), 0);
    unsigned char* buffer = m.get(0, 0);
    const unsigned char src[] = {7, 8, 9, 10};

    // Every request here needs more than the 4 items: 3 + 2 and 1 + 4 rows, 5 * 1 and 3 * 2 items,
    // and 1 + 4 rows again. Each must fail before anything changes.
    EXPECT_EQ(m.set(src, 2, 3), 17);
    EXPECT_EQ(m.append(src, 4), 17);
    EXPECT_EQ(m.redim(5, 1, 0), 17);
    EXPECT_EQ(m.redim(3, 2, 0), 17);
    EXPECT_EQ(m.rmove(4, 0, nullptr), 17);
    EXPECT_EQ(m.length(), 1u);
    EXPECT_EQ(m.realDim(), 4u);

    // 1 + 3 rows fill the capacity exactly, which is still allowed.
    ASSERT_EQ(m.set(src, 3, 1), 0);
    EXPECT_EQ(items(m), (std::vector<int>{0, 7, 8, 9}));
    EXPECT_EQ(m.get(0, 0), buffer);

    // A bounded matrix does not release its buffer.
    EXPECT_EQ(m.redim(0, 1, 1), 0);
    EXPECT_EQ(m.realDim(), 4u);
    EXPECT_EQ(m.get(0, 0), buffer);
    EXPECT_EQ(m.shrinkMem(), 17);
    // 2 * 2 items use the whole capacity, so shrinkMem has nothing to release and succeeds, unlike
    // above with no rows in use.
    ASSERT_EQ(m.redim(2, 2, 1), 0);
    EXPECT_EQ(m.shrinkMem(), 0);
}

TEST(Matrix, RedimReinterpretsTheFlatItems)
{
    const unsigned char src[] = {1, 2, 3, 4, 5, 6};
    fwkMatrix<unsigned char> m(src, 3, 2, 0);
    ASSERT_EQ(m.redim(2, 3, 0), 0);
    EXPECT_EQ(m.length(), 2u);
    EXPECT_EQ(m.depth(), 3u);
    // The six items stay in place and only the row boundaries move: with depth 3, row 1 starts at
    // item 3, which holds 4.
    EXPECT_EQ(*m.get(1, 0), 4);
    EXPECT_EQ(items(m), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // A depth of 0 is refused here with 22, not replaced by 1 as in the constructors.
    EXPECT_EQ(m.redim(1, 0, 0), 22);
    EXPECT_EQ(m.depth(), 3u);

    // Shrinking the length keeps the capacity unless asked to shrink.
    ASSERT_EQ(m.redim(1), 0);
    EXPECT_EQ(m.realDim(), 6u);
    ASSERT_EQ(m.redim(2), 0);
    // The row cut off by the shorter length was still in the buffer, so lengthening brings its 6
    // back.
    EXPECT_EQ(*m.get(1, 2), 6);
    ASSERT_EQ(m.redim(1, 2, 1), 0);
    EXPECT_EQ(m.realDim(), 2u);
    EXPECT_EQ(items(m), (std::vector<int>{1, 2}));
    ASSERT_EQ(m.redim(0, 1, 1), 0);
    EXPECT_EQ(m.realDim(), 0u);
    EXPECT_EQ(m.get(0, 0), nullptr);
}

TEST(Matrix, SizesThatCannotBeRepresentedAreRefused)
{
    // Doubled, this value wraps around to 2. An unchecked product would ask for two items, fit
    // into the existing four and wrongly succeed.
    const unsigned long half = ULONG_MAX / 2 + 2;
    fwkMatrix<unsigned char> m(2, 2, 0);
    {
        StderrCapture cap;
        EXPECT_EQ(m.redim(half, 2, 0), 17);
        const std::string out = cap.text();
        EXPECT_TRUE(hasRecord(out, "Unable to allocate memory")) << out;
    }
    const unsigned char src[] = {1, 2};
    {
        StderrCapture cap;
        // Here the sum of position and rows wraps to 0, which would look like a request within the
        // rows in use; the next call does the same with ULONG_MAX + 1.
        EXPECT_EQ(m.set(src, 2, ULONG_MAX - 1), 17);
        EXPECT_EQ(m.set(src, 1, ULONG_MAX), 17);
        cap.text();
    }
    EXPECT_EQ(m.length(), 2u);
    EXPECT_EQ(m.depth(), 2u);
    EXPECT_EQ(m.realDim(), 4u);

    StderrCapture cap;
    // A constructor has no return code, so the failure shows only in the record and in a matrix
    // left empty.
    fwkMatrix<unsigned char> wrapped(half, 2, 0);
    const std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "Unable to allocate memory")) << out;
    EXPECT_EQ(wrapped.length(), 0u);
    EXPECT_EQ(wrapped.realDim(), 0u);
    EXPECT_EQ(wrapped.get(0, 0), nullptr);
}

TEST(Matrix, CopyOverwritesOnlyRowsInUse)
{
    fwkMatrix<unsigned char> m(3, 2, 0);
    const unsigned char src[] = {1, 2, 3, 4};
    StderrCapture cap;
    EXPECT_EQ(m.copy(src, 2, 2), 16);
    EXPECT_EQ(m.copy(src, 1, 3), 16);
    // 2 + kNone wraps to 1, which a plain check of the sum against 3 rows would let pass.
    EXPECT_EQ(m.copy(src, 2, kNone), 16);
    EXPECT_EQ(m.copy(nullptr, 1, 0), 15);
    EXPECT_EQ(m.copy(nullptr, 0, 9), 0);
    // copy reports its refusals by code alone, without a record.
    EXPECT_EQ(countRecords(cap.text()), 0);
    EXPECT_EQ(items(m), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // Rows 1 and 2 are the last in use, so this fits exactly. Unlike set, copy does not grow the
    // matrix.
    ASSERT_EQ(m.copy(src, 2, 1), 0);
    EXPECT_EQ(items(m), (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(m.length(), 3u);
}

TEST(Matrix, FillCleanAndClear)
{
    fwkMatrix<unsigned char> m(3, 2, 0);
    const unsigned char v = 5;
    ASSERT_EQ(m.fill(&v), 0);
    EXPECT_EQ(items(m), (std::vector<int>{5, 5, 5, 5, 5, 5}));
    ASSERT_EQ(m.redim(2), 0);
    // A null item fills with zeros. Row 2 is out of use at this moment, so it keeps its fives.
    ASSERT_EQ(m.fill(nullptr), 0);
    ASSERT_EQ(m.redim(3), 0);
    // Only the items in use were zeroed; the last row kept its content.
    EXPECT_EQ(items(m), (std::vector<int>{0, 0, 0, 0, 5, 5}));

    // clean drops the rows but keeps depth and buffer; clear on an unbounded matrix also gives up
    // the buffer and returns to depth 1.
    ASSERT_EQ(m.clean(), 0);
    EXPECT_EQ(m.length(), 0u);
    EXPECT_EQ(m.depth(), 2u);
    EXPECT_EQ(m.realDim(), 6u);
    ASSERT_EQ(m.redim(3), 0);
    EXPECT_EQ(items(m), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    ASSERT_EQ(m.clear(), 0);
    EXPECT_EQ(m.length(), 0u);
    EXPECT_EQ(m.depth(), 1u);
    EXPECT_EQ(m.realDim(), 0u);
    EXPECT_EQ(m.get(0, 0), nullptr);

    // Bounded: clear zeroes the capacity and keeps it; the depth returns to 1.
    fwkMatrix<unsigned char> b(2, 3, 1);
    ASSERT_EQ(b.fill(&v), 0);
    unsigned char* buffer = b.get(0, 0);
    ASSERT_EQ(b.clear(), 0);
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.depth(), 1u);
    EXPECT_EQ(b.realDim(), 6u);
    EXPECT_EQ(b.get(0, 0), buffer);
    // At depth 1 six rows expose the whole capacity, so each item that held 5 is seen to be zero.
    ASSERT_EQ(b.redim(6), 0);
    EXPECT_EQ(items(b), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST(Matrix, ClearIsDispatchedToTheDerivedClass)
{
    struct Counting : fwkMatrix<char> {
        int calls = 0;
        _fwkCODE clear() override
        {
            ++calls;
            return fwkMatrix<char>::clear();
        }
    } c;
    fwkMatrix<char>& base = c;
    // The call goes through the base type, so it reaches the counter only if clear is virtual. The
    // qualified call inside the override keeps it from calling itself.
    EXPECT_EQ(base.clear(), 0);
    EXPECT_EQ(c.calls, 1);
}

TEST(Matrix, LmoveRemovesTheRowsBeforeThePosition)
{
    struct Case {
        unsigned long n, pos;
        _fwkCODE rc;
        std::vector<int> after;
    } cases[] = {
        {2, 2, 0, {30, 40, 50}},
        {2, 0, 0, {30, 40, 50}},
        {2, 4, 0, {10, 20, 50}},
        {1, 5, 22, {10, 20, 30, 40, 50}},
        {0, 9, 0, {10, 20, 30, 40, 50}},
        {9, 1, 0, {}},
        {3, 1, 0, {40, 50}},
        {1, 4, 0, {10, 20, 30, 50}},
    };
    // The n rows that end just before pos are removed: n 2 and pos 4 take 30 and 40. If pos is
    // smaller than n, the removal starts at row 0 instead, so 3 and 1 take the first three rows
    // and 9 and 1 take them all. A pos equal to the length gives 22, unless n is 0. The capacity
    // stays at 5 throughout.
    for (const Case& c : cases) {
        fwkArray<unsigned char> a = makeArray({10, 20, 30, 40, 50});
        EXPECT_EQ(a.lmove(c.n, c.pos), c.rc) << c.n << "," << c.pos;
        EXPECT_EQ(items(a), c.after) << c.n << "," << c.pos;
        EXPECT_EQ(a.realDim(), 5u);
    }

    // Whole rows move on a matrix of depth 2.
    const unsigned char src[] = {1, 2, 3, 4, 5, 6};
    fwkMatrix<unsigned char> m(src, 3, 2, 0);
    ASSERT_EQ(m.lmove(1, 1), 0);
    EXPECT_EQ(items(m), (std::vector<int>{3, 4, 5, 6}));
}

TEST(Matrix, RmoveOpensAGapAtThePosition)
{
    const unsigned char nine = 9;
    struct Case {
        unsigned long n, pos;
        const unsigned char* value;
        _fwkCODE rc;
        std::vector<int> after;
    } cases[] = {
        {2, 1, &nine, 0, {10, 9, 9, 20, 30}}, {2, 1, nullptr, 0, {10, 20, 30, 20, 30}},
        {1, 0, &nine, 0, {9, 10, 20, 30}},    {1, 2, &nine, 0, {10, 20, 9, 30}},
        {1, 3, &nine, 22, {10, 20, 30}},      {0, 7, &nine, 0, {10, 20, 30}},
    };
    const unsigned char src3[] = {10, 20, 30};
    // Rows from pos on move up by n and the gap is filled with the value. With a null value the
    // gap keeps what stood there: opening two rows at 1 moves 20, 30 to the end and leaves the old
    // 20, 30 in between. A pos equal to the length is refused, so rmove cannot append to a matrix
    // with rows.
    for (const Case& c : cases) {
        fwkMatrix<unsigned char> m(src3, 3, 1, 0);
        EXPECT_EQ(m.rmove(c.n, c.pos, c.value), c.rc) << c.n << "," << c.pos;
        EXPECT_EQ(items(m), c.after) << c.n << "," << c.pos;
    }

    fwkMatrix<unsigned char> empty;
    EXPECT_EQ(empty.rmove(1, 1, &nine), 22);
    // Position 0 is accepted on an empty matrix although it equals the length; otherwise prepend
    // could not start from nothing.
    ASSERT_EQ(empty.rmove(2, 0, &nine), 0);
    EXPECT_EQ(items(empty), (std::vector<int>{9, 9}));

    // The fill value may be an item of the matrix itself.
    const unsigned char src[] = {1, 2, 3, 4};
    fwkMatrix<unsigned char> m(src, 2, 2, 0);
    // The value 4 lies in the row being moved, and growing may also replace the buffer, so it has
    // to be read before the rows shift. The gap then holds 4, 4.
    ASSERT_EQ(m.rmove(1, 1, m.get(1, 1)), 0);
    EXPECT_EQ(items(m), (std::vector<int>{1, 2, 4, 4, 3, 4}));
}

TEST(Matrix, PrependInsertsBeforeTheFirstRow)
{
    fwkArray<unsigned char> a = makeArray({3, 4});
    const unsigned char src[] = {1, 2};
    ASSERT_EQ(a.prepend(src, 2), 0);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.prepend(nullptr, 0), 0);

    // The source may lie in the array itself.
    ASSERT_EQ(a.prepend(a.get(2), 2), 0);
    EXPECT_EQ(items(a), (std::vector<int>{3, 4, 1, 2, 3, 4}));

    StderrCapture cap;
    EXPECT_EQ(a.prepend(nullptr, 1), 13);
    const std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "Parameter mem is null")) << out;
    EXPECT_EQ(a.length(), 6u);
}

TEST(Matrix, PrependOnAFullBoundedArrayWritesTwoRecords)
{
    fwkArray<unsigned char> a = makeArray({3, 4}, 1);
    const unsigned char src[] = {1};
    StderrCapture cap;
    // One item more than the capacity of 2 makes the inner rmove fail. The caller sees prepend's
    // own 13 and not the 17 of set or append, and the content stays as it was.
    EXPECT_EQ(a.prepend(src, 1), 13);
    const std::string out = cap.text();
    EXPECT_EQ(countRecords(out), 2) << out;
    EXPECT_TRUE(hasRecord(out, "Unable to perform rmove():")) << out;
    EXPECT_TRUE(hasRecord(out, "elements to copy exceed the in use memory but redimensioning is impossible "
                               "because the matrix is bounded"))
        << out;
    EXPECT_EQ(items(a), (std::vector<int>{3, 4}));
}

TEST(Matrix, IndexOfFindsBlocksOfWholeRows)
{
    const unsigned char src[] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6};
    fwkMatrix<unsigned char> m(src, 5, 2, 0);
    const unsigned char block[] = {3, 4, 1, 2};
    const unsigned char row12[] = {1, 2};
    const unsigned char straddle[] = {2, 3};
    struct Case {
        const unsigned char* mem;
        unsigned long n, from, expected;
        int records;
    } cases[] = {
        {row12, 1, 0, 0, 0},     {row12, 1, 1, 2, 0},
        {block, 2, 0, 1, 0},     {straddle, 1, 0, kNone, 0}, // items across a row boundary are no row
        {block, 2, 2, kNone, 1},                             // the search runs out of rows
        {block, 6, 0, kNone, 1},
    };
    // The rows are 1 2, 3 4, 1 2, 3 4, 5 6. The pair 2, 3 occurs in the flat items but starts no
    // row, so it is not found. The two-row block is found at row 1; from row 2 on it has no match,
    // and the search ends with a record once fewer than two rows remain.
    for (const Case& c : cases) {
        StderrCapture cap;
        EXPECT_EQ(m.indexOf(c.mem, c.n, c.from), c.expected) << c.n << "," << c.from;
        const std::string out = cap.text();
        EXPECT_EQ(countRecords(out), c.records) << out;
        if (c.records != 0) {
            EXPECT_TRUE(hasRecord(out, "There are not enough rows into the matrix within search for")) << out;
        }
    }

    StderrCapture cap;
    // The three faults are checked independently, so one call writes three records; row 5 is
    // already outside a matrix of five rows.
    EXPECT_EQ(m.indexOf(nullptr, 0, 5), kNone);
    const std::string out = cap.text();
    EXPECT_EQ(countRecords(out), 3) << out;
    EXPECT_TRUE(hasRecord(out, "Parameter mem is null")) << out;
    EXPECT_TRUE(hasRecord(out, "The block to search for has a 0 dimension")) << out;
    EXPECT_TRUE(hasRecord(out, "rowIndex exceeds the length of the matrix")) << out;
}

TEST(Matrix, AppendingItsOwnItemsSurvivesTheReallocation)
{
    fwkArray<char> a("abc", 3, 0);
    for (int i = 0; i < 6; ++i) {
        // The source is the array's own buffer, which growth may move. Each pass doubles the
        // length, from 3 to 3 * 64 = 192 after six.
        ASSERT_EQ(a.append(a.get(0), a.length()), 0);
    }
    EXPECT_EQ(a.length(), 192u);
    EXPECT_EQ(a.realDim(), 192u);
    // The items have no terminating NUL, so the length must be given; 189 is the start of the last
    // three.
    EXPECT_EQ(std::string(a.get(189), 3), "abc");
    // The match spans two copies: the c at index 2 and the a, b that follow it.
    EXPECT_EQ(a.indexOf("cab", 3, 0), 2u);
}

TEST(Array, ForwardsWithDepthOne)
{
    fwkArray<char> a(4, 0);
    EXPECT_EQ(a.length(), 4u);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.itemSize(), 1u);
    EXPECT_EQ(a.getBounded(), 0);
    ASSERT_EQ(a.set("wxyz", 4, 0), 0);
    EXPECT_EQ(*a.get(3), 'z');
    EXPECT_EQ(a[2], a.get(2));
    {
        StderrCapture cap;
        EXPECT_EQ(a.get(4), nullptr);
        // The text speaks of rows and columns because the array answers through the matrix's own
        // check.
        EXPECT_TRUE(hasRecord(cap.text(), "rowIndex and/or colIndex exceed matrix dimensions"));
    }
    // For an array the second argument is the shrink flag, not a depth: 0 keeps the four items of
    // capacity, 1 cuts it to the two in use.
    ASSERT_EQ(a.redim(2, 0), 0);
    EXPECT_EQ(a.realDim(), 4u);
    ASSERT_EQ(a.redim(2, 1), 0);
    EXPECT_EQ(a.realDim(), 2u);
    ASSERT_EQ(a.copy("q", 1, 1), 0);
    EXPECT_EQ(std::string(a.get(0), 2), "wq");
    ASSERT_EQ(a.clean(), 0);
    EXPECT_EQ(a.length(), 0u);
    ASSERT_EQ(a.clear(), 0);
    EXPECT_EQ(a.realDim(), 0u);

    fwkArray<char> bounded(3, 1);
    EXPECT_EQ(bounded.getBounded(), 1);
    // All three rows are in use from construction, so a single further item already exceeds the
    // capacity.
    EXPECT_EQ(bounded.append("x", 1), 17);
    EXPECT_EQ(bounded.redim(4, 0), 17);
}

TEST(Array, DerivedClassesReachTheMatrixOperations)
{
    // Its methods use the row and column forms of the inherited operations, so a derived class can
    // give the array a depth other than 1.
    struct Text : fwkArray<char> {
        _fwkCODE widen() { return redim(2, 2, 0); }
        char* item(unsigned long r, unsigned long c) const { return get(r, c); }
        _fwkCODE gap() { return rmove(1, 0, "-"); }
        unsigned long rowDepth() const { return depth(); }
    } t;
    ASSERT_EQ(t.append("ab", 2), 0);
    ASSERT_EQ(t.gap(), 0);
    EXPECT_EQ(std::string(t.get(0), 3), "-ab");
    ASSERT_EQ(t.widen(), 0);
    EXPECT_EQ(t.rowDepth(), 2u);
    // After the gap the items are -, a, b. With two rows of two, item (1, 0) is at offset 2, the
    // b.
    EXPECT_EQ(*t.item(1, 0), 'b');
}

} // namespace
