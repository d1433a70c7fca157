#include "ImportTestSupport.h"
#include "Unprivileged.h"
#include "fwkArchiveExporterImpl_csv.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A group "g" with a 100 Hz dimension of 3 slots (0, 10, 20 ms) holding the
// float64 channel A = 1, 2, 3 and a 10 Hz one of 2 slots (0, 100 ms) holding
// the int32 channel B = 5, 6.
class CsvExportTest : public OpenArchiveTest {
protected:
    void SetUp() override
    {
        OpenArchiveTest::SetUp();
        const double a[] = {1, 2, 3};
        const int b[] = {5, 6};
        const fwkVariant va(fwkTYPE_FLOAT64, a, 3);
        const fwkVariant vb(fwkTYPE_INT32, b, 2);
        m_group = twoRateGroup("g", va, vb);
        ASSERT_NE(nullptr, m_group);
        m_out = file("out.csv");
    }

    // A group `name` with a 100 Hz dimension holding the channel A = `a` and a
    // 10 Hz one holding B = `b`, one slot per value from 0 ms on; null on
    // failure.
    fwkArchiveGroupImpl* twoRateGroup(const char* name, const fwkVariant& a, const fwkVariant& b)
    {
        fwkArchiveGroupImpl* group = m_archive.createGroup(name);
        const struct {
            const char* dim;
            double rate;
            const char* channel;
            const fwkVariant* values;
        } dims[] = {{"100.000000_Hz", 100, "A", &a}, {"10.000000_Hz", 10, "B", &b}};
        for (const auto& d : dims) {
            const unsigned long n = d.values->length();
            fwkArchiveTimeDimImpl* dim = group != nullptr ? group->createTimeDim(d.dim, d.rate, n) : nullptr;
            fwkArchiveChannelImpl* channel = dim != nullptr && dim->addSlots(0, n, 1) == 0
                                                 ? dim->createChannel(d.channel, "", d.values->type(), 1)
                                                 : nullptr;
            if (channel == nullptr || channel->write(0, n, d.values) != 0) {
                return nullptr;
            }
        }
        return group;
    }

    std::string exported()
    {
        const std::vector<char> b = bytes(m_out);
        return std::string(b.begin(), b.end());
    }

    fwkArchiveExporterImpl_csv m_exporter;
    fwkArchiveGroupImpl* m_group = nullptr;
    std::string m_out;
};

TEST_F(CsvExportTest, OptionsShapeTheText)
{
    struct Case {
        const char* what;
        signed char headings;
        double rate;
        const char* sep;
        signed char toFloat;
        std::string text;
    };
    const Case cases[] = {
        {"defaults", 1, 0, ";", 1,
         "TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n10.000000;2.000000;5.000000\n20.000000;3.000000;5."
         "000000\n"},
        {"own types", 1, 0, ";", 0, "TIMESTAMP;A;B\n0;1.000000;5\n10;2.000000;5\n20;3.000000;5\n"},
        // A holds its sample at or before each 10 Hz row.
        {"the 10 Hz master", 1, 10, ";", 1,
         "TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n100.000000;3.000000;6.000000\n"},
        {"a separator of two characters", 1, 0, ", ", 0,
         "TIMESTAMP, A, B\n0, 1.000000, 5\n10, 2.000000, 5\n20, 3.000000, 5\n"},
        {"no heading", 0, 0, ";", 0, "0;1.000000;5\n10;2.000000;5\n20;3.000000;5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(
            0, m_exporter.setOptions(c.headings, c.rate, c.sep, c.toFloat, INTERPOLATION_ZERO_ORDER_HOLD, 0));
        ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
        EXPECT_EQ(c.text, exported());
    }
}

TEST_F(CsvExportTest, AWindowTakesTheMastersSlotsInside)
{
    m_exporter.setOption_castToFloat64(0);
    ASSERT_EQ(0, m_exporter.setOption_timeRange(10, 20));
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    const std::string text = exported();
    EXPECT_EQ(0u, text.find("TIMESTAMP;A;B\n10;2.000000;")) << text;
    EXPECT_NE(std::string::npos, text.find("\n20;3.000000;")) << text;
    EXPECT_EQ(3, std::count(text.begin(), text.end(), '\n')) << text;
    // A window after the recording has no row, instead of a wrapped count.
    ASSERT_EQ(0, m_exporter.setOption_timeRange(500, 600));
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_EQ("TIMESTAMP;A;B\n", exported());
}

