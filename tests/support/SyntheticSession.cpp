// Writer of the synthetic session archive (see SyntheticSession.h).
#include "SyntheticSession.h"

#include "fwkArchiveImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGridM = 0.25;      // step of the circuit's and the speed profile's tables
constexpr double kTrackPointM = 5.0; // spacing of the track file's points
// Per time dimension: writeTimeDim() holds a SyntheticSample for each slot in memory at once. At
// 1000 Hz, one slot per millisecond, the limit is a session of about 5 h 33 min.
constexpr unsigned long kMaxSlots = 20000000;
constexpr double kMaxDistanceMm = 4.0e9; // "@dist" is uint32

// A six-speed box: the ratio of each gear, and the road speed at the top
// engine speed (shiftUpRpm) in a gear of ratio 1 for the car's own lap (a
// session driven faster or slower scales it alike). Second gear tops out at
// 105 km/h, sixth beyond what the power gives against the drag; each upshift
// lands at 70 to 80 % of the top engine speed.
constexpr double kGearRatios[] = {2.91, 2.04, 1.43, 1.07, 0.85, 0.68};
constexpr double kTopKmhAtRatio1 = 214.2;

// Lap k lasts lapSeconds + kLapPattern[k % 10] * lapSpreadSeconds.
constexpr double kLapPattern[] = {0.35, -0.2, 0.8, -0.55, 0.1, -1.0, 0.6, -0.4, 1.0, -0.75};
// A lap of another duration than lapSeconds gains or loses its time between
// ramps of this fraction of the lap at either end.
constexpr double kLapWarpRamp = 0.1;

// The circuit: straights along the edges of the box of the semi-axes, a
// group of bends at each corner of the box and esses on the top straight.
// A bend: degrees turned (positive to the left) on a radius, in metres. The
// curvature changes between straights and bends over kBlendM.
struct Bend {
    double degrees;
    double radiusM;
};
constexpr double kBlendM = 25.0;
// The degrees of each corner must add up to 90 and those of the esses to 0, or the lap does not
// close: the hairpin corner is 135 - 45. Each bend must also be longer than kBlendM, or
// bendStretches() returns nothing; this one, the shortest, measures 31.4 m.
const std::vector<Bend> kBendsSE = {{90.0, 20.0}};                                 // from east to north
const std::vector<Bend> kBendsNE = {{90.0, 60.0}};                                 // north to west
const std::vector<Bend> kBendsEsses = {{30.0, 70.0}, {-60.0, 70.0}, {30.0, 70.0}}; // heading west
const std::vector<Bend> kBendsNW = {{135.0, 15.0}, {-45.0, 50.0}};                 // west to south: a hairpin
const std::vector<Bend> kBendsSW = {{90.0, 35.0}};                                 // south to east
constexpr double kLineFraction = 0.4;   // the lap line on the bottom straight, from its start
constexpr double kEssesFraction = 0.45; // where the esses begin on the top straight

// The car (its grip and power are options), at the speed of the lap it was
// designed for; a session of another lap time drives the same profile
// faster or slower.
constexpr double kBrakingMs2 = 1.2 * synthetic::kGravity;  // braking in a straight line
constexpr double kTractionMs2 = 0.8 * synthetic::kGravity; // accelerating in a straight line
constexpr double kDragPerM = 0.0004;                       // aerodynamic deceleration per (m/s)^2
constexpr double kTopSpeedMs = 100.0;                      // never reached: the power ends at about 80 m/s
constexpr double kSmoothingM = 12.5;                       // the driver's speed, averaged over +- this, twice
constexpr double kBrakeBarPerMs2 = 8.0;                    // brake pressure per m/s^2 of demand
constexpr double kMaxBrakeBar = 120.0;
constexpr double kWheelbaseM = 3.6;
constexpr double kSteeringRatio = 12.0;
constexpr double kPitchDegPerG = -0.6; // nose dives under braking

// The driver of a driverSeed: each lap takes every group of bends but the
// last before the line at a share of the grip, the lap's own share down to
// kLeastLapShare times a share of the group down to kLeastBendShare; laps k
// and k + kDriverLaps alike.
constexpr double kLeastLapShare = 0.90;
constexpr double kLeastBendShare = 0.95;
constexpr int kDriverLaps = 10;

bool isTwelveDigits(const char* text)
{
    if (text == nullptr || std::strlen(text) != 12) {
        return false;
    }
    for (int i = 0; i < 12; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

bool strictlyIncreasing(const std::vector<unsigned int>& times)
{
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] <= times[i - 1]) {
            return false;
        }
    }
    return true;
}

// Why explicit triggers that drive the laps cannot be driven; empty when they can.
std::string drivenTriggersProblem(const SyntheticSessionOptions& s)
{
    const std::vector<unsigned int>& t = s.lapTriggersMs;
    if (t.front() >= s.lapSeconds * 1000.0) {
        return "first of lapTriggersMs not inside the first lapSeconds";
    }
    for (size_t k = 1; k < t.size(); ++k) {
        // The speed profile stays positive for these lap durations.
        const double ratio = (t[k] - t[k - 1]) / (s.lapSeconds * 1000.0);
        // For a lapSeconds of 20 a lap may last between 10 and 25 s. At 1.25 the warp in
        // sampleAt() slows the profile to 1 - 0.25 / 1.25 x 1.11 = 0.78 of its speed at the least.
        // The negated test also refuses a NaN ratio, as this runs before the constructor has
        // checked lapSeconds.
        if (!(ratio > 0.5 && ratio < 1.25)) {
            return "a lap of lapTriggersMs outside (0.5, 1.25) x lapSeconds";
        }
    }
    return std::string();
}

std::string markersProblem(const SyntheticSessionOptions& s, const std::vector<double>& lapStart)
{
    const std::vector<double>& f = s.markerFractions;
    for (size_t j = 0; j < f.size(); ++j) {
        if (!(f[j] > 0.0 && f[j] < 1.0) || (j > 0 && f[j] <= f[j - 1])) {
            return "markerFractions not increasing inside (0, 1)";
        }
    }
    if (s.markerSplitsMs.size() + 1 > lapStart.size()) {
        return "markerSplitsMs for more laps than are driven";
    }
    for (size_t k = 0; k < s.markerSplitsMs.size(); ++k) {
        const std::vector<unsigned int>& split = s.markerSplitsMs[k];
        const double lapMs = (lapStart[k + 1] - lapStart[k]) * 1000.0;
        // An empty entry leaves its lap to the speed profile: splitDistance() returns false for
        // it.
        if (split.empty()) {
            continue;
        }
        // These rules keep the time between neighbouring splits, from the line to the first and
        // from the last to the next line, above zero; splitDistance() divides by it.
        if (split.size() != f.size() || !strictlyIncreasing(split) || split.front() == 0 ||
            split.back() >= lapMs) {
            return "markerSplitsMs entry not one increasing time per marker inside its lap";
        }
    }
    return std::string();
}

// Slots lie on whole milliseconds, so the step is cut down: 30 Hz gives 33 ms, not 33.3. Rates of
// 1 to 1000 Hz, which the constructor demands, keep the step between 1000 and 1 ms and so never 0.
unsigned int stepMs(double rate)
{
    return static_cast<unsigned int>(static_cast<int>(1000.0 / rate));
}

// A draw in [0, 1) fixed by (seed, lap, what): splitmix64 of the three.
double draw(unsigned int seed, int lap, int what)
{
    // The seed takes the upper 32 bits, the lap those from bit 8 and what the lowest 8, so what
    // must stay below 256 or it would run into the lap. Here it is at most 5.
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | static_cast<std::uint64_t>(lap) << 8 |
                       static_cast<std::uint64_t>(what)) +
                      0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 of the 64 bits over 2^53: the values are exact in a double and the largest stays
    // below 1.
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

// Heading turned over the first x metres of a stretch.
double turned(double length, double k0, double k1, double x)
{
    // The integral of curvatureIn() from 0 to x; the two must change together, or headings and
    // curvature disagree. A whole stretch turns by the mean of its end curvatures times its
    // length: from 0 to 1/20 over 25 m that is 0.625 rad. The early return also avoids dividing by
    // a length of 0.
    if (k0 == k1 || length <= 0.0) {
        return k0 * x;
    }
    return k0 * x + (k1 - k0) / 2.0 * (x - length / kPi * std::sin(kPi * x / length));
}

double curvatureIn(double length, double k0, double k1, double x)
{
    if (k0 == k1 || length <= 0.0) {
        return k0;
    }
    // A half cosine from k0 to k1, flat at both ends, so that the curvature has no kink where
    // stretches meet and the steering angle moves smoothly.
    return k0 + (k1 - k0) * (1.0 - std::cos(kPi * x / length)) / 2.0;
}

// Where stretches of (length, k0, k1) lead from the origin heading along x,
// and the furthest they reach along x: Simpson's rule on their headings.
void displacement(const std::vector<std::array<double, 3>>& stretches, double* x, double* y, double* furthest)
{
    *x = 0.0;
    *y = 0.0;
    *furthest = 0.0;
    double heading = 0.0;
    for (const std::array<double, 3>& st : stretches) {
        const int n = std::max(1, static_cast<int>(std::ceil(st[0] / kGridM)));
        const double h = st[0] / n;
        for (int i = 0; i < n; ++i) {
            const double a = heading + turned(st[0], st[1], st[2], i * h);
            const double m = heading + turned(st[0], st[1], st[2], (i + 0.5) * h);
            const double b = heading + turned(st[0], st[1], st[2], (i + 1) * h);
            *x += h / 6.0 * (std::cos(a) + 4.0 * std::cos(m) + std::cos(b));
            *y += h / 6.0 * (std::sin(a) + 4.0 * std::sin(m) + std::sin(b));
            *furthest = std::max(*furthest, *x);
        }
        heading += turned(st[0], st[1], st[2], st[0]);
    }
}

