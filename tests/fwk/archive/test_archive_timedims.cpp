// Time dimensions and channels: slots and time stamps, time look-ups, slot
// reads and writes, unit, formula and polynomial, and their round trip
// through close and reopen.
#include "ArchiveTestSupport.h"
#include "ProcessIds.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using TimeDims = OpenArchiveTest;
using Structures = ArchiveTest;

// Reads the used slots one at a time through getTimestamp, so the result is as long as
// getLength(), not as the capacity. A slot with no time stamp shows up as 4294967295 rather than
// being skipped.
std::vector<unsigned int> stamps(fwkArchiveTimeDimImpl* dim)
{
    std::vector<unsigned int> out;
    for (unsigned long i = 0; i < dim->getLength(); ++i) {
        out.push_back(dim->getTimestamp(i));
    }
    return out;
}

// Makes one column of unsigned 32-bit values, the type and depth that "@time" and "@dist" accept.
// The row count comes from the vector, so the tests write as many slots as the list has numbers.
fwkVariant uints(std::vector<unsigned int> v)
{
    return fwkVariant(fwkTYPE_UINT32, v.data(), static_cast<unsigned long>(v.size()));
}

} // namespace

// A new time dimension starts with no used slots but already has its two built-in channels, and a
// refused creation must leave the existing one in place. The look-ups on it have to report
// "nothing there" by value, since no slot exists yet.
TEST_F(TimeDims, NewTimeDimension)
{
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("fast", 50.0, 20);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLength(), 0u);
    EXPECT_EQ(dim->getMaxLength(), 20u);
    EXPECT_EQ(dim->getT0(), 0u);
    EXPECT_EQ(dim->getRate(), 50.0);
    EXPECT_EQ(dim->getIDCount(), 1); // after "@event"
    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_EQ(dim->getChannels(&channels), &channels);
    // Both channels exist before any createChannel call and come first in the list, which is why
    // later tests find their own channels from index 2 on.
    ASSERT_EQ(channels.count(), 2);
    EXPECT_STREQ(channels.at(0)->getName(), "@time");
    EXPECT_STREQ(channels.at(1)->getName(), "@dist");
    EXPECT_EQ(dim->getTimeChannel(), channels.at(0));
    EXPECT_EQ(dim->getDistChannel(), channels.at(1));
    EXPECT_STREQ(channels.at(0)->getUnit(), "ms");
    EXPECT_STREQ(channels.at(1)->getUnit(), "mm");
    EXPECT_EQ(channels.at(0)->getType(), fwkTYPE_UINT32);
    // With no used slot even slot 0 is out of range. getTimestamp answers with the largest
    // unsigned 32-bit value, so that value cannot be told from a real time stamp of 4294967295.
    EXPECT_EQ(dim->getTimestamp(0), 4294967295u);
    // The look-up returns an unsigned slot number, so its failure value is -1 converted to
    // unsigned long. Callers have to compare with the same cast, as here.
    EXPECT_EQ(dim->getTimeslot(10, 1), static_cast<unsigned long>(-1));

    // The capture starts after the successful checks, so its text holds the records of the
    // refusals below. It is read once, after the last of them.
    StderrCapture cap;
    EXPECT_EQ(dim->createChannel("@time", "ms", fwkTYPE_UINT32, 1), nullptr);
    EXPECT_EQ(m_archive.createTimeDim("fast", 10.0, 5), nullptr);
    EXPECT_EQ(m_archive.createTimeDim(nullptr, 10.0, 5), nullptr);
    EXPECT_EQ(m_archive.createTimeDim("empty", 10.0, 0), nullptr); // would be unlimited
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Channel @time already exists!"));
    EXPECT_TRUE(hasRecord(log, "Time dimension fast already exists!"));
    EXPECT_EQ(m_archive.getTimeDim("fast"), dim);
}

