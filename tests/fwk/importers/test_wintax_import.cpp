// The Wintax .BIN importer: file checks, structure, the per-file import of
// laps, slots and samples, the distance, and hostile files.
#include "RecordingFiles.h"
#include "RecordingImportSupport.h"
#include "StreamCut.h"
#include "qZD_ArchiveImporterImpl_wintax.h"

#include <cstring>

using recordings::listed;
using recordings::WintaxChannel;
using recordings::WintaxFile;

namespace {

WintaxChannel channel(const std::string& name, uint16_t rate, recordings::SampleFn value = nullptr)
{
    WintaxChannel ch;
    ch.name = name;
    ch.rate = rate;
    ch.value = std::move(value);
    return ch;
}

// One lap of `lengthMs` with a 100 Hz speed, a 10 Hz DIST growing 1 m per
// sample and any further channels.
WintaxFile lapFile(uint32_t lengthMs, std::vector<WintaxChannel> extra = {})
{
    WintaxFile f;
    f.lengthMs = lengthMs;
    f.channels = {channel("SPEED", 100), channel("DIST", 10)};
    for (WintaxChannel& ch : extra) {
        f.channels.push_back(std::move(ch));
    }
    return f;
}

class WintaxImport : public ImportTest {
protected:
    std::string write(const std::string& name, const WintaxFile& f)
    {
        const std::string path = file(name);
        EXPECT_TRUE(f.write(path));
        return path;
    }

    qZD_ArchiveImporterImpl_wintax m_importer;
};

} // namespace

TEST_F(WintaxImport, NamesAndOptions)
{
    EXPECT_STREQ(m_importer.importName(), "Wintax (TM) export");
    EXPECT_STREQ(m_importer.importDescription(),
                 "Wintax (TM) export files according to Wintax .BIN file format.");
    EXPECT_STREQ(m_importer.importFileExt(), "bin");

    const struct {
        const char* dist;
        unsigned int factor;
        const char* lap;
        int code;
        const char* message;
    } refused[] = {{nullptr, 1000, "Lap", 24, "Parameter <distChName> is null"},
                   {"ODO", 1000, nullptr, 24, "Parameter <lapChName> is null"},
                   {"DIST", 0, "LapNum", 23, "Parameter <distCh2mm> is null"}};
    ASSERT_EQ(m_importer.setOptions("ODO", 1000, "Lap"), 0);
    for (const auto& c : refused) {
        StderrCapture err;
        EXPECT_EQ(m_importer.setOptions(c.dist, c.factor, c.lap), c.code);
        EXPECT_TRUE(hasRecord(err.text(), c.message)) << c.message;
    }
    // The refusals kept "ODO": its channel is the distance.
    WintaxFile f;
    f.lengthMs = 2000;
    f.channels = {channel("ODO", 10)};
    const std::string src = write("odo.bin", f);
    EXPECT_EQ(m_importer.importFile(src.c_str(), file("odo.hdf5").c_str()), 0);
}

TEST_F(WintaxImport, AnalyseFileChecks)
{
    const std::string good = write("lap.bin", lapFile(62400));
    const std::string capitals = write("lap.BIN", lapFile(1000));
    const std::string bare = write("lap", lapFile(1000));
    const std::string shortHeader = file("short.bin");
    WintaxFile cut = lapFile(1000);
    cut.truncateTo = 47;
    ASSERT_TRUE(cut.write(shortHeader));

    const struct {
        const char* path;
        int code;
        std::string message;
    } cases[] = {
        {nullptr, 24, "Parameter <srcFileName> is null"},
        {capitals.c_str(), 23, "Bad file extension"},
        {bare.c_str(), 23, "Bad file extension"},
        {nullptr, 17, "File does not exist"},
        {shortHeader.c_str(), 13, "Unable to read WINTAX_FILE_HEADER for file [" + shortHeader + "]"}};
    const std::string missing = file("missing.bin");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const char* path = i == 3 ? missing.c_str() : cases[i].path;
        unsigned long long length = 7;
        StderrCapture err;
        EXPECT_EQ(m_importer.analyseFile(path, nullptr, &length), cases[i].code) << i;
        EXPECT_TRUE(hasRecord(err.text(), cases[i].message)) << cases[i].message;
        EXPECT_EQ(length, 7u) << i;
    }
    unsigned long long length = 0;
    EXPECT_EQ(m_importer.analyseFile(good.c_str(), nullptr, &length), 0);
    EXPECT_EQ(length, 62400u);
    unsigned long long start = 9;
    EXPECT_EQ(m_importer.analyseFile(good.c_str(), &start, nullptr), 0);
    EXPECT_EQ(start, 0u);
}