// The stretches of a group of bends between two straights: the curvature
// blends into each bend over kBlendM; a bend's own arc is what its angle
// leaves of that. Empty when a bend is too short for its blends.
std::vector<std::array<double, 3>> bendStretches(const std::vector<Bend>& bends)
{
    std::vector<std::array<double, 3>> out;
    double previous = 0.0;
    for (const Bend& bend : bends) {
        const double k = (bend.degrees > 0.0 ? 1.0 : -1.0) / bend.radiusM;
        // A blend turns half as much as the full curvature would over its length, so the one
        // before and the one after a bend together cost it one kBlendM of arc. 90 degrees on 20 m
        // make 31.4 m, which leaves 6.4 m at full curvature.
        const double arc = std::fabs(bend.degrees) * kPi / 180.0 * bend.radiusM - kBlendM;
        if (arc <= 0.0) {
            return {};
        }
        out.push_back({kBlendM, previous, k});
        out.push_back({arc, k, k});
        previous = k;
    }
    out.push_back({kBlendM, previous, 0.0});
    return out;
}

// A periodic running minimum over +- w entries, in one pass: the window's
// candidates are kept in a queue of rising values.
std::vector<double> runningMin(const std::vector<double>& values, int w)
{
    const int n = static_cast<int>(values.size());
    std::vector<double> out(values.size());
    if (n == 0) {
        return out;
    }
    if (2 * w + 1 >= n) {
        std::fill(out.begin(), out.end(), *std::min_element(values.begin(), values.end()));
        return out;
    }
    // The remainder of a negative position is negative, hence the second one: position -1 of 10
    // entries is 9.
    const auto at = [&values, n](int k) { return values[static_cast<size_t>((k % n + n) % n)]; };
    std::deque<int> window; // positions k, their values rising from the front
    for (int k = -w; k < n + w; ++k) {
        // An earlier value that is no smaller than the new one leaves the window sooner and can no
        // longer be its minimum. A position enters and leaves the queue once, so the cost does not
        // multiply with w.
        while (!window.empty() && at(window.back()) >= at(k)) {
            window.pop_back();
        }
        window.push_back(k);
        const int i = k - w; // the window [i - w, i + w] is complete
        if (i < 0) {
            continue;
        }
        while (window.front() < i - w) {
            window.pop_front();
        }
        out[static_cast<size_t>(i)] = at(window.front());
    }
    return out;
}

// A periodic running mean over +- w entries.
std::vector<double> runningMean(const std::vector<double>& values, int w)
{
    const int n = static_cast<int>(values.size());
    std::vector<double> out(values.size());
    double sum = 0.0;
    for (int j = -w; j <= w; ++j) {
        sum += values[static_cast<size_t>(((j % n) + n) % n)];
    }
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = sum / (2 * w + 1);
        sum +=
            values[static_cast<size_t>((i + w + 1) % n)] - values[static_cast<size_t>(((i - w) % n + n) % n)];
    }
    return out;
}

// The share of the lap's time warp done at fraction u of the lap (0 at
// 0, 1 at 1), with its first and second derivatives: a plateau of slope
// between smooth ramps, so that both ends keep the base lap's speed and
// acceleration.
void lapWarp(double u, double* h, double* slope, double* bend)
{
    const double r = kLapWarpRamp;
    // The slope of the plateau, chosen so that the area under the slope is 1: two ramps of mean p
    // / 2 over r and the plateau over 1 - 2r give p(1 - r) = 1. With r = 0.1 it is 1.11.
    const double p = 1.0 / (1.0 - r);
    const auto rampUp = [](double x) { return x * x * x - x * x * x * x / 2.0; }; // integral of 3x^2 - 2x^3
    if (u < r) {
        const double x = u / r;
        *h = p * r * rampUp(x);
        *slope = p * (3.0 * x * x - 2.0 * x * x * x);
        *bend = p * (6.0 * x - 6.0 * x * x) / r;
    } else if (u > 1.0 - r) {
        const double x = (1.0 - u) / r;
        *h = 1.0 - p * r * rampUp(x);
        *slope = p * (3.0 * x * x - 2.0 * x * x * x);
        *bend = -p * (6.0 * x - 6.0 * x * x) / r;
    } else {
        *h = p * (r / 2.0 + u - r);
        *slope = p;
        *bend = 0.0;
    }
}

} // namespace

// Checks the options, lays out the circuit, drives it and sets the lap starts, in that order,
// since a stage reads what the one before has set. The first problem found stays in m_problem and
// ends the work. After an early return m_lapStart may still be empty, so the methods that read it
// need a session without a problem.
SyntheticSession::SyntheticSession(const SyntheticSessionOptions& options) : m_options(options)
{
    const SyntheticSessionOptions& s = m_options;
    auto finite = [](double v) { return std::isfinite(v); };
    // Triggers {5000, 25000, 46000} drive two laps of 20 and 21 s after a lead of 5 s. A single
    // trigger or a list out of order does not drive: the laps then follow the options, and the
    // list is merely written as events.
    const bool drivenTriggers = s.lapTriggersMs.size() >= 2 && strictlyIncreasing(s.lapTriggersMs);
    const int drivenLaps = drivenTriggers ? static_cast<int>(s.lapTriggersMs.size()) - 1 : s.laps;
    m_leadS = drivenTriggers ? s.lapTriggersMs.front() / 1000.0 : s.leadSeconds;
    if (drivenTriggers) {
        m_problem = drivenTriggersProblem(s);
    }
    if (!m_problem.empty()) {
    } else if (s.laps < 1 || s.laps > 999 || drivenLaps > 999) {
        m_problem = "laps outside 1..999";
    } else if (!finite(s.lapSeconds) || s.lapSeconds <= 0.0) {
        m_problem = "lapSeconds not positive";
    } else if (!finite(s.lapSpreadSeconds) || s.lapSpreadSeconds < 0.0 ||
               s.lapSpreadSeconds >= s.lapSeconds / 4.0) {
        // kLapPattern runs from -1 to 1, so the pattern changes a lap by no more than a quarter of
        // lapSeconds either way, which keeps the warped speed in sampleAt() positive.
        m_problem = "lapSpreadSeconds outside [0, lapSeconds / 4)";
    } else if (!finite(s.leadSeconds) || s.leadSeconds < 0.0 || s.leadSeconds >= s.lapSeconds) {
        m_problem = "leadSeconds outside [0, lapSeconds)";
    } else if (!finite(s.tailSeconds) || s.tailSeconds < 0.0) {
        m_problem = "tailSeconds negative";
    } else if (s.invalidLap < -1 || s.invalidLap >= drivenLaps) {
        m_problem = "invalidLap outside -1..laps-1";
    } else if (!(s.slowRate >= 1.0 && s.slowRate <= 1000.0) || !(s.fastRate >= 1.0 && s.fastRate <= 1000.0)) {
        // Written as a negated range so that NaN fails too.
        m_problem = "rate outside 1..1000 Hz";
    } else if (timeDimName(s.slowRate) == timeDimName(s.fastRate)) {
        // Names carry six decimals, so two unequal rates such as 10 and 10.0000001 Hz would share
        // one; comparing the names and not the numbers catches that.
        m_problem = "both rates give the same time dimension";
    } else if (s.lapDistanceMm && s.vehicleChannels) {
        m_problem = "lapDistanceMm and vehicleChannels both write Distance";
    } else if (!(s.semiAxisEastM > 0.0 && s.semiAxisEastM <= 50000.0) ||
               !(s.semiAxisNorthM > 0.0 && s.semiAxisNorthM <= 50000.0)) {
        m_problem = "semi-axis outside (0, 50 km]";
    } else if (!(std::fabs(s.centreLatDeg) <= 80.0) || !(std::fabs(s.centreLonDeg) <= 180.0)) {
        // positionAt() divides by the cosine of the latitude, which falls to 0 towards the poles.
        m_problem = "centre outside the mapped latitudes";
    } else if (s.carModel == nullptr || s.driver == nullptr) {
        m_problem = "carModel or driver null";
    } else if (s.meteo < 0 || s.meteo > 4) {
        m_problem = "meteo outside 0..4";
    } else if (!isTwelveDigits(s.time)) {
        m_problem = "time is not twelve digits";
    } else if ((drivenTriggers
                    ? s.lapTriggersMs.back() / 1000.0 + s.tailSeconds
                    : s.leadSeconds + s.laps * (s.lapSeconds + s.lapSpreadSeconds) + s.tailSeconds) *
                   1000.0 >
               86400000.0) {
        m_problem = "session longer than a day";
    } else if (!finite(s.speedOffset) || !finite(s.speedGain) || s.speedGain == 0.0) {
        // rawSpeed() divides by the gain.
        m_problem = "speed conversion not finite or of gain 0";
    } else if (s.extraChannels < 0 || s.extraChannels > 9999) {
        m_problem = "extraChannels outside 0..9999";
    } else if (s.debugMessage != nullptr && (s.debugMessage[0] == '\0' || std::strlen(s.debugMessage) > 64)) {
        m_problem = "debugMessage empty or longer than 64 characters";
    } else if (!(s.earthRadiusM > 1000.0 && s.earthRadiusM < 1.0e8)) {
        m_problem = "earthRadiusM outside (1 km, 100000 km)";
    } else if (!(s.shiftUpRpm > 0.0 && finite(s.shiftUpRpm))) {
        m_problem = "shiftUpRpm not positive";
    } else if (!finite(s.rollDegPerG)) {
        m_problem = "rollDegPerG not finite";
    } else if (!(s.gripG >= 1.0 && s.gripG <= 2.0) || !(s.powerPerKg >= 50.0 && s.powerPerKg <= 1000.0)) {
        m_problem = "gripG outside 1..2 or powerPerKg outside 50..1000";
    }
    if (!m_problem.empty()) {
        return;
    }

    m_problem = buildCircuit();
    if (!m_problem.empty()) {
        return;
    }
    buildSpeedProfiles(drivenLaps);

    // Trigger times: whole milliseconds of deviation per lap, from lapSeconds
    // or, for the driver's laps, from the whole milliseconds each lasts.
    m_lapStart.resize(drivenLaps + 1);
    // Sums over the laps before lap k, so a start includes the deviations of earlier laps but not
    // its own. With lapSeconds 20 and lapSpreadSeconds 0.5 the first two laps deviate by 0.35 x
    // 500 = 175 ms and by -100 ms: laps 1 and 2 start 20.175 s and 40.075 s after the lead.
    double deviationMs = 0.0;
    double drivenMs = 0.0;
    const size_t pattern = sizeof kLapPattern / sizeof kLapPattern[0];
    for (int k = 0; k <= drivenLaps; ++k) {
        if (drivenTriggers) {
            m_lapStart[k] = s.lapTriggersMs[k] / 1000.0;
            continue;
        }
        m_lapStart[k] =
            s.leadSeconds + (m_driven.empty() ? k * s.lapSeconds : drivenMs / 1000.0) + deviationMs / 1000.0;
        deviationMs += std::round(kLapPattern[k % pattern] * s.lapSpreadSeconds * 1000.0);
        if (!m_driven.empty()) {
            // A driver's lap lasts as long as its own profile, so that the warp has no more to
            // make up than the pattern's deviation and the rounding.
            drivenMs += static_cast<double>(std::llround(lapProfile(k).tau.back() * 1000.0));
        }
    }

    double leadS = 0.0;
    double speed = 0.0;
    double acceleration = 0.0;
    // Runs the own profile backwards from the line: for a negative time profileAt() gives a
    // negative distance, and its opposite is the way driven before the first trigger. sampleAt()
    // then starts the session at distance 0.
    profileAt(m_own, -m_leadS, &leadS, &speed, &acceleration);
    m_leadM = -leadS;

    m_problem = markersProblem(s, m_lapStart);
    if (!m_problem.empty()) {
        return;
    }
    if (sampleAt(durationMs()).distanceMm >= kMaxDistanceMm) {
        m_problem = "distance beyond the uint32 millimetres of \"@dist\"";
    } else if (slotCount(s.fastRate) > kMaxSlots || slotCount(s.slowRate) > kMaxSlots) {
        m_problem = "more than 20000000 slots";
    }
}

