// Channel arguments: creation in both forms, the stored attributes, getters,
// copies, the round trip through close and reopen, and hostile counts.
#include "ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"
#include "fwkPath.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The netCDF group of the group "car".
const char* const kCar = "GRO_000_RWF_0000_car";

// The channel pointers are borrowed from `m_archive` and belong to one open of it. A test that
// closes and opens the archive has to look them up again, which `reopen()` and `findItems(false)`
// do.
class Arguments : public OpenArchiveTest {
protected:
    void SetUp() override
    {
        OpenArchiveTest::SetUp();
        findItems(true);
    }
    // The group "car" with the time dimension "fast", its sources "speed"
    // (float64) and "wheels" (int16, 4 columns) and the computed "calc".
    void findItems(bool create)
    {
        // Creation and lookup are separate steps, so a new archive and a reloaded one go through
        // the same search by name. The ASSERT lines return from `findItems` alone, so a failure
        // here does not by itself end the calling test.
        if (create) {
            fwkArchiveGroupImpl* group = m_archive.createGroup("car");
            ASSERT_NE(group, nullptr);
            fwkArchiveTimeDimImpl* dim = group->createTimeDim("fast", 10.0, 8);
            ASSERT_NE(dim, nullptr);
            ASSERT_NE(dim->createChannel("speed", "m/s", fwkTYPE_FLOAT64, 1), nullptr);
            ASSERT_NE(dim->createChannel("wheels", "rpm", fwkTYPE_INT16, 4), nullptr);
            ASSERT_NE(dim->createChannel("calc", "", fwkTYPE_FLOAT32, 1), nullptr);
        }
        fwkArchiveGroupImpl* group = m_archive.getGroup("car");
        ASSERT_NE(group, nullptr);
        fwkArchiveTimeDimImpl* dim = group->getTimeDim("fast");
        ASSERT_NE(dim, nullptr);
        m_speed = dim->getChannel("speed");
        m_wheels = dim->getChannel("wheels");
        m_calc = dim->getChannel("calc");
        ASSERT_NE(m_speed, nullptr);
        ASSERT_NE(m_wheels, nullptr);
        ASSERT_NE(m_calc, nullptr);
    }
    // Hides the base version, so a test calling `reopen()` also gets the three pointers refreshed
    // from the reloaded archive. Pointers to arguments held by the test are not refreshed.
    void reopen()
    {
        OpenArchiveTest::reopen();
        findItems(false);
    }
    // Gives the names in the order of the channel's list, which the tests compare with the order
    // of creation. EXPECT is used because the ASSERT macros need a function returning void.
    std::vector<std::string> argumentNames()
    {
        std::vector<std::string> names;
        fwkList<fwkArchiveArgumentImpl*> list;
        EXPECT_EQ(m_calc->getArguments(&list), &list);
        for (int i = 0; i < list.count(); ++i) {
            names.push_back(list.at(i)->getName());
        }
        return names;
    }
    // Reads the stored "@argCount" (attribute 3 of the channel) instead of counting the loaded
    // arguments. Tests check it beside `argumentNames()`, so a count and a list that disagree show
    // up.
    int argCount()
    {
        fwkVariant v;
        EXPECT_EQ(m_calc->getAttrValue(3, &v), 0);
        return v.getAs<int>(0, 0);
    }

    // Set by `findItems`; the fixture does not delete them.
    fwkArchiveChannelImpl* m_speed = nullptr;
    fwkArchiveChannelImpl* m_wheels = nullptr;
    fwkArchiveChannelImpl* m_calc = nullptr;
};

// The names of the attributes of the variable whose name ends with `suffix`
// in the sub-group `group`, read with the raw API.
std::vector<std::string> variableAttributes(const std::string& path, const char* group,
                                            const std::string& suffix)
{
    // Reads the file through a second, read-only handle, so callers sync or close the archive
    // first. A file that does not open or a group that is not found gives an empty list, the same
    // answer as a variable without attributes.
    std::vector<std::string> names;
    int nc = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &nc) != NC_NOERR) {
        return names;
    }
    int g = -1;
    int nvars = 0;
    if (nc_inq_grp_ncid(nc, group, &g) == NC_NOERR && nc_inq_nvars(g, &nvars) == NC_NOERR) {
        for (int v = 0; v < nvars; ++v) {
            char name[NC_MAX_NAME + 1] = {0};
            nc_inq_varname(g, v, name);
            const std::string s(name);
            // The length is compared first because the subtraction is unsigned: for the suffix
            // "_calc" (5 characters) a name of 4 would wrap round to a huge position and `compare`
            // would throw.
            if (s.size() < suffix.size() || s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0) {
                continue;
            }
            int natts = 0;
            nc_inq_varnatts(g, v, &natts);
            for (int a = 0; a < natts; ++a) {
                char att[NC_MAX_NAME + 1] = {0};
                nc_inq_attname(g, v, a, att);
                names.push_back(att);
            }
        }
    }
    nc_close(nc);
    return names;
}

