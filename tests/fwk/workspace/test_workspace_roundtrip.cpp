// The whole round trip: a workspace built from a session, closed and reopened,
// the session and a different reference session in its slots, channels of both
// read through the shared query results, everything closed again. Afterwards no
// file is held open, the cache is empty, and a slot that takes another archive
// never hands out the samples of the former one.
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkFileUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr signed char kRaw = 1;
constexpr signed char kEng = 0;

// The session under analysis: its speed stored raw with a conversion.
SyntheticSessionOptions sessionOptions()
{
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.speedOffset = -5.0;
    options.speedGain = 0.25;
    return options;
}

// A reference that differs from the session in every sample: another circuit,
// lap time and conversion.
SyntheticSessionOptions referenceOptions()
{
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.lapSeconds = 25.0;
    options.semiAxisEastM = 900.0;
    options.semiAxisNorthM = 300.0;
    options.speedOffset = 10.0;
    options.speedGain = 0.5;
    return options;
}

// Open file descriptors of the process; -1 where /proc is not there.
int openDescriptors()
{
    std::error_code ec;
    std::filesystem::directory_iterator it("/proc/self/fd", ec);
    if (ec) {
        return -1;
    }
    int n = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++n;
    }
    return n;
}

// Every sample of a speed result against the session it was read from: the
// time on the session's 10 ms grid, the raw value as stored, the engineering
// value through the conversion polynomial, close to the speed driven.
void expectSpeed(const fwkArchiveQueryDataImpl* r, const SyntheticSession& session)
{
    ASSERT_NE(nullptr, r);
    ASSERT_GT(r->getLength(), 0u);
    const SyntheticSessionOptions& o = session.options();
    int mismatches = 0;
    for (unsigned long i = 0; i < r->getLength() && mismatches < 5; ++i) {
        const double t = r->getTimeAt(i);
        const SyntheticSample s = session.sampleAt(t);
        const double raw = r->getSampleAt(i, kRaw);
        const double eng = r->getSampleAt(i, kEng);
        const bool ok = std::fmod(t, 10.0) == 0.0 &&
                        raw == static_cast<double>(session.rawSpeed(s.speedKmh)) &&
                        eng == o.speedOffset + o.speedGain * raw && std::fabs(eng - s.speedKmh) < 1e-3;
        if (!ok) {
            ++mismatches;
            ADD_FAILURE() << "sample " << i << " at " << t << " ms: raw " << raw << ", eng " << eng
                          << ", driven " << s.speedKmh << " km/h";
        }
    }
}

class WorkspaceRoundTrip : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        m_other = file("other.hdf5");
        ASSERT_EQ(0, m_sessionData.write(m_session.c_str()));
        ASSERT_EQ(0, m_referenceData.write(m_other.c_str()));
    }

    // A plot-like request: at most 2,000 points of [from, to].
    static void plotRequest(fwkArchiveQueryImpl* q, unsigned int from, unsigned int to)
    {
        ASSERT_EQ(0, q->setDensity(INTERPOLATION_NONE, 2000, 1));
        ASSERT_EQ(0, q->setTimeRange(from, to));
    }

    std::string m_other;
    SyntheticSession m_sessionData{sessionOptions()};
    SyntheticSession m_referenceData{referenceOptions()};
};

} // namespace