// Slots added from a start time get stamps spaced by the rate. The test covers the rounding of
// that spacing, the capacity limit, slots left without a stamp, and stamps handed over by the
// caller.
TEST_F(TimeDims, AddSlotsComputesTimeStamps)
{
    struct Case {
        double rate;
        std::vector<unsigned int> expected;
    };
    // The step is 1000 / rate cut to whole milliseconds, then added repeatedly. At 6 Hz the step
    // is 166, giving 1000, 1166, 1332; rounding each stamp on its own would give 1333 for the
    // last. At 2000 Hz the step of 0.5 becomes 0, and a rate of 0 also gives a step of 0, so the
    // stamps repeat.
    const Case cases[] = {
        {5.0, {1000, 1200, 1400}},    {6.0, {1000, 1166, 1332}}, {3.0, {1000, 1333, 1666}},
        {2000.0, {1000, 1000, 1000}}, {0.0, {1000, 1000, 1000}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Each rate gets its own time dimension, "d0" to "d4", with room for 5 slots. Three are
        // used in the loop, which leaves two free in "d0" for the capacity check below.
        fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim(("d" + std::to_string(i++)).c_str(), c.rate, 5);
        ASSERT_NE(dim, nullptr);
        // This overload returns the index of the first slot it added: 0 on an empty time
        // dimension, and 3 for the next call on "d0".
        EXPECT_EQ(dim->addSlots(1000, 3, 1), 0);
        EXPECT_EQ(stamps(dim), c.expected);
    }
    fwkArchiveTimeDimImpl* dim = m_archive.getTimeDim("d0");
    EXPECT_EQ(dim->addSlots(2000, 2, 1), 3); // exactly to the capacity
    {
        StderrCapture cap;
        EXPECT_EQ(dim->addSlots(3000, 1, 1), -1);
        // A count of zero is an error for this overload. The overload that takes a variant treats
        // an empty list as a success instead.
        EXPECT_EQ(dim->addSlots(3000, 0, 1), -1);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to add a new slot"));
    }
    // The refused calls added nothing: 3 + 2 slots remain, and index 5, one past the last, reads
    // as out of range.
    EXPECT_EQ(dim->getLength(), 5u);
    EXPECT_EQ(dim->getTimestamp(5), 4294967295u);

    fwkArchiveTimeDimImpl* unfilled = m_archive.createTimeDim("unfilled", 10.0, 4);
    // With 0 as the last argument the slots count as used but get no computed stamp. They read
    // back as 4294967295, the same value as a slot out of range, so the stamp alone does not tell
    // the two apart.
    EXPECT_EQ(unfilled->addSlots(7, 4, 0), 0);
    EXPECT_EQ(stamps(unfilled), std::vector<unsigned int>(4, 4294967295u));

    fwkArchiveTimeDimImpl* given = m_archive.createTimeDim("given", 10.0, 4);
    fwkVariant none(fwkTYPE_UINT32, nullptr, 0);
    // The return value of this overload depends on the input: an empty variant gives the current
    // used length (0 here, 3 further down), a filled one the number of slots it added.
    EXPECT_EQ(given->addSlots(&none), 0);
    fwkVariant three = uints({5, 6, 7});
    EXPECT_EQ(given->addSlots(&three), 3);
    EXPECT_EQ(given->addSlots(&none), 3);
    {
        StderrCapture cap;
        // Three slots are used and three more would make 6 in a capacity of 4. The append is
        // refused whole; the one free slot is not filled.
        EXPECT_EQ(given->addSlots(&three), -1); // beyond the capacity
        EXPECT_EQ(given->addSlots(nullptr), -1);
    }
    // Time stamps "@time" cannot hold fail as its write.
    const fwkVariant wrongType(fwkTYPE_INT32, nullptr, 1);
    // One row of two columns. One of the four slots is still free, so the refusals below come from
    // the type and the depth, not from the capacity.
    const fwkVariant wrongDepth(fwkTYPE_UINT32, nullptr, 1, 2);
    for (const fwkVariant* refused : {&wrongType, &wrongDepth}) {
        StderrCapture cap;
        EXPECT_EQ(given->addSlots(refused), -1);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to write channel @time")) << cap.text();
    }
    EXPECT_EQ(given->getLength(), 3u); // a refused write leaves no slot behind
    EXPECT_EQ(stamps(given), (std::vector<unsigned int>{5, 6, 7}));
}

// Slots appended without their count: the model uses them at once, the
// file's "@slotNum" follows with storeSlotCount, addSlots, sync or close (of
// every group), and a refused append leaves the kept count as it was.
TEST_F(TimeDims, AppendedSlotCountReachesTheFileLater)
{
    // Reads the count from the "@slotNum" attribute instead of getLength(), which already includes
    // appended slots. The conditions run left to right, so the value is taken only after a
    // successful read of one element. A failure gives 999, which no time dimension here can reach
    // with capacities of 6 and 4.
    const auto stored = [](fwkArchiveTimeDimImpl* dim) {
        fwkVariant v;
        fwkArchiveAttributeImpl* attr = dim->getAttribute("@slotNum");
        return attr != nullptr && attr->get(&v) == 0 && v.length() == 1 ? v.getAs<unsigned long>(0, 0)
                                                                        : 999ul;
    };
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("a", 10.0, 6);
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* channel = dim->createChannel("v", "", fwkTYPE_UINT32, 1);
    ASSERT_NE(channel, nullptr);
    fwkVariant three = uints({5, 6, 7});
    // appendSlots returns the number of slots it appended, and -1 on failure.
    EXPECT_EQ(dim->appendSlots(&three), 3);
    EXPECT_EQ(dim->getLength(), 3u);
    // The model already counts 3 slots while the attribute still says 0. This gap is what
    // storeSlotCount, addSlots, sync and close have to make good.
    EXPECT_EQ(stored(dim), 0u);
    EXPECT_EQ(stamps(dim), (std::vector<unsigned int>{5, 6, 7}));
    fwkVariant values = uints({50, 60, 70});
    // The write range is checked against the length in the model, so samples can follow an append
    // at once, before the count is stored.
    EXPECT_EQ(channel->write(0, 3, &values), 0);
    {
        StderrCapture cap;
        fwkVariant four = uints({8, 9, 10, 11});
        // 3 used and 4 new slots make 7, one above the capacity of 6.
        EXPECT_EQ(dim->appendSlots(&four), -1); // beyond the capacity
        fwkVariant wrongType(fwkTYPE_INT32, nullptr, 1);
        EXPECT_EQ(dim->appendSlots(&wrongType), -1);
        EXPECT_EQ(dim->appendSlots(nullptr), -1);
    }
    EXPECT_EQ(dim->getLength(), 3u);
    // The count kept before the three refusals is still pending, so this call stores 3. A refusal
    // that dropped or changed the pending count would show in the next check.
    EXPECT_EQ(dim->storeSlotCount(), 0);
    EXPECT_EQ(stored(dim), 3u);
    EXPECT_EQ(dim->storeSlotCount(), 0); // nothing left to store

    fwkVariant one = uints({8});
    fwkVariant next = uints({9});
    EXPECT_EQ(dim->appendSlots(&one), 1);
    // One slot is pending when addSlots adds another. It stores the whole used length, 3 + 1 + 1 =
    // 5, so the pending slot is included and not overwritten by a count of its own.
    EXPECT_EQ(dim->addSlots(&next), 1);
    EXPECT_EQ(stored(dim), 5u);

    fwkArchiveGroupImpl* sub = m_archive.createGroup("sub");
    ASSERT_NE(sub, nullptr);
    fwkArchiveTimeDimImpl* inner = sub->createTimeDim("b", 10.0, 4);
    ASSERT_NE(inner, nullptr);
    fwkVariant two = uints({1, 2});
    EXPECT_EQ(inner->appendSlots(&two), 2);
    // The call is made on the archive while the pending count belongs to a time dimension in a
    // subgroup, so sync has to go down the group tree to find it.
    EXPECT_EQ(m_archive.sync(), 0);
    EXPECT_EQ(stored(inner), 2u);

    fwkVariant last = uints({10});
    // Both time dimensions go into the close with a pending count, one at the top level and one in
    // a subgroup. "a" is then exactly full, with 6 of 6 slots.
    EXPECT_EQ(dim->appendSlots(&last), 1);
    EXPECT_EQ(inner->appendSlots(&last), 1);
    reopen();
    // The pointers from before the reopen belong to the closed model and have to be fetched again
    // by name.
    dim = m_archive.getTimeDim("a");
    inner = m_archive.getGroup("sub")->getTimeDim("b");
    ASSERT_NE(dim, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(stamps(dim), (std::vector<unsigned int>{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(stamps(inner), (std::vector<unsigned int>{1, 2, 10}));
    fwkVariant read;
    // These samples were written before "@slotNum" knew their slots. They must still be in place
    // once the count has caught up.
    ASSERT_EQ(dim->getChannel("v")->read(0, 3, &read), 0);
    EXPECT_EQ(read.getAs<unsigned int>(2, 0), 70u);
}

// What the file holds after a sync, read from a copy of its bytes: samples
// and slots written after an earlier sync reach it too (a sync with nothing
// written skips the file).
TEST_F(TimeDims, SyncWritesWhatChangedSinceTheLastOne)
{
    // Copies the file while m_archive still has it open, so data held back in memory does not
    // appear. The results go out through pointers because ASSERT macros need a function returning
    // void. A failed ASSERT leaves only this lambda, and the caller goes on with what the vectors
    // hold.
    const auto onDisk = [this](std::vector<unsigned int>* stampsOut, std::vector<unsigned int>* values) {
        const std::string copy = file("copy.hdf5");
        // The lambda runs several times with the same target name; without overwrite_existing the
        // second copy would throw.
        std::filesystem::copy_file(m_path, copy, std::filesystem::copy_options::overwrite_existing);
        fwkArchiveImpl other;
        ASSERT_EQ(other.open(copy.c_str(), 1), 0);
        fwkArchiveTimeDimImpl* dim = other.getTimeDim("a");
        ASSERT_NE(dim, nullptr);
        *stampsOut = stamps(dim);
        fwkVariant read;
        values->clear();
        ASSERT_EQ(dim->getChannel("v")->read(0, dim->getLength(), &read), 0);
        for (unsigned long i = 0; i < dim->getLength(); ++i) {
            values->push_back(read.getAs<unsigned int>(i, 0));
        }
        other.close();
    };
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("a", 10.0, 6);
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* channel = dim->createChannel("v", "", fwkTYPE_UINT32, 1);
    ASSERT_NE(channel, nullptr);
    fwkVariant three = uints({5, 6, 7});
    ASSERT_EQ(dim->appendSlots(&three), 3);
    fwkVariant values = uints({50, 60, 70});
    ASSERT_EQ(channel->write(0, 3, &values), 0);
    ASSERT_EQ(m_archive.sync(), 0);
    std::vector<unsigned int> t;
    std::vector<unsigned int> v;
    onDisk(&t, &v);
    EXPECT_EQ(t, (std::vector<unsigned int>{5, 6, 7}));
    EXPECT_EQ(v, (std::vector<unsigned int>{50, 60, 70}));

    // A sync without changes comes between two that have work to do. It must not leave the archive
    // in a state where the next write goes unnoticed.
    ASSERT_EQ(m_archive.sync(), 0); // nothing new
    fwkVariant changed = uints({51, 61, 71});
    // The samples change while the slot count stays at 3, so a sync that looked only at the number
    // of slots would miss this write.
    ASSERT_EQ(channel->write(0, 3, &changed), 0);
    ASSERT_EQ(m_archive.sync(), 0);
    onDisk(&t, &v);
    EXPECT_EQ(v, (std::vector<unsigned int>{51, 61, 71}));

    fwkVariant one = uints({8});
    // Here the slot count and "@time" change, but no sample is written for the new slot. For that
    // reason the time stamps are compared afterwards and the channel values are not.
    ASSERT_EQ(dim->appendSlots(&one), 1);
    ASSERT_EQ(m_archive.sync(), 0);
    onDisk(&t, &v);
    EXPECT_EQ(t, (std::vector<unsigned int>{5, 6, 7, 8}));
}

// A flush that reports success holds the slot counts appendSlots kept, also
// when a define session (an attribute write, a channel's definition) flushed
// the file after the append: a writer killed right after the sync or the
// commit leaves the appended slots in the file.
TEST_F(Structures, AppendedSlotsSurviveAKillRightAfterTheFlush)
{
    using Between = std::function<int(fwkArchiveTimeDimImpl*)>;
    // Steps run between the append and the flush. They return 0 on success and 4 on failure, a
    // number the child uses for no other step, so its exit code tells which part went wrong.
    const Between nothing = [](fwkArchiveTimeDimImpl*) { return 0; };
    const Between t0 = [](fwkArchiveTimeDimImpl* dim) { return dim->setT0(77) == 0 ? 0 : 4; };
    const Between channel = [](fwkArchiveTimeDimImpl* dim) {
        return dim->createChannel("w", "", fwkTYPE_UINT32, 1) != nullptr ? 0 : 4;
    };
    struct Case {
        const char* name;
        bool commit;
        Between between;
        unsigned long long t0;
    };
    // Both ways to flush, sync and commit, are paired with the same three steps in between. T0 is
    // expected to be 77 where the step sets it and 0 elsewhere, which shows that the step's own
    // change survived too.
    const Case cases[] = {
        {"sync", false, nothing, 0},
        {"sync after t0", false, t0, 77},
        {"sync after a channel", false, channel, 0},
        {"commit", true, nothing, 0},
        {"commit after t0", true, t0, 77},
        {"commit after a channel", true, channel, 0},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file, so what one killed child leaves behind cannot reach the next
        // case.
        const std::string path = file("killed" + std::to_string(++serial) + ".hdf5");
        {
            // Puts two slots into the file through a normal close before the child starts. The
            // block also ends the life of this archive object, so the parent does not hold the
            // file open while the child writes to it.
            fwkArchiveImpl archive;
            ASSERT_EQ(archive.build(path.c_str()), 0);
            ASSERT_EQ(archive.open(path.c_str()), 0);
            fwkArchiveTimeDimImpl* dim = archive.createTimeDim("a", 10.0, 8);
            ASSERT_NE(dim, nullptr);
            fwkVariant two = uints({1, 2});
            ASSERT_EQ(dim->addSlots(&two), 2);
            ASSERT_EQ(archive.close(), 0);
        }
        // Exit codes: the step that failed; killed right after the flush.
        const std::string end = killedChild([&]() -> int {
            fwkArchiveImpl archive;
            // The copy is begun only for the commit cases, and only after a successful open,
            // because the condition stops at its first decisive part.
            if (archive.open(path.c_str()) != 0 || (c.commit && archive.beginCopy() != 0)) {
                return 1;
            }
            fwkArchiveTimeDimImpl* dim = archive.getTimeDim("a");
            fwkVariant three = uints({3, 4, 5});
            // The append leaves the new count pending. The child makes no call to storeSlotCount,
            // so the flush below has to store it.
            if (dim == nullptr || dim->appendSlots(&three) != 3) {
                return 2;
            }
            const int between = c.between(dim);
            if (between != 0) {
                return between;
            }
            if ((c.commit ? archive.commitCopy(nullptr) : archive.sync()) != 0) {
                return 3;
            }
            // The child ends here without a close, which would store the pending count as well.
            // What the parent finds in the file therefore comes from the flush above.
            killNow();
        });
        ASSERT_EQ(end, "");
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.open(path.c_str(), 1), 0);
        fwkArchiveTimeDimImpl* dim = archive.getTimeDim("a");
        ASSERT_NE(dim, nullptr);
        // Two slots from the prepared file and three from the child. A length of 2 would mean that
        // the flush reported success without the pending count.
        EXPECT_EQ(dim->getLength(), 5u);
        EXPECT_EQ(stamps(dim), (std::vector<unsigned int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(dim->getT0(), c.t0);
        EXPECT_EQ(archive.close(), 0);
    }
}

// Covers the look-up of a slot by time, in both rounding directions and outside the covered range,
// and the insertion of a slot that keeps the time stamps in ascending order.
TEST_F(TimeDims, TimeslotAndInsertion)
{
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("t", 10.0, 10);
    fwkVariant three = uints({100, 200, 300});
    ASSERT_EQ(dim->addSlots(&three), 3);
    struct Look {
        unsigned int t;
        boolean_t floor;
        unsigned long slot;
    };
    // With floor set the look-up takes the last slot at or before the time, otherwise the first at
    // or after it: 250 lies between 200 and 300 and gives slot 1 or 2. Times outside the range are
    // clamped to an end in both modes, so 50 gives slot 0 and 999 gives slot 2, not a failure.
    const Look looks[] = {{200, 1, 1}, {200, 0, 1}, {250, 1, 1}, {250, 0, 2},
                          {50, 0, 0},  {50, 1, 0},  {999, 1, 2}, {999, 0, 2}};
    for (const Look& l : looks) {
        EXPECT_EQ(dim->getTimeslot(l.t, l.floor), l.slot) << l.t << " " << int(l.floor);
    }
    // Kept time stamps follow writes to "@time".
    fwkVariant later = uints({400});
    ASSERT_EQ(dim->getTimeChannel()->write(2, 1, &later), 0);
    EXPECT_EQ(dim->getTimeslot(350, 0), 2u);

    fwkArchiveTimeDimImpl* ins = m_archive.createTimeDim("ins", 0.0, 10);
    ASSERT_EQ(ins->addSlots(&three), 3);
    // Returns the index of the new slot and moves the later ones up: 150 goes between 100 and 200,
    // to index 1.
    EXPECT_EQ(ins->insertSlot(150), 1);
    EXPECT_EQ(stamps(ins), (std::vector<unsigned int>{100, 150, 200, 300}));
    EXPECT_EQ(ins->insertSlot(200), 3); // after the existing 200
    EXPECT_EQ(ins->insertSlot(50), 0);
    // The stamps are now 50, 100, 150, 200, 200, 300, so a second 300 goes behind the first, to
    // index 6. Equal time stamps are allowed and keep their order of insertion.
    EXPECT_EQ(ins->insertSlot(300), 6);
    EXPECT_EQ(ins->insertSlot(400), 7);
    EXPECT_EQ(stamps(ins), (std::vector<unsigned int>{50, 100, 150, 200, 200, 300, 300, 400}));
    fwkArchiveTimeDimImpl* empty = m_archive.createTimeDim("empty", 0.0, 1);
    // The first insertion needs no neighbour to compare with. It also fills the capacity of 1, so
    // the next one has to fail.
    EXPECT_EQ(empty->insertSlot(9), 0);
    StderrCapture cap;
    EXPECT_EQ(empty->insertSlot(10), -1); // full
    EXPECT_TRUE(hasRecord(cap.text(), "Unable to add slot for timestamp 10"));
}

// Checks which slot ranges, types and shapes a channel accepts. Reads are clipped at the used
// length while writes beyond it are refused, and a refused write must leave the samples as they
// were.
TEST_F(TimeDims, ChannelWritesAndReads)
{
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("t", 10.0, 30);
    // A depth of 0 is taken as one column.
    fwkArchiveChannelImpl* ch = dim->createChannel("speed", "km/h", fwkTYPE_INT16, 0);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->getDepth(), 1u);
    EXPECT_EQ(ch->getDimension(), dim);
    // 20 of the 30 slots are used. The gap to the capacity lets the test show that writes are
    // limited by the used length.
    ASSERT_EQ(dim->addSlots(0, 20, 1), 0);
    std::vector<short> v(20);
    for (int i = 0; i < 20; ++i) {
        // The values run from -7 to 50 without repeats, so a row read from the wrong slot gives a
        // different number.
        v[static_cast<size_t>(i)] = static_cast<short>(i * 3 - 7);
    }
    fwkVariant all(fwkTYPE_INT16, v.data(), 20);
    EXPECT_EQ(ch->write(0, 20, &all), 0); // up to the used length
    fwkVariant out;
    // The count is in result rows, not in slots passed over. Ten rows at a step of 3 would reach
    // slot 27, but the used length is 20, so slots 0, 3, ... 18 come back: 7 rows.
    ASSERT_EQ(ch->read(0, 10, &out, 3), 0);
    ASSERT_EQ(out.length(), 7u);
    for (unsigned long i = 0; i < 7; ++i) {
        EXPECT_EQ(out.getAs<int>(i, 0), v[i * 3]);
    }
    // A negative scale is accepted and thins nothing out: from slot 5 to the used length of 20
    // there are 15 rows. The requested 100 is clipped without an error.
    ASSERT_EQ(ch->read(5, 100, &out, -2), 0);
    EXPECT_EQ(out.length(), 15u);
    EXPECT_EQ(out.getAs<int>(0, 0), v[5]);
    // A start exactly at the used length is an empty success, while a start one further, at 21, is
    // refused below with 23.
    ASSERT_EQ(ch->read(20, 5, &out), 0);
    EXPECT_EQ(out.length(), 0u);
    ASSERT_EQ(ch->read(0, 0, &out), 0);
    EXPECT_EQ(out.length(), 0u);
    // An empty result still takes on the channel's type, so callers can rely on type() without
    // looking at the length first.
    EXPECT_EQ(out.type(), fwkTYPE_INT16);

    StderrCapture cap;
    // Slots 1 to 20 would need a used length of 21. The capacity of 30 has room for them, yet the
    // write is refused, because a write does not create slots.
    EXPECT_EQ(ch->write(1, 20, &all), 23);
    fwkVariant other(fwkTYPE_INT32, nullptr, 20);
    EXPECT_EQ(ch->write(0, 20, &other), 13);
    fwkVariant shortRows(fwkTYPE_INT16, v.data(), 19);
    // 19 rows for 20 slots return the same code as the wrong type above; the record tells the two
    // apart.
    EXPECT_EQ(ch->write(0, 20, &shortRows), 13);
    // Rows of another width are refused, never read past.
    fwkVariant wide(fwkTYPE_INT16, nullptr, 10, 2);
    EXPECT_EQ(ch->write(0, 10, &wide), 21);
    EXPECT_EQ(ch->write(0, 1, nullptr), 15);
    EXPECT_EQ(ch->read(21, 1, &out), 23);
    // A scale of 0 would not move forward from slot to slot, so it is refused, unlike the negative
    // one above.
    EXPECT_EQ(ch->read(0, 1, &out, 0), 23);
    EXPECT_EQ(ch->read(0, 1, nullptr), 15);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Bad slot range, not enough allocated slots"));
    EXPECT_TRUE(hasRecord(log, "Bad values type"));
    EXPECT_TRUE(hasRecord(log, "Bad values length"));
    EXPECT_TRUE(hasRecord(log, "Bad values depth: 2 instead of 1"));
    EXPECT_TRUE(hasRecord(log, "Invalid <scale> value"));
    ASSERT_EQ(ch->read(0, 20, &out), 0);
    EXPECT_EQ(out.compare(&all), 0.0); // the refused writes changed nothing

    fwkArchiveChannelImpl* three = dim->createChannel("acc", "g", fwkTYPE_FLOAT32, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getDepth(), 3u);
    fwkVariant narrow(fwkTYPE_FLOAT32, nullptr, 20, 1);
    // The width has to match exactly. One column into a channel of three is refused with the same
    // code as two columns into a channel of one.
    EXPECT_EQ(three->write(0, 20, &narrow), 21);
}

// Covers the properties that describe a channel, with the limits on each, and the searches for a
// value in its samples. The reopen at the end shows that the accepted values reached the file and
// the refused ones did not.
TEST_F(TimeDims, UnitFormulaPolynomialAndSearches)
{
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("t", 10.0, 30);
    fwkArchiveChannelImpl* ch = dim->createChannel("rpm", "1/min", fwkTYPE_UINT16, 1);
    ASSERT_NE(ch, nullptr);
    const fwkVariant* poly = ch->getPolynomial();
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->length(), 7u);
    // A new channel starts with the identity: of the 7 coefficients the one at index 1 is 1 and
    // the rest are 0.
    for (unsigned long i = 0; i < 7; ++i) {
        EXPECT_EQ(poly->getAs<double>(i, 0), i == 1 ? 1.0 : 0.0);
    }
    // The first, second and last coefficients are set to different numbers, so a shifted or
    // shortened copy would not compare equal after the reopen.
    const double c[7] = {1.5, 2, 0, 0, 0, 0, -3};
    fwkVariant coefficients(fwkTYPE_FLOAT64, c, 7);
    EXPECT_EQ(ch->setPolynomial(&coefficients), 0);
    {
        StderrCapture cap;
        fwkVariant six(fwkTYPE_FLOAT64, c, 6);
        fwkVariant eight(fwkTYPE_FLOAT64, nullptr, 8);
        fwkVariant floats(fwkTYPE_FLOAT32, nullptr, 7);
        EXPECT_EQ(ch->setPolynomial(&six), 23);
        EXPECT_EQ(ch->setPolynomial(&eight), 23);
        EXPECT_EQ(ch->setPolynomial(&floats), 23);
        EXPECT_EQ(ch->setPolynomial(nullptr), 15);
        // Seven doubles per column pass the checks on grade and type, so this input gets as far as
        // the depth check and returns 21, not 23.
        fwkVariant twoColumns(fwkTYPE_FLOAT64, nullptr, 7, 2);
        EXPECT_EQ(ch->setPolynomial(&twoColumns), 21);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "depth mismatch")) << log;
        EXPECT_TRUE(hasRecord(log, "Unable to set variant")) << log;
        EXPECT_TRUE(hasRecord(log, "Invalid polynomial grade: 6 instead of 7"));
        EXPECT_TRUE(hasRecord(log, "Invalid polynomial grade: 8 instead of 7"));
        EXPECT_TRUE(hasRecord(log, "Invalid polynomial type"));
    }
    // The longest formula accepted. One character more is refused with 16, and the comparison
    // after the reopen shows that the refused text did not replace this one.
    const std::string formula(5119, 'x');
    EXPECT_EQ(ch->setFormula(formula.c_str()), 0);
    {
        StderrCapture cap;
        EXPECT_EQ(ch->setFormula((formula + "y").c_str()), 16);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to set structural feature value formula")) << cap.text();
        EXPECT_EQ(ch->setFormula(nullptr), 15);
        const std::string unit256(256, 'u');
        // A unit may have up to 256 characters. With 257 the whole channel is refused, not created
        // with a shortened unit.
        EXPECT_NE(dim->createChannel("u256", unit256.c_str(), fwkTYPE_INT8, 1), nullptr);
        EXPECT_EQ(dim->createChannel("u257", (unit256 + "u").c_str(), fwkTYPE_INT8, 1), nullptr);
        EXPECT_EQ(dim->createChannel("bad type", "", static_cast<fwkTYPE>(12), 1), nullptr);
    }
    const char* unit = ch->getUnit();
    EXPECT_EQ(ch->getUnit(), unit); // one storage per channel
    EXPECT_STREQ(unit, "1/min");

    // A start value that no search here returns. A search on a time dimension without used slots
    // fails with 27, writes no record and must leave the caller's slot alone.
    unsigned long slot = 99;
    fwkVariant probe(fwkTYPE_UINT16, nullptr, 1);
    {
        StderrCapture cap;
        EXPECT_EQ(ch->seekStrictlyMonotonic(&probe, 1, &slot), 27);
        EXPECT_EQ(countRecords(cap.text()), 0);
    }
    EXPECT_EQ(slot, 99u);
    ASSERT_EQ(dim->addSlots(0, 7, 1), 0);
    // The value 20 fills slots 2 to 4, so the two directions of seekMonotonic give different
    // answers: 2, the first of the run, with the flag set and 4, the last, without it.
    const unsigned short values[7] = {5, 10, 20, 20, 20, 30, 40};
    fwkVariant data(fwkTYPE_UINT16, values, 7);
    ASSERT_EQ(ch->write(0, 7, &data), 0);
    probe.setAs<unsigned short>(20, 0, 0);
    EXPECT_EQ(ch->seekMonotonic(&probe, 1, &slot), 0);
    EXPECT_EQ(slot, 2u);
    EXPECT_EQ(ch->seekMonotonic(&probe, 0, &slot), 0);
    EXPECT_EQ(slot, 4u);
    probe.setAs<unsigned short>(35, 0, 0);
    // 35 is not among the samples. With the flag set the search settles on the lower neighbour,
    // the 30 in slot 5.
    EXPECT_EQ(ch->seekStrictlyMonotonic(&probe, 1, &slot), 0);
    EXPECT_EQ(slot, 5u);

    reopen();
    fwkArchiveChannelImpl* again = m_archive.getTimeDim("t")->getChannel("rpm");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->setPolynomial(&coefficients), 0); // loaded, never read
    poly = again->getPolynomial();
    ASSERT_NE(poly, nullptr);
    for (unsigned long i = 0; i < 7; ++i) {
        EXPECT_EQ(poly->getAs<double>(i, 0), c[i]);
    }
    fwkString text;
    EXPECT_EQ(std::string(again->getFormula(&text)), formula);
    EXPECT_STREQ(again->getUnit(), "1/min");
    EXPECT_NE(m_archive.getTimeDim("t")->getChannel("u256"), nullptr);
    EXPECT_EQ(m_archive.getTimeDim("t")->getChannel("u257"), nullptr); // refused before it was defined
}

// A channel built on its own is its time dimension's child at once and comes
// back from the file with its name, unit, type, depth, identity polynomial
// and samples.
TEST_F(TimeDims, BuiltChannelReopensAsBuilt)
{
    struct Made {
        const char* name;
        const char* unit;
        fwkTYPE type;
        unsigned long depth;
        unsigned long reopenedDepth;
    };
    // "gear" is asked for with depth 0 and no unit text. It comes back with one column, so the
    // expected depth is kept apart from the requested one.
    const Made made[] = {{"acc", "m/s2", fwkTYPE_FLOAT32, 3, 3}, {"gear", "", fwkTYPE_INT8, 0, 1}};
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("t", 10.0, 30);
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->addSlots(0, 2, 1), 0);
    for (const Made& m : made) {
        // build makes the channel a child of the time dimension, so the test does not delete it. A
        // channel whose build is refused has to be deleted by the caller, as the next test does.
        fwkArchiveChannelImpl* ch = new fwkArchiveChannelImpl(dim);
        ASSERT_EQ(ch->build(m.name, m.unit, m.type, m.depth), 0) << m.name;
        EXPECT_EQ(dim->getChannel(m.name), ch);
        // Generated rows, made again from the same arguments after the reopen. The comparison
        // therefore needs nothing kept from before the close.
        const fwkVariant rows(m.type, 2, m.reopenedDepth, 5, 3);
        ASSERT_EQ(ch->write(0, 2, &rows), 0) << m.name;
    }
    reopen();
    dim = m_archive.getTimeDim("t");
    ASSERT_NE(dim, nullptr);
    for (const Made& m : made) {
        fwkArchiveChannelImpl* ch = dim->getChannel(m.name);
        ASSERT_NE(ch, nullptr) << m.name;
        EXPECT_STREQ(ch->getUnit(), m.unit);
        EXPECT_EQ(ch->getType(), m.type);
        EXPECT_EQ(ch->getDepth(), m.reopenedDepth);
        const fwkVariant* poly = ch->getPolynomial();
        ASSERT_NE(poly, nullptr);
        for (unsigned long k = 0; k < 7; ++k) {
            EXPECT_EQ(poly->getAs<double>(k, 0), k == 1 ? 1.0 : 0.0);
        }
        const fwkVariant rows(m.type, 2, m.reopenedDepth, 5, 3);
        fwkVariant out;
        ASSERT_EQ(ch->read(0, 2, &out), 0);
        EXPECT_EQ(out.compare(&rows), 0.0) << m.name;
    }
}

