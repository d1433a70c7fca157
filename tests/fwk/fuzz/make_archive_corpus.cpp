// Writes the starting corpus of the archive_file fuzz target
// (tests/fwk/fuzz/corpus/archive_file): a small session, a file with every
// kind of item, and the hostile files the archive model refuses, skips or
// loads with channels it cannot read.
// Build and run it again after changing a seed:
//   cmake --build build --target make_archive_corpus
//   build/tests/fwk/fuzz/make_archive_corpus tests/fwk/fuzz/corpus/archive_file
#include "../archive/ArchiveTestSupport.h"
#include "SyntheticSession.h"
#include "fwkArchiveImpl.h"

#include <netcdf.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string g_folder;

std::string out(const std::string& name)
{
    return g_folder + "/" + name;
}

bool rawEditFile(const std::string& path, const std::function<void(int)>& edit)
{
    int nc = -1;
    if (nc_open(path.c_str(), NC_WRITE, &nc) != NC_NOERR) {
        return false;
    }
    nc_redef(nc);
    edit(nc);
    nc_enddef(nc);
    return nc_close(nc) == NC_NOERR;
}

bool session(const std::string& path)
{
    SyntheticSessionOptions options;
    options.laps = 1;
    options.lapSeconds = 10.0;
    options.leadSeconds = 1.0;
    options.tailSeconds = 1.0;
    options.invalidLap = 0;
    return SyntheticSession(options).write(path.c_str()) == 0;
}

// Every kind of item: groups, a multi-column channel with an argument and a
// formula, events, a formula with a parameter, nested hierarchical items with
// records and a counted user item.
bool everyKind(const std::string& path)
{
    fwkArchiveImpl archive;
    if (archive.build(path.c_str()) != 0 || archive.open(path.c_str()) != 0) {
        return false;
    }
    fwkArchiveGroupImpl* group = archive.createGroup("Car");
    fwkArchiveTimeDimImpl* dim = group != nullptr ? group->createTimeDim("10Hz", 10.0, 32) : nullptr;
    bool ok = dim != nullptr && dim->addSlots(0u, 8, 1) == 0;
    fwkArchiveChannelImpl* wheels = ok ? dim->createChannel("wheels", "rpm", fwkTYPE_INT16, 4) : nullptr;
    fwkArchiveChannelImpl* speed = ok ? dim->createChannel("speed", "km/h", fwkTYPE_FLOAT64, 1) : nullptr;
    ok = wheels != nullptr && speed != nullptr;
    if (ok) {
        std::vector<short> w(32);
        std::vector<double> s(8);
        for (int i = 0; i < 32; ++i) {
            w[i] = static_cast<short>(i * 100);
        }
        for (int i = 0; i < 8; ++i) {
            s[i] = 10.0 * i;
        }
        fwkVariant wv(fwkTYPE_INT16, w.data(), 8, 4);
        fwkVariant sv(fwkTYPE_FLOAT64, s.data(), 8);
        ok = wheels->write(0, 8, &wv) == 0 && speed->write(0, 8, &sv) == 0 &&
             speed->setFormula("wheels * 2") == 0 && speed->createArgument("wheels", wheels) != nullptr;
    }
    ok = ok && group->createEvent("LAP_TRIGGER") != nullptr && group->addEventSlot("LAP_TRIGGER", 100) >= 0 &&
         group->addEventSlot("LAP_TRIGGER", 700) >= 0;
    fwkArchiveFormulaImpl* formula = ok ? archive.createFormula("double", "tcl", "x * 2") : nullptr;
    ok = formula != nullptr && formula->createParameter("x", "/::Car::10Hz::speed", fwkFLOW_UNDEF) != nullptr;
    fwkArchiveHierarchicalItemImpl* layouts = ok ? archive.createHierarchicalItem("Layouts", 14) : nullptr;
    fwkArchiveHierarchicalItemImpl* tab =
        layouts != nullptr ? layouts->createHierarchicalItem("Tab", 15) : nullptr;
    fwkVariant text(fwkTYPE_CHAR, "7", 2);
    ok = tab != nullptr && layouts->createRecord("x", &text) == 0 && tab->createRecord("title", &text) == 0;
    if (ok) {
        fwkArchiveUserItemImpl* user = new fwkArchiveUserItemImpl(&archive);
        const int one = 1;
        fwkVariant count(fwkTYPE_INT32, &one);
        ok = user->build("user", 0) == 0 && user->createRecord("k", &text) == 0 &&
             archive.setAttrValue(3, &count) == 0;
    }
    return archive.close() == 0 && ok;
}

