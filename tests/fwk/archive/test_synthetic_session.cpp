// The synthetic session archive of the test support: written, reopened through
// the archive model and checked for its metadata, its time bases, physically
// consistent channels and its laps.
#include "ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "SyntheticSession.h"
#include "fwkArchiveImpl.h"
#include "fwkPath.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test first calls openSession, which builds the model, writes it to a file, opens that file
// and looks up the session's group. The helpers then read through m_group, while m_session stays
// the source of the expected values. m_group comes from the open archive, so it is of use only
// between openSession and the next close; a second openSession fetches it anew.
class SyntheticSessionTest : public ArchiveTest {
protected:
    // Void because gtest's ASSERT macros leave a function with a plain return. The order matters:
    // the file must be complete before the archive opens it, and the group can be looked up only
    // in an open archive. It writes to the same file name on every call, so a test that calls it
    // twice closes the archive in between.
    void openSession(const SyntheticSessionOptions& options)
    {
        m_session = SyntheticSession(options);
        m_path = file("session.hdf5");
        ASSERT_EQ(m_session.write(m_path.c_str()), 0);
        ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
        m_group = m_archive.getGroup(synthetic::kGroup);
        ASSERT_NE(m_group, nullptr);
    }
    void TearDown() override
    {
        // A test may have closed the archive itself, as NamesOfOtherToolsStopTheLoad does, or may
        // have stopped before it was opened, so the close depends on the state and not on the
        // test's path.
        if (m_archive.isOpen()) {
            m_archive.close();
        }
        ArchiveTest::TearDown();
    }

    // The attribute's value into `value`; its type must be `type`.
    void attribute(const char* name, fwkTYPE type, fwkVariant* value)
    {
        fwkArchiveAttributeImpl* attr = m_group->getAttribute(name);
        ASSERT_NE(attr, nullptr) << name;
        ASSERT_EQ(attr->get(value), 0) << name;
        EXPECT_EQ(value->type(), type) << name;
    }
    double number(const char* name, fwkTYPE type)
    {
        fwkVariant value;
        attribute(name, type, &value);
        // An empty value gives -1.0, which none of the tests expects, so it shows up as a failed
        // comparison and not as a read past the end.
        return value.length() > 0 ? value.getAs<double>(0, 0) : -1.0;
    }
    // A text attribute up to its NUL, never beyond its length.
    std::string text(const char* name)
    {
        fwkVariant value;
        attribute(name, fwkTYPE_CHAR, &value);
        if (value.length() == 0) {
            return std::string();
        }
        const char* chars = static_cast<const char*>(value.get(0, 0));
        // The length of the attribute bounds the search, since stored text need not end in a NUL.
        return std::string(chars, strnlen(chars, value.length()));
    }
    // Reads all slots of the channel's dimension in one call and keeps column 0 of each row. It
    // returns a value, so it can use only EXPECT; after a failed read the caller goes on with
    // whatever was read, which is why ChannelsDescribeOneCircuit asserts the sizes before it
    // indexes.
    std::vector<double> column(fwkArchiveChannelImpl* channel)
    {
        std::vector<double> out;
        fwkVariant values;
        const unsigned long n = channel->getDimension()->getLength();
        EXPECT_EQ(channel->read(0, n, &values), 0);
        for (unsigned long i = 0; i < values.length(); ++i) {
            out.push_back(values.getAs<double>(i, 0));
        }
        return out;
    }
    // Fetches the times and the data of one event as two parallel lists, which must be of equal
    // length. It appends to both vectors and never clears them, so a caller that reuses a vector
    // has to clear it before comparing it again.
    void occurrences(const char* event, std::vector<unsigned int>* times,
                     std::vector<unsigned long long>* data)
    {
        fwkList<unsigned int> t;
        fwkList<unsigned long long> d;
        ASSERT_EQ(m_group->getEventOccurrences(event, &t, &d, 0), 0) << event;
        ASSERT_EQ(t.count(), d.count());
        for (int i = 0; i < t.count(); ++i) {
            times->push_back(t.at(i));
            data->push_back(d.at(i));
        }
    }

    SyntheticSession m_session;
    std::string m_path;
    fwkArchiveImpl m_archive;
    fwkArchiveGroupImpl* m_group = nullptr;
};

// Turns degrees back into metres: one degree of latitude is 6371000 * pi / 180, about 111194.93 m.
// It has to be the radius with which the default session lays out its positions, or the box and
// path length checks, which allow a millimetre, fail.
constexpr double kEarthRadiusM = 6371000.0;
constexpr double kPi = 3.14159265358979323846;

} // namespace

TEST_F(SyntheticSessionTest, SessionMetadata)
{
    openSession(SyntheticSessionOptions());
    EXPECT_EQ(text("carModel"), "ZX7");
    EXPECT_EQ(text("driver"), "Test Driver");
    EXPECT_EQ(text("time"), "202612161030");
    EXPECT_EQ(number("meteo", fwkTYPE_INT32), 1.0);

    // The lap in mm: the length of the path the positions follow, most of
    // the perimeter of the circuit's 1400 m x 700 m box.
    const double trackLength = number("trackLength", fwkTYPE_FLOAT64);
    // Compared exactly: the attribute is a 64-bit float, so the model's value has to come back
    // without any rounding.
    EXPECT_EQ(trackLength, m_session.trackLengthMm());
    double pathMm = 0.0;
    double lat0 = 0.0;
    double lon0 = 0.0;
    m_session.positionAt(0.0, &lat0, &lon0);
    const double degToMm = kEarthRadiusM * kPi / 180.0 * 1000.0;
    // Walks the lap in chords of 0.1 m, i.e. 100 mm. ceil adds a last, shorter chord, and the min
    // below stops it at the end of the lap: a lap of 4000050 mm takes 40001 steps, the last going
    // to 4000.05 m and not to 4000.1 m.
    const int steps = static_cast<int>(std::ceil(trackLength / 100.0));
    for (int i = 1; i <= steps; ++i) {
        double lat = 0.0;
        double lon = 0.0;
        m_session.positionAt(std::min(i * 0.1, trackLength / 1000.0), &lat, &lon);
        // A degree of longitude is shorter than one of latitude by the cosine of the latitude. The
        // cosine of 47 degrees serves for the whole circuit, as it does in the box check of
        // ChannelsDescribeOneCircuit. The chords are short enough for their sum to stay within 1
        // mm of the curved path.
        pathMm += std::hypot((lat - lat0) * degToMm, (lon - lon0) * degToMm * std::cos(47.0 * kPi / 180.0));
        lat0 = lat;
        lon0 = lon;
    }
    EXPECT_NEAR(trackLength, pathMm, 1.0);
    // The perimeter of the box is 2 * (1400 + 700) m = 4200000 mm, so the lap has to lie between
    // 3780000 and 4200000 mm.
    EXPECT_GT(trackLength, 0.9 * 4200000.0);
    EXPECT_LT(trackLength, 4200000.0);
}

