// The query engine: requests, results on an even time grid and the cache that
// shares them, read from real archives in the slots of a workspace.
#include "../archive/ArchiveTestSupport.h"
#include "ProbeQuery.h"
#include "StderrCapture.h"
#include "SyntheticSession.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkString.h"
#include "fwkWorkspaceManagerImpl.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

const char* const kPath = "/::SECTION_DATA::100Hz::value";
constexpr signed char kEng = 0; // engineering units (raw clear)

class QueryEngine : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_derivedDir = file("derived");
        std::filesystem::create_directories(m_derivedDir);
        fwkArchiveImpl session;
        fwkArchiveImpl reference;
        ASSERT_NO_FATAL_FAILURE(makeArchive(&session, "session.hdf5", 0, 1000));
        ASSERT_NO_FATAL_FAILURE(makeArchive(&reference, "reference.hdf5", 0, 1000));
        ASSERT_EQ(session.close(), 0);
        ASSERT_EQ(reference.close(), 0);
        ASSERT_NO_FATAL_FAILURE(openWorkspace(file("session.hdf5"), file("reference.hdf5")));
        // The workspace's own query manager, as an attached request sees it.
        ProbeQuery probe(kPath, 0);
        ASSERT_EQ(m_wks.getData(&probe, 0), 0);
        m_manager = probe.manager();
        ASSERT_NE(m_manager, nullptr);
        ASSERT_EQ(m_wks.remove(&probe), 0);
    }
    void TearDown() override
    {
        if (m_manager != nullptr) {
            m_manager->clean();
        }
        if (m_wks.isOpen()) {
            m_wks.close();
        }
        m_other.close();
        ArchiveTest::TearDown();
    }

    // A 100 Hz channel "value" of `slots` slots from `start` ms: value 2 * i,
    // distance 5 * i mm.
    void makeArchive(fwkArchiveImpl* archive, const char* name, unsigned int start, unsigned long slots)
    {
        const std::string path = file(name);
        ASSERT_EQ(archive->build(path.c_str()), 0);
        ASSERT_EQ(archive->open(path.c_str()), 0);
        fwkArchiveTimeDimImpl* dim = archive->createTimeDim("100Hz", 100.0, 10000);
        ASSERT_NE(dim, nullptr);
        fwkArchiveChannelImpl* channel = dim->createChannel("value", "", fwkTYPE_INT32, 1);
        ASSERT_NE(channel, nullptr);
        if (slots == 0) {
            return;
        }
        ASSERT_EQ(dim->addSlots(start, slots, 1), 0);
        std::vector<int> v(slots);
        std::vector<unsigned int> d(slots);
        for (size_t i = 0; i < slots; ++i) {
            v[i] = static_cast<int>(i) * 2;
            d[i] = static_cast<unsigned int>(i) * 5;
        }
        fwkVariant values(fwkTYPE_INT32, v.data(), slots);
        ASSERT_EQ(channel->write(0, slots, &values), 0);
        fwkVariant dist(fwkTYPE_UINT32, d.data(), slots);
        ASSERT_EQ(dim->getDistChannel()->write(0, slots, &dist), 0);
    }
    // The workspace built from the session archive `session`, with that
    // session in slot 0 and, when given, `reference` in slot 1; a workspace
    // open before is closed first.
    void openWorkspace(const std::string& session, const std::string& reference = std::string())
    {
        if (m_wks.isOpen()) {
            ASSERT_EQ(m_wks.close(), 0);
        }
        const std::string wks = session + ".wks";
        ASSERT_EQ(m_wks.build(wks.c_str(), session.c_str()), 0);
        ASSERT_EQ(m_wks.open(wks.c_str()), 0);
        ASSERT_EQ(m_wks.openArchive(0, session.c_str(), m_derivedDir.c_str()), 0);
        if (!reference.empty()) {
            ASSERT_EQ(m_wks.openArchive(1, reference.c_str(), m_derivedDir.c_str()), 0);
        }
    }
    // m_other, made by the test, closed and opened in a workspace of its own.
    void useOther()
    {
        const std::string path = m_other.getFileName();
        ASSERT_EQ(m_other.close(), 0);
        openWorkspace(path);
    }
    // m_other: a 100 Hz dimension at the given time stamps (room for 1000 at
    // least), open for the test to add channels; useOther() puts it in slot 0.
    fwkArchiveTimeDimImpl* makeStampedArchive(const char* name, const std::vector<unsigned int>& stamps)
    {
        const std::string path = file(name);
        if (m_other.build(path.c_str()) != 0 || m_other.open(path.c_str()) != 0) {
            return nullptr;
        }
        fwkArchiveTimeDimImpl* dim =
            m_other.createTimeDim("100Hz", 100.0, std::max<unsigned long>(1000, stamps.size()));
        fwkVariant ts(fwkTYPE_UINT32, stamps.data(), stamps.size());
        if (dim == nullptr || dim->addSlots(&ts) != static_cast<long>(stamps.size())) {
            return nullptr;
        }
        return dim;
    }
    // Every sample of slot 0's channel becomes `value`: a result that reads
    // afterwards shows it, one that does not keeps what it read.
    void rewrite(int value)
    {
        std::vector<int> v(1000, value);
        fwkVariant values(fwkTYPE_INT32, v.data(), v.size());
        ASSERT_EQ(writableChannel()->write(0, v.size(), &values), 0);
    }
    fwkArchiveChannelImpl* channel(unsigned int slot = 0)
    {
        return m_wks.getChannel(kPath, 0, static_cast<int>(slot));
    }
    // Slot 0's channel, its session file opened for writing (a slot opens it
    // read-only) so that the test can change what the slot reads.
    fwkArchiveChannelImpl* writableChannel()
    {
        fwkArchiveChannelImpl* ch = channel();
        EXPECT_NE(ch, nullptr);
        EXPECT_EQ(ch != nullptr ? ch->getArchive()->allowWrites() : -1, 0);
        return ch;
    }
    // The channel read of [from, to] and the rows a result keeps of it: the
    // even axis t0 + i * step over all rows read, cut to the span by a strict
    // search of that axis.
    struct Read {
        fwkVariant values;
        fwkVariant times;
        fwkVariant dists;
        std::vector<double> axis;
        unsigned long first = 0;
        unsigned long last = 0;
        unsigned long kept = 0;
    };
    static void readAndCut(fwkArchiveChannelImpl* ch, unsigned int from, unsigned int to, Read* read)
    {
        ASSERT_EQ(ch->query(from, to, 0, &read->values, &read->times, &read->dists, INTERPOLATION_NONE, 1),
                  0);
        const unsigned long n = read->times.length();
        ASSERT_GT(n, 1u);
        const double t0 = read->times.getAs<double>(0, 0);
        const double tN = read->times.getAs<double>(n - 1, 0);
        const double step = (tN - t0) / static_cast<double>(n - 1);
        read->axis.resize(n);
        for (unsigned long i = 0; i < n; ++i) {
            read->axis[i] = t0 + static_cast<double>(i) * step;
        }
        fwkVariant axisColumn(fwkTYPE_FLOAT64, read->axis.data(), n);
        const double fromMs = from;
        const double toMs = to;
        fwkVariant keyFrom(fwkTYPE_FLOAT64, &fromMs);
        fwkVariant keyTo(fwkTYPE_FLOAT64, &toMs);
        ASSERT_EQ(axisColumn.seekStrictlyMonotonic(&keyFrom, 0, &read->first), 0);
        ASSERT_EQ(axisColumn.seekStrictlyMonotonic(&keyTo, 1, &read->last), 0);
        read->kept = read->last >= read->first ? read->last - read->first + 1 : 0;
    }
    static uint64_t bits(double x)
    {
        uint64_t b = 0;
        std::memcpy(&b, &x, sizeof b);
        return b;
    }
    void setPolynomial(std::vector<double> c)
    {
        c.resize(7, 0.0);
        fwkVariant poly(fwkTYPE_FLOAT64, c.data(), 7);
        ASSERT_EQ(writableChannel()->setPolynomial(&poly), 0);
    }
    // The archive `name` of one float64 channel at kPath holding `items` row
    // after row in `depth` columns (and `polynomial` when given), opened in
    // slot 0 of a new workspace.
    void openFloatChannel(const std::string& name, const std::vector<double>& items, unsigned long depth,
                          const std::vector<double>& polynomial = {})
    {
        const unsigned long rows = items.size() / depth;
        fwkArchiveImpl archive;
        const std::string path = file(name);
        ASSERT_EQ(archive.build(path.c_str()), 0);
        ASSERT_EQ(archive.open(path.c_str()), 0);
        fwkArchiveTimeDimImpl* dim = archive.createTimeDim("100Hz", 100.0, 10000);
        ASSERT_NE(dim, nullptr);
        fwkArchiveChannelImpl* ch = dim->createChannel("value", "", fwkTYPE_FLOAT64, depth);
        ASSERT_NE(ch, nullptr);
        ASSERT_EQ(dim->addSlots(0, rows, 1), 0);
        fwkVariant values(fwkTYPE_FLOAT64, items.data(), rows, depth);
        ASSERT_EQ(ch->write(0, rows, &values), 0);
        if (!polynomial.empty()) {
            std::vector<double> c = polynomial;
            c.resize(7, 0.0);
            fwkVariant poly(fwkTYPE_FLOAT64, c.data(), 7);
            ASSERT_EQ(ch->setPolynomial(&poly), 0);
        }
        ASSERT_EQ(archive.close(), 0);
        ASSERT_NO_FATAL_FAILURE(openWorkspace(path));
    }
    // Runs a range request and hands out its result.
    fwkArchiveQueryDataImpl* run(fwkArchiveQueryImpl* q, unsigned int from, unsigned int to)
    {
        EXPECT_EQ(q->setTimeRange(from, to), 0);
        EXPECT_EQ(m_manager->getData(q, 0), 0);
        return q->getQueryData();
    }
    // Runs a request of the whole span, read afresh, and hands out its result.
    fwkArchiveQueryDataImpl* runWhole(fwkArchiveQueryImpl* q)
    {
        EXPECT_EQ(q->setTimeRangeWhole(), 0);
        EXPECT_EQ(m_manager->getData(q, 1), 0);
        return q->getQueryData();
    }
    static std::vector<double> timesOf(const fwkArchiveQueryDataImpl* r)
    {
        std::vector<double> out;
        for (unsigned long i = 0; i < r->getLength(); ++i) {
            out.push_back(r->getTimeAt(i));
        }
        return out;
    }

    std::string m_derivedDir;
    fwkArchiveImpl m_other;
    fwkWorkspaceManagerImpl m_wks;
    fwkArchiveQueryManagerImpl* m_manager = nullptr;
};