// Takes a copy, so the caller's list keeps its order. Used where the set of attributes matters and
// the order they are stored in does not.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Keeps order and duplicates. A name shorter than the prefix is no match: `compare` cuts its range
// to the length of the name, so no length check is needed.
std::vector<std::string> withPrefix(const std::vector<std::string>& names, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& n : names) {
        if (n.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(n);
        }
    }
    return out;
}

} // namespace

// Both forms of creation, the indexes and coded names they take, the getters,
// and everything coming back after close and reopen.
TEST_F(Arguments, CreateAndRoundTrip)
{
    // The first two arguments take path, type and depth from a source channel. The third gets them
    // as values, and its path names a group "other" that the fixture does not create, so creation
    // must not require the path to lead anywhere.
    fwkArchiveArgumentImpl* a = m_calc->createArgument("v", m_speed);
    ASSERT_NE(a, nullptr);
    fwkArchiveArgumentImpl* b = m_calc->createArgument("w", m_wheels);
    ASSERT_NE(b, nullptr);
    fwkArchiveArgumentImpl* c = m_calc->createArgument("ext", "/::other::fast::x", fwkTYPE_UINT8, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->getKind(), fwkNetCDFHelper::NODEKIND_ARGUMENT);
    EXPECT_EQ(a->getOwner(), m_calc);
    // Indexes start at 0 and follow the order of creation; the same index appears in the attribute
    // names on disk, as in "ARG_002_" for "ext".
    const int ids[] = {0, 1, 2};
    fwkArchiveArgumentImpl* args[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(args[i]->getID(), ids[i]);
        EXPECT_EQ(args[i]->getIDCount(), ids[i]);
        EXPECT_EQ(args[i]->getAttrStructuralCount(), 5u);
    }
    EXPECT_EQ(argCount(), 3);
    EXPECT_EQ(m_calc->getArgument("w"), b);
    EXPECT_EQ(m_calc->getArgument("nothing"), nullptr);

    // Brings the file up to date before it is read through the separate raw handle.
    ASSERT_EQ(m_archive.sync(), 0);
    const std::vector<std::string> onDisk = variableAttributes(m_path, kCar, "_calc");
    EXPECT_EQ(sorted(withPrefix(onDisk, "ARG_000_")),
              sorted({"ARG_000___F_0256_@description", "ARG_000___F_0257_@name", "ARG_000___F_0769_@path",
                      "ARG_000___F_0001_@type", "ARG_000___F_0001_@depth"}));
    // Five attributes at index 2 and none at index 3: the numbering has no gap and nothing is
    // written past the last argument.
    EXPECT_EQ(withPrefix(onDisk, "ARG_002_").size(), 5u);
    EXPECT_TRUE(withPrefix(onDisk, "ARG_003_").empty());
    // The sources carry no arguments.
    EXPECT_TRUE(withPrefix(variableAttributes(m_path, kCar, "_speed"), "ARG_").empty());

    // What the getters must answer. For the source form the path is put together from group,
    // dimension and channel, and type and depth are the source's: "wheels" with 4 columns of int16
    // gives fwkTYPE_INT16 and 4.
    struct Expected {
        const char* name;
        const char* path;
        int type;
        int depth;
    };
    const Expected expected[] = {
        {"v", "/::car::fast::speed", fwkTYPE_FLOAT64, 1},
        {"w", "/::car::fast::wheels", fwkTYPE_INT16, 4},
        {"ext", "/::other::fast::x", fwkTYPE_UINT8, 3},
    };
    // Run before and after reopening, so values in memory and values loaded from the file are held
    // to one table. The names are asserted first, which guarantees the three entries the loop
    // reads.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(argumentNames(), (std::vector<std::string>{"v", "w", "ext"}));
        fwkList<fwkArchiveArgumentImpl*> list;
        m_calc->getArguments(&list);
        for (int i = 0; i < 3; ++i) {
            fwkArchiveArgumentImpl* arg = list.at(i);
            EXPECT_EQ(arg->getIDCount(), i);
            EXPECT_STREQ(arg->getAttrName(), expected[i].name);
            EXPECT_STREQ(arg->getAttrPath(nullptr), expected[i].path);
            EXPECT_EQ(arg->getAttrType(), expected[i].type);
            EXPECT_EQ(arg->getAttrDepth(), expected[i].depth);
            EXPECT_EQ(m_calc->getArgument(expected[i].name), arg);
        }
    };
    check("created");
    // From here `a`, `b` and `c` belong to the earlier open and are not used again. `check` reads
    // `m_calc` when it is called, so it sees the refreshed pointer.
    reopen();
    check("reopened");
    EXPECT_EQ(argCount(), 3);
    // A new argument after reopening takes the next index.
    fwkArchiveArgumentImpl* d = m_calc->createArgument("d", m_speed);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getIDCount(), 3);
    reopen();
    EXPECT_EQ(argumentNames(), (std::vector<std::string>{"v", "w", "ext", "d"}));
    EXPECT_EQ(argCount(), 4);
}

