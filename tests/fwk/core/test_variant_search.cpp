/*
 * Checks copying a run of rows, interpolating between two variants and searching an ordered vector
 * for a value. get writes into the variant passed to it, interpolate writes into the object it is
 * called on, and the searches return a code and deliver the row through a pointer. fill and
 * expectSeeks turn lists of doubles into typed variants, so the same numbers can be tried with
 * several item types. Failure cases also look at the records gathered by a StderrCapture, which
 * must be alive during the call.
 */
#include "StderrCapture.h"
#include "VariantTestSupport.h"
#include "fwkVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using varianttest::items;
using varianttest::kNaN;

namespace {

// A variant of `type` holding `values` as `rows` x depth items.
void fill(fwkVariant* v, fwkTYPE type, const std::vector<double>& values, unsigned long depth = 1)
{
    // The shape has to be set before items can be stored. A failing ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(v->redef(type, values.size() / depth, depth), 0);
    for (unsigned long i = 0; i < values.size(); ++i) {
        // Values are laid out row by row: with a depth of 2, value number 3 goes to row 1, column
        // 1.
        ASSERT_EQ(v->setAs<double>(values[i], i / depth, i % depth), 0);
    }
}

// --- row copy ----------------------------------------------------------------

TEST(VariantRowCopy, CopiesARunOfRows)
{
    const short data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    fwkVariant v(fwkTYPE_INT16, data, 5, 3);
    fwkVariant out;
    // Row 2 begins with the 7, and three rows from there end exactly at the last of the five, the
    // largest run that still fits.
    ASSERT_EQ(v.get(&out, 2, 3), 0);
    EXPECT_EQ(out.type(), fwkTYPE_INT16);
    EXPECT_EQ(out.length(), 3u);
    EXPECT_EQ(out.depth(), 3u);
    EXPECT_EQ(items(out), (std::vector<double>{7, 8, 9, 10, 11, 12, 13, 14, 15}));

    // Zero rows is a valid request: the output keeps a type and depth but has no rows.
    ASSERT_EQ(v.get(&out, 1, 0), 0);
    EXPECT_EQ(out.type(), fwkTYPE_INT16);
    EXPECT_EQ(out.length(), 0u);
    EXPECT_EQ(out.depth(), 3u);
}

TEST(VariantRowCopy, RowsBeyondTheVariantAreRefused)
{
    const int data[] = {1, 2, 3, 4, 5};
    fwkVariant v(fwkTYPE_INT32, data, 5);
    // The output starts with another type and known values, so a refused copy that touched it
    // would show.
    const double keep[] = {42, 43};
    fwkVariant out(fwkTYPE_FLOAT64, keep, 2);

    struct Case {
        unsigned long row;
        unsigned long count;
    };
    // A start beyond the end, a run that overruns it, and a count whose end
    // would wrap around.
    const Case cases[] = {{5, 1}, {7, 1}, {3, 5}, {1, ~0UL}};
    // 3 + 5 ends at 8, past the five rows. 1 + ~0UL wraps to 0, so a check on the plain sum would
    // let it through.
    for (const Case& c : cases) {
        // A new capture in each pass keeps the records of earlier cases from satisfying the
        // checks.
        StderrCapture cap;
        EXPECT_EQ(v.get(&out, c.row, c.count), 15) << c.row << "+" << c.count;
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "rowIndex and/or colIndex exceed matrix dimensions"));
        EXPECT_TRUE(hasRecord(log, "Unable to set variant"));
        EXPECT_EQ(out.type(), fwkTYPE_FLOAT64);
        EXPECT_EQ(items(out), (std::vector<double>{42, 43}));
    }

    // No rows from a start past the end: nothing copied, but the start has
    // no item and says so.
    {
        StderrCapture cap;
        EXPECT_EQ(v.get(&out, 7, 0), 0);
        EXPECT_EQ(out.length(), 0u);
        EXPECT_TRUE(hasRecord(cap.text(), "rowIndex and/or colIndex exceed matrix dimensions"));
    }

    fwkVariant empty(fwkTYPE_INT32, nullptr, 0);
    StderrCapture cap;
    // An empty variant has no row 0, so even the smallest run is refused.
    EXPECT_EQ(empty.get(&out, 0, 1), 15);
    EXPECT_EQ(v.get(nullptr, 0, 1), 24);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <v> is null"));
}

// --- interpolation -------------------------------------------------------------