// --- requests -----------------------------------------------------------------

TEST(QueryRequest, CompareSeesEveryField)
{
    fwkArchiveQueryImpl a(kPath, 0);
    fwkArchiveQueryImpl b(kPath, 0);
    EXPECT_EQ(a.compare(&b), 0);

    struct Case {
        const char* what;
        void (*change)(fwkArchiveQueryImpl*);
    };
    const Case cases[] = {
        {"slot", [](fwkArchiveQueryImpl* q) { q->setArchiveIndex(1); }},
        {"range", [](fwkArchiveQueryImpl* q) { q->setTimeRange(0, 0); }},
        {"span", [](fwkArchiveQueryImpl* q) { q->setTimeRange(10, 20); }},
        {"round", [](fwkArchiveQueryImpl* q) { q->setTimeRound(0, 0); }},
        {"interpolation", [](fwkArchiveQueryImpl* q) { q->setDensity(INTERPOLATION_LINEAR, 0, 1); }},
        {"density", [](fwkArchiveQueryImpl* q) { q->setMaxSamples(100); }},
        {"roundStride", [](fwkArchiveQueryImpl* q) { q->setDensity(INTERPOLATION_NONE, 0, 0); }},
        {"castToFloat", [](fwkArchiveQueryImpl* q) { q->setCastToFloat(0); }},
    };
    for (const Case& c : cases) {
        fwkArchiveQueryImpl q(kPath, 0);
        c.change(&q);
        EXPECT_NE(q.compare(&a), 0) << c.what;
        EXPECT_NE(a.compare(&q), 0) << c.what;
    }
    fwkArchiveQueryImpl other("/::SECTION_DATA::100Hz::other", 0);
    EXPECT_NE(other.compare(&a), 0);

    StderrCapture capture;
    EXPECT_EQ(a.compare(nullptr), -1);
    const std::string log = capture.text();
    EXPECT_EQ(countRecords(log), 1);
    EXPECT_TRUE(hasRecord(log, "Parameter <query> is null"));
}

TEST(QueryRequest, SpanSetters)
{
    fwkArchiveQueryImpl q(kPath, 0);
    EXPECT_EQ(q.setTimeRound(1000, 300), 0);
    EXPECT_EQ(q.getRangeMode(), 2);
    EXPECT_EQ(q.getTimeFrom(), 700u);
    EXPECT_EQ(q.getTimeTo(), 1300u);
    EXPECT_EQ(q.setTimeRound(200, 300), 0);
    EXPECT_EQ(q.getTimeFrom(), 0u);
    EXPECT_EQ(q.getTimeTo(), 500u);

    EXPECT_EQ(q.setTimeRange(1000, 2000), 0);
    EXPECT_EQ(q.getRangeMode(), 1);
    EXPECT_EQ(q.getRoundCentre(), 1500u);
    EXPECT_EQ(q.getRoundWidth(), 500u);

    EXPECT_EQ(q.setTimeRangeWhole(), 0);
    EXPECT_EQ(q.getRangeMode(), 0);
    EXPECT_EQ(q.getTimeFrom(), 0u);
    EXPECT_EQ(q.getTimeTo(), 0u);

    EXPECT_EQ(q.setDensity(INTERPOLATION_LINEAR, 50, 0), 0);
    EXPECT_EQ(q.setMaxSamples(80), 0);
    EXPECT_EQ(q.getInterpolation(), INTERPOLATION_LINEAR);
    EXPECT_EQ(q.getDensity(), 80u);
    EXPECT_EQ(q.getRoundStride(), 0);
}

TEST_F(QueryEngine, SettersKeepOrLeaveTheResult)
{
    fwkArchiveQueryImpl q(kPath, 0);
    fwkArchiveQueryDataImpl* r = run(&q, 1000, 2000);
    ASSERT_NE(r, nullptr);
    // The values already stored change nothing.
    EXPECT_EQ(q.setTimeRange(1000, 2000), 0);
    EXPECT_EQ(q.setArchiveIndex(0), 0);
    EXPECT_EQ(q.setDensity(INTERPOLATION_NONE, 0, 1), 0);
    EXPECT_EQ(q.setMaxSamples(0), 0);
    EXPECT_EQ(q.setCastToFloat(1), 0);
    EXPECT_EQ(q.getQueryData(), r);
    EXPECT_EQ(m_manager->seek(&q), r);
    EXPECT_FALSE(holdsNoResult(m_manager));

    // A change leaves (and frees) the result.
    EXPECT_EQ(q.setMaxSamples(10), 0);
    EXPECT_EQ(q.getQueryData(), nullptr);
    EXPECT_TRUE(holdsNoResult(m_manager));
}