unsigned int SyntheticSession::lapTriggerMs(int k) const
{
    // Rounded, not cut: 20.175 s may lie just below its value in binary, and cutting would lose a
    // millisecond. k runs from 0 to lapCount(), whose trigger ends the last lap.
    return static_cast<unsigned int>(std::llround(m_lapStart[k] * 1000.0));
}

unsigned int SyntheticSession::invalidMs() const
{
    const int k = m_options.invalidLap;
    return static_cast<unsigned int>(std::llround((m_lapStart[k] + m_lapStart[k + 1]) * 500.0));
}

std::vector<unsigned int> SyntheticSession::triggerEventsMs() const
{
    // A given list is returned as it stands, even one that did not drive the laps because it is
    // too short or out of order.
    if (!m_options.lapTriggersMs.empty()) {
        return m_options.lapTriggersMs;
    }
    std::vector<unsigned int> times;
    for (int k = 0; k <= lapCount(); ++k) {
        times.push_back(lapTriggerMs(k));
    }
    return times;
}

std::vector<unsigned int> SyntheticSession::invalidEventsMs() const
{
    if (!m_options.lapInvalidMs.empty()) {
        return m_options.lapInvalidMs;
    }
    return m_options.invalidLap >= 0 ? std::vector<unsigned int>{invalidMs()} : std::vector<unsigned int>();
}

double SyntheticSession::timeAtDistanceMs(double distanceMm) const
{
    // The car never stops: distance grows with time.
    double low = 0.0;
    double high = durationMs();
    if (sampleAt(high).distanceMm < distanceMm) {
        return high;
    }
    // Halves the interval while the distance at high stays at or above the one sought. Even a
    // whole day of 86400000 ms gets below 1e-6 ms after 47 halvings, so the limit of 64 is a mere
    // backstop. A distance before the start ends up at 0, to within that margin.
    for (int i = 0; i < 64 && high - low > 1e-6; ++i) {
        const double mid = (low + high) / 2.0;
        (sampleAt(mid).distanceMm < distanceMm ? low : high) = mid;
    }
    return high;
}

std::vector<double> SyntheticSession::trackPoints(std::vector<int>* markerPoints) const
{
    std::vector<double> points;
    markerPoints->clear();
    size_t marker = 0;
    const std::vector<double>& fractions = m_options.markerFractions;
    const int n = std::max(1, static_cast<int>(std::ceil(m_lapM / kTrackPointM)));
    for (int i = 0; i <= n; ++i) {
        const double vertex = i == n ? m_lapM : m_lapM * i / n;
        for (; marker < fractions.size() && fractions[marker] * m_lapM <= vertex; ++marker) {
            const double at = fractions[marker] * m_lapM;
            if (at < vertex) {
                points.push_back(at);
            }
            // With points 0, 5 and 10 so far and 15 next, a marker at 12 is added as a point of
            // index 3 and 15 follows as 4. A marker exactly at 15 adds none: its index is 3, the
            // place the vertex takes below.
            markerPoints->push_back(static_cast<int>(points.size()) - (at < vertex ? 1 : 0));
        }
        points.push_back(vertex);
    }
    return points;
}

bool SyntheticSession::splitDistance(int k, double u, double* metres, double* speedMs) const
{
    const std::vector<std::vector<unsigned int>>& splits = m_options.markerSplitsMs;
    if (k < 0 || static_cast<size_t>(k) >= splits.size() || splits[k].empty()) {
        return false;
    }
    const double duration = m_lapStart[k + 1] - m_lapStart[k];
    const double t = u * duration;
    double t0 = 0.0;
    double d0 = 0.0;
    for (size_t j = 0; j <= splits[k].size(); ++j) {
        const bool last = j == splits[k].size();
        const double t1 = last ? duration : splits[k][j] / 1000.0;
        // A lap with splits runs at a constant speed from one split to the next, and at split j
        // the car is at marker j plus kSplitMarginM. A lap of 4000 m in 90 s, with a split of 40 s
        // at fraction 0.5, is driven at 50 and then 40 m/s, the margin aside.
        const double d1 = last ? m_lapM : m_options.markerFractions[j] * m_lapM + synthetic::kSplitMarginM;
        if (t <= t1 || last) {
            *speedMs = (d1 - d0) / (t1 - t0);
            *metres = d0 + (t - t0) * *speedMs;
            return true;
        }
        t0 = t1;
        d0 = d1;
    }
    return false;
}

unsigned int SyntheticSession::durationMs() const
{
    return static_cast<unsigned int>(std::llround((m_lapStart.back() + m_options.tailSeconds) * 1000.0));
}

unsigned long SyntheticSession::slotCount(double rate) const
{
    const unsigned long step = stepMs(rate);
    // Rounded up, so the last slot lies before the end: with a step of 100 ms, 1000 ms hold 10
    // slots up to 900 ms and 1001 ms hold 11 up to 1000 ms.
    return (durationMs() + step - 1) / step;
}

unsigned int SyntheticSession::slotTimeMs(double rate, unsigned long slot)
{
    // Counted in whole steps, not by the nominal rate: at 30 Hz slot 30 lies at 990 ms, not at
    // 1000.
    return static_cast<unsigned int>(slot * stepMs(rate));
}

std::string SyntheticSession::timeDimName(double rate)
{
    char name[64];
    std::snprintf(name, sizeof name, "%fHz", rate);
    return name;
}

float32_t SyntheticSession::rawSpeed(double kmh) const
{
    // The inverse of the conversion that writeTimeDim() stores with the channel. With offset 10
    // and gain 0.5, 110 km/h are stored as 200, and the conversion gives 10 + 0.5 x 200 = 110
    // back.
    return static_cast<float32_t>((kmh - m_options.speedOffset) / m_options.speedGain);
}

std::string SyntheticSession::extraChannelName(int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "aux%03d", k + 1);
    return name;
}