TEST_F(SyntheticSessionTest, TimeBasesAndChannels)
{
    openSession(SyntheticSessionOptions());
    // 3 s lead, 4 laps of 80 s and 2 s tail: 325 s.
    EXPECT_EQ(m_session.durationMs(), 325000u);
    fwkList<fwkArchiveTimeDimImpl*> dims;
    ASSERT_NE(m_group->getTimeDims(&dims), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < dims.count(); ++i) {
        names.push_back(dims.at(i)->getName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"@event", "5.000000Hz", "100.000000Hz"}));

    // One row per time base. The slots are the duration times the rate, 325 s * 5 Hz = 1625 and
    // 325 s * 100 Hz = 32500. The last slot lies one period before the end: 1624 * 200 ms = 324800
    // and 32499 * 10 ms = 324990. A null unit means that the row's channels have no unit in
    // common; theirs are checked one by one after the loop.
    struct Dim {
        const char* name;
        double rate;
        unsigned long slots;
        unsigned int lastMs;
        std::vector<std::string> channels;
        const char* unit;
        fwkTYPE type;
    };
    const Dim expected[] = {
        {"5.000000Hz",
         5.0,
         1625,
         324800,
         {"@time", "@dist", "GPS_Latitude", "GPS_Longitude"},
         "deg",
         fwkTYPE_FLOAT64},
        {"100.000000Hz",
         100.0,
         32500,
         324990,
         {"@time", "@dist", "vVehicleIC", "nEngine"},
         nullptr,
         fwkTYPE_FLOAT32},
    };
    for (const Dim& e : expected) {
        SCOPED_TRACE(e.name);
        fwkArchiveTimeDimImpl* dim = m_group->getTimeDim(e.name);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getRate(), e.rate);
        EXPECT_EQ(dim->getLength(), e.slots);
        EXPECT_EQ(dim->getLength(), m_session.slotCount(e.rate));
        EXPECT_EQ(dim->getTimestamp(0), 0u);
        EXPECT_EQ(dim->getTimestamp(e.slots - 1), e.lastMs);
        fwkList<fwkArchiveChannelImpl*> channels;
        ASSERT_NE(dim->getChannels(&channels), nullptr);
        std::vector<std::string> channelNames;
        for (int i = 0; i < channels.count(); ++i) {
            channelNames.push_back(channels.at(i)->getName());
            // The first two channels are "@time" and "@dist", which every time base has; the row's
            // type and unit describe just the channels behind them.
            if (i >= 2) {
                EXPECT_EQ(channels.at(i)->getType(), e.type);
                if (e.unit != nullptr) {
                    EXPECT_STREQ(channels.at(i)->getUnit(), e.unit);
                }
            }
        }
        EXPECT_EQ(channelNames, e.channels);
    }
    fwkArchiveChannelImpl* speed = m_group->getChannel("vVehicleIC", 0);
    ASSERT_NE(speed, nullptr);
    EXPECT_STREQ(speed->getUnit(), "km/h");
    EXPECT_STREQ(m_group->getChannel("nEngine", 0)->getUnit(), "rpm");
}