// The mode is a compared field: a request switched from whole to range over
// the same span leaves the whole-mode result instead of keeping a pointer to it.
TEST_F(QueryEngine, ModeChangeAloneLeavesTheResult)
{
    fwkArchiveQueryImpl q(kPath, 0);
    ASSERT_EQ(m_manager->getData(&q, 0), 0);
    EXPECT_EQ(q.getTimeFrom(), 0u);
    EXPECT_EQ(q.getTimeTo(), 9990u);
    ASSERT_NE(q.getQueryData(), nullptr);

    EXPECT_EQ(q.setTimeRange(0, 9990), 0);
    EXPECT_EQ(q.getQueryData(), nullptr);
    EXPECT_TRUE(holdsNoResult(m_manager));
    EXPECT_EQ(m_manager->remove(&q), 0); // nothing left to remove
}

// --- the cache ----------------------------------------------------------------

// Whether a request read shows in its values: the channel is rewritten
// between the calls, and only a read finds the new samples.
TEST_F(QueryEngine, EqualRequestsShareOneReadAndOneResult)
{
    fwkArchiveQueryImpl a(kPath, 0);
    fwkArchiveQueryImpl b(kPath, 0);
    fwkArchiveQueryImpl otherSlot(kPath, 1);
    fwkArchiveQueryDataImpl* r = run(&a, 1000, 2000);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getSampleAt(0, 1), 200.0);
    ASSERT_NO_FATAL_FAILURE(rewrite(1));
    EXPECT_EQ(run(&b, 1000, 2000), r);
    EXPECT_EQ(r->getSampleAt(0, 1), 200.0);
    EXPECT_EQ(r->getQueries()->count(), 2);
    // Another slot never shares.
    EXPECT_NE(run(&otherSlot, 1000, 2000), r);

    // Attached and run again: no read without refresh, one read with it.
    EXPECT_EQ(m_manager->getData(&a, 0), 0);
    EXPECT_EQ(r->getSampleAt(0, 1), 200.0);
    EXPECT_EQ(m_manager->getData(&a, 1), 0);
    EXPECT_EQ(r->getSampleAt(0, 1), 1.0);
    // Equal but not attached: attached without a read, even with refresh.
    ASSERT_NO_FATAL_FAILURE(rewrite(2));
    fwkArchiveQueryImpl c(kPath, 0);
    ASSERT_EQ(c.setTimeRange(1000, 2000), 0);
    EXPECT_EQ(m_manager->getData(&c, 1), 0);
    EXPECT_EQ(c.getQueryData(), r);
    EXPECT_EQ(r->getSampleAt(0, 1), 1.0);

    // The result lives until its last request leaves.
    EXPECT_EQ(m_manager->remove(&a), 0);
    EXPECT_EQ(m_manager->remove(&c), 0);
    EXPECT_EQ(b.getQueryData(), r);
    EXPECT_EQ(m_manager->seek(&b), r);
    EXPECT_EQ(r->getQueries()->count(), 1);
    EXPECT_NE(m_manager->seek(&otherSlot), nullptr);
    EXPECT_EQ(m_manager->remove(&b), 0);
    EXPECT_EQ(m_manager->remove(&otherSlot), 0);
    // Those two were all the cache held.
    EXPECT_TRUE(holdsNoResult(m_manager));
    EXPECT_EQ(b.getQueryData(), nullptr);
}

TEST_F(QueryEngine, RemoveCodes)
{
    fwkArchiveQueryImpl never(kPath, 0);
    EXPECT_EQ(m_manager->remove(&never), 0); // empty cache

    fwkArchiveQueryImpl a(kPath, 0);
    ASSERT_NE(run(&a, 1000, 2000), nullptr);
    EXPECT_EQ(m_manager->remove(&never), 27); // no equal result

    ASSERT_EQ(never.setTimeRange(1000, 2000), 0);
    StderrCapture capture;
    EXPECT_EQ(m_manager->remove(&never), 12); // equal result without it
    EXPECT_TRUE(hasRecord(capture.text(), "Unable to remove item"));

    StderrCapture nulls;
    EXPECT_EQ(m_manager->remove(nullptr), 15);
    EXPECT_EQ(m_manager->getData(nullptr, 0), 15);
    EXPECT_EQ(m_manager->seek(nullptr), nullptr);
    EXPECT_EQ(countRecords(nulls.text()), 3);
}

TEST_F(QueryEngine, WholeModeFailures)
{
    fwkArchiveQueryImpl missing("/::SECTION_DATA::100Hz::none", 0);
    StderrCapture capture;
    EXPECT_EQ(m_manager->getData(&missing, 0), 13);
    EXPECT_TRUE(hasRecord(capture.text(), "Unable to retrieve channel owner (LOCAL)"));
    EXPECT_TRUE(holdsNoResult(m_manager));

    // A dimension without slots: span 0 to 0, the read fails, nothing survives.
    ASSERT_NO_FATAL_FAILURE(makeArchive(&m_other, "empty.hdf5", 0, 0));
    ASSERT_NO_FATAL_FAILURE(useOther());
    fwkArchiveQueryImpl q(kPath, 0);
    StderrCapture empty;
    EXPECT_NE(m_manager->getData(&q, 0), 0);
    EXPECT_TRUE(hasRecord(empty.text(), "Unable to query"));
    EXPECT_EQ(q.getTimeFrom(), 0u);
    EXPECT_EQ(q.getTimeTo(), 0u);
    EXPECT_EQ(q.getQueryData(), nullptr);
    EXPECT_TRUE(holdsNoResult(m_manager));
}

// A polynomial that another writer stored with more than seven values
// converts by its first seven; with fewer the query fails with its record.
TEST_F(QueryEngine, StoredPolynomialOfAnotherLength)
{
    struct Case {
        const char* what;
        std::vector<double> stored;
        int code;
        double eng; // of the raw sample 6
    };
    const Case cases[] = {
        {"nine values", {1, 2, 0, 0, 0, 0, 0, 5, 5}, 0, 13.0},
        {"two values", {1, 2}, 13, 0.0},
    };
    const std::vector<char> seed = bytes(file("session.hdf5"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(std::string("poly_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(seed, path, [&c](int nc) {
            int nvars = 0;
            ASSERT_EQ(nc_inq_nvars(nc, &nvars), NC_NOERR);
            for (int var = 0; var < nvars; ++var) {
                char name[NC_MAX_NAME + 1] = {0};
                ASSERT_EQ(nc_inq_varname(nc, var, name), NC_NOERR);
                if (std::string(name).find("_value") == std::string::npos) {
                    continue;
                }
                char coded[NC_MAX_NAME + 1] = {0};
                std::snprintf(coded, sizeof coded, "CHA_000___F_%04zu_@polinomial",
                              std::max<size_t>(7, c.stored.size()));
                ASSERT_EQ(nc_del_att(nc, var, "CHA_000___F_0007_@polinomial"), NC_NOERR);
                ASSERT_EQ(nc_put_att_double(nc, var, coded, NC_DOUBLE, c.stored.size(), c.stored.data()),
                          NC_NOERR);
            }
        });
        ASSERT_NO_FATAL_FAILURE(openWorkspace(path));
        fwkArchiveQueryImpl q(kPath, 0);
        ASSERT_EQ(q.setTimeRange(0, 90), 0);
        StderrCapture capture;
        EXPECT_EQ(m_manager->getData(&q, 0), c.code) << capture.text();
        if (c.code == 0) {
            ASSERT_NE(q.getQueryData(), nullptr);
            EXPECT_EQ(q.getQueryData()->getSampleAt(3, 1), 6.0);
            EXPECT_EQ(q.getQueryData()->getSampleAt(3, kEng), c.eng);
            EXPECT_EQ(countRecords(capture.text()), 0) << capture.text();
        } else {
            EXPECT_TRUE(hasRecord(capture.text(), "Unable to get Conversion values")) << capture.text();
        }
        m_manager->remove(&q);
    }
}

// A session whose file holds channels no value can hold (strings, more
// columns than a read allocates) opens in a workspace slot with them listed:
// queries of those fail with their code and keep no result, the other
// channel's query reads its samples.
TEST_F(QueryEngine, SessionWithUnreadableChannelsOpensInASlot)
{
    const std::string path = file("unreadable.hdf5");
    editedCopy(bytes(file("session.hdf5")), path, [](int nc) {
        int dims[2] = {-1, -1};
        ASSERT_EQ(nc_inq_dimid(nc, "DIM_001_____0000_", &dims[0]), NC_NOERR);
        ASSERT_TRUE(
            defineChannelLike(nc, "CHA_001_RWF_0000_value", "CHA_001_RWF_0000_text", NC_STRING, 1, dims));
        ASSERT_EQ(nc_def_dim(nc, "DEP_001_RWF_0000_wide", 65537, &dims[1]), NC_NOERR);
        ASSERT_TRUE(
            defineChannelLike(nc, "CHA_001_RWF_0000_value", "CHA_001_RWF_0000_wide", NC_BYTE, 2, dims));
    });
    ASSERT_EQ(m_wks.closeArchive(0), 0);
    ASSERT_EQ(m_wks.openArchive(0, path.c_str(), m_derivedDir.c_str()), 0);
    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_NE(m_wks.getChannels("/::SECTION_DATA::100Hz", &channels, 0, 0), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < channels.count(); ++i) {
        names.push_back(channels.at(i)->getName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"@time", "@dist", "value", "text", "wide"}));

    for (const char* name : {"/::SECTION_DATA::100Hz::text", "/::SECTION_DATA::100Hz::wide"}) {
        SCOPED_TRACE(name);
        fwkArchiveQueryImpl q(name, 0);
        ASSERT_EQ(q.setTimeRange(0, 90), 0);
        StderrCapture capture;
        EXPECT_NE(m_manager->getData(&q, 0), 0);
        EXPECT_EQ(q.getQueryData(), nullptr);
    }
    EXPECT_TRUE(holdsNoResult(m_manager));
    fwkArchiveQueryImpl q(kPath, 0);
    ASSERT_EQ(q.setTimeRange(0, 90), 0);
    ASSERT_EQ(m_manager->getData(&q, 0), 0);
    ASSERT_NE(q.getQueryData(), nullptr);
    EXPECT_EQ(q.getQueryData()->getSampleAt(3, 1), 6.0);
    m_manager->remove(&q);
}