// What build refuses, with its code and record; a refused channel joins no
// time dimension and reopens nowhere.
TEST_F(TimeDims, BuildRefusals)
{
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("t", 10.0, 30);
    ASSERT_NE(dim, nullptr);
    // Two names that are already taken, one with a single column and one with several, because the
    // two clash at different points of a build.
    fwkArchiveChannelImpl* one = dim->createChannel("one", "", fwkTYPE_INT16, 1);
    fwkArchiveChannelImpl* wide = dim->createChannel("wide", "", fwkTYPE_INT16, 3);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(wide, nullptr);
    // The error text comes from the netCDF library, so the expected record matches whatever
    // wording the linked library uses.
    const std::string badType = std::string("Unable to create new variable: ") + nc_strerror(NC_EBADTYPE);
    const std::string unit257(257, 'u');
    struct Case {
        const char* what;
        const char* name;
        const char* unit;
        // Kept as a plain int so that the table can hold 99, which is no fwkTYPE, and converted
        // where build is called.
        int type;
        unsigned long depth;
        int code;
        std::string record; // the start of a record of the refusal
    };
    // A channel of several columns needs a dimension for them before its variable. So the taken
    // name "wide" already fails there with 13, while "one" fails at the variable with 12. Most
    // other cases use the free name "a" again, so anything left behind by an earlier refusal could
    // disturb a later one.
    const Case cases[] = {
        {"no element type", "a", "", fwkTYPE_UNDEF, 1, 12, badType},
        {"string type", "a", "", fwkTYPE_STRING, 1, 12, badType},
        {"type beyond the types", "a", "", 99, 3, 12, badType},
        {"name of a channel", "one", "", fwkTYPE_INT16, 1, 12,
         std::string("Unable to create new variable: ") + nc_strerror(NC_ENAMEINUSE)},
        {"name of a channel with columns", "wide", "", fwkTYPE_INT16, 3, 13,
         "Unable to create new dimension "},
        {"name with a leading blank", " a", "", fwkTYPE_INT16, 1, 13,
         "Unable to fwkArchiveItemImpl::build(): 13"},
        {"unit of 257 characters", "a", unit257.c_str(), fwkTYPE_INT16, 1, 16,
         "<value> length exceed maximal attribute"},
        // A row wider than an open accepts: the file would not open again.
        {"more columns than a file may hold", "a", "", fwkTYPE_UINT8, 65537, 16, "Depth 65537 above 65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fwkArchiveChannelImpl* ch = new fwkArchiveChannelImpl(dim);
        StderrCapture cap;
        EXPECT_EQ(ch->build(c.name, c.unit, static_cast<fwkTYPE>(c.type), c.depth), c.code);
        const std::vector<std::string> logged = records(cap.text());
        // A refusal may write several records, so it is enough that one of them begins with the
        // expected text. Whatever follows that start is not compared.
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& r) {
            return r.compare(0, c.record.size(), c.record) == 0;
        })) << cap.text();
        // A refused channel still belongs to the caller. Deleting it here also checks that the
        // time dimension keeps no pointer to it, since the look-ups and the reopen come
        // afterwards.
        delete ch;
    }
    EXPECT_EQ(dim->getChannel("one"), one);
    EXPECT_EQ(dim->getChannel("wide"), wide);
    reopen();
    ASSERT_NE(m_archive.getTimeDim("t"), nullptr);
    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_NE(m_archive.getTimeDim("t")->getChannels(&channels), nullptr);
    EXPECT_EQ(channels.count(), 4); // "@time", "@dist", "one", "wide"
}