// Measures the groups of bends by themselves, gives the straights what is left of the edges of a
// box of 2a by 2b metres, and chains both from the line into m_stretches. The lap is then walked
// once to fill m_x, m_y and m_heading, between which trackMetresToXY() interpolates. Returns the
// problem, or an empty text.
std::string SyntheticSession::buildCircuit()
{
    const double a = m_options.semiAxisEastM;
    const double b = m_options.semiAxisNorthM;
    // In driving order from the line. The values also index gripShares in carSpeeds(), so their
    // count must match the groups of buildSpeedProfiles().
    enum { SE, NE, Esses, NW, SW, Groups };
    const std::vector<Bend>* bends[Groups] = {&kBendsSE, &kBendsNE, &kBendsEsses, &kBendsNW, &kBendsSW};
    std::vector<std::array<double, 3>> groups[Groups];
    double along[Groups];
    double aside[Groups];
    double furthest[Groups];
    for (int g = 0; g < Groups; ++g) {
        groups[g] = bendStretches(*bends[g]);
        displacement(groups[g], &along[g], &aside[g], &furthest[g]);
    }
    // Each group of bends reaches the edge of the box ahead of it, and the
    // straight it leaves on runs inside that edge by as much as it went
    // beyond its end (a hairpin); the straights fill the rest of the edges.
    const auto beyond = [&along, &furthest](int g) { return furthest[g] - along[g]; };
    // The bottom straight begins aside[SW] to the right of the left straight, which itself runs
    // beyond(NW) inside its edge, and ends furthest[SE] short of the right edge. The other three
    // follow the same pattern, the top one less the length of the esses.
    const double bottom = 2.0 * a - furthest[SE] - beyond(NW) - aside[SW];
    const double right = 2.0 * b - furthest[NE] - beyond(SW) - aside[SE];
    const double top = 2.0 * a - furthest[NW] - beyond(SE) - aside[NE] - along[Esses];
    const double left = 2.0 * b - furthest[SW] - beyond(NE) - aside[NW];
    if (std::min({bottom, right, top, left}) < 0.0) {
        return "semi-axes too small for the circuit's bends";
    }
    std::vector<std::array<double, 3>> all;
    std::vector<int> groupOf; // of each of all, -1 on the straights
    const auto straight = [&all, &groupOf](double length) {
        all.push_back({length, 0.0, 0.0});
        groupOf.push_back(-1);
    };
    const auto group = [&all, &groups, &groupOf](int g) {
        all.insert(all.end(), groups[g].begin(), groups[g].end());
        groupOf.insert(groupOf.end(), groups[g].size(), g);
    };
    straight((1.0 - kLineFraction) * bottom);
    group(SE);
    straight(right);
    group(NE);
    straight(kEssesFraction * top);
    group(Esses);
    straight((1.0 - kEssesFraction) * top);
    group(NW);
    straight(left);
    group(SW);
    straight(kLineFraction * bottom);

    double start = 0.0;
    double heading = 0.0;
    for (size_t j = 0; j < all.size(); ++j) {
        const std::array<double, 3>& st = all[j];
        // Empty stretches are left out, so that the starts strictly rise for the search in
        // stretchAt().
        if (st[0] > 0.0) {
            // The last group's bends lead onto the line: the driver's laps
            // leave them alike.
            const int varied = groupOf[j] == SW ? -1 : groupOf[j];
            m_stretches.push_back(Stretch{start, st[0], st[1], st[2], heading, varied});
            start += st[0];
            heading += turned(st[0], st[1], st[2], st[0]);
        }
    }
    m_lapM = start;
    m_lapMm = m_lapM * 1000.0;

    // The points of the lap at every m_ds from the line, Simpson's rule on the
    // heading between them; the last one closes the lap.
    const size_t n = static_cast<size_t>(std::ceil(m_lapM / kGridM));
    m_ds = m_lapM / static_cast<double>(n);
    m_x.assign(n + 1, -a + beyond(NW) + aside[SW] + kLineFraction * bottom);
    m_y.assign(n + 1, -b + beyond(SW));
    m_heading.assign(n + 1, 0.0);
    for (size_t i = 1; i <= n; ++i) {
        const double s0 = static_cast<double>(i - 1) * m_ds;
        const double h0 = m_heading[i - 1];
        const double hm = headingAt(s0 + m_ds / 2.0);
        const double h1 = headingAt(s0 + m_ds);
        // From the closed form, so errors do not pile up from step to step. At the last point the
        // distance may wrap to 0 and the heading come out as 0 in place of a full turn, which
        // makes no difference to its sine and cosine, all that is read of it.
        m_heading[i] = h1;
        m_x[i] = m_x[i - 1] + m_ds / 6.0 * (std::cos(h0) + 4.0 * std::cos(hm) + std::cos(h1));
        m_y[i] = m_y[i - 1] + m_ds / 6.0 * (std::sin(h0) + 4.0 * std::sin(hm) + std::sin(h1));
    }
    // Puts the last point exactly on the first, dropping what the summing is off by; otherwise the
    // position would jump at the line.
    m_x[n] = m_x[0];
    m_y[n] = m_y[0];
    return std::string();
}

// Works on squared speeds, since v^2 changes by 2 x a x distance at a constant acceleration. First
// comes the limit from the curvature, then one round forwards for accelerating, one backwards for
// braking, and the smoothing. gripShares needs an entry for each group. The last of the n + 1
// speeds repeats the first; none is scaled to lapSeconds yet.
std::vector<double> SyntheticSession::carSpeeds(const std::vector<double>& gripShares) const
{
    // Limits of the car: each bend's speed at the grip, reached by braking
    // before it and left by accelerating after it, what the tyres give to
    // the length of the car shared with what they give across it.
    const size_t n = m_x.size() - 1;
    std::vector<double> k(n);
    std::vector<double> grip(n);
    std::vector<double> v2(n);
    for (size_t i = 0; i < n; ++i) {
        double s = static_cast<double>(i) * m_ds;
        // stretchAt() wraps s into the lap through the pointer, so s - st.start below is a place
        // inside the stretch.
        const Stretch& st = stretchAt(&s);
        k[i] = std::fabs(curvatureIn(st.length, st.k0, st.k1, std::min(s - st.start, st.length)));
        grip[i] = m_options.gripG * synthetic::kGravity *
                  (st.group < 0 ? 1.0 : gripShares[static_cast<size_t>(st.group)]);
        // From v^2 x k = grip: with 15 m/s^2 on a radius of 20 m, v^2 is 300 and v 17.3 m/s.
        // Without curvature there is no such limit, and kTopSpeedMs stands in.
        v2[i] = k[i] > 0.0 ? std::min(kTopSpeedMs * kTopSpeedMs, grip[i] / k[i]) : kTopSpeedMs * kTopSpeedMs;
    }
    const auto along = [&k, &grip, &v2](size_t i, double limit) {
        // The part of the grip used across the car; what is left along it follows a circle, so 0.6
        // across leaves 0.8 of the limit. The 0.0 below catches a rounding just above 1.
        const double across = v2[i] * k[i] / grip[i];
        return limit * std::sqrt(std::max(0.0, 1.0 - across * across));
    };
    // The lap is a ring with no natural beginning. Both rounds start from the slowest point, from
    // which speed has to be built up and towards which it has to come down.
    const size_t slowest = static_cast<size_t>(std::min_element(v2.begin(), v2.end()) - v2.begin());
    for (size_t j = 1; j <= n; ++j) {
        const size_t i = (slowest + j) % n;
        const size_t p = (i + n - 1) % n;
        const double v = std::sqrt(v2[p]);
        // The lower of tyres and engine, less the drag. At 50 m/s and a powerPerKg of 300 the
        // engine gives 300 / 50 = 6 m/s^2, less than the tyres allow on a straight, and the drag
        // takes 0.0004 x 2500 = 1, so 5 remain.
        const double gain = std::min(along(p, kTractionMs2), m_options.powerPerKg / v) - kDragPerM * v2[p];
        v2[i] = std::min(v2[i], v2[p] + 2.0 * m_ds * gain);
    }
    for (size_t j = 1; j <= n; ++j) {
        const size_t i = (slowest + n - j) % n;
        const size_t next = (i + 1) % n;
        // Walks back from the next point: the speed here may be no more than braking can bring
        // down to the speed there. The drag, which would help, is left out.
        v2[i] = std::min(v2[i], v2[next] + 2.0 * m_ds * along(next, kBrakingMs2));
    }
    // The driver eases onto the brakes and off them, never beyond those
    // limits: every mean is one of minima that include the point.
    const int w = static_cast<int>(std::lround(kSmoothingM / m_ds));
    // Two means over w reach 2w entries together, so the minimum before them must span 2w, or a
    // mean could rise above the limit at its point. With a step near 0.25 m, w is about 50 and the
    // minimum spans 25 m to either side.
    v2 = runningMean(runningMean(runningMin(v2, 2 * w), w), w);
    std::vector<double> v(n + 1);
    for (size_t i = 0; i <= n; ++i) {
        v[i] = std::sqrt(v2[i % n]);
    }
    return v;
}

SyntheticSession::Profile SyntheticSession::timedProfile(std::vector<double> v) const
{
    Profile profile;
    profile.tau.assign(v.size(), 0.0);
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] *= m_speedScale;
        if (i > 0) {
            // At a constant acceleration the time over a step is the step over the mean of its two
            // speeds, the same rule by which profileAt() reads the profile back. tau.back() is
            // thus the lap time.
            profile.tau[i] = profile.tau[i - 1] + 2.0 * m_ds / (v[i - 1] + v[i]);
        }
    }
    profile.v = std::move(v);
    return profile;
}