// Results read from an archive a slot held before are dropped when the slot
// opens another; whole-mode requests then take the new span from it.
TEST_F(QueryEngine, DropArchiveForgetsTheSlotsResults)
{
    fwkArchiveQueryImpl whole(kPath, 0);
    fwkArchiveQueryImpl ref(kPath, 1);
    ASSERT_EQ(m_manager->getData(&whole, 0), 0);
    ASSERT_EQ(m_manager->getData(&ref, 0), 0);
    fwkArchiveQueryDataImpl* refResult = ref.getQueryData();

    ASSERT_NO_FATAL_FAILURE(makeArchive(&m_other, "replacement.hdf5", 5000, 100));
    ASSERT_EQ(m_other.close(), 0);
    ASSERT_EQ(m_wks.closeArchive(0), 0);
    ASSERT_EQ(m_wks.openArchive(0, file("replacement.hdf5").c_str(), m_derivedDir.c_str()), 0);
    EXPECT_EQ(whole.getQueryData(), nullptr);
    EXPECT_EQ(ref.getQueryData(), refResult);
    EXPECT_EQ(m_manager->seek(&ref), refResult);
    EXPECT_EQ(m_manager->seek(&whole), nullptr);

    ASSERT_EQ(m_manager->getData(&whole, 0), 0);
    EXPECT_EQ(whole.getTimeFrom(), 5000u);
    EXPECT_EQ(whole.getTimeTo(), 5990u);
    ASSERT_NE(whole.getQueryData(), nullptr);
    EXPECT_EQ(whole.getQueryData()->getLength(), 100u);
    EXPECT_EQ(whole.getQueryData()->getTimeAt(0), 5000.0);

    EXPECT_EQ(m_manager->remove(&whole), 0);
    EXPECT_EQ(m_manager->remove(&ref), 0);
    EXPECT_TRUE(holdsNoResult(m_manager));
}

// A whole-mode request whose channel now spans other times (the session
// grew) leaves its former result and joins one for the new span.
TEST_F(QueryEngine, WholeModeSpanChangeLeavesTheFormerResult)
{
    fwkArchiveQueryImpl whole(kPath, 0);
    ASSERT_EQ(m_manager->getData(&whole, 0), 0);
    fwkArchiveTimeDimImpl* dim = m_wks.getTimeDim("/::SECTION_DATA::100Hz", 0, 0);
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->getArchive()->allowWrites(), 0);
    ASSERT_EQ(dim->addSlots(10000, 100, 1), 1000); // the first new slot
    ASSERT_EQ(m_manager->getData(&whole, 1), 0);
    EXPECT_EQ(whole.getTimeFrom(), 0u);
    EXPECT_EQ(whole.getTimeTo(), 10990u);
    ASSERT_NE(whole.getQueryData(), nullptr);
    EXPECT_EQ(whole.getQueryData()->getQueries()->count(), 1);
    // Its one request gone, nothing is left: the former result went with the
    // change of span.
    EXPECT_EQ(m_manager->remove(&whole), 0);
    EXPECT_TRUE(holdsNoResult(m_manager));
}

TEST_F(QueryEngine, RefreshSharesNewDataAndEmptiesOnNoSamples)
{
    fwkArchiveQueryImpl a(kPath, 0);
    fwkArchiveQueryImpl b(kPath, 0);
    fwkArchiveQueryDataImpl* r = run(&a, 0, 90);
    ASSERT_EQ(run(&b, 0, 90), r);
    EXPECT_EQ(r->getSampleAt(3, 1), 6.0);

    std::vector<int> v(10, 42);
    fwkVariant values(fwkTYPE_INT32, v.data(), 10);
    ASSERT_EQ(writableChannel()->write(0, 10, &values), 0);
    ASSERT_EQ(m_manager->getData(&a, 1), 0);
    EXPECT_EQ(b.getQueryData()->getSampleAt(3, 1), 42.0);

    // A read without samples (one sample asked of a span twice as long as
    // the data: its stride passes the last slot) leaves none of the read
    // before it behind.
    fwkArchiveQueryImpl sparse(kPath, 0);
    ASSERT_EQ(sparse.setMaxSamples(1), 0);
    fwkArchiveQueryDataImpl* none = run(&sparse, 0, 20000);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getLength(), 0u);
    double lo = 0;
    double hi = 0;
    EXPECT_EQ(none->getTimeRange(&lo, &hi), 0);
    EXPECT_EQ(lo, NO_SAMPLE_VALUE);
    EXPECT_EQ(none->getSampleAtTime(30.0, nullptr, 1, 1), NO_SAMPLE_VALUE);

    EXPECT_EQ(m_manager->refreshData(), 0);
    EXPECT_EQ(m_manager->remove(&a), 0);
    EXPECT_EQ(m_manager->remove(&b), 0);
    EXPECT_EQ(m_manager->remove(&sparse), 0);
    EXPECT_TRUE(holdsNoResult(m_manager));
}

TEST_F(QueryEngine, ManagerQueryHandsOutTheArrays)
{
    fwkArchiveQueryImpl q(kPath, 0);
    ASSERT_EQ(q.setTimeRange(0, 90), 0);
    const fwkVariant* values = nullptr;
    const fwkVariant* times = nullptr;
    StderrCapture capture;
    EXPECT_EQ(m_manager->query(&q, nullptr, nullptr, nullptr), 15);
    EXPECT_TRUE(hasRecord(capture.text(), "Parameter <values> is null"));
    ASSERT_EQ(m_manager->query(&q, &values, &times, nullptr), 0);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->length(), 10u);
    EXPECT_EQ(times->getAs<double>(9, 0), 90.0);
    // The request can leave the result like any attached one.
    EXPECT_EQ(q.setMaxSamples(5), 0);
    EXPECT_TRUE(holdsNoResult(m_manager));
}

