// The archive root: file layout of a new archive, create/open/sync/close
// states, the destructor, and files that must be refused without harm.
#include "ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"
#include "fwkPath.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using ArchiveRoot = ArchiveTest;

std::string textAttr(int ncid, const char* name)
{
    size_t len = 0;
    if (nc_inq_attlen(ncid, NC_GLOBAL, name, &len) != NC_NOERR) {
        return "<missing>";
    }
    std::string s(len, '\0');
    nc_get_att_text(ncid, NC_GLOBAL, name, &s[0]);
    return s;
}

const char kDescription[] = "ARC_000___F_0256_@description";
const char kEventCount[] = "ARC_000___F_0001_@eventCount";
const char kVersion[] = "ARC_000___F_0032_@version";

// Names of the dimensions (with their lengths), variables, attributes and
// sub-groups of one netCDF group, as the raw API lists them.
struct GroupLayout {
    std::map<std::string, size_t> dims;
    std::vector<std::string> vars;
    std::vector<std::string> atts;
    std::map<std::string, std::vector<std::string>> varAtts;
    std::vector<std::string> groups;
};

GroupLayout layoutOf(int ncid)
{
    GroupLayout g;
    int n = 0;
    nc_inq_dimids(ncid, &n, nullptr, 0);
    std::vector<int> ids(static_cast<size_t>(n));
    nc_inq_dimids(ncid, &n, ids.data(), 0);
    for (int id : ids) {
        char name[NC_MAX_NAME + 1] = {0};
        size_t len = 0;
        nc_inq_dim(ncid, id, name, &len);
        g.dims[name] = len;
    }
    nc_inq_nvars(ncid, &n);
    for (int v = 0; v < n; ++v) {
        char name[NC_MAX_NAME + 1] = {0};
        nc_inq_varname(ncid, v, name);
        g.vars.push_back(name);
        int natts = 0;
        nc_inq_varnatts(ncid, v, &natts);
        for (int a = 0; a < natts; ++a) {
            char att[NC_MAX_NAME + 1] = {0};
            nc_inq_attname(ncid, v, a, att);
            g.varAtts[name].push_back(att);
        }
    }
    nc_inq_natts(ncid, &n);
    for (int a = 0; a < n; ++a) {
        char name[NC_MAX_NAME + 1] = {0};
        nc_inq_attname(ncid, NC_GLOBAL, a, name);
        g.atts.push_back(name);
    }
    nc_inq_grps(ncid, &n, nullptr);
    std::vector<int> grps(static_cast<size_t>(n));
    nc_inq_grps(ncid, &n, grps.data());
    for (int id : grps) {
        char name[NC_MAX_NAME + 1] = {0};
        nc_inq_grpname(id, name);
        g.groups.push_back(name);
    }
    return g;
}

std::vector<std::string> timeDimAtts(const char* n)
{
    const std::string p = std::string("DIM_") + n;
    return {p + "___F_0256_@description", p + "___F_0257_@name", p + "___F_0001_@rate",
            p + "___F_0001_@slotNum", p + "___F_0001_@t0"};
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Attribute order in the file is the storage's, not the creation order.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A new archive's root group holds exactly the root's structural attributes,
// under the encoded names, types and values of the file format, and the
// built-in "@event" time base.
TEST_F(ArchiveRoot, NewFileLayout)
{
    const std::string path = file("layout.hdf5");
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    EXPECT_FALSE(archive.isOpen());
    EXPECT_EQ(archive.getFileName(), nullptr);

    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    int format = 0;
    ASSERT_EQ(nc_inq_format(ncid, &format), NC_NOERR);
    EXPECT_EQ(format, NC_FORMAT_NETCDF4);
    int ndims = -1, nvars = -1, natts = -1, ngrps = -1;
    ASSERT_EQ(nc_inq(ncid, &ndims, &nvars, &natts, nullptr), NC_NOERR);
    ASSERT_EQ(nc_inq_grps(ncid, &ngrps, nullptr), NC_NOERR);
    EXPECT_EQ(ndims, 1);
    EXPECT_EQ(nvars, 4);
    EXPECT_EQ(ngrps, 0);

    struct Expected {
        nc_type type;
        size_t len;
    };
    const std::map<std::string, Expected> expected = {
        {"ARC_000___F_0256_@description", {NC_CHAR, 9}}, {"ARC_000___F_0001_@eventCount", {NC_INT, 1}},
        {"ARC_000___F_0001_@formulaCount", {NC_INT, 1}}, {"ARC_000___F_0001_@userCount", {NC_INT, 1}},
        {"ARC_000___F_0032_@version", {NC_CHAR, 9}},     {"DIM_000___F_0256_@description", {NC_CHAR, 256}},
        {"DIM_000___F_0257_@name", {NC_CHAR, 7}},        {"DIM_000___F_0001_@rate", {NC_DOUBLE, 1}},
        {"DIM_000___F_0001_@slotNum", {NC_UINT, 1}},     {"DIM_000___F_0001_@t0", {NC_UINT64, 1}},
    };
    ASSERT_EQ(natts, static_cast<int>(expected.size()));
    for (int i = 0; i < natts; ++i) {
        char name[NC_MAX_NAME + 1] = {0};
        ASSERT_EQ(nc_inq_attname(ncid, NC_GLOBAL, i, name), NC_NOERR);
        const auto it = expected.find(name);
        ASSERT_NE(it, expected.end()) << name;
        nc_type type = NC_NAT;
        size_t len = 0;
        ASSERT_EQ(nc_inq_att(ncid, NC_GLOBAL, name, &type, &len), NC_NOERR);
        EXPECT_EQ(type, it->second.type) << name;
        EXPECT_EQ(len, it->second.len) << name;
        if (type == NC_INT) {
            int v = -1;
            nc_get_att_int(ncid, NC_GLOBAL, name, &v);
            EXPECT_EQ(v, 0) << name;
        }
    }
    EXPECT_EQ(textAttr(ncid, kDescription), std::string("QZD_0.14", 9));
    EXPECT_EQ(textAttr(ncid, kVersion), std::string("WKS_2.00", 9));
    EXPECT_EQ(textAttr(ncid, "DIM_000___F_0257_@name"), std::string("@event", 7));
    nc_close(ncid);
}

// The file of a new archive after a group G with a time dimension "fast" is
// created: every object and attribute, name by name, as the format's example
// lays it out, before and after a close and reopen.
TEST_F(ArchiveRoot, GroupAndTimeDimensionLayout)
{
    const std::string path = file("example.hdf5");
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveGroupImpl* g = archive.createGroup("G");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->createTimeDim("fast", 100.0, 500), nullptr);
    ASSERT_EQ(archive.close(), 0);

    const std::vector<std::string> channelAtts = {
        "CHA_000___F_0256_@description", "CHA_000___F_0257_@unit",    "CHA_000___F_0001_@format",
        "CHA_000___F_0001_@argCount",    "CHA_000___F_5120_@formula", "CHA_000___F_0007_@polinomial"};
    const std::vector<std::string> eventVars = {"CHA_000_RWF_0000_@time", "CHA_000_RWF_0000_@dist",
                                                "CHA_000_RWF_0000_@eventCode", "CHA_000_RWF_0000_@eventData"};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as built" : "after reopen");
        int ncid = -1;
        ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
        const GroupLayout root = layoutOf(ncid);
        EXPECT_EQ(root.dims, (std::map<std::string, size_t>{{"DIM_000_____0000_", 10000}}));
        EXPECT_EQ(root.vars, eventVars);
        EXPECT_EQ(sorted(root.atts),
                  sorted(joined({{"ARC_000___F_0256_@description", "ARC_000___F_0001_@eventCount",
                                  "ARC_000___F_0001_@formulaCount", "ARC_000___F_0001_@userCount"},
                                 timeDimAtts("000"),
                                 {"ARC_000___F_0032_@version"}})));
        for (const std::string& var : root.vars) {
            EXPECT_EQ(sorted(root.varAtts.at(var)), sorted(channelAtts)) << var;
        }
        ASSERT_EQ(root.groups, std::vector<std::string>{"GRO_000_RWF_0000_G"});

        int gid = -1;
        ASSERT_EQ(nc_inq_grp_ncid(ncid, "GRO_000_RWF_0000_G", &gid), NC_NOERR);
        const GroupLayout group = layoutOf(gid);
        EXPECT_EQ(group.dims,
                  (std::map<std::string, size_t>{{"DIM_000_____0000_", 10000}, {"DIM_001_____0000_", 500}}));
        EXPECT_EQ(group.vars, joined({eventVars, {"CHA_001_RWF_0000_@time", "CHA_001_RWF_0000_@dist"}}));
        EXPECT_EQ(sorted(group.atts),
                  sorted(joined({{"GRO_000___F_0256_@description", "GRO_000___F_0001_@eventCount",
                                  "GRO_000___F_0001_@formulaCount", "GRO_000___F_0001_@userCount"},
                                 timeDimAtts("000"),
                                 timeDimAtts("001")})));
        for (const std::string& var : group.vars) {
            EXPECT_EQ(sorted(group.varAtts.at(var)), sorted(channelAtts)) << var;
        }
        EXPECT_TRUE(group.groups.empty());
        nc_close(ncid);
        if (pass == 0) {
            // Opening and closing again writes nothing new.
            ASSERT_EQ(archive.open(path.c_str()), 0);
            ASSERT_EQ(archive.close(), 0);
        }
    }
}

