// Attributes of archive items and the item base: typed values, bytes and
// string lists through create/close/open, length limits, structural indexes,
// the child list and paths.
#include "ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"
#include "fwkPath.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks archive attributes by going through the public calls, then closing and reopening the
// file, or reading it with plain netCDF, to see what was really stored. The tests share only this
// fixture: each works on its own file name and opens new archives through openNew. Calls meant to
// fail run while a StderrCapture is alive, so that both the error code and the logged record can
// be checked. The typed cases defined below feed one round-trip test, which writes them in a loop
// and reads them back in the same order.
class ArchiveAttributes : public ArchiveTest {
protected:
    // Returns void because the ASSERT macros need it. A failing ASSERT leaves only this helper, so
    // the calling test still runs on with an archive that may not be open.
    void openNew(fwkArchiveImpl& archive, const std::string& path)
    {
        // The build has to come first, as it makes the file that the open then loads from the same
        // path.
        ASSERT_EQ(archive.build(path.c_str()), 0);
        ASSERT_EQ(archive.open(path.c_str()), 0);
    }
};

// Raw stored attribute of the root group: type and length as netCDF reports.
void rawAttr(const std::string& path, const char* coded, nc_type* type, size_t* len)
{
    // Uses its own read-only handle, so it can also be called while an archive object has the file
    // open. If the open fails, type and len keep the caller's values, which is why callers preset
    // them to something the file should not yield.
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    // An EXPECT rather than an ASSERT, so that a missing attribute does not skip nc_close and
    // leave the handle open.
    EXPECT_EQ(nc_inq_att(ncid, NC_GLOBAL, coded, type, len), NC_NOERR) << coded;
    nc_close(ncid);
}

// One attribute to write and expect back. The values are flattened to raw bytes so that cases of
// different element types fit in one vector and can be compared with memcmp.
struct TypedCase {
    const char* name;
    fwkTYPE type;
    std::vector<unsigned char> bytes; // raw items in host order
    // Counts elements, not bytes: three doubles give n = 3 and 24 bytes.
    unsigned long n;
};

// T must have the size and signedness that the type constant stands for, since only the raw bytes
// are kept and nothing here checks the pair.
template <typename T> TypedCase make(const char* name, fwkTYPE type, std::vector<T> values)
{
    TypedCase c{name, type, std::vector<unsigned char>(values.size() * sizeof(T)),
                static_cast<unsigned long>(values.size())};
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) {
        std::memcpy(c.bytes.data(), values.data(), c.bytes.size());
    }
    return c;
}

} // namespace