// A 100 Hz A and a 10 Hz B, each holding its own time stamp as its value:
// on every row A is the row's time and B its last sample at or before it.
TEST_F(CsvExportTest, EachValueLandsOnTheRowsOfItsOwnTime)
{
    std::vector<int> a(300);
    std::vector<int> b(30);
    for (int i = 0; i < 300; ++i) {
        a[i] = i * 10;
    }
    for (int i = 0; i < 30; ++i) {
        b[i] = i * 100;
    }
    fwkArchiveGroupImpl* group =
        twoRateGroup("w", fwkVariant(fwkTYPE_INT32, a.data(), 300), fwkVariant(fwkTYPE_INT32, b.data(), 30));
    ASSERT_NE(nullptr, group);
    m_exporter.setOption_castToFloat64(0);
    const struct {
        unsigned int from;
        unsigned int to;
        size_t rows;
    } windows[] = {{0, 4294967295u, 300}, {1000, 2000, 101}, {1005, 1995, 100}, {1234, 1777, 55}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.from) + " to " + std::to_string(w.to));
        ASSERT_EQ(0, m_exporter.setOption_timeRange(w.from, w.to));
        ASSERT_EQ(0, m_exporter.exportFile(group, m_out.c_str()));
        std::istringstream text(exported());
        std::string line;
        ASSERT_TRUE(std::getline(text, line));
        EXPECT_EQ("TIMESTAMP;A;B", line);
        size_t rows = 0;
        while (std::getline(text, line)) {
            ++rows;
            unsigned int time = 0;
            int valueA = -1;
            char rest[32] = "";
            ASSERT_EQ(3, std::sscanf(line.c_str(), "%u;%d;%31s", &time, &valueA, rest)) << line;
            EXPECT_EQ(static_cast<int>(time), valueA) << line;
            EXPECT_EQ(std::to_string(time / 100 * 100), rest) << line;
        }
        EXPECT_EQ(w.rows, rows);
    }
}

// A 10 Hz B of a single sample, for which the query returns nothing on the
// 100 Hz rows, repeats it on every line; on its own 10 Hz row A shows its
// sample at that time.
TEST_F(CsvExportTest, ASingleSampleIsHeldOnEveryRow)
{
    const double a[] = {1, 2, 3};
    const int b[] = {5};
    fwkArchiveGroupImpl* group =
        twoRateGroup("one", fwkVariant(fwkTYPE_FLOAT64, a, 3), fwkVariant(fwkTYPE_INT32, b, 1));
    ASSERT_NE(nullptr, group);
    const struct {
        double rate;
        const char* text;
    } cases[] = {
        {0, "TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n10.000000;2.000000;5.000000\n20.000000;3.000000;5."
            "000000\n"},
        {10, "TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(0, m_exporter.setOption_rate(c.rate));
        ASSERT_EQ(0, m_exporter.exportFile(group, m_out.c_str()));
        EXPECT_EQ(c.text, exported());
    }
}

TEST_F(CsvExportTest, RefusalsAndTheirFiles)
{
    StderrCapture err;
    ASSERT_EQ(0, m_exporter.setOption_rate(25));
    EXPECT_EQ(13, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_out));
    EXPECT_EQ(23, m_exporter.exportFile(m_group, file("out.CSV").c_str()));
    EXPECT_EQ(23, m_exporter.exportFile(m_group, file("out").c_str()));
    EXPECT_EQ(24, m_exporter.exportFile(m_group, nullptr));
    EXPECT_EQ(24, m_exporter.exportFile(static_cast<fwkArchiveGroupImpl*>(nullptr), m_out.c_str()));
    EXPECT_EQ(15, m_exporter.setOptions(0, 10, nullptr, 0, INTERPOLATION_LINEAR, 0));
    EXPECT_EQ(9, m_exporter.exportFolder(m_group, m_dir.c_str()));
    const std::string log = err.text();
    EXPECT_TRUE(hasRecord(log, "Dimension output not found")) << log;
    EXPECT_FALSE(std::filesystem::exists(file("out.CSV")));
}

