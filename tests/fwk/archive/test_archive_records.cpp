// Hierarchical items, user items and formulas of a group: file layout, record
// operations, close/reopen round trips, removal, and hostile files.
#include "ArchiveTestSupport.h"
#include "ArchiveWriteRefusal.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives hierarchical items, user items and formulas through the archive interface, then checks
// the outcome twice: through a reopened archive and by reading the file with the netCDF library
// itself. The fixture keeps the path of the current file, which openNew sets and reopen and the
// raw checks use. Small helpers turn records, lists and raw attributes into plain strings, numbers
// and byte vectors for comparison. The hostile and tolerated cases start from one seed archive,
// which is copied and edited for each case.
class ArchiveRecords : public ArchiveTest {
protected:
    // A new archive, opened.
    void openNew(fwkArchiveImpl* archive, const std::string& name)
    {
        // The path is stored before anything can fail, because reopen and the raw netCDF checks
        // depend on it. build creates the file and open loads it; a failed assertion here leaves
        // this helper, not the calling test.
        m_path = file(name);
        ASSERT_EQ(archive->build(m_path.c_str()), 0);
        ASSERT_EQ(archive->open(m_path.c_str()), 0);
    }
    void reopen(fwkArchiveImpl* archive)
    {
        // Closing first makes the following open read everything from the file, so what a test
        // sees afterwards was really stored. The tests look their items up again after this call
        // instead of using pointers obtained before it.
        ASSERT_EQ(archive->close(), 0);
        ASSERT_EQ(archive->open(m_path.c_str()), 0);
    }
    // An archive of another writer's edits: a formula with one parameter, a
    // hierarchical item with a nested one and a record, one counted user item
    // with a record, and an event type with one occurrence.
    static void writeSeed(const std::string& path);
    std::string m_path;
};

// The terminating NUL is part of the value, so "abcd" becomes five rows of one character.
// Returning the variant lets the call stand directly inside createRecord. Most tests reuse one
// variant for several records and so rely on a record keeping its own copy of the value.
fwkVariant* text(fwkVariant* v, const char* t)
{
    v->redef(fwkTYPE_CHAR, t, static_cast<unsigned long>(std::strlen(t)) + 1, 1);
    return v;
}

// Gives a marker text instead of failing, so a missing record shows up in the comparison message.
// Meant for text records that end in a NUL: the value is read as a C string from its first row,
// and copied out before the local variant goes away.
std::string recordText(fwkArchiveHierarchicalItemImpl* item, const char* key)
{
    fwkVariant v;
    if (item->getRecord(key, &v) != 0) {
        return "<none>";
    }
    return static_cast<const char*>(v.get(0, 0));
}

// Keeps the order of the list, so a comparison checks the order of the records as well as their
// presence.
std::vector<std::string> keys(const fwkList<fwkUserData*>* records)
{
    std::vector<std::string> out;
    for (int i = 0; i < records->count(); ++i) {
        out.push_back(records->at(i)->getKey());
    }
    return out;
}

// Takes the pointer that getHierarchicalItems returns, so the two calls can be nested. The tests
// pass the same list to several such calls and expect just the items of the latest one.
std::vector<std::string> names(fwkList<fwkArchiveHierarchicalItemImpl*>* items)
{
    std::vector<std::string> out;
    for (int i = 0; i < items->count(); ++i) {
        out.push_back(items->at(i)->getName());
    }
    return out;
}

// Answers -1 for a group that is not there. Tests that need the group assert on the id, since a
// netCDF call on -1 merely fails and its helper then reports a default.
int subGroup(int ncid, const char* name)
{
    int id = -1;
    return nc_inq_grp_ncid(ncid, name, &id) == NC_NOERR ? id : -1;
}

// The start value -99 is what a missing attribute reads as. It differs from the states, subtypes
// and counts expected in these tests, so an absent attribute cannot pass for a stored 0 or 1.
int intAttr(int ncid, const char* name)
{
    int v = -99;
    nc_get_att_int(ncid, NC_GLOBAL, name, &v);
    return v;
}

// A missing attribute and an empty one both give an empty vector. The length is asked first
// because the library fills the buffer without knowing its size.
std::vector<unsigned char> byteAttr(int ncid, const char* name)
{
    size_t len = 0;
    if (nc_inq_attlen(ncid, NC_GLOBAL, name, &len) != NC_NOERR) {
        return {};
    }
    std::vector<unsigned char> b(len);
    nc_get_att_uchar(ncid, NC_GLOBAL, name, b.data());
    return b;
}

// Names as they stand in the file, with the plain name after the last part of the header. In the
// attribute names the four digits are the number of values the attribute may hold: 5120 for
// "@data", one for "@state" and "@subtype".
const char kLayouts[] = "HIE_000_RWF_0000_Layouts";
const char kHieData[] = "HIE_000___F_5120_@data";
const char kHieState[] = "HIE_000___F_0001_@state";
const char kHieSubtype[] = "HIE_000___F_0001_@subtype";
const char kHieDescription[] = "HIE_000___F_0256_@description";

} // namespace

void ArchiveRecords::writeSeed(const std::string& path)
{
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveFormulaImpl* f = archive.createFormula("f", "tcl", "body");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->createParameter("p", "path", fwkFLOW_UNDEF), nullptr);
    fwkArchiveHierarchicalItemImpl* h = archive.createHierarchicalItem("Layouts", 14);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->createHierarchicalItem("Tab", 15), nullptr);
    fwkVariant v;
    ASSERT_EQ(h->createRecord("x", text(&v, "7")), 0);
    fwkArchiveUserItemImpl* u = new fwkArchiveUserItemImpl(&archive);
    ASSERT_EQ(u->build("u", 0), 0);
    ASSERT_EQ(u->createRecord("k", text(&v, "8")), 0);
    const int one = 1;
    fwkVariant count(fwkTYPE_INT32, &one);
    // Building a user item does not raise the archive's count. Without this write the item would
    // be in the file, but the next open would not load it.
    ASSERT_EQ(archive.setAttrValue(3, &count), 0);
    ASSERT_NE(archive.createEvent("lap"), nullptr);
    // One occurrence of the event at time 250 and distance 3. The tolerated files are expected to
    // give back exactly these two numbers, so they have to change together with that test.
    ASSERT_EQ(archive.addEventSlot(0, 250, 3), 0);
    ASSERT_EQ(archive.close(), 0);
}

