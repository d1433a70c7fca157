// Scratch folder and file helpers shared by the archive tests.
#ifndef ORVANE_ARCHIVE_TEST_SUPPORT_H
#define ORVANE_ARCHIVE_TEST_SUPPORT_H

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

#endif