// The arrays handed out are the result's own, float64 (the request casts) and
// as long as the result: a refresh of the result shows in them.
TEST_F(QueryEngine, HandedArraysAreTheResultsThroughARefresh)
{
    fwkArchiveQueryImpl q(kPath, 0);
    ASSERT_EQ(q.setTimeRange(0, 90), 0);
    const fwkVariant* handed[3] = {nullptr, nullptr, nullptr};
    ASSERT_EQ(m_manager->query(&q, &handed[0], &handed[1], &handed[2]), 0);
    const fwkArchiveQueryDataImpl* r = m_manager->seek(&q);
    ASSERT_NE(r, nullptr);

    std::vector<int> v(10, 42);
    fwkVariant values(fwkTYPE_INT32, v.data(), 10);
    ASSERT_EQ(writableChannel()->write(0, 10, &values), 0);
    ASSERT_EQ(m_manager->refreshData(), 0);
    ASSERT_EQ(r->getLength(), 10u);
    for (const fwkVariant* column : handed) {
        ASSERT_EQ(column->type(), fwkTYPE_FLOAT64);
        ASSERT_EQ(column->length(), 10u);
    }
    for (unsigned long k = 0; k < 10; ++k) {
        EXPECT_EQ(handed[0]->getAs<double>(k, 0), 42.0) << k;
        EXPECT_EQ(handed[1]->getAs<double>(k, 0), r->getTimeAt(k)) << k;
        EXPECT_EQ(handed[2]->getAs<double>(k, 0), r->getDistAt(k)) << k;
    }
    EXPECT_EQ(m_manager->remove(&q), 0);
}

// --- results on an even time grid ---------------------------------------------

TEST(QueryConstant, NoSampleValue)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &NO_SAMPLE_VALUE, sizeof bits);
    EXPECT_EQ(bits, 0x43DFFE0000000000ull);
    EXPECT_EQ(NO_SAMPLE_VALUE, static_cast<double>(0x7FF8000000000000ll));
    EXPECT_FALSE(NO_SAMPLE_VALUE != NO_SAMPLE_VALUE);
}

TEST_F(QueryEngine, JitteredTimesLieOnAnEvenAxis)
{
    fwkArchiveTimeDimImpl* dim = makeStampedArchive("jitter.hdf5", {0, 10, 21});
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* ch = dim->createChannel("value", "", fwkTYPE_INT32, 1);
    const int v[] = {7, 3, 5};
    fwkVariant values(fwkTYPE_INT32, v, 3);
    ASSERT_EQ(ch->write(0, 3, &values), 0);
    ASSERT_NO_FATAL_FAILURE(useOther());

    fwkArchiveQueryImpl q(kPath, 0);
    ASSERT_EQ(m_manager->getData(&q, 0), 0);
    fwkArchiveQueryDataImpl* r = q.getQueryData();
    EXPECT_EQ(timesOf(r), (std::vector<double>{0.0, 10.5, 21.0}));
    EXPECT_EQ(r->getSampleAt(0, 1), 7.0);
    EXPECT_EQ(r->getSampleAt(1, 1), 3.0);
    EXPECT_EQ(r->getSampleAt(2, 1), 5.0);
    EXPECT_EQ(m_manager->remove(&q), 0);
}

// What a result hands out, against the columns the channel read gives: the
// even axis t0 + i * step over all rows read, cut to the span by a strict
// search of that axis, and the distances read. Irregular time stamps give a
// step that is no exact double; the distances stand still over a few rows.
TEST_F(QueryEngine, ReadOutMatchesTheAxisAndTheDistancesRead)
{
    const unsigned long rows = 300;
    const unsigned int start = 50000000; // the last stamp start + 2993: (tN - t0) / 299 is no exact double
    std::vector<unsigned int> stamps(rows);
    std::vector<int> v(rows);
    std::vector<unsigned int> d(rows);
    for (unsigned long i = 0; i < rows; ++i) {
        stamps[i] = static_cast<unsigned int>(start + i * 10 + (i * 7) % 5);
        v[i] = static_cast<int>(i) * 3;
        d[i] = static_cast<unsigned int>(i < 100 ? 40 * i : (i < 150 ? 4000 : 4000000000u - 40 * (rows - i)));
    }
    fwkArchiveTimeDimImpl* dim = makeStampedArchive("irregular.hdf5", stamps);
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* ch = dim->createChannel("value", "", fwkTYPE_INT32, 1);
    fwkVariant values(fwkTYPE_INT32, v.data(), rows);
    ASSERT_EQ(ch->write(0, rows, &values), 0);
    fwkVariant dist(fwkTYPE_UINT32, d.data(), rows);
    ASSERT_EQ(dim->getDistChannel()->write(0, rows, &dist), 0);
    ASSERT_NO_FATAL_FAILURE(useOther());

    struct Case {
        unsigned int from;
        unsigned int to;
    };
    const Case cases[] = {{0, 3000}, {45, 2000}, {1101, 1102}, {10, 2993}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
        const unsigned int from = start + c.from;
        const unsigned int to = start + c.to;
        Read read;
        readAndCut(channel(), from, to, &read);
        if (HasFatalFailure()) {
            return;
        }
        const fwkVariant& readValues = read.values;
        const fwkVariant& readDists = read.dists;
        const std::vector<double>& axis = read.axis;
        const unsigned long first = read.first;
        const unsigned long last = read.last;
        const unsigned long kept = read.kept;

        fwkArchiveQueryImpl q(kPath, 0);
        fwkArchiveQueryDataImpl* r = run(&q, from, to);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->getLength(), kept);
        const fwkVariant* times = r->getTimes();
        const fwkVariant* dists = r->getDistances();
        ASSERT_EQ(times->length(), kept);
        ASSERT_EQ(dists->length(), kept);
        std::vector<double> wantDists;
        for (unsigned long k = 0; k < kept; ++k) {
            EXPECT_EQ(bits(r->getTimeAt(k)), bits(axis[first + k])) << k;
            EXPECT_EQ(bits(times->getAs<double>(k, 0)), bits(axis[first + k])) << k;
            wantDists.push_back(readDists.getAs<double>(first + k, 0));
            EXPECT_EQ(r->getDistAt(k), wantDists.back()) << k;
            EXPECT_EQ(dists->getAs<double>(k, 0), wantDists.back()) << k;
            EXPECT_EQ(r->getSampleAt(k, 1), readValues.getAs<double>(first + k, 0)) << k;
        }
        double lo = 0;
        double hi = 0;
        ASSERT_EQ(r->getTimeRange(&lo, &hi), 0);
        EXPECT_EQ(lo, kept != 0 ? axis[first] : NO_SAMPLE_VALUE);
        EXPECT_EQ(hi, kept != 0 ? axis[last] : NO_SAMPLE_VALUE);
        ASSERT_EQ(r->getDistanceRange(&lo, &hi), 0);
        EXPECT_EQ(lo, kept != 0 ? *std::min_element(wantDists.begin(), wantDists.end()) : NO_SAMPLE_VALUE);
        EXPECT_EQ(hi, kept != 0 ? *std::max_element(wantDists.begin(), wantDists.end()) : NO_SAMPLE_VALUE);

        // Look-ups by distance: the rows a monotonic search of the distance
        // column finds, a run of equal distances and missing ones included.
        fwkVariant distColumn(fwkTYPE_FLOAT64, wantDists.data(), kept);
        for (double key : {0.0, 2000.0, 4000.0, 4001.0, 3999999000.0, 5e9}) {
            for (signed char direction : {0, 1}) {
                unsigned long want = 0;
                fwkVariant k(fwkTYPE_FLOAT64, &key);
                if (kept == 0 || distColumn.seekMonotonic(&k, direction, &want) != 0) {
                    EXPECT_EQ(r->getTimeAtDist(key, nullptr, direction), NO_SAMPLE_VALUE);
                    continue;
                }
                unsigned long idx = 999;
                EXPECT_EQ(bits(r->getTimeAtDist(key, &idx, direction)), bits(axis[first + want]))
                    << key << " " << int(direction);
                EXPECT_EQ(idx, want) << key << " " << int(direction);
            }
        }

        // The manager hands out the same columns.
        const fwkVariant* handedValues = nullptr;
        const fwkVariant* handedTimes = nullptr;
        const fwkVariant* handedDists = nullptr;
        ASSERT_EQ(m_manager->query(&q, &handedValues, &handedTimes, &handedDists), 0);
        EXPECT_EQ(handedTimes, times);
        EXPECT_EQ(handedDists, dists);
        EXPECT_EQ(m_manager->remove(&q), 0);
    }
}