// A channel of several columns gets a depth dimension named after its time
// dimension's id and its own name; channels of one name under two time
// dimensions of a group are distinct variables, told apart by their id field.
TEST_F(ArchiveRoot, DepthDimensionsAndChannelsOfTwoTimeDimensions)
{
    const std::string path = file("depth.hdf5");
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveGroupImpl* g = archive.createGroup("G");
    ASSERT_NE(g, nullptr);
    fwkArchiveTimeDimImpl* fast = g->createTimeDim("fast", 100.0, 500);
    fwkArchiveTimeDimImpl* slow = g->createTimeDim("slow", 10.0, 50);
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(fast->createChannel("acc", "g", fwkTYPE_FLOAT32, 3), nullptr);
    ASSERT_NE(fast->createChannel("speed", "km/h", fwkTYPE_FLOAT32, 1), nullptr);
    ASSERT_NE(slow->createChannel("speed", "km/h", fwkTYPE_FLOAT32, 1), nullptr);
    char fastId[8];
    std::snprintf(fastId, sizeof fastId, "%03d", fast->getID());
    ASSERT_EQ(archive.close(), 0);

    const std::string depthName = std::string("DEP_") + fastId + "_RWF_0000_acc";
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    int gid = -1;
    ASSERT_EQ(nc_inq_grp_ncid(ncid, "GRO_000_RWF_0000_G", &gid), NC_NOERR);
    const GroupLayout group = layoutOf(gid);
    EXPECT_EQ(group.dims, (std::map<std::string, size_t>{{"DIM_000_____0000_", 10000},
                                                         {"DIM_001_____0000_", 500},
                                                         {"DIM_002_____0000_", 50},
                                                         {depthName, 3}}));
    for (const char* var : {"CHA_001_RWF_0000_acc", "CHA_001_RWF_0000_speed", "CHA_002_RWF_0000_speed"}) {
        SCOPED_TRACE(var);
        int varid = -1;
        ASSERT_EQ(nc_inq_varid(gid, var, &varid), NC_NOERR);
        int ndims = 0;
        int dimids[NC_MAX_VAR_DIMS] = {0};
        ASSERT_EQ(nc_inq_var(gid, varid, nullptr, nullptr, &ndims, dimids, nullptr), NC_NOERR);
        char first[NC_MAX_NAME + 1] = {0};
        ASSERT_EQ(nc_inq_dimname(gid, dimids[0], first), NC_NOERR);
        const bool underFast = std::strstr(var, "CHA_001") == var;
        EXPECT_STREQ(first, underFast ? "DIM_001_____0000_" : "DIM_002_____0000_");
        const bool wide = std::strcmp(var, "CHA_001_RWF_0000_acc") == 0;
        ASSERT_EQ(ndims, wide ? 2 : 1);
        if (wide) {
            char second[NC_MAX_NAME + 1] = {0};
            ASSERT_EQ(nc_inq_dimname(gid, dimids[1], second), NC_NOERR);
            EXPECT_EQ(second, depthName);
        }
    }
    nc_close(ncid);

    // Read back, each channel lands under its own time dimension with its
    // column count.
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveGroupImpl* back = archive.getGroup("G");
    ASSERT_NE(back, nullptr);
    fwkArchiveTimeDimImpl* fastBack = back->getTimeDim("fast");
    fwkArchiveTimeDimImpl* slowBack = back->getTimeDim("slow");
    ASSERT_NE(fastBack, nullptr);
    ASSERT_NE(slowBack, nullptr);
    ASSERT_NE(fastBack->getChannel("acc"), nullptr);
    EXPECT_EQ(fastBack->getChannel("acc")->getDepth(), 3u);
    ASSERT_NE(fastBack->getChannel("speed"), nullptr);
    ASSERT_NE(slowBack->getChannel("speed"), nullptr);
    EXPECT_NE(fastBack->getChannel("speed"), slowBack->getChannel("speed"));
    EXPECT_EQ(slowBack->getChannel("acc"), nullptr);
    ASSERT_EQ(archive.close(), 0);
}