// The file holds what the session model gives at a few moments, and the
// channels agree with one another: the distance grows as the speed says, each
// lap is one track length, each trigger lies at the same point of the circuit.
TEST_F(SyntheticSessionTest, ChannelsDescribeOneCircuit)
{
    openSession(SyntheticSessionOptions());
    fwkArchiveTimeDimImpl* fast = m_group->getTimeDim("100.000000Hz");
    fwkArchiveTimeDimImpl* slow = m_group->getTimeDim("5.000000Hz");
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(slow, nullptr);
    const std::vector<double> dist = column(fast->getDistChannel());
    const std::vector<double> speed = column(fast->getChannel("vVehicleIC"));
    const std::vector<double> rpm = column(fast->getChannel("nEngine"));
    const std::vector<double> slowDist = column(slow->getDistChannel());
    const std::vector<double> lat = column(slow->getChannel("GPS_Latitude"));
    const std::vector<double> lon = column(slow->getChannel("GPS_Longitude"));
    // The sizes are asserted before anything is indexed, because the loops below use the same
    // index for all columns of a time base.
    ASSERT_EQ(dist.size(), 32500u);
    ASSERT_EQ(speed.size(), dist.size());
    ASSERT_EQ(rpm.size(), dist.size());
    ASSERT_EQ(lat.size(), 1625u);
    ASSERT_EQ(lon.size(), lat.size());
    ASSERT_EQ(slowDist.size(), lat.size());

    // The first slot, the first trigger, a moment inside lap 0, the middle of lap 2 and the last
    // slot of the fast base. All are multiples of 10 ms, so ms / 10 is the exact slot at 100 Hz:
    // 41230 ms is slot 4123.
    for (unsigned int ms : {0u, 3000u, 41230u, 203000u, 324990u}) {
        SCOPED_TRACE(ms);
        const SyntheticSample s = m_session.sampleAt(ms);
        // The distance is stored in whole millimetres, so rounding may move it by up to 0.5. Speed
        // and engine speed are 32-bit floats, whose steps near 12500 rpm are about 0.001; hence a
        // tolerance for each.
        EXPECT_NEAR(dist[ms / 10], s.distanceMm, 0.5);
        EXPECT_NEAR(speed[ms / 10], s.speedKmh, 1e-3);
        EXPECT_NEAR(rpm[ms / 10], s.engineRpm, 1e-2);
        // Only multiples of 200 ms have a slot at 5 Hz: 3000 ms is slot 15, while 41230 ms falls
        // between two slots. The two time bases must agree exactly on the distance of a common
        // moment, and the positions, kept as 64-bit floats, match the model without a rounding
        // allowance.
        if (ms % 200 == 0) {
            EXPECT_EQ(slowDist[ms / 200], dist[ms / 10]);
            EXPECT_DOUBLE_EQ(lat[ms / 200], s.latitudeDeg);
            EXPECT_DOUBLE_EQ(lon[ms / 200], s.longitudeDeg);
        }
    }

    for (size_t i = 0; i + 1 < dist.size(); ++i) {
        // Strictly greater: the car moves by at least a millimetre in every 10 ms, in the lead-in
        // and the tail too.
        ASSERT_GT(dist[i + 1], dist[i]) << i;
        // mm per 10 ms to km/h; the speed changes little within 10 ms.
        const double kmh = (dist[i + 1] - dist[i]) * 0.36;
        // 1 mm per 10 ms is 0.1 m/s or 0.36 km/h, and the difference of two rounded distances may
        // be off by 1 mm. The tolerance has to cover that: at 50 km/h it is 0.55 km/h.
        ASSERT_NEAR(kmh, speed[i], speed[i] * 0.01 + 0.05) << i;
        ASSERT_GE(rpm[i], 4000.0) << i;
        ASSERT_LE(rpm[i], 12500.0) << i;
    }
    // The car brakes for its bends: the hairpin's speed is a fifth of the
    // top speed on the straights.
    const double slowest = *std::min_element(speed.begin(), speed.end());
    const double fastest = *std::max_element(speed.begin(), speed.end());
    EXPECT_GT(slowest, 50.0);
    EXPECT_LT(fastest, 350.0);
    EXPECT_GT(fastest, 4.0 * slowest);

    // Triggers at 3 s + k * 80 s, on slots of both time bases.
    const double lapMm = m_session.trackLengthMm();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const unsigned int t0 = 3000 + 80000 * k;
        const unsigned int t1 = t0 + 80000;
        // Both ends are rounded to whole millimetres, so a lap may be off by 1 mm. The 1e-9
        // degrees allowed for the positions below are about 0.1 mm on the ground.
        EXPECT_NEAR(dist[t1 / 10] - dist[t0 / 10], lapMm, 1.0);
        EXPECT_NEAR(lat[t1 / 200], lat[3000 / 200], 1e-9);
        EXPECT_NEAR(lon[t1 / 200], lon[3000 / 200], 1e-9);
    }
    // Every position lies in the 1400 m x 700 m box around 47 N 8 E; the
    // straights run along its edges and the hairpin reaches the west one.
    const double degToM = kEarthRadiusM * kPi / 180.0;
    // The extremes can start at 0 because x and y are measured from the centre of the box, so the
    // circuit reaches to both sides of zero on either axis.
    double west = 0.0;
    double east = 0.0;
    double south = 0.0;
    double north = 0.0;
    for (size_t i = 0; i < lat.size(); ++i) {
        const double y = (lat[i] - 47.0) * degToM;
        const double x = (lon[i] - 8.0) * degToM * std::cos(47.0 * kPi / 180.0);
        west = std::min(west, x);
        east = std::max(east, x);
        south = std::min(south, y);
        north = std::max(north, y);
    }
    // Three edges are met to the millimetre even at 5 Hz, since the car runs along them and some
    // slot falls on each. The hairpin only touches the west edge at its apex, which can lie
    // between two slots; at 60 km/h these are 3.3 m apart, so west is allowed to miss by up to 5
    // m.
    EXPECT_NEAR(east, 700.0, 1e-3);
    EXPECT_NEAR(north, 350.0, 1e-3);
    EXPECT_NEAR(south, -350.0, 1e-3);
    EXPECT_GE(west, -700.0 - 1e-3);
    EXPECT_LT(west, -695.0);
}

TEST_F(SyntheticSessionTest, LapsInTimeOrder)
{
    openSession(SyntheticSessionOptions());
    std::vector<unsigned int> times;
    std::vector<unsigned long long> data;
    occurrences("LAP_TRIGGER", &times, &data);
    // Four laps need five triggers: one starts each lap and the last closes lap 3. They lie at
    // 3000 + k * 80000 ms, and the data of each is its number k.
    EXPECT_EQ(times, (std::vector<unsigned int>{3000, 83000, 163000, 243000, 323000}));
    EXPECT_EQ(data, (std::vector<unsigned long long>{0, 1, 2, 3, 4}));
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(m_session.lapTriggerMs(k), times[static_cast<size_t>(k)]);
    }
    std::vector<unsigned int> invalid;
    std::vector<unsigned long long> invalidData;
    occurrences("LAP_INVALID", &invalid, &invalidData);
    ASSERT_EQ(invalid.size(), 1u);
    // Inside lap 2 (counted from 0): between the triggers with data 2 and 3.
    EXPECT_EQ(invalid[0], m_session.invalidMs());
    EXPECT_GT(invalid[0], times[2]);
    EXPECT_LT(invalid[0], times[3]);
    // The data of the event names the lap it invalidates, by the number of the trigger that starts
    // this lap.
    EXPECT_EQ(invalidData[0], 2u);
}