// Refused creations give null with their record and leave "@argCount" and
// the channel's arguments as they were. Refused before the build, they leave
// the file's argument attributes as they were too; a failed build leaves
// what it wrote at the next index, which is never loaded and which the next
// argument writes over.
TEST_F(Arguments, RefusedCreations)
{
    // "v" takes index 0. It is the name the "name taken" cases collide with, and the one argument
    // that must remain after each refusal.
    ASSERT_NE(m_calc->createArgument("v", m_speed), nullptr);
    // Lengths on both sides of the limits: a name of 256 and a path of 768 characters are stored
    // whole at the end of the test, one character more is refused.
    const std::string n256(256, 'n');
    const std::string n257(257, 'n');
    const std::string p768(768, 'p');
    const std::string p769(769, 'p');
    // The creation is kept as a function, so it runs inside the loop while stderr is captured and
    // not when the table is built. `built` chooses which of two expected states the file must be
    // in afterwards.
    struct Case {
        const char* what;
        std::function<fwkArchiveArgumentImpl*()> create;
        std::string message;
        bool built = false; // the build started writing
    };
    // The order matters. The six cases refused before the build compare the file with `before`,
    // which holds the attributes of "v" alone, so they must come ahead of the two that leave
    // attributes at index 1.
    const Case cases[] = {
        {"null name (source form)", [&] { return m_calc->createArgument(nullptr, m_speed); },
         "Parameter <name> is null"},
        {"null name (values form)", [&] { return m_calc->createArgument(nullptr, "p", fwkTYPE_INT8, 1); },
         "Parameter <name> is null"},
        {"null source", [&] { return m_calc->createArgument("x", nullptr); }, "Parameter <ch> is null"},
        {"null path", [&] { return m_calc->createArgument("x", nullptr, fwkTYPE_INT8, 1); },
         "Parameter <path> is null"},
        {"name taken (source form)", [&] { return m_calc->createArgument("v", m_wheels); },
         "Argument v already exists!"},
        {"name taken (values form)", [&] { return m_calc->createArgument("v", "p", fwkTYPE_INT8, 1); },
         "Argument v already exists!"},
        {"name of 257 characters", [&] { return m_calc->createArgument(n257.c_str(), m_speed); },
         "Unable to build argument " + n257 + " [error code: 13]", true},
        {"path of 769 characters", [&] { return m_calc->createArgument("x", p769.c_str(), fwkTYPE_INT8, 1); },
         "Unable to build argument x [error code: 13]", true},
    };
    ASSERT_EQ(m_archive.sync(), 0);
    const std::vector<std::string> before = variableAttributes(m_path, kCar, "_calc");
    // The attributes of one argument at index 1: those of "v" at index 0.
    std::vector<std::string> withSecond = before;
    // Derives the names at index 1 from those at index 0: dropping the 8 characters of "ARG_000_"
    // turns "ARG_000___F_0257_@name" into "ARG_001___F_0257_@name".
    for (const std::string& name : withPrefix(before, "ARG_000_")) {
        withSecond.push_back("ARG_001_" + name.substr(8));
    }
    withSecond = sorted(withSecond);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StderrCapture cap;
        EXPECT_EQ(c.create(), nullptr);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, c.message)) << log;
        EXPECT_EQ(argCount(), 1);
        EXPECT_EQ(argumentNames(), std::vector<std::string>{"v"});
        ASSERT_EQ(m_archive.sync(), 0);
        const std::vector<std::string> after = variableAttributes(m_path, kCar, "_calc");
        if (c.built) {
            // Holds for both built cases: the count stays 1 after the first failure, so the second
            // one writes to index 1 again and adds no names at index 2.
            EXPECT_EQ(sorted(after), withSecond);
        } else {
            // Compared unsorted: a refusal before the build must leave even the order of the
            // attributes alone.
            EXPECT_EQ(after, before);
        }
    }
    {
        // Repeats the two failed builds to look for the record naming the attribute that did not
        // fit; the loop checked the record of the creation as a whole.
        StderrCapture cap;
        EXPECT_EQ(m_calc->createArgument(n257.c_str(), m_speed), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to set structural feature value name"));
    }
    {
        StderrCapture cap;
        EXPECT_EQ(m_calc->createArgument("x", p769.c_str(), fwkTYPE_INT8, 1), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to set structural feature value path"));
    }

    // The leftovers are not loaded. The longest name and path are stored
    // whole over them, at the index the failures left free, and survive
    // reopening.
    reopen();
    // "@argCount" is still 1, so loading stops after index 0 although attributes for index 1 are
    // in the file.
    ASSERT_EQ(argumentNames(), std::vector<std::string>{"v"});
    fwkArchiveArgumentImpl* longest = m_calc->createArgument(n256.c_str(), p768.c_str(), fwkTYPE_INT8, 1);
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->getIDCount(), 1);
    reopen();
    ASSERT_EQ(argumentNames(), (std::vector<std::string>{"v", n256}));
    fwkArchiveArgumentImpl* second = m_calc->getArgument(n256.c_str());
    // The value must be the new path of 768 characters, not what a failed build left under the
    // same attribute name.
    EXPECT_EQ(std::string(second->getAttrPath(nullptr)), p768);
    EXPECT_EQ(second->getAttrType(), fwkTYPE_INT8);
    EXPECT_EQ(second->getAttrDepth(), 1);
    // The same set of names as after the failed builds, which shows that the new argument replaced
    // the leftovers and did not go beside them at another index.
    EXPECT_EQ(sorted(variableAttributes(m_path, kCar, "_calc")), withSecond);

    // A closed archive refuses creation.
    ASSERT_EQ(m_archive.close(), 0);
    // The items are made directly over the closed archive, since `m_calc` belongs to the open that
    // has just ended.
    fwkArchiveTimeDimImpl dim(&m_archive);
    fwkArchiveChannelImpl channel(&dim);
    StderrCapture cap;
    EXPECT_EQ(channel.createArgument("x", "p", fwkTYPE_INT8, 1), nullptr);
    EXPECT_EQ(channel.createArgument("x", &channel), nullptr);
    const std::string log = cap.text();
    // One record for each of the two refused calls, so neither form fails silently or reports
    // twice.
    EXPECT_EQ(countRecords(log), 2) << log;
    EXPECT_TRUE(hasRecord(log, "Archive is not open")) << log;
}