// Channels of every element type, of one and of several columns, with time
// dimensions of every property, come back from the file as they were written.
TEST_F(TimeDims, RoundTripThroughReopen)
{
    fwkArchiveGroupImpl* group = m_archive.createGroup("car");
    ASSERT_NE(group, nullptr);
    fwkArchiveTimeDimImpl* dim = group->createTimeDim("100Hz", 100.0, 50);
    ASSERT_NE(dim, nullptr);
    // The value is far above 4294967295, so a T0 cut to 32 bits anywhere on the way to the file
    // and back would show.
    ASSERT_EQ(dim->setT0(1234567890123ull), 0);
    ASSERT_EQ(dim->addSlots(500, 4, 1), 0);
    const unsigned int d[4] = {0, 10, 25, 40};
    fwkVariant dist(fwkTYPE_UINT32, d, 4);
    ASSERT_EQ(dim->getDistChannel()->write(0, 4, &dist), 0);
    struct Made {
        std::string name;
        fwkTYPE type;
        unsigned long depth;
        std::vector<unsigned char> bytes;
    };
    std::vector<Made> made;
    // Walks the numeric types by their enum values. Every type is made once with one column and
    // once with three.
    for (int t = fwkTYPE_CHAR; t <= fwkTYPE_FLOAT64; ++t) {
        for (unsigned long depth : {1ul, 3ul}) {
            Made m{
                "ch" + std::to_string(t) + "_" + std::to_string(depth), static_cast<fwkTYPE>(t), depth, {}};
            fwkArchiveChannelImpl* ch = dim->createChannel(m.name.c_str(), "unit", m.type, depth);
            ASSERT_NE(ch, nullptr) << m.name;
            fwkVariant v(m.type, 4, depth, t * 7, 3);
            ASSERT_EQ(ch->write(0, 4, &v), 0) << m.name;
            // Keeps the raw bytes, as size() counts them, so that the later comparison is exact
            // and involves no conversion between types.
            const unsigned char* p = static_cast<const unsigned char*>(v.get(0, 0));
            m.bytes.assign(p, p + v.size());
            made.push_back(m);
        }
    }
    fwkArchiveTimeDimImpl* slow = group->createTimeDim("slow", 1.0, 3);
    // The same channel name in a second time dimension is allowed: names have to be unique within
    // their time dimension only. It also gives the group-wide look-ups below two matches.
    ASSERT_NE(slow->createChannel("ch1_1", "same name, other dimension", fwkTYPE_INT8, 1), nullptr);
    reopen();

    group = m_archive.getGroup("car");
    ASSERT_NE(group, nullptr);
    dim = group->getTimeDim("100Hz");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getRate(), 100.0);
    EXPECT_EQ(dim->getT0(), 1234567890123ull);
    EXPECT_EQ(dim->getLength(), 4u);
    EXPECT_EQ(dim->getMaxLength(), 50u);
    EXPECT_EQ(stamps(dim), (std::vector<unsigned int>{500, 510, 520, 530}));
    fwkVariant out;
    ASSERT_EQ(dim->getDistChannel()->read(0, 4, &out), 0);
    EXPECT_EQ(out.compare(&dist), 0.0);
    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_NE(dim->getChannels(&channels), nullptr);
    ASSERT_EQ(channels.count(), static_cast<int>(made.size()) + 2);
    for (size_t i = 0; i < made.size(); ++i) {
        const Made& m = made[i];
        // Channels come back in the order of their creation, behind "@time" and "@dist", hence the
        // offset of 2.
        fwkArchiveChannelImpl* ch = channels.at(static_cast<int>(i) + 2);
        ASSERT_STREQ(ch->getName(), m.name.c_str());
        EXPECT_EQ(ch->getType(), m.type) << m.name;
        EXPECT_EQ(ch->getDepth(), m.depth) << m.name;
        EXPECT_STREQ(ch->getUnit(), "unit");
        ASSERT_EQ(ch->read(0, 4, &out), 0);
        const unsigned char* p = static_cast<const unsigned char*>(out.get(0, 0));
        EXPECT_EQ(std::vector<unsigned char>(p, p + out.size()), m.bytes) << m.name;
    }
    fwkList<fwkArchiveChannelImpl*> same;
    ASSERT_NE(group->getChannels("ch1_1", &same, 0), nullptr);
    ASSERT_EQ(same.count(), 2);
    EXPECT_EQ(same.at(0)->getDimension(), dim);
    // With several matches the single look-up returns the first of the list, here the one in the
    // time dimension that was created first.
    EXPECT_EQ(group->getChannel("ch1_1", 0), same.at(0));
    // With 0 the search stays in the group it is called on, and the top level has no such channel.
    // With 1 it also goes down into the subgroups and finds the one in "car".
    EXPECT_EQ(m_archive.getChannel("ch1_1", 0), nullptr);
    EXPECT_EQ(m_archive.getChannel("ch1_1", 1), same.at(0));
}

