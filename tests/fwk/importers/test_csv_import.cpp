#include "CsvGenerator.h"
#include "ImportTestSupport.h"
#include "fwkArchiveImporterImpl_csv.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Names = std::vector<std::string>;
using Values = std::vector<std::vector<double>>;
using Times = std::vector<unsigned int>;

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Equal value by value, NaN equal to NaN.
bool sameValues(const Values& a, const Values& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) {
            return false;
        }
        for (size_t i = 0; i < a[c].size(); ++i) {
            if (!(a[c][i] == b[c][i] || (std::isnan(a[c][i]) && std::isnan(b[c][i])))) {
                return false;
            }
        }
    }
    return true;
}

std::string show(const Values& v)
{
    std::string s;
    for (const auto& col : v) {
        s += "[";
        for (double x : col) {
            s += std::to_string(x) + " ";
        }
        s += "]";
    }
    return s;
}

// Options of one import; the defaults are the importer's.
struct Options {
    const char* separator = ";";
    int timestampColumn = -1;
    signed char headings = 0;
    double rate = 0;
    fwkTYPE type = fwkTYPE_FLOAT64;
    double timeScale = 1000;

    void apply(fwkArchiveImporterImpl_csv* importer) const
    {
        ASSERT_EQ(0, importer->setOption_columnSeparator(separator));
        ASSERT_EQ(0, importer->setOption_columnTimestamp(timestampColumn));
        ASSERT_EQ(0, importer->setOption_hasHeadings(headings));
        ASSERT_EQ(0, importer->setOption_rate(rate));
        ASSERT_EQ(0, importer->setOption_fieldsType(type));
        ASSERT_EQ(0, importer->setOption_timeScale(timeScale));
    }
};

class CsvImportTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_archive = file("out.hdf5");
    }

    // Imports the texts as files in.csv, in2.csv, ... into out.hdf5.
    _fwkCODE import(const std::vector<std::string>& texts, const Options& options)
    {
        fwkStringList sources(0);
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string name = file(i == 0 ? "in.csv" : "in" + std::to_string(i + 1) + ".csv");
            writeText(name, texts[i]);
            sources.add(name.c_str(), 0);
        }
        options.apply(&m_importer);
        return m_importer.importFiles(&sources, m_archive.c_str());
    }

    fwkArchiveImporterImpl_csv m_importer;
    std::string m_archive;
};

Options headingsAtRate(double rate)
{
    Options o;
    o.headings = 1;
    o.rate = rate;
    return o;
}

Options timeColumn(int column)
{
    Options o;
    o.timestampColumn = column;
    return o;
}

Options withHeadings(Options o)
{
    o.headings = 1;
    return o;
}

Options separatedBy(const char* sep)
{
    Options o;
    o.separator = sep;
    return o;
}

Options ofType(fwkTYPE type)
{
    Options o;
    o.type = type;
    return o;
}

