#include "fwkFileUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RoundEx, HalfGoesDownAndNegativesTruncate)
{
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {
        {0.5, 0.0},      {1.5, 1.0},
        {2.5, 2.0},      {12.5, 12.0},
        {1.500001, 2.0}, {2.4, 2.0},
        {2.6, 3.0},      {7.0, 7.0},
        {-2.4, -2.0},    {-2.6, -2.0},
        {-7.0, -7.0},    {0.0, 0.0},
        {1e300, 1e300},  {4503599627370495.5, 4503599627370495.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundEx(c.in), c.out) << c.in;

    // -0.7 gives a negative zero, which compares equal to zero.
    const double negZero = roundEx(-0.7);
    EXPECT_EQ(negZero, 0.0);
    EXPECT_TRUE(std::signbit(negZero));
}

TEST(RoundEx, NonFiniteValuesComeBackUnchanged)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(roundEx(inf), inf);
    EXPECT_EQ(roundEx(-inf), -inf);
    EXPECT_TRUE(std::isnan(roundEx(std::numeric_limits<double>::quiet_NaN())));
}

TEST(FileGetExtension, PointsBehindTheLastDot)
{
    struct Case {
        const char* in;
        const char* ext; // nullptr: no extension
    };
    const Case cases[] = {
        {"data.hdf5", "hdf5"}, {"a.b.c", "c"},          {"name", nullptr},
        {"name.", ""},         {".profile", "profile"}, {"dir.old/file", "old/file"},
        {"", nullptr},         {"run\\lap.BIN", "BIN"},
    };
    for (const Case& c : cases) {
        const char* got = File_getExtension(c.in);
        if (c.ext == nullptr) {
            EXPECT_EQ(got, nullptr) << "'" << c.in << "'";
            continue;
        }
        ASSERT_NE(got, nullptr) << "'" << c.in << "'";
        EXPECT_STREQ(got, c.ext) << "'" << c.in << "'";
        // A pointer into the argument, not a copy.
        EXPECT_EQ(got, c.in + std::string(c.in).size() - std::string(c.ext).size());
    }
    EXPECT_EQ(File_getExtension(static_cast<const char*>(nullptr)), nullptr);
}

TEST(FileGetName, PointsBehindTheLastSeparator)
{
    struct Case {
        const char* in;
        const char* name;
    };
    const Case cases[] = {
        {"/x/y/z.csv", "z.csv"},
        {"run\\lap.bin", "lap.bin"},
        {"z.csv", "z.csv"},
        {"/x/y/", ""},
        {"", ""},
        {"a/b\\c", "c"},
        {"a\\b/c", "c"},
        {"/", ""},
    };
    for (const Case& c : cases) {
        const char* got = File_getName(c.in);
        ASSERT_NE(got, nullptr) << "'" << c.in << "'";
        EXPECT_STREQ(got, c.name) << "'" << c.in << "'";
        EXPECT_EQ(got, c.in + std::string(c.in).size() - std::string(c.name).size());
    }
    EXPECT_EQ(File_getName(static_cast<const char*>(nullptr)), nullptr);
}

TEST(FileNameFunctions, MutableOverloadsPointIntoTheSameBuffer)
{
    char path[] = "/tmp/run.old/lap.csv";
    char* name = File_getName(path);
    char* ext = File_getExtension(path);
    ASSERT_EQ(name, path + 13);
    ASSERT_EQ(ext, path + 17);
    ext[0] = 'C'; // writable through the result
    EXPECT_STREQ(path, "/tmp/run.old/lap.Csv");
    EXPECT_EQ(File_getName(static_cast<char*>(nullptr)), nullptr);
    EXPECT_EQ(File_getExtension(static_cast<char*>(nullptr)), nullptr);
}

TEST(FileExists, OnlyFilesThatOpenForReadingCount)
{
    char tmpl[] = "/tmp/fwkFileUtilsXXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(File_exists(tmpl), 1);

    // The check opens the path, it does not look at its type: a directory opens.
    EXPECT_EQ(File_exists("/tmp"), 1);

    if (geteuid() != 0) {
        // Exists but cannot be read: counts as missing (root reads anything).
        ASSERT_EQ(chmod(tmpl, 0200), 0);
        EXPECT_EQ(File_exists(tmpl), 0);
    }
    ASSERT_EQ(std::remove(tmpl), 0);
    EXPECT_EQ(File_exists(tmpl), 0);
    EXPECT_EQ(File_exists(""), 0);
    EXPECT_EQ(File_exists(nullptr), 0);
}

} // namespace
