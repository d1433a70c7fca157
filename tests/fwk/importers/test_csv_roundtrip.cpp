#include "CsvGenerator.h"
#include "ImportTestSupport.h"
#include "fwkArchiveExporterImpl_csv.h"
#include "fwkArchiveImporterImpl_csv.h"

#include <gtest/gtest.h>

namespace {

class CsvRoundTripTest : public ArchiveTest {};

// A generated file imports, exports and imports again with the same channel
// names, samples (float64, six decimals) and time stamps.
TEST_F(CsvRoundTripTest, ImportExportImportKeepsNamesSamplesAndTimes)
{
    CsvShape shape;
    shape.lines = 12000; // more than two blocks of the line protocol
    shape.columns = 5;
    shape.timeRate = 50;
    const std::string source = file("gen.csv");
    ASSERT_TRUE(CsvGenerator(shape).write(source));

    fwkArchiveImporterImpl_csv importer;
    importer.setOption_hasHeadings(1);
    importer.setOption_columnTimestamp(0);
    importer.setOption_rate(50);
    ASSERT_EQ(0, importer.importFile(source.c_str(), file("first.hdf5").c_str()));

    fwkArchiveExporterImpl_csv exporter;
    ASSERT_EQ(0, exporter.exportFile(file("first.hdf5").c_str(), "import", file("back.csv").c_str()));

    // The export's first column holds milliseconds.
    importer.setOption_timeScale(1);
    ASSERT_EQ(0, importer.importFile(file("back.csv").c_str(), file("second.hdf5").c_str()));

    const std::vector<ImportedDim> first = readGroup(file("first.hdf5"));
    const std::vector<ImportedDim> second = readGroup(file("second.hdf5"));
    ASSERT_EQ(1u, first.size());
    ASSERT_EQ(1u, second.size());
    ASSERT_EQ(shape.lines, first[0].times.size());
    EXPECT_EQ(first[0].times, second[0].times);
    EXPECT_EQ(20u, first[0].times[1]);

    std::vector<std::string> names = {"time"};
    for (unsigned long c = 0; c < shape.columns; ++c) {
        names.push_back(CsvGenerator::nameOf(c));
    }
    EXPECT_EQ(names, first[0].channels);
    // The second import adds the exported time stamp column in front.
    ASSERT_EQ(names.size() + 1, second[0].channels.size());
    EXPECT_EQ("TIMESTAMP", second[0].channels[0]);
    for (size_t c = 0; c < names.size(); ++c) {
        SCOPED_TRACE(names[c]);
        EXPECT_EQ(names[c], second[0].channels[c + 1]);
        EXPECT_EQ(first[0].values[c], second[0].values[c + 1]);
    }
    EXPECT_EQ(CsvGenerator::valueAt(11999, 4), first[0].values[5][11999]);
}

} // namespace