// The values a result hands out, against the column the read gives: cast to
// float64 when the request casts, as read when it does not, over the whole
// read, a cut keeping most of it and a cut keeping a small part. The float32
// column holds a NaN, a negative zero and more rows than one piece of the
// range scan; the uint64 one values that float64 rounds.
TEST_F(QueryEngine, ReadOutMatchesTheValuesRead)
{
    const unsigned long rows = 3000;
    std::vector<unsigned int> stamps(rows);
    std::vector<float> f32(rows);
    std::vector<int16_t> i16(rows);
    std::vector<uint64_t> u64(rows);
    for (unsigned long i = 0; i < rows; ++i) {
        stamps[i] = static_cast<unsigned int>(i * 10);
        f32[i] = static_cast<float>(i) * 0.37f - 300.0f;
        i16[i] = static_cast<int16_t>((static_cast<long>(i) * 97) % 65536 - 32768);
        u64[i] = (1ull << 60) + i * 3;
    }
    f32[1500] = std::numeric_limits<float>::quiet_NaN();
    f32[1700] = -0.0f;
    fwkArchiveTimeDimImpl* dim = makeStampedArchive("types.hdf5", stamps);
    ASSERT_NE(dim, nullptr);
    struct Column {
        const char* name;
        fwkTYPE type;
        const void* items;
    };
    const Column columns[] = {{"f32", fwkTYPE_FLOAT32, f32.data()},
                              {"i16", fwkTYPE_INT16, i16.data()},
                              {"u64", fwkTYPE_UINT64, u64.data()}};
    for (const Column& c : columns) {
        fwkArchiveChannelImpl* ch = dim->createChannel(c.name, "", c.type, 1);
        ASSERT_NE(ch, nullptr);
        fwkVariant values(c.type, c.items, rows);
        ASSERT_EQ(ch->write(0, rows, &values), 0);
    }
    ASSERT_NO_FATAL_FAILURE(useOther());

    const unsigned int spans[][2] = {{0, 29990}, {1005, 25000}, {100, 2000}};
    for (const Column& c : columns) {
        const std::string path = std::string("/::SECTION_DATA::100Hz::") + c.name;
        for (signed char cast : {1, 0}) {
            for (const auto& span : spans) {
                SCOPED_TRACE(path + " cast " + std::to_string(cast) + " " + std::to_string(span[0]) + " " +
                             std::to_string(span[1]));
                Read read;
                readAndCut(m_wks.getChannel(path.c_str(), 0, 0), span[0], span[1], &read);
                ASSERT_FALSE(HasFatalFailure());
                // What a result stored: the read cast when asked, cut to the span.
                fwkVariant stored;
                if (cast) {
                    ASSERT_EQ(read.values.cast(fwkTYPE_FLOAT64, &stored), 0);
                } else {
                    ASSERT_EQ(stored.copy(&read.values), 0);
                }
                fwkVariant kept;
                ASSERT_EQ(stored.get(&kept, read.first, read.kept), 0);

                fwkArchiveQueryImpl q(path.c_str(), 0);
                ASSERT_EQ(q.setCastToFloat(cast), 0);
                fwkArchiveQueryDataImpl* r = run(&q, span[0], span[1]);
                ASSERT_NE(r, nullptr);
                ASSERT_EQ(r->getLength(), read.kept);
                const fwkVariant* column = r->getValues();
                ASSERT_EQ(column->type(), kept.type());
                ASSERT_EQ(column->length(), read.kept);
                EXPECT_EQ(std::memcmp(column->get(0, 0), kept.get(0, 0), read.kept * kept.itemSize()), 0);
                fwkVariant row;
                for (unsigned long k = 0; k < read.kept; ++k) {
                    const double want = kept.getAs<double>(k, 0);
                    ASSERT_EQ(bits(r->getSampleAt(k, 1)), bits(want)) << k;
                    ASSERT_EQ(r->getSampleAt(k, &row), 0);
                    ASSERT_EQ(row.type(), kept.type());
                    ASSERT_EQ(row.length(), 1u);
                    ASSERT_EQ(std::memcmp(row.get(0, 0), kept.get(k, 0), kept.itemSize()), 0) << k;
                    unsigned long idx = 0;
                    ASSERT_EQ(bits(r->getSampleAtTime(r->getTimeAt(k), &idx, 1, 0)), bits(want)) << k;
                }
                double lo = 0;
                double hi = 0;
                ASSERT_EQ(r->getSampleRange(&lo, &hi, 1), 0);
                if (cast) {
                    fwkVariant wantLo;
                    fwkVariant wantHi;
                    ASSERT_EQ(kept.getMinMax(&wantLo, &wantHi, 0), 0);
                    EXPECT_EQ(lo, wantLo.getAs<double>(0, 0));
                    EXPECT_EQ(hi, wantHi.getAs<double>(0, 0));
                } else {
                    EXPECT_EQ(lo, NO_SAMPLE_VALUE);
                    EXPECT_EQ(hi, NO_SAMPLE_VALUE);
                }
                const fwkVariant* handed = nullptr;
                ASSERT_EQ(m_manager->query(&q, &handed, nullptr, nullptr), 0);
                EXPECT_EQ(handed, column);
                EXPECT_EQ(m_manager->remove(&q), 0);
            }
        }
    }
}

TEST_F(QueryEngine, SpanCutOnTheAxis)
{
    fwkArchiveQueryImpl q(kPath, 0);
    // Slots 1000 to 2000 are read; the even times 1010 to 1990 stay.
    fwkArchiveQueryDataImpl* r = run(&q, 1005, 1995);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->getLength(), 99u);
    EXPECT_EQ(r->getTimeAt(0), 1010.0);
    EXPECT_EQ(r->getTimeAt(98), 1990.0);
    EXPECT_EQ(r->getSampleAt(0, 1), 202.0);
    EXPECT_EQ(r->getDistAt(0), 505.0);
    double lo = 0;
    double hi = 0;
    EXPECT_EQ(r->getTimeRange(&lo, &hi), 0);
    EXPECT_EQ(lo, 1010.0);
    EXPECT_EQ(hi, 1990.0);
    EXPECT_EQ(r->getDistanceRange(&lo, &hi), 0);
    EXPECT_EQ(lo, 505.0);
    EXPECT_EQ(hi, 995.0);

    // One sample outside the span stays.
    fwkArchiveQueryImpl late(kPath, 0);
    r = run(&late, 20000, 30000);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->getLength(), 1u);
    EXPECT_EQ(r->getTimeAt(0), 9990.0);

    // Deep zoom: a span inside one sample interval keeps nothing, and every
    // look-up answers NO_SAMPLE_VALUE.
    fwkArchiveQueryImpl deep(kPath, 0);
    r = run(&deep, 1003, 1007);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getLength(), 0u);
    unsigned long idx = 77;
    EXPECT_EQ(r->getSampleAtTime(1005.0, &idx, kEng, 1), NO_SAMPLE_VALUE);
    EXPECT_EQ(r->getDistAtTime(1005.0, &idx, 0), NO_SAMPLE_VALUE);
    EXPECT_EQ(r->getTimeAtDist(500.0, &idx, 0), NO_SAMPLE_VALUE);
    EXPECT_EQ(idx, 77u);
    double mn = 0;
    double mx = 0;
    EXPECT_EQ(r->getSampleRange(&mn, &mx, 0), 0);
    EXPECT_EQ(mn, NO_SAMPLE_VALUE);
}