// netCDF numbers dimensions over the whole file: once a file holds a thousand
// of them, a multi-column channel's depth dimension carries an id of four
// digits, and the channel is made, written and read back after a reopen like
// any other.
TEST_F(ArchiveRoot, MultiColumnChannelsPastAThousandDimensions)
{
    const std::string path = file("wide_ids.hdf5");
    {
        fwkArchiveImpl built;
        ASSERT_EQ(built.build(path.c_str()), 0);
    }
    // Dimensions no item claims, as another writer may leave them.
    rawEdit(path, [](int nc) {
        for (int i = 0; i < 1040; ++i) {
            int dim = -1;
            ASSERT_EQ(nc_def_dim(nc, ("pad" + std::to_string(i)).c_str(), 1, &dim), NC_NOERR);
        }
    });
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveGroupImpl* g = archive.createGroup("G");
    ASSERT_NE(g, nullptr);
    fwkArchiveTimeDimImpl* fast = g->createTimeDim("fast", 100.0, 50);
    ASSERT_NE(fast, nullptr);
    ASSERT_GT(fast->getID(), 999);
    const int fastId = fast->getID();
    struct Wide {
        const char* name;
        unsigned long depth;
    };
    const Wide wides[] = {{"acc", 3}, {"wheels", 4}};
    const unsigned long rows = 5;
    for (const Wide& w : wides) {
        SCOPED_TRACE(w.name);
        fwkArchiveChannelImpl* ch = fast->createChannel(w.name, "g", fwkTYPE_FLOAT32, w.depth);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->getDepth(), w.depth);
    }
    ASSERT_EQ(fast->addSlots(0, rows, 1), 0);
    auto itemsOf = [&](const Wide& w) {
        std::vector<float> v(rows * w.depth);
        for (size_t i = 0; i < v.size(); ++i) {
            v[i] = static_cast<float>(i) * (w.depth == 3 ? 0.5f : -2.0f);
        }
        return v;
    };
    for (const Wide& w : wides) {
        const std::vector<float> v = itemsOf(w);
        const fwkVariant values(fwkTYPE_FLOAT32, v.data(), rows, w.depth);
        ASSERT_EQ(fast->getChannel(w.name)->write(0, rows, &values), 0) << w.name;
    }
    ASSERT_EQ(archive.close(), 0);

    // The depth dimensions under their wide names, of their column counts.
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    int gid = -1;
    ASSERT_EQ(nc_inq_grp_ncid(ncid, "GRO_000_RWF_0000_G", &gid), NC_NOERR);
    const GroupLayout layout = layoutOf(gid);
    nc_close(ncid);
    for (const Wide& w : wides) {
        const std::string depthName = "DEP_" + std::to_string(fastId) + "_RWF_0000_" + w.name;
        ASSERT_EQ(layout.dims.count(depthName), 1u) << depthName;
        EXPECT_EQ(layout.dims.at(depthName), w.depth);
    }

    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveGroupImpl* back = archive.getGroup("G");
    ASSERT_NE(back, nullptr);
    fwkArchiveTimeDimImpl* fastBack = back->getTimeDim("fast");
    ASSERT_NE(fastBack, nullptr);
    for (const Wide& w : wides) {
        SCOPED_TRACE(w.name);
        fwkArchiveChannelImpl* ch = fastBack->getChannel(w.name);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->getDepth(), w.depth);
        fwkVariant out;
        ASSERT_EQ(ch->read(0, rows, &out), 0);
        ASSERT_EQ(out.length(), rows);
        ASSERT_EQ(out.depth(), w.depth);
        const std::vector<float> v = itemsOf(w);
        EXPECT_EQ(std::memcmp(out.get(0, 0), v.data(), v.size() * sizeof(float)), 0);
    }
    ASSERT_EQ(archive.close(), 0);
}

TEST_F(ArchiveRoot, LifecycleStates)
{
    const std::string path = file("life.hdf5");
    fwkArchiveImpl archive;
    {
        StderrCapture cap;
        EXPECT_EQ(archive.close(), 17);
        EXPECT_EQ(archive.sync(), 17);
        EXPECT_EQ(archive.getVersion(), nullptr);
        EXPECT_EQ(archive.build(nullptr), 15);
        EXPECT_EQ(archive.open(nullptr), 15);
        const std::string text = cap.text();
        EXPECT_TRUE(hasRecord(text, "Error on closing file because not open"));
        EXPECT_TRUE(hasRecord(text, "Error on synchronize to disk because not open"));
        EXPECT_TRUE(hasRecord(text, "Error on opening archive: parameter <fileName> is null"));
    }
    writeText(path, "an older file that build replaces");
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.build(path.c_str()), 0); // a second build on a closed root
    EXPECT_EQ(archive.getFileName(), nullptr);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    EXPECT_TRUE(archive.isOpen());
    EXPECT_STREQ(archive.getName(), "/");
    EXPECT_STREQ(archive.getFileName(), path.c_str());
    EXPECT_STREQ(archive.getVersion(), "QZD_0.14");
    EXPECT_EQ(archive.getKind(), fwkNetCDFHelper::NODEKIND_ARCHIVE);
    EXPECT_EQ(archive.getArchive(), &archive);
    EXPECT_EQ(archive.getGroup(), &archive);
    EXPECT_EQ(archive.sync(), 0);
    {
        StderrCapture cap;
        EXPECT_EQ(archive.open(path.c_str()), 17);
        EXPECT_EQ(archive.build(path.c_str()), 17);
        const std::string text = cap.text();
        EXPECT_TRUE(hasRecord(text, "Error on opening archive because already open"));
        EXPECT_TRUE(hasRecord(text, "Error on creating archive because it is open"));
    }
    ASSERT_EQ(archive.close(), 0);
    EXPECT_FALSE(archive.isOpen());
    ASSERT_NE(archive.getFileName(), nullptr);
    EXPECT_STREQ(archive.getFileName(), "");
    EXPECT_EQ(archive.getAttributes()->count(), 0);

    // Reopening the same root on the same file works.
    ASSERT_EQ(archive.open(path.c_str()), 0);
    ASSERT_EQ(archive.close(), 0);
}

// An archive whose references to its event time base can be looked at
// without following them.
class EventBaseProbe : public fwkArchiveImpl {
public:
    bool holdsEventBase() const
    {
        return _eventDim != nullptr || _eventCodeChannel != nullptr || _eventDataChannel != nullptr;
    }
};