// Every element type, bytes and string lists survive close and reopen with
// their names, flags and values.
TEST_F(ArchiveAttributes, EveryKindRoundTrips)
{
    const std::string path = file("kinds.hdf5");
    // The values sit at the ends of the integer ranges, so a detour through a narrower or
    // differently signed type would change them. The last case has no elements and checks that a
    // typed attribute of length 0 keeps its type.
    const std::vector<TypedCase> cases = {
        make<signed char>("c", fwkTYPE_CHAR, {'h', 'i', 0}),
        make<signed char>("i8", fwkTYPE_INT8, {-128, 0, 127}),
        make<unsigned char>("u8", fwkTYPE_UINT8, {0, 255}),
        make<short>("i16", fwkTYPE_INT16, {-32768, 32767}),
        make<unsigned short>("u16", fwkTYPE_UINT16, {65535}),
        make<int>("i32", fwkTYPE_INT32, {-2147483647 - 1, 7}),
        make<unsigned int>("u32", fwkTYPE_UINT32, {4294967295u, 1}),
        make<long long>("i64", fwkTYPE_INT64, {-9223372036854775807LL - 1, 5}),
        make<unsigned long long>("u64", fwkTYPE_UINT64, {18446744073709551615ULL}),
        make<float>("f32", fwkTYPE_FLOAT32, {1.5f, -0.25f}),
        make<double>("f64", fwkTYPE_FLOAT64, {3.141592653589793, -1e300, 0.0}),
        make<int>("empty", fwkTYPE_INT32, {}),
    };
    {
        fwkArchiveImpl archive;
        openNew(archive, path);
        // The flag flips before each use, so the first case is readable only, the second writable
        // only, and so on. The reading loop below must start from 0 and flip in the same way to
        // expect the right pair.
        boolean_t flag = 0;
        for (const TypedCase& c : cases) {
            flag = !flag;
            // The empty case passes a valid pointer with a count of 0, so that it tests zero
            // elements and not a null argument.
            const void* mem = c.bytes.empty() ? static_cast<const void*>("") : c.bytes.data();
            ASSERT_NE(archive.addAttribute(c.name, flag, !flag, 0, c.type, mem, c.n), nullptr) << c.name;
        }
        // The zero comes first and two values lie above 127, so the test would notice if the bytes
        // were cut at a NUL or treated as signed.
        const unsigned char blob[] = {0, 1, 2, 254, 255};
        fwkArchiveAttributeImpl* bytes = archive.addAttribute("blob", 0, 0, 0, fwkTYPE_UINT8, blob, 5);
        ASSERT_NE(bytes, nullptr);
        fwkStringList list(0);
        list.add("first", 0);
        list.add("", 0);
        list.add("first", 0); // duplicates are kept
        ASSERT_NE(archive.addAttribute("names", 1, 1, 1, &list), nullptr);
        // The four digits hold the maximal length, and for a string list that is the number of
        // strings: three here, with the empty and the repeated one counted. RWF shows the three
        // flags set.
        EXPECT_STREQ(archive.getAttribute("names")->getCodedName(), "ARC_000_RWF_0003_names");
        // Text is counted with its terminating NUL: six letters give 0007. An unset flag leaves an
        // underscore in its place, hence RW_ before the separator.
        EXPECT_STREQ(archive.addAttribute("x", 1, 1, 0, "abcdef")->getCodedName(), "ARC_000_RW__0007_x");
        ASSERT_EQ(archive.close(), 0);
    }
    // A new object reads the file, so nothing the writing archive still held in memory can make
    // the checks pass.
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str()), 0);
    boolean_t flag = 0;
    for (const TypedCase& c : cases) {
        flag = !flag;
        fwkArchiveAttributeImpl* attr = archive.getAttribute(c.name);
        ASSERT_NE(attr, nullptr) << c.name;
        EXPECT_EQ(attr->getType(), c.type) << c.name;
        EXPECT_EQ(attr->isReadable(), flag);
        EXPECT_EQ(attr->isWritable(), !flag);
        EXPECT_EQ(attr->hasFixedLength(), 0);
        EXPECT_EQ(attr->getKind(), fwkNetCDFHelper::NODEKIND_ARCHIVE);
        fwkVariant value;
        ASSERT_EQ(attr->get(&value), 0) << c.name;
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(value.length(), c.n);
        EXPECT_EQ(value.depth(), 1u);
        // With no elements there is nothing to compare, so the empty case stops at its type,
        // length and depth.
        if (c.n > 0) {
            EXPECT_EQ(std::memcmp(value.get(0, 0), c.bytes.data(), c.bytes.size()), 0) << c.name;
        }
    }
    fwkArray<unsigned char> blob;
    ASSERT_EQ(archive.getAttribute("blob")->get(&blob), 0);
    ASSERT_EQ(blob.length(), 5u);
    EXPECT_EQ(*blob.get(3), 254);
    fwkStringList names(1);
    ASSERT_EQ(archive.getAttribute("names")->get(&names), 0);
    ASSERT_EQ(names.count(), 3);
    EXPECT_STREQ(names.at(0)->get(0), "first");
    // The empty string between the two equal ones must keep its place, otherwise the count or the
    // order would change.
    EXPECT_EQ(names.at(1)->length(), 0u);
    EXPECT_STREQ(names.at(2)->get(0), "first");

    // A string list cannot be read as a typed value, nor text as bytes or strings.
    StderrCapture cap;
    fwkVariant v;
    // The code depends on the mismatch: 22 for a string list read as a variant, 13 for text read
    // as bytes or as strings.
    EXPECT_EQ(archive.getAttribute("names")->get(&v), 22);
    EXPECT_EQ(archive.getAttribute("c")->get(&blob), 13);
    EXPECT_EQ(archive.getAttribute("c")->get(&names), 13);
    EXPECT_TRUE(hasRecord(cap.text(), "Bad archive format"));
    EXPECT_EQ(archive.close(), 0);
}