// Channels created several at a time inside a define session that spans
// groups and time dimensions: each is whole when the call returns, a name
// taken is refused with its record, and all of them reopen as made.
TEST_F(Structures, ChannelsCreatedTogetherInOneSession)
{
    // The three definitions differ in unit, type and depth, so attributes given to the wrong
    // channel of the batch would be noticed. Two of them have several columns and so need more
    // than a variable.
    const fwkArchiveTimeDimImpl::ChannelDefinition definitions[] = {
        {"a", "m", fwkTYPE_INT16, 1}, {"b", "", fwkTYPE_FLOAT64, 3}, {"c", "1/s", fwkTYPE_UINT8, 2}};
    const std::string path = file("together.hdf5");
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    // Used on the channels just created and again on those found after the reopen, so both are
    // held to the same definitions.
    auto expectWhole = [&](fwkArchiveChannelImpl* const* made) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(made[i], nullptr);
            EXPECT_STREQ(made[i]->getName(), definitions[i].name);
            EXPECT_STREQ(made[i]->getUnit(), definitions[i].unit);
            EXPECT_EQ(made[i]->getDepth(), definitions[i].depth);
        }
    };
    {
        // The block sets how long the session lives: it covers the creation of the groups, time
        // dimensions and channels and is over before the archive is closed.
        fwkArchiveDefineSession session(&archive);
        for (const char* groupName : {"front", "rear"}) {
            fwkArchiveGroupImpl* group = archive.createGroup(groupName);
            ASSERT_NE(group, nullptr);
            for (const char* dimName : {"fast", "slow"}) {
                fwkArchiveTimeDimImpl* dim = group->createTimeDim(dimName, 10.0, 8);
                ASSERT_NE(dim, nullptr);
                fwkArchiveChannelImpl* out[3] = {};
                ASSERT_EQ(dim->createChannels(definitions, 3, out), 0);
                expectWhole(out);
                StderrCapture cap;
                // Starts as a valid pointer on purpose. The refused call has to set it to null, so
                // that a caller who ignores the return code is not left with an old channel.
                fwkArchiveChannelImpl* twice = out[0];
                EXPECT_NE(dim->createChannels(definitions, 1, &twice), 0);
                EXPECT_EQ(twice, nullptr);
                EXPECT_TRUE(hasRecord(cap.text(), "Channel a already exists!"));
            }
        }
        // Ended by hand to get the result of leaving the define session, which a destructor could
        // not return.
        ASSERT_EQ(session.end(), 0);
    }
    ASSERT_EQ(archive.close(), 0);
    ASSERT_EQ(archive.open(path.c_str(), 1), 0);
    for (const char* groupName : {"front", "rear"}) {
        for (const char* dimName : {"fast", "slow"}) {
            fwkArchiveTimeDimImpl* dim = archive.getGroup(groupName)->getTimeDim(dimName);
            ASSERT_NE(dim, nullptr);
            fwkArchiveChannelImpl* reopened[3] = {};
            for (int i = 0; i < 3; ++i) {
                reopened[i] = dim->getChannel(definitions[i].name);
            }
            expectWhole(reopened);
        }
    }
    EXPECT_EQ(archive.close(), 0);
}