// An archive whose count reads can be asked directly.
class CountReadProbe : public fwkArchiveImpl {
public:
    int readCount(int index)
    {
        int count = 0;
        return getAttrInt32(index, &count);
    }
};

// A count read that fails leaves the record of the failed read alone: the
// loaders that read the counts add their own.
TEST_F(ArchiveRoot, FailedCountReadWritesOneRecord)
{
    const std::string path = file("counts.hdf5");
    CountReadProbe archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    struct Case {
        const char* what;
        int index;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"closed archive", 1, 17, "Archive is not open"},
        {"no structural attribute at the index", 9, 13, "Unable to get structural attribute reference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.code != 17) {
            ASSERT_EQ(archive.open(path.c_str()), 0);
        }
        StderrCapture cap;
        EXPECT_EQ(archive.readCount(c.index), c.code);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, c.message)) << log;
        EXPECT_EQ(countRecords(log), 1) << log;
    }
    ASSERT_EQ(archive.readCount(1), 0);
    ASSERT_EQ(archive.close(), 0);
}

// Closing frees the tree: the root's event time base goes with it, and its
// event operations refuse instead of reaching the freed items.
TEST_F(ArchiveRoot, ClosedRootDropsItsEventTimeBase)
{
    const std::string path = file("events.hdf5");
    EventBaseProbe archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    ASSERT_TRUE(archive.holdsEventBase());
    ASSERT_EQ(archive.setEventT0(42), 0);
    EXPECT_EQ(archive.getEventT0(), 42u);
    ASSERT_EQ(archive.close(), 0);
    // Checked before any event operation could follow a kept reference.
    ASSERT_FALSE(archive.holdsEventBase());
    {
        StderrCapture cap;
        EXPECT_EQ(archive.getEventT0(), 0u);
        EXPECT_EQ(archive.setEventT0(7), 17);
        EXPECT_TRUE(hasRecord(cap.text(), "Archive is not open"));
    }
    ASSERT_EQ(archive.open(path.c_str()), 0);
    EXPECT_EQ(archive.getEventT0(), 42u);
    ASSERT_EQ(archive.close(), 0);
}

TEST_F(ArchiveRoot, OpenRefusesWhatIsNoArchive)
{
    const std::string text = file("text.hdf5");
    writeText(text, "this is a text file, not a netCDF-4 archive\n");
    const std::string truncated = file("truncated.hdf5");
    {
        fwkArchiveImpl built;
        ASSERT_EQ(built.build(truncated.c_str()), 0);
    }
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    const std::string empty = file("empty.hdf5");
    writeText(empty, "");

    for (const std::string& path : {text, truncated, empty, file("missing.hdf5")}) {
        const std::vector<char> before = bytes(path);
        fwkArchiveImpl archive;
        StderrCapture cap;
        const int code = archive.open(path.c_str());
        const std::string log = cap.text();
        EXPECT_NE(code, 0) << path;
        EXPECT_GE(countRecords(log), 1) << path;
        if (archive.isOpen()) {
            EXPECT_EQ(archive.close(), 0);
        } else {
            EXPECT_EQ(code, 12) << path;
            EXPECT_NE(log.find("Error on opening file <" + path + ">: "), std::string::npos) << log;
        }
        EXPECT_EQ(bytes(path), before) << path;
    }
}