// An argument that "@argCount" cannot count would vanish on reopen: it is not
// handed back. What it wrote stays beyond the count, as after a failed build.
TEST_F(Arguments, UncountedArgumentIsNotKept)
{
    // Makes the last step of a creation fail. The argument's own attributes are written before the
    // count is raised, which is why all five are found in the file below although the call gives
    // null.
    ASSERT_EQ(m_calc->removeAttribute("@argCount"), 0);
    StderrCapture cap;
    EXPECT_EQ(m_calc->createArgument("v", m_speed), nullptr);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Unable to set structural feature value argCount")) << log;
    EXPECT_TRUE(argumentNames().empty());
    ASSERT_EQ(m_archive.sync(), 0);
    EXPECT_EQ(sorted(withPrefix(variableAttributes(m_path, kCar, "_calc"), "ARG_")),
              sorted({"ARG_000___F_0256_@description", "ARG_000___F_0257_@name", "ARG_000___F_0769_@path",
                      "ARG_000___F_0001_@type", "ARG_000___F_0001_@depth"}));
}

// The getters: texts kept in the argument, the path object, and the failure
// values on a closed archive.
TEST_F(Arguments, Getters)
{
    fwkArchiveArgumentImpl* a = m_calc->createArgument("v", m_speed);
    ASSERT_NE(a, nullptr);
    const char* first = a->getAttrName();
    ASSERT_NE(first, nullptr);
    // Copied before the second call, so the comparison does not rely on `first` still pointing at
    // the same text.
    const std::string copy(first);
    EXPECT_STREQ(a->getAttrName(), copy.c_str());

    // Starts with a different text, so the check after the call proves that the getter filled the
    // object in.
    fwkPath path("old", "/");
    EXPECT_STREQ(a->getAttrPath(&path), "/::car::fast::speed");
    EXPECT_STREQ(path.get(), "/::car::fast::speed");
    EXPECT_STREQ(path.getSeparator(), "/"); // the path keeps its own separator
    EXPECT_STREQ(a->getAttrPath(nullptr), "/::car::fast::speed");

    // Unbuilt items under a closed archive.
    fwkArchiveImpl closed;
    // Declared from parent to child, so they are destroyed from child to parent and no item
    // outlives the one it was built on.
    fwkArchiveTimeDimImpl dim(&closed);
    fwkArchiveChannelImpl channel(&dim);
    fwkArchiveArgumentImpl arg(&channel);
    StderrCapture cap;
    // On a closed archive both builds and the load answer 17. The getters have failure values of
    // their own; the depth's -1 differs from the 0 that an open archive gives for a depth stored
    // without a value.
    EXPECT_EQ(arg.build("x", "p", fwkTYPE_INT8, 1), 17);
    EXPECT_EQ(arg.build("x", &channel), 17);
    EXPECT_EQ(arg.load(0), 17);
    EXPECT_EQ(arg.getAttrName(), nullptr);
    EXPECT_EQ(arg.getAttrPath(&path), nullptr);
    EXPECT_EQ(arg.getAttrType(), 0);
    EXPECT_EQ(arg.getAttrDepth(), -1);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Error archive is not open")) << log;
    EXPECT_STREQ(path.get(), "/::car::fast::speed"); // untouched
    // Neither making the argument on this channel nor the failed builds and load counted it among
    // the channel's children.
    EXPECT_EQ(channel.getChildrenCount(), 0);
}