TEST_F(WintaxImport, StructureFromTheFirstFile)
{
    WintaxFile f;
    f.lengthMs = 62400;
    f.channels = {channel("A", 10),   channel("B", 100), channel("C", 10),
                  channel("ODD", 25), channel("ONE", 1), channel("0123456789ABCDEF", 10)};
    f.channels[1].decimals = 2;
    f.channels[2].decimals = 6;
    const std::string path = write("12_0034_TeamA_DriverB.bin", f);
    const std::string target = file("s.hdf5");
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(archive.build(target.c_str()), 0);
        ASSERT_EQ(archive.open(target.c_str()), 0);
        fwkArchiveGroupImpl* group = archive.createGroup("import");
        ASSERT_EQ(m_importer.createStructure(path.c_str(), group, 62400), 0);
        ASSERT_EQ(archive.close(), 0);
    }
    ArchiveReader r(target);
    ASSERT_TRUE(r.ok());
    ASSERT_NE(r.dim("FREQ_10Hz"), nullptr);
    ASSERT_NE(r.dim("FREQ_100Hz"), nullptr);
    EXPECT_EQ(r.dim("FREQ_10Hz")->getMaxLength(), 2u * 62 * 10);
    EXPECT_EQ(r.dim("FREQ_100Hz")->getMaxLength(), 2u * 62 * 100);
    // 25 Hz is not in the table: it opens index 0 with its own rate, and the
    // 1 Hz channel joins it.
    ASSERT_NE(r.dim("FREQ_1Hz"), nullptr);
    EXPECT_EQ(r.dim("FREQ_1Hz")->getRate(), 25.0);
    EXPECT_NE(r.dim("FREQ_1Hz")->getChannel("ONE"), nullptr);
    EXPECT_NE(r.dim("FREQ_10Hz")->getChannel("0123456789ABCDEF"), nullptr);
    const fwkVariant* poly = r.dim("FREQ_100Hz")->getChannel("B")->getPolynomial();
    ASSERT_NE(poly, nullptr);
    EXPECT_DOUBLE_EQ(poly->getAs<double>(1, 0), 0.01);
    EXPECT_DOUBLE_EQ(poly->getAs<double>(0, 0), 0.0);
    // Exactly the double nearest 10^-6, as the engineering values are scaled.
    const fwkVariant* micro = r.dim("FREQ_10Hz")->getChannel("C")->getPolynomial();
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(micro->getAs<double>(1, 0), 1e-6);
    EXPECT_EQ(r.textAttribute(r.group(), "Run"), "12");
    EXPECT_EQ(r.textAttribute(r.group(), "AbsoluteLoggerCount"), "0034");
    EXPECT_EQ(r.textAttribute(r.group(), "Team"), "TeamA");
    EXPECT_EQ(r.textAttribute(r.group(), "Driver"), "DriverB");
    fwkList<fwkArchiveEventImpl*> events;
    ASSERT_NE(r.group()->getEvents(&events), nullptr);
    ASSERT_EQ(events.count(), 4);
    EXPECT_STREQ(events.at(0)->getName(), "FILE_BEGIN");
    EXPECT_STREQ(events.at(3)->getName(), "LAP_END");
}

TEST_F(WintaxImport, StructureRefusesRepeatedNames)
{
    WintaxFile f;
    f.channels = {channel("A", 10), channel("A", 10)};
    const std::string path = write("lap.bin", f);
    const std::string target = file("s.hdf5");
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.build(target.c_str()), 0);
    ASSERT_EQ(archive.open(target.c_str()), 0);
    fwkArchiveGroupImpl* group = archive.createGroup("import");
    StderrCapture err;
    EXPECT_EQ(m_importer.createStructure(path.c_str(), group, 1000), 13);
    EXPECT_TRUE(hasRecord(err.text(), "Unable to add channel A to group import"));
    archive.close();
}