TEST_F(CsvExportTest, AGroupWithoutUsedSlotsWritesTheHeadingAlone)
{
    fwkArchiveGroupImpl* empty = m_archive.createGroup("e");
    ASSERT_NE(nullptr, empty->createTimeDim("1.000000_Hz", 1, 4)->createChannel("C", "", fwkTYPE_FLOAT64, 1));
    ASSERT_EQ(0, m_exporter.exportFile(empty, m_out.c_str()));
    EXPECT_EQ("TIMESTAMP\n", exported());
}

TEST_F(CsvExportTest, EachExportTakesOnlyItsGroupsChannels)
{
    fwkArchiveGroupImpl* other = m_archive.createGroup("h");
    fwkArchiveTimeDimImpl* dim = other->createTimeDim("1.000000_Hz", 1, 1);
    ASSERT_EQ(0, dim->addSlots(0, 1, 1));
    const double v[] = {7};
    fwkVariant vv(fwkTYPE_FLOAT64, v, 1);
    ASSERT_EQ(0, dim->createChannel("A", "", fwkTYPE_FLOAT64, 1)->write(0, 1, &vv));
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    ASSERT_EQ(0, m_exporter.exportFile(other, m_out.c_str()));
    EXPECT_EQ("TIMESTAMP;A\n0.000000;7.000000\n", exported());
}

// Of two time dimensions of the highest rate, rate 0 takes the first as the
// master and that rate set as an option the last.
TEST_F(CsvExportTest, EqualRatesPickTheFirstOrTheLastMaster)
{
    fwkArchiveGroupImpl* group = m_archive.createGroup("twins");
    for (const char* name : {"first", "second"}) {
        fwkArchiveTimeDimImpl* dim = group->createTimeDim(name, 100, 2);
        ASSERT_EQ(0, dim->addSlots(name[0] == 'f' ? 0 : 1000, 2, 1));
        const double v[] = {1, 2};
        fwkVariant vv(fwkTYPE_FLOAT64, v, 2);
        ASSERT_EQ(0,
                  dim->createChannel(name[0] == 'f' ? "F" : "S", "", fwkTYPE_FLOAT64, 1)->write(0, 2, &vv));
    }
    m_exporter.setOption_castToFloat64(0);
    m_exporter.setOption_withHeadings(0);
    ASSERT_EQ(0, m_exporter.exportFile(group, m_out.c_str()));
    EXPECT_EQ(0u, exported().rfind("0;", 0)) << exported();
    m_exporter.setOption_rate(100);
    ASSERT_EQ(0, m_exporter.exportFile(group, m_out.c_str()));
    EXPECT_EQ(0u, exported().rfind("1000;", 0)) << exported();
}

// The text replaces an earlier export only when it is complete: a failed
// export leaves the earlier file as it was and no other file beside it.
TEST_F(CsvExportTest, AFailedExportLeavesTheEarlierFile)
{
    const Names before = folderNames(m_dir);
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    const std::string earlier = exported();
    ASSERT_EQ(0u, earlier.rfind("TIMESTAMP;A;B\n", 0)) << earlier;
    StderrCapture err;
    ASSERT_EQ(0, m_exporter.setOption_rate(25));
    EXPECT_EQ(13, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_EQ(earlier, exported());
    Names after = before;
    after.push_back("out.csv");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, folderNames(m_dir));
    // A successful export replaces it whole, and removes what an export
    // killed before it finished left.
    writeText(m_out + ".tmp" + std::to_string(deadPid()) + "_0", "TIMESTAMP;A;B\n0.000000;1.0");
    ASSERT_EQ(0, m_exporter.setOption_rate(10));
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_EQ("TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n100.000000;3.000000;6.000000\n", exported());
    EXPECT_EQ(after, folderNames(m_dir));
}

