// Groups, event types and the event series: creation, look-up, channel
// searches, occurrences in time order, the round trip through close and
// reopen, and files whose time bases or channels must be refused.
#include "ArchiveTestSupport.h"
#include "ArchiveWriteRefusal.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Groups = OpenArchiveTest;

// Copies an fwkList into a vector in list order, so that one EXPECT_EQ compares length, content
// and order together and prints both sides when they differ. An empty list gives an empty vector.
template <typename T> std::vector<T> items(const fwkList<T>& list)
{
    std::vector<T> out;
    for (int i = 0; i < list.count(); ++i) {
        out.push_back(list.at(i));
    }
    return out;
}

// Works as items() does, but takes each channel's name, so a test can state the expected channels
// and their order as plain strings. Each pointer in the list is dereferenced unchecked and must
// not be null.
std::vector<std::string> names(const fwkList<fwkArchiveChannelImpl*>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) {
        out.push_back(list.at(i)->getName());
    }
    return out;
}

// The rows that writeThreeSlots stores and that the tests read back after the file was edited from
// outside. Writer and checks share this one array, so a changed value needs no second edit.
const int kThreeValues[3] = {5, 6, 7};

// Closes `archive` after giving it a time dimension "fast" of capacity 4 with
// three used slots (0, 100 and 200 ms) and an int32 channel of each of `names`,
// holding kThreeValues when `written`.
void writeThreeSlots(fwkArchiveImpl* archive, const std::vector<const char*>& names, bool written)
{
    // The ASSERT macros return from this function only, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without that, a test would go on with a
    // half-built file.
    fwkArchiveTimeDimImpl* dim = archive->createTimeDim("fast", 10.0, 4);
    ASSERT_NE(dim, nullptr);
    for (const char* name : names) {
        ASSERT_NE(dim->createChannel(name, "", fwkTYPE_INT32, 1), nullptr);
    }
    // The stamps match the rate of the dimension: 10 Hz is one slot every 100 ms, hence 0, 100 and
    // 200. One of the four slots stays unused.
    const unsigned int stamps[3] = {0, 100, 200};
    fwkVariant ts(fwkTYPE_UINT32, stamps, 3);
    // This overload takes the stamps from a variant and gives 3 here for three stamps. The
    // overload used in EventSeriesIsFullAtItsCapacity gives 0 on success, so the two results must
    // not be checked alike.
    ASSERT_EQ(dim->addSlots(&ts), 3);
    fwkVariant v(fwkTYPE_INT32, kThreeValues, 3);
    for (const char* name : names) {
        // With `written` false the comparison is 0 against 0 and no write takes place: the slots
        // count as used while the channels hold no values of the test.
        ASSERT_EQ(written ? dim->getChannel(name)->write(0, 3, &v) : 0, 0);
    }
    // The archive must be closed here because the callers go on to take the file's bytes or to
    // edit it through netCDF, and both need everything on disk and no second user of the file.
    ASSERT_EQ(archive->close(), 0);
}