// The value that created an attribute fixes its maximal length: more is
// refused and leaves the file untouched, less shrinks it and it may grow back.
TEST_F(ArchiveAttributes, MaximalLengthRules)
{
    const std::string path = file("limits.hdf5");
    fwkArchiveImpl archive;
    openNew(archive, path);
    const int three[] = {1, 2, 3};
    fwkArchiveAttributeImpl* attr = archive.addAttribute("v", 0, 0, 0, fwkTYPE_INT32, three, 3);
    ASSERT_NE(attr, nullptr);
    // Taken after the attribute exists, so comparing the whole file later shows that the refused
    // set wrote nothing at all.
    const std::vector<char> before = bytes(path);

    const int four[] = {4, 5, 6, 7};
    fwkVariant tooLong(fwkTYPE_INT32, four, 4);
    {
        StderrCapture cap;
        // Four elements against a maximum of three, so the set stops with 16.
        EXPECT_EQ(attr->set(&tooLong), 16);
        EXPECT_TRUE(hasRecord(cap.text(), "<value> length exceed maximal attribute"));
    }
    EXPECT_EQ(bytes(path), before);

    fwkVariant one(fwkTYPE_INT32, four, 1);
    ASSERT_EQ(attr->set(&one), 0);
    nc_type type = NC_NAT;
    size_t len = 0;
    // The coded name still says 0003 although one element is stored: the name carries the maximum
    // and netCDF reports the current length.
    rawAttr(path, "ARC_000_____0003_v", &type, &len);
    EXPECT_EQ(len, 1u);
    // Three elements are accepted although only one is stored, because the limit is the length at
    // creation and not the present one.
    fwkVariant back(fwkTYPE_INT32, four, 3);
    ASSERT_EQ(attr->set(&back), 0);
    rawAttr(path, "ARC_000_____0003_v", &type, &len);
    EXPECT_EQ(len, 3u);

    // Another element type is written as given (the structural path refuses it).
    fwkVariant d(fwkTYPE_FLOAT64, nullptr, 2);
    ASSERT_EQ(attr->set(&d), 0);
    fwkVariant read;
    ASSERT_EQ(attr->get(&read), 0);
    EXPECT_EQ(read.type(), fwkTYPE_FLOAT64);

    // String lists follow the same rule, counted in strings.
    fwkStringList two(0);
    two.add("a", 0);
    two.add("b", 0);
    fwkArchiveAttributeImpl* texts = archive.addAttribute("t", 0, 0, 0, &two);
    ASSERT_NE(texts, nullptr);
    // The same list object now holds three strings, one more than the two the attribute was
    // created with.
    two.add("c", 0);
    {
        StderrCapture cap;
        EXPECT_EQ(texts->set(&two), 16);
        EXPECT_TRUE(hasRecord(cap.text(), "<value> count exceed maximal attribute"));
    }
    ASSERT_EQ(archive.close(), 0);
}

// An empty string list is stored as an attribute of no strings, by a build
// and by a set that shrinks a longer one, and comes back so after reopening.
TEST_F(ArchiveAttributes, EmptyStringListsAreStored)
{
    const std::string path = file("empty_lists.hdf5");
    const fwkStringList empty(0);
    fwkStringList two(0);
    two.add("a", 0);
    two.add("b", 0);
    fwkStringList read(0);
    {
        fwkArchiveImpl archive;
        openNew(archive, path);
        // The capture starts before the list calls, so the final count of 0 records proves that
        // storing and reading empty lists logs no error.
        StderrCapture cap;
        fwkArchiveAttributeImpl* names = archive.addAttribute("names", 0, 0, 0, &two);
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->set(&empty), 0) << cap.text();
        fwkArchiveAttributeImpl* none = archive.addAttribute("none", 0, 0, 0, &empty);
        ASSERT_NE(none, nullptr) << cap.text();
        // Created from an empty list, this attribute has a maximum of 0000, while the shrunk one
        // below keeps 0002 in its name.
        EXPECT_STREQ(none->getCodedName(), "ARC_000_____0000_none");
        ASSERT_EQ(none->get(&read), 0);
        EXPECT_EQ(read.count(), 0);
        EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
        ASSERT_EQ(archive.close(), 0);
    }
    for (const char* coded : {"ARC_000_____0000_none", "ARC_000_____0002_names"}) {
        nc_type type = NC_NAT;
        // Starts at 9 so that the expected 0 can only come from the file.
        size_t len = 9;
        rawAttr(path, coded, &type, &len);
        EXPECT_EQ(type, NC_STRING) << coded;
        EXPECT_EQ(len, 0u) << coded;
    }
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str()), 0);
    for (const char* name : {"none", "names"}) {
        // Puts an entry in the list before the read, so a get that appended or left the list alone
        // would not give a count of 0.
        read.add("stale", 0);
        ASSERT_NE(archive.getAttribute(name), nullptr) << name;
        ASSERT_EQ(archive.getAttribute(name)->get(&read), 0) << name;
        EXPECT_EQ(read.count(), 0) << name;
    }
    // The shrunk attribute grows back up to its maximal length.
    ASSERT_EQ(archive.getAttribute("names")->set(&two), 0);
    ASSERT_EQ(archive.getAttribute("names")->get(&read), 0);
    EXPECT_EQ(read.count(), 2);
    EXPECT_EQ(archive.close(), 0);
}