// Files laid out by another writer: every malformed count, length, type or
// name is refused with a code and a record, the file stays byte-identical and
// the archive can still be closed.
TEST_F(ArchiveRoot, HostileFilesAreRefusedUnchanged)
{
    using Case = HostileCase;
    const int big = 2000000000, three[] = {0, 0, 0};
    const double real = 1.0;
    const char* strings[] = {"QZD"};
    const Case cases[] = {
        {"no version", [](int nc) { nc_del_att(nc, NC_GLOBAL, kVersion); }, 13,
         "Unable to add structural attribute @version"},
        {"count larger than the data",
         [&](int nc) { nc_put_att_int(nc, NC_GLOBAL, kEventCount, NC_INT, 1, &big); }, 13,
         "Unable to load event 0 of group /"},
        {"count of another type",
         [&](int nc) {
             nc_del_att(nc, NC_GLOBAL, kEventCount);
             nc_put_att_double(nc, NC_GLOBAL, kEventCount, NC_DOUBLE, 1, &real);
         },
         18, "Bad archive format: count attribute 1 is not one int32 value"},
        {"more values than the length field",
         [&](int nc) { nc_put_att_int(nc, NC_GLOBAL, kEventCount, NC_INT, 3, three); }, 18,
         "Bad archive format: attribute ARC_000___F_0001_@eventCount holds 3 values, more than its maximal "
         "length"},
        {"description as strings",
         [&](int nc) {
             nc_del_att(nc, NC_GLOBAL, kDescription);
             nc_put_att_string(nc, NC_GLOBAL, kDescription, 1, strings);
         },
         18, "Bad archive format: structural attribute @description has type 12 instead of 1"},
        {"name of no kind", [](int nc) { nc_put_att_text(nc, NC_GLOBAL, "XYZ_000___F_0001_x", 1, "x"); }, 13,
         "Encoded attribute name XYZ_000___F_0001_x has a bad format: invalid prefix"},
        {"short name of the prefix form", [](int nc) { nc_put_att_text(nc, NC_GLOBAL, "ARC_x", 1, "x"); }, 13,
         "<encodedName> is too short"},
        {"negative length field",
         [](int nc) { nc_put_att_text(nc, NC_GLOBAL, "ARC_000___F_-001_x", 1, "x"); }, 13,
         "Encoded attribute name ARC_000___F_-001_x has a bad format: negative field"},
        {"plain name twice",
         [](int nc) { nc_put_att_text(nc, NC_GLOBAL, "ARC_000_R___0004_@version", 1, "x"); }, 18,
         "Bad archive format: attribute @version appears twice"},
        {"group name with a negative length field",
         [](int nc) {
             int g = -1;
             nc_def_grp(nc, "GRO_000_RWF_-001_G", &g);
         },
         13, "Encoded attribute name GRO_000_RWF_-001_G has a bad format: negative field"},
        {"user-defined type",
         [](int nc) {
             nc_type opaque = 0;
             nc_def_opaque(nc, 4, "blob_t", &opaque);
             const unsigned char data[4] = {1, 2, 3, 4};
             nc_put_att(nc, NC_GLOBAL, "ARC_000_____0001_blob", opaque, 1, data);
         },
         18, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(std::string("hostile_") + std::to_string(&c - cases) + ".hdf5");
        {
            fwkArchiveImpl built;
            ASSERT_EQ(built.build(path.c_str()), 0);
        }
        rawEdit(path, c.edit);
        const std::string log = expectRefusedUnchanged(path, c.code, c.message);
        EXPECT_TRUE(hasRecord(log, "Unable to load groups of file " + path) ||
                    hasRecord(log, "Unable to load structural attributes"))
            << log;
        // The events-only open reads the same root and refuses it alike.
        const std::vector<char> before = bytes(path);
        fwkArchiveImpl narrow;
        StderrCapture cap;
        EXPECT_EQ(narrow.openEventsOnly(path.c_str()), c.code);
        EXPECT_EQ(narrow.close(), 0);
        EXPECT_EQ(bytes(path), before);
    }
}

// What no item claims is passed over whatever its other fields hold, a
// negative length field included: the file opens, the tree is whole, and a
// session that writes leaves the stranger in the file.
TEST_F(ArchiveRoot, NamesNoItemClaimsArePassedOver)
{
    auto rootAtt = [](const char* name) {
        return [name](int nc) { ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, name, 1, "x"), NC_NOERR); };
    };
    auto hasRootAtt = [](const char* name) {
        return [name](int nc) { return nc_inq_att(nc, NC_GLOBAL, name, nullptr, nullptr) == NC_NOERR; };
    };
    struct Case {
        const char* what;
        std::function<void(int)> edit;
        std::function<bool(int)> kept;
    };
    const char kOnTime[] = "CHA_000_RWF_0000_@time";
    const Case cases[] = {
        {"attribute of a kind no item has", rootAtt("FIE_000___F_-001_x"), hasRootAtt("FIE_000___F_-001_x")},
        {"attribute of an event type the group lacks", rootAtt("EVE_007___F_-001_@name"),
         hasRootAtt("EVE_007___F_-001_@name")},
        {"attribute of a time dimension the group lacks", rootAtt("DIM_042___F_-001_@name"),
         hasRootAtt("DIM_042___F_-001_@name")},
        {"root attribute of another id", rootAtt("ARC_-01___F_-999_x"), hasRootAtt("ARC_-01___F_-999_x")},
        {"argument attribute on a channel without arguments",
         [&](int nc) {
             int var = -1;
             ASSERT_EQ(nc_inq_varid(nc, kOnTime, &var), NC_NOERR);
             ASSERT_EQ(nc_put_att_text(nc, var, "ARG_003___F_-001_@name", 1, "x"), NC_NOERR);
         },
         [&](int nc) {
             int var = -1;
             return nc_inq_varid(nc, kOnTime, &var) == NC_NOERR &&
                    nc_inq_att(nc, var, "ARG_003___F_-001_@name", nullptr, nullptr) == NC_NOERR;
         }},
        {"sub-group of another prefix",
         [](int nc) {
             int g = -1;
             ASSERT_EQ(nc_def_grp(nc, "USR_000_RWF_-001_notes", &g), NC_NOERR);
             ASSERT_EQ(nc_put_att_text(g, NC_GLOBAL, "GRO_000___F_-001_x", 1, "x"), NC_NOERR);
         },
         [](int nc) {
             int g = -1;
             return nc_inq_grp_ncid(nc, "USR_000_RWF_-001_notes", &g) == NC_NOERR;
         }},
        {"variable of another kind over the event dimension",
         [](int nc) {
             int dim = -1;
             ASSERT_EQ(nc_inq_dimid(nc, "DIM_000_____0000_", &dim), NC_NOERR);
             int var = -1;
             ASSERT_EQ(nc_def_var(nc, "FIE_000_RWF_-001_v", NC_INT, 1, &dim, &var), NC_NOERR);
         },
         [](int nc) {
             int var = -1;
             return nc_inq_varid(nc, "FIE_000_RWF_-001_v", &var) == NC_NOERR;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(std::string("stranger_") + std::to_string(&c - cases) + ".hdf5");
        {
            fwkArchiveImpl built;
            ASSERT_EQ(built.build(path.c_str()), 0);
            ASSERT_EQ(built.open(path.c_str()), 0);
            ASSERT_NE(built.createGroup("G"), nullptr);
            ASSERT_EQ(built.close(), 0);
        }
        rawEdit(path, c.edit);
        const std::vector<char> before = bytes(path);
        {
            fwkArchiveImpl archive;
            StderrCapture cap;
            if (!openReadOnly(&archive, path, cap)) {
                continue;
            }
            EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
            EXPECT_NE(archive.getVersion(), nullptr);
            EXPECT_NE(archive.getGroup("G"), nullptr);
            EXPECT_EQ(archive.close(), 0);
            StderrCapture events;
            EXPECT_EQ(archive.openEventsOnly(path.c_str()), 0) << events.text();
            EXPECT_EQ(archive.close(), 0);
        }
        EXPECT_EQ(bytes(path), before);
        {
            fwkArchiveImpl archive;
            ASSERT_EQ(archive.open(path.c_str()), 0);
            ASSERT_EQ(archive.getGroup("G")->setDescription("seen"), 0);
            ASSERT_EQ(archive.close(), 0);
            ASSERT_EQ(archive.open(path.c_str()), 0);
            EXPECT_STREQ(archive.getGroup("G")->getDescription(), "seen");
            ASSERT_EQ(archive.close(), 0);
        }
        int ncid = -1;
        ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
        EXPECT_TRUE(c.kept(ncid));
        nc_close(ncid);
    }
}

// Texts stored by another writer without their NUL, or empty, are refused
// with a record instead of being terminated behind the attribute's length.
TEST_F(ArchiveRoot, TextsWithoutTheirNulAreRefused)
{
    const std::string path = file("texts.hdf5");
    {
        fwkArchiveImpl built;
        ASSERT_EQ(built.build(path.c_str()), 0);
    }
    for (size_t n : {size_t(8), size_t(0)}) {
        SCOPED_TRACE(n);
        rawEdit(path, [n](int nc) { nc_put_att_text(nc, NC_GLOBAL, kDescription, n, "QZD_0.14"); });
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.open(path.c_str()), 0);
        StderrCapture cap;
        EXPECT_EQ(archive.getVersion(), nullptr);
        EXPECT_EQ(archive.getDescription(), nullptr);
        EXPECT_TRUE(
            hasRecord(cap.text(), "Bad archive format: text attribute @description has no terminating NUL"))
            << cap.text();
        ASSERT_EQ(archive.close(), 0);
    }
}