TEST_F(QueryEngine, IndexOutsideGivesNoSampleValue)
{
    fwkArchiveQueryImpl q(kPath, 0);
    fwkArchiveQueryDataImpl* r = run(&q, 0, 90);
    ASSERT_EQ(r->getLength(), 10u);
    double (fwkArchiveQueryDataImpl::*const scalar[])(unsigned long)
        const = {&fwkArchiveQueryDataImpl::getTimeAt, &fwkArchiveQueryDataImpl::getDistAt};
    for (auto f : scalar) {
        StderrCapture capture;
        EXPECT_EQ((r->*f)(10), NO_SAMPLE_VALUE);
        const std::string log = capture.text();
        EXPECT_EQ(countRecords(log), 1);
        EXPECT_TRUE(hasRecord(log, "Index idx exceeds query length"));
    }
    {
        StderrCapture capture;
        EXPECT_EQ(r->getSampleAt(10, kEng), NO_SAMPLE_VALUE);
        EXPECT_EQ(countRecords(capture.text()), 1);
    }
    // The whole-row form answers with the row copy's own code and records,
    // and leaves the sample as it was.
    for (const unsigned long idx : {10ul, 11ul, 1000000ul}) {
        SCOPED_TRACE(idx);
        double kept = 5.0;
        fwkVariant sample(fwkTYPE_FLOAT64, &kept);
        StderrCapture capture;
        EXPECT_EQ(r->getSampleAt(idx, &sample), 15);
        const std::string log = capture.text();
        EXPECT_EQ(records(log), (std::vector<std::string>{"rowIndex and/or colIndex exceed matrix dimensions",
                                                          "Unable to set variant"}))
            << log;
        EXPECT_EQ(sample.length(), 1u);
        EXPECT_EQ(sample.getAs<double>(0, 0), 5.0);
    }
}

TEST_F(QueryEngine, ConversionPolynomial)
{
    struct Case {
        std::vector<double> coefficients;
        double raw;
        double eng;
    };
    const Case cases[] = {
        {{1, 2}, 6, 13},    // c0 + c1 x
        {{0, 0, 1}, 6, 36}, // x^2
        {{0, 0, 0, 0, 0, 0, 0}, 6, 0},
        {{0, 1}, 6, 6}, // identity
    };
    for (const Case& c : cases) {
        setPolynomial(c.coefficients);
        fwkArchiveQueryImpl q(kPath, 0);
        fwkArchiveQueryDataImpl* r = run(&q, 0, 90);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getSampleAt(3, 1), c.raw);
        EXPECT_EQ(r->getSampleAt(3, kEng), c.eng);
        EXPECT_EQ(m_manager->remove(&q), 0);
    }
    setPolynomial({1, 2});
    fwkArchiveQueryImpl q(kPath, 0);
    fwkArchiveQueryDataImpl* r = run(&q, 0, 90);
    EXPECT_EQ(r->convertToEng(3.0), 7.0);

    // A decreasing polynomial swaps the bounds.
    setPolynomial({0, -1});
    ASSERT_EQ(m_manager->getData(&q, 1), 0);
    double lo = 0;
    double hi = 0;
    EXPECT_EQ(r->getSampleRange(&lo, &hi, 1), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 18.0);
    EXPECT_EQ(r->getSampleRange(&lo, &hi, 0), 0);
    EXPECT_EQ(lo, -18.0);
    EXPECT_EQ(hi, -0.0);

    StderrCapture capture;
    EXPECT_EQ(r->getSampleRange(nullptr, &hi, 0), 24);
    EXPECT_EQ(r->getTimeRange(&lo, nullptr), 24);
    EXPECT_EQ(r->getDistanceRange(nullptr, nullptr), 24);
    EXPECT_EQ(countRecords(capture.text()), 3);
}

TEST_F(QueryEngine, LookupsByTimeAndDistance)
{
    fwkArchiveQueryImpl q(kPath, 0);
    fwkArchiveQueryDataImpl* r = run(&q, 1000, 2000);
    ASSERT_EQ(r->getLength(), 101u);
    struct Case {
        double t;
        signed char direction;
        unsigned long idx;
    };
    const Case cases[] = {
        {1500.0, 1, 50},  {1500.0, 0, 50},  // exact
        {1504.0, 1, 50},  {1504.0, 0, 51},  // between two samples
        {0.0, 1, 0},      {0.0, 0, 0},      // before the first
        {5000.0, 1, 100}, {5000.0, 0, 100}, // after the last
        {1000.0, 0, 0},   {2000.0, 1, 100},
    };
    for (const Case& c : cases) {
        unsigned long idx = 999;
        EXPECT_EQ(r->getSampleAtTime(c.t, &idx, 1, c.direction), 200.0 + 2.0 * c.idx) << c.t;
        EXPECT_EQ(idx, c.idx) << c.t << " " << int(c.direction);
        EXPECT_EQ(r->getDistAtTime(c.t, &idx, c.direction), 500.0 + 5.0 * c.idx);
    }
    // A NaN time finds no sample, as a NaN distance finds none.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const signed char direction : {1, 0}) {
        unsigned long untouched = 999;
        EXPECT_EQ(r->getSampleAtTime(nan, &untouched, 1, direction), NO_SAMPLE_VALUE);
        EXPECT_EQ(r->getDistAtTime(nan, &untouched, direction), NO_SAMPLE_VALUE);
        EXPECT_EQ(r->getSampleAtDist(nan, &untouched, 1, direction), NO_SAMPLE_VALUE);
        EXPECT_EQ(untouched, 999u) << int(direction);
    }
    unsigned long idx = 0;
    EXPECT_EQ(r->getSampleAtDist(750.0, &idx, 1, 1), 300.0);
    EXPECT_EQ(idx, 50u);
    EXPECT_EQ(r->getTimeAtDist(750.0, &idx, 0), 1500.0);

    fwkVariant sample;
    EXPECT_EQ(r->getSampleAtTime(1504.0, &idx, &sample, 0), 0);
    EXPECT_EQ(sample.getAs<double>(0, 0), 302.0);
    EXPECT_EQ(r->getSampleAtDist(750.0, &idx, &sample, 1), 0);
    EXPECT_EQ(sample.getAs<double>(0, 0), 300.0);
    EXPECT_EQ(r->getSampleAt(3, &sample), 0);
    EXPECT_EQ(sample.getAs<double>(0, 0), 206.0);

    StderrCapture capture;
    EXPECT_EQ(r->getSampleAt(3, nullptr), 24);
    EXPECT_EQ(r->getSampleAtTime(1.0, nullptr, &sample, 0), 24);
    EXPECT_EQ(r->getSampleAtTime(1.0, &idx, nullptr, 0), 24);
    EXPECT_EQ(r->getSampleAtDist(1.0, nullptr, &sample, 0), 24);
    EXPECT_EQ(r->getSampleAtDist(1.0, &idx, nullptr, 0), 24);
    EXPECT_NE(r->getSampleAt(101, &sample), 0);
    const std::string log = capture.text();
    EXPECT_TRUE(hasRecord(log, "Parameter <sample> is NULL"));
    EXPECT_TRUE(hasRecord(log, "Parameter <idx> is NULL"));
}