// A write that netCDF refuses leaves the file in data mode; a coded name of
// another kind is not taken over; a text another writer stored without its
// NUL reads back as stored.
TEST_F(ArchiveAttributes, RefusedWritesAndForeignValues)
{
    const std::string path = file("refused.hdf5");
    {
        fwkArchiveImpl archive;
        openNew(archive, path);
        const int three[] = {1, 2, 3};
        fwkArchiveAttributeImpl* attr = archive.addAttribute("v", 0, 0, 0, fwkTYPE_INT32, three, 3);
        ASSERT_NE(attr, nullptr);
        const fwkVariant untyped; // no netCDF type: nc_put_att refuses it
        {
            StderrCapture cap;
            EXPECT_EQ(attr->set(&untyped), 13);
            EXPECT_EQ(archive.addAttribute("u", 0, 0, 0, &untyped), nullptr);
            const std::string log = cap.text();
            // Takes the reason from the library itself, so the check does not depend on how the
            // installed netCDF words it.
            const std::string why = nc_strerror(NC_EBADTYPE);
            EXPECT_TRUE(hasRecord(log, "Unable to create a new attribute: " + why)) << log;
            EXPECT_TRUE(hasRecord(log, "Unable to set attribute values: " + why)) << log;
        }
        // netCDF answers NC_ENOTINDEFINE only when the file is not in define mode, so this shows
        // that the failed writes did not leave it there.
        EXPECT_EQ(nc_enddef(archive.getID()), NC_ENOTINDEFINE);
        fwkVariant value;
        ASSERT_EQ(attr->get(&value), 0);
        EXPECT_EQ(value.length(), 3u); // the refused write changed nothing
        // The failed add must not leave an attribute object in the archive's list either.
        EXPECT_EQ(archive.getAttribute("u"), nullptr);

        // An attribute object with the archive as owner, used to call load directly. The archive's
        // own coded names start with ARC, so one starting with GRO must be refused.
        fwkArchiveAttributeImpl loose(&archive);
        {
            StderrCapture cap;
            EXPECT_EQ(loose.load("GRO_000___F_0001_@x", fwkTYPE_INT32, 1), 13);
            EXPECT_TRUE(hasRecord(cap.text(), "Invalid attribute owner kind @x"));
        }
        // The type passed to the failed load was not kept: the object stays undefined.
        EXPECT_EQ(loose.getType(), fwkTYPE_UNDEF);
        ASSERT_EQ(archive.close(), 0);
    }
    int nc = -1;
    // Works on the file directly, after the archive has closed it, to play the part of another
    // writer.
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &nc), NC_NOERR);
    nc_redef(nc);
    // The name allows five characters but only three are stored, with no NUL. The read must give
    // the stored length 3, not 5 or a length that counts a terminator.
    ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, "ARC_000_____0005_raw", 3, "abc"), NC_NOERR);
    ASSERT_EQ(nc_close(nc), NC_NOERR);

    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveAttributeImpl* raw = archive.getAttribute("raw");
    ASSERT_NE(raw, nullptr);
    fwkVariant text;
    ASSERT_EQ(raw->get(&text), 0);
    EXPECT_EQ(text.type(), fwkTYPE_CHAR);
    ASSERT_EQ(text.length(), 3u);
    // Compared by length, since the stored text has no terminator for a string comparison to rely
    // on.
    EXPECT_EQ(std::memcmp(text.get(0, 0), "abc", 3), 0);
    ASSERT_EQ(archive.close(), 0);
}