// A failed export to a name where no file was leaves the file it wrote
// there (empty when it failed before the text), and no other file beside it;
// through a dangling link, where the link leads.
TEST_F(CsvExportTest, AFailedExportToANewNameLeavesItsFileThere)
{
    const struct {
        const char* name;
        bool throughLink;
    } cases[] = {{"plain name", false}, {"dangling link", true}};
    StderrCapture err;
    ASSERT_EQ(0, m_exporter.setOption_rate(25));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir / "real");
        std::filesystem::remove(m_out);
        std::filesystem::create_directories(m_dir / "real");
        const std::filesystem::path written =
            c.throughLink ? m_dir / "real" / "data.csv" : std::filesystem::path(m_out);
        if (c.throughLink) {
            std::filesystem::create_symlink("real/data.csv", m_out);
        }
        const Names before = folderNames(m_dir);
        EXPECT_EQ(13, m_exporter.exportFile(m_group, m_out.c_str()));
        std::error_code missing;
        EXPECT_EQ(0u, std::filesystem::file_size(written, missing)) << missing.message();
        EXPECT_EQ(c.throughLink, std::filesystem::is_symlink(m_out));
        EXPECT_EQ(c.throughLink ? Names{"data.csv"} : Names{}, folderNames(m_dir / "real"));
        Names after = before;
        if (!c.throughLink) {
            after.push_back("out.csv");
            std::sort(after.begin(), after.end());
        }
        EXPECT_EQ(after, folderNames(m_dir));
    }
    EXPECT_TRUE(hasRecord(err.text(), "Dimension output not found")) << err.text();
}

// An export through a link replaces the file it leads to; the link stays.
TEST_F(CsvExportTest, AnExportThroughALinkKeepsTheLink)
{
    std::filesystem::create_directories(m_dir / "real");
    const std::string real = (m_dir / "real" / "data.csv").string();
    writeText(real, "earlier");
    std::filesystem::create_symlink(real, m_out);
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(m_out));
    EXPECT_EQ(0u, exported().rfind("TIMESTAMP;A;B\n", 0));
    EXPECT_EQ((Names{"data.csv"}), folderNames(m_dir / "real"));
}

// An export through a link to a file not made yet makes that file; the link
// stays.
TEST_F(CsvExportTest, AnExportThroughADanglingLinkMakesTheFileItLeadsTo)
{
    std::filesystem::create_directories(m_dir / "real");
    std::filesystem::create_symlink("real/data.csv", m_out);
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(m_out));
    EXPECT_EQ(0u, exported().rfind("TIMESTAMP;A;B\n", 0));
    EXPECT_EQ((Names{"data.csv"}), folderNames(m_dir / "real"));
}

// A full device takes no line: the export reports it instead of success.
TEST_F(CsvExportTest, AFailedWriteStopsTheExport)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::filesystem::create_symlink("/dev/full", file("full.csv"));
    StderrCapture err;
    EXPECT_EQ(13, m_exporter.exportFile(m_group, file("full.csv").c_str()));
    EXPECT_EQ(1, countRecords(err.text()));
}

// An export over an earlier file keeps its permission bits: a private
// export stays private. A new file gets what creating it gives.
TEST_F(CsvExportTest, AnExportKeepsTheEarlierFilesMode)
{
    for (const mode_t mode : {0600, 0640, 0664}) {
        writeText(m_out, "earlier");
        ASSERT_EQ(0, chmod(m_out.c_str(), mode));
        ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
        struct stat st;
        ASSERT_EQ(0, stat(m_out.c_str(), &st));
        EXPECT_EQ(mode, st.st_mode & 07777) << std::oct << "earlier mode 0" << mode;
        EXPECT_EQ(0u, exported().rfind("TIMESTAMP;A;B\n", 0));
    }
    const mode_t mask = umask(0);
    umask(mask);
    const std::string fresh = file("fresh.csv");
    ASSERT_EQ(0, m_exporter.exportFile(m_group, fresh.c_str()));
    struct stat st;
    ASSERT_EQ(0, stat(fresh.c_str(), &st));
    EXPECT_EQ(0666 & ~mask, st.st_mode & 07777);
}

