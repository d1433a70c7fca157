// Channel queries over a time window and the resampling read, on a 100 Hz
// channel whose slot i has the time stamp 10 * i ms.
#include "ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs window queries, resampled reads and min/max reads against one channel whose answers can be
// worked out by hand. The fixture fills 10000 slots with values and distances that are straight
// lines over time, so a returned row can be checked from its time stamp alone. The tests go
// through the query helper, which leaves its results in shared member variants; times() and
// expectConsistentRows() then read those members. Each call overwrites the previous results, so
// the checks have to follow their own query before the next one runs.
class Query : public OpenArchiveTest {
protected:
    void SetUp() override
    {
        OpenArchiveTest::SetUp();
        m_dim = m_archive.createTimeDim("100Hz", 100.0, 10000);
        ASSERT_NE(m_dim, nullptr);
        // addSlots answers the index of the first slot it added, so the 0 expected here also says
        // that the dimension was empty before. A second batch would answer 10000.
        ASSERT_EQ(m_dim->addSlots(0, 10000, 1), 0);
        m_channel = m_dim->createChannel("value", "", fwkTYPE_INT32, 1);
        ASSERT_NE(m_channel, nullptr);
        std::vector<int> v(10000);
        std::vector<unsigned int> d(10000);
        for (size_t i = 0; i < v.size(); ++i) {
            // Slot 100, for example, has time 1000, value 200 and distance 500. Doubling keeps
            // neighbouring values two apart, so a point halfway between two slots still has a
            // whole number of its own.
            v[i] = static_cast<int>(i) * 2;
            d[i] = static_cast<unsigned int>(i) * 5;
        }
        fwkVariant values(fwkTYPE_INT32, v.data(), 10000);
        ASSERT_EQ(m_channel->write(0, 10000, &values), 0);
        fwkVariant dist(fwkTYPE_UINT32, d.data(), 10000);
        ASSERT_EQ(m_dim->getDistChannel()->write(0, 10000, &dist), 0);
    }

    int query(unsigned int from, unsigned int to, unsigned long samples, fwkINTERPOLATION interpolation,
              boolean_t rounding)
    {
        return m_channel->query(from, to, samples, &m_values, &m_times, &m_dists, interpolation, rounding);
    }
    std::vector<unsigned int> times() const
    {
        std::vector<unsigned int> out;
        for (unsigned long i = 0; i < m_times.length(); ++i) {
            out.push_back(m_times.getAs<unsigned int>(i, 0));
        }
        return out;
    }
    // Every row: value 2 * slot and distance 5 * slot at time 10 * slot, or
    // the same line between slots for interpolated rows.
    void expectConsistentRows() const
    {
        // A length mismatch ends this helper but not the test that called it, and keeps the loop
        // from reading rows that one of the variants does not have.
        ASSERT_EQ(m_values.length(), m_times.length());
        ASSERT_EQ(m_dists.length(), m_times.length());
        for (unsigned long i = 0; i < m_times.length(); ++i) {
            const unsigned int t = m_times.getAs<unsigned int>(i, 0);
            // The tolerances absorb the whole-number columns. The point at 1002.5 ms is reported
            // as 1002 with a true value of 200.5, while 1002 / 5 gives 200.4. Held rows carry the
            // time of the sample they repeat, so they fit the same line.
            EXPECT_NEAR(m_values.getAs<int>(i, 0), t / 5.0, 1.0) << i;
            EXPECT_NEAR(m_dists.getAs<unsigned int>(i, 0), t / 2.0, 3.0) << i;
        }
    }

    fwkArchiveTimeDimImpl* m_dim = nullptr;
    fwkArchiveChannelImpl* m_channel = nullptr;
    fwkVariant m_values;
    fwkVariant m_times;
    fwkVariant m_dists;
};

// Both ends are included when the step hits them: range(1000, 2980, 20) has 100 entries. The step
// must be above 0 and to + step must fit an unsigned int, or the loop would not end.
std::vector<unsigned int> range(unsigned int from, unsigned int to, unsigned int step)
{
    std::vector<unsigned int> out;
    for (unsigned int t = from; t <= to; t += step) {
        out.push_back(t);
    }
    return out;
}

} // namespace