void SyntheticSession::buildSpeedProfiles(int laps)
{
    // The car's own lap, at the speed that takes lapSeconds.
    const size_t groups = 5;
    const std::vector<double> own = carSpeeds(std::vector<double>(groups, 1.0));
    double lapS = 0.0;
    for (size_t i = 0; i + 1 < own.size(); ++i) {
        lapS += 2.0 * m_ds / (own[i] + own[i + 1]);
    }
    // A lap that takes the car 80 s, driven in 20 s, needs 80 / 20 = 4 times its speed. The factor
    // also scales the driver's laps and the top speeds of the gears, so both keep their relation
    // to this lap.
    m_speedScale = lapS / m_options.lapSeconds;
    m_own = timedProfile(own);
    // The driver's laps at that speed, each bend below the grip by a share.
    const unsigned int seed = m_options.driverSeed;
    // A driverSeed of 0 builds none, and an empty m_driven makes lapProfile() return m_own.
    for (int k = 0; seed != 0 && k < std::min(laps, kDriverLaps); ++k) {
        // Draw 0 belongs to the lap, draws 1 to 5 to its groups of bends. With both draws at 0.5 a
        // bend is taken at 0.95 x 0.975 = 0.926 of the grip.
        const double lapShare = 1.0 - (1.0 - kLeastLapShare) * draw(seed, k, 0);
        std::vector<double> shares(groups);
        for (size_t g = 0; g < groups; ++g) {
            shares[g] = lapShare * (1.0 - (1.0 - kLeastBendShare) * draw(seed, k, static_cast<int>(g) + 1));
        }
        m_driven.push_back(timedProfile(carSpeeds(shares)));
    }
}

const SyntheticSession::Profile& SyntheticSession::lapProfile(int k) const
{
    return m_driven.empty() ? m_own : m_driven[static_cast<size_t>(k) % m_driven.size()];
}

// Takes seconds from the line, negative or beyond one lap as well: -5 s in a lap of 20 s is 15 s
// into the lap before, and metres comes out below 0 because that lap's length is taken off.
void SyntheticSession::profileAt(const Profile& profile, double seconds, double* metres, double* speedMs,
                                 double* accelerationMs2) const
{
    // Constant acceleration between two points of the profile.
    const std::vector<double>& tau = profile.tau;
    const std::vector<double>& v = profile.v;
    const double lap = tau.back();
    const double laps = std::floor(seconds / lap);
    const double t = seconds - laps * lap;
    const auto it = std::upper_bound(tau.begin(), tau.end(), t);
    // The step that holds t, at most the last one, so that i + 1 exists. The clamp matters when
    // rounding leaves t at the lap time itself.
    const size_t i = std::min<size_t>(std::max<ptrdiff_t>(it - tau.begin(), 1), tau.size() - 1) - 1;
    const double dt = t - tau[i];
    const double a = (v[i + 1] * v[i + 1] - v[i] * v[i]) / (2.0 * m_ds);
    *accelerationMs2 = a;
    *speedMs = v[i] + a * dt;
    *metres = laps * m_lapM + static_cast<double>(i) * m_ds + v[i] * dt + a * dt * dt / 2.0;
}

// Changes the caller's distance as well as reading it: s is wrapped into the lap, -10 to m_lapM -
// 10, and the stretch returned is the last one that starts at or before it.
const SyntheticSession::Stretch& SyntheticSession::stretchAt(double* s) const
{
    *s = std::fmod(*s, m_lapM);
    if (*s < 0.0) {
        *s += m_lapM;
    }
    const double at = *s;
    const auto it = std::upper_bound(m_stretches.begin(), m_stretches.end(), at,
                                     [](double value, const Stretch& st) { return value < st.start; });
    return it == m_stretches.begin() ? m_stretches.front() : *(it - 1);
}

double SyntheticSession::headingAt(double s) const
{
    const Stretch& st = stretchAt(&s);
    return st.heading + turned(st.length, st.k0, st.k1, std::min(s - st.start, st.length));
}

double SyntheticSession::curvatureAt(double s) const
{
    const Stretch& st = stretchAt(&s);
    return curvatureIn(st.length, st.k0, st.k1, std::min(s - st.start, st.length));
}

double SyntheticSession::trackMetresToXY(double s, double* north) const
{
    // Cubic Hermite between the two points around s, along their headings.
    s = std::fmod(s, m_lapM);
    if (s < 0.0) {
        s += m_lapM;
    }
    // The last step at most, so that i + 1 stays inside the arrays when s rounds up to m_lapM.
    const size_t i = std::min(static_cast<size_t>(s / m_ds), m_x.size() - 2);
    const double f = s / m_ds - static_cast<double>(i);
    // Weights of the two points (h00, h01) and of their directions (h10, h11); halfway they are
    // 0.5, 0.5, 0.125 and -0.125. A direction is a unit vector per metre of track, hence its
    // factor m_ds.
    const double h00 = 2.0 * f * f * f - 3.0 * f * f + 1.0;
    const double h10 = f * f * f - 2.0 * f * f + f;
    const double h01 = -2.0 * f * f * f + 3.0 * f * f;
    const double h11 = f * f * f - f * f;
    *north = h00 * m_y[i] + h10 * m_ds * std::sin(m_heading[i]) + h01 * m_y[i + 1] +
             h11 * m_ds * std::sin(m_heading[i + 1]);
    return h00 * m_x[i] + h10 * m_ds * std::cos(m_heading[i]) + h01 * m_x[i + 1] +
           h11 * m_ds * std::cos(m_heading[i + 1]);
}

// Reads speedKmh and curvature from out, so sampleAt() sets them first; the rest follows from
// speed and acceleration.
void SyntheticSession::fillVehicle(double speedMs, double accelerationMs2, SyntheticSample* out) const
{
    // The lowest gear that holds the speed; the engine turns at a fixed
    // number of rpm per km/h in each gear.
    size_t gear = 0;
    const size_t gears = sizeof kGearRatios / sizeof kGearRatios[0];
    const auto topKmh = [this](size_t g) { return kTopKmhAtRatio1 * m_speedScale / kGearRatios[g]; };
    // At a speed scale of 1, 100 km/h is above the 73.6 of first and below the 105 of second: gear
    // 2 at 100 / 105 = 95 % of shiftUpRpm. Sixth has no successor, so beyond its top speed the
    // engine turns faster than shiftUpRpm.
    while (gear + 1 < gears && out->speedKmh > topKmh(gear)) {
        ++gear;
    }
    out->engineRpm = m_options.shiftUpRpm * out->speedKmh / topKmh(gear);
    out->gear = static_cast<int>(gear) + 1;

    out->accelerationMs2 = accelerationMs2;
    out->lateralG = speedMs * speedMs * out->curvature / synthetic::kGravity;
    out->longitudinalG = accelerationMs2 / synthetic::kGravity;
    // What the engine or the brakes must give: the acceleration plus the drag.
    const double demand = accelerationMs2 + kDragPerM * speedMs * speedMs;
    const double fullThrottle = std::min(kTractionMs2, m_options.powerPerKg / std::max(speedMs, 1.0));
    // The sign of the demand picks the pedal, so throttle and brake are not pressed together.
    // Holding 50 m/s takes 1 m/s^2 against the drag, hence some throttle at a steady speed. A
    // demand of -10 gives 80 bar, and the brake's cap is reached at -15.
    out->throttlePercent = demand > 0.0 ? 100.0 * std::min(demand / fullThrottle, 1.0) : 0.0;
    out->brakeBar = demand < 0.0 ? std::min(-demand * kBrakeBarPerMs2, kMaxBrakeBar) : 0.0;
    // Positive clockwise: a bend to the left turns the wheel anticlockwise.
    out->steeringDeg = -std::atan(kWheelbaseM * out->curvature) * 180.0 / kPi * kSteeringRatio;
    out->pitchDeg = kPitchDegPerG * out->longitudinalG;
    out->rollDeg = m_options.rollDegPerG * out->lateralG;
}

// The way to the first trigger and the tail after the last run on m_own, the laps between on their
// own profiles, warped, or by their splits. Distances count from the start of the session. A lap
// adds m_lapM however long it lasts, so lap distance and position stay in step with the track.
SyntheticSample SyntheticSession::sampleAt(double ms) const
{
    const double t = ms / 1000.0;
    double distM = 0.0;
    double lapStartM = 0.0;
    double speed = 0.0;
    double acceleration = 0.0;
    double metres = 0.0;
    if (t < m_lapStart.front()) {
        // The end of a lap towards the line.
        profileAt(m_own, t - m_lapStart.front(), &metres, &speed, &acceleration);
        // metres is negative up to the line. lapStartM stays 0 here, so the lap distance of the
        // lead counts from the start of the session.
        distM = m_leadM + metres;
    } else if (t < m_lapStart.back()) {
        const int k = std::min(
            static_cast<int>(std::upper_bound(m_lapStart.begin(), m_lapStart.end(), t) - m_lapStart.begin()) -
                1,
            lapCount() - 1);
        const double duration = m_lapStart[k + 1] - m_lapStart[k];
        const double inLap = t - m_lapStart[k];
        const double u = inLap / duration;
        lapStartM = m_leadM + k * m_lapM;
        double splitM = 0.0;
        if (splitDistance(k, u, &splitM, &speed)) {
            // The split has set speed; acceleration stays 0, as the car runs at a constant speed
            // between splits.
            distM = lapStartM + splitM;
        } else {
            // The profile's lap warped in time to last `duration`: both ends
            // as in the profile, the time gained or lost in between.
            double h = 0.0;
            double slope = 0.0;
            double bend = 0.0;
            lapWarp(u, &h, &slope, &bend);
            const Profile& profile = lapProfile(k);
            // Positive for a lap shorter than its profile. With a profile of 20 s driven in 19 s,
            // spare is 1 s, and halfway, at 9.5 s, h is 0.5, so the profile is read at 10 s, its
            // own half.
            const double spare = profile.tau.back() - duration;
            // How fast the profile's clock runs against the session's, the derivative of inLap +
            // spare * h: for that lap 1 + 1 / 19 x 1.11 = 1.06 on the plateau.
            const double rate = 1.0 + spare / duration * slope;
            double v = 0.0;
            double a = 0.0;
            profileAt(profile, inLap + spare * h, &metres, &v, &a);
            distM = lapStartM + metres;
            speed = v * rate;
            // The derivative of v * rate: the profile's acceleration takes rate twice, once for
            // the speed and once for the clock, and the second term is the change of rate itself.
            acceleration = a * rate * rate + v * spare / (duration * duration) * bend;
        }
    } else {
        lapStartM = m_leadM + lapCount() * m_lapM;
        profileAt(m_own, t - m_lapStart.back(), &metres, &speed, &acceleration);
        distM = lapStartM + metres;
    }

    SyntheticSample out{};
    out.timeMs = ms;
    out.distanceMm = distM * 1000.0;
    out.lapDistanceM = distM - lapStartM;
    out.speedKmh = speed * 3.6;
    out.curvature = curvatureAt(distM - m_leadM);
    fillVehicle(speed, acceleration, &out);

    positionAt(distM - m_leadM, &out.latitudeDeg, &out.longitudeDeg);
    return out;
}

