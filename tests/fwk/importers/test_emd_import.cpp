// The eMD importer: archive joining and naming, structure, the per-file
// import of events, slots and samples, distance, laps and hostile files.
#include "RecordingFiles.h"
#include "RecordingImportSupport.h"
#include "qZD_ArchiveManagerImpl_adr2.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

using recordings::EmdChannel;
using recordings::EmdFile;
using recordings::listed;

namespace {

using Events = std::vector<std::pair<unsigned int, unsigned long long>>;

EmdChannel channel(const std::string& name, double rate, uint32_t type = 131,
                   recordings::SampleFn value = nullptr)
{
    EmdChannel ch;
    ch.name = name;
    ch.rate = rate;
    ch.type = type;
    ch.value = std::move(value);
    return ch;
}

// A file starting `offsetMs` after 2024-01-01 12:00:00 with a 10 Hz speed, a
// 10 Hz distance of 1 raw unit per sample and a 1 Hz lap number 0.
EmdFile emdFile(long long offsetMs, unsigned blocks = 60)
{
    EmdFile f;
    f.start = recordings::emdStampAfter(recordings::EmdStamp{}, offsetMs);
    f.blocks = blocks;
    f.channels = {channel("Speed", 10), channel("Dist", 10, 4), channel("LapNum", 1, 2, listed({0}))};
    return f;
}

class EmdImport : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }

    std::string write(const std::string& name, const EmdFile& f)
    {
        const std::string path = file(name);
        EXPECT_TRUE(f.write(path));
        return path;
    }

    // A new archive with an empty group "import", for the single steps.
    fwkArchiveGroupImpl* newGroup(const std::string& name)
    {
        const std::string path = file(name);
        EXPECT_EQ(m_archive.build(path.c_str()), 0);
        EXPECT_EQ(m_archive.open(path.c_str()), 0);
        return m_archive.createGroup("import");
    }

    void TearDown() override
    {
        if (m_archive.isOpen()) {
            m_archive.close();
        }
        ImportTest::TearDown();
    }

    qZD_ArchiveImporterImpl_adr2 m_importer;
    fwkArchiveImpl m_archive;
};

} // namespace

TEST_F(EmdImport, NamesAndOptions)
{
    EXPECT_STREQ(m_importer.importName(), "eMD (enhanced Marshalling System)");
    EXPECT_STREQ(m_importer.importFileExt(), "emd");
    StderrCapture err;
    EXPECT_EQ(m_importer.setOptions("Dist", 0, "LapNum"), 23);
    EXPECT_EQ(m_importer.setOptions(nullptr, 100, "LapNum"), 24);
    EXPECT_EQ(m_importer.setOptions("Dist", 100, nullptr), 24);
    EXPECT_TRUE(hasRecord(err.text(), "Parameter <distCh2mm> is null"));
}