TEST_F(WintaxImport, NameAttributesFromShortNames)
{
    const std::string lap = write("lap.bin", lapFile(1000));
    ASSERT_EQ(m_importer.importFile(lap.c_str(), file("a.hdf5").c_str()), 0);
    ArchiveReader r(file("a.hdf5"));
    EXPECT_EQ(r.textAttribute(r.group(), "Run"), "lap");
    EXPECT_EQ(r.textAttribute(r.group(), "AbsoluteLoggerCount"), "bin");
    EXPECT_EQ(r.group()->getAttribute("Team"), nullptr);
}

// Two laps of 62.4 s and 61.5 s: 62 and 61 whole seconds of slots, the second
// running on from the first, with its lap and file events.
TEST_F(WintaxImport, TwoLapsFormOneTimeLine)
{
    const std::string first = write("a.bin", lapFile(62400));
    const std::string second = write("b.bin", lapFile(61500));
    const std::string target = file("run.hdf5");
    ASSERT_EQ(m_importer.importFiles(SourceList({first, second}).get(), target.c_str()), 0);

    ArchiveReader r(target);
    ASSERT_TRUE(r.ok());
    const std::vector<unsigned int> fast = r.times("FREQ_100Hz");
    const std::vector<unsigned int> slow = r.times("FREQ_10Hz");
    ASSERT_EQ(fast.size(), 6200u + 6100u);
    ASSERT_EQ(slow.size(), 620u + 610u);
    EXPECT_EQ(fast[1], 10u);
    EXPECT_EQ(fast[6199], 61990u);
    EXPECT_EQ(fast[6200], 62000u);
    EXPECT_EQ(slow[1], 100u);
    EXPECT_EQ(slow[620], 62000u);
    EXPECT_EQ(fast.back(), 62000u + 6099u * 10u);

    using Events = std::vector<std::pair<unsigned int, unsigned long long>>;
    EXPECT_EQ(r.events("LAP_BEGIN"), (Events{{0u, 0ull}, {62000u, 1ull}}));
    EXPECT_EQ(r.events("LAP_END"), (Events{{61990u, 0ull}, {122990u, 1ull}}));
    EXPECT_EQ(r.events("FILE_BEGIN"), (Events{{0u, 0ull}, {62000u, 62000ull}}));
    EXPECT_EQ(r.events("FILE_END"), (Events{{61990u, 61990ull}, {122990u, 122990ull}}));
    // Samples continue in the second file's slots.
    const std::vector<double> speed = r.values("FREQ_100Hz", "SPEED");
    ASSERT_EQ(speed.size(), fast.size());
    EXPECT_EQ(speed[6199], 6199.0);
    EXPECT_EQ(speed[6200], 0.0);
    EXPECT_EQ(speed.back(), 6099.0);
}

// Channels slower than the highest rate are read only at their ticks.
TEST_F(WintaxImport, SamplesFollowTheTickRule)
{
    WintaxFile f;
    f.lengthMs = 2000;
    f.channels = {channel("DIST", 10), channel("FAST", 50, [](unsigned long k) { return 1000.0 + k; }),
                  channel("SLOW", 5, [](unsigned long k) { return 2000.0 + k; })};
    const std::string src = write("t.bin", f);
    ASSERT_EQ(m_importer.importFile(src.c_str(), file("t.hdf5").c_str()), 0);
    ArchiveReader r(file("t.hdf5"));
    const std::vector<double> fast = r.values("FREQ_50Hz", "FAST");
    const std::vector<double> slow = r.values("FREQ_5Hz", "SLOW");
    ASSERT_EQ(fast.size(), 100u);
    ASSERT_EQ(slow.size(), 10u);
    EXPECT_EQ(fast[99], 1099.0);
    EXPECT_EQ(slow[9], 2009.0);
    EXPECT_EQ(r.values("FREQ_10Hz", "DIST")[19], 19.0);
}