// A tree of hierarchical items with records survives close/reopen: names,
// subtypes, nesting, order and records; the file holds the encoded groups.
TEST_F(ArchiveRecords, HierarchicalTreeRoundTrip)
{
    fwkArchiveImpl archive;
    openNew(&archive, "tree.hdf5");
    fwkArchiveHierarchicalItemImpl* layouts = archive.createHierarchicalItem("Layouts", 14);
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->getState(), 1);
    fwkVariant v;
    ASSERT_EQ(layouts->createRecord("count", text(&v, "2")), 0);
    fwkArchiveHierarchicalItemImpl* first = layouts->createHierarchicalItem("Workspace", 15);
    fwkArchiveHierarchicalItemImpl* second = layouts->createHierarchicalItem("Laps", 15);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->createHierarchicalItem("Plot 1", 16), nullptr);
    ASSERT_EQ(first->createRecord("geometry", text(&v, "0,0,640,480")), 0);
    // An empty key is valid for a record, unlike an empty name for an item, and has to survive the
    // round trip as a key of its own.
    ASSERT_EQ(first->createRecord("", text(&v, "empty key")), 0);
    const double pair[] = {0.5, -2.0};
    // One row of two columns, so the second number is read back as row 0, column 1 and the depth
    // is 2.
    fwkVariant numbers(fwkTYPE_FLOAT64, pair, 1, 2);
    ASSERT_EQ(second->createRecord("range", &numbers), 0);
    ASSERT_NE(archive.createHierarchicalItem("Graphs", 17), nullptr);

    reopen(&archive);
    fwkList<fwkArchiveHierarchicalItemImpl*> top;
    ASSERT_NE(archive.getHierarchicalItems(&top), nullptr);
    // The list shows creation order; sorted by name, "Graphs" would stand first. The nested items
    // "Workspace" and "Laps" are checked the same way.
    EXPECT_EQ(names(&top), (std::vector<std::string>{"Layouts", "Graphs"}));
    layouts = archive.getHierarchicalItem("Layouts");
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->getSubtype(), 14);
    EXPECT_EQ(recordText(layouts, "count"), "2");
    fwkList<fwkArchiveHierarchicalItemImpl*> nested;
    ASSERT_NE(layouts->getHierarchicalItems(&nested), nullptr);
    EXPECT_EQ(names(&nested), (std::vector<std::string>{"Workspace", "Laps"}));
    first = layouts->getHierarchicalItem("Workspace");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(keys(first->getRecords()), (std::vector<std::string>{"geometry", ""}));
    EXPECT_EQ(recordText(first, "geometry"), "0,0,640,480");
    EXPECT_EQ(recordText(first, ""), "empty key");
    ASSERT_NE(first->getHierarchicalItem("Plot 1"), nullptr);
    EXPECT_EQ(first->getHierarchicalItem("Plot 1")->getSubtype(), 16);
    fwkVariant back;
    ASSERT_EQ(layouts->getHierarchicalItem("Laps")->getRecord("range", &back), 0);
    EXPECT_EQ(back.type(), fwkTYPE_FLOAT64);
    EXPECT_EQ(back.depth(), 2u);
    EXPECT_EQ(back.getAs<double>(0, 1), -2.0);
    ASSERT_EQ(archive.close(), 0);

    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    const int group = subGroup(nc, kLayouts);
    ASSERT_GE(group, 0);
    EXPECT_EQ(intAttr(group, kHieState), 1);
    // The root group holds the items of the first level. Nested ones are groups inside their
    // parent's group, so they have to be looked up from there.
    EXPECT_EQ(intAttr(group, kHieSubtype), 14);
    // "count" = "2": 4 + (22 + 5 + 1) bytes.
    EXPECT_EQ(byteAttr(group, kHieData).size(), 32u);
    nc_close(nc);
}

// Record operations on an item: codes, records, order, and what "@data"
// holds in the file afterwards.
TEST_F(ArchiveRecords, RecordOperations)
{
    fwkArchiveImpl archive;
    openNew(&archive, "records.hdf5");
    fwkArchiveHierarchicalItemImpl* item = archive.createHierarchicalItem("Layouts", 14);
    ASSERT_NE(item, nullptr);
    fwkVariant v;
    ASSERT_EQ(item->createRecord("a", text(&v, "1")), 0);
    ASSERT_EQ(item->createRecord("b", text(&v, "abcd")), 0);
    ASSERT_EQ(item->createRecord("c", text(&v, "3")), 0);
    {
        StderrCapture cap;
        // The refusals have different codes: 17 for a key already in use, 24 for a null argument,
        // 21 for a value without a type and 27 for a key that is not there. The refused duplicate
        // leaves the first value in place, which is read back as "1" after this block.
        EXPECT_EQ(item->createRecord("a", text(&v, "again")), 17);
        EXPECT_EQ(item->createRecord(nullptr, &v), 24);
        EXPECT_EQ(item->createRecord("n", nullptr), 24);
        fwkVariant undefined;
        EXPECT_EQ(item->createRecord("u", &undefined), 21);
        // hasRecord answers something other than 0 for a null key too. A caller that may hold a
        // null key has to compare with 1, the answer for a record that exists.
        EXPECT_NE(item->hasRecord(nullptr), 0);
        EXPECT_EQ(item->seek(nullptr), -1);
        EXPECT_EQ(item->removeRecord("zz"), 27);
        EXPECT_EQ(item->getRecord("zz", &v), 27);
        EXPECT_EQ(item->setRecord("zz", &v), 27);
        EXPECT_EQ(item->getRecord("a", nullptr), 24);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Key already exists"));
        EXPECT_TRUE(hasRecord(log, "Parameter <name> is null"));
        EXPECT_TRUE(hasRecord(log, "Parameter <value> is null"));
        EXPECT_TRUE(hasRecord(log, "Bad type required"));
        EXPECT_TRUE(hasRecord(log, "Parameter <key> is null"));
    }
    EXPECT_EQ(recordText(item, "a"), "1");
    // Shorter text over a longer one keeps the longer value.
    ASSERT_EQ(item->setRecord("b", text(&v, "ab")), 0);
    fwkVariant stored;
    ASSERT_EQ(item->getRecord("b", &stored), 0);
    EXPECT_EQ(stored.length(), 5u);
    // The stored "abcd" and its NUL take five bytes, the new "ab" and its NUL three. The new bytes
    // overlay the first three, and the old 'd' and last NUL stay behind them. Read as a C string
    // the record is "ab", but its length is still 5.
    EXPECT_EQ(std::memcmp(stored.get(0, 0), "ab\0d\0", 5), 0);

    // Another element type is refused and "@data" stays as it was.
    int nc = -1;
    const int num = 7;
    fwkVariant other(fwkTYPE_INT32, &num);
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    // The bytes are read while the archive is still open, so they show what the record calls have
    // already put into the file, not what a later close would write. The raw handle is closed
    // again before the archive changes anything.
    const std::vector<unsigned char> before = byteAttr(subGroup(nc, kLayouts), kHieData);
    nc_close(nc);
    {
        StderrCapture cap;
        EXPECT_EQ(item->setRecord("b", &other), 13);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Type mismatch"));
        EXPECT_TRUE(hasRecord(log, "Unable to set value"));
    }
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    EXPECT_EQ(byteAttr(subGroup(nc, kLayouts), kHieData), before);
    nc_close(nc);

    // Removing the middle record keeps the order, also after a reload.
    ASSERT_EQ(item->removeRecord("b"), 0);
    // The order is checked both before and after the reopening, because the list in memory and the
    // list in the file could differ.
    EXPECT_EQ(keys(item->getRecords()), (std::vector<std::string>{"a", "c"}));
    reopen(&archive);
    item = archive.getHierarchicalItem("Layouts");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(keys(item->getRecords()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(item->hasRecord("c"), 1);
    EXPECT_EQ(item->hasRecord("b"), 0);
}

// A list whose byte form would pass 5120 bytes is kept in memory but not
// written; once it fits again the whole list is written.
TEST_F(ArchiveRecords, DataLimit)
{
    fwkArchiveImpl archive;
    openNew(&archive, "limit.hdf5");
    fwkArchiveHierarchicalItemImpl* item = archive.createHierarchicalItem("Big", 1);
    ASSERT_NE(item, nullptr);
    // Record "a": 22 + 1 + 2000 bytes; two of them and a third of 1051
    // characters make 4 + 2 * 2023 + 1074 = 5124 bytes.
    const std::string big(2000, 'x');
    fwkVariant v;
    ASSERT_EQ(item->createRecord("a", text(&v, big.c_str())), 0);
    ASSERT_EQ(item->createRecord("b", text(&v, big.c_str())), 0);
    const std::string third(1051, 'y');
    {
        StderrCapture cap;
        // Code 13 reports the failed write but is not a rollback: record "c" is already in the
        // list, as the count of 3 below shows. With 1047 characters instead of 1051 the list would
        // take exactly 5120 bytes.
        EXPECT_EQ(item->createRecord("c", text(&v, third.c_str())), 13);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "<value> length exceed maximal attribute")) << log;
        EXPECT_TRUE(hasRecord(log, "Unable to sync data"));
    }
    EXPECT_EQ(item->getRecords()->count(), 3);
    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    // The file still has the last list that fitted, "a" and "b", in 4050 bytes.
    EXPECT_EQ(byteAttr(subGroup(nc, "HIE_000_RWF_0000_Big"), kHieData).size(), 4u + 2 * 2023);
    nc_close(nc);
    // Without "a" the list takes 4 + 2023 + 1074 = 3101 bytes. The removal writes the whole list,
    // so "c", refused earlier, reaches the file now without being created again.
    ASSERT_EQ(item->removeRecord("a"), 0);
    reopen(&archive);
    item = archive.getHierarchicalItem("Big");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(keys(item->getRecords()), (std::vector<std::string>{"b", "c"}));
}