bool copy(const std::string& from, const std::string& to)
{
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    std::filesystem::create_directories(g_folder);
    bool ok = session(out("session.hdf5")) && everyKind(out("every_kind.hdf5"));

    // Items of other netCDF tools, whose names do not decode: history and
    // units attributes, a fill value on a variable, a coordinate variable and
    // a group of their own.
    ok = ok && copy(out("session.hdf5"), out("foreign_items.hdf5")) &&
         rawEditFile(out("foreign_items.hdf5"), [](int nc) {
             nc_put_att_text(nc, NC_GLOBAL, "history", 7, "ncatted");
             int group = -1;
             nc_inq_grp_ncid(nc, "GRO_000_RWF_0000_Orvane", &group);
             nc_put_att_text(group, NC_GLOBAL, "units", 2, "ms");
             const double nan = std::nan("");
             nc_put_att_double(group, 3, "_FillValue", NC_DOUBLE, 1, &nan);
             nc_put_att_text(group, 3, "units", 3, "deg");
             int dim = -1;
             int var = -1;
             nc_def_dim(group, "time", 4, &dim);
             nc_def_var(group, "time", NC_DOUBLE, 1, &dim, &var);
             nc_put_att_double(group, var, "_FillValue", NC_DOUBLE, 1, &nan);
             int sub = -1;
             nc_def_grp(nc, "provenance", &sub);
         });
    // Shapes another writer may leave that load: items without their
    // description, negative counts, an attribute of a negative id.
    ok = ok && copy(out("every_kind.hdf5"), out("tolerated_shapes.hdf5")) &&
         rawEditFile(out("tolerated_shapes.hdf5"), [](int nc) {
             int layouts = -1;
             nc_inq_grp_ncid(nc, "HIE_000_RWF_0000_Layouts", &layouts);
             nc_del_att(layouts, NC_GLOBAL, "HIE_000___F_0256_@description");
             nc_del_att(nc, NC_GLOBAL, "USR_000___F_0256_@description");
             const int minusOne = -1;
             nc_put_att_int(nc, NC_GLOBAL, "ARC_000___F_0001_@formulaCount", NC_INT, 1, &minusOne);
             int car = -1;
             nc_inq_grp_ncid(nc, "GRO_000_RWF_0000_Car", &car);
             nc_put_att_int(car, NC_GLOBAL, "GRO_000___F_0001_@eventCount", NC_INT, 1, &minusOne);
             nc_put_att_text(nc, NC_GLOBAL, "ARC_-01___F_0001_foo", 1, "x");
         });
    // Channels no value can hold, beside readable ones: strings, a compound
    // type, no column and more columns than a read allocates.
    ok = ok && copy(out("every_kind.hdf5"), out("unreadable_channels.hdf5")) &&
         rawEditFile(out("unreadable_channels.hdf5"), [](int nc) {
             int car = -1;
             nc_inq_grp_ncid(nc, "GRO_000_RWF_0000_Car", &car);
             int dims[2] = {-1, -1};
             nc_inq_dimid(car, "DIM_001_____0000_", &dims[0]);
             const char* model = "CHA_001_RWF_0000_speed";
             defineChannelLike(car, model, "CHA_001_RWF_0000_text", NC_STRING, 1, dims);
             nc_type pair = NC_NAT;
             nc_def_compound(car, 8, "pair", &pair);
             nc_insert_compound(car, pair, "x", 0, NC_INT);
             nc_insert_compound(car, pair, "y", 4, NC_INT);
             defineChannelLike(car, model, "CHA_001_RWF_0000_pair", pair, 1, dims);
             nc_def_dim(car, "DEP_001_RWF_0000_none", NC_UNLIMITED, &dims[1]);
             defineChannelLike(car, model, "CHA_001_RWF_0000_none", NC_BYTE, 2, dims);
             nc_def_dim(car, "DEP_001_RWF_0000_wide", 65537, &dims[1]);
             defineChannelLike(car, model, "CHA_001_RWF_0000_wide", NC_BYTE, 2, dims);
         });
    // A name of the archive's form that does not decode.
    ok = ok && copy(out("session.hdf5"), out("prefix_form_undecodable.hdf5")) &&
         rawEditFile(out("prefix_form_undecodable.hdf5"),
                     [](int nc) { nc_put_att_text(nc, NC_GLOBAL, "ARC_units", 2, "ms"); });
    // A time dimension name of 257 characters without its NUL.
    {
        fwkArchiveImpl archive;
        ok = ok && archive.build(out("name_without_nul.hdf5").c_str()) == 0 &&
             archive.open(out("name_without_nul.hdf5").c_str()) == 0 &&
             archive.createTimeDim("T", 10.0, 4) != nullptr && archive.close() == 0;
        const std::string name(257, 'n');
        ok = ok && rawEditFile(out("name_without_nul.hdf5"), [&](int nc) {
                 nc_put_att_text(nc, NC_GLOBAL, "DIM_001___F_0257_@name", name.size(), name.data());
             });
    }
    // A keyed record whose value byte count disagrees with its shape.
    {
        fwkArchiveImpl archive;
        ok = ok && archive.build(out("record_byte_count.hdf5").c_str()) == 0 &&
             archive.open(out("record_byte_count.hdf5").c_str()) == 0;
        fwkArchiveHierarchicalItemImpl* item = ok ? archive.createHierarchicalItem("Layouts", 14) : nullptr;
        fwkVariant text(fwkTYPE_CHAR, "7", 2);
        ok = item != nullptr && item->createRecord("x", &text) == 0 && archive.close() == 0;
        const unsigned char bytes[] = {1, 0, 0, 0, 24, 0, 0, 0, 'x', 0, 1, 0, 0,   0,
                                       2, 0, 0, 0, 1,  0, 0, 0, 3,   0, 0, 0, '7', 0};
        ok = ok && rawEditFile(out("record_byte_count.hdf5"), [&](int nc) {
                 int group = -1;
                 nc_inq_grp_ncid(nc, "HIE_000_RWF_0000_Layouts", &group);
                 nc_put_att_uchar(group, NC_GLOBAL, "HIE_000___F_5120_@data", NC_UBYTE, sizeof bytes, bytes);
             });
    }
    // 10^9 used slots declared, none stored.
    ok = ok && writeHugeSlotCountArchive(out("huge_slot_count.hdf5"));
    // Not an archive: a text, nothing, half a session.
    {
        std::ofstream(out("text.hdf5")) << "not an archive\n";
        std::ofstream(out("empty.hdf5"));
        ok = ok && copy(out("session.hdf5"), out("truncated.hdf5"));
        std::filesystem::resize_file(out("truncated.hdf5"),
                                     std::filesystem::file_size(out("truncated.hdf5")) / 2);
    }
    if (!ok) {
        std::fprintf(stderr, "unable to write the corpus\n");
        return 1;
    }
    return 0;
}