TEST_F(EmdImport, StructureFromTheFirstFile)
{
    EmdFile f = emdFile(0);
    f.fileId = "EMD-FILE"; // fills the field
    f.channels = {channel("  Front ", 100), channel("Rear", 100), channel("Slow", 10),
                  channel("Rear", 100),     channel("Rear", 10),  channel("Frac", 12.5)};
    f.channels[0].unit = " km/h ";
    f.channels[0].description = "front wheel";
    f.channels[0].dataSource = 0;
    f.channels[0].scaling[0] = 0.5f;
    f.channels[0].scaling[1] = 2.0f;
    const std::string path = write("s.emd", f);
    fwkArchiveGroupImpl* group = newGroup("s.hdf5");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(m_importer.createStructure(path.c_str(), group, 180000), 0);
    ASSERT_EQ(m_archive.close(), 0);

    ArchiveReader r(file("s.hdf5"));
    fwkList<fwkArchiveTimeDimImpl*> dims;
    ASSERT_NE(r.group()->getTimeDims(&dims), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < dims.count(); ++i) {
        if (!dims.at(i)->isStructural()) {
            names.push_back(dims.at(i)->getName());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"100.000000Hz", "10.000000Hz", "12.500000Hz"}));
    EXPECT_EQ(r.dim("100.000000Hz")->getMaxLength(), 18000u);
    EXPECT_EQ(r.dim("12.500000Hz")->getMaxLength(), 2250u);
    EXPECT_EQ(r.dim("100.000000Hz")->getT0(), 1704110400000ull);
    EXPECT_EQ(r.group()->getEventT0(), 1704110400000ull);
    fwkList<fwkArchiveChannelImpl*> fast;
    ASSERT_NE(r.dim("100.000000Hz")->getChannels(&fast), nullptr);
    EXPECT_EQ(fast.count(), 2 + 2); // "@time", "@dist"; the repeated "Rear" adds nothing
    EXPECT_NE(r.dim("10.000000Hz")->getChannel("Rear"), nullptr);
    fwkArchiveChannelImpl* front = r.dim("100.000000Hz")->getChannel("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_STREQ(front->getUnit(), " km/h ");
    EXPECT_STREQ(front->getDescription(), "front wheel");
    EXPECT_EQ(front->getType(), fwkTYPE_INT16);
    EXPECT_EQ(r.textAttribute(front, "ChnDataSource"), "ERROR: invalid value");
    EXPECT_EQ(r.textAttribute(front, "ChnDataAccess"), "Indexed");
    const fwkVariant* poly = front->getPolynomial();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->getAs<double>(0, 0), 0.5);
    EXPECT_EQ(poly->getAs<double>(1, 0), 2.0);
    EXPECT_EQ(r.textAttribute(r.group(), "FileId"), "EMD-FILE");
    EXPECT_EQ(r.textAttribute(r.group(), "DriverName"), "Driver");
    EXPECT_EQ(r.textAttribute(r.group(), "Location"), "Circuit");
    fwkVariant serial;
    ASSERT_NE(r.group()->getAttribute("LoggerSerial"), nullptr);
    ASSERT_EQ(r.group()->getAttribute("LoggerSerial")->get(&serial), 0);
    EXPECT_EQ(serial.getAs<unsigned int>(0, 0), 12345u);
}

TEST_F(EmdImport, StructureRefusesAnUndefinedType)
{
    EmdFile f = emdFile(0);
    f.channels.push_back(channel("Raw", 10, 1));
    const std::string path = write("t.emd", f);
    fwkArchiveGroupImpl* group = newGroup("t.hdf5");
    StderrCapture err;
    EXPECT_EQ(m_importer.createStructure(path.c_str(), group, 120000), 13);
    EXPECT_TRUE(hasRecord(err.text(), "Unable to add channel Raw to group 10.000000Hz"));
}

// Files at most a minute apart share an archive; the next archive is named
// after the position of the file that opens it.
TEST_F(EmdImport, FilesAreJoinedByTheMinuteRule)
{
    const std::string a = write("a.emd", emdFile(0));
    const std::string b = write("b.emd", emdFile(60000));
    const std::string c = write("c.emd", emdFile(180001));
    const std::string target = file("run.hdf5");
    // Given out of order: imported in path order, the caller's list kept.
    SourceList sources({c, a, b});
    StderrCapture err;
    ASSERT_EQ(m_importer.importFiles(sources.get(), target.c_str()), 0);
    EXPECT_STREQ(sources.get()->at(0)->get(0), c.c_str());
    // Each file is named at the framework's ordinary level as its turn comes.
    std::vector<std::string> working;
    std::istringstream lines(err.text());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("]: Working file ");
        if (at != std::string::npos)
            working.push_back(line.substr(0, line.find(',')) + " " + line.substr(at + 16));
    }
    EXPECT_EQ(working, (std::vector<std::string>{"DEBUG " + a, "DEBUG " + b, "DEBUG " + c}));

    ArchiveReader first(target);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.events("FILE_BEGIN"), (Events{{0u, 1704110400000ull}, {60000u, 1704110460000ull}}));
    EXPECT_EQ(first.events("FILE_END"), (Events{{59999u, 1704110400000ull}, {119999u, 1704110460000ull}}));
    EXPECT_EQ(first.times("10.000000Hz").size(), 1200u);
    EXPECT_EQ(first.times("10.000000Hz")[600], 60000u);
    ArchiveReader second(target + ".2.hdf5");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.events("FILE_BEGIN"), (Events{{0u, 1704110580001ull}}));
}