TEST_F(SyntheticSessionTest, OtherShapesOfSession)
{
    SyntheticSessionOptions options;
    options.laps = 1;
    // Needed with a single lap: the default invalidates lap 2, and a session is refused when that
    // lap is not among those driven. With -1 no lap is invalid and the event is missing from the
    // archive altogether, so getEvent gives null below.
    options.invalidLap = -1;
    options.lapSeconds = 30.0;
    // Without a lead-in the first trigger falls on the very first slot, at 0 ms. The session then
    // lasts 30 s of lap and the 2 s tail.
    options.leadSeconds = 0.0;
    options.slowRate = 10.0;
    options.fastRate = 50.0;
    options.meteo = 4;
    openSession(options);
    EXPECT_NE(m_group->getTimeDim("10.000000Hz"), nullptr);
    ASSERT_NE(m_group->getTimeDim("50.000000Hz"), nullptr);
    EXPECT_EQ(m_group->getTimeDim("50.000000Hz")->getLength(), 1600u); // 32 s at 50 Hz
    EXPECT_EQ(m_group->getEvent("LAP_INVALID"), nullptr);
    EXPECT_EQ(number("meteo", fwkTYPE_INT32), 4.0);
    std::vector<unsigned int> times;
    std::vector<unsigned long long> data;
    occurrences("LAP_TRIGGER", &times, &data);
    EXPECT_EQ(times, (std::vector<unsigned int>{0, 30000}));
    EXPECT_EQ(data, (std::vector<unsigned long long>{0, 1}));
}

// Explicit lap events: increasing triggers drive the laps (the lead-in ends at
// the first), any others are only written; the archive keeps the
// occurrences in time order.
TEST_F(SyntheticSessionTest, ExplicitLapEvents)
{
    SyntheticSessionOptions options;
    // Two laps, of 90000 ms and 180500 - 91000 = 89500 ms. The second invalid event falls on the
    // same millisecond as the last trigger, so equal times of different events have to survive
    // side by side.
    options.lapTriggersMs = {1000, 91000, 180500};
    options.lapInvalidMs = {100000, 180500};
    options.invalidLap = -1;
    options.lapSeconds = 90.0;
    openSession(options);
    EXPECT_EQ(m_session.lapCount(), 2);
    EXPECT_EQ(m_session.lapMs(1), 89500u);
    std::vector<unsigned int> times;
    std::vector<unsigned long long> data;
    occurrences("LAP_TRIGGER", &times, &data);
    EXPECT_EQ(times, options.lapTriggersMs);
    EXPECT_EQ(data, (std::vector<unsigned long long>{0, 1, 2}));
    std::vector<unsigned int> invalid;
    occurrences("LAP_INVALID", &invalid, &data);
    EXPECT_EQ(invalid, options.lapInvalidMs);
    // Every trigger lies on the line: a lap is one track length.
    const double lapStart = m_session.sampleAt(1000).distanceMm;
    // Laps of different length in time still cover the same distance. The samples come from the
    // model and not from the file, so no rounding to whole millimetres applies and 1e-3 mm is
    // enough.
    EXPECT_NEAR(m_session.sampleAt(91000).distanceMm - lapStart, m_session.trackLengthMm(), 1e-3);
    EXPECT_NEAR(m_session.sampleAt(180500).distanceMm - lapStart, 2.0 * m_session.trackLengthMm(), 1e-3);

    m_archive.close();
    // These triggers do not increase, so they drive no laps: the count falls back to options.laps.
    // They are still written as given, and come back sorted with the duplicate 91000 kept.
    options.lapTriggersMs = {91000, 1000, 91000};
    options.lapInvalidMs.clear();
    openSession(options);
    EXPECT_EQ(m_session.lapCount(), options.laps);
    // occurrences appends, so the triggers of the first session have to go before the new ones are
    // compared.
    times.clear();
    occurrences("LAP_TRIGGER", &times, &data);
    EXPECT_EQ(times, (std::vector<unsigned int>{1000, 91000, 91000}));
}

// Markers at lap fractions: the track's points hold one exactly at each; a
// lap with splits is just past each marker at its split.
TEST(SyntheticSessionModel, MarkersAndSplits)
{
    SyntheticSessionOptions options;
    options.lapTriggersMs = {1000, 91000, 179500};
    options.invalidLap = -1;
    options.lapSeconds = 90.0;
    options.markerFractions = {0.25, 0.6};
    // Split times count from the lap's own trigger. Lap 0 starts at 1000 ms, so its markers belong
    // to 21000 and 56000 ms of the session. There is one entry for two laps: the second lap is
    // driven without splits.
    options.markerSplitsMs = {{20000, 55000}};
    const SyntheticSession session(options);
    ASSERT_EQ(session.problem(), "");
    std::vector<int> markers;
    const std::vector<double> points = session.trackPoints(&markers);
    const double lapM = session.trackLengthMm() / 1000.0;
    ASSERT_EQ(markers.size(), 2u);
    // trackPoints fills markers with indices into the points it returns, one for each fraction and
    // in their order. The points are metres along the lap, from 0 to the full lap length.
    EXPECT_DOUBLE_EQ(points[static_cast<size_t>(markers[0])], 0.25 * lapM);
    EXPECT_DOUBLE_EQ(points[static_cast<size_t>(markers[1])], 0.6 * lapM);
    EXPECT_EQ(points.front(), 0.0);
    EXPECT_DOUBLE_EQ(points.back(), lapM);
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));

    const double lapStartMm = session.sampleAt(1000).distanceMm;
    for (size_t j = 0; j < 2; ++j) {
        const double markerMm = lapStartMm + options.markerFractions[j] * session.trackLengthMm();
        const double split = 1000.0 + options.markerSplitsMs[0][j];
        EXPECT_NEAR(session.sampleAt(split).distanceMm - markerMm, synthetic::kSplitMarginM * 1000.0, 1e-3);
        // timeAtDistanceMs is the inverse of the distance that sampleAt gives. At the split the
        // car is already past the marker by the margin, so it crossed the marker a little earlier,
        // by less than 100 ms. If the margin were zero, the first of these two checks would have
        // nothing to stand on.
        EXPECT_LT(session.timeAtDistanceMs(markerMm), split);
        EXPECT_GT(session.timeAtDistanceMs(markerMm), split - 100.0);
    }
    // Fitting the splits must not shift the finish: the lap still ends on the line at its closing
    // trigger.
    EXPECT_NEAR(session.sampleAt(91000).distanceMm - lapStartMm, session.trackLengthMm(), 1e-3);
}