// Removed items: the subtree leaves memory, the groups stay in the file
// marked removed and none of them is read again, top-level or nested.
TEST_F(ArchiveRecords, RemovedItemsStayRemoved)
{
    fwkArchiveImpl archive;
    openNew(&archive, "removed.hdf5");
    fwkArchiveHierarchicalItemImpl* layouts = archive.createHierarchicalItem("Layouts", 14);
    ASSERT_NE(layouts, nullptr);
    fwkArchiveHierarchicalItemImpl* tab = layouts->createHierarchicalItem("Tab", 15);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->createHierarchicalItem("Window", 16), nullptr);
    fwkArchiveHierarchicalItemImpl* graphs = archive.createHierarchicalItem("Graphs", 17);
    ASSERT_NE(graphs, nullptr);
    ASSERT_NE(graphs->createHierarchicalItem("Kept", 18), nullptr);
    ASSERT_NE(graphs->createHierarchicalItem("Gone", 18), nullptr);
    fwkVariant v;
    ASSERT_EQ(layouts->createRecord("k", text(&v, "v")), 0);

    // One nested item and one whole tree are removed. The pointers to "Layouts" and "Tab" must not
    // be used after this, since their objects go with the tree; "Graphs" is still alive and is
    // used again below.
    ASSERT_EQ(graphs->removeHierarchicalItem("Gone"), 0);
    ASSERT_EQ(archive.removeHierarchicalItem("Layouts"), 0);
    EXPECT_EQ(archive.getHierarchicalItem("Layouts"), nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.removeHierarchicalItem("Layouts"), 13);
        EXPECT_EQ(archive.removeHierarchicalItem(nullptr), 24);
        fwkArchiveHierarchicalItemImpl* none = nullptr;
        // REMOVE takes the address of the caller's pointer. A null address and a null pointer
        // behind the address are both refused with 15.
        EXPECT_EQ(fwkArchiveHierarchicalItemImpl::REMOVE(&none), 15);
        EXPECT_EQ(fwkArchiveHierarchicalItemImpl::REMOVE(nullptr), 15);
        EXPECT_EQ(archive.createHierarchicalItem("Graphs", 1), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Hierarchical item Layouts doesn't exist!"));
        EXPECT_TRUE(hasRecord(log, "Parameter referenced by <hierItem> is null"));
        EXPECT_TRUE(hasRecord(log, "Hierarchical Item Graphs already exists!"));
    }
    // The refused creation asked for subtype 1; the existing item must keep the 17 it was created
    // with.
    EXPECT_EQ(graphs->getSubtype(), 17);

    reopen(&archive);
    fwkList<fwkArchiveHierarchicalItemImpl*> items;
    graphs = archive.getHierarchicalItem("Graphs");
    ASSERT_NE(graphs, nullptr);
    // "Kept" and "Gone" were siblings, so this shows that a removal inside a parent marks one
    // child and leaves the other readable.
    EXPECT_EQ(names(graphs->getHierarchicalItems(&items)), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(archive.getHierarchicalItem("Layouts"), nullptr);
    EXPECT_EQ(names(archive.getHierarchicalItems(&items)), (std::vector<std::string>{"Graphs"}));
    {
        StderrCapture cap;
        EXPECT_EQ(archive.removeHierarchicalItem("Layouts"), 13);
        EXPECT_TRUE(hasRecord(cap.text(), "Hierarchical item Layouts doesn't exist!"));
    }
    ASSERT_EQ(archive.close(), 0);

    // Three groups, each removed, none with a description.
    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    const int g1 = subGroup(nc, kLayouts);
    const int g2 = subGroup(g1, "HIE_000_RWF_0000_Tab");
    const int g3 = subGroup(g2, "HIE_000_RWF_0000_Window");
    // Only "Layouts" was removed by name. "Tab" and "Window" must carry the mark themselves, state
    // and subtype 0 and no description, so the removal has to go down the whole tree.
    for (int g : {g1, g2, g3}) {
        ASSERT_GE(g, 0);
        EXPECT_EQ(intAttr(g, kHieState), 0);
        EXPECT_EQ(intAttr(g, kHieSubtype), 0);
        size_t len = 0;
        EXPECT_NE(nc_inq_attlen(g, NC_GLOBAL, kHieDescription, &len), NC_NOERR);
    }
    nc_close(nc);
}

