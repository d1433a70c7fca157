#include "ImportTestSupport.h"
#include "Unprivileged.h"
#include "fwkArchiveExporterImpl_csv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
        m_group = m_archive.createGroup("g");
        ASSERT_NE(nullptr, m_group);
        fwkArchiveTimeDimImpl* fast = m_group->createTimeDim("100.000000_Hz", 100, 3);
        fwkArchiveTimeDimImpl* slow = m_group->createTimeDim("10.000000_Hz", 10, 2);
        ASSERT_EQ(0, fast->addSlots(0, 3, 1));
        ASSERT_EQ(0, slow->addSlots(0, 2, 1));
        const double a[] = {1, 2, 3};
        const int b[] = {5, 6};
        fwkVariant va(fwkTYPE_FLOAT64, a, 3);
        fwkVariant vb(fwkTYPE_INT32, b, 2);
        ASSERT_EQ(0, fast->createChannel("A", "", fwkTYPE_FLOAT64, 1)->write(0, 3, &va));
        ASSERT_EQ(0, slow->createChannel("B", "", fwkTYPE_INT32, 1)->write(0, 2, &vb));
        m_out = file("out.csv");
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
        // The channel query gives A no value on the 10 Hz rows: its cells stay empty.
        {"the 10 Hz master", 1, 10, ";", 1, "TIMESTAMP;A;B\n0.000000;;5.000000\n100.000000;;6.000000\n"},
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

TEST_F(CsvExportTest, RefusalsAndTheirFiles)
{
    StderrCapture err;
    ASSERT_EQ(0, m_exporter.setOption_rate(25));
    EXPECT_EQ(13, m_exporter.exportFile(m_group, m_out.c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_out));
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
    EXPECT_EQ("TIMESTAMP;A;B\n0.000000;;5.000000\n100.000000;;6.000000\n", exported());
    EXPECT_EQ(after, folderNames(m_dir));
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

// A destination the user may not write is refused with 13 and kept as it
// was; so is one in a folder where no file can be made beside it (the
// export is never written straight into the file). The failure writes one
// record. Run as a user that the permission bits bind.
TEST_F(CsvExportTest, ADestinationTheUserMayNotWriteIsRefused)
{
    struct Case {
        const char* what;
        mode_t fileMode;
        mode_t folderMode;
    };
    const Case cases[] = {
        {"read-only file", 0444, 0777},
        {"folder the user may not write", 0666, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path dir = m_dir / "dest";
        std::filesystem::create_directories(dir);
        const std::string out = (dir / "kept.csv").string();
        writeText(out, "earlier");
        ASSERT_EQ(0, chmod(out.c_str(), c.fileMode));
        ASSERT_EQ(0, chmod(dir.c_str(), c.folderMode));
        // Exit codes: 0, or the first check that failed.
        auto run = [&]() -> int {
            StderrCapture err;
            if (m_exporter.exportFile(m_group, out.c_str()) != 13) {
                return 1;
            }
            const std::string log = err.text();
            if (records(log) != std::vector<std::string>{"Unable to create file [" + out + "]"}) {
                std::fprintf(stderr, "%s", log.c_str());
                return 2;
            }
            return 0;
        };
        std::string skip;
        const int result = runUnprivileged(run, &skip);
        chmod(dir.c_str(), 0755);
        if (result < 0) {
            GTEST_SKIP() << skip;
        }
        EXPECT_EQ(0, result);
        std::vector<char> kept = bytes(out);
        EXPECT_EQ("earlier", std::string(kept.begin(), kept.end()));
        EXPECT_EQ((Names{"kept.csv"}), folderNames(dir));
        std::filesystem::remove_all(dir);
    }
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