namespace {

// Each lap covers exactly one track length, and speed and its slope run on
// smoothly across every inner trigger, where the lap distance starts again.
void expectLapsJoin(const SyntheticSession& session)
{
    for (int k = 0; k < session.lapCount(); ++k) {
        const double lapMm = session.sampleAt(session.lapTriggerMs(k + 1)).distanceMm -
                             session.sampleAt(session.lapTriggerMs(k)).distanceMm;
        EXPECT_NEAR(lapMm, session.trackLengthMm(), 1.0) << "lap " << k;
    }
    for (int k = 1; k < session.lapCount(); ++k) {
        const double at = session.lapTriggerMs(k);
        // Samples 1 ms before and after the trigger. Even at 350 km/h the car covers less than 0.1
        // m in that time, so the lap distance must be within a metre of its end before the trigger
        // and within a metre of zero after it, while speed and acceleration hardly change.
        const SyntheticSample before = session.sampleAt(at - 1.0);
        const SyntheticSample after = session.sampleAt(at + 1.0);
        EXPECT_NEAR(before.speedKmh, after.speedKmh, 0.05) << "trigger " << k;
        EXPECT_NEAR(before.accelerationMs2, after.accelerationMs2, 0.05) << "trigger " << k;
        EXPECT_GT(before.lapDistanceM, session.trackLengthMm() / 1000.0 - 1.0);
        EXPECT_LT(after.lapDistanceM, 1.0);
    }
}

} // namespace

// Laps of different times: each still covers exactly one lap, and speed and
// its slope run on smoothly across every inner trigger.
TEST(SyntheticSessionModel, LapsOfDifferentTimes)
{
    SyntheticSessionOptions options;
    options.laps = 6;
    options.lapSpreadSeconds = 2.0;
    const SyntheticSession session(options);
    ASSERT_TRUE(session.problem().empty()) << session.problem();
    std::vector<unsigned int> laps;
    for (int k = 0; k < options.laps; ++k) {
        laps.push_back(session.lapMs(k));
        EXPECT_NEAR(session.lapMs(k), 80000.0, 2000.0);
    }
    std::sort(laps.begin(), laps.end());
    // After sorting, equal lap times would be neighbours; finding none shows that no two laps last
    // the same number of milliseconds.
    EXPECT_EQ(std::adjacent_find(laps.begin(), laps.end()), laps.end());
    expectLapsJoin(session);
    // The event of the invalid lap stays inside its lap.
    EXPECT_GT(session.invalidMs(), session.lapTriggerMs(options.invalidLap));
    EXPECT_LT(session.invalidMs(), session.lapTriggerMs(options.invalidLap + 1));
}

// A driver's laps: each lap lasts its own time, a few tenths from the others
// and not the same profile stretched (its sectors differ from the others' by
// other shares), still one track length, running on smoothly across every
// trigger, each bend still near the grip; the same seed drives the same laps,
// another seed or car others.
TEST(SyntheticSessionModel, DriversLaps)
{
    SyntheticSessionOptions options;
    options.laps = 6;
    options.vehicleChannels = true;
    options.markerFractions = {1.0 / 3.0, 2.0 / 3.0};
    options.driverSeed = 7;
    const SyntheticSession session(options);
    ASSERT_TRUE(session.problem().empty()) << session.problem();
    const double lapMm = session.trackLengthMm();
    // Sector times of each lap, ms, from the car's passing of the markers.
    const auto sectors = [lapMm](const SyntheticSession& s, int k) {
        const double start = s.sampleAt(s.lapTriggerMs(k)).distanceMm;
        const double first = s.timeAtDistanceMs(start + lapMm / 3.0);
        const double second = s.timeAtDistanceMs(start + 2.0 * lapMm / 3.0);
        return std::vector<double>{first - s.lapTriggerMs(k), second - first, s.lapTriggerMs(k + 1) - second};
    };
    std::vector<unsigned int> laps;
    std::vector<std::vector<double>> split;
    for (int k = 0; k < options.laps; ++k) {
        SCOPED_TRACE(k);
        laps.push_back(session.lapMs(k));
        split.push_back(sectors(session, k));
        // The car's own lap lasts lapSeconds; the driver's are slower.
        EXPECT_GT(session.lapMs(k), 80000u);
        EXPECT_LT(session.lapMs(k), 82000u);
    }
    const auto [fastest, slowest] = std::minmax_element(laps.begin(), laps.end());
    EXPECT_GT(*slowest - *fastest, 200u);
    // A copy is sorted because fastest and slowest are iterators into laps. Sorting laps itself
    // would change what they point at, and would also break the pairing of laps[k] with split[k]
    // used below.
    std::vector<unsigned int> sorted = laps;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // A stretched profile keeps every sector's share of the lap; the fastest
    // lap is not the fastest in every sector.
    double theoretical = 0.0;
    for (size_t j = 0; j < 3; ++j) {
        double best = 1e9;
        double worstShare = 0.0;
        double bestShare = 1.0;
        for (int k = 0; k < options.laps; ++k) {
            best = std::min(best, split[k][j]);
            const double share = split[k][j] / laps[k];
            worstShare = std::max(worstShare, share);
            bestShare = std::min(bestShare, share);
        }
        theoretical += best;
        // 0.0005 of a lap of 80 s is 40 ms, the least by which a sector's share has to vary
        // between the laps.
        EXPECT_GT(worstShare - bestShare, 0.0005) << "sector " << j;
    }
    EXPECT_LT(theoretical, *fastest - 20.0);
    expectLapsJoin(session);
    // The slowest point of the lap's tightest bend: at 85 to 100 % of the
    // grip (the lap's share times the bend's), as the speed scale of the
    // session gives it.
    const SyntheticSessionOptions own = [&options] {
        SyntheticSessionOptions o = options;
        o.driverSeed = 0;
        return o;
    }();
    const SyntheticSession car(own);
    // Scans a lap in steps of 10 ms and returns the lateral acceleration at its slowest sample,
    // without its sign, which depends on the direction of the bend. For the same bend it grows
    // with the square of the speed, so the ratio to the car's own lap is the share of the grip
    // used: 0.85 means about 92 % of the speed.
    const auto slowestLateral = [](const SyntheticSession& s, int k) {
        double slowestKmh = 1e9;
        double lateral = 0.0;
        for (double ms = s.lapTriggerMs(k); ms < s.lapTriggerMs(k + 1); ms += 10.0) {
            const SyntheticSample x = s.sampleAt(ms);
            if (x.speedKmh < slowestKmh) {
                slowestKmh = x.speedKmh;
                lateral = std::fabs(x.lateralG);
            }
        }
        return lateral;
    };
    const double grip = slowestLateral(car, 0);
    for (int k = 0; k < options.laps; ++k) {
        const double share = slowestLateral(session, k) / grip;
        EXPECT_GT(share, 0.85) << "lap " << k;
        EXPECT_LE(share, 1.0) << "lap " << k;
    }

    struct Other {
        const char* what;
        void (*change)(SyntheticSessionOptions&);
        bool same;
    };
    // Each change is applied to a fresh copy of the options, so a session differs from the first
    // in one setting at most. The unchanged row guards the other direction: equal options must
    // reproduce all laps and sectors.
    const Other others[] = {
        {"the same seed", [](SyntheticSessionOptions&) {}, true},
        {"another seed", [](SyntheticSessionOptions& o) { o.driverSeed = 8; }, false},
        {"less grip", [](SyntheticSessionOptions& o) { o.gripG = 1.40; }, false},
        {"less power", [](SyntheticSessionOptions& o) { o.powerPerKg = 235.0; }, false},
    };
    for (const Other& other : others) {
        SCOPED_TRACE(other.what);
        SyntheticSessionOptions changed = options;
        other.change(changed);
        const SyntheticSession again(changed);
        ASSERT_TRUE(again.problem().empty()) << again.problem();
        int sameLaps = 0;
        int sameSectors = 0;
        for (int k = 0; k < options.laps; ++k) {
            sameLaps += again.lapMs(k) == laps[k] ? 1 : 0;
            const std::vector<double> sector = sectors(again, k);
            for (size_t j = 0; j < 3; ++j) {
                // Sector times are fractions of a millisecond apart at best, so they count as the
                // same below 1 ms. Six laps give 18 sectors; in a different session at most two of
                // them may coincide by chance.
                sameSectors += std::fabs(sector[j] - split[k][j]) < 1.0 ? 1 : 0;
            }
        }
        if (other.same) {
            EXPECT_EQ(sameLaps, options.laps);
            EXPECT_EQ(sameSectors, 3 * options.laps);
        } else {
            // Another car's own lap lasts lapSeconds too: a lap may meet one
            // of the first's to the millisecond, its sectors not.
            EXPECT_LE(sameLaps, 1);
            EXPECT_LE(sameSectors, 2);
        }
    }
}