TEST_F(WintaxImport, GpsHoldRepeatsTheLastSample)
{
    WintaxFile f;
    f.lengthMs = 1000;
    f.channels = {channel("DIST", 4), channel("GPS_Latitude", 4, listed({4512, 0, 0, 4513})),
                  channel("GPS_Longitude_Es", 4, listed({0, 0, 7, 0})),
                  channel("OTHER", 4, listed({5, 0, 0, 6}))};
    for (WintaxChannel& ch : f.channels) {
        ch.type = 5; // int32
    }
    const std::string src = write("gps.bin", f);
    ASSERT_EQ(m_importer.importFile(src.c_str(), file("gps.hdf5").c_str()), 0);
    ArchiveReader r(file("gps.hdf5"));
    EXPECT_EQ(r.values("FREQ_1Hz", "GPS_Latitude"), (std::vector<double>{4512, 4512, 4512, 4513}));
    // A file starting with 0 stores that 0.
    EXPECT_EQ(r.values("FREQ_1Hz", "GPS_Longitude_Es"), (std::vector<double>{0, 0, 7, 7}));
    EXPECT_EQ(r.values("FREQ_1Hz", "OTHER"), (std::vector<double>{5, 0, 0, 6}));
}

// Distance in metres, factor 1000: steps of up to 10 m add, larger jumps and
// restarts are stepped over, a small step back adds nothing and is logged.
TEST_F(WintaxImport, DistanceIsCumulative)
{
    const struct {
        unsigned int factor;
        std::vector<double> raw;
        std::vector<double> mm;
        const char* record;
    } cases[] = {
        {1000, {0, 5, 12, 300, 305, 0, 4}, {0, 5000, 12000, 12000, 17000, 17000, 21000}, nullptr},
        {1000, {12, 15, 20}, {0, 3000, 8000}, nullptr},
        {1,
         {4000, 5000, 4990, 5000},
         {4000, 5000, 5000, 5010},
         "UN-handled situation distPrev=5000 - distCurr=4990"},
    };
    int n = 0;
    for (const auto& c : cases) {
        WintaxFile f;
        f.lengthMs = static_cast<uint32_t>(c.raw.size() * 1000);
        f.channels = {channel("DIST", 1, listed(c.raw)), channel("SPEED", 2)};
        const std::string src = write("d" + std::to_string(n) + ".bin", f);
        const std::string target = file("d" + std::to_string(n++) + ".hdf5");
        ASSERT_EQ(m_importer.setOptions("DIST", c.factor, "LapNum"), 0);
        StderrCapture err;
        ASSERT_EQ(m_importer.importFile(src.c_str(), target.c_str()), 0);
        const std::string text = err.text();
        if (c.record != nullptr) {
            EXPECT_TRUE(hasRecord(text, c.record)) << text;
        } else {
            EXPECT_EQ(countRecords(text), 0) << text;
        }
        ArchiveReader r(target);
        EXPECT_EQ(r.values("FREQ_1Hz", "@dist"), c.mm);
        // The 2 Hz time dimension gets the distance resampled.
        const std::vector<double> fast = r.values("FREQ_2Hz", "@dist");
        ASSERT_EQ(fast.size(), 2 * c.raw.size());
        EXPECT_EQ(fast[0], c.mm[0]);
        EXPECT_EQ(fast[2], c.mm[1]);
        EXPECT_EQ(fast[2], c.mm[1]);
    }
}

// Above 1000 Hz the step 1000 / rate is 0: each slot's time is its count
// times 1000, divided by the rate, so the times spread over the file's time.
TEST_F(WintaxImport, SlotTimesAboveOneKilohertz)
{
    WintaxFile f;
    f.lengthMs = 1000;
    f.channels = {channel("DIST", 10), channel("VIB", 5000)};
    const std::string a = write("a.bin", f);
    const std::string b = write("b.bin", f);
    ASSERT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("v.hdf5").c_str()), 0);
    ArchiveReader r(file("v.hdf5"));
    const std::vector<unsigned int> t = r.times("FREQ_5000Hz");
    ASSERT_EQ(t.size(), 10000u);
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[4], 0u); // 0.8 truncated
    EXPECT_EQ(t[5], 1u);
    EXPECT_EQ(t[4999], 999u);  // 999.8 truncated
    EXPECT_EQ(t[5000], 1000u); // the second file starts one second later
    EXPECT_EQ(t[9999], 1999u);
    for (size_t k = 1; k < t.size(); ++k) {
        ASSERT_LE(t[k - 1], t[k]) << k;
    }
    using Events = std::vector<std::pair<unsigned int, unsigned long long>>;
    EXPECT_EQ(r.events("LAP_BEGIN"), (Events{{0u, 0ull}, {1000u, 1ull}}));
    EXPECT_EQ(r.events("LAP_END"), (Events{{999u, 0ull}, {1999u, 1ull}}));
}