// A used count declared by the file beyond what the file can store (4 bytes
// of time stamp per slot) is never read whole: the look-ups and searches
// refuse it with 16 and a record (the time slot look-up with -1); windows of
// it still read, and the file stays byte-identical.
TEST_F(TimeDims, DeclaredSlotCountBeyondTheFileIsNeverReadWhole)
{
    const std::string huge = file("huge.hdf5");
    ASSERT_TRUE(writeHugeSlotCountArchive(huge));
    // The file is small although it declares 10^9 slots. At 4 bytes per time stamp it could hold
    // fewer than 50,000.
    EXPECT_LT(std::filesystem::file_size(huge), 200000u);
    const std::vector<char> before = bytes(huge);
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(huge.c_str(), 1), 0);
    fwkArchiveGroupImpl* group = archive.getGroup("Orvane");
    ASSERT_NE(group, nullptr);
    fwkArchiveTimeDimImpl* dim = group->getTimeDim("1000.000000Hz");
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* speed = dim->getChannel("vVehicleIC");
    ASSERT_NE(speed, nullptr);
    // Opening accepts the declared count, and getLength passes it on unchecked. The refusal comes
    // from the calls that would read the whole axis.
    EXPECT_EQ(dim->getLength(), 1000000000ul);
    fwkArchiveTimeDimImpl* target = m_archive.createTimeDim("copy", 1000.0, 16);
    ASSERT_NE(target, nullptr);

    // The limit in the record is the file size divided by 4, so it is worked out from the bytes of
    // this very file.
    const std::string record = "Time dimension 1000.000000Hz holds 1000000000 used slots, more than the " +
                               std::to_string(before.size() / 4) + " read at once";
    fwkVariant value(fwkTYPE_FLOAT32, nullptr, 1);
    fwkVariant values;
    fwkVariant stamps;
    fwkVariant dists;
    unsigned long slot = 0;
    struct Case {
        const char* what;
        // Each entry compares its own return code, because the calls do not agree on one: the
        // first three give 16, while for the query anything but 0 counts as refused.
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"time stamps", [&] { return dim->readTimes(&stamps) == 16; }},
        {"search", [&] { return speed->seekStrictlyMonotonic(&value, 1, &slot) == 16; }},
        {"monotonic search", [&] { return speed->seekMonotonic(&value, 1, &slot) == 16; }},
        {"query",
         [&] { return speed->query(0, 1000, 10, &values, &stamps, &dists, INTERPOLATION_LINEAR, 0) != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StderrCapture cap;
        EXPECT_TRUE(c.refused());
        EXPECT_TRUE(hasRecord(cap.text(), record)) << cap.text();
    }
    {
        // The time slot look-up fails as any of its failures: -1, with no
        // record of its own beside its search's.
        StderrCapture cap;
        EXPECT_EQ(dim->getTimeslot(0, 1), static_cast<unsigned long>(-1));
        EXPECT_EQ(countRecords(cap.text()), 1) << cap.text();
        EXPECT_TRUE(hasRecord(cap.text(), record)) << cap.text();
    }
    EXPECT_EQ(target->getLength(), 0ul);
    // A window reads as usual.
    ASSERT_EQ(speed->read(500000000ul, 3, &values), 0);
    // Slots 500000000 to 500000002 lie within the declared count, so the range check passes, and
    // three rows are small enough to read whatever the count says.
    EXPECT_EQ(values.length(), 3ul);
    ASSERT_EQ(archive.close(), 0);
    EXPECT_EQ(bytes(huge), before);
}