TEST_F(QueryEngine, RawValuesWithoutCast)
{
    fwkArchiveQueryImpl q(kPath, 0);
    ASSERT_EQ(q.setCastToFloat(0), 0);
    fwkArchiveQueryDataImpl* r = run(&q, 0, 90);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getValues()->type(), fwkTYPE_INT32);
    EXPECT_EQ(r->getSampleAt(4, 1), 8.0);
    double lo = 0;
    double hi = 0;
    EXPECT_EQ(r->getSampleRange(&lo, &hi, 1), 0);
    EXPECT_EQ(lo, NO_SAMPLE_VALUE);
}

// The value range of a float64 column is the one fwkVariant::getMinMax gives,
// NaN, infinities and zeros of both signs included (equal values take the
// later row), for every length around the four-row lanes.
// A sample that holds the no-sample value is a sample: the range it bounds is
// converted like any other.
TEST_F(QueryEngine, ARangeBoundedByTheNoSampleValueIsConverted)
{
    ASSERT_NO_FATAL_FAILURE(openFloatChannel("nosample.hdf5", {NO_SAMPLE_VALUE, 1e19, 2e19}, 1, {0, -1}));
    fwkArchiveQueryImpl q(kPath, 0);
    const fwkArchiveQueryDataImpl* r = runWhole(&q);
    ASSERT_NE(r, nullptr);
    double lo = 0;
    double hi = 0;
    ASSERT_EQ(r->getSampleRange(&lo, &hi, 1), 0);
    EXPECT_EQ(lo, NO_SAMPLE_VALUE);
    EXPECT_EQ(hi, 2e19);
    ASSERT_EQ(r->getSampleRange(&lo, &hi, kEng), 0);
    EXPECT_EQ(lo, -2e19);
    EXPECT_EQ(hi, -NO_SAMPLE_VALUE);
    EXPECT_EQ(m_manager->remove(&q), 0);
}

TEST_F(QueryEngine, ValueRangeAsTheRowRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double z = 0.0;
    const double m = -0.0;
    const std::vector<std::vector<double>> columns = {
        {7.0},
        {3.0, -1.0},
        {3.0, -1.0, 8.0, 2.0, 9.5},
        {5.0, 4.0, 3.0, 2.0, 1.0, 0.0, -1.0, -2.0, -3.0},
        {nan, 1.0, 2.0, 3.0, -4.0},
        {1.0, nan, 3.0, 0.5, 2.0, 6.0},
        {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, nan},
        {1.0, -inf, 2.0, inf, 0.0},
        {2.0, 2.0, 2.0, 2.0, 2.0},
        {z, m},
        {m, z},
        {z, m, z, m},
        {m, z, z, z, m},
        {m, z, z, z, z, z, z, z},
        {z, z, z, z, z, z, z, m},
        {z, m, z, m, z, m, z, m, z, m, z},
        {m, z, m, z, m, z, m, z, m, z, m, z},
        {z, 1.0, m, 2.0, 3.0, 4.0, 5.0, 6.0},
        {1.0, z, 2.0, 3.0, m, 4.0, 5.0, 6.0, 7.0},
        {3.0, m, 5.0, 7.0, 8.0, z, 9.0, 1.0, 2.0},
        {-1.0, z, -2.0, -3.0, m, -4.0, -5.0, -6.0},
        {-1.0, m, -2.0, -3.0, -4.0, -5.0, -6.0, -7.0, z, -8.0},
    };
    // Equal bit for bit, or both NaN.
    auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    int n = 0;
    for (const std::vector<double>& column : columns) {
        SCOPED_TRACE(n);
        ASSERT_NO_FATAL_FAILURE(openFloatChannel("floats" + std::to_string(n++) + ".hdf5", column, 1));
        fwkVariant values(fwkTYPE_FLOAT64, column.data(), column.size());

        fwkArchiveQueryImpl q(kPath, 0);
        const fwkArchiveQueryDataImpl* r = runWhole(&q);
        ASSERT_NE(r, nullptr);
        double lo = 0;
        double hi = 0;
        ASSERT_EQ(r->getSampleRange(&lo, &hi, 1), 0);
        fwkVariant wantLo;
        fwkVariant wantHi;
        ASSERT_EQ(values.getMinMax(&wantLo, &wantHi, 0), 0);
        const double expectLo = wantLo.getAs<double>(0, 0);
        const double expectHi = wantHi.getAs<double>(0, 0);
        EXPECT_TRUE(same(lo, expectLo)) << lo << " " << expectLo;
        EXPECT_TRUE(same(hi, expectHi)) << hi << " " << expectHi;
        EXPECT_EQ(m_manager->remove(&q), 0);
    }
}

// A channel of several columns: the value range is each column's own, so the
// range read out is that of the first column, the one the samples read, and
// the other columns (their NaN included) do not move it.
TEST_F(QueryEngine, ValueRangeOfSeveralColumns)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        unsigned long depth;
        std::vector<double> rows; // row after row
        double lo;
        double hi;
    };
    const Case cases[] = {
        {2, {1, 10, 2, -20, 3, 5}, 1, 3},         // by norm: rows (3, 5) and (2, -20)
        {3, {0, 0, 9, 5, 0, 0, -4, 1, 1}, -4, 5}, // by norm the largest row is (0, 0, 9)
        {2, {4, 1, 7, 100, -2, 1, 6, 1}, -2, 7},  // the extremes away from the ends
        {2, {1, nan, 2, 3, 0, 1}, 0, 2},          // NaN in another column
        {4, {5, 0, 0, 0, 5, 1, 1, 1}, 5, 5},      // a flat first column
        {2, {-3, -1, -5, 8, 2, -9, 1, 0}, -5, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const unsigned long rows = c.rows.size() / c.depth;
        ASSERT_NO_FATAL_FAILURE(
            openFloatChannel("columns" + std::to_string(n++) + ".hdf5", c.rows, c.depth, {0, -1}));

        fwkArchiveQueryImpl q(kPath, 0);
        const fwkArchiveQueryDataImpl* r = runWhole(&q);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->getLength(), rows);
        ASSERT_EQ(r->getValues()->depth(), c.depth);
        double lo = 0;
        double hi = 0;
        ASSERT_EQ(r->getSampleRange(&lo, &hi, 1), 0);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        // Every sample read out lies in the range.
        for (unsigned long k = 0; k < rows; ++k) {
            EXPECT_GE(r->getSampleAt(k, 1), lo) << k;
            EXPECT_LE(r->getSampleAt(k, 1), hi) << k;
        }
        ASSERT_EQ(r->getSampleRange(&lo, &hi, kEng), 0);
        EXPECT_EQ(lo, -c.hi);
        EXPECT_EQ(hi, -c.lo);
        EXPECT_EQ(m_manager->remove(&q), 0);
    }
}

// A realistic session: the gadgets' per-tick look-up of the speed.
TEST_F(QueryEngine, SyntheticSessionSpeedAtTime)
{
    const std::string path = file("synthetic.hdf5");
    SyntheticSessionOptions options;
    options.laps = 1;
    options.invalidLap = -1;
    SyntheticSession session(options);
    ASSERT_EQ(session.write(path.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(openWorkspace(path));
    const std::string speed = std::string("/::SECTION_DATA::") + synthetic::kGroup +
                              "::" + SyntheticSession::timeDimName(100.0) + "::" + synthetic::kSpeed;
    fwkArchiveQueryImpl q(speed.c_str(), 0);
    ASSERT_EQ(m_manager->getData(&q, 0), 0);
    fwkArchiveQueryDataImpl* r = q.getQueryData();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getLength(), session.slotCount(100.0));
    for (double t : {0.0, 12340.0, 50000.0}) {
        unsigned long idx = 0;
        EXPECT_NEAR(r->getSampleAtTime(t, &idx, kEng, 1), session.sampleAt(t).speedKmh, 0.01) << t;
        EXPECT_EQ(r->getTimeAt(idx), t);
        EXPECT_NEAR(r->getDistAt(idx), session.sampleAt(t).distanceMm, 1.0);
    }
    EXPECT_EQ(m_manager->remove(&q), 0);
}

} // namespace
