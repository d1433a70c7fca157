/*
 * Checks how a fwkVariant finds its extreme rows, folds a candidate into one row and chooses
 * between two operands. getMinMax writes into two output variants, setMin and setMax change a row
 * in place, and _MIN and _MAX hand back one of the operand pointers, or null when they refuse.
 * Refusals are checked by return value and by the records a StderrCapture holds, so the capture
 * has to exist before the calls it observes.
 */
#include "StderrCapture.h"
#include "VariantTestSupport.h"
#include "fwkVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using varianttest::items;
using varianttest::kNaN;

namespace {

TEST(VariantGetMinMax, Int32VectorFromEachOffset)
{
    const int data[] = {5, 2, 8, 2};
    fwkVariant v(fwkTYPE_INT32, data, 4);

    struct Case {
        unsigned long offset;
        int min;
        int max;
    };
    // Offsets 0 to 2 still cover the 8 in row 2 and the 2 in row 3. Offset 3 leaves only that last
    // 2, which is then both minimum and maximum.
    const Case cases[] = {{0, 2, 8}, {1, 2, 8}, {2, 2, 8}, {3, 2, 2}};
    for (const Case& c : cases) {
        fwkVariant mn;
        fwkVariant mx;
        // The outputs start without a type, so the reads below depend on getMinMax having shaped
        // them; ASSERT stops the test if it failed.
        ASSERT_EQ(v.getMinMax(&mn, &mx, c.offset), 0) << "offset " << c.offset;
        EXPECT_EQ(mn.type(), fwkTYPE_INT32);
        EXPECT_EQ(mn.length(), 1u);
        EXPECT_EQ(mn.getAs<int>(0, 0), c.min) << "offset " << c.offset;
        EXPECT_EQ(mx.getAs<int>(0, 0), c.max) << "offset " << c.offset;
    }
}

TEST(VariantGetMinMax, EmptyRangeReshapesOutputsAndOffsetBeyondIsRefused)
{
    const int data[] = {5, 2, 8, 2};
    fwkVariant v(fwkTYPE_INT32, data, 4);
    fwkVariant mn;
    fwkVariant mx;
    // An offset equal to the length is a valid empty range. The outputs get their type and single
    // row, but no value is checked because no row was scanned.
    EXPECT_EQ(v.getMinMax(&mn, &mx, 4), 0);
    EXPECT_EQ(mn.type(), fwkTYPE_INT32);
    EXPECT_EQ(mn.length(), 1u);
    EXPECT_EQ(mn.depth(), 1u);
    EXPECT_EQ(mx.length(), 1u);

    StderrCapture cap;
    EXPECT_EQ(v.getMinMax(&mn, &mx, 5), 22);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <offset> out of range"));

    fwkVariant empty(fwkTYPE_INT32, nullptr, 0);
    fwkVariant emn;
    fwkVariant emx;
    EXPECT_EQ(empty.getMinMax(&emn, &emx, 0), 0);
    EXPECT_EQ(emn.type(), fwkTYPE_INT32);
    EXPECT_EQ(emn.length(), 1u);
    EXPECT_EQ(emx.length(), 1u);
}

TEST(VariantGetMinMax, WideRowsAreRankedWholeByTheirNorm)
{
    // The row norms are about 1.41, 5 and 2, so the minimum is the whole row {1, 1}. Taking each
    // column's minimum would give {0, 1}, which is not a row of the input.
    const double rows[] = {1, 1, 3, 4, 0, 2};
    fwkVariant v(fwkTYPE_FLOAT64, rows, 3, 2);
    fwkVariant mn;
    fwkVariant mx;
    ASSERT_EQ(v.getMinMax(&mn, &mx, 0), 0);
    EXPECT_EQ(mn.depth(), 2u);
    EXPECT_EQ(items(mn), (std::vector<double>{1, 1}));
    EXPECT_EQ(items(mx), (std::vector<double>{3, 4}));

    // Equal norms: the later row wins for both, never an item-wise mix.
    const int tie[] = {1, 9, 9, 1};
    fwkVariant t(fwkTYPE_INT32, tie, 2, 2);
    ASSERT_EQ(t.getMinMax(&mn, &mx, 0), 0);
    // Both outputs still held FLOAT64 rows from the first scan, so this also shows that reused
    // outputs are redefined.
    EXPECT_EQ(mn.type(), fwkTYPE_INT32);
    EXPECT_EQ(items(mn), (std::vector<double>{9, 1}));
    EXPECT_EQ(items(mx), (std::vector<double>{9, 1}));
}

TEST(VariantGetMinMax, NaNRowRestartsTheScan)
{
    // The 1 before the NaN is forgotten: the result is that of scanning 3 and 2 alone, so the
    // minimum is 2.
    const double a[] = {1, kNaN, 3, 2};
    fwkVariant va(fwkTYPE_FLOAT64, a, 4);
    fwkVariant mn;
    fwkVariant mx;
    ASSERT_EQ(va.getMinMax(&mn, &mx, 0), 0);
    EXPECT_EQ(mn.getAs<double>(0, 0), 2.0);
    EXPECT_EQ(mx.getAs<double>(0, 0), 3.0);

    // With the NaN in the last row there is nothing after it to restart from, so both outputs stay
    // NaN.
    const double b[] = {1, 2, kNaN};
    fwkVariant vb(fwkTYPE_FLOAT64, b, 3);
    ASSERT_EQ(vb.getMinMax(&mn, &mx, 0), 0);
    EXPECT_TRUE(std::isnan(mn.getAs<double>(0, 0)));
    EXPECT_TRUE(std::isnan(mx.getAs<double>(0, 0)));
}

TEST(VariantGetMinMax, RefusalsAndUndefinedType)
{
    const int data[] = {1};
    fwkVariant v(fwkTYPE_INT32, data, 1);
    fwkVariant out;
    {
        StderrCapture cap;
        EXPECT_EQ(v.getMinMax(nullptr, &out, 0), 15);
        EXPECT_EQ(v.getMinMax(&out, nullptr, 0), 15);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Param <minValue> is null"));
        EXPECT_TRUE(hasRecord(log, "Param <maxValue> is null"));
    }
    // Without a type an item has size 0, so the outputs cannot be shaped and the call fails before
    // any ranking.
    fwkVariant undef;
    fwkVariant mn;
    fwkVariant mx;
    StderrCapture cap;
    EXPECT_EQ(undef.getMinMax(&mn, &mx, 0), 22);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "itemSize is 0"));
    EXPECT_TRUE(hasRecord(log, "Unable to redef item"));
}