// Creating, removing and creating again re-uses the one group, live and
// empty, also when the file was reopened in between; the old nested groups
// stay inside, removed.
TEST_F(ArchiveRecords, RecreateReusesTheGroup)
{
    // In the same session the archive has just dropped the item from memory; after a reopening it
    // knows the removed group only from the file. Both paths must end in the same file, and each
    // uses a file name of its own.
    for (const bool reopenBetween : {false, true}) {
        SCOPED_TRACE(reopenBetween ? "reopened before the creation" : "same session");
        fwkArchiveImpl archive;
        openNew(&archive, reopenBetween ? "recreate-reopened.hdf5" : "recreate.hdf5");
        fwkArchiveHierarchicalItemImpl* layouts = archive.createHierarchicalItem("Layouts", 14);
        ASSERT_NE(layouts, nullptr);
        ASSERT_NE(layouts->createHierarchicalItem("Old", 15), nullptr);
        fwkVariant v;
        ASSERT_EQ(layouts->createRecord("k", text(&v, "v")), 0);
        ASSERT_EQ(archive.removeHierarchicalItem("Layouts"), 0);
        if (reopenBetween)
            reopen(&archive);
        layouts = archive.createHierarchicalItem("Layouts", 14);
        ASSERT_NE(layouts, nullptr);
        EXPECT_EQ(layouts->getState(), 1);
        // The old item had a record and a child. Neither may show up in the new one, although the
        // old nested group is still inside the re-used group.
        EXPECT_EQ(layouts->getRecords()->count(), 0);
        EXPECT_EQ(layouts->getChildrenCount(), 0);
        ASSERT_EQ(archive.close(), 0);

        int nc = -1;
        ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
        int ngroups = -1;
        nc_inq_grps(nc, &ngroups, nullptr);
        // The root must have one group. A second one would mean that the creation had made a new
        // group beside the removed one.
        EXPECT_EQ(ngroups, 1);
        const int group = subGroup(nc, kLayouts);
        EXPECT_EQ(intAttr(group, kHieState), 1);
        // An item without records has a blank "@data" of full length here, 5120 zero bytes, not a
        // short list. The old record "k" must be overwritten completely.
        EXPECT_EQ(byteAttr(group, kHieData), std::vector<unsigned char>(5120, 0));
        nc_close(nc);

        ASSERT_EQ(archive.open(m_path.c_str()), 0);
        layouts = archive.getHierarchicalItem("Layouts");
        ASSERT_NE(layouts, nullptr);
        EXPECT_EQ(layouts->getState(), 1);
        // The nested group "Old" is in the file when the archive is loaded, so this shows that its
        // removed mark is respected below a parent that is live again.
        EXPECT_EQ(layouts->getChildrenCount(), 0);
    }
}