// A raw speed with its conversion, and auxiliary channels behind the others.
TEST_F(SyntheticSessionTest, SpeedConversionAndExtraChannels)
{
    SyntheticSessionOptions options;
    options.laps = 1;
    options.invalidLap = -1;
    // The channel stores raw values from which the speed follows as 10 + 0.5 * raw: 100 km/h is
    // kept as (100 - 10) / 0.5 = 180. The polynomial lists its coefficients from the constant
    // upwards, so it reads 10, 0.5, 0.
    options.speedOffset = 10.0;
    options.speedGain = 0.5;
    options.extraChannels = 3;
    openSession(options);
    fwkArchiveChannelImpl* speed = m_group->getChannel(synthetic::kSpeed, 0);
    ASSERT_NE(speed, nullptr);
    const fwkVariant* poly = speed->getPolynomial();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->getAs<double>(0, 0), 10.0);
    EXPECT_EQ(poly->getAs<double>(1, 0), 0.5);
    EXPECT_EQ(poly->getAs<double>(2, 0), 0.0);
    fwkVariant raw;
    ASSERT_EQ(speed->read(1234, 1, &raw), 0);
    const double kmh = m_session.sampleAt(12340.0).speedKmh;
    // Slot 1234 at 100 Hz is the moment 12340 ms. The expected value passes through a 32-bit float
    // as the stored one does, which allows an exact comparison.
    EXPECT_EQ(raw.getAs<double>(0, 0), static_cast<double>(static_cast<float32_t>((kmh - 10.0) / 0.5)));
    EXPECT_EQ(raw.getAs<double>(0, 0), static_cast<double>(m_session.rawSpeed(kmh)));

    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_NE(m_group->getTimeDim("100.000000Hz")->getChannels(&channels), nullptr);
    // "@time", "@dist", the speed and the engine speed come first, then the three auxiliary
    // channels at indices 4 to 6.
    ASSERT_EQ(channels.count(), 7);
    EXPECT_STREQ(channels.at(4)->getName(), "aux001");
    EXPECT_STREQ(channels.at(6)->getName(), "aux003");
    fwkVariant value;
    ASSERT_EQ(channels.at(6)->read(1234, 1, &value), 0);
    // An auxiliary channel repeats the engine speed plus its number counted from 0, so aux003 adds
    // 2 and can be told from its neighbours.
    EXPECT_EQ(value.getAs<double>(0, 0),
              static_cast<double>(static_cast<float32_t>(m_session.sampleAt(12340.0).engineRpm + 2)));
}