// The destructor closes a file still open, so what was written reaches the
// disk and the netCDF id is released.
TEST_F(ArchiveRoot, DestructorClosesAnOpenFile)
{
    const std::string path = file("dtor.hdf5");
    int ncid = -1;
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.build(path.c_str()), 0);
        ASSERT_EQ(archive.open(path.c_str()), 0);
        ncid = archive.getID();
        ASSERT_NE(archive.addAttribute("kept", 0, 0, 0, "yes"), nullptr);
    }
    int format = 0;
    EXPECT_EQ(nc_inq_format(ncid, &format), NC_EBADID);
    fwkArchiveImpl again;
    ASSERT_EQ(again.open(path.c_str()), 0);
    EXPECT_NE(again.getAttribute("kept"), nullptr);
    ASSERT_EQ(again.close(), 0);
}

// getChannel walks root, groups, time dimension and channel by kind; the
// root's own branch is not compared.
TEST_F(ArchiveRoot, GetChannelByPath)
{
    const std::string path = file("paths.hdf5");
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(path.c_str()), 0);
    ASSERT_EQ(archive.open(path.c_str()), 0);
    fwkArchiveTimeDimImpl* top = archive.createTimeDim("T", 10.0, 4);
    fwkArchiveGroupImpl* outer = archive.createGroup("G");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(outer, nullptr);
    fwkArchiveGroupImpl* inner = outer->createGroup("H");
    ASSERT_NE(inner, nullptr);
    fwkArchiveTimeDimImpl* deep = inner->createTimeDim("T", 10.0, 4);
    ASSERT_NE(deep, nullptr);
    fwkArchiveChannelImpl* d = top->createChannel("d", "", fwkTYPE_FLOAT32, 1);
    fwkArchiveChannelImpl* c = deep->createChannel("c", "", fwkTYPE_FLOAT32, 1);
    // A group and a channel named like the time dimension: kinds are checked.
    ASSERT_NE(outer->createGroup("T"), nullptr);
    ASSERT_NE(top->createChannel("T", "", fwkTYPE_FLOAT32, 1), nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(c, nullptr);
    struct Case {
        const char* path;
        fwkArchiveChannelImpl* expected;
        const char* message; // record, when the path is refused as such
    };
    const Case cases[] = {
        {"/::T::d", d, nullptr},
        {"/::G::H::T::c", c, nullptr},
        {"anything::G::H::T::c", c, nullptr},
        {"/::T::@time", top->getTimeChannel(), nullptr},
        {"/::@event::@eventCode", archive.getChannel("@eventCode", 0), nullptr},
        {"/::T", nullptr, "Bad path format"},
        {"/", nullptr, "Bad path format"},
        {"", nullptr, "Bad path format"},
        {"/::G::H::T", nullptr, nullptr},    // ends at a time dimension
        {"/::G::T::c", nullptr, nullptr},    // a group where the time dimension stands
        {"/::G::T::T::c", nullptr, nullptr}, // a time dimension where a group stands
        {"/::H::T::c", nullptr, nullptr},    // a group that is not the root's
        {"/::G::H::T::missing", nullptr, nullptr},
        {"/::T::d::x", nullptr, nullptr}, // past the channel
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        fwkPath p(k.path, "::");
        StderrCapture cap;
        EXPECT_EQ(archive.getChannel(&p), k.expected);
        if (k.message != nullptr) {
            EXPECT_TRUE(hasRecord(cap.text(), k.message)) << cap.text();
        }
    }
    StderrCapture cap;
    EXPECT_EQ(archive.getChannel(static_cast<const fwkPath*>(nullptr)), nullptr);
    EXPECT_TRUE(hasRecord(cap.text(), "Param <path> is null"));
    ASSERT_EQ(archive.close(), 0);
}

// A read-only open reads everything and refuses every write with 17 and a
// record; close and sync write nothing, so the file stays byte-identical.
TEST_F(ArchiveRoot, ReadOnlyOpenRefusesEveryWrite)
{
    const std::string path = file("readonly.hdf5");
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.build(path.c_str()), 0);
        ASSERT_EQ(archive.open(path.c_str()), 0);
        fwkArchiveTimeDimImpl* dim = archive.createTimeDim("T", 10.0, 8);
        ASSERT_NE(dim, nullptr);
        ASSERT_EQ(dim->addSlots(0u, 4, 1), 0);
        fwkArchiveChannelImpl* ch = dim->createChannel("c", "V", fwkTYPE_FLOAT32, 1);
        ASSERT_NE(ch, nullptr);
        const float v[4] = {1, 2, 3, 4};
        fwkVariant values(fwkTYPE_FLOAT32, v, 4);
        ASSERT_EQ(ch->write(0, 4, &values), 0);
        ASSERT_NE(archive.addAttribute("note", 0, 0, 0, "kept"), nullptr);
        fwkArchiveHierarchicalItemImpl* h = archive.createHierarchicalItem("Layouts", 1);
        ASSERT_NE(h, nullptr);
        fwkVariant text(fwkTYPE_CHAR, "7", 2);
        ASSERT_EQ(h->createRecord("x", &text), 0);
        ASSERT_EQ(archive.close(), 0);
    }
    const std::vector<char> before = bytes(path);

    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(path.c_str(), 1), 0);
    EXPECT_TRUE(archive.isReadOnly());
    fwkArchiveTimeDimImpl* dim = archive.getTimeDim("T");
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* ch = dim->getChannel("c");
    ASSERT_NE(ch, nullptr);
    fwkArchiveHierarchicalItemImpl* h = archive.getHierarchicalItem("Layouts");
    ASSERT_NE(h, nullptr);
    // Reads work.
    fwkVariant out;
    ASSERT_EQ(ch->read(0, 4, &out), 0);
    EXPECT_EQ(out.getAs<float>(3, 0), 4.0f);
    EXPECT_EQ(dim->getTimeslot(100, 1), 1ul);
    EXPECT_STREQ(ch->getUnit(), "V");
    fwkVariant record;
    EXPECT_EQ(h->getRecord("x", &record), 0);

    const float one = 9.0f;
    fwkVariant nine(fwkTYPE_FLOAT32, &one);
    fwkVariant text(fwkTYPE_CHAR, "8", 2);
    struct Write {
        const char* what;
        std::function<bool()> refused;
    };
    const Write writes[] = {
        {"channel samples", [&] { return ch->write(0, 1, &nine) == 17; }},
        {"description", [&] { return archive.setDescription("x") == 17; }},
        {"t0", [&] { return dim->setT0(5) == 17; }},
        {"formula", [&] { return ch->setFormula("a+b") == 17; }},
        {"new attribute", [&] { return archive.addAttribute("other", 0, 0, 0, "x") == nullptr; }},
        {"removed attribute", [&] { return archive.removeAttribute("note") == 17; }},
        {"slots", [&] { return dim->addSlots(0u, 1, 1) == -1; }},
        {"time dimension", [&] { return archive.createTimeDim("U", 1.0, 2) == nullptr; }},
        {"group", [&] { return archive.createGroup("G") == nullptr; }},
        {"channel", [&] { return dim->createChannel("d", "", fwkTYPE_INT32, 1) == nullptr; }},
        {"event type", [&] { return archive.createEvent("LAP") == nullptr; }},
        {"new record", [&] { return h->createRecord("y", &text) == 17; }},
        {"changed record", [&] { return h->setRecord("x", &text) == 17; }},
        {"removed record", [&] { return h->removeRecord("x") == 17; }},
        {"hierarchical item", [&] { return archive.createHierarchicalItem("More", 1) == nullptr; }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        StderrCapture cap;
        EXPECT_TRUE(w.refused());
        EXPECT_TRUE(hasRecord(cap.text(), "Archive " + path + " is open read-only")) << cap.text();
    }
    // Nothing changed in memory either.
    EXPECT_NE(archive.getAttribute("note"), nullptr);
    EXPECT_EQ(h->getRecords()->count(), 1);
    EXPECT_EQ(h->getRecord("x", &record), 0);
    EXPECT_STREQ(static_cast<const char*>(record.get(0, 0)), "7");
    EXPECT_EQ(dim->getLength(), 4ul);
    EXPECT_EQ(archive.sync(), 0);
    ASSERT_EQ(archive.close(), 0);
    EXPECT_FALSE(archive.isReadOnly());
    EXPECT_EQ(bytes(path), before);

    // A later open of the same root is read-write again.
    ASSERT_EQ(archive.open(path.c_str()), 0);
    EXPECT_FALSE(archive.isReadOnly());
    EXPECT_NE(archive.addAttribute("other", 0, 0, 0, "x"), nullptr);
    ASSERT_EQ(archive.close(), 0);
}