TEST_F(Query, DecimationWorkedExamples)
{
    // The ends of the window fall between slots, and the first row comes from slot 100, just
    // before 1005. About 199 sample periods for 100 samples round to a stride of 2, which gives
    // slots 100, 102 up to 298.
    ASSERT_EQ(query(1005, 2995, 100, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(times(), range(1000, 2980, 20));
    expectConsistentRows();

    // 100 periods for 60 samples give 1.67. Rounding makes that a stride of 2 and 50 rows, the
    // last at 1980; without rounding it is cut to 1 and all 101 slots from 1000 to 2000 come back,
    // more than the 60 asked for.
    ASSERT_EQ(query(1000, 2000, 60, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(times(), range(1000, 1980, 20));
    ASSERT_EQ(query(1000, 2000, 60, INTERPOLATION_LINEAR, 0), 0);
    EXPECT_EQ(times(), range(1000, 2000, 10));
    ASSERT_EQ(query(1000, 2000, 0, INTERPOLATION_LINEAR, 1), 0); // every slot of the window
    EXPECT_EQ(times(), range(1000, 2000, 10));
    expectConsistentRows();
}

TEST_F(Query, UpSamplingWorkedExamples)
{
    // The window spans 10 intervals, so 40 samples mean 4 points in each, 2.5 ms apart. Offsets
    // 2.5 and 7.5 lose their fraction in the whole-number time stamps, and the end point 1100 is
    // not among the 40 rows.
    ASSERT_EQ(query(1000, 1100, 40, INTERPOLATION_LINEAR, 1), 0);
    std::vector<unsigned int> expected;
    for (unsigned int k = 0; k < 10; ++k) {
        for (unsigned int j : {0u, 2u, 5u, 7u}) {
            expected.push_back(1000 + 10 * k + j);
        }
    }
    EXPECT_EQ(times(), expected);
    expectConsistentRows();

    // Holding repeats the whole sample, its time stamp included: 1000 appears four times, then
    // 1010 four times. Without interpolation, below, no rows are made up and the 11 stored slots
    // are the answer.
    ASSERT_EQ(query(1000, 1100, 40, INTERPOLATION_ZERO_ORDER_HOLD, 1), 0);
    expected.clear();
    for (unsigned int k = 0; k < 10; ++k) {
        expected.insert(expected.end(), 4, 1000 + 10 * k);
    }
    EXPECT_EQ(times(), expected);
    expectConsistentRows();

    ASSERT_EQ(query(1000, 1100, 40, INTERPOLATION_NONE, 1), 0);
    EXPECT_EQ(times(), range(1000, 1100, 10));
    expectConsistentRows();
}

// A window inside one sample interval (a deep zoom) neither divides by zero
// nor hands back rows it did not fill.
TEST_F(Query, WindowsInsideOneInterval)
{
    // One virtual slot for two samples: a stride of 0 with either rounding.
    ASSERT_EQ(query(1003, 1008, 2, INTERPOLATION_LINEAR, 0), 0);
    EXPECT_EQ(times(), (std::vector<unsigned int>{1000, 1010}));
    ASSERT_EQ(query(1003, 1008, 2, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(times(), (std::vector<unsigned int>{1000, 1010}));
    expectConsistentRows();

    // Up-sampling drops the points outside the window: only filled rows.
    ASSERT_EQ(query(1003, 1006, 50, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_GT(m_times.length(), 0u);
    for (unsigned int t : times()) {
        EXPECT_GE(t, 1003u);
        EXPECT_LE(t, 1006u);
    }
    expectConsistentRows();
    ASSERT_EQ(query(1001, 1009, 50, INTERPOLATION_ZERO_ORDER_HOLD, 1), 0);
    EXPECT_EQ(m_times.length(), 0u); // the held sample lies before the window
    EXPECT_EQ(m_values.length(), 0u);

    // A very deep zoom between two far apart samples does not walk every
    // point of the interval.
    const unsigned int far = 4000000000u;
    // Only the last time stamp moves, which leaves a gap from 99980 to 4000000000 between the last
    // two slots. Values no longer follow the time line after this, so expectConsistentRows()
    // cannot be used and the step stands last in the test.
    fwkVariant last(fwkTYPE_UINT32, &far);
    ASSERT_EQ(m_dim->getTimeChannel()->write(9999, 1, &last), 0);
    ASSERT_EQ(query(3000000000u, 3000000001u, 1000, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(m_times.length(), m_values.length());
    for (unsigned int t : times()) {
        EXPECT_GE(t, 3000000000u);
        EXPECT_LE(t, 3000000001u);
    }
}

TEST_F(Query, EdgesOfTheData)
{
    // A window past the last slot answers that slot, number 9999 at 99990, rather than no rows.
    ASSERT_EQ(query(100000, 100000, 0, INTERPOLATION_LINEAR, 1), 0); // after the data
    EXPECT_EQ(times(), std::vector<unsigned int>{99990});
    // Before the data: slot 0 alone.
    fwkArchiveTimeDimImpl* late = m_archive.createTimeDim("late", 100.0, 3);
    ASSERT_EQ(late->addSlots(500, 3, 1), 0);
    fwkArchiveChannelImpl* dist = late->getDistChannel();
    ASSERT_EQ(dist->query(10, 20, 1, &m_values, &m_times, nullptr, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(times(), std::vector<unsigned int>{500});
    ASSERT_EQ(dist->query(10, 20, 5, &m_values, &m_times, nullptr, INTERPOLATION_NONE, 1), 0);
    EXPECT_EQ(times(), std::vector<unsigned int>{500});
    ASSERT_EQ(dist->query(10, 20, 5, &m_values, &m_times, &m_dists, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(m_times.length(), 0u); // one slot: factor 0
    EXPECT_EQ(m_values.length(), 0u);
    EXPECT_EQ(m_dists.length(), 0u);
    // Distances are optional.
    ASSERT_EQ(m_channel->query(1000, 1100, 0, &m_values, &m_times, nullptr, INTERPOLATION_LINEAR, 1), 0);
    EXPECT_EQ(m_values.length(), 11u);

    StderrCapture cap;
    // The refusals have separate codes: 22 for a reversed range, 24 for a missing output that is
    // not optional, 17 for a dimension without slots.
    EXPECT_EQ(query(11, 10, 0, INTERPOLATION_LINEAR, 1), 22);
    EXPECT_EQ(m_channel->query(0, 1, 0, &m_values, nullptr, nullptr, INTERPOLATION_LINEAR, 1), 24);
    EXPECT_EQ(m_channel->query(0, 1, 0, nullptr, &m_times, nullptr, INTERPOLATION_LINEAR, 1), 24);
    fwkArchiveTimeDimImpl* empty = m_archive.createTimeDim("empty", 1.0, 3);
    EXPECT_EQ(empty->getDistChannel()->query(0, 1, 0, &m_values, &m_times, nullptr, INTERPOLATION_LINEAR, 1),
              17);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Parameters <timeBegin, timeEnd>: invalid range"));
    EXPECT_TRUE(hasRecord(log, "Parameter <timestamps> is null"));
    EXPECT_TRUE(hasRecord(log, "Parameter <values> is null"));
    EXPECT_TRUE(hasRecord(log, "Empty dimension"));
}

// Density 0 is every slot of the window, also where the window reaches
// beyond the data (a scale above 1 must not thin the slots).
TEST_F(Query, EverySlotOfAWindowBeyondTheData)
{
    // The first window spans 10100 sample periods but holds 100 slots, and all 100 are expected.
    // The last one covers the whole channel, 10000 rows.
    const struct {
        unsigned int from;
        unsigned int to;
        std::vector<unsigned int> expected;
    } cases[] = {
        {99000, 200000, range(99000, 99990, 10)},
        {99500, 4000000000u, range(99500, 99990, 10)},
        {0, 250000, range(0, 99990, 10)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(query(c.from, c.to, 0, INTERPOLATION_LINEAR, 1), 0) << c.from << ".." << c.to;
        EXPECT_EQ(times(), c.expected) << c.from << ".." << c.to;
        expectConsistentRows();
    }
}

TEST_F(Query, ResamplingRead)
{
    fwkVariant out;
    struct Case {
        double rate;
        boolean_t rounding;
        unsigned long count;
        std::vector<int> expected; // the first rows
        unsigned long rows;
    };
    // The count is the number of rows wanted, not of slots read: 5 rows at 10 Hz reach up to slot
    // 40, whose value is 80. At 400 Hz, 8 rows need just slots 0 and 1.
    const Case cases[] = {
        {10.0, 0, 5, {0, 20, 40, 60, 80}, 5},       // every 10th slot
        {25.0, 1, 3, {0, 8, 16}, 3},                // ratio 4
        {40.0, 1, 3, {0, 4, 8}, 3},                 // ratio 2.5: step 2, 0.5 is not above 0.5
        {150.0, 1, 3, {0, 2, 4}, 3},                // unchanged
        {0.0, 1, 3, {0, 2, 4}, 3},                  // the channel's own rate
        {400.0, 0, 8, {0, 0, 0, 0, 2, 2, 2, 2}, 8}, // count / 4 slots, each 4 times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(m_channel->read(0, c.count, c.rate, &out, INTERPOLATION_NONE, c.rounding), 0);
        ASSERT_EQ(out.length(), c.rows);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(out.getAs<int>(i, 0), c.expected[i]) << i;
        }
    }
    ASSERT_EQ(m_channel->read(9998, 8, 400.0, &out, INTERPOLATION_LINEAR, 0), 0);
    ASSERT_EQ(out.length(), 8u);
    // Slots 9998 and 9999 hold 19996 and 19998. The quarter steps between them are 19996.5, 19997
    // and 19997.5, and both halves are expected on their even neighbour. Slot 9999 has no
    // successor to interpolate to, so its value fills the last four rows.
    const int linear[8] = {19996, 19996, 19997, 19998, 19998, 19998, 19998, 19998};
    for (unsigned long i = 0; i < 8; ++i) {
        EXPECT_EQ(out.getAs<int>(i, 0), linear[i]) << i;
    }
    // A start equal to the slot count is an empty read that succeeds; one slot further, 10001
    // below, is refused with 23.
    ASSERT_EQ(m_channel->read(10000, 4, 10.0, &out, INTERPOLATION_LINEAR, 0), 0);
    EXPECT_EQ(out.length(), 0u);

    // A time base without a rate cannot be resampled.
    fwkArchiveTimeDimImpl* event = m_archive.getTimeDim("@event");
    ASSERT_EQ(event->addSlots(0, 3, 1), 0);
    StderrCapture cap;
    EXPECT_EQ(event->getTimeChannel()->read(0, 3, 10.0, &out, INTERPOLATION_LINEAR, 0), 23);
    EXPECT_EQ(m_channel->read(0, 3, -1.0, &out, INTERPOLATION_LINEAR, 0), 23);
    EXPECT_EQ(m_channel->read(10001, 3, 10.0, &out, INTERPOLATION_LINEAR, 0), 23);
    EXPECT_EQ(m_channel->read(0, 3, 10.0, nullptr, INTERPOLATION_LINEAR, 0), 15);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Parameter <rate> must be > 0.0"));
    EXPECT_TRUE(hasRecord(log, "Bad slot range"));
    // Rate 0 asks for the stored rows as they are, which needs no rate of the time base.
    ASSERT_EQ(event->getTimeChannel()->read(0, 3, 0.0, &out, INTERPOLATION_LINEAR, 0), 0);
    EXPECT_EQ(out.length(), 3u);
}

TEST_F(Query, MinMaxRead)
{
    fwkVariant minValues, maxValues;
    // The seeds lie outside the stored values 0 to 19998, so an extreme taken from a row cannot be
    // mistaken for a seed.
    int lowest = 1000000, highest = -1;
    fwkVariant minAbs(fwkTYPE_INT32, &lowest), maxAbs(fwkTYPE_INT32, &highest);
    ASSERT_EQ(m_channel->readMinMax(10, 3, 25.0, &minValues, &minAbs, &maxValues, &maxAbs), 0);
    ASSERT_EQ(minValues.length(), 3u);
    for (unsigned long b = 0; b < 3; ++b) {
        // At 25 Hz a point covers 4 slots: 10 to 13, 14 to 17 and 18 to 21. The values rise with
        // the slot, so the first slot of a block is its minimum and the last its maximum.
        EXPECT_EQ(minValues.getAs<int>(b, 0), static_cast<int>(2 * (10 + 4 * b)));
        EXPECT_EQ(maxValues.getAs<int>(b, 0), static_cast<int>(2 * (13 + 4 * b)));
    }
    EXPECT_EQ(minAbs.getAs<int>(0, 0), 20);
    EXPECT_EQ(maxAbs.getAs<int>(0, 0), 2 * 21);
    StderrCapture cap;
    EXPECT_EQ(m_channel->readMinMax(0, 3, 0.0, &minValues, &minAbs, &maxValues, &maxAbs), 23);
    // From slot 9998 two slots remain, less than one block of four, and the read answers 23
    // instead of an empty result.
    EXPECT_EQ(m_channel->readMinMax(9998, 2, 25.0, &minValues, &minAbs, &maxValues, &maxAbs), 23);
    EXPECT_EQ(m_channel->readMinMax(0, 3, 25.0, &minValues, nullptr, &maxValues, &maxAbs), 15);
    EXPECT_TRUE(hasRecord(cap.text(), "Parameter <minAbsolute> is null"));
}

TEST_F(Query, MinMaxReadStopsAtTheEndOfTheData)
{
    // 4 slots per point at 25 Hz: 5 points ask for 20 slots, 10 remain. Two
    // whole blocks are stored; the two rows after them count in the absolute
    // extremes all the same.
    fwkVariant minValues, maxValues;
    int lowest = 1000000, highest = -1;
    fwkVariant minAbs(fwkTYPE_INT32, &lowest), maxAbs(fwkTYPE_INT32, &highest);
    ASSERT_EQ(m_channel->readMinMax(9990, 5, 25.0, &minValues, &minAbs, &maxValues, &maxAbs), 0);
    ASSERT_EQ(minValues.length(), 2u);
    ASSERT_EQ(maxValues.length(), 2u);
    for (unsigned long b = 0; b < 2; ++b) {
        EXPECT_EQ(minValues.getAs<int>(b, 0), static_cast<int>(2 * (9990 + 4 * b)));
        EXPECT_EQ(maxValues.getAs<int>(b, 0), static_cast<int>(2 * (9993 + 4 * b)));
    }
    EXPECT_EQ(minAbs.getAs<int>(0, 0), 2 * 9990);
    // The last stored maximum is 19994, from slot 9997. The absolute one is 19998, which can only
    // come from the two rows after the whole blocks.
    EXPECT_EQ(maxAbs.getAs<int>(0, 0), 2 * 9999);
}

TEST_F(Query, MinMaxReadOfNoPoints)
{
    int lowest = 1000000, highest = -1;
    fwkVariant minValues, maxValues;
    fwkVariant minAbs(fwkTYPE_INT32, &lowest), maxAbs(fwkTYPE_INT32, &highest);
    ASSERT_EQ(m_channel->readMinMax(10, 0, 25.0, &minValues, &minAbs, &maxValues, &maxAbs), 0);
    EXPECT_EQ(minValues.length(), 0u);
    EXPECT_EQ(maxValues.length(), 0u);
    // With no rows to compare, the seeds come back untouched and the call still succeeds.
    EXPECT_EQ(minAbs.getAs<int>(0, 0), lowest);
    EXPECT_EQ(maxAbs.getAs<int>(0, 0), highest);
}