TEST_F(EmdImport, OneMillisecondMoreOpensAnArchive)
{
    const std::string a = write("a.emd", emdFile(0));
    const std::string b = write("b.emd", emdFile(60001));
    // A file name without '.' gets ".<i>", also in a folder with one.
    const struct {
        const char* target;
        const char* later;
    } names[] = {{"run.hdf5", "run.hdf5.1.hdf5"}, {"plain", "plain.1"}, {"data.v2/run", "data.v2/run.1"}};
    std::filesystem::create_directories(file("data.v2"));
    for (const auto& name : names) {
        SCOPED_TRACE(name.target);
        ASSERT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file(name.target).c_str()), 0);
        EXPECT_EQ(ArchiveReader(file(name.target)).events("FILE_BEGIN").size(), 1u);
        EXPECT_EQ(ArchiveReader(file(name.later)).events("FILE_BEGIN").size(), 1u);
    }
}

// A file starting before the previous one ends would wrap its unsigned
// offsets into wrong slots: it opens an archive of its own.
TEST_F(EmdImport, OverlappingFilesOpenANewArchive)
{
    const struct {
        long long secondStart;
        bool joined;
    } cases[] = {{60000, true}, {59999, false}, {30000, false}, {-5000, false}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string dir = "o" + std::to_string(n++);
        const std::string a = write(dir + "a.emd", emdFile(10000));
        const std::string b = write(dir + "b.emd", emdFile(10000 + c.secondStart));
        const std::string target = file(dir + ".hdf5");
        ASSERT_EQ(m_importer.importFiles(SourceList({a, b}).get(), target.c_str()), 0) << c.secondStart;
        EXPECT_EQ(ArchiveReader(target).events("FILE_BEGIN").size(), c.joined ? 2u : 1u) << c.secondStart;
        EXPECT_EQ(fileExists(target + ".1.hdf5"), !c.joined) << c.secondStart;
    }
}

// A later archive's name is not the user's choice: an existing file there is
// refused and left as it was.
TEST_F(EmdImport, LaterNameNeverReplacesAFile)
{
    const std::string a = write("a.emd", emdFile(0));
    const std::string b = write("b.emd", emdFile(600000));
    const std::string later = file("run.hdf5.1.hdf5");
    {
        std::FILE* f = std::fopen(later.c_str(), "wb");
        std::fputs("precious", f);
        std::fclose(f);
    }
    StderrCapture err;
    EXPECT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("run.hdf5").c_str()), 17);
    EXPECT_TRUE(hasRecord(err.text(), "Archive " + later + " exists already"));
    const std::vector<char> kept = fileBytes(later);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "precious");
}

TEST_F(EmdImport, RunFailuresAndExtensions)
{
    // The third of five fails: the first archive keeps the first two files.
    {
        std::vector<std::string> paths;
        for (int i = 0; i < 5; ++i) {
            EmdFile f = emdFile(60000ll * i);
            if (i == 2) {
                f.truncateTo = 100;
            }
            paths.push_back(write("f" + std::to_string(i) + ".emd", f));
        }
        StderrCapture err;
        EXPECT_EQ(m_importer.importFiles(SourceList(paths).get(), file("five.hdf5").c_str()), 13);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to create group structure from file " + paths[2]));
        // At the target name, which held nothing before.
        EXPECT_FALSE(fileExists(file("five.hdf5.partial")));
        EXPECT_EQ(ArchiveReader(file("five.hdf5")).events("FILE_BEGIN").size(), 2u);
    }
    // Extensions: any case of "emd", nothing after it.
    const struct {
        const char* name;
        int code;
    } names[] = {{"cap.EMD", 0}, {"x.emd.bak", 23}, {"noext", 23}};
    for (const auto& c : names) {
        const std::string src = write(c.name, emdFile(0, 2));
        StderrCapture err;
        EXPECT_EQ(m_importer.importFile(src.c_str(), file(std::string(c.name) + ".hdf5").c_str()), c.code)
            << c.name;
    }
    // More than 60 blocks: the first 60.
    const std::string longer = write("long.emd", emdFile(0, 65));
    ASSERT_EQ(m_importer.importFile(longer.c_str(), file("long.hdf5").c_str()), 0);
    ArchiveReader r(file("long.hdf5"));
    EXPECT_EQ(r.times("10.000000Hz").size(), 600u);
    EXPECT_EQ(r.values("10.000000Hz", "Speed").back(), 599.0);
}

