// Scratch folder and file helpers shared by the archive tests.
#ifndef ORVANE_ARCHIVE_TEST_SUPPORT_H
#define ORVANE_ARCHIVE_TEST_SUPPORT_H

#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The names in a scratch folder, sorted: what an import or a build left behind.
inline std::vector<std::string> folderNames(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A test fixture owning a unique scratch folder, removed afterwards.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir =
            std::filesystem::path(::testing::TempDir()) /
            ("fwk_archive_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + "_" + info->name());
        std::filesystem::create_directories(m_dir);
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string file(const std::string& name) const { return (m_dir / name).string(); }

public:
    static std::vector<char> bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void writeText(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

protected:
    std::filesystem::path m_dir;
};

// A fixture holding a new archive, built and opened in "archive.hdf5" of its
// scratch folder, and closed at the end if still open.
class OpenArchiveTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_path = file("archive.hdf5");
        ASSERT_EQ(m_archive.build(m_path.c_str()), 0);
        ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
    }
    void TearDown() override
    {
        if (m_archive.isOpen()) {
            m_archive.close();
        }
        ArchiveTest::TearDown();
    }
    void reopen()
    {
        ASSERT_EQ(m_archive.close(), 0);
        ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
    }

    std::string m_path;
    fwkArchiveImpl m_archive;
};

// One row of a table of hostile files: what it is, how another writer makes
// it from a seed archive (on the root group), the code and the record of its
// refusal.
struct HostileCase {
    const char* what;
    std::function<void(int)> edit;
    int code;
    const char* message;
};

// Opens `path` with the raw netCDF API, runs `edit` on its root group in
// define mode and closes it: how another writer changes an archive.
inline void rawEdit(const std::string& path, const std::function<void(int)>& edit)
{
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &ncid), NC_NOERR);
    nc_redef(ncid);
    edit(ncid);
    nc_enddef(ncid);
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

// Writes `bytes` (a seed archive) to `path`, then edits it with rawEdit.
inline void editedCopy(const std::vector<char>& bytes, const std::string& path,
                       const std::function<void(int)>& edit)
{
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    rawEdit(path, edit);
}

// In define mode of the netCDF group `nc`: defines the variable `codedName` of
// `type` over `dimids`, with a copy of every attribute of the variable
// `modelCodedName`, as another writer may store a channel. True when done.
inline bool defineChannelLike(int nc, const char* modelCodedName, const char* codedName, nc_type type,
                              int ndims, const int* dimids)
{
    int model = -1;
    int var = -1;
    int natts = 0;
    if (nc_inq_varid(nc, modelCodedName, &model) != NC_NOERR ||
        nc_def_var(nc, codedName, type, ndims, dimids, &var) != NC_NOERR ||
        nc_inq_varnatts(nc, model, &natts) != NC_NOERR) {
        return false;
    }
    for (int i = 0; i < natts; ++i) {
        char name[NC_MAX_NAME + 1] = {0};
        if (nc_inq_attname(nc, model, i, name) != NC_NOERR ||
            nc_copy_att(nc, model, name, nc, var) != NC_NOERR) {
            return false;
        }
    }
    return true;
}

// Opening the hostile file `path` is refused with `code` and a record holding
// `message` (unless null), the archive still closes and the file stays
// byte-identical. Returns the records of the open.
inline std::string expectRefusedUnchanged(const std::string& path, int code, const char* message)
{
    const std::vector<char> before = ArchiveTest::bytes(path);
    fwkArchiveImpl archive;
    StderrCapture cap;
    EXPECT_EQ(archive.open(path.c_str()), code);
    const std::string log = cap.text();
    if (message != nullptr) {
        EXPECT_TRUE(hasRecord(log, message)) << log;
    }
    EXPECT_TRUE(archive.isOpen());
    EXPECT_EQ(archive.close(), 0);
    EXPECT_EQ(ArchiveTest::bytes(path), before);
    return log;
}

// Opens `path` read-only into `archive`: true when it opened; otherwise a
// failure carrying the records of `cap`, and the archive closed again.
inline bool openReadOnly(fwkArchiveImpl* archive, const std::string& path, StderrCapture& cap)
{
    const int opened = archive->open(path.c_str(), 1);
    EXPECT_EQ(opened, 0) << cap.text();
    if (opened != 0) {
        archive->close();
    }
    return opened == 0;
}

// An archive whose time dimension "1000.000000Hz" of group "Orvane" has a
// capacity of `used` slots (10^9 unless told) and declares every one used
// while storing none: a file of about 54 KB whose used count would take 4 GB
// to read whole. Its channel "vVehicleIC" holds items of `type`.
inline bool writeHugeSlotCountArchive(const std::string& path, unsigned int used = 1000000000u,
                                      fwkTYPE type = fwkTYPE_FLOAT32)
{
    fwkArchiveImpl archive;
    if (archive.build(path.c_str()) != 0 || archive.open(path.c_str()) != 0) {
        return false;
    }
    fwkArchiveGroupImpl* group = archive.createGroup("Orvane");
    fwkArchiveTimeDimImpl* dim =
        group != nullptr ? group->createTimeDim("1000.000000Hz", 1000.0, used) : nullptr;
    const fwkVariant slotNum(fwkTYPE_UINT32, &used);
    const bool written = dim != nullptr && dim->createChannel("vVehicleIC", "km/h", type, 1) != nullptr &&
                         dim->setAttrValue(3, &slotNum) == 0;
    return archive.close() == 0 && written;
}

#endif