// A read-only archive opened again for writing keeps every item it handed
// out: they read and write the file it opened. A file put at its name since
// is not opened: the archive stays read-only on the file it has.
TEST_F(ArchiveRoot, ReadOnlyArchiveOpensForWritingKeepingItsItems)
{
    struct Case {
        const char* what;
        bool replaced; // another file renamed over the archive's name first
    };
    const Case cases[] = {{"the file opened", false}, {"another file at its name", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file("writable.hdf5");
        const std::string other = file("other.hdf5");
        for (const std::string& name : {path, other}) {
            fwkArchiveImpl archive;
            ASSERT_EQ(archive.build(name.c_str()), 0);
            ASSERT_EQ(archive.open(name.c_str()), 0);
            fwkArchiveGroupImpl* group = archive.createGroup("G");
            ASSERT_NE(group, nullptr);
            fwkArchiveTimeDimImpl* dim = group->createTimeDim("T", 10.0, 8);
            ASSERT_NE(dim, nullptr);
            ASSERT_EQ(dim->addSlots(0u, 4, 1), 0);
            const float v[4] = {1, 2, 3, 4};
            fwkVariant values(fwkTYPE_FLOAT32, v, 4);
            fwkArchiveChannelImpl* ch = dim->createChannel("c", "V", fwkTYPE_FLOAT32, 1);
            ASSERT_NE(ch, nullptr);
            ASSERT_EQ(ch->write(0, 4, &values), 0);
            ASSERT_NE(group->createHierarchicalItem("Layouts", 1), nullptr);
            ASSERT_EQ(archive.close(), 0);
        }
        const std::vector<char> otherBytes = bytes(other);

        // An archive closed before the reopen frees a lower netCDF id, which
        // the file then gets: the items must follow it.
        fwkArchiveImpl earlier;
        ASSERT_EQ(earlier.open(other.c_str(), 1), 0);
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.open(path.c_str(), 1), 0);
        ASSERT_EQ(earlier.close(), 0);
        fwkArchiveGroupImpl* group = archive.getGroup("G");
        ASSERT_NE(group, nullptr);
        fwkArchiveTimeDimImpl* dim = group->getTimeDim("T");
        ASSERT_NE(dim, nullptr);
        fwkArchiveChannelImpl* ch = dim->getChannel("c");
        ASSERT_NE(ch, nullptr);
        fwkArchiveHierarchicalItemImpl* h = group->getHierarchicalItem("Layouts");
        ASSERT_NE(h, nullptr);
        if (c.replaced) {
            ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
            StderrCapture cap;
            EXPECT_EQ(archive.allowWrites(), 17);
            EXPECT_TRUE(hasRecord(cap.text(), "Unable to write " + path +
                                                  ": the file may not be written or was replaced"))
                << cap.text();
            EXPECT_TRUE(archive.isReadOnly());
            fwkVariant out;
            ASSERT_EQ(ch->read(0, 4, &out), 0);
            EXPECT_EQ(out.getAs<float>(3, 0), 4.0f);
            ASSERT_EQ(archive.close(), 0);
            EXPECT_EQ(bytes(path), otherBytes);
            continue;
        }
        ASSERT_EQ(archive.allowWrites(), 0);
        EXPECT_FALSE(archive.isReadOnly());
        // The items held before write through the new handle.
        const float nine = 9.0f;
        fwkVariant value(fwkTYPE_FLOAT32, &nine);
        EXPECT_EQ(ch->write(3, 1, &value), 0);
        fwkVariant text(fwkTYPE_CHAR, "7", 2);
        EXPECT_EQ(h->createRecord("x", &text), 0);
        EXPECT_NE(dim->createChannel("d", "", fwkTYPE_INT32, 1), nullptr);
        EXPECT_EQ(archive.allowWrites(), 0);
        ASSERT_EQ(archive.close(), 0);

        ASSERT_EQ(archive.open(path.c_str(), 1), 0);
        dim = archive.getGroup("G") != nullptr ? archive.getGroup("G")->getTimeDim("T") : nullptr;
        ASSERT_NE(dim, nullptr);
        fwkVariant out;
        ASSERT_NE(dim->getChannel("c"), nullptr);
        ASSERT_EQ(dim->getChannel("c")->read(0, 4, &out), 0);
        EXPECT_EQ(out.getAs<float>(2, 0), 3.0f);
        EXPECT_EQ(out.getAs<float>(3, 0), 9.0f);
        EXPECT_NE(dim->getChannel("d"), nullptr);
        h = archive.getGroup("G")->getHierarchicalItem("Layouts");
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->hasRecord("x"), 1);
        ASSERT_EQ(archive.close(), 0);
    }
}