TEST_F(EmdImport, DataStepEdges)
{
    EmdFile f = emdFile(0, 4);
    f.channels = {channel("Temp", 2, 16, listed({21.5, -3.25})), channel("Byte", 1, 130, listed({-7}))};
    const std::string path = write("e.emd", f);
    ASSERT_EQ(m_importer.importFile(path.c_str(), file("e.hdf5").c_str()), 0);
    ArchiveReader r(file("e.hdf5"));
    const std::vector<double> temp = r.values("2.000000Hz", "Temp");
    ASSERT_EQ(temp.size(), 8u);
    EXPECT_EQ(temp[0], 21.5);
    EXPECT_EQ(temp[1], -3.25);
    EXPECT_EQ(r.values("1.000000Hz", "Byte")[0], -7.0);
}

// A block holds the whole part of a channel's rate in samples, one period
// apart from the block's start: each is stored at that time, and a channel
// below 1 Hz, which records none, gets no slot (no value that was never
// measured); the distance step passes over its dimension.
TEST_F(EmdImport, SamplesKeepTheirRecordedTimesAtEveryRate)
{
    auto file60 = [](long long offsetMs) {
        EmdFile f = emdFile(offsetMs);
        f.channels.push_back(channel("Half", 0.5));
        f.channels.push_back(channel("Frac", 12.5));
        f.channels.push_back(channel("Third", 30));
        return f;
    };
    const std::string a = write("a.emd", file60(0));
    const std::string b = write("b.emd", file60(60000));
    ASSERT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("r.hdf5").c_str()), 0);
    ArchiveReader r(file("r.hdf5"));

    struct Case {
        const char* dim;
        const char* channel;
        unsigned long perBlock;
        std::vector<unsigned int> within; // times of a block's first samples
    };
    const Case cases[] = {
        {"12.500000Hz", "Frac", 12, {0, 80, 160, 240}},
        {"30.000000Hz", "Third", 30, {0, 33, 66, 100}},
        {"10.000000Hz", "Speed", 10, {0, 100, 200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        const std::vector<unsigned int> times = r.times(c.dim);
        const std::vector<double> values = r.values(c.dim, c.channel);
        ASSERT_EQ(times.size(), 2 * 60 * c.perBlock);
        ASSERT_EQ(values.size(), times.size());
        for (unsigned long file = 0; file < 2; ++file) {
            for (unsigned long block : {0ul, 1ul, 59ul}) {
                for (unsigned long j = 0; j < c.within.size(); ++j) {
                    const unsigned long row = (file * 60 + block) * c.perBlock + j;
                    EXPECT_EQ(times[row], file * 60000 + block * 1000 + c.within[j]) << row;
                    EXPECT_EQ(values[row], static_cast<double>(block * c.perBlock + j)) << row;
                }
            }
        }
        // The block's last sample lies within its second.
        EXPECT_LT(times[60 * c.perBlock - 1], 60000u);
    }
    // The 12.5 Hz sample recorded at 59.00 s: row 708, at 59,000 ms.
    EXPECT_EQ(r.times("12.500000Hz")[708], 59000u);
    ASSERT_NE(r.dim("0.500000Hz"), nullptr);
    EXPECT_EQ(r.dim("0.500000Hz")->getLength(), 0u);
    EXPECT_TRUE(r.values("0.500000Hz", "Half").empty());
    EXPECT_EQ(r.values("12.500000Hz", "@dist").size(), 1440u);
}

TEST_F(EmdImport, DataStepFailures)
{
    // Fewer blocks than the count: FILE_BEGIN and the slots stay.
    {
        const std::string path = write("few.emd", emdFile(0, 3));
        fwkArchiveGroupImpl* group = newGroup("few.hdf5");
        ASSERT_EQ(m_importer.createStructure(path.c_str(), group, 120000), 0);
        StderrCapture err;
        EXPECT_EQ(m_importer.importData(path.c_str(), group, 5), 13);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to read milliseconds count"));
        EXPECT_EQ(group->getTimeDim("10.000000Hz")->getLength(), 50u);
        fwkList<unsigned int> times;
        fwkList<unsigned long long> data;
        ASSERT_EQ(group->getEventOccurrences("FILE_BEGIN", &times, &data, 0), 0);
        EXPECT_EQ(times.count(), 1);
        ASSERT_EQ(group->getEventOccurrences("FILE_END", &times, &data, 0), 0);
        EXPECT_EQ(times.count(), 0);
        m_archive.close();
    }
    // A count of 0: no slot, which the time dimensions refuse.
    {
        const std::string path = write("none.emd", emdFile(0, 0));
        StderrCapture err;
        EXPECT_EQ(m_importer.importFile(path.c_str(), file("none.hdf5").c_str()), 13);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to write timestamps for frequency 10.000000"));
    }
    // A time dimension that refuses its slots fails the import; the ones
    // after it still get theirs.
    {
        const std::string path = write("full.emd", emdFile(0, 4));
        fwkArchiveGroupImpl* group = newGroup("full.hdf5");
        ASSERT_EQ(m_importer.createStructure(path.c_str(), group, 4000), 0);
        fwkArchiveTimeDimImpl* fast = group->getTimeDim("10.000000Hz");
        ASSERT_EQ(fast->addSlots(0, fast->getMaxLength(), 1), 0);
        StderrCapture err;
        EXPECT_EQ(m_importer.importData(path.c_str(), group, 4), 13);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to write timestamps for frequency 10.000000"));
        EXPECT_EQ(group->getTimeDim("1.000000Hz")->getLength(), 4u);
        m_archive.close();
    }
    // A follow-on file with a channel the archive lacks reads all its blocks
    // and fails at the channel writes.
    {
        EmdFile extra = emdFile(60000);
        extra.channels.push_back(channel("Oil", 10));
        EmdFile rateZero = emdFile(60000);
        rateZero.channels[0].rateWord = 0;
        EmdFile blank = emdFile(60000);
        blank.channels[0].name = "   ";
        const struct {
            const char* name;
            const EmdFile* file;
            const char* message;
        } cases[] = {
            {"oil", &extra, "Unable to get channel Oil"},
            {"zero", &rateZero, "Unable to get dimension 0.000000Hz"},
            {"blank", &blank, "Unable to get channel "},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string a = write(std::string(c.name) + "-a.emd", emdFile(0));
            const std::string b = write(std::string(c.name) + "-b.emd", *c.file);
            const std::string target = file(std::string(c.name) + ".hdf5");
            StderrCapture err;
            EXPECT_EQ(m_importer.importFiles(SourceList({a, b}).get(), target.c_str()), 13);
            EXPECT_TRUE(hasRecord(err.text(), c.message)) << err.text();
            // No file was there: the failed archive keeps the target's name.
            ArchiveReader failed(target);
            EXPECT_EQ(failed.events("FILE_END").size(), 2u);
        }
    }
    // A follow-on file with an undefined type fails before any block is read.
    {
        EmdFile odd = emdFile(60000);
        odd.channels[0].type = 1;
        const std::string a = write("c.emd", emdFile(0));
        const std::string b = write("d.emd", odd);
        StderrCapture err;
        EXPECT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("cd.hdf5").c_str()), 23);
        EXPECT_TRUE(hasRecord(err.text(), "Channel Speed of file [" + b + "] has the undefined type 1"));
        EXPECT_EQ(ArchiveReader(file("cd.hdf5")).times("10.000000Hz").size(), 600u);
    }
}