TEST_F(WorkspaceRoundTrip, SessionAndReferenceThroughTheQueryEngine)
{
    const int descriptors = openDescriptors();

    // Build, close, reopen.
    ASSERT_EQ(0, m_manager.build(m_wks.c_str(), m_session.c_str()));
    EXPECT_FALSE(m_manager.isOpen());
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    ASSERT_EQ(0, m_manager.close());
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(1, m_other.c_str(), m_derivedDir.c_str()));

    // The derived archives lie in the derived folder, named after the
    // workspace and the data archive.
    const std::string derived0 = derived("5_run3.hdf5");
    const std::string derived1 = derived("5_other.hdf5");
    EXPECT_EQ(derived0, m_manager.getDerivedArchiveFileName(0));
    EXPECT_EQ(derived1, m_manager.getDerivedArchiveFileName(1));
    EXPECT_TRUE(File_exists(derived0.c_str()));
    EXPECT_TRUE(File_exists(derived1.c_str()));

    // A gadget's request (every sample) and a plot's (2,000 points of lap 0)
    // on each slot.
    fwkArchiveQueryImpl whole0(wks::kSpeedPath, 0);
    fwkArchiveQueryImpl whole1(wks::kSpeedPath, 1);
    fwkArchiveQueryImpl plot0(wks::kSpeedPath, 0);
    fwkArchiveQueryImpl plot1(wks::kSpeedPath, 1);
    plotRequest(&plot0, m_sessionData.lapTriggerMs(0), m_sessionData.lapTriggerMs(1));
    plotRequest(&plot1, m_referenceData.lapTriggerMs(0), m_referenceData.lapTriggerMs(1));
    for (fwkArchiveQueryImpl* q : {&whole0, &whole1, &plot0, &plot1}) {
        ASSERT_EQ(0, m_manager.getData(q, 0));
    }
    EXPECT_EQ(m_sessionData.slotCount(100.0), whole0.getQueryData()->getLength());
    EXPECT_EQ(m_referenceData.slotCount(100.0), whole1.getQueryData()->getLength());
    EXPECT_LE(plot0.getQueryData()->getLength(), 2001u);
    EXPECT_GT(plot0.getQueryData()->getLength(), 1000u);
    {
        SCOPED_TRACE("slot 0");
        expectSpeed(whole0.getQueryData(), m_sessionData);
        expectSpeed(plot0.getQueryData(), m_sessionData);
    }
    {
        SCOPED_TRACE("slot 1");
        expectSpeed(whole1.getQueryData(), m_referenceData);
        expectSpeed(plot1.getQueryData(), m_referenceData);
    }
    unsigned long idx = 0;
    EXPECT_NE(whole0.getQueryData()->getSampleAtTime(5000.0, &idx, kEng, 1),
              whole1.getQueryData()->getSampleAtTime(5000.0, &idx, kEng, 1));

    // Slot 1 takes the session instead: its requests, still attached, lost
    // their results with the former archive, and their next run reads the
    // session, although their parameters did not change.
    ASSERT_EQ(0, m_manager.closeArchive(1));
    EXPECT_EQ(nullptr, whole1.getQueryData());
    EXPECT_EQ(nullptr, plot1.getQueryData());
    EXPECT_NE(nullptr, plot0.getQueryData());
    ASSERT_EQ(0, m_manager.openArchive(1, m_session.c_str(), m_derivedDir.c_str()));
    EXPECT_EQ(derived("5_run3_1.hdf5"), m_manager.getDerivedArchiveFileName(1));
    ASSERT_EQ(0, m_manager.getData(&plot1, 0));
    ASSERT_EQ(0, m_manager.getData(&whole1, 0));
    EXPECT_EQ(m_sessionData.slotCount(100.0), whole1.getQueryData()->getLength());
    {
        SCOPED_TRACE("slot 1 with the session");
        expectSpeed(plot1.getQueryData(), m_sessionData);
        expectSpeed(whole1.getQueryData(), m_sessionData);
    }
    // Still two results per slot: nothing is shared across slots.
    EXPECT_NE(plot0.getQueryData(), plot1.getQueryData());

    // Every request leaves; the cache is then empty (a request that never ran
    // finds nothing to leave: 0, where a non-empty cache answers 27).
    for (fwkArchiveQueryImpl* q : {&whole0, &plot0, &plot1}) {
        EXPECT_EQ(0, m_manager.remove(q));
        EXPECT_EQ(nullptr, q->getQueryData());
    }
    fwkArchiveQueryImpl never(wks::kSpeedPath, 0);
    EXPECT_EQ(27, m_manager.remove(&never)); // whole1 is still there
    EXPECT_EQ(0, m_manager.remove(&whole1));
    EXPECT_EQ(0, m_manager.remove(&never));

    // A request left attached loses its result when the workspace closes.
    ASSERT_EQ(0, m_manager.getData(&whole0, 0));
    ASSERT_NE(nullptr, whole0.getQueryData());
    ASSERT_EQ(0, m_manager.close());
    EXPECT_EQ(nullptr, whole0.getQueryData());
    EXPECT_EQ(0, m_manager.remove(&never));
    EXPECT_FALSE(m_manager.isOpen());
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
    EXPECT_FALSE(m_manager.isArchiveOpen(1));
    EXPECT_STREQ("", m_manager.getFileName());

    // The derived archives outlive the slots (their deletion is the caller's),
    // marked with the data archive they were made for.
    const std::vector<std::pair<std::string, std::string>> made = {
        {derived0, m_session}, {derived1, m_other}, {derived("5_run3_1.hdf5"), m_session}};
    for (const auto& d : made) {
        SCOPED_TRACE(d.first);
        fwkArchiveImpl archive;
        ASSERT_EQ(0, archive.open(d.first.c_str()));
        fwkArchiveAttributeImpl* marker = archive.getAttribute(fwkWorkspaceManagerImpl::DERIVED_MARKER);
        ASSERT_NE(nullptr, marker);
        fwkVariant text;
        ASSERT_EQ(0, marker->get(&text));
        EXPECT_STREQ(d.second.c_str(), static_cast<const char*>(text.get(0, 0)));
        EXPECT_EQ(0, archive.close());
    }

    // A second session of work replaces the leftover derived archive.
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    EXPECT_EQ(derived0, m_manager.getDerivedArchiveFileName(0));
    ASSERT_EQ(0, m_manager.getData(&whole0, 0));
    expectSpeed(whole0.getQueryData(), m_sessionData);
    EXPECT_EQ(0, m_manager.remove(&whole0));
    ASSERT_EQ(0, m_manager.close());

    // No file is held: each opens for writing, no descriptor is left, and
    // each can be removed.
    for (const std::string& name :
         {m_wks, m_session, m_other, derived0, derived1, derived("5_run3_1.hdf5")}) {
        SCOPED_TRACE(name);
        fwkArchiveImpl archive;
        EXPECT_EQ(0, archive.open(name.c_str()));
        EXPECT_EQ(0, archive.close());
    }
    if (descriptors >= 0) {
        EXPECT_EQ(descriptors, openDescriptors());
    }
    for (const std::string& name :
         {m_wks, m_session, m_other, derived0, derived1, derived("5_run3_1.hdf5")}) {
        EXPECT_TRUE(std::filesystem::remove(name)) << name;
    }
}