// Runs `check(code, log)` on an export of `group` into `out` as a user that
// the permission bits bind, with `out`'s folder in `folderMode` meanwhile:
// runUnprivileged's result.
int exportUnprivileged(fwkArchiveExporterImpl_csv* exporter, fwkArchiveGroupImpl* group,
                       const std::string& out, mode_t folderMode,
                       const std::function<int(_fwkCODE, const std::string&)>& check, std::string* skip)
{
    const std::string dir = std::filesystem::path(out).parent_path().string();
    chmod(dir.c_str(), folderMode);
    auto run = [&]() -> int {
        StderrCapture err;
        const _fwkCODE code = exporter->exportFile(group, out.c_str());
        return check(code, err.text());
    };
    const int result = runUnprivileged(run, skip);
    chmod(dir.c_str(), 0755);
    return result;
}

// exportUnprivileged that checks for the result `code` and the records
// `expected`: 0 when they came, else 1 (with the code and the log on stderr).
int exportUnprivilegedExpecting(fwkArchiveExporterImpl_csv* exporter, fwkArchiveGroupImpl* group,
                                const std::string& out, mode_t folderMode, _fwkCODE code,
                                const std::vector<std::string>& expected, std::string* skip)
{
    auto check = [&](_fwkCODE got, const std::string& log) -> int {
        if (got != code || records(log) != expected) {
            std::fprintf(stderr, "code %d\n%s", got, log.c_str());
            return 1;
        }
        return 0;
    };
    return exportUnprivileged(exporter, group, out, folderMode, check, skip);
}