// The events-only open reads every group's attributes and event occurrences
// as the full open does, leaves the other items unloaded, refuses writes and
// leaves the file as it was.
TEST_F(ArchiveRoot, EventsOnlyOpenReadsAttributesAndEvents)
{
    const std::string path = file("events_only.hdf5");
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.build(path.c_str()), 0);
        ASSERT_EQ(archive.open(path.c_str()), 0);
        ASSERT_NE(archive.addAttribute("note", 0, 0, 0, "kept"), nullptr);
        ASSERT_NE(archive.createHierarchicalItem("Layouts", 1), nullptr);
        fwkArchiveGroupImpl* group = archive.createGroup("Orvane");
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->addAttribute("driver", 0, 0, 0, "Ann"), nullptr);
        fwkArchiveTimeDimImpl* dim = group->createTimeDim("GPS", 10.0, 8);
        ASSERT_NE(dim, nullptr);
        ASSERT_NE(dim->createChannel("lat", "deg", fwkTYPE_FLOAT64, 1), nullptr);
        ASSERT_NE(group->createEvent("LAP_TRIGGER"), nullptr);
        ASSERT_NE(group->createEvent("LAP_INVALID"), nullptr); // no occurrence
        for (unsigned int t : {1000u, 81000u, 162500u}) {
            ASSERT_GE(group->addEventSlot("LAP_TRIGGER", t), 0);
        }
        fwkArchiveGroupImpl* inner = group->createGroup("Inner");
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(inner->createEvent("X"), nullptr);
        ASSERT_GE(inner->addEventSlot("X", 7u), 0);
        ASSERT_EQ(archive.close(), 0);
    }
    const std::vector<char> before = bytes(path);

    struct Read {
        std::string note, driver;
        std::vector<unsigned int> triggers, invalid, inner;
    };
    const auto occurrences = [](fwkArchiveGroupImpl* g, const char* name) {
        std::vector<unsigned int> times;
        fwkList<unsigned int> stamps;
        fwkList<unsigned long long> data;
        EXPECT_EQ(g->getEventOccurrences(name, &stamps, &data, 0), 0) << name;
        for (int i = 0; i < stamps.count(); ++i) {
            times.push_back(stamps.at(i));
        }
        return times;
    };
    const auto text = [](fwkArchiveItemImpl* item, const char* name) {
        fwkArchiveAttributeImpl* attr = item->getAttribute(name);
        fwkVariant value;
        if (attr == nullptr || attr->get(&value) != 0) {
            return std::string("<missing>");
        }
        return std::string(static_cast<const char*>(value.get(0, 0)));
    };
    const auto read = [&](fwkArchiveImpl& archive) {
        Read r;
        fwkArchiveGroupImpl* group = archive.getGroup("Orvane");
        EXPECT_NE(group, nullptr);
        fwkArchiveGroupImpl* inner = group != nullptr ? group->getGroup("Inner") : nullptr;
        EXPECT_NE(inner, nullptr);
        if (group == nullptr || inner == nullptr) {
            return r;
        }
        r.note = text(&archive, "note");
        r.driver = text(group, "driver");
        r.triggers = occurrences(group, "LAP_TRIGGER");
        r.invalid = occurrences(group, "LAP_INVALID");
        r.inner = occurrences(inner, "X");
        return r;
    };

    fwkArchiveImpl full;
    ASSERT_EQ(full.open(path.c_str(), 1), 0);
    const Read expected = read(full);
    ASSERT_EQ(full.close(), 0);
    EXPECT_EQ(expected.driver, "Ann");
    EXPECT_EQ(expected.triggers, (std::vector<unsigned int>{1000u, 81000u, 162500u}));

    fwkArchiveImpl narrow;
    ASSERT_EQ(narrow.openEventsOnly(path.c_str()), 0);
    EXPECT_TRUE(narrow.isReadOnly());
    const Read got = read(narrow);
    EXPECT_EQ(got.note, expected.note);
    EXPECT_EQ(got.driver, expected.driver);
    EXPECT_EQ(got.triggers, expected.triggers);
    EXPECT_EQ(got.invalid, expected.invalid);
    EXPECT_EQ(got.inner, expected.inner);
    fwkArchiveGroupImpl* group = narrow.getGroup("Orvane");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getTimeDim("GPS"), nullptr);
    EXPECT_NE(group->getTimeDim("@event"), nullptr);
    EXPECT_EQ(group->getChannel("lat", 1), nullptr);
    EXPECT_EQ(narrow.getHierarchicalItem("Layouts"), nullptr);
    {
        StderrCapture cap;
        EXPECT_EQ(group->addAttribute("other", 0, 0, 0, "x"), nullptr);
        EXPECT_LT(group->addEventSlot("LAP_TRIGGER", 200000u), 0);
    }
    ASSERT_EQ(narrow.close(), 0);
    EXPECT_EQ(bytes(path), before);

    // The same root opens in full afterwards.
    ASSERT_EQ(narrow.open(path.c_str(), 1), 0);
    ASSERT_NE(narrow.getGroup("Orvane"), nullptr);
    EXPECT_NE(narrow.getGroup("Orvane")->getTimeDim("GPS"), nullptr);
    ASSERT_EQ(narrow.close(), 0);
}

// An event channel stored under other flags than createChannel gives it (as
// another writer may) is still found: the events-only open then searches all
// variables, and reads what the full open reads.
TEST_F(ArchiveRoot, EventsOnlyOpenFindsEventChannelsUnderOtherFlags)
{
    const std::string path = file("event_flags.hdf5");
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.build(path.c_str()), 0);
        ASSERT_EQ(archive.open(path.c_str()), 0);
        ASSERT_NE(archive.createEvent("LAP"), nullptr);
        ASSERT_GE(archive.addEventSlot("LAP", 1500u), 0);
        ASSERT_EQ(archive.close(), 0);
    }
    rawEdit(path, [](int nc) {
        int v = -1;
        ASSERT_EQ(nc_inq_varid(nc, "CHA_000_RWF_0000_@eventCode", &v), NC_NOERR);
        ASSERT_EQ(nc_rename_var(nc, v, "CHA_000_R_F_0000_@eventCode"), NC_NOERR);
    });
    for (int eventsOnly = 0; eventsOnly < 2; ++eventsOnly) {
        SCOPED_TRACE(eventsOnly);
        fwkArchiveImpl archive;
        ASSERT_EQ(eventsOnly ? archive.openEventsOnly(path.c_str()) : archive.open(path.c_str(), 1), 0);
        fwkList<unsigned int> stamps;
        fwkList<unsigned long long> data;
        ASSERT_EQ(archive.getEventOccurrences("LAP", &stamps, &data, 0), 0);
        ASSERT_EQ(stamps.count(), 1);
        EXPECT_EQ(stamps.at(0), 1500u);
        ASSERT_EQ(archive.close(), 0);
    }
}