// Copies of free attributes between arguments of two channels.
TEST_F(Arguments, Duplicate)
{
    // Source and target sit on different channels. "gain" exists on both with different values and
    // "offset" on the source alone, so keeping an attribute and adding one can be told apart.
    fwkArchiveArgumentImpl* src = m_calc->createArgument("v", m_speed);
    fwkArchiveArgumentImpl* dst = m_wheels->createArgument("v", m_speed);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    const int one = 1;
    const int two = 2;
    const int nine = 9;
    ASSERT_NE(src->addAttribute("gain", 1, 1, 0, fwkTYPE_INT32, &one, 1), nullptr);
    // The flags 1, 0, 1 differ from those of "gain" and must come back on the copy as readable,
    // not writable and of fixed length.
    ASSERT_NE(src->addAttribute("offset", 1, 0, 1, fwkTYPE_INT32, &two, 1), nullptr);
    ASSERT_NE(dst->addAttribute("gain", 1, 1, 0, fwkTYPE_INT32, &nine, 1), nullptr);
    // Gives -99 for an attribute that is missing or cannot be read, a value none of the attributes
    // here holds, so it cannot pass for 1, 2 or 9.
    auto value = [](fwkArchiveArgumentImpl* arg, const char* name) {
        fwkArchiveAttributeImpl* attr = arg->getAttribute(name);
        fwkVariant v;
        return attr != nullptr && attr->get(&v) == 0 ? v.getAs<int>(0, 0) : -99;
    };

    {
        StderrCapture cap;
        EXPECT_EQ(src->duplicate(nullptr, 1, 0), 24);
        EXPECT_TRUE(hasRecord(cap.text(), "Param <rootItem> is null"));
    }
    EXPECT_EQ(src->duplicate(dst, 1, 0), 0);
    EXPECT_EQ(value(dst, "gain"), 9); // kept without withValues
    EXPECT_EQ(value(dst, "offset"), 2);
    fwkArchiveAttributeImpl* offset = dst->getAttribute("offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->isReadable(), 1);
    EXPECT_EQ(offset->isWritable(), 0);
    EXPECT_EQ(offset->hasFixedLength(), 1);
    // The structural attributes are not copied.
    EXPECT_STREQ(dst->getAttrPath(nullptr), "/::car::fast::speed");
    EXPECT_EQ(dst->getAttrDepth(), 1);

    {
        StderrCapture cap;
        EXPECT_EQ(src->duplicate(dst, 0, 1), 9);
        EXPECT_TRUE(hasRecord(cap.text(), "Attribute values duplication NOT IMPLEMENTED"));
    }
    EXPECT_EQ(value(dst, "gain"), 1);

    // The copies are attributes of the target's argument index on its channel
    // and come back after reopening.
    reopen();
    // `src`, `dst` and `offset` belong to the archive before reopening, so the target is looked up
    // again by name.
    fwkArchiveArgumentImpl* reloaded = m_wheels->getArgument("v");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(value(reloaded, "gain"), 1);
    EXPECT_EQ(value(reloaded, "offset"), 2);
    EXPECT_EQ(m_calc->getArgument("v")->getAttribute("gain") != nullptr, true);
}

// Loading an index the channel's variable holds no arguments for.
TEST_F(Arguments, LoadOfMissingIndex)
{
    ASSERT_NE(m_calc->createArgument("v", m_speed), nullptr);
    // Made by hand because `createArgument` would build a new argument instead of loading one.
    // Index 1 is one past "v", the single argument stored. After the failed load the test still
    // owns the object and deletes it.
    fwkArchiveArgumentImpl* arg = new fwkArchiveArgumentImpl(m_calc);
    StderrCapture cap;
    EXPECT_EQ(arg->load(1), 13);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Unable to load structural attributes")) << log;
    delete arg; // leaves the channel's children
    EXPECT_EQ(argumentNames(), std::vector<std::string>{"v"});
}

// Hostile argument data written with the raw API: refused with a code and a
// record, close still works and the file is unchanged.
TEST_F(Arguments, HostileFilesAreRefusedUnchanged)
{
    // Two arguments give the edits below an index 0 ("v") and an index 1 ("w") to change, and make
    // index 2 the first one missing.
    ASSERT_NE(m_calc->createArgument("v", m_speed), nullptr);
    ASSERT_NE(m_calc->createArgument("w", m_wheels), nullptr);
    // Closed first, so the seed bytes read further down are those of a finished file.
    ASSERT_EQ(m_archive.close(), 0);

    // Runs `edit(group, varid)` on the "calc" variable.
    auto onCalc = [](std::function<void(int, int)> edit) {
        // `edit` is captured by value because the returned function is stored in the case table
        // and runs long after `onCalc` has returned. Its parameter is the root group, as `rawEdit`
        // passes it.
        return [edit](int nc) {
            int g = -1;
            nc_inq_grp_ncid(nc, kCar, &g);
            int nvars = 0;
            nc_inq_nvars(g, &nvars);
            for (int v = 0; v < nvars; ++v) {
                char name[NC_MAX_NAME + 1] = {0};
                nc_inq_varname(g, v, name);
                const std::string s(name);
                if (s.size() > 5 && s.compare(s.size() - 5, 5, "_calc") == 0) {
                    edit(g, v);
                }
            }
        };
    };
    auto putInt = [&](const char* name, std::vector<int> values) {
        // Writing an attribute that exists replaces it together with its length, so {1, 1} turns a
        // single value into two. The name and the values are copied into the stored function.
        return onCalc(
            [=](int g, int v) { nc_put_att_int(g, v, name, NC_INT, values.size(), values.data()); });
    };
    const char* kArgCount = "CHA_000___F_0001_@argCount";
    using Case = HostileCase;
    // With indexes 0 and 1 stored, a count of 3 and one of 2147483647 must fail with the same
    // record, at argument 2: loading gives up at the first missing argument, however large the
    // count is.
    const Case cases[] = {
        {"count larger than the arguments", putInt(kArgCount, {3}), 13,
         "Unable to load argument 2 of channel calc"},
        {"absurd count", putInt(kArgCount, {2147483647}), 13, "Unable to load argument 2 of channel calc"},
        {"count of two values", putInt(kArgCount, {1, 1}), 18,
         "Bad archive format: attribute CHA_000___F_0001_@argCount holds 2 values, more than its maximal "
         "length"},
        {"type of two values", putInt("ARG_001___F_0001_@type", {1, 1}), 18,
         "Bad archive format: attribute ARG_001___F_0001_@type holds 2 values, more than its maximal length"},
        {"depth without a value", onCalc([](int g, int v) {
             nc_del_att(g, v, "ARG_000___F_0001_@depth");
             nc_put_att_int(g, v, "ARG_000___F_0001_@depth", NC_INT, 0, nullptr);
         }),
         0, nullptr}, // loads: the depth getter answers 0
        {"path as numbers", onCalc([](int g, int v) {
             const float f = 1.0f;
             // Deleted and written again under the same name, so the type is wrong while the name
             // still promises a path.
             nc_del_att(g, v, "ARG_001___F_0769_@path");
             nc_put_att_float(g, v, "ARG_001___F_0769_@path", NC_FLOAT, 1, &f);
         }),
         18, "Bad archive format: structural attribute @path has type 10 instead of 1"},
        {"missing name", onCalc([](int g, int v) { nc_del_att(g, v, "ARG_001___F_0257_@name"); }), 13,
         "Unable to load argument 1 of channel calc"},
        {"name without its NUL",
         onCalc([](int g, int v) { nc_put_att_text(g, v, "ARG_001___F_0257_@name", 3, "abc"); }), 13,
         "Bad archive format: text attribute @name has no terminating NUL"},
    };
    const std::vector<char> seedBytes = bytes(m_path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number is the position in the table, so the third case uses "hostile_2.hdf5". `c`
        // has to stay a reference into `cases` for this subtraction to work.
        const std::string path = file(std::string("hostile_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(seedBytes, path, c.edit);
        // The case with code 0 goes through the same helper: the open must succeed, the null
        // message skips the search for a record, and the file must still be byte-identical after
        // closing.
        expectRefusedUnchanged(path, c.code, c.message);
    }
}

// A stored "@type" or "@depth" answers its first value, and one without a
// value answers 0; the channel's copy takes the arguments with those values.
TEST_F(Arguments, TypeAndDepthAnswerTheirFirstValue)
{
    ASSERT_NE(m_calc->createArgument("v", m_speed), nullptr);
    ASSERT_NE(m_calc->createArgument("w", m_wheels), nullptr);
    // Taken while the archive is open, because the raw edits address the variable by its number
    // after the close.
    const int calcVar = m_calc->getID();
    ASSERT_EQ(m_archive.close(), 0);
    const std::vector<char> seedBytes = bytes(m_path);

    // Replaces the attribute `from` of "calc" by `to` holding `values`.
    auto store = [calcVar](const char* from, const char* to, std::vector<int> values) {
        // `to` may differ from `from` because the number in the coded name limits the values: two
        // values are stored under "F_0002" and three under "F_0003". Under "F_0001" two values are
        // refused as longer than the maximal length, as the hostile cases show.
        return [=](int nc) {
            int g = -1;
            ASSERT_EQ(nc_inq_grp_ncid(nc, kCar, &g), NC_NOERR);
            ASSERT_EQ(nc_del_att(g, calcVar, from), NC_NOERR);
            ASSERT_EQ(nc_put_att_int(g, calcVar, to, NC_INT, values.size(), values.data()), NC_NOERR);
        };
    };
    struct Case {
        const char* what;
        std::function<void(int)> edit;
        int type;
        int depth;
    };
    // Each case changes one attribute of "w" and leaves the other as taken from "wheels" (int16,
    // depth 4). Depth values {3, 9, 9} must answer 3 with the type still int16.
    const Case cases[] = {
        {"depth without a value", store("ARG_001___F_0001_@depth", "ARG_001___F_0001_@depth", {}),
         fwkTYPE_INT16, 0},
        {"type of two values", store("ARG_001___F_0001_@type", "ARG_001___F_0002_@type", {fwkTYPE_UINT8, 7}),
         fwkTYPE_UINT8, 4},
        {"depth of three values", store("ARG_001___F_0001_@depth", "ARG_001___F_0003_@depth", {3, 9, 9}),
         fwkTYPE_INT16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the seed over `m_path`, so no case sees the edit or the channel "copy" of the one
        // before. The archive must be closed here, which the end of each pass ensures.
        editedCopy(seedBytes, m_path, c.edit);
        ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
        findItems(false);
        fwkArchiveArgumentImpl* w = m_calc->getArgument("w");
        ASSERT_NE(w, nullptr);
        {
            StderrCapture cap;
            EXPECT_EQ(w->getAttrType(), c.type);
            EXPECT_EQ(w->getAttrDepth(), c.depth);
            // An unusual number of values is a valid answer for the getters, so they must not
            // report a failure along with it.
            EXPECT_FALSE(hasRecord(cap.text(), "Unable to get structural attribute")) << cap.text();
        }
        fwkArchiveChannelImpl* copy = m_calc->getDimension()->createChannel("copy", "", fwkTYPE_FLOAT32, 1);
        ASSERT_NE(copy, nullptr);
        // Copying a channel takes its arguments along, so "w" is expected on the copy with the
        // values the getters answered, not with those of the "wheels" channel it was made from.
        ASSERT_EQ(m_calc->duplicate(copy, 1, 0), 0);
        fwkArchiveArgumentImpl* copied = copy->getArgument("w");
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->getAttrType(), c.type);
        EXPECT_EQ(copied->getAttrDepth(), c.depth);
        ASSERT_EQ(m_archive.close(), 0);
    }
}

// A negative "@argCount" loads no arguments of its channel, a negative
// "@userCount" no user items of its group; the file opens and its samples
// read as written.
TEST_F(Arguments, NegativeCountsLoadNothing)
{
    ASSERT_NE(m_calc->createArgument("v", m_speed), nullptr);
    ASSERT_NE(m_calc->createArgument("w", m_wheels), nullptr);
    fwkArchiveGroupImpl* car = m_archive.getGroup("car");
    // The user item is built directly, so the test stores the group's count of 1 itself. The first
    // case below relies on it when it expects one user item.
    fwkArchiveUserItemImpl* user = new fwkArchiveUserItemImpl(car);
    ASSERT_EQ(user->build("u", 0), 0);
    const int one = 1;
    const fwkVariant userCount(fwkTYPE_INT32, &one);
    ASSERT_EQ(car->setAttrValue(3, &userCount), 0); // "@userCount"
    // Adds the three slots that the samples are written to and later read back from.
    ASSERT_EQ(m_calc->getDimension()->addSlots(0, 3, 1), 0);
    const float samples[3] = {1.5f, -2.0f, 4.25f};
    const fwkVariant written(fwkTYPE_FLOAT32, samples, 3);
    ASSERT_EQ(m_calc->write(0, 3, &written), 0);
    const int calcVar = m_calc->getID();
    ASSERT_EQ(m_archive.close(), 0);
    const std::vector<char> seedBytes = bytes(m_path);

    // Stores -1 in the attributes ending with `suffix` of variable `varid`
    // (NC_GLOBAL: of the group itself) of the group "car".
    auto negative = [](int varid, std::string suffix) {
        // Searches by suffix, so the caller need not spell the coded prefix: "_@argCount" finds
        // "CHA_000___F_0001_@argCount". With NC_GLOBAL the same netCDF calls work on the
        // attributes of the group.
        return [=](int nc) {
            int g = -1;
            ASSERT_EQ(nc_inq_grp_ncid(nc, kCar, &g), NC_NOERR);
            int natts = 0;
            ASSERT_EQ(nc_inq_varnatts(g, varid, &natts), NC_NOERR);
            for (int a = 0; a < natts; ++a) {
                char att[NC_MAX_NAME + 1] = {0};
                nc_inq_attname(g, varid, a, att);
                const std::string name(att);
                if (name.size() > suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    const int minusOne = -1;
                    ASSERT_EQ(nc_put_att_int(g, varid, att, NC_INT, 1, &minusOne), NC_NOERR);
                }
            }
        };
    };
    // What must still load after the edit. Each case makes one count negative and expects the
    // items of the other kind in full, so a negative count may affect nothing but its own list.
    struct Case {
        const char* what;
        std::function<void(int)> edit;
        std::vector<std::string> arguments;
        int users;
    };
    const Case cases[] = {
        {"negative @argCount", negative(calcVar, "_@argCount"), {}, 1},
        {"negative @userCount", negative(NC_GLOBAL, "_@userCount"), {"v", "w"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editedCopy(seedBytes, m_path, c.edit);
        // The result is checked with EXPECT and an `if`, so a failed open still reaches the close
        // below; the next pass overwrites the file and needs it closed.
        const int opened = m_archive.open(m_path.c_str());
        EXPECT_EQ(opened, 0);
        if (opened == 0) {
            findItems(false);
            EXPECT_EQ(argumentNames(), c.arguments);
            EXPECT_EQ(m_archive.getGroup("car")->getChildrenCount(fwkNetCDFHelper::NODEKIND_USER), c.users);
            fwkVariant out;
            ASSERT_EQ(m_calc->read(0, 3, &out), 0);
            // The samples do not depend on either count, so they must compare equal to what was
            // written in both cases.
            EXPECT_EQ(out.compare(&written), 0.0);
        }
        ASSERT_EQ(m_archive.close(), 0);
    }
}