// A file that can store its used count is searched whole however long it is,
// here 100,000,001 slots of one byte (a session of 27.8 h at 1 kHz).
TEST_F(TimeDims, LongSessionIsSearchedWhole)
{
    const unsigned int used = 100000001u;
    const std::string path = file("long.hdf5");
    ASSERT_TRUE(writeHugeSlotCountArchive(path, used, fwkTYPE_INT8));
    // Grows the file to 400,000,004 bytes, which at 4 bytes per slot is exactly enough for the
    // used count. The limit is inclusive, so this file has to pass.
    std::filesystem::resize_file(path, 4ull * used);
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str(), 1), 0);
    fwkArchiveChannelImpl* channel =
        archive.getGroup("Orvane")->getTimeDim("1000.000000Hz")->getChannel("vVehicleIC");
    ASSERT_NE(channel, nullptr);
    const signed char key = 0;
    fwkVariant value(fwkTYPE_INT8, &key);
    // Starts at an index just beyond the last slot, so the check below holds only if the search
    // really stored a result.
    unsigned long slot = used;
    StderrCapture cap;
    EXPECT_EQ(channel->seekMonotonic(&value, 1, &slot), 0);
    EXPECT_LT(slot, static_cast<unsigned long>(used));
    EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
    EXPECT_EQ(archive.close(), 0);
}