TEST(VariantInterpolate, IntegerPointsMoveTowardRightByTruncatedSteps)
{
    struct Case {
        fwkTYPE type;
        double left;
        double right;
        unsigned long n;
        std::vector<double> points;
    };
    // The distance from left is truncated, not the point itself. From 10 to 0 with 4 points the
    // distances are 3.33, 6.67 and 10, cut to 3, 6 and 10, which gives 7, 4 and 0; truncating the
    // points would give 6 and 3. The INT8 and INT16 extremes have spans of 255 and 60000, which do
    // not fit their own types, and the unsigned falling cases have a negative difference.
    const Case cases[] = {
        {fwkTYPE_INT8, -5, 5, 3, {-5, 0, 5}},
        {fwkTYPE_INT8, 10, 0, 4, {10, 7, 4, 0}},
        {fwkTYPE_CHAR, 0, 10, 4, {0, 3, 6, 10}},
        {fwkTYPE_INT8, -128, 127, 2, {-128, 127}},
        {fwkTYPE_UINT8, 255, 0, 4, {255, 170, 85, 0}},
        {fwkTYPE_INT16, -30000, 30000, 3, {-30000, 0, 30000}},
        {fwkTYPE_UINT16, 7, 7, 3, {7, 7, 7}},
        {fwkTYPE_INT32, 100, -100, 3, {100, 0, -100}},
        {fwkTYPE_UINT32, 0, 4294967295.0, 2, {0, 4294967295.0}},
        {fwkTYPE_INT64, -7, 3, 4, {-7, -4, -1, 3}},
        {fwkTYPE_UINT64, 10, 1, 4, {10, 7, 4, 1}},
        {fwkTYPE_FLOAT64, 0, 1, 5, {0, 0.25, 0.5, 0.75, 1}},
        {fwkTYPE_FLOAT64, 2, 2, 3, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        fwkVariant left;
        fwkVariant right;
        fill(&left, c.type, {c.left});
        fill(&right, c.type, {c.right});
        // n counts both ends, so there are n - 1 steps: position 0 is left and position n - 1 is
        // right.
        for (unsigned long pos = 0; pos < c.n; ++pos) {
            fwkVariant out;
            ASSERT_EQ(out.interpolate(&left, &right, c.n, pos), 0);
            EXPECT_EQ(out.type(), c.type);
            EXPECT_EQ(out.getAs<double>(0, 0), c.points[pos])
                << "type " << c.type << " " << c.left << ".." << c.right << " n " << c.n << " pos " << pos;
        }
    }
}

TEST(VariantInterpolate, SixtyFourBitEndsAreExact)
{
    // The span between these ends is 2^64 - 1, too large for a signed 64-bit integer, and a double
    // cannot hold the maximum exactly. The results are therefore read back as long long, and the
    // variants are built directly because fill passes its values through double.
    const long long ends[] = {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
    fwkVariant l(fwkTYPE_INT64, &ends[0]);
    fwkVariant r(fwkTYPE_INT64, &ends[1]);
    fwkVariant out;
    ASSERT_EQ(out.interpolate(&l, &r, 2, 1), 0);
    EXPECT_EQ(out.getAs<long long>(0, 0), ends[1]);
    // Swapping the ends covers the same span in the falling direction.
    ASSERT_EQ(out.interpolate(&r, &l, 2, 1), 0);
    EXPECT_EQ(out.getAs<long long>(0, 0), ends[0]);

    // ~0ULL needs all 64 bits, more than the 53 a double can carry.
    const unsigned long long uends[] = {0ULL, ~0ULL};
    fwkVariant ul(fwkTYPE_UINT64, &uends[0]);
    fwkVariant ur(fwkTYPE_UINT64, &uends[1]);
    ASSERT_EQ(out.interpolate(&ul, &ur, 2, 1), 0);
    EXPECT_EQ(out.getAs<unsigned long long>(0, 0), ~0ULL);
}

TEST(VariantInterpolate, Float32InSinglePrecision)
{
    const float zero = 0.0f;
    const float one = 1.0f;
    fwkVariant l(fwkTYPE_FLOAT32, &zero);
    fwkVariant r(fwkTYPE_FLOAT32, &one);
    // The comparison below is exact, so the expected values are computed in float too; 1.0 / 3.0
    // in double would not equal the stored float.
    const float expected[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (unsigned long pos = 0; pos < 4; ++pos) {
        fwkVariant out;
        ASSERT_EQ(out.interpolate(&l, &r, 4, pos), 0);
        EXPECT_EQ(out.type(), fwkTYPE_FLOAT32);
        EXPECT_EQ(out.getAs<float>(0, 0), expected[pos]) << pos;
    }
}

TEST(VariantInterpolate, WorksItemByItem)
{
    const int a[] = {0, 10, -4, 100};
    const int b[] = {8, 0, 4, 100};
    fwkVariant l(fwkTYPE_INT32, a, 2, 2);
    fwkVariant r(fwkTYPE_INT32, b, 2, 2);
    fwkVariant out;
    // Position 1 of 5 lies a quarter of the way along. The items move by 2, -2.5 cut to -2, 2 and
    // 0, which gives 2, 8, -2 and 100.
    ASSERT_EQ(out.interpolate(&l, &r, 5, 1), 0);
    EXPECT_EQ(out.length(), 2u);
    EXPECT_EQ(out.depth(), 2u);
    EXPECT_EQ(items(out), (std::vector<double>{2, 8, -2, 100}));
}

TEST(VariantInterpolate, RefusalsLeaveTheOutputUntouched)
{
    const int a[] = {1, 2};
    fwkVariant l(fwkTYPE_INT32, a, 1, 2);
    fwkVariant wide(fwkTYPE_INT32, a, 1, 2);
    fwkVariant longer(fwkTYPE_INT32, a, 2, 1);
    fwkVariant oneRow(fwkTYPE_INT32, a, 1);
    const double d = 1.0;
    fwkVariant other(fwkTYPE_FLOAT64, &d);
    const short keep = 9;

    struct Case {
        const fwkVariant* left;
        const fwkVariant* right;
        unsigned long n;
        int code;
        const char* record;
    };
    // oneRow differs from other only in type, from longer only in length and from wide only in
    // depth, so each case meets a single check. l and wide have the same shape and values, which
    // leaves n as the only reason to refuse the last two.
    const Case cases[] = {
        {nullptr, &wide, 3, 24, "Param <left> is null"},
        {&l, nullptr, 3, 24, "Param <right> is null"},
        {&oneRow, &other, 3, 21, "type mismatch"},
        {&oneRow, &longer, 3, 21, "length mismatch"},
        {&oneRow, &wide, 3, 21, "depth mismatch"},
        // Fewer than two points define no step between the ends.
        {&l, &wide, 1, 23, "Param <n> must be at least 2"},
        {&l, &wide, 0, 23, "Param <n> must be at least 2"},
    };
    for (const Case& c : cases) {
        // The output holds an INT16 9 before each call, so a change of type or value by a refused
        // call would be noticed.
        fwkVariant out(fwkTYPE_INT16, &keep);
        StderrCapture cap;
        EXPECT_EQ(out.interpolate(c.left, c.right, c.n, 0), c.code) << c.record;
        EXPECT_TRUE(hasRecord(cap.text(), c.record)) << c.record;
        EXPECT_EQ(out.type(), fwkTYPE_INT16);
        EXPECT_EQ(out.getAs<short>(0, 0), 9);
    }

    StderrCapture cap;
    // interpolate writes into its own object and so cannot be given a null output. That check is
    // reached by calling the template directly.
    EXPECT_EQ(_INTERPOLATE<int>(nullptr, &l, &wide, 2, 0), 24);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <out> is null"));
}

TEST(VariantInterpolate, UndefinedTypeIsRefusedSilently)
{
    fwkVariant undef;
    fwkVariant out;
    StderrCapture cap;
    // The two ends agree with each other, so this is not a mismatch between them. The code is the
    // same 21 as for a type mismatch, but no record is written.
    EXPECT_EQ(out.interpolate(&undef, &undef, 3, 1), 21);
    EXPECT_EQ(countRecords(cap.text()), 0);
}

// --- searches --------------------------------------------------------------------

struct SeekCase {
    double value;
    // Row expected with the floor flag at 1; floorClear is the row for 0. Which of the two is the
    // lower row depends on the search: between two rows, the strict search gives the lower one
    // with the flag set, the monotonic search the upper one.
    unsigned long floorSet;
    unsigned long floorClear;
};

// Runs each case with the flag set and clear through the chosen search. The vector must be
// ascending and not empty, and the searched value is built with the vector's type because the
// searches do not convert between types.
void expectSeeks(const std::vector<double>& vector, const std::vector<SeekCase>& cases, bool monotonic,
                 fwkTYPE type = fwkTYPE_INT32)
{
    fwkVariant v;
    fill(&v, type, vector);
    for (const SeekCase& c : cases) {
        fwkVariant value;
        fill(&value, type, {c.value});
        for (int f = 0; f < 2; ++f) {
            // This start value lies outside the vectors used here, so a search that returns 0
            // without storing a row fails the check.
            unsigned long index = 12345;
            const boolean_t floor = static_cast<boolean_t>(f == 0 ? 1 : 0);
            _fwkCODE code = monotonic ? v.seekMonotonic(&value, floor, &index)
                                      : v.seekStrictlyMonotonic(&value, floor, &index);
            EXPECT_EQ(code, 0);
            EXPECT_EQ(index, floor ? c.floorSet : c.floorClear)
                << (monotonic ? "monotonic" : "strict") << " value " << c.value << " floor " << int(floor)
                << " in vector of " << vector.size();
        }
    }
}

TEST(VariantSeek, StrictSearchGivesTheRowBelowOrAbove)
{
    const std::vector<double> vec = {10, 20, 30, 40, 50};
    // 35 lies between rows 2 and 3, so a set flag gives 2 and a clear one 3. An exact hit gives
    // its own row for both, and 5 and 55 are clamped to the first and last row.
    const std::vector<SeekCase> cases = {
        {30, 2, 2}, {10, 0, 0}, {50, 4, 4}, {35, 2, 3}, {15, 0, 1}, {45, 3, 4}, {5, 0, 0}, {55, 4, 4},
    };
    expectSeeks(vec, cases, false);
    expectSeeks(vec, cases, false, fwkTYPE_FLOAT64);
    expectSeeks({7}, {{7, 0, 0}, {1, 0, 0}, {9, 0, 0}}, false);
}

TEST(VariantSeek, MonotonicSearchFindsTheEndsOfRuns)
{
    // The run of 20s covers rows 2 to 4: a set flag finds its first row, a clear one its last. 25
    // is absent, so the set flag gives row 5, the 30, and the clear flag row 4, the last 20.
    expectSeeks({5, 10, 20, 20, 20, 30, 40}, {{20, 2, 4}, {10, 1, 1}, {25, 5, 4}}, true);
    // This and the next two vectors place the run in the middle, at the start and at the end, so
    // its edges also coincide with the bounds of the vector.
    expectSeeks({10, 20, 20, 30}, {{20, 1, 2}}, true);
    expectSeeks({20, 20, 30}, {{20, 0, 1}}, true);
    expectSeeks({10, 20, 20}, {{20, 1, 2}}, true);
    // When the whole vector is one run, 20 gives its two ends, while a value below or above it
    // gives the same end for both flags.
    expectSeeks({20, 20, 20, 20}, {{20, 0, 3}, {10, 0, 0}, {30, 3, 3}}, true);
    // These are the rows of the strict test, but 35 now gives 3 and 2 where the strict search
    // gives 2 and 3.
    expectSeeks({10, 20, 30, 40, 50},
                {{35, 3, 2}, {15, 1, 0}, {45, 4, 3}, {5, 0, 0}, {55, 4, 4}, {10, 0, 0}, {50, 4, 4}}, true);
    expectSeeks({7}, {{7, 0, 0}, {1, 0, 0}, {9, 0, 0}}, true);
}

// Against a plain scan: floor set gives the first row not below the value,
// floor clear the last row not above it, both clamped to the vector.
TEST(VariantSeek, MonotonicSearchAgreesWithALinearScan)
{
    const std::vector<std::vector<double>> vectors = {
        {1, 2},
        {1, 1, 1, 2, 2, 3},
        {0, 0, 4, 4, 4, 4, 4, 4, 9},
        {1, 3, 3, 3, 3, 5, 7, 7, 9, 9, 9, 9, 9, 11, 13, 13},
    };
    for (const std::vector<double>& vec : vectors) {
        fwkVariant v;
        fill(&v, fwkTYPE_FLOAT64, vec);
        // Half steps are exact in a double, so x meets the whole-number rows exactly as well as
        // falling between them. The range goes one beyond each end to cover the clamping.
        for (double x = vec.front() - 1; x <= vec.back() + 1; x += 0.5) {
            // Stays at the last row when no row reaches x.
            unsigned long up = vec.size() - 1;
            for (unsigned long i = 0; i < vec.size(); ++i) {
                if (vec[i] >= x) {
                    up = i;
                    break;
                }
            }
            unsigned long down = 0;
            // The test comes before the decrement, so the body sees the last row down to row 0 and
            // the unsigned counter never indexes after wrapping.
            for (unsigned long i = vec.size(); i-- > 0;) {
                if (vec[i] <= x) {
                    down = i;
                    break;
                }
            }
            fwkVariant value(fwkTYPE_FLOAT64, &x);
            unsigned long index = 0;
            ASSERT_EQ(v.seekMonotonic(&value, 1, &index), 0);
            EXPECT_EQ(index, up) << "value " << x << " floor set, vector of " << vec.size();
            ASSERT_EQ(v.seekMonotonic(&value, 0, &index), 0);
            EXPECT_EQ(index, down) << "value " << x << " floor clear, vector of " << vec.size();
        }
    }
}

TEST(VariantSeek, NaNEndsTheSearchWithACode)
{
    struct Case {
        std::vector<double> vector;
        double value;
    };
    // The NaN is tried inside the vector, as the searched value and as the only row.
    const Case cases[] = {
        {{1, kNaN, 3}, 2},
        {{1, 2, 3, 4, 5}, kNaN},
        {{kNaN}, 1},
    };
    for (const Case& c : cases) {
        fwkVariant v;
        fill(&v, fwkTYPE_FLOAT64, c.vector);
        fwkVariant value(fwkTYPE_FLOAT64, &c.value);
        for (int monotonic = 0; monotonic < 2; ++monotonic) {
            for (int f = 0; f < 2; ++f) {
                unsigned long index = 0;
                StderrCapture cap;
                const boolean_t floor = static_cast<boolean_t>(f);
                EXPECT_EQ(monotonic ? v.seekMonotonic(&value, floor, &index)
                                    : v.seekStrictlyMonotonic(&value, floor, &index),
                          23);
                EXPECT_TRUE(hasRecord(cap.text(), "Unable to compare variant array item with value"));
                // No particular row is promised after a failed comparison, only that the index
                // stays inside the vector.
                EXPECT_LT(index, c.vector.size());
            }
        }
    }
}

TEST(VariantSeek, EmptyVectorAndNullIndexAreRefused)
{
    fwkVariant empty(fwkTYPE_INT32, nullptr, 0);
    const int x = 1;
    fwkVariant value(fwkTYPE_INT32, &x);
    // The start value shows that a search of an empty vector stores no row at all.
    unsigned long index = 77;
    {
        StderrCapture cap;
        EXPECT_EQ(empty.seekStrictlyMonotonic(&value, 1, &index), 22);
        EXPECT_EQ(empty.seekMonotonic(&value, 0, &index), 22);
        const std::string log = cap.text();
        // One record for each of the two searches.
        EXPECT_EQ(countRecords(log), 2);
        EXPECT_TRUE(hasRecord(log, "Unable to get variant array item"));
        EXPECT_EQ(index, 77u);
    }
    const int data[] = {1, 2};
    fwkVariant v(fwkTYPE_INT32, data, 2);
    StderrCapture cap;
    EXPECT_EQ(v.seekStrictlyMonotonic(&value, 1, nullptr), 24);
    EXPECT_EQ(v.seekMonotonic(&value, 1, nullptr), 24);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <index> is null"));
}

TEST(VariantSeek, ValueOfAnotherShapeEndsOnTheLastRow)
{
    const int data[] = {10, 20, 30, 40};
    fwkVariant v(fwkTYPE_INT32, data, 4);
    // 15 would lie between rows 0 and 1 if the types were converted. Instead both searches return
    // 0 and stop at row 3, so the mismatch shows only in the record, not in the code.
    const double d = 15.0;
    fwkVariant other(fwkTYPE_FLOAT64, &d);
    for (int monotonic = 0; monotonic < 2; ++monotonic) {
        unsigned long index = 0;
        StderrCapture cap;
        EXPECT_EQ(monotonic ? v.seekMonotonic(&other, 1, &index) : v.seekStrictlyMonotonic(&other, 1, &index),
                  0);
        EXPECT_EQ(index, 3u);
        EXPECT_TRUE(hasRecord(cap.text(), "type mismatch"));
    }
}

} // namespace