TEST_F(WintaxImport, RunFailures)
{
    // Under half a second: no whole second, so time dimensions of no capacity,
    // which the archive model refuses.
    {
        const std::string src = write("short.bin", lapFile(400));
        StderrCapture err;
        EXPECT_EQ(m_importer.importFile(src.c_str(), file("short.hdf5").c_str()), 13);
        const std::string text = err.text();
        EXPECT_TRUE(hasRecord(text, "Unable to create a dimension object for frequency 100")) << text;
    }
    // No distance channel: the samples stay in the archive.
    {
        WintaxFile f = lapFile(2000);
        f.channels.pop_back();
        const std::string src = write("nodist.bin", f);
        StderrCapture err;
        EXPECT_EQ(m_importer.importFile(src.c_str(), file("nodist.hdf5").c_str()), 13);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to get raw distance channel"));
        EXPECT_FALSE(fileExists(file("nodist.hdf5.partial")));
        ArchiveReader r(file("nodist.hdf5"));
        EXPECT_EQ(r.values("FREQ_100Hz", "SPEED").size(), 200u);
    }
    // The second file's analysis fails: its code, the archive closed.
    {
        const std::string a = write("a.bin", lapFile(2000));
        const std::string b = write("b.BIN", lapFile(2000));
        StderrCapture err;
        EXPECT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("ab.hdf5").c_str()), 23);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to create group structure from file " + b));
        EXPECT_TRUE(ArchiveReader(file("ab.hdf5")).ok());
    }
    // A target that cannot be created: the reason, then the run's own
    // records, and nothing made.
    {
        const std::string src = write("nofolder.bin", lapFile(2000));
        const std::string target = file("missing/x.hdf5");
        StderrCapture err;
        EXPECT_EQ(m_importer.importFile(src.c_str(), target.c_str()), 13);
        const std::string text = err.text();
        EXPECT_TRUE(hasRecord(text, "Unable to create a temporary file beside " + target +
                                        ": No such file or directory"))
            << text;
        EXPECT_TRUE(hasRecord(text, "Unable to create an empty archive")) << text;
        EXPECT_TRUE(hasRecord(text, "Unable to close archive ")) << text;
        EXPECT_FALSE(fileExists(file("missing")));
    }
    // A second file with a channel the first lacks, at a known rate.
    {
        const std::string a = write("c.bin", lapFile(2000));
        const std::string b = write("d.bin", lapFile(2000, {channel("NEW", 10)}));
        StderrCapture err;
        EXPECT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("cd.hdf5").c_str()), 13);
        EXPECT_TRUE(hasRecord(err.text(), "Unable to add channel NEW to group import"));
    }
    // A second file lacking a channel leaves its slots unwritten.
    {
        const std::string a =
            write("e.bin", lapFile(2000, {channel("ODO", 10, [](unsigned long) { return 9.0; })}));
        const std::string b = write("f.bin", lapFile(2000));
        ASSERT_EQ(m_importer.importFiles(SourceList({a, b}).get(), file("ef.hdf5").c_str()), 0);
        ArchiveReader r(file("ef.hdf5"));
        const std::vector<double> odo = r.values("FREQ_10Hz", "ODO");
        ASSERT_EQ(odo.size(), 40u);
        EXPECT_EQ(odo[19], 9.0);
        EXPECT_NE(odo[20], 9.0);
    }
    // A rate outside the table shares the 1 Hz dimension made for the slower
    // channel before it: its block holds no more than that dimension's
    // capacity, and the sample past it is refused.
    {
        WintaxFile f;
        f.lengthMs = 3000;
        f.channels = {channel("DIST", 1), channel("X", 25)};
        const std::string src = write("mixed.bin", f);
        StderrCapture err;
        EXPECT_EQ(m_importer.importFile(src.c_str(), file("mixed.hdf5").c_str()), 17);
        EXPECT_TRUE(hasRecord(err.text(), "Unable t variant")) << err.text();
    }
    // Argument checks of the run.
    {
        StderrCapture err;
        EXPECT_EQ(m_importer.importFiles(nullptr, "x.hdf5"), 24);
        EXPECT_EQ(m_importer.importFiles(SourceList({}).get(), "x.hdf5"), 23);
        EXPECT_EQ(m_importer.importFiles(SourceList({"a.bin"}).get(), nullptr), 24);
        EXPECT_EQ(m_importer.importFile(nullptr, "x.hdf5"), 24);
        const std::string text = err.text();
        EXPECT_TRUE(hasRecord(text, "Parameter <srcFolderPath> is null"));
        EXPECT_TRUE(hasRecord(text, "Parameter <srcFilePaths> list is empty"));
    }
}