// The cumulative distance at the channel's rate: growth adds, a fall to below
// 100 mm counts from 0, another fall adds nothing.
TEST_F(EmdImport, DistanceIsCumulative)
{
    const struct {
        unsigned int factor;
        std::vector<double> raw;
        std::vector<double> mm;
    } cases[] = {{100, {0, 1, 2, 0, 1}, {0, 100, 200, 200, 300}},
                 {1, {1000, 1500, 50, 80}, {1000, 1500, 1550, 1580}},
                 {1, {500, 300}, {500, 500}}};
    int n = 0;
    for (const auto& c : cases) {
        EmdFile f = emdFile(0, 1);
        f.channels = {channel("Dist", static_cast<double>(c.raw.size()), 4, listed(c.raw))};
        const std::string src = write("d" + std::to_string(n) + ".emd", f);
        const std::string target = file("d" + std::to_string(n++) + ".hdf5");
        ASSERT_EQ(m_importer.setOptions("Dist", c.factor, "LapNum"), 0);
        ASSERT_EQ(m_importer.importFile(src.c_str(), target.c_str()), 0);
        char dim[32];
        std::snprintf(dim, sizeof dim, "%fHz", static_cast<double>(c.raw.size()));
        EXPECT_EQ(ArchiveReader(target).values(dim, "@dist"), c.mm) << n;
    }
}