// A flat map around the centre: east is scaled by the cosine of the centre's latitude, not of the
// point's own. 1000 m to the north are 0.009 degrees on a radius of 6371 km.
void SyntheticSession::positionAt(double trackMetres, double* latitudeDeg, double* longitudeDeg) const
{
    double north = 0.0;
    const double east = trackMetresToXY(trackMetres, &north);
    const double toDeg = 180.0 / kPi;
    const double radius = m_options.earthRadiusM;
    *latitudeDeg = m_options.centreLatDeg + north / radius * toDeg;
    *longitudeDeg =
        m_options.centreLonDeg + east / (radius * std::cos(m_options.centreLatDeg / toDeg)) * toDeg;
}

unsigned int SyntheticSession::debugWordLs(const SyntheticSample& sample)
{
    return static_cast<unsigned int>(std::lround(sample.engineRpm));
}

unsigned int SyntheticSession::debugWordMs(const SyntheticSample& sample)
{
    // The gear in the low 8 bits, the whole percent above them: gear 3 at 50 % is 3 + 50 x 256 =
    // 12803.
    return static_cast<unsigned int>(sample.gear) |
           static_cast<unsigned int>(std::lround(sample.throttlePercent)) << 8;
}

// Drive-mode codes in the order the mode channels step through them.
constexpr int kModeCodes[] = {2, 0, 3, 1};

double SyntheticSession::instrumentValue(const std::string& name, double ms)
{
    // Whole seconds, cut down, so a value holds for one second and depends on name and time alone.
    const long k = static_cast<long>(ms / 1000.0);
    // Built once, on the first call. At 9500 ms k is 9: the gear is -1 + 9 % 8 = 0, xRideHeightFL
    // is -64 + 25.5 x 3 = 12.5 and rFuelLevel is 127.5 - 12.75 x 9 = 12.75.
    static const std::map<std::string, double (*)(long)> values = {
        {synthetic::kGear, [](long k) { return -1.0 + static_cast<double>(k % 8); }},
        {synthetic::kGearboxMode, [](long k) { return static_cast<double>(k % 5); }},
        {"xRideHeightFL", [](long k) { return -64.0 + 25.5 * static_cast<double>(k % 6); }},
        {"xRideHeightFR", [](long k) { return 63.5 - 25.5 * static_cast<double>(k % 6); }},
        {"xRideHeightRL", [](long k) { return -10.0 + static_cast<double>(k % 21); }},
        {"xRideHeightRR", [](long k) { return 10.0 - static_cast<double>(k % 21); }},
        {"NChassisModeEngaged", [](long k) { return static_cast<double>(kModeCodes[k % 4]); }},
        {"NPowertrainModeEngaged", [](long k) { return static_cast<double>(kModeCodes[(k + 1) % 4]); }},
        {"TOil", [](long k) { return 60.0 + 10.0 * static_cast<double>(k % 6); }},
        {"rFuelLevel", [](long k) { return 127.5 - 12.75 * static_cast<double>(k % 11); }},
        {"TClutchOil", [](long k) { return 40.0 + 5.0 * static_cast<double>(k % 9); }},
        {"pTyreFL", [](long k) { return 2.0 + 0.01 * static_cast<double>(k % 20); }},
        {"pTyreFR", [](long k) { return 2.1 + 0.01 * static_cast<double>(k % 20); }},
        {"pTyreRL", [](long k) { return 1.9 + 0.01 * static_cast<double>(k % 20); }},
        {"pTyreRR", [](long k) { return 1.8 + 0.01 * static_cast<double>(k % 20); }},
        {"TTyreFL", [](long k) { return 70.0 + static_cast<double>(k % 30); }},
        {"TTyreFR", [](long k) { return 75.0 + static_cast<double>(k % 30); }},
        {"TTyreRL", [](long k) { return 80.0 + static_cast<double>(k % 30); }},
        {"TTyreRR", [](long k) { return 85.0 + static_cast<double>(k % 30); }},
        {"StatusPerformanceIndex", [](long k) { return 10.0 * static_cast<double>(k % 11); }},
        {"TrimdialSts", [](long k) { return static_cast<double>(k % 7); }},
        {"SuspensionModeSts", [](long k) { return static_cast<double>((k / 7) % 2); }},
        {"TC_ASRControlSts", [](long k) { return static_cast<double>((k / 3) % 2); }},
    };
    const auto it = values.find(name);
    // A name without an entry gives NaN, so a channel added to the instrument tables needs a
    // pattern here too.
    return it == values.end() ? std::numeric_limits<double>::quiet_NaN() : it->second(k);
}

double SyntheticSession::steppedValue(const std::string& name, const SyntheticSample& sample,
                                      double own) const
{
    const auto it = m_options.stepValues.find(name);
    if (it == m_options.stepValues.end() || it->second.empty()) {
        return own;
    }
    // One value per second, the last one held: at 2500 ms a list of five gives its third, a list
    // of two its second. The values replace own as they are, past the unit scale and the speed
    // conversion that writeTimeDim() has applied to own.
    const size_t k = static_cast<size_t>(sample.timeMs / 1000.0);
    return it->second[std::min(k, it->second.size() - 1)];
}

namespace {

// A channel of the session: name, unit, stored type (float32 or float64) and
// the stored value of a sample.
struct ChannelInfo {
    const char* name;
    const char* unit;
    // The form in the archive. writeChannel() converts the doubles for float32, int32 and uint32
    // and hands them over unchanged for another type.
    fwkTYPE type;
    double (*value)(const SyntheticSession&, const SyntheticSample&);
};

// The lap distance as recordings store it (and the track gadgets read it).
const ChannelInfo kLapDistanceMm = {
    synthetic::kLapDistance, "mm", fwkTYPE_FLOAT64,
    [](const SyntheticSession&, const SyntheticSample& s) { return s.lapDistanceM * 1000.0; }};

const ChannelInfo kSlowChannels[] = {
    {synthetic::kLatitude, "deg", fwkTYPE_FLOAT64,
     [](const SyntheticSession& session, const SyntheticSample& s) {
         return s.timeMs < session.options().gpsFixMs ? std::numeric_limits<double>::quiet_NaN()
                                                      : s.latitudeDeg;
     }},
    {synthetic::kLongitude, "deg", fwkTYPE_FLOAT64,
     [](const SyntheticSession& session, const SyntheticSample& s) {
         return s.timeMs < session.options().gpsFixMs ? std::numeric_limits<double>::quiet_NaN()
                                                      : s.longitudeDeg;
     }},
};
const ChannelInfo kFastChannels[] = {
    {synthetic::kSpeed, "km/h", fwkTYPE_FLOAT32,
     [](const SyntheticSession& session, const SyntheticSample& s) {
         return static_cast<double>(session.rawSpeed(s.speedKmh));
     }},
    {synthetic::kEngine, "rpm", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.engineRpm; }},
};
const ChannelInfo kPedalChannels[] = {
    {synthetic::kThrottle, "%", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.throttlePercent; }},
    {synthetic::kBrake, "bar", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.brakeBar; }},
};
const ChannelInfo kVehicleChannels[] = {
    {synthetic::kGear, "", fwkTYPE_INT32,
     [](const SyntheticSession& session, const SyntheticSample& s) {
         // The stepped pattern takes the place of the driven gear here, yet the debug word _MS
         // keeps the driven one, as debugWordMs() reads the sample.
         return session.options().instrumentChannels
                    ? SyntheticSession::instrumentValue(synthetic::kGear, s.timeMs)
                    : static_cast<double>(s.gear);
     }},
    {synthetic::kGearboxMode, "", fwkTYPE_INT32,
     [](const SyntheticSession& session, const SyntheticSample& s) {
         return session.options().instrumentChannels
                    ? SyntheticSession::instrumentValue(synthetic::kGearboxMode, s.timeMs)
                    : 1.0;
     }},
    {synthetic::kSteering, "deg", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.steeringDeg; }},
    {synthetic::kLateralG, "g", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.lateralG; }},
    {synthetic::kLongitudinalG, "g", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.longitudinalG; }},
    kLapDistanceMm,
    {synthetic::kCumulativeDistance, "mm", fwkTYPE_FLOAT64,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.distanceMm; }},
    {synthetic::kPitch, "deg", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.pitchDeg; }},
    {synthetic::kRoll, "deg", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.rollDeg; }},
};
// Names are completed by the table's prefix: with a debugMessage of Msg they are Msg_LS and
// Msg_MS. Whole numbers of 32 bits pass through a double unchanged.
const ChannelInfo kDebugChannels[] = {
    {"_LS", "", fwkTYPE_UINT32,
     [](const SyntheticSession&, const SyntheticSample& s) {
         return static_cast<double>(SyntheticSession::debugWordLs(s));
     }},
    {"_MS", "", fwkTYPE_UINT32,
     [](const SyntheticSession&, const SyntheticSample& s) {
         return static_cast<double>(SyntheticSession::debugWordMs(s));
     }},
};