// Another writer's copy of the column `var` (an encoded variable of the root
// group over the event series) stored with checksums in chunks of `chunk`
// slots (0: one chunk), one stored byte of slot `slot` (-1: the last, unused
// one) then flipped: the file still opens, reading that slot's chunk fails.
void damageEventColumn(const std::string& path, const char* var, size_t chunk = 0, long slot = -1)
{
    // The same four bytes stand twice, so the marker fits both event columns: a slot of the int32
    // @eventCode takes the first half, a slot of the uint64 @eventData takes all eight. The search
    // further down looks for four bytes only and so finds either.
    const unsigned char marker[8] = {0xDE, 0xC0, 0x17, 0x5A, 0xDE, 0xC0, 0x17, 0x5A};
    rawEdit(path, [&](int nc) {
        int old = -1;
        ASSERT_EQ(nc_inq_varid(nc, var, &old), NC_NOERR);
        nc_type type = NC_NAT;
        int dim = -1;
        int natts = 0;
        ASSERT_EQ(nc_inq_var(nc, old, nullptr, &type, nullptr, &dim, &natts), NC_NOERR);
        size_t slots = 0;
        size_t size = 0;
        ASSERT_EQ(nc_inq_dimlen(nc, dim, &slots), NC_NOERR);
        ASSERT_EQ(nc_inq_type(nc, type, nullptr, &size), NC_NOERR);
        // The marker is copied over exactly one stored value, so a type wider than its eight bytes
        // would make the copy run past the end of the array.
        ASSERT_LE(size, sizeof marker);
        // Variable names are unique within a netCDF group and a variable cannot be deleted, so the
        // old one gives up its name to make room for the copy. It stays readable under the new
        // name, and its data is the source of the copy.
        ASSERT_EQ(nc_rename_var(nc, old, "CHA_000_RWF_0000_replaced"), NC_NOERR);
        int fresh = -1;
        ASSERT_EQ(nc_def_var(nc, var, type, 1, &dim, &fresh), NC_NOERR);
        // The chunk length sets how far the damage reaches, since a checksum covers a whole chunk.
        // One chunk for all slots makes any read of the column fail; chunks of one slot confine
        // the failure to the damaged slot.
        size_t chunkSlots = chunk != 0 ? chunk : slots;
        ASSERT_EQ(nc_def_var_chunking(nc, fresh, NC_CHUNKED, &chunkSlots), NC_NOERR);
        // The checksum turns the flipped byte into a read error. Without it the read would succeed
        // and return a wrong value. Like chunking, it has to be set before the definitions are
        // ended.
        ASSERT_EQ(nc_def_var_fletcher32(nc, fresh, NC_FLETCHER32), NC_NOERR);
        // The attributes are copied one by one by index, as they carry what the archive stores
        // about a channel; the new variable would otherwise have the data but not its description.
        for (int a = 0; a < natts; ++a) {
            char name[NC_MAX_NAME + 1] = {0};
            ASSERT_EQ(nc_inq_attname(nc, old, a, name), NC_NOERR);
            ASSERT_EQ(nc_copy_att(nc, old, name, nc, fresh), NC_NOERR);
        }
        // Definitions end here, before the data of either variable is read or written. The
        // nc_redef at the end of the lambda returns the file to define mode, the state in which
        // the lambda received it.
        ASSERT_EQ(nc_enddef(nc), NC_NOERR);
        std::vector<unsigned char> column(slots * size);
        ASSERT_EQ(nc_get_var(nc, old, column.data()), NC_NOERR);
        // The default -1 selects the last slot: with the 10000 slots of an event series that is
        // slot 9999, which for 8-byte values starts at byte 79992. Slot 3 of the same column
        // starts at byte 24.
        const long at = slot >= 0 ? slot : static_cast<long>(slots) - 1;
        std::copy(marker, marker + size, column.begin() + at * static_cast<long>(size));
        ASSERT_EQ(nc_put_var(nc, fresh, column.data()), NC_NOERR);
        ASSERT_EQ(nc_redef(nc), NC_NOERR);
    });
    // The damage is done on the raw bytes, after rawEdit is through with the file. A change made
    // through netCDF would get a matching checksum and go unnoticed by the reader.
    std::vector<char> file = ArchiveTest::bytes(path);
    // The new variable has a checksum but no compression, so the marker appears in the file byte
    // for byte. The cast to unsigned char matters where char is signed: 0xDE would be negative
    // there and never equal the marker's 222.
    const auto at = std::search(file.begin(), file.end(), marker, marker + 4,
                                [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
    ASSERT_NE(at, file.end());
    *at = static_cast<char>(*at ^ 0x01);
    // Only one bit has changed and the length is the same, so all offsets inside the file still
    // hold and the file opens. Binary mode keeps the platform from translating line ends in the
    // data.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
}

} // namespace

// Follows a new group from creation through look-up by name, refusal of a duplicate or null name,
// and its built-in contents. Refusals are checked twice over: by the null result and by the record
// on stderr, which is captured only for the block concerned.
TEST_F(Groups, NewGroupAndLookups)
{
    fwkArchiveGroupImpl* g = m_archive.createGroup("G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getOwner(), &m_archive);
    EXPECT_EQ(m_archive.getGroup("G"), g);
    // Look-up is case-sensitive: "g" does not find "G".
    EXPECT_EQ(m_archive.getGroup("g"), nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(m_archive.createGroup("G"), nullptr);
        EXPECT_EQ(m_archive.createGroup(nullptr), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Group G already exists!"));
        EXPECT_TRUE(hasRecord(log, "Error on building group: parameter <name> is null"));
    }
    // The refused duplicate neither replaced nor removed the first group; the same object still
    // answers to the name.
    EXPECT_EQ(m_archive.getGroup("G"), g);
    {
        // A null name finds nothing, silently.
        StderrCapture cap;
        EXPECT_EQ(g->getGroup(nullptr), nullptr);
        EXPECT_EQ(g->getTimeDim(nullptr), nullptr);
        EXPECT_EQ(g->getEvent(nullptr), nullptr);
        EXPECT_EQ(g->getFormula(nullptr), nullptr);
        EXPECT_EQ(g->getHierarchicalItem(nullptr), nullptr);
        const std::string log = cap.text();
        EXPECT_EQ(countRecords(log), 0) << log;
    }

    fwkList<fwkArchiveTimeDimImpl*> dims;
    // The getters that fill a list return the pointer they were given, or null on failure. Other
    // tests rely on this when they check only for a non-null result or dereference it directly.
    ASSERT_EQ(g->getTimeDims(&dims), &dims);
    // A group is not empty after creation: it brings its own time dimension "@event", in which the
    // occurrences of its event types are kept. Every count of time dimensions or channels has to
    // allow for it.
    ASSERT_EQ(dims.count(), 1);
    fwkArchiveTimeDimImpl* event = dims.at(0);
    EXPECT_STREQ(event->getName(), "@event");
    EXPECT_TRUE(event->isStructural());
    // This capacity is the limit that EventSeriesIsFullAtItsCapacity runs into.
    EXPECT_EQ(event->getMaxLength(), 10000u);
    EXPECT_EQ(event->getRate(), 0.0);
    fwkList<fwkArchiveChannelImpl*> all;
    ASSERT_EQ(g->getAllChannels(&all, 0), &all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"@time", "@dist", "@eventCode", "@eventData"}));
    EXPECT_EQ(event->getChannel("@eventCode")->getType(), fwkTYPE_INT32);
    EXPECT_EQ(event->getChannel("@eventData")->getType(), fwkTYPE_UINT64);
    EXPECT_STREQ(event->getChannel("@eventCode")->getUnit(), "event ID");
    EXPECT_STREQ(event->getChannel("@eventData")->getUnit(), "event data");

    // Searches below a group, depth-first, built-in channels included.
    fwkArchiveTimeDimImpl* fast = g->createTimeDim("fast", 10.0, 5);
    ASSERT_NE(fast->createChannel("speed", "", fwkTYPE_FLOAT32, 1), nullptr);
    ASSERT_EQ(m_archive.getAllChannels(&all, 1), &all);
    // Four channels of the archive's own @event, four of the @event of G, and three of "fast": its
    // built-in @time and @dist plus "speed". The list still held four entries from the call
    // before, so the total of 11 also shows that the call replaces the content and does not
    // append.
    EXPECT_EQ(all.count(), 4 + 4 + 3);
    // With 0 as the second argument the search stays in the group it is called on, so the archive
    // reports just the four channels of its own @event.
    ASSERT_EQ(m_archive.getAllChannels(&all, 0), &all);
    EXPECT_EQ(all.count(), 4);
    fwkList<fwkArchiveGroupImpl*> groups;
    EXPECT_EQ(items(*m_archive.getGroups(&groups)), std::vector<fwkArchiveGroupImpl*>{g});
    StderrCapture cap;
    EXPECT_EQ(m_archive.getAllChannels(nullptr, 1), nullptr);
    EXPECT_EQ(m_archive.getChannel(nullptr, 1), nullptr);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <outList> is null"));
}

// A name whose encoded form would pass netCDF's 255 characters is refused
// with 13 before anything is defined.
TEST_F(Groups, NameTooLongToEncodeIsRefused)
{
    // An encoded name is a header of 17 characters, such as "CHA_000_RWF_0000_", followed by the
    // name itself. 17 + 238 gives exactly 255, the longest that netCDF takes; one character more
    // gives 256.
    const std::string longest(238, 'g');
    ASSERT_NE(m_archive.createGroup(longest.c_str()), nullptr);
    const std::string tooLong(239, 'g');
    {
        StderrCapture cap;
        // createGroup only tells success from failure, so the group is built by hand to see the
        // code itself. The test owns this object and has to delete it, as it was not created
        // through the archive.
        fwkArchiveGroupImpl* group = new fwkArchiveGroupImpl(&m_archive);
        EXPECT_EQ(group->build(tooLong.c_str()), 13);
        delete group;
        EXPECT_EQ(m_archive.createGroup(tooLong.c_str()), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Unable to create encoded name"));
        EXPECT_TRUE(hasRecord(log, "Unable to build group " + tooLong + " [error code: 13]"));
    }
    fwkList<fwkArchiveGroupImpl*> groups;
    ASSERT_NE(m_archive.getGroups(&groups), nullptr);
    EXPECT_EQ(groups.count(), 1);
    // The count is checked again from the file, to show that the refused group left nothing behind
    // that a later load would pick up.
    reopen();
    ASSERT_NE(m_archive.getGroups(&groups), nullptr);
    EXPECT_EQ(groups.count(), 1);
}

// An empty name would be stored as the bare header of an encoded name, which
// no load decodes: the whole file would no longer open.
TEST_F(Groups, EmptyNamesAreRefusedAndTheFileOpens)
{
    fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("10Hz", 10.0, 100);
    ASSERT_NE(dim, nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(m_archive.createGroup(""), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Parameter <name=> is not valid")) << cap.text();
    }
    {
        StderrCapture cap;
        EXPECT_EQ(dim->createChannel("", "", fwkTYPE_INT32, 1), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Parameter <name=> is not valid")) << cap.text();
    }
    reopen();
    fwkList<fwkArchiveGroupImpl*> groups;
    ASSERT_NE(m_archive.getGroups(&groups), nullptr);
    EXPECT_EQ(groups.count(), 0);
    ASSERT_NE(m_archive.getTimeDim("10Hz"), nullptr);
    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_NE(m_archive.getTimeDim("10Hz")->getChannels(&channels), nullptr);
    EXPECT_EQ(channels.count(), 2); // its built-in time and distance channels only
}

// Event types get ids in order of creation, from 0, and all their occurrences share one series
// sorted by time stamp. The test builds such a series out of order, then checks the look-ups by
// slot, by id and by name against it, and at last the codes for bad ids, names and slots.
TEST_F(Groups, EventTypesAndOccurrences)
{
    fwkArchiveGroupImpl* g = m_archive.createGroup("session");
    fwkArchiveEventImpl* a = g->createEvent("A");
    fwkArchiveEventImpl* b = g->createEvent("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getEventId(), 0);
    EXPECT_EQ(b->getEventId(), 1);
    {
        StderrCapture cap;
        EXPECT_EQ(g->createEvent("A"), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Event A already exists!"));
    }
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    fwkList<unsigned long> slots;
    {
        StderrCapture cap;
        // With the series still empty, the two look-ups of a known event differ in their code: 27
        // by name, 22 by id. An unknown name gives 0 with empty lists, so the code 0 alone does
        // not prove that the event type exists.
        EXPECT_EQ(g->getEventOccurrences("A", &times, &data, 0), 27); // no occurrence yet
        EXPECT_EQ(g->getEventSlots(0, &slots, 0), 22);
    }
    EXPECT_EQ(g->getEventOccurrences("nobody", &times, &data, 0), 0);
    EXPECT_EQ(times.count() + data.count(), 0);

    // The result is the slot the occurrence got, and a later insertion can move it. 300 goes to
    // slot 0; 100 is earlier, takes slot 0 and pushes 300 to slot 1; 200 then lands between them
    // in slot 1. The series ends as 100, 200, 300.
    EXPECT_EQ(g->addEventSlot(0, 300, 7), 0);
    EXPECT_EQ(g->addEventSlot(1, 100, 8), 0);
    EXPECT_EQ(g->addEventSlot(0, 200, 9), 1);
    fwkVariant col;
    ASSERT_EQ(g->getTimeDim("@event")->getTimeChannel()->read(0, 3, &col), 0);
    EXPECT_EQ(col.getAs<unsigned int>(0, 0), 100u);
    EXPECT_EQ(col.getAs<unsigned int>(2, 0), 300u);
    unsigned int t = 0;
    unsigned long long d = 0;
    // An insertion has to move the time, code and data columns together. In time order the
    // occurrences are 100 (event 1, data 8), 200 (event 0, data 9) and 300 (event 0, data 7); a
    // column left behind would show up here as a wrong pairing.
    const unsigned long long expectedData[3] = {8, 9, 7};
    const int expectedCodes[3] = {1, 0, 0};
    ASSERT_EQ(g->getTimeDim("@event")->getChannel("@eventCode")->read(0, 3, &col), 0);
    for (unsigned long s = 0; s < 3; ++s) {
        ASSERT_EQ(g->getEventOccurrence(s, &t, &d), 0);
        EXPECT_EQ(d, expectedData[s]);
        EXPECT_EQ(col.getAs<int>(s, 0), expectedCodes[s]);
    }
    // Both outputs are optional: with two null pointers the call still succeeds for a slot that
    // exists.
    EXPECT_EQ(g->getEventOccurrence(0, nullptr, nullptr), 0);

    ASSERT_EQ(g->getEventSlots(0, &slots, 0), 0);
    EXPECT_EQ(items(slots), (std::vector<unsigned long>{1, 2}));
    // getEventSlots adds to the list it is given, so the list must be emptied between calls. A
    // slot already present makes the call fail, as the last of these three calls shows with code
    // 12.
    slots.clear();
    // The last argument is the slot from which the search starts, so of slots 1 and 2 only the
    // second is found.
    ASSERT_EQ(g->getEventSlots(0, &slots, 2), 0);
    EXPECT_EQ(items(slots), std::vector<unsigned long>{2});
    ASSERT_EQ(g->getEventSlots(0, &slots, 0), 12); // 2 is already in the list
    unsigned long next = 99;
    // Slot 0 belongs to event 1, so the first slot of event 0 is 1.
    EXPECT_EQ(g->getNextEventSlot(0, &next, 0), 0);
    EXPECT_EQ(next, 1u);
    // The only occurrence of event 1 is in slot 0, before the start slot 1. The search ends with
    // 27 and leaves `next` as the previous call set it.
    EXPECT_EQ(g->getNextEventSlot(1, &next, 1), 27);
    EXPECT_EQ(next, 1u);

    struct Query {
        unsigned int from;
        std::vector<unsigned int> times;
        std::vector<unsigned long long> data;
    };
    // The start is a time stamp, not a slot, and need not match an occurrence: 150 lies between
    // 100 and 200 and gives 200 and 300. A start after the last occurrence is no error; it gives 0
    // and empty lists.
    const Query queries[] = {
        {0, {200, 300}, {9, 7}}, {250, {300}, {7}}, {150, {200, 300}, {9, 7}}, {301, {}, {}}};
    for (const Query& q : queries) {
        SCOPED_TRACE(q.from);
        // Unlike getEventSlots, this call replaces what the lists held: they are reused for each
        // query without being cleared, and still match exactly.
        ASSERT_EQ(g->getEventOccurrences("A", &times, &data, q.from), 0);
        EXPECT_EQ(items(times), q.times);
        EXPECT_EQ(items(data), q.data);
    }
    // Every occurrence is kept, also with a data value or a time stamp seen
    // before (occurrences added by name all carry data 0).
    EXPECT_EQ(g->addEventSlot(0, 400, 9), 3);
    // Equal time stamps keep the order in which they were added. The second 400 gets slot 4, after
    // the first in slot 3, and so the data values at 400 read 9 and then 0.
    EXPECT_EQ(g->addEventSlot("A", 400), 4);
    EXPECT_EQ(g->addEventSlot("A", 500), 5);
    ASSERT_EQ(g->getEventOccurrences("A", &times, &data, 0), 0);
    EXPECT_EQ(items(times), (std::vector<unsigned int>{200, 300, 400, 400, 500}));
    EXPECT_EQ(items(data), (std::vector<unsigned long long>{9, 7, 9, 0, 0}));

    StderrCapture cap;
    // The ids in use are 0 and 1, so 2 is the first that names no event type. addEventSlot reports
    // failure as -1, since 0 is a valid slot, while the look-ups return a positive code.
    EXPECT_EQ(g->addEventSlot(2, 10, 0), -1);
    EXPECT_EQ(g->getEventSlots(2, &slots, 0), 23);
    EXPECT_EQ(g->getNextEventSlot(3, &next, 0), 23);
    EXPECT_EQ(g->addEventSlot("C", 10), -1);
    // The six occurrences fill slots 0 to 5, so 6 is the first slot out of range.
    EXPECT_EQ(g->getEventOccurrence(6, &t, &d), 22);
    EXPECT_EQ(g->getEventSlots("C", &slots, 0), 9);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Invalid event id 2"));
    EXPECT_TRUE(hasRecord(log, "Invalid event id 3"));
    EXPECT_TRUE(hasRecord(log, "Bad event name C"));
    EXPECT_TRUE(hasRecord(log, "Parameter <slot> out of range"));
    // Three occurrences at first and three later make six: the refused calls above added none.
    EXPECT_EQ(g->getTimeDim("@event")->getLength(), 6u);
}

// A negative event id names no event type and is not refused: its
// occurrences take their place in the series, are found by that id and come
// back after reopening, and no event type sees them.
TEST_F(Groups, NegativeEventIdRoundTrip)
{
    fwkArchiveGroupImpl* g = m_archive.createGroup("G");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->createEvent("A"), nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(g->addEventSlot(0, 100, 1), 0);
        EXPECT_EQ(g->addEventSlot(-1, 200, 2), 1);
        // The stamp 50 is the earliest and takes slot 0. The series is then 50 (id -1, data 3),
        // 100 (id 0, data 1) and 200 (id -1, data 2), which puts the id -1 in slots 0 and 2.
        EXPECT_EQ(g->addEventSlot(-1, 50, 3), 0);
        EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
    }
    // The lambda holds `g` by reference on purpose: the same checks run before and after the
    // reopen, and the second run must use the group looked up anew.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        fwkList<unsigned long> slots;
        ASSERT_EQ(g->getEventSlots(-1, &slots, 0), 0);
        EXPECT_EQ(items(slots), (std::vector<unsigned long>{0, 2}));
        unsigned long next = 99;
        EXPECT_EQ(g->getNextEventSlot(-1, &next, 1), 0);
        EXPECT_EQ(next, 2u);
        // An unused negative id gives 27, nothing found. An id beyond the last event type is
        // treated differently and gives 23 in EventTypesAndOccurrences.
        EXPECT_EQ(g->getNextEventSlot(-2, &next, 0), 27);
        unsigned int t = 0;
        unsigned long long d = 0;
        ASSERT_EQ(g->getEventOccurrence(2, &t, &d), 0);
        EXPECT_EQ(t, 200u);
        EXPECT_EQ(d, 2u);
        fwkList<unsigned int> times;
        fwkList<unsigned long long> data;
        ASSERT_EQ(g->getEventOccurrences("A", &times, &data, 0), 0);
        EXPECT_EQ(items(times), std::vector<unsigned int>{100});
        EXPECT_EQ(items(data), std::vector<unsigned long long>{1});
    };
    check("added");
    reopen();
    // The pointer from before the reopen belongs to the content that was closed, so the group has
    // to be fetched again by name.
    g = m_archive.getGroup("G");
    ASSERT_NE(g, nullptr);
    check("reopened");
}

// A failed event type build keeps in the file what it had written: the count
// does not cover it, so the file opens with the other event types, and the
// next event type of that id writes over it.
TEST_F(Groups, FailedEventBuildKeepsItsWritesOutsideTheCount)
{
    ASSERT_NE(m_archive.createEvent("A"), nullptr);
    struct Case {
        const char* what;
        std::string name;
        const char* refusedWrite; // encoded name of the write refused, or null
        int code;
        const char* record;            // of the failing step
        std::vector<const char*> kept; // attributes the build wrote
    };
    // Both builds fail at the name, after the description was written. In the first case the @name
    // attribute cannot even be created, so only the description remains. In the second it is
    // created, but 300 characters do not fit, so both attributes remain. The second case runs on
    // the same archive and so builds over what the first left.
    const Case cases[] = {
        {"name not created",
         "B",
         "EVE_001___F_0257_@name",
         13,
         "Unable to create structural attributes",
         {"EVE_001___F_0256_@description"}},
        {"name longer than its attribute",
         std::string(300, 'x'),
         nullptr,
         13,
         "Unable to set structural feature value name",
         {"EVE_001___F_0256_@description", "EVE_001___F_0257_@name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The optional lets one loop serve both cases: the refusal is set up only where a case
            // names a write. It lives no longer than this block, so closing and reopening the
            // archive run without it.
            std::optional<RefusedAttributeWrite> refused;
            if (c.refusedWrite != nullptr) {
                refused.emplace(c.refusedWrite);
            }
            StderrCapture cap;
            EXPECT_EQ(m_archive.createEvent(c.name.c_str()), nullptr);
            const std::string log = cap.text();
            EXPECT_TRUE(hasRecord(log, c.record)) << log;
            EXPECT_TRUE(hasRecord(log, "Unable to build time event " + c.name +
                                           " [error code: " + std::to_string(c.code) + "]"))
                << log;
        }
        EXPECT_EQ(m_archive.getEvent(c.name.c_str()), nullptr);
        ASSERT_EQ(m_archive.close(), 0);
        int nc = -1;
        // The leftovers are looked up through netCDF directly, because the archive loads only as
        // many event types as its count says and would not show them.
        ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
        for (const char* coded : c.kept) {
            int attnum = -1;
            EXPECT_EQ(nc_inq_attid(nc, NC_GLOBAL, coded, &attnum), NC_NOERR) << coded;
        }
        int count = 0;
        EXPECT_EQ(nc_get_att_int(nc, NC_GLOBAL, "ARC_000___F_0001_@eventCount", &count), NC_NOERR);
        // The count still covers "A" alone. This is what keeps the half-written event type out of
        // the next load.
        EXPECT_EQ(count, 1);
        nc_close(nc);
        // The archive is opened again both to show that the leftovers do no harm and because the
        // next case needs it open.
        ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
        fwkList<fwkArchiveEventImpl*> events;
        ASSERT_NE(m_archive.getEvents(&events), nullptr);
        ASSERT_EQ(events.count(), 1);
        EXPECT_STREQ(events.at(0)->getName(), "A");
    }
    fwkArchiveEventImpl* next = m_archive.createEvent("C");
    ASSERT_NE(next, nullptr);
    // The failed builds used up no id: "C" gets 1, the id they had tried, and overwrites their
    // attributes. The look-ups after the reopen show that its own name was stored.
    EXPECT_EQ(next->getEventId(), 1);
    reopen();
    ASSERT_NE(m_archive.getEvent("C"), nullptr);
    EXPECT_EQ(m_archive.getEvent("C")->getEventId(), 1);
    EXPECT_EQ(m_archive.getEvent("A")->getEventId(), 0);
}

// Fills the event series up to its capacity of 10000 and checks both sides of the limit: the last
// free slot is still given out, and the next occurrence is refused with -1 and a record.
TEST_F(Groups, EventSeriesIsFullAtItsCapacity)
{
    ASSERT_NE(m_archive.createEvent("tick"), nullptr);
    fwkArchiveTimeDimImpl* event = m_archive.getTimeDim("@event");
    // Slots 0 to 9998 are taken in one call instead of by 9999 single occurrences. As their stamps
    // are all 0, the occurrence at 5 sorts behind them and gets slot 9999, the last one.
    ASSERT_EQ(event->addSlots(0, 9999, 1), 0); // the rate 0 keeps every stamp at 0
    EXPECT_EQ(m_archive.addEventSlot(0, 5, 1), 9999);
    StderrCapture cap;
    EXPECT_EQ(m_archive.addEventSlot(0, 6, 1), -1);
    EXPECT_TRUE(hasRecord(cap.text(), "Unable to add new timeslot"));
}

// Groups, time dimensions, event types and occurrences, and the event t0 come
// back from the file in their creation order.
TEST_F(Groups, RoundTripThroughReopen)
{
    fwkArchiveGroupImpl* g = m_archive.createGroup("G");
    fwkArchiveGroupImpl* inner = g->createGroup("inner");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(m_archive.createGroup("H"), nullptr);
    // The names are out of alphabetical order, so a load that sorted them by name would not pass
    // for one that keeps the creation order. A time dimension and an event type may share a name
    // within a group.
    for (const char* name : {"b", "a", "c"}) {
        ASSERT_NE(g->createTimeDim(name, 1.0, 3), nullptr);
        ASSERT_NE(g->createEvent(name), nullptr);
    }
    ASSERT_NE(inner->createTimeDim("deep", 2.0, 2), nullptr);
    ASSERT_EQ(g->setEventT0(42), 0);
    ASSERT_EQ(g->addEventSlot("c", 20), 0);
    // Id 1 is "a", the second event type created. Its stamp 10 is earlier than the 20 of "c", so
    // it also gets slot 0 and moves the other to slot 1.
    ASSERT_EQ(g->addEventSlot(1, 10, 77), 0);
    ASSERT_EQ(g->setDescription("group G"), 0);
    reopen();

    g = m_archive.getGroup("G");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->getDescription(), "group G");
    ASSERT_NE(m_archive.getGroup("H"), nullptr);
    inner = g->getGroup("inner");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->getTimeDim("deep"), nullptr);
    EXPECT_EQ(inner->getTimeDim("deep")->getRate(), 2.0);
    fwkList<fwkArchiveTimeDimImpl*> dims;
    ASSERT_NE(g->getTimeDims(&dims), nullptr);
    std::vector<std::string> dimNames;
    for (int i = 0; i < dims.count(); ++i) {
        dimNames.push_back(dims.at(i)->getName());
    }
    // "@event" comes first because the group creates it itself, before any dimension is added to
    // it.
    EXPECT_EQ(dimNames, (std::vector<std::string>{"@event", "b", "a", "c"}));
    fwkList<fwkArchiveEventImpl*> events;
    ASSERT_NE(g->getEvents(&events), nullptr);
    ASSERT_EQ(events.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events.at(i)->getEventId(), i);
    }
    EXPECT_STREQ(events.at(1)->getName(), "a");
    EXPECT_EQ(g->getEvent("c")->getEventId(), 2);
    EXPECT_EQ(g->getEventT0(), 42u);
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    ASSERT_EQ(g->getEventOccurrences("a", &times, &data, 0), 0);
    EXPECT_EQ(items(times), std::vector<unsigned int>{10});
    EXPECT_EQ(items(data), std::vector<unsigned long long>{77});
    ASSERT_EQ(g->getEventOccurrences("c", &times, &data, 0), 0);
    EXPECT_EQ(items(times), std::vector<unsigned int>{20});
    // A new event type after the reopen continues the ids.
    fwkArchiveEventImpl* d = g->createEvent("d");
    ASSERT_NE(d, nullptr);
    // The three loaded event types hold the ids 0 to 2. Starting again from 0 would mix the
    // occurrences of "d" with those already stored for "b".
    EXPECT_EQ(d->getEventId(), 3);
}

// Files written by another writer whose time bases or channels cannot be
// honoured are refused with a code and a record, unchanged, and still close.
TEST_F(Groups, HostileTimeBasesAreRefused)
{
    ASSERT_NE(m_archive.createTimeDim("fast", 10.0, 4), nullptr);
    ASSERT_EQ(m_archive.close(), 0);
    using Case = HostileCase;
    const unsigned int tooMany = 5;
    // The edits address the dimension "fast" by number: 001 in the encoded names of the dimension,
    // its attributes and its channels, as 000 is the built-in @event. Each case breaks one thing
    // only, so that the code and the record can be tied to it.
    const Case cases[] = {
        {"more used slots than the capacity",
         [&](int nc) { nc_put_att_uint(nc, NC_GLOBAL, "DIM_001___F_0001_@slotNum", NC_UINT, 1, &tooMany); },
         18, "Bad archive format: time dimension fast counts 5 used slots in 4"},
        {"no @dist",
         [](int nc) {
             // netCDF has no call to delete a variable, so @dist is made to vanish by a name that
             // no longer marks it as a channel.
             int v = -1;
             nc_inq_varid(nc, "CHA_001_RWF_0000_@dist", &v);
             nc_rename_var(nc, v, "FIE_001_RWF_0000_@dist");
         },
         13, "Unable to load structural channel @dist"},
        {"a variable of three dimensions",
         [](int nc) {
             // The first of the three dimensions is the time dimension itself, so that the
             // variable belongs to "fast" and is refused for its shape alone.
             int dims[3] = {0, 0, 0};
             nc_inq_dimid(nc, "DIM_001_____0000_", &dims[0]);
             nc_def_dim(nc, "x", 2, &dims[1]);
             nc_def_dim(nc, "y", 2, &dims[2]);
             int v = -1;
             nc_def_var(nc, "CHA_001_RWF_0000_cube", NC_INT, 3, dims, &v);
         },
         13, "Bad archive format: too many dimensions"},
        {"no @event base",
         [](int nc) {
             int v = -1;
             nc_inq_dimid(nc, "DIM_000_____0000_", &v);
             nc_rename_dim(nc, v, "DIM_900_____0000_");
         },
         13, "Unable to load structural dimension @event"},
        {"a name of 257 characters without its NUL",
         [](int nc) {
             // nc_put_att_text stores exactly the given number of characters and adds no NUL, so
             // the attribute is full to its last byte.
             const std::string name(257, 'n');
             nc_put_att_text(nc, NC_GLOBAL, "DIM_001___F_0257_@name", name.size(), name.data());
         },
         13, "Bad archive format: text attribute @name has no terminating NUL"},
    };
    // The bytes are taken once and every case edits its own copy, so one case's damage does not
    // reach the next.
    const std::vector<char> pristine = bytes(m_path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index comes from the distance between `c` and the start of the array, which holds
        // only while the loop takes `c` by reference. It gives each case a file of its own, from
        // hostile_0.hdf5 on.
        const std::string path = file(std::string("hostile_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(pristine, path, c.edit);
        expectRefusedUnchanged(path, c.code, c.message);
    }
}

// A channel whose polynomial another writer stored short loads with the
// values stored: the file opens and every channel still reads.
TEST_F(Groups, ShortPolynomialLeavesTheFileReadable)
{
    ASSERT_NO_FATAL_FAILURE(writeThreeSlots(&m_archive, {"a", "b"}, true));
    rawEdit(m_path, [](int nc) {
        int var = -1;
        // Only "b" is changed; "a" stays as the archive wrote it and serves for comparison.
        ASSERT_EQ(nc_inq_varid(nc, "CHA_001_RWF_0000_b", &var), NC_NOERR);
        const double two[2] = {0, 1};
        // Writing an attribute that exists replaces it, length included: two coefficients now
        // stand where the numeric type test stores seven.
        ASSERT_EQ(nc_put_att_double(nc, var, "CHA_000___F_0007_@polinomial", NC_DOUBLE, 2, two), NC_NOERR);
    });

    ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
    fwkArchiveTimeDimImpl* dim = m_archive.getTimeDim("fast");
    ASSERT_NE(dim, nullptr);
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        fwkArchiveChannelImpl* channel = dim->getChannel(name);
        ASSERT_NE(channel, nullptr);
        fwkVariant out;
        ASSERT_EQ(channel->read(0, 3, &out), 0);
        ASSERT_EQ(out.length(), 3u);
        for (unsigned long i = 0; i < 3; ++i) {
            EXPECT_EQ(out.getAs<int>(i, 0), kThreeValues[i]);
        }
    }
    EXPECT_NE(dim->getChannel("a")->getPolynomial(), nullptr);
    StderrCapture cap;
    const fwkVariant* poly = dim->getChannel("b")->getPolynomial();
    ASSERT_NE(poly, nullptr);
    // The polynomial comes back with the two stored coefficients; it is not filled up to seven.
    EXPECT_EQ(poly->length(), 2u);
    EXPECT_EQ(poly->getAs<double>(1, 0), 1.0);
    EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
}

// A channel that no value can hold (a type outside the variant's, no column or
// more columns than a read allocates) is listed with the file's other
// channels: the file opens, that channel's reads, writes and searches fail
// with a code and the other channels read their data.
TEST_F(Groups, UnreadableChannelLeavesTheFileReadable)
{
    ASSERT_NO_FATAL_FAILURE(writeThreeSlots(&m_archive, {"a"}, true));
    const std::vector<char> seed = bytes(m_path);

    // The variable "bad" of `type` over the time dimension and, unless
    // `columns` is negative, a column dimension of that length (0: unlimited
    // and empty).
    auto bad = [](nc_type type, long columns) {
        return [type, columns](int nc) {
            int dims[2] = {-1, -1};
            ASSERT_EQ(nc_inq_dimid(nc, "DIM_001_____0000_", &dims[0]), NC_NOERR);
            if (columns >= 0) {
                ASSERT_EQ(nc_def_dim(nc, "DEP_001_RWF_0000_bad", static_cast<size_t>(columns), &dims[1]),
                          NC_NOERR);
            }
            ASSERT_TRUE(defineChannelLike(nc, "CHA_001_RWF_0000_a", "CHA_001_RWF_0000_bad", type,
                                          columns >= 0 ? 2 : 1, dims));
        };
    };
    struct Case {
        const char* what;
        std::function<void(int)> edit;
        fwkTYPE type;
        unsigned long depth;
        int readCode;  // the plain read's
        int writeCode; // a write of three rows of the channel's type (int32 where it has none)
        const char* record;
    };
    // The cases fall into two kinds. Where the type is the trouble, a read gives 22 and a write
    // 13; where the column count is, both give 18 and a record names the channel and its count.
    // Type and depth are still reported in all four.
    const Case cases[] = {
        {"strings", bad(NC_STRING, -1), fwkTYPE_STRING, 1, 22, 13, nullptr},
        {"a compound type",
         [&bad](int nc) {
             nc_type pair = NC_NAT;
             // The type is 8 bytes long, two 4-byte integers at offsets 0 and 4. It has to exist
             // in the file before a variable can use it, so the edit defines it first and only
             // then runs the edit made by `bad`.
             ASSERT_EQ(nc_def_compound(nc, 8, "pair", &pair), NC_NOERR);
             ASSERT_EQ(nc_insert_compound(nc, pair, "x", 0, NC_INT), NC_NOERR);
             ASSERT_EQ(nc_insert_compound(nc, pair, "y", 4, NC_INT), NC_NOERR);
             bad(pair, -1)(nc);
         },
         fwkTYPE_UNDEF, 1, 22, 13, nullptr},
        {"no column", bad(NC_BYTE, NC_UNLIMITED), fwkTYPE_INT8, 0, 18, 18,
         "Bad archive format: channel bad has 0 columns"},
        {"more columns than a read allocates", bad(NC_BYTE, 65537), fwkTYPE_INT8, 65537, 18, 18,
         "Bad archive format: channel bad has 65537 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, starting from the seed again. The archive must
        // therefore be closed at the end of every pass, also when opening failed.
        editedCopy(seed, m_path, c.edit);
        {
            StderrCapture cap;
            const int opened = m_archive.open(m_path.c_str());
            if (opened != 0) {
                ADD_FAILURE() << "open gave " << opened << "\n" << cap.text();
                m_archive.close();
                continue;
            }
        }
        fwkArchiveTimeDimImpl* dim = m_archive.getTimeDim("fast");
        ASSERT_NE(dim, nullptr);
        fwkList<fwkArchiveChannelImpl*> channels;
        ASSERT_NE(dim->getChannels(&channels), nullptr);
        EXPECT_EQ(names(channels), (std::vector<std::string>{"@time", "@dist", "a", "bad"}));
        fwkArchiveChannelImpl* channel = dim->getChannel("bad");
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->getType(), c.type);
        EXPECT_EQ(channel->getDepth(), c.depth);

        StderrCapture cap;
        fwkVariant out;
        EXPECT_EQ(channel->read(0, 3, &out), c.readCode);
        if (c.record != nullptr) {
            EXPECT_TRUE(hasRecord(cap.text(), c.record)) << cap.text();
        }
        // The sampled reads are tried at the dimension's own rate of 10.0 and at half of it, so
        // that both the matching and the differing rate meet the bad channel.
        EXPECT_NE(channel->read(0, 3, 10.0, &out, INTERPOLATION_LINEAR, 0), 0);
        EXPECT_NE(channel->read(0, 3, 5.0, &out, INTERPOLATION_LINEAR, 0), 0);
        fwkVariant mins;
        fwkVariant maxs;
        fwkVariant lowest(fwkTYPE_INT8, 1, 1, 0, 0);
        fwkVariant highest(fwkTYPE_INT8, 1, 1, 0, 0);
        EXPECT_NE(channel->readMinMax(0, 1, 10.0, &mins, &lowest, &maxs, &highest), 0);
        fwkVariant times;
        fwkVariant dists;
        EXPECT_NE(channel->query(0, 200, 0, &out, &times, &dists, INTERPOLATION_NONE, 0), 0);
        EXPECT_NE(channel->query(0, 200, 50, &out, &times, &dists, INTERPOLATION_LINEAR, 0), 0);
        // The value searched for and the rows written have the channel's own type in the int8
        // cases, so these calls fail over the columns and not over a type that differs.
        const fwkTYPE rowType = c.type == fwkTYPE_INT8 ? fwkTYPE_INT8 : fwkTYPE_INT32;
        fwkVariant one(rowType, 1, 1, 0, 0);
        unsigned long slot = 99;
        EXPECT_EQ(channel->seekMonotonic(&one, 1, &slot), 13);
        EXPECT_EQ(channel->seekStrictlyMonotonic(&one, 1, &slot), 13);
        // A failed search leaves the output alone: the slot still holds the 99 set before.
        EXPECT_EQ(slot, 99u);
        fwkVariant rows(rowType, 3, 1, 0, 1);
        EXPECT_EQ(channel->write(0, 3, &rows), c.writeCode);
        fwkVariant undefinedRows(fwkTYPE_UNDEF, nullptr, 3);
        EXPECT_NE(channel->write(0, 3, &undefinedRows), 0);

        fwkVariant kept;
        // The good channel is read after all the failed calls, refused writes included, so this
        // also shows that none of them touched its data.
        ASSERT_EQ(dim->getChannel("a")->read(0, 3, &kept), 0);
        ASSERT_EQ(kept.length(), 3u);
        for (unsigned long i = 0; i < 3; ++i) {
            EXPECT_EQ(kept.getAs<int>(i, 0), kThreeValues[i]);
        }
        ASSERT_EQ(m_archive.close(), 0);
    }
}

// Numbers that another writer stored in another numeric type load and read
// converted: the file opens and its data reads as before.
TEST_F(Groups, NumbersOfAnotherNumericTypeReadConverted)
{
    // The values are not needed here, so the channel stays unwritten; the read below is checked
    // for its code and its three rows only.
    ASSERT_NO_FATAL_FAILURE(writeThreeSlots(&m_archive, {"a"}, false));
    // Wraps an edit of one channel attribute into the form the table expects, finding the variable
    // of "a" first. The edit is captured by value, as the wrapper outlives the argument.
    auto onChannel = [](const std::function<void(int, int)>& edit) {
        return [edit](int nc) {
            int var = -1;
            ASSERT_EQ(nc_inq_varid(nc, "CHA_001_RWF_0000_a", &var), NC_NOERR);
            edit(nc, var);
        };
    };
    using Check = std::function<void(fwkArchiveTimeDimImpl*)>;
    struct Case {
        const char* what;
        std::function<void(int)> edit;
        Check check;
    };
    const Case cases[] = {
        {"rate as float",
         [](int nc) {
             // 2.5 is exact in a float, so it can be compared with a double without tolerance, and
             // it differs from the rate 10.0 given at creation, which proves that the new
             // attribute was read.
             const float rate = 2.5f;
             ASSERT_EQ(nc_del_att(nc, NC_GLOBAL, "DIM_001___F_0001_@rate"), NC_NOERR);
             ASSERT_EQ(nc_put_att_float(nc, NC_GLOBAL, "DIM_001___F_0001_@rate", NC_FLOAT, 1, &rate),
                       NC_NOERR);
         },
         [](fwkArchiveTimeDimImpl* d) { EXPECT_EQ(d->getRate(), 2.5); }},
        {"slot count as short",
         [](int nc) {
             // The number stays the one already in use, as only the type is under test: a
             // different count would change how many rows the read below can return.
             const short used = 3;
             ASSERT_EQ(nc_del_att(nc, NC_GLOBAL, "DIM_001___F_0001_@slotNum"), NC_NOERR);
             ASSERT_EQ(nc_put_att_short(nc, NC_GLOBAL, "DIM_001___F_0001_@slotNum", NC_SHORT, 1, &used),
                       NC_NOERR);
         },
         [](fwkArchiveTimeDimImpl* d) { EXPECT_EQ(d->getLength(), 3ul); }},
        {"t0 as int",
         [](int nc) {
             const int t0 = 42;
             ASSERT_EQ(nc_del_att(nc, NC_GLOBAL, "DIM_001___F_0001_@t0"), NC_NOERR);
             ASSERT_EQ(nc_put_att_int(nc, NC_GLOBAL, "DIM_001___F_0001_@t0", NC_INT, 1, &t0), NC_NOERR);
         },
         [](fwkArchiveTimeDimImpl* d) { EXPECT_EQ(d->getT0(), 42ull); }},
        {"format as short", onChannel([](int nc, int var) {
             // This case has no check of its own; it rests on the file opening and the channel
             // reading without a record.
             const short format = 1;
             ASSERT_EQ(nc_del_att(nc, var, "CHA_000___F_0001_@format"), NC_NOERR);
             ASSERT_EQ(nc_put_att_short(nc, var, "CHA_000___F_0001_@format", NC_SHORT, 1, &format), NC_NOERR);
         }),
         [](fwkArchiveTimeDimImpl*) {}},
        {"polynomial as float", onChannel([](int nc, int var) {
             const float poly[7] = {0.5f, 2, 0, 0, 0, 0, 0};
             ASSERT_EQ(nc_del_att(nc, var, "CHA_000___F_0007_@polinomial"), NC_NOERR);
             ASSERT_EQ(nc_put_att_float(nc, var, "CHA_000___F_0007_@polinomial", NC_FLOAT, 7, poly),
                       NC_NOERR);
         }),
         [](fwkArchiveTimeDimImpl* d) {
             const fwkVariant* poly = d->getChannel("a")->getPolynomial();
             ASSERT_NE(poly, nullptr);
             EXPECT_EQ(poly->getAs<double>(0, 0), 0.5);
             EXPECT_EQ(poly->getAs<double>(1, 0), 2.0);
         }},
    };
    const std::vector<char> pristine = bytes(m_path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(std::string("numeric_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(pristine, path, c.edit);
        fwkArchiveImpl archive;
        StderrCapture cap;
        if (!openReadOnly(&archive, path, cap)) {
            continue;
        }
        fwkArchiveTimeDimImpl* fast = archive.getTimeDim("fast");
        ASSERT_NE(fast, nullptr);
        c.check(fast);
        fwkVariant out;
        ASSERT_EQ(fast->getChannel("a")->read(0, 3, &out), 0);
        EXPECT_EQ(out.length(), 3u);
        // The conversion is silent: neither opening nor reading may leave a record.
        EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
        EXPECT_EQ(archive.close(), 0);
    }
}

// Occurrences read from a file whose event codes or event data cannot be read
// fail with the read's code and say which column failed.
TEST_F(Groups, DamagedEventColumnsAreReported)
{
    ASSERT_NE(m_archive.createEvent("A"), nullptr);
    ASSERT_EQ(m_archive.addEventSlot(0, 100, 7), 0);
    ASSERT_EQ(m_archive.addEventSlot(0, 200, 8), 1);
    ASSERT_EQ(m_archive.close(), 0);
    const std::vector<char> pristine = bytes(m_path);
    struct Case {
        const char* column;
        std::vector<std::string> records;
        const char* absent;
    };
    // The order of the look-up shows in the records. The codes are read first to find the slots of
    // the event, so damage there also reports the slots. Damage in the data is met only after the
    // slots were found, so that record must be absent.
    const Case cases[] = {
        {"CHA_000_RWF_0000_@eventCode",
         {"Unable to read event code channel", "Unable to get slots"},
         nullptr},
        {"CHA_000_RWF_0000_@eventData", {"Unable to get event occurrence"}, "Unable to get slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string path = file(std::string("damaged_") + std::to_string(&c - cases) + ".hdf5");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(pristine.data(), static_cast<std::streamsize>(pristine.size()));
        }
        // With the default arguments the whole column is one chunk. The byte is flipped in its
        // last slot, which no occurrence uses, yet the reads of slots 0 and 1 fail as well.
        ASSERT_NO_FATAL_FAILURE(damageEventColumn(path, c.column));
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.open(path.c_str(), 1), 0);
        fwkList<unsigned int> times;
        fwkList<unsigned long long> data;
        StderrCapture cap;
        EXPECT_EQ(archive.getEventOccurrences("A", &times, &data, 0), 13);
        const std::string log = cap.text();
        for (const std::string& record : c.records) {
            EXPECT_TRUE(hasRecord(log, record)) << record << "\n" << log;
        }
        if (c.absent != nullptr) {
            EXPECT_FALSE(hasRecord(log, c.absent)) << log;
        }
        // The very first occurrence already fails, so nothing has reached the lists.
        EXPECT_EQ(times.count(), 0);
        EXPECT_EQ(data.count(), 0);
        EXPECT_EQ(archive.close(), 0);
    }
}

// The data values are read slot by slot: a damaged value in another event's
// slot leaves an event's look-up whole, and fails only the look-up of the
// event it belongs to.
TEST_F(Groups, DamagedSlotFailsOnlyItsOwnEvent)
{
    ASSERT_NE(m_archive.createEvent("A"), nullptr);
    ASSERT_NE(m_archive.createEvent("B"), nullptr);
    ASSERT_EQ(m_archive.addEventSlot(0, 100, 7), 0);
    ASSERT_EQ(m_archive.addEventSlot(1, 150, 5), 1);
    ASSERT_EQ(m_archive.addEventSlot(0, 200, 8), 2);
    ASSERT_EQ(m_archive.addEventSlot(1, 250, 6), 3);
    ASSERT_EQ(m_archive.close(), 0);
    // Chunks of one slot keep the damage to slot 3, the second occurrence of "B" at 250 with data
    // 6. The slots 0 to 2 remain readable.
    ASSERT_NO_FATAL_FAILURE(damageEventColumn(m_path, "CHA_000_RWF_0000_@eventData", 1, 3));
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(m_path.c_str(), 1), 0);
    struct Case {
        const char* event;
        int code;
        std::vector<unsigned int> times;
        std::vector<unsigned long long> data;
    };
    // "A" owns slots 0 and 2 and reads whole. "B" owns 1 and 3: slot 1 gives 150 and 5, then slot
    // 3 fails with 13. A caller has to look at the code, as lists that are not empty do not mean a
    // complete result.
    const Case cases[] = {
        {"A", 0, {100, 200}, {7, 8}}, {"B", 13, {150}, {5}}, // what was read before the damaged slot stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        fwkList<unsigned int> times;
        fwkList<unsigned long long> data;
        StderrCapture cap;
        EXPECT_EQ(archive.getEventOccurrences(c.event, &times, &data, 0), c.code);
        const std::string log = cap.text();
        // The record has to appear exactly when the look-up fails, so this one line checks its
        // presence for "B" and its absence for "A".
        EXPECT_EQ(hasRecord(log, "Unable to get event occurrence"), c.code != 0) << log;
        std::vector<unsigned int> gotTimes;
        for (int i = 0; i < times.count(); ++i) {
            gotTimes.push_back(times.at(i));
        }
        std::vector<unsigned long long> gotData;
        for (int i = 0; i < data.count(); ++i) {
            gotData.push_back(data.at(i));
        }
        EXPECT_EQ(gotTimes, c.times);
        EXPECT_EQ(gotData, c.data);
    }
    EXPECT_EQ(archive.close(), 0);
}