TEST_F(SyntheticSessionTest, UnwritableOptionsAreRefused)
{
    struct Case {
        void (*change)(SyntheticSessionOptions&);
        const char* reason;
    };
    const Case cases[] = {
        {[](SyntheticSessionOptions& s) { s.laps = 0; }, "laps outside 1..999"},
        {[](SyntheticSessionOptions& s) { s.leadSeconds = s.lapSeconds; },
         "leadSeconds outside [0, lapSeconds)"},
        {[](SyntheticSessionOptions& s) { s.invalidLap = s.laps; }, "invalidLap outside -1..laps-1"},
        {[](SyntheticSessionOptions& s) { s.fastRate = 0.0; }, "rate outside 1..1000 Hz"},
        {[](SyntheticSessionOptions& s) { s.fastRate = s.slowRate; },
         "both rates give the same time dimension"},
        {[](SyntheticSessionOptions& s) { s.time = "2026121610"; }, "time is not twelve digits"},
        {[](SyntheticSessionOptions& s) { s.meteo = 5; }, "meteo outside 0..4"},
        {[](SyntheticSessionOptions& s) { s.driver = nullptr; }, "carModel or driver null"},
        {[](SyntheticSessionOptions& s) { s.speedGain = 0.0; }, "speed conversion not finite or of gain 0"},
        {[](SyntheticSessionOptions& s) { s.extraChannels = 10000; }, "extraChannels outside 0..9999"},
        {[](SyntheticSessionOptions& s) { s.lapSpreadSeconds = s.lapSeconds / 4.0; },
         "lapSpreadSeconds outside [0, lapSeconds / 4)"},
        {[](SyntheticSessionOptions& s) { s.lapSpreadSeconds = -0.5; },
         "lapSpreadSeconds outside [0, lapSeconds / 4)"},
        {[](SyntheticSessionOptions& s) { s.debugMessage = ""; },
         "debugMessage empty or longer than 64 characters"},
        {[](SyntheticSessionOptions& s) {
             // A uint32 holds 4294967295 mm, about 4295 km. 900 laps of the default circuit stay
             // below 900 * 4.2 = 3780 km, so the long east axis is needed as well: it makes a lap
             // about 80 km.
             s.laps = 900;
             s.semiAxisEastM = 20000.0;
         },
         "distance beyond the uint32 millimetres of \"@dist\""},
        {[](SyntheticSessionOptions& s) {
             // The lap would last 199 s, while 1.25 * 80 s allows less than 100 s. In the next
             // case the lap itself is a valid 80 s, and only the first trigger at 90 s comes too
             // late.
             s.lapTriggersMs = {1000, 200000};
         },
         "a lap of lapTriggersMs outside (0.5, 1.25) x lapSeconds"},
        {[](SyntheticSessionOptions& s) {
             s.lapTriggersMs = {90000, 170000};
         },
         "first of lapTriggersMs not inside the first lapSeconds"},
        {[](SyntheticSessionOptions& s) {
             s.markerFractions = {0.5, 0.5};
         },
         "markerFractions not increasing inside (0, 1)"},
        {[](SyntheticSessionOptions& s) { s.markerFractions = {1.0}; },
         "markerFractions not increasing inside (0, 1)"},
        {[](SyntheticSessionOptions& s) {
             s.markerFractions = {0.5};
             s.markerSplitsMs = {{80000}};
         },
         "markerSplitsMs entry not one increasing time per marker inside its lap"},
        {[](SyntheticSessionOptions& s) {
             s.markerFractions = {0.5};
             // Five entries for the four laps of the default session; the check is about their
             // number.
             s.markerSplitsMs = {{1}, {1}, {1}, {1}, {1}};
         },
         "markerSplitsMs for more laps than are driven"},
        {[](SyntheticSessionOptions& s) { s.earthRadiusM = 0.0; }, "earthRadiusM outside (1 km, 100000 km)"},
        {[](SyntheticSessionOptions& s) { s.gripG = 0.9; },
         "gripG outside 1..2 or powerPerKg outside 50..1000"},
        {[](SyntheticSessionOptions& s) { s.powerPerKg = 0.0; },
         "gripG outside 1..2 or powerPerKg outside 50..1000"},
        {[](SyntheticSessionOptions& s) { s.shiftUpRpm = 0.0; }, "shiftUpRpm not positive"},
        {[](SyntheticSessionOptions& s) { s.semiAxisNorthM = 60.0; },
         "semi-axes too small for the circuit's bends"},
        {[](SyntheticSessionOptions& s) { s.semiAxisEastM = 130.0; },
         "semi-axes too small for the circuit's bends"},
    };
    // One path for all cases: as no refused session may leave a file, none can find one left by
    // the case before it.
    const std::string path = file("refused.hdf5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Default options for every case, so that no change carries over into the next.
        SyntheticSessionOptions options;
        c.change(options);
        StderrCapture cap;
        EXPECT_EQ(writeSyntheticSession(path.c_str(), options), 23);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, std::string("Invalid synthetic session: ") + c.reason)) << log;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    StderrCapture cap;
    // A null path has a code of its own, 24, apart from the 23 of refused options; the options
    // passed here are the valid defaults.
    EXPECT_EQ(writeSyntheticSession(nullptr, SyntheticSessionOptions()), 24);
    EXPECT_TRUE(hasRecord(cap.text(), "Parameter <path> is null"));
}

namespace {

// Every sample of every channel, with the channels' paths, in tree order.
std::vector<std::pair<std::string, std::vector<double>>> allSamples(fwkArchiveImpl* archive)
{
    std::vector<std::pair<std::string, std::vector<double>>> out;
    fwkList<fwkArchiveChannelImpl*> channels;
    EXPECT_NE(archive->getAllChannels(&channels, 1), nullptr);
    for (int i = 0; i < channels.count(); ++i) {
        fwkArchiveChannelImpl* channel = channels.at(i);
        fwkPath path("", "::");
        std::vector<double> values;
        fwkVariant read;
        EXPECT_EQ(channel->read(0, channel->getDimension()->getLength(), &read), 0);
        for (unsigned long r = 0; r < read.length(); ++r) {
            for (unsigned long c = 0; c < read.depth(); ++c) {
                values.push_back(read.getAs<double>(r, c));
            }
        }
        out.emplace_back(channel->getPath(&path), values);
    }
    return out;
}

// A query of the speed over the second lap: values and time stamps.
std::vector<double> lapQuery(fwkArchiveImpl* archive)
{
    fwkArchiveGroupImpl* group = archive->getGroup(synthetic::kGroup);
    EXPECT_NE(group, nullptr);
    fwkArchiveChannelImpl* speed = group != nullptr ? group->getChannel(synthetic::kSpeed, 0) : nullptr;
    EXPECT_NE(speed, nullptr);
    std::vector<double> out;
    if (speed == nullptr) {
        return out;
    }
    fwkVariant values;
    fwkVariant stamps;
    fwkVariant dists;
    // The window starts 20 s after the first trigger of the default session and is 20 s long.
    // Value, time stamp and distance of each row go into one vector in turn, so one comparison
    // covers all three.
    EXPECT_EQ(speed->query(23000, 43000, 500, &values, &stamps, &dists, INTERPOLATION_LINEAR, 0), 0);
    for (unsigned long r = 0; r < values.length(); ++r) {
        out.push_back(values.getAs<double>(r, 0));
        out.push_back(stamps.getAs<double>(r, 0));
        out.push_back(dists.getAs<double>(r, 0));
    }
    return out;
}

} // namespace