TEST(VariantSetMinMax, CandidateReplacesUnlessBeaten)
{
    struct Case {
        bool max;
        int candidate;
        int expected;
    };
    const Case cases[] = {
        {false, 5, 2}, {false, 1, 1}, {false, 2, 2}, {true, 1, 2}, {true, 5, 5}, {true, 2, 2},
    };
    // The variant is rebuilt for each case because setMin and setMax overwrite row 1. Row 0 holds
    // 7 to show that the neighbouring row is left alone.
    for (const Case& c : cases) {
        const int data[] = {7, 2};
        fwkVariant v(fwkTYPE_INT32, data, 2);
        fwkVariant cand(fwkTYPE_INT32, &c.candidate);
        EXPECT_EQ(c.max ? v.setMax(&cand, 1) : v.setMin(&cand, 1), 0);
        EXPECT_EQ(v.getAs<int>(1, 0), c.expected) << (c.max ? "max " : "min ") << c.candidate;
        EXPECT_EQ(v.getAs<int>(0, 0), 7);
    }
}

TEST(VariantSetMinMax, Refusals)
{
    const int data[] = {3, 4};
    fwkVariant v(fwkTYPE_INT32, data, 2);
    fwkVariant two(fwkTYPE_INT32, data, 2);
    fwkVariant wide(fwkTYPE_INT32, data, 1, 2);
    const double d = 1.0;
    fwkVariant other(fwkTYPE_FLOAT64, &d);
    const int one = 1;
    fwkVariant cand(fwkTYPE_INT32, &one);

    StderrCapture cap;
    EXPECT_EQ(v.setMin(nullptr, 0), 24);
    EXPECT_EQ(v.setMin(&other, 0), 21);
    EXPECT_EQ(v.setMax(&two, 0), 21);
    EXPECT_EQ(v.setMax(&wide, 0), 21);
    // Row 2 is one past the end of this two-row variant.
    EXPECT_EQ(v.setMax(&cand, 2), 13);
    EXPECT_EQ(v.setMin(&cand, 2), 13);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <toCompare> is null"));
    EXPECT_TRUE(hasRecord(log, "type mismatch"));
    EXPECT_TRUE(hasRecord(log, "Param <row> mist be a vector"));
    EXPECT_TRUE(hasRecord(log, "depth mismatch"));
    EXPECT_TRUE(hasRecord(log, "length mismatch"));
    EXPECT_TRUE(hasRecord(log, "unable to evaluate max"));
    EXPECT_TRUE(hasRecord(log, "unable to evaluate min"));
    // None of the refused calls may have altered the target.
    EXPECT_EQ(items(v), (std::vector<double>{3, 4}));
}