// --- track gadgets: the lap distance alone ------------------------------------
const ChannelInfo kLapDistanceMmChannel[] = {kLapDistanceMm};

// --- instrument channels -------------------------------------------------------
#define INSTRUMENT_CHANNEL(name, unit)                                                                       \
    {                                                                                                        \
        name, unit, fwkTYPE_FLOAT64, [](const SyntheticSession&, const SyntheticSample& s) {                 \
            return SyntheticSession::instrumentValue(name, s.timeMs);                                        \
        }                                                                                                    \
    }
const ChannelInfo kInstrumentChannels[] = {
    INSTRUMENT_CHANNEL("xRideHeightFL", "mm"),
    INSTRUMENT_CHANNEL("xRideHeightFR", "mm"),
    INSTRUMENT_CHANNEL("xRideHeightRL", "mm"),
    INSTRUMENT_CHANNEL("xRideHeightRR", "mm"),
    INSTRUMENT_CHANNEL("NChassisModeEngaged", ""),
    INSTRUMENT_CHANNEL("NPowertrainModeEngaged", ""),
    INSTRUMENT_CHANNEL("TOil", "C"),
    INSTRUMENT_CHANNEL("rFuelLevel", ""),
    INSTRUMENT_CHANNEL("TClutchOil", "C"),
    INSTRUMENT_CHANNEL("pTyreFL", "bar"),
    INSTRUMENT_CHANNEL("pTyreFR", "bar"),
    INSTRUMENT_CHANNEL("pTyreRL", "bar"),
    INSTRUMENT_CHANNEL("pTyreRR", "bar"),
    INSTRUMENT_CHANNEL("TTyreFL", "C"),
    INSTRUMENT_CHANNEL("TTyreFR", "C"),
    INSTRUMENT_CHANNEL("TTyreRL", "C"),
    INSTRUMENT_CHANNEL("TTyreRR", "C"),
    INSTRUMENT_CHANNEL("StatusPerformanceIndex", ""),
};
const ChannelInfo kInstrumentChannels2Hz[] = {
    INSTRUMENT_CHANNEL("TrimdialSts", ""),
    INSTRUMENT_CHANNEL("SuspensionModeSts", ""),
};
const ChannelInfo kInstrumentChannels10Hz[] = {
    INSTRUMENT_CHANNEL("TC_ASRControlSts", ""),
};
#undef INSTRUMENT_CHANNEL
// In the order of byRate in writeSession(), which pairs the two by index.
constexpr double kInstrumentRates[] = {2.0, 10.0};

// A table of channels: its entries and, for the debug words, the prefix of
// their names.
struct ChannelTable {
    const ChannelInfo* channels;
    size_t count;
    std::string prefix;
};

// Takes the array by reference, so that the compiler supplies its length and a channel added to a
// table needs no count to be kept up.
template <size_t N>
ChannelTable table(const ChannelInfo (&channels)[N], const std::string& prefix = std::string())
{
    return ChannelTable{channels, N, prefix};
}

// The stored values of one channel, converted from doubles.
template <typename T> std::vector<T> converted(const std::vector<double>& f64, unsigned long n)
{
    std::vector<T> out(n);
    for (unsigned long i = 0; i < n; ++i) {
        // Cuts towards zero for the integer types; a value for those must be finite and in range,
        // as the cast is undefined otherwise.
        out[i] = static_cast<T>(f64[i]);
    }
    return out;
}

// Creates a channel of `dim` and writes its n samples (float32 or float64).
_fwkCODE writeChannel(fwkArchiveTimeDimImpl* dim, const char* name, const char* unit, fwkTYPE type,
                      const std::vector<double>& f64, unsigned long n, fwkArchiveChannelImpl** made)
{
    fwkArchiveChannelImpl* channel = dim->createChannel(name, unit, type, 1);
    if (channel == nullptr) {
        FWK_LOG("Unable to create channel %s", name);
        return fwkE_INNER;
    }
    // Declared out here because data points into one of them until the write is done.
    std::vector<float32_t> f32;
    std::vector<std::int32_t> i32;
    std::vector<std::uint32_t> u32;
    const void* data = f64.data();
    if (type == fwkTYPE_FLOAT32) {
        f32 = converted<float32_t>(f64, n);
        data = f32.data();
    } else if (type == fwkTYPE_INT32) {
        i32 = converted<std::int32_t>(f64, n);
        data = i32.data();
    } else if (type == fwkTYPE_UINT32) {
        u32 = converted<std::uint32_t>(f64, n);
        data = u32.data();
    }
    fwkVariant values(type, data, n);
    const _fwkCODE code = channel->write(0, n, &values);
    if (code != fwkOK) {
        FWK_LOG("Unable to write channel %s", name);
        return code;
    }
    *made = channel;
    return fwkOK;
}