// A file cut after it was measured: the sample that cannot be read stops the
// import before the block in hand is written, so that block stays unwritten.
TEST_F(WintaxImport, CutFileLeavesTheBlockInHandUnwritten)
{
    WintaxFile f;
    f.lengthMs = 30000;
    f.channels = {channel("FAST", 100, [](unsigned long k) { return 1000.0 + k; })};
    const std::string src = write("cut.bin", f);
    const long samples = 48 + 32;
    StderrCapture err;
    {
        const StreamCut cut(samples + 2000 * 2);
        EXPECT_EQ(m_importer.importFile(src.c_str(), file("cut.hdf5").c_str()), 13);
    }
    EXPECT_TRUE(hasRecord(err.text(), "Unable to read data for file [" + src + "]")) << err.text();
    ArchiveReader r(file("cut.hdf5"));
    const std::vector<double> fast = r.values("FREQ_100Hz", "FAST");
    ASSERT_EQ(fast.size(), 3000u);
    EXPECT_NE(fast[0], 1000.0);
    EXPECT_NE(fast[1999], 2999.0);
}

// Counts and lengths from the file are checked against its bytes before
// anything is sized from them.
TEST_F(WintaxImport, HostileFiles)
{
    WintaxFile many = lapFile(1000);
    many.declaredChannels = 300;
    WintaxFile noChannel;
    noChannel.declaredChannels = 0;
    WintaxFile rateZero = lapFile(1000, {channel("ZERO", 0)});
    WintaxFile badType = lapFile(1000);
    badType.channels[0].type = 9;
    WintaxFile nameless = lapFile(1000, {channel("", 10)});
    WintaxFile longer = lapFile(1000);
    longer.declaredLengthMs = 4000000000u; // 46 days in a file of 2 KB
    WintaxFile truncated = lapFile(3000);
    truncated.truncateTo = 48 + 64 + 100;
    WintaxFile headersCut = lapFile(1000);
    headersCut.truncateTo = 48 + 40;

    const struct {
        const char* name;
        const WintaxFile* file;
        int code;
        const char* message;
    } cases[] = {
        {"many.bin", &many, 16, "declares 300 channels, more than 257"},
        {"none.bin", &noChannel, 23, "declares no channel"},
        {"zero.bin", &rateZero, 23, "Channel ZERO of file"},
        {"type.bin", &badType, 23, "has the undefined type 9"},
        // A channel the archive could create but not load again.
        {"nameless.bin", &nameless, 23, "Channel 2 of file"},
        {"long.bin", &longer, 13, "Recording length 4000000000 ms of file"},
        {"cut.bin", &truncated, 13, "Recording length 3000 ms of file"},
        {"headers.bin", &headersCut, 13, "Unable to read WINTAX_CHANNEL_HEADER for file"},
        {"wrong.txt", &truncated, 23, "Bad file extension"},
    };
    for (const auto& c : cases) {
        expectImportRefused(&m_importer, write(c.name, *c.file), file(std::string(c.name) + ".hdf5"), c.code,
                            c.message);
    }
    // The target is the source itself: refused, the source untouched.
    const std::string self = write("self.bin", lapFile(1000));
    const std::vector<char> before = fileBytes(self);
    StderrCapture err;
    EXPECT_EQ(m_importer.importFile(self.c_str(), self.c_str()), 17);
    EXPECT_TRUE(hasRecord(err.text(), "Archive " + self + " is one of the source files"));
    EXPECT_EQ(fileBytes(self), before);
}