// Archives touched by the common netCDF tools. A coordinate variable over a
// dimension of its own fits no time dimension: it stays in the file unread,
// and the archive opens whole without a record. A name that does not decode
// where the loaders read one (an attribute of a loaded item, a variable over a
// time dimension, a sub-group) stops the open with 13 and its record, and the
// file stays as it was.
TEST_F(SyntheticSessionTest, NamesOfOtherToolsStopTheLoad)
{
    openSession(SyntheticSessionOptions());
    const auto expected = allSamples(&m_archive);
    const auto expectedQuery = lapQuery(&m_archive);
    // The results of the untouched archive are taken first and the archive is closed before its
    // bytes are read, as these bytes are the seed of every edited copy below.
    ASSERT_EQ(m_archive.close(), 0);
    // Guards the later comparisons: two empty results would be equal as well and would prove
    // nothing.
    ASSERT_GT(expected.size(), 6u);
    ASSERT_FALSE(expectedQuery.empty());
    const std::vector<char> seedBytes = bytes(m_path);
    // Wraps an edit of the session's group as an edit of the whole file, since netCDF gives each
    // group an id of its own. The returned lambda captures edit by value because it runs after the
    // parameter is gone.
    auto inGroup = [](const std::function<void(int)>& edit) {
        return [edit](int nc) {
            int group = -1;
            ASSERT_EQ(nc_inq_grp_ncid(nc, "GRO_000_RWF_0000_Orvane", &group), NC_NOERR);
            edit(group);
        };
    };

    const std::string coordinate = file("coordinate.hdf5");
    editedCopy(seedBytes, coordinate, inGroup([](int group) {
                   int dim = -1;
                   int var = -1;
                   // The variable bears the name of its dimension, which is what makes it a
                   // coordinate variable in netCDF. The dimension is new and belongs to this
                   // variable alone, unlike in the "temp" case below.
                   ASSERT_EQ(nc_def_dim(group, "time", 4, &dim), NC_NOERR);
                   ASSERT_EQ(nc_def_var(group, "time", NC_DOUBLE, 1, &dim, &var), NC_NOERR);
                   const double nan = std::nan("");
                   ASSERT_EQ(nc_put_att_double(group, var, "_FillValue", NC_DOUBLE, 1, &nan), NC_NOERR);
                   ASSERT_EQ(nc_put_att_text(group, var, "units", 24, "seconds since 2026-12-16"), NC_NOERR);
               }));
    // Read before the archive is opened and compared again after it is closed, which shows that
    // opening, reading and querying wrote nothing into the file.
    const std::vector<char> before = bytes(coordinate);
    {
        fwkArchiveImpl archive;
        StderrCapture cap;
        ASSERT_EQ(archive.open(coordinate.c_str(), 1), 0) << cap.text();
        EXPECT_EQ(allSamples(&archive), expected);
        EXPECT_EQ(lapQuery(&archive), expectedQuery);
        ASSERT_EQ(archive.close(), 0);
        EXPECT_EQ(countRecords(cap.text()), 0) << cap.text();
    }
    EXPECT_EQ(bytes(coordinate), before);

    const HostileCase cases[] = {
        {"history attribute of the root",
         [](int nc) {
             const char history[] = "Mon Dec 14 10:00:00 2026: ncatted -a units,,o,c,ms touched.hdf5";
             // sizeof counts the closing NUL of the literal, which does not belong in a netCDF
             // text attribute, hence the - 1.
             ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, "history", sizeof history - 1, history), NC_NOERR);
         },
         13, "Unable to decode attribute name history"},
        {"units attribute of a group",
         inGroup([](int group) { ASSERT_EQ(nc_put_att_text(group, NC_GLOBAL, "units", 2, "ms"), NC_NOERR); }),
         13, "Unable to decode attribute name units"},
        {"units attribute of a channel",
         inGroup([](int group) { ASSERT_EQ(nc_put_att_text(group, 0, "units", 3, "n/a"), NC_NOERR); }), 13,
         "Unable to decode attribute name units"},
        {"attribute of the archive's form that does not decode",
         [](int nc) { ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, "ARC_units", 2, "ms"), NC_NOERR); }, 13,
         "<encodedName> is too short"},
        {"variable over a time dimension", inGroup([](int group) {
             int dim = -1;
             int var = -1;
             // Uses a time dimension that the archive already has, so the loader takes the new
             // variable for one of its channels and has to decode its name.
             ASSERT_EQ(nc_inq_dimid(group, "DIM_001_____0000_", &dim), NC_NOERR);
             ASSERT_EQ(nc_def_var(group, "temp", NC_FLOAT, 1, &dim, &var), NC_NOERR);
         }),
         13, "Unable to decode name"},
        {"sub-group of the root",
         [](int nc) {
             int sub = -1;
             ASSERT_EQ(nc_def_grp(nc, "provenance", &sub), NC_NOERR);
             ASSERT_EQ(nc_put_att_text(sub, NC_GLOBAL, "tool", 6, "xarray"), NC_NOERR);
         },
         13, "Unable to decode name"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The position of c within the array, 0 to 5, gives each case a file of its own. It
        // depends on c being a reference to the array element; a copy would have another address.
        const std::string path = file(std::string("touched_") + std::to_string(&c - cases) + ".hdf5");
        editedCopy(seedBytes, path, c.edit);
        expectRefusedUnchanged(path, c.code, c.message);
    }
}