// One time dimension of the session filled from 0 ms: its "@dist", its
// channels, `extra` auxiliary channels and the channels of `extraNames`.
_fwkCODE writeTimeDim(const SyntheticSession& session, fwkArchiveGroupImpl* group, double rate,
                      const std::vector<ChannelTable>& tables, int extra,
                      const std::vector<std::string>& extraNames = {})
{
    const std::string name = SyntheticSession::timeDimName(rate);
    const unsigned long n = session.slotCount(rate);
    fwkArchiveTimeDimImpl* dim = group->createTimeDim(name.c_str(), rate, n);
    if (dim == nullptr) {
        FWK_LOG("Unable to create time dimension %s", name.c_str());
        return fwkE_INNER;
    }
    if (dim->addSlots(0, n, 1) != 0) {
        FWK_LOG("Unable to add %lu slots to %s", n, name.c_str());
        return fwkE_INNER;
    }
    std::vector<SyntheticSample> samples(n);
    std::vector<unsigned int> dist(n);
    for (unsigned long i = 0; i < n; ++i) {
        samples[i] = session.sampleAt(SyntheticSession::slotTimeMs(rate, i));
        // Fits: the constructor has refused sessions of kMaxDistanceMm or more, and distance
        // starts from 0.
        dist[i] = static_cast<unsigned int>(std::llround(samples[i].distanceMm));
    }
    fwkVariant distValues(fwkTYPE_UINT32, dist.data(), n);
    _fwkCODE code = dim->getDistChannel()->write(0, n, &distValues);
    if (code != fwkOK) {
        FWK_LOG("Unable to write @dist of %s", name.c_str());
        return code;
    }
    const SyntheticSessionOptions& options = session.options();
    std::vector<double> f64(n);
    std::vector<std::string> names;
    for (int k = 0; k < extra; ++k) {
        names.push_back(SyntheticSession::extraChannelName(k));
    }
    // Both kinds are numbered through: after two auxiliary channels the first of extraNames gets
    // index 2 in extraValue(), so its samples depend on extra.
    names.insert(names.end(), extraNames.begin(), extraNames.end());
    for (const ChannelTable& t : tables) {
        for (size_t c = 0; c < t.count; ++c) {
            const ChannelInfo& info = t.channels[c];
            const std::string channelName = t.prefix + info.name;
            // The unit g is the mark by which the two accelerations are found; another channel in
            // g would be converted as well.
            const bool inMs2 = options.accelerationsInMs2 && std::strcmp(info.unit, "g") == 0;
            const double scale = inMs2 ? synthetic::kGravity : 1.0;
            for (unsigned long i = 0; i < n; ++i) {
                f64[i] =
                    session.steppedValue(channelName, samples[i], scale * info.value(session, samples[i]));
            }
            fwkArchiveChannelImpl* channel = nullptr;
            code = writeChannel(dim, channelName.c_str(), inMs2 ? "m/s^2" : info.unit, info.type, f64, n,
                                &channel);
            if (code != fwkOK) {
                return code;
            }
            // Belongs to the raw values of rawSpeed(), so it is set in each dimension that holds
            // the speed; with offset 0 and gain 1 there is nothing to convert.
            if (channelName == synthetic::kSpeed &&
                (options.speedOffset != 0.0 || options.speedGain != 1.0)) {
                const double poly[fwkArchiveChannelImpl::POLYNOMIAL_GRADE] = {options.speedOffset,
                                                                              options.speedGain};
                fwkVariant coefficients(fwkTYPE_FLOAT64, poly, fwkArchiveChannelImpl::POLYNOMIAL_GRADE);
                code = channel->setPolynomial(&coefficients);
                if (code != fwkOK) {
                    FWK_LOG("Unable to set the conversion of %s", info.name);
                    return code;
                }
            }
        }
    }
    for (size_t k = 0; k < names.size(); ++k) {
        for (unsigned long i = 0; i < n; ++i) {
            f64[i] = SyntheticSession::extraValue(samples[i], static_cast<int>(k));
        }
        fwkArchiveChannelImpl* channel = nullptr;
        code = writeChannel(dim, names[k].c_str(), "", fwkTYPE_FLOAT32, f64, n, &channel);
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE addEvent(fwkArchiveGroupImpl* group, const char* name, unsigned int ms, unsigned long long data)
{
    const fwkArchiveEventImpl* event = group->getEvent(name);
    // Created on first use, then found again by name, so that occurrences share one event.
    if (event == nullptr) {
        event = group->createEvent(name);
    }
    if (event == nullptr || group->addEventSlot(event->getEventId(), ms, data) < 0) {
        FWK_LOG("Unable to add event %s at %u ms", name, ms);
        return fwkE_INNER;
    }
    return fwkOK;
}

// Writes the group with its attributes, then the time dimensions, then the events, and stops at
// the first failure. The tables are collected into slow and fast first, as a single writeTimeDim()
// call creates a dimension with its channels.
_fwkCODE writeSession(const SyntheticSession& session, fwkArchiveImpl* archive)
{
    const SyntheticSessionOptions& options = session.options();
    fwkArchiveGroupImpl* group = archive->createGroup(synthetic::kGroup);
    if (group == nullptr) {
        FWK_LOG("Unable to create group %s", synthetic::kGroup);
        return fwkE_INNER;
    }
    const std::int32_t meteo = options.meteo;
    const double trackLength = session.trackLengthMm();
    if (group->addAttribute(synthetic::kCarModel, 1, 1, 0, options.carModel) == nullptr ||
        group->addAttribute(synthetic::kDriver, 1, 1, 0, options.driver) == nullptr ||
        group->addAttribute(synthetic::kTime, 1, 1, 0, options.time) == nullptr ||
        group->addAttribute(synthetic::kMeteo, 1, 1, 0, fwkTYPE_INT32, &meteo, 1) == nullptr ||
        group->addAttribute(synthetic::kTrackLength, 1, 1, 0, fwkTYPE_FLOAT64, &trackLength, 1) == nullptr) {
        FWK_LOG("Unable to write the session attributes");
        return fwkE_INNER;
    }

    std::vector<ChannelTable> slow{table(kSlowChannels)};
    std::vector<ChannelTable> fast{table(kFastChannels)};
    if (options.vehicleChannels) {
        slow.insert(slow.end(), {table(kFastChannels), table(kPedalChannels), table(kVehicleChannels)});
        fast.push_back(table(kPedalChannels));
    }
    if (options.debugMessage != nullptr) {
        fast.push_back(table(kDebugChannels, options.debugMessage));
    }
    if (options.lapDistanceMm) {
        slow.push_back(table(kLapDistanceMmChannel));
    }
    // The instrument channels of their own rates join the slow or fast
    // dimension of the same rate, else get a dimension of their own.
    std::vector<ChannelTable> instrumentDims[2];
    if (options.instrumentChannels) {
        slow.push_back(table(kInstrumentChannels));
        const ChannelTable byRate[2] = {table(kInstrumentChannels2Hz), table(kInstrumentChannels10Hz)};
        // With slowRate 10 and fastRate 100 the 10 Hz table joins slow and the 2 Hz table gets a
        // dimension of its own. A second dimension at the same rate would have the same name.
        for (int r = 0; r < 2; ++r) {
            const double rate = kInstrumentRates[r];
            (rate == options.slowRate   ? slow
             : rate == options.fastRate ? fast
                                        : instrumentDims[r])
                .push_back(byRate[r]);
        }
    }
    _fwkCODE code = writeTimeDim(session, group, options.slowRate, slow, 0);
    if (code == fwkOK) {
        code = writeTimeDim(session, group, options.fastRate, fast, options.extraChannels,
                            options.namedChannels);
    }
    for (int r = 0; r < 2 && code == fwkOK; ++r) {
        if (!instrumentDims[r].empty()) {
            code = writeTimeDim(session, group, kInstrumentRates[r], instrumentDims[r], 0);
        }
    }
    if (code != fwkOK) {
        return code;
    }

    // One given list is enough to come here; the other is then filled from the session's laps by
    // triggerEventsMs() or invalidEventsMs(). The triggers are written before the invalidations,
    // so times may step back between the two loops.
    if (!options.lapTriggersMs.empty() || !options.lapInvalidMs.empty()) {
        const std::vector<unsigned int> triggers = session.triggerEventsMs();
        const std::vector<unsigned int> invalid = session.invalidEventsMs();
        for (size_t k = 0; k < triggers.size() && code == fwkOK; ++k) {
            // Triggers past the end of lapTriggerData count on from lapTriggerFirstData by their
            // own index: with one entry given, the second trigger carries lapTriggerFirstData + 1.
            const unsigned long long data = k < options.lapTriggerData.size()
                                                ? options.lapTriggerData[k]
                                                : options.lapTriggerFirstData + k;
            code = addEvent(group, synthetic::kLapTrigger, triggers[k], data);
        }
        for (size_t k = 0; k < invalid.size() && code == fwkOK; ++k) {
            code = addEvent(group, synthetic::kLapInvalid, invalid[k], k);
        }
        return code;
    }
    // Occurrences in time order; the invalidation falls inside its lap.
    for (int k = 0; k <= options.laps; ++k) {
        // One trigger more than there are laps, the last one closing the last lap. No triggers
        // were given here, so options.laps is the number of laps driven.
        code = addEvent(group, synthetic::kLapTrigger, session.lapTriggerMs(k),
                        static_cast<unsigned long long>(k));
        if (code == fwkOK && k == options.invalidLap) {
            code = addEvent(group, synthetic::kLapInvalid, session.invalidMs(),
                            static_cast<unsigned long long>(k));
        }
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

} // namespace

_fwkCODE SyntheticSession::write(const char* path) const
{
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return fwkE_NULL_PARAM;
    }
    // The constructor has no return value, so the problem it noted is reported here, before a file
    // is made.
    if (!m_problem.empty()) {
        FWK_LOG("Invalid synthetic session: %s", m_problem.c_str());
        return fwkE_INVALID;
    }
    fwkArchiveImpl archive;
    _fwkCODE code = archive.build(path);
    if (code == fwkOK) {
        code = archive.open(path);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to create archive %s", path);
        return code;
    }
    code = writeSession(*this, &archive);
    // Closed whether or not the session was written. An error of the writing is the one returned;
    // one of the closing counts when there was none before.
    const _fwkCODE closed = archive.close();
    if (code == fwkOK && closed != fwkOK) {
        FWK_LOG("Unable to close archive %s", path);
        code = closed;
    }
    return code;
}

SyntheticSessionOptions shortSessionOptions(int laps)
{
    SyntheticSessionOptions options;
    options.laps = laps;
    options.lapSeconds = 20.0;
    // The second lap. A session of one lap has no index 1, and the constructor would refuse it.
    options.invalidLap = laps > 1 ? 1 : -1;
    return options;
}

_fwkCODE writeSyntheticSession(const char* path, const SyntheticSessionOptions& options)
{
    return SyntheticSession(options).write(path);
}

// --- track gadgets: the circuit's track file --------------------------------------

std::string syntheticTrackFilePath(const char* archivePath)
{
    const std::string path = archivePath != nullptr ? archivePath : "";
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const size_t nameStart = folder.find_last_of('/');
    // The file is named after its folder: for /data/run1/session.bin it is /data/run1/run1.gpx.
    const std::string name = nameStart == std::string::npos ? folder : folder.substr(nameStart + 1);
    return folder + "/" + name + ".gpx";
}

_fwkCODE writeSyntheticTrackFile(const SyntheticSession& session, const char* archivePath, bool closed)
{
    if (archivePath == nullptr) {
        FWK_LOG("Parameter <archivePath> is null");
        return fwkE_NULL_PARAM;
    }
    std::vector<int> markers;
    std::vector<double> metres = session.trackPoints(&markers);
    // trackPoints() repeats the line at its end; an open track stops short
    // of it, its last point being the finish line.
    metres.pop_back();
    if (!closed) {
        metres.pop_back();
    }
    const std::string file = syntheticTrackFilePath(archivePath);
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr) {
        FWK_LOG("Unable to write %s", file.c_str());
        return fwkE_INNER;
    }
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"synthetic\" version=\"1.1\">\n"
                 " <trk>\n  <name>Synthetic</name>\n  <trkseg>\n");
    size_t marker = 0;
    for (size_t i = 0; i < metres.size(); ++i) {
        double latitude = 0.0;
        double longitude = 0.0;
        session.positionAt(metres[i], &latitude, &longitude);
        std::fprintf(out, "   <trkpt lat=\"%.12f\" lon=\"%.12f\">", latitude, longitude);
        // Moves on once a marker's point is behind; the indices rise, so one pass over the markers
        // is enough.
        while (marker < markers.size() && markers[marker] < static_cast<int>(i)) {
            ++marker;
        }
        if (i == 0) {
            std::fprintf(out, "<name>starttime</name>");
        } else if (!closed && i + 1 == metres.size()) {
            std::fprintf(out, "<name>finishtime</name>");
        } else if (marker < markers.size() && markers[marker] == static_cast<int>(i)) {
            std::fprintf(out, "<name>intertime</name>");
        }
        std::fprintf(out, "</trkpt>\n");
    }
    std::fprintf(out, "  </trkseg>\n </trk>\n</gpx>\n");
    // Closing writes out what is still buffered and can fail like a write, on a full disk for
    // example.
    if (std::fclose(out) != 0) {
        FWK_LOG("Unable to write %s", file.c_str());
        return fwkE_INNER;
    }
    return fwkOK;
}