TEST_F(CsvImportTest, LinesBecomeOneTimeDimensionWithAChannelPerColumn)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        Options options;
        std::string dim;
        Names names;
        Times times;
        Values values;
    };
    const Case cases[] = {
        {"defaults", {"1;2\n3;4\n5;6"}, {}, "0.000000_Hz", {"CH0", "CH1"}, {0, 1, 2}, {{1, 3, 5}, {2, 4, 6}}},
        {"headings and rate 10",
         {"speed; rpm\n1;2\n3;4\n"},
         headingsAtRate(10),
         "10.000000_Hz",
         {"speed", "rpm"},
         {0, 100},
         {{1, 3}, {2, 4}}},
        {"rate 3", {"h\n1\n2\n3\n"}, headingsAtRate(3), "3.000000_Hz", {"h"}, {0, 333, 667}, {{1, 2, 3}}},
        {"timestamp column in seconds",
         {"0.5;7\n0.51;8\n"},
         timeColumn(0),
         "0.000000_Hz",
         {"CH0", "CH1"},
         {0, 10},
         {{0.5, 0.51}, {7, 8}}},
        {"blank heading cell",
         {"a;;c\n1;2;3\n"},
         headingsAtRate(0),
         "0.000000_Hz",
         {"a", "CH1", "c"},
         {0},
         {{1}, {2}, {3}}},
        {"Windows line ends",
         {"1;2\r\n3;4\r\n"},
         {},
         "0.000000_Hz",
         {"CH0", "CH1"},
         {0, 1},
         {{1, 3}, {2, 4}}},
        {"lone CR line ends",
         {"time;speed\r0;1\r1;2\r2;3\r"},
         withHeadings(timeColumn(0)),
         "0.000000_Hz",
         {"time", "speed"},
         {0, 1000, 2000},
         {{0, 1, 2}, {1, 2, 3}}},
        {"a lone CR ends the heading",
         {"a;b\r1;2\n"},
         headingsAtRate(0),
         "0.000000_Hz",
         {"a", "b"},
         {0},
         {{1}, {2}}},
        {"mixed line ends",
         {"a;b\r1;2\n3;4\r\n5;6\r"},
         headingsAtRate(10),
         "10.000000_Hz",
         {"a", "b"},
         {0, 100, 200},
         {{1, 3, 5}, {2, 4, 6}}},
        {"a line with a cell too many is skipped",
         {"1;2\n3;4;\n5;6\n"},
         {},
         "0.000000_Hz",
         {"CH0", "CH1"},
         {0, 1},
         {{1, 5}, {2, 6}}},
        {"empty cells are NaN",
         {"1;;3\n;5;\n"},
         {},
         "0.000000_Hz",
         {"CH0", "CH1", "CH2"},
         {0, 1},
         {{1, NaN}, {NaN, 5}, {3, NaN}}},
        {"empty cells of an integer type are 0",
         {"1;;3\n"},
         ofType(fwkTYPE_INT32),
         "0.000000_Hz",
         {"CH0", "CH1", "CH2"},
         {0},
         {{1}, {0}, {3}}},
        {"a separator of several characters",
         {"1;5; 2\n3; 4\n"},
         separatedBy("; "),
         "0.000000_Hz",
         {"CH0", "CH1"},
         {0, 1},
         {{1, 3}, {2, 4}}},
        {"a line earlier than T0 is skipped",
         {"10;1\n5;2\n20;3\n"},
         timeColumn(0),
         "0.000000_Hz",
         {"CH0", "CH1"},
         {0, 10000},
         {{10, 20}, {1, 3}}},
        {"unreadable times are skipped",
         {"1;1\n;2\n-3;3\nx;4\n2;5\n"},
         timeColumn(0),
         "0.000000_Hz",
         {"CH0", "CH1"},
         {0, 1000},
         {{1, 2}, {1, 5}}},
        {"an empty first line is the heading line",
         {"\na;b\n1;2\n"},
         headingsAtRate(0),
         "0.000000_Hz",
         {"a", "b"},
         {0, 1},
         {{NaN, 1}, {NaN, 2}}},
        {"second file continues the time line",
         {"a;b\n1;2\n3;4\n", "a;b\n5;6\n"},
         headingsAtRate(10),
         "10.000000_Hz",
         {"a", "b"},
         {0, 100, 200},
         {{1, 3, 5}, {2, 4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StderrCapture err;
        ASSERT_EQ(0, import(c.files, c.options)) << err.text();
        err.text();
        const std::vector<ImportedDim> dims = readGroup(m_archive);
        ASSERT_EQ(1u, dims.size());
        EXPECT_EQ(c.dim, dims[0].name);
        EXPECT_EQ(c.names, dims[0].channels);
        EXPECT_EQ(c.times, dims[0].times);
        EXPECT_TRUE(sameValues(c.values, dims[0].values)) << show(dims[0].values);
    }
}

// A generated file of several blocks of lines imports the same with each line
// end.
TEST_F(CsvImportTest, GeneratedFilesImportAlikeWhateverTheirLineEnds)
{
    CsvShape shape;
    shape.lines = 6000;
    shape.columns = 3;
    shape.timeRate = 50;
    const Options options = withHeadings(timeColumn(0));
    std::vector<ImportedDim> byLineFeed;
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        shape.lineEnd = end;
        StderrCapture err;
        ASSERT_EQ(0, import({CsvGenerator(shape).text()}, options)) << err.text();
        const std::vector<ImportedDim> dims = readGroup(m_archive);
        ASSERT_EQ(1u, dims.size());
        EXPECT_EQ((Names{"time", "ch0", "ch1", "ch2"}), dims[0].channels);
        ASSERT_EQ(shape.lines, dims[0].times.size());
        EXPECT_EQ(20u * (shape.lines - 1), dims[0].times.back());
        EXPECT_EQ(CsvGenerator::valueAt(shape.lines - 1, 2), dims[0].values[3].back());
        if (byLineFeed.empty()) {
            byLineFeed = dims;
        } else {
            EXPECT_EQ(byLineFeed[0].times, dims[0].times);
            EXPECT_EQ(byLineFeed[0].values, dims[0].values);
        }
    }
}

TEST_F(CsvImportTest, SkippedLinesLeaveOneTraceRecordEach)
{
    StderrCapture err;
    ASSERT_EQ(0, import({"10;1\n5;2\n1;2;3\n20;3\n"}, timeColumn(0)));
    const std::string log = err.text();
    EXPECT_TRUE(hasRecord(log, "Line earlier than T0 (5000 ms before it) skipped")) << log;
    EXPECT_TRUE(hasRecord(log, "Bad column count (3 instead of 2)")) << log;
    EXPECT_NE(std::string::npos, log.find("TRACE, ")) << log;
    EXPECT_EQ(std::string::npos, log.find("DEBUG, ")) << log;
}

TEST_F(CsvImportTest, AnUppercaseExtensionIsAccepted)
{
    const std::string name = file("RUN.CSV");
    writeText(name, "1;2\n");
    StderrCapture err;
    EXPECT_EQ(0, m_importer.importFile(name.c_str(), m_archive.c_str()));
    EXPECT_EQ(1u, readGroup(m_archive).at(0).times.size());
}

// Refused imports create nothing at the target name and leave an existing
// target byte for byte as it was.
TEST_F(CsvImportTest, RefusedImportsLeaveTheTargetUntouched)
{
    struct Case {
        const char* what;
        std::string text;
        Options options;
        _fwkCODE code;
        bool partial;
    };
    Options tsBeyond = timeColumn(2);
    Options headingsOnly = headingsAtRate(0);
    std::string wide(65535, ';');
    const Case cases[] = {
        {"timestamp column not below the column count", "1;2\n", tsBeyond, 22, false},
        {"more than 65535 columns", wide + "\n", {}, 16, false},
        {"a heading line only", "a;b\n", headingsOnly, 17, false},
        {"blank lines only", "\n\n", {}, 17, false},
        {"two columns of one name", "a;a\n1;2\n", headingsOnly, 13, true},
        {"a blank line between data lines", "1;2\n\n3;4\n", {}, 13, true},
        {"a second line feed at the end", "1;2\n3;4\n\n", {}, 13, true},
        {"no line with a readable time", "x;1\n-2;2\n", timeColumn(0), 17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(m_archive, "old archive");
        std::filesystem::remove(m_archive + ".partial");
        StderrCapture err;
        const _fwkCODE code = import({c.text}, c.options);
        const std::string log = err.text();
        EXPECT_EQ(c.code, code) << log;
        const std::vector<char> kept = bytes(m_archive);
        EXPECT_EQ("old archive", std::string(kept.begin(), kept.end()));
        EXPECT_EQ(c.partial, std::filesystem::exists(m_archive + ".partial"));
        if (c.partial) {
            EXPECT_TRUE(hasRecord(log, "Import failed, partial archive kept as " + m_archive + ".partial"))
                << log;
        }
        Names left{"in.csv", "out.hdf5"};
        if (c.partial) {
            left.push_back("out.hdf5.partial");
        }
        EXPECT_EQ(left, folderNames(m_dir));
    }
}

TEST_F(CsvImportTest, BadSourcesAreRefusedBeforeAnyArchiveExists)
{
    writeText(file("a.csv"), "1;2\n");
    writeText(file("a.txt"), "1;2\n");
    struct Case {
        const char* what;
        std::vector<std::string> sources;
        std::string target;
        _fwkCODE code;
    };
    const Case cases[] = {
        {"wrong extension", {file("a.txt")}, file("out.hdf5"), 23},
        {"missing second file", {file("a.csv"), file("b.csv")}, file("out.hdf5"), 17},
        // The sources are checked before the target is taken.
        {"wrong extension, target in a missing folder", {file("a.txt")}, file("none/out.hdf5"), 23},
        {"missing second file, target in a missing folder",
         {file("a.csv"), file("b.csv")},
         file("none/out.hdf5"),
         17},
        {"target is a source", {file("a.csv")}, file("a.csv"), 17},
        {"target is a source by another name", {file("a.csv")}, (m_dir / "." / "a.csv").string(), 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fwkStringList sources(0);
        for (const std::string& s : c.sources) {
            sources.add(s.c_str(), 0);
        }
        StderrCapture err;
        EXPECT_EQ(c.code, m_importer.importFiles(&sources, c.target.c_str()));
        EXPECT_EQ((Names{"a.csv", "a.txt"}), folderNames(m_dir));
        const std::vector<char> source = bytes(file("a.csv"));
        EXPECT_EQ("1;2\n", std::string(source.begin(), source.end()));
    }
    fwkStringList none(0);
    EXPECT_EQ(23, m_importer.importFiles(&none, m_archive.c_str()));
    EXPECT_EQ(24, m_importer.importFiles(nullptr, m_archive.c_str()));
    EXPECT_EQ(24, m_importer.importFile(file("a.csv").c_str(), nullptr));
}

TEST_F(CsvImportTest, ATargetThatCannotBeCreatedIsAFailedBuild)
{
    writeText(file("a.csv"), "1;2\n");
    const std::string target = file("none/out.hdf5");
    StderrCapture err;
    EXPECT_EQ(13, m_importer.importFile(file("a.csv").c_str(), target.c_str()));
    const std::string log = err.text();
    EXPECT_TRUE(
        hasRecord(log, "Unable to create a temporary file beside " + target + ": No such file or directory"))
        << log;
    EXPECT_TRUE(hasRecord(log, "Unable to create an empty archive")) << log;
    EXPECT_EQ((Names{"a.csv"}), folderNames(m_dir));
}

TEST_F(CsvImportTest, BadOptionsAreRefusedByTheirSetters)
{
    StderrCapture err;
    EXPECT_EQ(22, m_importer.setOption_columnSeparator(""));
    EXPECT_EQ(15, m_importer.setOption_columnSeparator(nullptr));
    EXPECT_EQ(22, m_importer.setOption_columnTimestamp(-2));
    EXPECT_EQ(22, m_importer.setOption_rate(-1));
    // The separator in force is still the default one.
    writeText(file("in.csv"), "1;2\n");
    EXPECT_EQ(0, m_importer.importFile(file("in.csv").c_str(), m_archive.c_str()));
    EXPECT_EQ((Names{"CH0", "CH1"}), readGroup(m_archive).at(0).channels);
}

TEST_F(CsvImportTest, TheImporterIsUsableAgainWithItsLastOptions)
{
    StderrCapture err;
    ASSERT_EQ(0, import({"a;b\n1;2\n"}, headingsAtRate(10)));
    ASSERT_EQ(0, m_importer.importFile(file("in.csv").c_str(), file("again.hdf5").c_str()));
    const std::vector<ImportedDim> dims = readGroup(file("again.hdf5"));
    EXPECT_EQ("10.000000_Hz", dims.at(0).name);
    EXPECT_EQ((Names{"a", "b"}), dims.at(0).channels);
}

TEST(CsvImporterNames, TextsAndDestructionThroughTheBase)
{
    fwkArchiveImporterImpl* importer = new fwkArchiveImporterImpl_csv();
    EXPECT_STREQ("CSV (Comma Separated Values)", importer->importName());
    EXPECT_STREQ("csv", importer->importFileExt());
    EXPECT_NE(nullptr, std::strstr(importer->importDescription(), "connected. \nThe files"));
    delete importer; // the protocol goes with it (checked by the leak sanitizer)
}

} // namespace