// The copy of time stamps and distances takes only a used count that the
// source file is large enough to store (4 bytes of time stamp per slot): a
// small file declaring 10^9 slots is refused with 16 and a record before
// anything is read, while a file that can hold its count is copied also above
// 100,000,000 slots (here into a target too small for it, which then fails on
// the first chunk of time stamps, not on the count).
TEST_F(TimeDims, CopyTakesTheSlotsTheFileCanHold)
{
    struct Case {
        const char* name;
        unsigned int used;
        bool padded; // the file grown (sparse) to 4 bytes per used slot
        int code;
        std::string record;
    };
    const Case cases[] = {
        {"crafted.hdf5", 1000000000u, false, 16, ""},
        {"long.hdf5", 100000001u, true, 13, "Unable to add timestamps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        ASSERT_TRUE(writeHugeSlotCountArchive(path, c.used));
        // Measured before the file is grown, because the record of the first case names this size
        // divided by 4.
        const auto small = std::filesystem::file_size(path);
        ASSERT_LT(small, 200000u);
        if (c.padded) {
            // After this the file is large enough for its count, so the copy passes the first
            // check and goes on to the target.
            std::filesystem::resize_file(path, 4ull * c.used);
        }
        // The case without a fixed record expects the message about the used count, which depends
        // on the measured size and cannot be written into the table.
        const std::string record = !c.record.empty()
                                       ? c.record
                                       : "Time dimension 1000.000000Hz holds " + std::to_string(c.used) +
                                             " used slots, more than the " + std::to_string(small / 4) +
                                             " read at once";
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.open(path.c_str(), 1), 0);
        fwkArchiveTimeDimImpl* dim = archive.getGroup("Orvane")->getTimeDim("1000.000000Hz");
        ASSERT_NE(dim, nullptr);
        // 16 slots of capacity are far too few for the 100,000,001 of the second case, so adding
        // the first chunk fails and the test does not have to copy the whole axis.
        fwkArchiveTimeDimImpl* target = m_archive.createTimeDim(c.name, 1000.0, 16);
        ASSERT_NE(target, nullptr);
        StderrCapture cap;
        EXPECT_EQ(dim->duplicate(target, 0, 1, 0), c.code);
        EXPECT_TRUE(hasRecord(cap.text(), record)) << cap.text();
        // Both failures leave the target empty, whether they come before the first read or while
        // time stamps are being added.
        EXPECT_EQ(target->getLength(), 0ul);
        EXPECT_EQ(archive.close(), 0);
    }
}

// The copy of time stamps and distances moves in chunks: an axis one chunk
// and a few slots long arrives whole, the slots at the chunk's edge included.
TEST_F(TimeDims, CopyOfTimeStampsCrossesChunks)
{
    // One full chunk and a second one of 3 slots, so the copy has to continue at the right offset
    // and stop at a partial chunk.
    const unsigned long n = fwkArchiveTimeDimImpl::COPY_CHUNK_SLOTS + 3;
    fwkArchiveTimeDimImpl* source = m_archive.createTimeDim("source", 1000.0, n);
    fwkArchiveTimeDimImpl* target = m_archive.createTimeDim("target", 1000.0, n);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    // At 1000 Hz the step is 1 ms, so the stamps are 7, 8, 9 and so on. No two neighbours are
    // equal, and a slot lost or doubled at the chunk's edge shifts the rest.
    ASSERT_EQ(source->addSlots(7u, n, 1), 0);
    std::vector<unsigned int> distances(n);
    for (unsigned long i = 0; i < n; ++i) {
        // The distances grow by 3 per slot, starting at 1, and so follow another pattern than the
        // time stamps; mixing up the two channels would be seen.
        distances[i] = static_cast<unsigned int>(3 * i + 1);
    }
    const fwkVariant written = uints(distances);
    ASSERT_EQ(source->getDistChannel()->write(0, n, &written), 0);
    ASSERT_EQ(source->duplicate(target, 0, 1, 0), 0);
    ASSERT_EQ(target->getLength(), n);
    fwkVariant sourceTimes;
    fwkVariant targetTimes;
    ASSERT_EQ(source->getTimeChannel()->read(0, n, &sourceTimes), 0);
    ASSERT_EQ(target->getTimeChannel()->read(0, n, &targetTimes), 0);
    // The sizes are compared first, since memcmp below reads as many bytes from the target as the
    // source has.
    ASSERT_EQ(sourceTimes.size(), targetTimes.size());
    EXPECT_EQ(std::memcmp(sourceTimes.get(0, 0), targetTimes.get(0, 0), sourceTimes.size()), 0);
    fwkVariant targetDists;
    ASSERT_EQ(target->getDistChannel()->read(0, n, &targetDists), 0);
    ASSERT_EQ(targetDists.length(), n);
    EXPECT_EQ(std::memcmp(targetDists.get(0, 0), distances.data(), n * sizeof(unsigned int)), 0);
}