// Names and lengths that do not fit the encoded name's fixed widths are
// refused with 16, before anything reaches the file.
TEST_F(ArchiveAttributes, UnstorableNamesAndLengthsAreRefused)
{
    const std::string path = file("oversized.hdf5");
    fwkArchiveImpl archive;
    openNew(archive, path);
    // Count and file bytes are taken once and compared after the whole series, so a trace left by
    // any of the refused calls would show.
    const int count = archive.getAttributes()->count();
    const std::vector<char> before = bytes(path);

    // The header before the plain name takes 17 characters, as in ARC_000_____0003_, so 239 more
    // make 256, one above the 255 that the longest accepted name reaches.
    const std::string tooLongName(239, 'a');
    {
        StderrCapture cap;
        EXPECT_EQ(archive.addAttribute(tooLongName.c_str(), 0, 0, 0, "x"), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to build attribute " + tooLongName + " [error code: 16]"));
    }
    // The empty name would be stored as the bare header of an encoded name,
    // which no load decodes: the whole file would no longer open.
    fwkStringList texts(0);
    texts.add("x", 0);
    // The text and string list forms are separate overloads, so both must turn the empty name
    // down. The logged message has two spaces in a row where the name would stand.
    for (const bool list : {false, true}) {
        StderrCapture cap;
        EXPECT_EQ(list ? archive.addAttribute("", 0, 0, 0, &texts) : archive.addAttribute("", 0, 0, 0, "x"),
                  nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Parameter <name=> is not valid")) << cap.text();
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to build attribute  [error code: 16]")) << cap.text();
    }
    // The maximal length has four digits in the coded name, so 9999 is the largest that fits and
    // 10000 is the first that does not.
    fwkVariant huge(fwkTYPE_UINT8, nullptr, 10000);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.addAttribute("huge", 0, 0, 0, &huge), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to build attribute huge [error code: 16]"));
    }
    // The memory form copies the items and hands them to the value form.
    const std::vector<unsigned char> many(10000, 1);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.addAttribute("many", 0, 0, 0, fwkTYPE_UINT8, many.data(), 10000), nullptr);
        const std::vector<std::string> logged = records(cap.text());
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to build attribute many [error code: 16]")) << cap.text();
        // Stops the test before back() is called on an empty vector, which would be undefined.
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(), "Unable to add attribute");
    }
    // A copy that cannot be allocated is no empty attribute.
    EXPECT_EQ(archive.addAttribute("absurd", 0, 0, 0, fwkTYPE_UINT64, many.data(), ~0ul / 4), nullptr);
    EXPECT_EQ(archive.getAttributes()->count(), count);
    EXPECT_EQ(bytes(path), before);

    // The longest plain name that fits is stored whole.
    const std::string longest(238, 'b');
    fwkArchiveAttributeImpl* attr = archive.addAttribute(longest.c_str(), 0, 0, 0, "y");
    ASSERT_NE(attr, nullptr);
    EXPECT_STREQ(attr->getName(), longest.c_str());
    ASSERT_EQ(archive.close(), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    EXPECT_NE(archive.getAttribute(longest.c_str()), nullptr);
    ASSERT_EQ(archive.close(), 0);
}

// Follows one attribute through adding, a second add under the same name, removal and reopening,
// then checks that a closed archive refuses the calls.
TEST_F(ArchiveAttributes, AddGetRemove)
{
    const std::string path = file("addremove.hdf5");
    fwkArchiveImpl archive;
    openNew(archive, path);
    fwkArchiveAttributeImpl* first = archive.addAttribute("a", 1, 0, 0, "one");
    ASSERT_NE(first, nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.addAttribute("a", 1, 0, 0, "two"), nullptr);
        // The cast selects the text overload; a bare nullptr would fit several pointer overloads
        // and not compile.
        EXPECT_EQ(archive.addAttribute("n", 0, 0, 0, static_cast<const char*>(nullptr)), nullptr);
        EXPECT_EQ(archive.addAttribute("n", 0, 0, 0, fwkTYPE_INT32, nullptr, 1), nullptr);
        const std::string text = cap.text();
        EXPECT_TRUE(hasRecord(text, "Attribute a already exists!"));
        EXPECT_TRUE(hasRecord(text, "Parameter <value> is null"));
        EXPECT_TRUE(hasRecord(text, "Parameter <mem> is null"));
    }
    fwkVariant value;
    ASSERT_EQ(archive.getAttribute("a")->get(&value), 0);
    // The refused second add must not have replaced the value.
    EXPECT_STREQ(static_cast<const char*>(value.get(0, 0)), "one");

    {
        StderrCapture cap;
        EXPECT_EQ(archive.removeAttribute("missing"), 27);
        EXPECT_TRUE(hasRecord(cap.text(), "Attribute missing does not exist"));
    }
    ASSERT_EQ(archive.removeAttribute("a"), 0);
    EXPECT_EQ(archive.getAttribute("a"), nullptr);
    ASSERT_EQ(archive.close(), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    // Checked before and after the reopening, because the removal must reach both the object's
    // list and the file.
    EXPECT_EQ(archive.getAttribute("a"), nullptr);

    // Closed archive: every attribute operation is refused.
    ASSERT_EQ(archive.close(), 0);
    // Calls that return a pointer answer with null here, the others with 17.
    StderrCapture cap;
    EXPECT_EQ(archive.addAttribute("z", 0, 0, 0, "z"), nullptr);
    EXPECT_EQ(archive.getAttribute("z"), nullptr);
    EXPECT_EQ(archive.removeAttribute("z"), 17);
    EXPECT_EQ(archive.removeAttributes(), 17);
    EXPECT_EQ(archive.getAttrValue(0, &value), 17);
    EXPECT_TRUE(hasRecord(cap.text(), "Archive is not open"));
}