// Onto a faster rate the series is interpolated, onto a slower one every
// ratio-th row is taken; a second file continues the stored distance.
TEST_F(EmdImport, DistanceOnEveryRateAndAcrossFiles)
{
    ASSERT_EQ(m_importer.setOptions("Dist", 1, "LapNum"), 0);
    EmdFile a = emdFile(0, 1);
    a.channels = {channel("Dist", 10, 4, [](unsigned long k) { return 1000.0 * k; }), channel("Fast", 100),
                  channel("Slow", 1)};
    EmdFile b = a;
    b.start = recordings::emdStampAfter(a.start, 1000);
    b.channels[0].value = [](unsigned long k) { return 50.0 + 1000.0 * k; };
    EmdFile c = a;
    c.start = recordings::emdStampAfter(a.start, 2000);
    c.channels[0].value = listed({5000});
    const std::string pa = write("a.emd", a);
    const std::string pb = write("b.emd", b);
    const std::string pc = write("c.emd", c);
    ASSERT_EQ(m_importer.importFiles(SourceList({pa, pb, pc}).get(), file("d.hdf5").c_str()), 0);
    ArchiveReader r(file("d.hdf5"));
    const std::vector<double> own = r.values("10.000000Hz", "@dist");
    ASSERT_EQ(own.size(), 30u);
    EXPECT_EQ(own[9], 9000.0);
    // File b: its first sample, 50 mm, lies below the stored 9000 and below
    // 100 mm, so it adds 50; then it grows by 1000 a row.
    EXPECT_EQ(own[10], 9050.0);
    EXPECT_EQ(own[19], 18050.0);
    // File c: 5000 lies below the stored 18050 and not below 100: kept.
    EXPECT_EQ(own[20], 18050.0);
    EXPECT_EQ(own[29], 18050.0);
    const std::vector<double> fast = r.values("100.000000Hz", "@dist");
    ASSERT_EQ(fast.size(), 300u);
    EXPECT_EQ(fast[0], 0.0);
    EXPECT_EQ(fast[5], 500.0);
    EXPECT_EQ(fast[10], 1000.0);
    EXPECT_EQ(fast[99], 9000.0); // the series ran out: its last value repeats
    const std::vector<double> slow = r.values("1.000000Hz", "@dist");
    EXPECT_EQ(slow, (std::vector<double>{0, 9050, 18050}));
}

