// Scratch folder and file helpers shared by the archive tests.
#ifndef ORVANE_ARCHIVE_TEST_SUPPORT_H
#define ORVANE_ARCHIVE_TEST_SUPPORT_H

#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

    std::filesystem::path m_dir;
};

// An archive whose time dimension "1000.000000Hz" of group "Orvane" has a
// capacity of 10^9 slots and declares every one used while storing none: a
// file of about 54 KB whose used count would take 4 GB to read whole.
inline bool writeHugeSlotCountArchive(const std::string& path)
{
    fwkArchiveImpl archive;
    if (archive.build(path.c_str()) != 0 || archive.open(path.c_str()) != 0) {
        return false;
    }
    fwkArchiveGroupImpl* group = archive.createGroup("Orvane");
    fwkArchiveTimeDimImpl* dim =
        group != nullptr ? group->createTimeDim("1000.000000Hz", 1000.0, 1000000000ul) : nullptr;
    const unsigned int used = 1000000000u;
    const fwkVariant slotNum(fwkTYPE_UINT32, &used);
    const bool written = dim != nullptr &&
                         dim->createChannel("vVehicleIC", "km/h", fwkTYPE_FLOAT32, 1) != nullptr &&
                         dim->setAttrValue(3, &slotNum) == 0;
    return archive.close() == 0 && written;
}

#endif