// A loaded item lists its attributes by plain name in byte order; structural
// indexes follow the tables whatever the order in the file.
TEST_F(ArchiveAttributes, LoadedOrderAndStructuralIndexes)
{
    const std::string path = file("order.hdf5");
    fwkArchiveImpl archive;
    openNew(archive, path);
    ASSERT_NE(archive.addAttribute("zeta", 0, 0, 0, "z"), nullptr);
    ASSERT_NE(archive.addAttribute("0first", 0, 0, 0, "0"), nullptr);
    ASSERT_EQ(archive.close(), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);

    std::vector<std::string> names;
    for (int i = 0; i < archive.getAttributes()->count(); ++i) {
        names.push_back(archive.getAttributes()->at(i)->getName());
    }
    // In byte order '0' (0x30) comes before '@' (0x40) and 'z' (0x7a), so the built-in names lie
    // between the two added ones, though zeta was added first.
    const std::vector<std::string> expected = {"0first",     "@description", "@eventCount", "@formulaCount",
                                               "@userCount", "@version",     "zeta"};
    EXPECT_EQ(names, expected);
    // Only the five names starting with '@' count as structural; the two free ones do not shift
    // the indexes.
    EXPECT_EQ(archive.getAttrStructuralCount(), 5u);

    fwkVariant v;
    ASSERT_EQ(archive.getAttrValue(4, &v), 0);
    EXPECT_STREQ(static_cast<const char*>(v.get(0, 0)), "WKS_2.00");
    {
        StderrCapture cap;
        // Indexes start at 0, so with five structural attributes 5 is the first one out of range.
        EXPECT_EQ(archive.getAttrValue(5, &v), 13);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to get structural attribute reference"));
    }
    {
        // Structural writes must keep the attribute's type.
        StderrCapture cap;
        fwkVariant wrong(fwkTYPE_FLOAT64, nullptr, 1);
        // Unlike a set on a free attribute, a structural write may not change the element type.
        EXPECT_EQ(archive.setAttrValue(1, &wrong), 13);
        EXPECT_TRUE(hasRecord(cap.text(), "Bad structural attribute type"));
        fwkArray<unsigned char> b;
        // Access as a byte array is refused with the same code in both directions, since the
        // attribute does not hold bytes.
        EXPECT_EQ(archive.setAttrValue(1, &b), 13);
        EXPECT_EQ(archive.getAttrValue(1, &b), 13);
    }

    // Removing a structural attribute moves the later ones down.
    ASSERT_EQ(archive.removeAttribute("@formulaCount"), 0);
    // Before the removal the version text was at index 4; now it is found at 3. An index is
    // therefore valid only until a structural attribute is removed.
    ASSERT_EQ(archive.getAttrValue(2, &v), 0);
    EXPECT_EQ(v.type(), fwkTYPE_INT32); // "@userCount"
    ASSERT_EQ(archive.getAttrValue(3, &v), 0);
    EXPECT_STREQ(static_cast<const char*>(v.get(0, 0)), "WKS_2.00");
    ASSERT_EQ(archive.close(), 0);
}