TEST(VariantChoosers, TiesChooseTheSecondOperand)
{
    // The operands hold equal values, so only the returned pointer tells which one was chosen.
    const int x = 4;
    fwkVariant a(fwkTYPE_INT32, &x);
    fwkVariant b(fwkTYPE_INT32, &x);
    EXPECT_EQ(fwkVariant::_MIN(&a, &b, 0, 0, 1), &b);
    EXPECT_EQ(fwkVariant::_MAX(&a, &b, 0, 0, 1), &b);

    // 2^53 and 2^53 + 1 are the same float64_t.
    const long long big[] = {9007199254740992LL, 9007199254740993LL};
    fwkVariant p(fwkTYPE_INT64, &big[0]);
    fwkVariant q(fwkTYPE_INT64, &big[1]);
    // _MIN returns q although its integer is larger by one: the ranking goes through float64_t,
    // where the two tie, and a tie goes to the second operand.
    EXPECT_EQ(fwkVariant::_MIN(&p, &q, 0, 0, 1), &q);
    EXPECT_EQ(fwkVariant::_MAX(&p, &q, 0, 0, 1), &q);

    const int lo = 1;
    fwkVariant small(fwkTYPE_INT32, &lo);
    EXPECT_EQ(fwkVariant::_MIN(&small, &a, 0, 0, 1), &small);
    EXPECT_EQ(fwkVariant::_MAX(&small, &a, 0, 0, 1), &a);
}

TEST(VariantChoosers, BlocksOutsideTheOperandsAreRefused)
{
    const int data[] = {1, 2, 3};
    fwkVariant a(fwkTYPE_INT32, data, 3);
    fwkVariant b(fwkTYPE_INT32, data, 3);
    StderrCapture cap;
    EXPECT_EQ(fwkVariant::_MIN(nullptr, &b, 0, 0, 1), nullptr);
    EXPECT_EQ(fwkVariant::_MAX(&a, nullptr, 0, 0, 1), nullptr);
    // Two rows from offset 2 would end at 4, past the three rows held; the next call fails
    // likewise, as 1 + 3 is 4.
    EXPECT_EQ(fwkVariant::_MIN(&a, &b, 2, 0, 2), nullptr);
    EXPECT_EQ(fwkVariant::_MIN(&a, &b, 0, 1, 3), nullptr);
    // An offset past the end is refused even with a count of 0 (no read
    // outside the items), and a count that would wrap the sum too.
    EXPECT_EQ(fwkVariant::_MIN(&a, &b, 3, 0, 0), nullptr);
    // 1 + ~0UL wraps to 0, which a plain comparison of the sum with the length would accept.
    EXPECT_EQ(fwkVariant::_MAX(&a, &b, 1, 0, ~0UL), nullptr);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <a> is null"));
    EXPECT_TRUE(hasRecord(log, "Param <b> is null"));
    // Six refused calls leave six records, one for each.
    EXPECT_EQ(countRecords(log), 6);
}

} // namespace