// A destination the user may not write is refused with 13 and kept as it
// was, and so is a new file in a folder the user may not write (nothing can
// be made there). The failure writes one record.
TEST_F(CsvExportTest, ADestinationTheUserMayNotWriteIsRefused)
{
    struct Case {
        const char* what;
        mode_t fileMode; // 0: no file
        mode_t folderMode;
    };
    const Case cases[] = {
        {"read-only file", 0444, 0777},
        {"read-only file in a folder the user may not write", 0444, 0555},
        {"new file in a folder the user may not write", 0, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path dir = m_dir / "dest";
        std::filesystem::create_directories(dir);
        const std::string out = (dir / "kept.csv").string();
        if (c.fileMode != 0) {
            writeText(out, "earlier");
            ASSERT_EQ(0, chmod(out.c_str(), c.fileMode));
        }
        std::string skip;
        const int result = exportUnprivilegedExpecting(&m_exporter, m_group, out, c.folderMode, 13,
                                                       {"Unable to create file [" + out + "]"}, &skip);
        if (result < 0) {
            GTEST_SKIP() << skip;
        }
        EXPECT_EQ(0, result);
        if (c.fileMode != 0) {
            std::vector<char> kept = bytes(out);
            EXPECT_EQ("earlier", std::string(kept.begin(), kept.end()));
        }
        EXPECT_EQ(c.fileMode != 0 ? Names{"kept.csv"} : Names{}, folderNames(dir));
        std::filesystem::remove_all(dir);
    }
}

// Where no copy can be renamed over a file the user may write, the export
// is written over the file itself once its text is complete: in a folder the
// user may not write, and in a sticky folder (as the temporary folder is)
// over another user's file. A refused export leaves the file's bytes, and a
// second name of it, as they were; a successful one gives both the text an
// export elsewhere writes. The file keeps its inode, owner and mode, and
// nothing else is left in the folder.
struct InPlaceCase {
    const char* what;
    mode_t folderMode;
    bool otherOwner; // the file belongs to another user than the exporter
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.what;
}

class CsvExportInPlaceTest : public CsvExportTest, public testing::WithParamInterface<InPlaceCase> {};

TEST_P(CsvExportInPlaceTest, TheFileChangesOnlyWhenTheTextIsComplete)
{
    const InPlaceCase& c = GetParam();
    uid_t owner = geteuid();
    if (c.otherOwner) {
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || nobody == nullptr) {
            GTEST_SKIP() << "a file of another user needs root and a user \"nobody\" to set up";
        }
        owner = nobody->pw_uid == 1 ? 2 : 1;
    }
    ASSERT_EQ(0, m_exporter.exportFile(m_group, m_out.c_str()));
    const std::filesystem::path dir = m_dir / "dest";
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "kept.csv").string();
    const std::string link = (dir / "link.csv").string();
    writeText(out, "earlier");
    ASSERT_EQ(0, chmod(out.c_str(), 0666));
    ASSERT_EQ(0, ::link(out.c_str(), link.c_str()));
    ASSERT_EQ(0, chown(out.c_str(), owner, static_cast<gid_t>(-1)));
    struct stat before;
    ASSERT_EQ(0, stat(out.c_str(), &before));
    const struct {
        double rate;
        _fwkCODE code;
        std::vector<std::string> records;
    } runs[] = {{25, 13, {"Dimension output not found"}}, {0, 0, {}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.code);
        m_exporter.setOption_rate(run.rate);
        std::string skip;
        const int result = exportUnprivilegedExpecting(&m_exporter, m_group, out, c.folderMode, run.code,
                                                       run.records, &skip);
        if (result < 0) {
            GTEST_SKIP() << skip;
        }
        EXPECT_EQ(0, result);
        const auto text = [](const std::string& path) {
            const std::vector<char> b = bytes(path);
            return std::string(b.begin(), b.end());
        };
        const std::string expected = run.code == 0 ? exported() : "earlier";
        EXPECT_EQ(expected, text(out));
        EXPECT_EQ(expected, text(link));
        struct stat after;
        ASSERT_EQ(0, stat(out.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ((Names{"kept.csv", "link.csv"}), folderNames(dir));
    }
}

INSTANTIATE_TEST_SUITE_P(NoCopy, CsvExportInPlaceTest,
                         testing::Values(InPlaceCase{"read_only_folder", 0555, false},
                                         InPlaceCase{"sticky_folder", 01777, true}),
                         [](const testing::TestParamInfo<InPlaceCase>& info) { return info.param.what; });

// The export by archive file only reads the archive: one the user may only
// read exports.
TEST_F(CsvExportTest, AnArchiveTheUserMayOnlyReadExports)
{
    ASSERT_EQ(0, m_archive.close());
    ASSERT_EQ(0, chmod(m_path.c_str(), 0444));
    const std::filesystem::path dir = m_dir / "dest";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(0, chmod(dir.c_str(), 0777));
    const std::string out = (dir / "out.csv").string();
    std::string skip;
    const int result = runUnprivileged(
        [&]() -> int {
            StderrCapture err;
            const _fwkCODE code = m_exporter.exportFile(m_path.c_str(), "g", out.c_str());
            if (code != 0) {
                std::fprintf(stderr, "code %d\n%s", code, err.text().c_str());
            }
            return code;
        },
        &skip);
    if (result < 0) {
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(0, result);
    const std::vector<char> text = bytes(out);
    EXPECT_EQ(0u,
              std::string(text.begin(), text.end()).rfind("TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n", 0));
}

TEST_F(CsvExportTest, ExportByArchiveFileAndGroupName)
{
    ASSERT_EQ(0, m_archive.close());
    ASSERT_EQ(0, m_exporter.exportFile(m_path.c_str(), "g", m_out.c_str()));
    EXPECT_EQ(0u, exported().rfind("TIMESTAMP;A;B\n0.000000;1.000000;5.000000\n", 0));
    StderrCapture err;
    EXPECT_EQ(13, m_exporter.exportFile(m_path.c_str(), "g::x", m_out.c_str()));
    EXPECT_EQ(17, m_exporter.exportFile(file("none.hdf5").c_str(), "g", m_out.c_str()));
    EXPECT_EQ(24, m_exporter.exportFile(static_cast<const char*>(nullptr), "g", m_out.c_str()));
    EXPECT_EQ(23, m_exporter.exportFile(m_path.c_str(), "g", file("x.txt").c_str()));
    // The archive was closed again every time: it opens.
    EXPECT_EQ(0, m_archive.open(m_path.c_str()));
}

TEST(CsvExporterNames, Texts)
{
    fwkArchiveExporterImpl* exporter = new fwkArchiveExporterImpl_csv();
    EXPECT_STREQ("CSV (Comma Separated Values)", exporter->exportName());
    EXPECT_STREQ("csv", exporter->exportFileExt());
    delete exporter;
}

} // namespace