// The description is a structural attribute with its own getter and setter, limited to 255
// characters. A built archive already has one.
TEST_F(ArchiveAttributes, Description)
{
    const std::string path = file("description.hdf5");
    fwkArchiveImpl archive;
    openNew(archive, path);
    EXPECT_STREQ(archive.getDescription(), "QZD_0.14");
    const std::string max(255, 'd');
    ASSERT_EQ(archive.setDescription(max.c_str()), 0);
    {
        StderrCapture cap;
        // One character over the limit gives 20, while a null pointer gives 24. Neither changes
        // the stored text, as the reopened archive still returns the 255 characters.
        EXPECT_EQ(archive.setDescription(std::string(256, 'd').c_str()), 20);
        EXPECT_TRUE(hasRecord(cap.text(), "Bad <str> length"));
        EXPECT_EQ(archive.setDescription(nullptr), 24);
    }
    {
        // An item never built has no description: one record of the read and
        // one of the getter.
        fwkArchiveGroupImpl unbuilt(&archive);
        StderrCapture cap;
        EXPECT_EQ(unbuilt.getDescription(), nullptr);
        EXPECT_EQ(records(cap.text()),
                  (std::vector<std::string>{"Unable to get structural attribute reference",
                                            "Unable to get structural attribute"}));
    }
    ASSERT_EQ(archive.close(), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    EXPECT_EQ(std::string(archive.getDescription()), max);
    // An empty description is a valid value and reads back as an empty string, not as null.
    ASSERT_EQ(archive.setDescription(""), 0);
    EXPECT_STREQ(archive.getDescription(), "");
    ASSERT_EQ(archive.close(), 0);
}

// Copies attributes between two archives open at the same time. The name "shared" exists in both
// with different values, to show when the target's value is replaced.
TEST_F(ArchiveAttributes, DuplicateCopiesFreeAttributes)
{
    const std::string src = file("src.hdf5");
    const std::string dst = file("dst.hdf5");
    fwkArchiveImpl a, b;
    openNew(a, src);
    openNew(b, dst);
    ASSERT_NE(a.addAttribute("shared", 1, 0, 1, "new"), nullptr);
    ASSERT_NE(a.addAttribute("only", 0, 1, 0, "x"), nullptr);
    ASSERT_NE(b.addAttribute("shared", 0, 0, 0, "old"), nullptr);

    // With the second flag at 0 an attribute the target already has is kept, and only the missing
    // one is added, along with its writable flag.
    ASSERT_EQ(a.duplicate(&b, 0, 0, 0), 0);
    fwkVariant v;
    ASSERT_EQ(b.getAttribute("shared")->get(&v), 0);
    EXPECT_STREQ(static_cast<const char*>(v.get(0, 0)), "old");
    fwkArchiveAttributeImpl* only = b.getAttribute("only");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->isWritable(), 1);

    // With the second flag at 1 the target's existing value is replaced by the source's.
    ASSERT_EQ(a.duplicate(&b, 0, 1, 0), 0);
    ASSERT_EQ(b.getAttribute("shared")->get(&v), 0);
    EXPECT_STREQ(static_cast<const char*>(v.get(0, 0)), "new");
    // The structural attributes are not copied: the target keeps its own.
    EXPECT_STREQ(b.getDescription(), "QZD_0.14");
    EXPECT_EQ(a.duplicate(nullptr, 0, 0, 0), 24);
    ASSERT_EQ(a.close(), 0);
    ASSERT_EQ(b.close(), 0);
}