TEST_F(EmdImport, LapsFromTheLapChannel)
{
    const struct {
        uint32_t type;
        std::vector<double> laps;
        Events begins;
        Events ends;
    } cases[] = {
        {2, {0, 0, 1, 1, 2}, {{0, 0}, {2000, 1}, {4000, 2}}, {{2000, 0}, {4000, 1}}},
        {2, {1, 1, 255, 255}, {{0, 1}}, {{2000, 1}}},
        {2, {3, 1, 2, 3, 4}, {{0, 3}, {4000, 4}}, {{4000, 3}}},
        {2, {2, 5}, {{0, 2}, {1000, 5}}, {{1000, 2}}},
        {130, {1, -1, -1}, {{0, 1}}, {{1000, 1}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        EmdFile f = emdFile(0, static_cast<unsigned>(c.laps.size()));
        f.channels = {channel("LapNum", 1, c.type, listed(c.laps))};
        const std::string src = write("l" + std::to_string(n) + ".emd", f);
        const std::string target = file("l" + std::to_string(n++) + ".hdf5");
        ASSERT_EQ(m_importer.importFile(src.c_str(), target.c_str()), 0) << n;
        ArchiveReader r(target);
        EXPECT_EQ(r.events("LAP_BEGIN"), c.begins) << n;
        EXPECT_EQ(r.events("LAP_END"), c.ends) << n;
    }
}

// A second file whose laps start with the lap begun last records nothing
// until the number rises.
TEST_F(EmdImport, LapsContinueAcrossFiles)
{
    EmdFile a = emdFile(0, 3);
    a.channels = {channel("LapNum", 1, 2, listed({0, 0, 1}))};
    EmdFile b = a;
    b.start = recordings::emdStampAfter(a.start, 3000);
    b.channels[0].value = listed({1, 1, 2});
    const std::string pa = write("a.emd", a);
    const std::string pb = write("b.emd", b);
    ASSERT_EQ(m_importer.importFiles(SourceList({pa, pb}).get(), file("l.hdf5").c_str()), 0);
    ArchiveReader r(file("l.hdf5"));
    EXPECT_EQ(r.events("LAP_BEGIN"), (Events{{0, 0}, {2000, 1}, {5000, 2}}));
    EXPECT_EQ(r.events("LAP_END"), (Events{{2000, 0}, {5000, 1}}));
}

// Counts and codes from the file are checked against its bytes before
// anything is allocated or sized from them.
TEST_F(EmdImport, HostileFiles)
{
    EmdFile many = emdFile(0, 1);
    many.declaredChannels = 0xFFFFFFFFll;
    EmdFile someMore = emdFile(0, 1);
    someMore.declaredChannels = 5;
    EmdFile rateZero = emdFile(0, 1);
    rateZero.channels[0].rateWord = 0;
    EmdFile hugeRate = emdFile(0, 1);
    hugeRate.channels[0].rateWord = 0xFFFFFFFFll;
    EmdFile headerCut = emdFile(0, 1);
    headerCut.truncateTo = 119;
    EmdFile configCut = emdFile(0, 1);
    configCut.truncateTo = 600;
    EmdFile blank = emdFile(0, 1);
    blank.channels[2].name = "   ";
    EmdFile oddType = emdFile(0, 1);
    oddType.channels[1].type = 77;

    const struct {
        const char* name;
        const EmdFile* file;
        int code;
        const char* message;
    } cases[] = {
        {"many.emd", &many, 13, "Unable to read ChannelConfig_t for file"},
        {"more.emd", &someMore, 13, "Unable to read ChannelConfig_t for file"},
        // A rate of 0 sizes its time dimension to no slot, which is refused.
        {"zero.emd", &rateZero, 13, "Unable to create a dimension object for frequency 0.000000"},
        // A channel without a name would leave an archive that does not open.
        {"blank.emd", &blank, 23, "Channel 2 of file"},
        // A million samples a block share one slot time: the file's slot is
        // not found again and the write is refused.
        {"huge.emd", &hugeRate, 23, "Unable to write data into channel [Speed]"},
        {"header.emd", &headerCut, 13, "Unable to read EMD_Header_t for file"},
        {"config.emd", &configCut, 13, "Unable to read EMC_Header_t for file"},
        {"type.emd", &oddType, 13, "Unable to add channel Dist to group 10.000000Hz"},
        {"wrong.dat", &blank, 23, "bad file extension"},
    };
    for (const auto& c : cases) {
        expectImportRefused(&m_importer, write(c.name, *c.file), file(std::string(c.name) + ".hdf5"), c.code,
                            c.message);
    }
    // The target is the source itself: refused, the source untouched.
    const std::string self = write("self.emd", emdFile(0, 1));
    const std::vector<char> before = fileBytes(self);
    StderrCapture err;
    EXPECT_EQ(m_importer.importFile(self.c_str(), self.c_str()), 17);
    EXPECT_TRUE(hasRecord(err.text(), "Archive " + self + " is one of the source files"));
    EXPECT_EQ(fileBytes(self), before);
}

TEST_F(EmdImport, FinalCloseRunsWhenNoArchiveOpened)
{
    // The first file fails its analysis: the close is refused, and logged, but
    // the analysis' code is the result.
    const std::string missing = file("gone.emd");
    StderrCapture err;
    EXPECT_EQ(m_importer.importFiles(SourceList({missing}).get(), file("none.hdf5").c_str()), 17);
    const std::vector<std::string> logged = records(err.text());
    const std::vector<std::string> expected = {
        "File does not exist", "Unable to create group structure from file " + missing,
        "Error on closing file because not open", "Unable to close archive "};
    EXPECT_EQ(logged, expected);
    EXPECT_FALSE(fileExists(file("none.hdf5")));
}

TEST_F(EmdImport, ATargetThatCannotBeCreatedIsAFailedBuild)
{
    const std::string src = write("a.emd", emdFile(0, 2));
    const std::string target = file("none/out.hdf5");
    StderrCapture err;
    EXPECT_EQ(m_importer.importFile(src.c_str(), target.c_str()), 13);
    const std::string text = err.text();
    EXPECT_TRUE(hasRecord(text, "Unable to create an empty archive")) << text;
    EXPECT_FALSE(fileExists(file("none")));
}