// A subtype of 0 reloads without nested items; a name with white space at
// an end is refused before anything is written, so the file still opens.
TEST_F(ArchiveRecords, SubtypeZeroAndInvalidNames)
{
    fwkArchiveImpl archive;
    openNew(&archive, "zero.hdf5");
    fwkArchiveHierarchicalItemImpl* plain = archive.createHierarchicalItem("Plain", 0);
    ASSERT_NE(plain, nullptr);
    // The nested item is created without complaint and can be used in this session; just the next
    // load passes over it, because its parent has subtype 0.
    ASSERT_NE(plain->createHierarchicalItem("Inner", 5), nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.createHierarchicalItem(" Padded", 3), nullptr);
        // The empty name's encoded name is a bare header no load decodes.
        EXPECT_EQ(archive.createHierarchicalItem("", 3), nullptr);
        EXPECT_EQ(archive.createHierarchicalItem(nullptr, 3), nullptr);
        EXPECT_EQ(plain->createHierarchicalItem(nullptr, 3), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Unable to build Hierarchical Item  Padded [error code: 13]")) << log;
        EXPECT_TRUE(hasRecord(log, "Parameter <name=> is not valid")) << log;
        EXPECT_TRUE(hasRecord(log, "Unable to build Hierarchical Item  [error code: 13]")) << log;
        EXPECT_TRUE(hasRecord(log, "Error on building hierarchical item: parameter <name> is null"));
    }
    reopen(&archive);
    plain = archive.getHierarchicalItem("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0);
    // One top-level item is left, so none of the refused names has put a group into the file.
    EXPECT_EQ(archive.getChildrenCount(fwkNetCDFHelper::NODEKIND_HIERARCHICAL), 1);
}

// User items are read "@userCount" at a time, in index order, with their
// names and records; sync writes only the item's own "@data".
TEST_F(ArchiveRecords, UserItemsRoundTrip)
{
    fwkArchiveImpl archive;
    openNew(&archive, "users.hdf5");
    fwkVariant v;
    for (int i = 0; i < 2; ++i) {
        fwkArchiveUserItemImpl* item = new fwkArchiveUserItemImpl(&archive);
        const std::string name = "user " + std::to_string(i);
        // The second argument is the index that goes into the encoded names: 0 gives the
        // attributes that begin with USR_000, 1 those with USR_001.
        ASSERT_EQ(item->build(name.c_str(), i), 0);
        ASSERT_EQ(item->createRecord("index", text(&v, std::to_string(i).c_str())), 0);
    }
    {
        // Nothing raises the count: a reload finds no user items.
        reopen(&archive);
        EXPECT_EQ(archive.getChildrenCount(fwkNetCDFHelper::NODEKIND_USER), 0);
    }
    const int two = 2;
    fwkVariant count(fwkTYPE_INT32, &two);
    // Attribute 3 of the archive is the user item count. The two items were already in the file,
    // so raising the count and reopening is enough to bring them back with their records.
    ASSERT_EQ(archive.setAttrValue(3, &count), 0);
    reopen(&archive);
    fwkList<fwkArchiveItemImpl*> users;
    ASSERT_NE(archive.getChildren(fwkNetCDFHelper::NODEKIND_USER, &users), nullptr);
    ASSERT_EQ(users.count(), 2);
    for (int i = 0; i < 2; ++i) {
        fwkArchiveUserItemImpl* item = dynamic_cast<fwkArchiveUserItemImpl*>(users.at(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::string(item->getName()), "user " + std::to_string(i));
        fwkVariant back;
        ASSERT_EQ(item->getRecord("index", &back), 0);
        EXPECT_EQ(std::string(static_cast<const char*>(back.get(0, 0))), std::to_string(i));
    }
    fwkArchiveUserItemImpl* second = dynamic_cast<fwkArchiveUserItemImpl*>(users.at(1));
    // Adds a record to the second item alone. The sizes read from the file below show that the
    // first item's "@data" did not grow with it.
    ASSERT_EQ(second->createRecord("more", text(&v, "x")), 0);
    // "@name" holds 256 characters and the NUL; one more is refused.
    fwkArchiveUserItemImpl* longest = new fwkArchiveUserItemImpl(&archive);
    EXPECT_EQ(longest->build(std::string(256, 'n').c_str(), 2), 0);
    {
        StderrCapture cap;
        fwkArchiveUserItemImpl* tooLong = new fwkArchiveUserItemImpl(&archive);
        EXPECT_EQ(tooLong->build(std::string(257, 'n').c_str(), 3), 13);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to set structural feature value name"));
    }
    ASSERT_EQ(archive.close(), 0);
    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    // "index" = "0": 4 + 28 bytes; item 1 also has "more".
    EXPECT_EQ(byteAttr(nc, "USR_000___F_5120_@data").size(), 32u);
    // "index" takes 22 + 5 + 1 = 28 bytes and "more" 22 + 4 + 1 = 27; with the 4 bytes in front
    // that makes 59.
    EXPECT_EQ(byteAttr(nc, "USR_001___F_5120_@data").size(), 59u);
    size_t nameLength = 0;
    ASSERT_EQ(nc_inq_attlen(nc, NC_GLOBAL, "USR_002___F_0257_@name", &nameLength), NC_NOERR);
    EXPECT_EQ(nameLength, 257u);
    nc_close(nc);
}

// Formulas with parameters: creation rules, the parameter's packed value,
// and a round trip through close/reopen.
TEST_F(ArchiveRecords, FormulasAndParameters)
{
    fwkArchiveImpl archive;
    openNew(&archive, "formulas.hdf5");
    fwkArchiveFormulaImpl* speed = archive.createFormula("speed", "tcl", "return [expr 1]");
    ASSERT_NE(speed, nullptr);
    fwkArchiveFormulaImpl* empty = archive.createFormula("empty", "tcl", nullptr);
    ASSERT_NE(empty, nullptr);
    // A null body is accepted and read back as empty text, whereas a null name or language is
    // refused with a null pointer.
    EXPECT_STREQ(empty->getBody(), "");
    {
        StderrCapture cap;
        EXPECT_EQ(archive.createFormula("speed", "tcl", ""), nullptr);
        EXPECT_EQ(archive.createFormula(nullptr, "tcl", ""), nullptr);
        EXPECT_EQ(archive.createFormula("x", nullptr, ""), nullptr);
        EXPECT_EQ(archive.createFormula(" x", "tcl", ""), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Formula speed already exists!"));
        EXPECT_TRUE(hasRecord(log, "Parameter <lang> is null"));
    }
    // Both parameters are called "wheel", and that is allowed: a parameter is found under the name
    // made from its index, "@param0" or "@param1", and not under the name given here.
    fwkArchiveParameterImpl* p0 = speed->createParameter("wheel", "a", static_cast<fwkFLOW>(1));
    fwkArchiveParameterImpl* p1 = speed->createParameter("wheel", "/::Group::ch", fwkFLOW_UNDEF);
    ASSERT_NE(p0, nullptr);
    ASSERT_NE(p1, nullptr);
    EXPECT_STREQ(p0->getName(), "@param0");
    EXPECT_STREQ(p1->getName(), "@param1");
    EXPECT_EQ(speed->getParameter("wheel"), nullptr);
    EXPECT_EQ(speed->getParameter("@param0"), p0);
    EXPECT_EQ(speed->deleteParameter("@param0"), 0);

    // Bodies up to the attribute's 5120 values (NUL included).
    const std::string longest(5119, 'b');
    EXPECT_EQ(empty->setBody(longest.c_str()), 0);
    {
        StderrCapture cap;
        EXPECT_EQ(empty->setBody(std::string(5120, 'c').c_str()), 13);
        EXPECT_EQ(empty->setBody(nullptr), 15);
    }
    // The refused body stays in memory until the file is read again.
    EXPECT_EQ(std::string(empty->getBody()), std::string(5120, 'c'));

    reopen(&archive);
    fwkList<fwkArchiveFormulaImpl*> formulas;
    ASSERT_NE(archive.getFormulas(&formulas), nullptr);
    ASSERT_EQ(formulas.count(), 2);
    speed = formulas.at(0);
    EXPECT_STREQ(speed->getName(), "speed");
    EXPECT_STREQ(speed->getLanguage(), "tcl");
    EXPECT_STREQ(speed->getBody(), "return [expr 1]");
    // The file still has the last body that was accepted. The refused one existed in memory only,
    // and the reopening has replaced it.
    EXPECT_EQ(std::string(formulas.at(1)->getBody()), longest);
    // A shorter body after the refusal is stored.
    ASSERT_EQ(formulas.at(1)->setBody("short"), 0);
    fwkList<fwkArchiveParameterImpl*> params;
    ASSERT_NE(speed->getParameters(&params), nullptr);
    ASSERT_EQ(params.count(), 2);
    EXPECT_STREQ(params.at(0)->getParameterName(), "wheel");
    EXPECT_STREQ(params.at(0)->getParameterPath(), "a");
    EXPECT_EQ(params.at(0)->getFlow(), 1);
    EXPECT_STREQ(params.at(1)->getParameterPath(), "/::Group::ch");
    reopen(&archive);
    ASSERT_NE(archive.getFormula("empty"), nullptr);
    EXPECT_STREQ(archive.getFormula("empty")->getBody(), "short");
    ASSERT_EQ(archive.close(), 0);

    // 5 + 1 + 28 = 34 bytes: name, separator, path, separator, flow, separator.
    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    // The buffer has to be sized beforehand, because the library writes the 34 bytes without
    // adding a NUL. The size is also part of the attribute's name, so a longer name or path would
    // be stored under another one.
    std::string packed(34, '\0');
    ASSERT_EQ(nc_get_att_text(nc, NC_GLOBAL, "FRM_000_____0034_@param0", &packed[0]), NC_NOERR);
    // The flow takes four bytes, three of them zero, so the expected text is built with an
    // explicit length. Without it the string would end at the first zero byte. The sum is 5 + 8 +
    // 1 + 8 + 4 + 8 = 34.
    EXPECT_EQ(packed, std::string("wheel$$##$$##a$$##$$##\x01\0\0\0$$##$$##", 34));
    EXPECT_EQ(intAttr(nc, "ARC_000___F_0001_@formulaCount"), 2);
    EXPECT_EQ(intAttr(nc, "FRM_000___F_0001_@parCount"), 2);
    nc_close(nc);
}

// A parameter that "@parCount" cannot count is not handed back and is taken
// out of the file, but the "@description" that the parameters of its index
// in the group's other formulas share stays: the file opens again with the
// other formula whole.
TEST_F(ArchiveRecords, UncountedParameterKeepsWhatOtherFormulasShare)
{
    fwkArchiveImpl archive;
    openNew(&archive, "shared.hdf5");
    fwkArchiveGroupImpl* group = archive.createGroup("macros");
    ASSERT_NE(group, nullptr);
    fwkArchiveFormulaImpl* first = group->createFormula("first", "tcl", "return 1");
    fwkArchiveFormulaImpl* second = group->createFormula("second", "tcl", "return 2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // This parameter and the refused one below both have index 0 in their formula, which is what
    // makes them share the "@description" in the group.
    ASSERT_NE(first->createParameter("wheel", "/::Car::speed", static_cast<fwkFLOW>(1)), nullptr);
    {
        // The refusal applies to the parameter count of the second formula alone, so the
        // parameter's own attribute is written first and has to be taken out again. It is limited
        // to this block; the reopening and the checks after it run without it.
        RefusedAttributeWrite refused("FRM_001___F_0001_@parCount");
        StderrCapture cap;
        EXPECT_EQ(second->createParameter("rear", "/::Car::rpm", fwkFLOW_UNDEF), nullptr);
        const std::string log = cap.text();
        // The parameter itself was built: the count's record is the last.
        ASSERT_FALSE(records(log).empty());
        EXPECT_EQ("Unable to set structural feature value parCount", records(log).back()) << log;
    }
    EXPECT_EQ(second->getParameter("@param0"), nullptr);

    reopen(&archive);
    group = archive.getGroup("macros");
    ASSERT_NE(group, nullptr);
    first = group->getFormula("first");
    second = group->getFormula("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->getBody(), "return 1");
    fwkList<fwkArchiveParameterImpl*> params;
    ASSERT_NE(first->getParameters(&params), nullptr);
    ASSERT_EQ(params.count(), 1);
    EXPECT_STREQ(params.at(0)->getParameterName(), "wheel");
    EXPECT_STREQ(params.at(0)->getParameterPath(), "/::Car::speed");
    EXPECT_EQ(params.at(0)->getFlow(), 1);
    // Not null and empty is the point: taking the shared description out together with the refused
    // parameter would have hurt the first formula's parameter.
    ASSERT_NE(params.at(0)->getDescription(), nullptr);
    EXPECT_STREQ(params.at(0)->getDescription(), "");
    ASSERT_NE(second->getParameters(&params), nullptr);
    // The list is the one that held the first formula's parameter, so 0 also shows that
    // getParameters replaces the old content.
    EXPECT_EQ(params.count(), 0);
    ASSERT_EQ(archive.close(), 0);

    // The refused parameter's own value is gone from the file.
    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    const int macros = subGroup(nc, "GRO_000_RWF_0000_macros");
    int attnum = -1;
    // The exact code matters: it says that the attribute is missing, where a bad group id would
    // give another error. The 43 in the name is 4 + 11 + 28 bytes for "rear" and its path; the
    // first formula's parameter has 5 + 13 + 28 = 46.
    EXPECT_EQ(nc_inq_attid(macros, NC_GLOBAL, "FRM_001_____0043_@param0", &attnum), NC_ENOTATT);
    EXPECT_EQ(nc_inq_attid(macros, NC_GLOBAL, "FRM_000_____0046_@param0", &attnum), NC_NOERR);
    nc_close(nc);
}

// Hostile files, written with the raw API: each is refused with a code and a
// record, nothing crashes, close works and the file is unchanged.
TEST_F(ArchiveRecords, HostileFilesAreRefusedUnchanged)
{
    const std::string seed = file("seed.hdf5");
    writeSeed(seed);
    auto data = [](std::vector<unsigned char> b) {
        // The edit runs later, inside editedCopy, when the argument of the outer function is gone.
        // The inner function therefore keeps its own copy of the bytes.
        return [b](int nc) {
            const int g = subGroup(nc, kLayouts);
            nc_put_att_uchar(g, NC_GLOBAL, kHieData, NC_UBYTE, b.size(), b.data());
        };
    };
    auto userData = [](std::vector<unsigned char> b) {
        return [b](int nc) {
            nc_put_att_uchar(nc, NC_GLOBAL, "USR_000___F_5120_@data", NC_UBYTE, b.size(), b.data());
        };
    };
    auto putInt = [](const char* name, int value, bool inLayouts) {
        return [=](int nc) {
            const int g = inLayouts ? subGroup(nc, kLayouts) : nc;
            nc_put_att_int(g, NC_GLOBAL, name, NC_INT, 1, &value);
        };
    };
    // "x" = "7" with its stored length and one more byte of header.
    const std::vector<unsigned char> good = {1, 0, 0, 0, 24, 0, 0, 0, 'x', 0, 1, 0, 0,   0,
                                             2, 0, 0, 0, 1,  0, 0, 0, 2,   0, 0, 0, '7', 0};
    // Each patched list differs from a readable one in a single byte, so the expected message can
    // be tied to that byte. The copy leaves the good list intact for the next case.
    auto patched = [&](size_t at, unsigned char value) {
        std::vector<unsigned char> b = good;
        b[at] = value;
        return b;
    };
    std::vector<unsigned char> noNul = good;
    // The first eight bytes stay as they are and everything behind them becomes 'x', so no zero
    // byte is left that could end the key.
    std::fill(noNul.begin() + 8, noNul.end(), 'x');
    using Case = HostileCase;
    // Each case names the edit, the code of the refused open and a record it must log. The two
    // huge counts are expected to fail at item 1: the seed has one formula with one parameter, so
    // loading has to stop at the first missing item instead of running or allocating up to the
    // count.
    const Case cases[] = {
        {"negative record count", data(patched(3, 0x80)), 18, "Error in serialization"},
        {"record count larger than the data", data(patched(0, 9)), 18, "Error in serialization"},
        {"record length past the buffer", data(patched(4, 200)), 18,
         "Record length 200 out of the 24 bytes available"},
        {"key without its NUL", data(noNul), 18, "Record key without its NUL"},
        {"unknown value type", data(patched(10, 77)), 13, "Record value of unknown type 77"},
        {"value items past the record", data(patched(14, 9)), 13, "Record value items outside the record"},
        {"value byte count other than its shape", data(patched(22, 3)), 18,
         "Record value byte count 3 differs from 2 rows x 1 columns x 1 bytes"},
        {"hostile user item data", userData(patched(0, 0xff)), 18, "Error in serialization"},
        {"state of two values",
         [](int nc) {
             const int two[] = {1, 1};
             nc_put_att_int(subGroup(nc, kLayouts), NC_GLOBAL, kHieState, NC_INT, 2, two);
         },
         18,
         "Bad archive format: attribute HIE_000___F_0001_@state holds 2 values, more than its maximal "
         "length"},
        {"subtype as a float",
         [](int nc) {
             const int g = subGroup(nc, kLayouts);
             const float f = 1.0f;
             nc_del_att(g, NC_GLOBAL, kHieSubtype);
             nc_put_att_float(g, NC_GLOBAL, kHieSubtype, NC_FLOAT, 1, &f);
         },
         18, "Bad archive format: structural attribute 3 is not one int32 value"},
        {"nested group of another tool",
         [](int nc) {
             int sub = -1;
             ASSERT_EQ(nc_def_grp(subGroup(nc, kLayouts), "notes", &sub), NC_NOERR);
         },
         13, "Unable to decode name"},
        {"formula count larger than the formulas",
         putInt("ARC_000___F_0001_@formulaCount", 2000000000, false), 13,
         "Unable to load formula 1 of archive /"},
        {"absurd parameter count", putInt("FRM_000___F_0001_@parCount", 2147483647, false), 13,
         "Unable to load parameter 1 of formula f"},
        {"parameter without its third separator",
         [](int nc) {
             // The value keeps its length of 33 bytes, the same as in the attribute's name, and
             // only its last character differs, so the third separator is no longer complete. The
             // length is passed explicitly because the value contains zero bytes.
             const char value[] = "p$$##$$##path$$##$$##\0\0\0\0$$##$$#!";
             nc_put_att_text(nc, NC_GLOBAL, "FRM_000_____0033_@param0", 33, value);
         },
         18, "Unable to retrieve field"},
        {"user count larger than the user items", putInt("ARC_000___F_0001_@userCount", 3, false), 13,
         "Unable to load user item 1 of archive /"},
        {"user data of another type",
         [](int nc) {
             nc_put_att_text(nc, NC_GLOBAL, "USR_000___F_0257_@name", 3, "abc");
             const int n = 0;
             nc_del_att(nc, NC_GLOBAL, "USR_000___F_5120_@data");
             nc_put_att_int(nc, NC_GLOBAL, "USR_000___F_5120_@data", NC_INT, 1, &n);
         },
         18, "Bad archive format: structural attribute @data has type 6 instead of 3"},
    };
    const std::vector<char> seedBytes = bytes(seed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position in the table gives each case a file of its own. This works because c refers
        // to the array element itself and is not a copy.
        const std::string path = file(std::string("hostile_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(seedBytes, path, c.edit);
        expectRefusedUnchanged(path, c.code, c.message);
    }
}

// Files of other writers that open whole: an item without "@description"
// reads the blank description, a negative count loads none of its items and
// an attribute of a negative id belongs to no item. The read-only open writes
// nothing and no record; everything else reads as written.
TEST_F(ArchiveRecords, ToleratedFilesOpenWhole)
{
    const std::string seed = file("seed.hdf5");
    writeSeed(seed);
    const char kTab[] = "HIE_000_RWF_0000_Tab";
    auto drop = [](std::vector<const char*> groups, const char* name) {
        return [=](int nc) {
            // Walks down from the root group one level per name, so an empty list means the root
            // itself and {kLayouts, kTab} the nested item.
            for (const char* g : groups) {
                nc = subGroup(nc, g);
            }
            ASSERT_EQ(nc_del_att(nc, NC_GLOBAL, name), NC_NOERR);
        };
    };
    auto putInt = [](const char* name, int value) {
        return [=](int nc) { ASSERT_EQ(nc_put_att_int(nc, NC_GLOBAL, name, NC_INT, 1, &value), NC_NOERR); };
    };
    using Find = std::function<fwkArchiveItemImpl*(fwkArchiveImpl&)>;
    const Find layouts = [](fwkArchiveImpl& a) { return a.getHierarchicalItem("Layouts"); };
    const Find tab = [](fwkArchiveImpl& a) {
        return a.getHierarchicalItem("Layouts")->getHierarchicalItem("Tab");
    };
    const Find user = [](fwkArchiveImpl& a) { return a.getChild(fwkNetCDFHelper::NODEKIND_USER, "u"); };
    const Find root = [](fwkArchiveImpl& a) { return &a; };
    struct Case {
        const char* what;
        std::function<void(int)> edit;
        // A null entry becomes an empty function and means that no item is checked for a blank
        // description. The lookup runs on the opened archive, so the table can be built before any
        // archive exists.
        Find undescribed; // the item whose description reads blank, if any
        int formulas;
        int events;
        int parameters = 1; // of the formula "f", when it loads
    };
    // The numbers are the formulas, events and parameters expected after loading. Each negative
    // count must bring down just its own number; parameters stay at 1 unless a case says
    // otherwise.
    const Case cases[] = {
        {"hierarchical item without description", drop({kLayouts}, kHieDescription), layouts, 1, 1},
        {"nested item without description", drop({kLayouts, kTab}, kHieDescription), tab, 1, 1},
        {"user item without description", drop({}, "USR_000___F_0256_@description"), user, 1, 1},
        {"root without description", drop({}, "ARC_000___F_0256_@description"), root, 1, 1},
        {"negative formula count", putInt("ARC_000___F_0001_@formulaCount", -1), nullptr, 0, 1},
        {"negative event count", putInt("ARC_000___F_0001_@eventCount", -1), nullptr, 1, 0},
        {"negative parameter count", putInt("FRM_000___F_0001_@parCount", -1), nullptr, 1, 1, 0},
        {"attribute of a negative id",
         [](int nc) { ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, "ARC_-01___F_0001_foo", 1, "x"), NC_NOERR); },
         nullptr, 1, 1},
    };
    const std::vector<char> seedBytes = bytes(seed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(std::string("tolerated_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(seedBytes, path, c.edit);
        const std::vector<char> before = bytes(path);
        fwkArchiveImpl archive;
        StderrCapture cap;
        if (!openReadOnly(&archive, path, cap)) {
            // Goes on with the next case, as the checks below need an open archive.
            continue;
        }
        fwkArchiveHierarchicalItemImpl* h = archive.getHierarchicalItem("Layouts");
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(recordText(h, "x"), "7");
        EXPECT_NE(h->getHierarchicalItem("Tab"), nullptr);
        auto* u = dynamic_cast<fwkArchiveUserItemImpl*>(user(archive));
        ASSERT_NE(u, nullptr);
        fwkVariant v;
        ASSERT_EQ(u->getRecord("k", &v), 0);
        EXPECT_STREQ(static_cast<const char*>(v.get(0, 0)), "8");
        fwkList<fwkArchiveFormulaImpl*> formulas;
        ASSERT_NE(archive.getFormulas(&formulas), nullptr);
        EXPECT_EQ(formulas.count(), c.formulas);
        // With the negative formula count there is no "f" to look into; the number of formulas was
        // already checked above.
        if (fwkArchiveFormulaImpl* f = archive.getFormula("f")) {
            fwkList<fwkArchiveParameterImpl*> parameters;
            ASSERT_NE(f->getParameters(&parameters), nullptr);
            EXPECT_EQ(parameters.count(), c.parameters);
        }
        fwkList<fwkArchiveEventImpl*> events;
        ASSERT_NE(archive.getEvents(&events), nullptr);
        EXPECT_EQ(events.count(), c.events);
        unsigned int t = 0;
        unsigned long long d = 0;
        // Holds in the case of the negative event count too: no event type is loaded there, but
        // the stored occurrence is still readable.
        EXPECT_EQ(archive.getEventOccurrence(0, &t, &d), 0);
        EXPECT_EQ(t, 250u);
        EXPECT_EQ(d, 3u);
        EXPECT_EQ(archive.getAttribute("foo"), nullptr);
        if (c.undescribed != nullptr) {
            EXPECT_STREQ(c.undescribed(archive)->getDescription(), "");
        }
        // None of these files is worth a message: a tolerated deviation has to load silently.
        EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
        ASSERT_EQ(archive.close(), 0);
        EXPECT_EQ(bytes(path), before);
    }

    // The blank description is written by its first change, which a
    // read-only archive refuses.
    const std::string path = file("tolerated_0.hdf5");
    const std::vector<char> before = bytes(path);
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str(), 1), 0);
    {
        StderrCapture cap;
        // Refused with 17, and the comparison after the close shows that the attempt did not touch
        // the file. The same change succeeds once the archive is opened for writing.
        EXPECT_EQ(archive.getHierarchicalItem("Layouts")->setDescription("side"), 17);
    }
    ASSERT_EQ(archive.close(), 0);
    EXPECT_EQ(bytes(path), before);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    ASSERT_EQ(archive.getHierarchicalItem("Layouts")->setDescription("side"), 0);
    ASSERT_EQ(archive.close(), 0);
    ASSERT_EQ(archive.open(path.c_str(), 1), 0);
    // Read back through another read-only open, so the text comes from the file. The record is
    // checked next to it because the added description must not disturb the item's other
    // attributes.
    EXPECT_STREQ(archive.getHierarchicalItem("Layouts")->getDescription(), "side");
    EXPECT_EQ(recordText(archive.getHierarchicalItem("Layouts"), "x"), "7");
    ASSERT_EQ(archive.close(), 0);
}

// A rename moves the item with its records, children and subtype to the new
// name, in memory and in the file; the old name is free afterwards.
TEST_F(ArchiveRecords, RenameKeepsTheItem)
{
    fwkArchiveImpl archive;
    openNew(&archive, "rename.hdf5");
    fwkArchiveHierarchicalItemImpl* side = archive.createHierarchicalItem("@side", 14);
    ASSERT_NE(side, nullptr);
    fwkVariant v;
    ASSERT_EQ(side->createRecord("k", text(&v, "v")), 0);
    fwkArchiveHierarchicalItemImpl* tab = side->createHierarchicalItem("Tab", 15);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->createHierarchicalItem("Window", 16), nullptr);

    ASSERT_EQ(archive.renameHierarchicalItem("@side", "Layouts"), 0);
    EXPECT_EQ(archive.getHierarchicalItem("@side"), nullptr);
    // The same object now answers to the new name, so a pointer obtained before the rename can
    // still be used, as the next line does.
    EXPECT_EQ(archive.getHierarchicalItem("Layouts"), side);
    ASSERT_EQ(side->renameHierarchicalItem("Tab", "Laps"), 0);
    // The old name can be used again at once.
    ASSERT_NE(archive.createHierarchicalItem("@side", 14), nullptr);

    reopen(&archive);
    fwkArchiveHierarchicalItemImpl* layouts = archive.getHierarchicalItem("Layouts");
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->getSubtype(), 14);
    EXPECT_EQ(recordText(layouts, "k"), "v");
    fwkList<fwkArchiveHierarchicalItemImpl*> nested;
    EXPECT_EQ(names(layouts->getHierarchicalItems(&nested)), (std::vector<std::string>{"Laps"}));
    ASSERT_NE(layouts->getHierarchicalItem("Laps"), nullptr);
    // "Window" was not renamed itself. Finding it below "Laps" shows that a nested item moves
    // along with its parent.
    EXPECT_NE(layouts->getHierarchicalItem("Laps")->getHierarchicalItem("Window"), nullptr);
    ASSERT_EQ(archive.close(), 0);

    int nc = -1;
    ASSERT_EQ(nc_open(m_path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    EXPECT_GE(subGroup(nc, kLayouts), 0);
    EXPECT_GE(subGroup(nc, "HIE_000_RWF_0000_@side"), 0);
    int ngroups = -1;
    nc_inq_grps(nc, &ngroups, nullptr);
    EXPECT_EQ(ngroups, 2);
    nc_close(nc);
}

// Refusals leave both items as they were: a name held by a live sibling or
// by a removed one (whose group stays in the file), a missing item, null and
// unstorable names, a closed archive.
TEST_F(ArchiveRecords, RenameRefusals)
{
    fwkArchiveImpl archive;
    openNew(&archive, "rename-refused.hdf5");
    ASSERT_NE(archive.createHierarchicalItem("A", 14), nullptr);
    ASSERT_NE(archive.createHierarchicalItem("B", 17), nullptr);
    fwkArchiveHierarchicalItemImpl* parent = archive.createHierarchicalItem("P", 14);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(parent->createHierarchicalItem("Gone", 15), nullptr);
    ASSERT_NE(parent->createHierarchicalItem("Child", 15), nullptr);
    // Leaves a group named "Gone" in the file without an item in memory, which the second case
    // needs. Creating an item under such a name re-uses the group, but a rename brings a group of
    // its own and is refused.
    ASSERT_EQ(parent->removeHierarchicalItem("Gone"), 0);

    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    // Has to outlive the table, because the cases keep references to it, to the archive and to the
    // parent.
    const std::string longName(300, 'n');
    // 17 stands for a name that is taken, 13 for an item that is not there, 24 for a null argument
    // and 16 for a new name that cannot be stored. The null, blank-ended, empty and over-long
    // names are tried on "A", which exists, so the new name must be the reason.
    const std::vector<Case> cases = {
        {"live sibling", [&] { return archive.renameHierarchicalItem("A", "B"); }, 17},
        {"removed sibling", [&] { return parent->renameHierarchicalItem("Child", "Gone"); }, 17},
        {"missing item", [&] { return archive.renameHierarchicalItem("Z", "Y"); }, 13},
        {"null name", [&] { return archive.renameHierarchicalItem(nullptr, "Y"); }, 24},
        {"null new name", [&] { return archive.renameHierarchicalItem("A", nullptr); }, 24},
        {"blank end", [&] { return archive.renameHierarchicalItem("A", "Y "); }, 16},
        {"empty new name", [&] { return archive.renameHierarchicalItem("A", ""); }, 16},
        {"too long", [&] { return archive.renameHierarchicalItem("A", longName.c_str()); }, 16},
    };
    for (const Case& c : cases) {
        StderrCapture cap;
        // A wrong code is reported with the name of its case and the loop goes on, so one run
        // shows all that differ.
        EXPECT_EQ(c.call(), c.code) << c.what;
    }
    EXPECT_NE(archive.getHierarchicalItem("A"), nullptr);
    EXPECT_NE(archive.getHierarchicalItem("B"), nullptr);
    // "Child" must still be found under its old name after the refused rename to "Gone".
    EXPECT_NE(parent->getHierarchicalItem("Child"), nullptr);

    ASSERT_EQ(archive.close(), 0);
    StderrCapture cap;
    // The object outlives the close, so the call is valid; it is refused with 17 before any
    // question of whether "A" exists, which would be answered with 13.
    EXPECT_EQ(archive.renameHierarchicalItem("A", "Y"), 17);
}