// The child list, look-ups by name and kind, filters and paths, on plain
// items hung under an open root.
TEST_F(ArchiveAttributes, ChildrenAndPaths)
{
    const std::string path = file("children.hdf5");
    fwkArchiveImpl archive;
    openNew(archive, path);
    EXPECT_STREQ(archive.getName(), "/");
    // Taken as a base, so the later counts do not depend on how many children a build creates.
    const int builtIn = archive.getChildrenCount(); // the "@event" time base

    // The items are made with new, and a successful build links them to their owner. The test
    // deletes only bad, which was never linked, and dim; hier and leaf are left to the archive.
    auto* dim = new fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_TIMEDIM, &archive);
    ASSERT_EQ(dim->build("same", 0), 0);
    auto* hier = new fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &archive);
    ASSERT_EQ(hier->build("same", archive.getID()), 0);
    auto* leaf = new fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, hier);
    ASSERT_EQ(leaf->build("@leaf", archive.getID()), 0);
    auto* bad = new fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &archive);
    {
        StderrCapture cap;
        EXPECT_EQ(bad->build(" lead", 0), 13);
        EXPECT_EQ(bad->build("trail ", 0), 13);
        EXPECT_TRUE(hasRecord(cap.text(), "Parameter <name= lead> is not valid"));
    }
    // Two more than before: dim and hier. The leaf belongs to hier and does not count here.
    EXPECT_EQ(archive.getChildrenCount(), builtIn + 2); // the refused item stays unlinked
    delete bad;

    // The same name may occur under two kinds. A look-up by name alone returns the child linked
    // first, so a caller that needs a certain kind must pass it.
    EXPECT_EQ(archive.getChild("same"), dim);
    EXPECT_EQ(archive.getChild(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, "same"), hier);
    EXPECT_EQ(archive.getChild(fwkNetCDFHelper::NODEKIND_GROUP, "same"), nullptr);
    EXPECT_EQ(archive.getChildrenCount(fwkNetCDFHelper::NODEKIND_HIERARCHICAL), 1);
    // The item is already linked by its build, and adding it again is refused with 12.
    EXPECT_EQ(archive.addChild(dim), 12);
    EXPECT_EQ(leaf->getArchive(), &archive);
    // The leaf's direct owner is hier, which is no group, so the search goes on up to the root.
    EXPECT_EQ(leaf->getGroup(), &archive);
    // A leading '@' in the name is what makes an item structural.
    EXPECT_TRUE(leaf->isStructural());
    EXPECT_FALSE(hier->isStructural());

    fwkList<fwkArchiveItemImpl*> out;
    EXPECT_EQ(archive.getChildren(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &out), &out);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0), hier);
    EXPECT_EQ(archive.getChildren(fwkNetCDFHelper::NODEKIND_CHANNEL, &out), &out);
    // The list held one entry from the call before, so a count of 0 shows that the filter empties
    // it first.
    EXPECT_EQ(out.count(), 0);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.getChildren(fwkNetCDFHelper::NODEKIND_CHANNEL, nullptr), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, "Param <outList> is null"));
        EXPECT_NE(log.find("fwkArchiveImpl.h, line"), std::string::npos) << log; // the filter's own file
    }

    fwkPath p("", "::");
    EXPECT_STREQ(leaf->getPath(&p), "/::same::@leaf");
    fwkPath absolute("/::same", "::");
    // A path starting with "/" is resolved from the root, whichever item the call is made on.
    EXPECT_EQ(leaf->getItem(&absolute), dim); // from the root: its first child named "same"
    fwkPath relative("@leaf", "::");
    EXPECT_EQ(hier->getItem(&relative), leaf);
    fwkPath missing("/::nothing::x", "::");
    {
        StderrCapture cap;
        EXPECT_EQ(archive.getItem(&missing), nullptr);
        // A path that leads nowhere is a normal answer of null and logs nothing, unlike a null
        // argument.
        EXPECT_EQ(countRecords(cap.text()), 0);
    }
    fwkPath empty("", "::");
    // With no steps to follow, the search ends at the item it started from.
    EXPECT_EQ(leaf->getItem(&empty), leaf);

    // Descendants of the kind are listed depth-first, built-in ones left out.
    fwkStringList paths(0);
    ASSERT_EQ(archive.getPathList(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &paths, 0), 0);
    ASSERT_EQ(paths.count(), 1);
    EXPECT_STREQ(paths.at(0)->get(0), "/::same");
    // The last argument decides whether the starting item itself is listed: with 1 hier appears,
    // with 0 the list is empty, as its only child is a built-in one. The list is refilled by each
    // call, so the counts do not add up.
    ASSERT_EQ(hier->getPathList(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &paths, 1), 0);
    ASSERT_EQ(paths.count(), 1);
    EXPECT_STREQ(paths.at(0)->get(0), "/::same");
    ASSERT_EQ(hier->getPathList(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &paths, 0), 0);
    EXPECT_EQ(paths.count(), 0);

    // Deleting a linked item takes it out of its owner's children.
    delete dim;
    // Of the two linked children only hier is left, so the destructor must have removed dim from
    // the list. Otherwise the close would meet a dangling pointer.
    EXPECT_EQ(archive.getChildrenCount(), builtIn + 1);
    ASSERT_EQ(archive.close(), 0);
    EXPECT_EQ(archive.getChildrenCount(), 0);
}
