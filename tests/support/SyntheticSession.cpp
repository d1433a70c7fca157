// Writer of the synthetic session archive (see SyntheticSession.h).
#include "SyntheticSession.h"

#include "fwkArchiveImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kVertices = 3600;      // circuit polyline
constexpr int kTrackPointStride = 5; // track file: every fifth vertex (chords shorter by < 0.1 m a lap)
constexpr double kSpeedSwing = 0.35; // speed within a lap: mean * (1 +- swing)
constexpr int kSpeedPhases = 3;      // slow/fast alternations per lap
constexpr unsigned long kMaxSlots = 20000000;
constexpr double kMaxDistanceMm = 4.0e9; // "@dist" is uint32

// Gear bands (top speed of each gear, km/h) for the engine speed.
constexpr double kGearTopKmh[] = {70.0, 105.0, 140.0, 175.0, 210.0, 250.0};

// Lap k lasts lapSeconds + kLapPattern[k % 10] * lapSpreadSeconds.
constexpr double kLapPattern[] = {0.35, -0.2, 0.8, -0.55, 0.1, -1.0, 0.6, -0.4, 1.0, -0.75};

// Vehicle dynamics.
constexpr double kDragPerM = 0.0004;     // aerodynamic deceleration per (m/s)^2
constexpr double kFullThrottleMs2 = 3.0; // demand met by full throttle
constexpr double kBrakeBarPerMs2 = 20.0; // brake pressure per m/s^2 of demand
constexpr double kMaxBrakeBar = 120.0;
constexpr double kWheelbaseM = 3.6;
constexpr double kSteeringRatio = 12.0;
constexpr double kPitchDegPerG = -0.6; // nose dives under braking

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
        if (split.empty()) {
            continue;
        }
        if (split.size() != f.size() || !strictlyIncreasing(split) || split.front() == 0 ||
            split.back() >= lapMs) {
            return "markerSplitsMs entry not one increasing time per marker inside its lap";
        }
    }
    return std::string();
}

unsigned int stepMs(double rate)
{
    return static_cast<unsigned int>(static_cast<int>(1000.0 / rate));
}

} // namespace

SyntheticSession::SyntheticSession(const SyntheticSessionOptions& options) : m_options(options)
{
    const SyntheticSessionOptions& s = m_options;
    auto finite = [](double v) { return std::isfinite(v); };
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
        m_problem = "lapSpreadSeconds outside [0, lapSeconds / 4)";
    } else if (!finite(s.leadSeconds) || s.leadSeconds < 0.0 || s.leadSeconds >= s.lapSeconds) {
        m_problem = "leadSeconds outside [0, lapSeconds)";
    } else if (!finite(s.tailSeconds) || s.tailSeconds < 0.0) {
        m_problem = "tailSeconds negative";
    } else if (s.invalidLap < -1 || s.invalidLap >= drivenLaps) {
        m_problem = "invalidLap outside -1..laps-1";
    } else if (!(s.slowRate >= 1.0 && s.slowRate <= 1000.0) || !(s.fastRate >= 1.0 && s.fastRate <= 1000.0)) {
        m_problem = "rate outside 1..1000 Hz";
    } else if (timeDimName(s.slowRate) == timeDimName(s.fastRate)) {
        m_problem = "both rates give the same time dimension";
    } else if (s.lapDistanceMm && s.vehicleChannels) {
        m_problem = "lapDistanceMm and vehicleChannels both write Distance";
    } else if (!(s.semiAxisEastM > 0.0 && s.semiAxisEastM <= 50000.0) ||
               !(s.semiAxisNorthM > 0.0 && s.semiAxisNorthM <= 50000.0)) {
        m_problem = "semi-axis outside (0, 50 km]";
    } else if (!(std::fabs(s.centreLatDeg) <= 80.0) || !(std::fabs(s.centreLonDeg) <= 180.0)) {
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
        m_problem = "speed conversion not finite or of gain 0";
    } else if (s.extraChannels < 0 || s.extraChannels > 9999) {
        m_problem = "extraChannels outside 0..9999";
    } else if (s.debugMessage != nullptr && (s.debugMessage[0] == '\0' || std::strlen(s.debugMessage) > 64)) {
        m_problem = "debugMessage empty or longer than 64 characters";
    } else if (!(s.earthRadiusM > 1000.0 && s.earthRadiusM < 1.0e8)) {
        m_problem = "earthRadiusM outside (1 km, 100000 km)";
    } else if (!(s.shiftDownRpm >= 0.0 && s.shiftDownRpm < s.shiftUpRpm && finite(s.shiftUpRpm))) {
        m_problem = "engine speed band not 0 <= shiftDownRpm < shiftUpRpm";
    } else if (!finite(s.rollDegPerG)) {
        m_problem = "rollDegPerG not finite";
    }
    if (!m_problem.empty()) {
        return;
    }

    // Closed polyline of the ellipse, vertex kVertices repeating vertex 0.
    m_x.resize(kVertices + 1);
    m_y.resize(kVertices + 1);
    m_s.resize(kVertices + 1);
    for (int i = 0; i <= kVertices; ++i) {
        const double a = 2.0 * kPi * (i % kVertices) / kVertices;
        m_x[i] = s.semiAxisEastM * std::cos(a);
        m_y[i] = s.semiAxisNorthM * std::sin(a);
        m_s[i] = i == 0 ? 0.0 : m_s[i - 1] + std::hypot(m_x[i] - m_x[i - 1], m_y[i] - m_y[i - 1]);
    }
    m_lapM = m_s[kVertices];
    m_lapMm = m_lapM * 1000.0;

    // Trigger times: whole milliseconds of deviation per lap.
    m_lapStart.resize(drivenLaps + 1);
    double deviationMs = 0.0;
    const size_t pattern = sizeof kLapPattern / sizeof kLapPattern[0];
    for (int k = 0; k <= drivenLaps; ++k) {
        if (drivenTriggers) {
            m_lapStart[k] = s.lapTriggersMs[k] / 1000.0;
            continue;
        }
        m_lapStart[k] = s.leadSeconds + k * s.lapSeconds + deviationMs / 1000.0;
        deviationMs += std::round(kLapPattern[k % pattern] * s.lapSpreadSeconds * 1000.0);
    }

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
    return static_cast<unsigned int>(std::llround(m_lapStart[k] * 1000.0));
}

unsigned int SyntheticSession::invalidMs() const
{
    const int k = m_options.invalidLap;
    return static_cast<unsigned int>(std::llround((m_lapStart[k] + m_lapStart[k + 1]) * 500.0));
}

std::vector<unsigned int> SyntheticSession::triggerEventsMs() const
{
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
    for (int i = 0; i <= kVertices; i += kTrackPointStride) {
        const double vertex = i == kVertices ? m_lapM : m_s[i];
        for (; marker < fractions.size() && fractions[marker] * m_lapM <= vertex; ++marker) {
            const double at = fractions[marker] * m_lapM;
            if (at < vertex) {
                points.push_back(at);
            }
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
    return (durationMs() + step - 1) / step;
}

unsigned int SyntheticSession::slotTimeMs(double rate, unsigned long slot)
{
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
    return static_cast<float32_t>((kmh - m_options.speedOffset) / m_options.speedGain);
}

std::string SyntheticSession::extraChannelName(int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "aux%03d", k + 1);
    return name;
}

double SyntheticSession::trackMetresToXY(double s, double* north) const
{
    s = std::fmod(s, m_lapM);
    if (s < 0.0) {
        s += m_lapM;
    }
    const auto it = std::upper_bound(m_s.begin(), m_s.end(), s);
    const size_t i = std::min<size_t>(std::max<ptrdiff_t>(it - m_s.begin(), 1), kVertices) - 1;
    const double f = (s - m_s[i]) / (m_s[i + 1] - m_s[i]);
    *north = m_y[i] + f * (m_y[i + 1] - m_y[i]);
    return m_x[i] + f * (m_x[i + 1] - m_x[i]);
}

double SyntheticSession::curvatureAt(double s) const
{
    // The ellipse's curvature at the vertex angle of track metres s.
    s = std::fmod(s, m_lapM);
    if (s < 0.0) {
        s += m_lapM;
    }
    const auto it = std::upper_bound(m_s.begin(), m_s.end(), s);
    const size_t i = std::min<size_t>(std::max<ptrdiff_t>(it - m_s.begin(), 1), kVertices) - 1;
    const double f = (s - m_s[i]) / (m_s[i + 1] - m_s[i]);
    const double angle = 2.0 * kPi * (i + f) / kVertices;
    const double a = m_options.semiAxisEastM;
    const double b = m_options.semiAxisNorthM;
    const double q = a * a * std::sin(angle) * std::sin(angle) + b * b * std::cos(angle) * std::cos(angle);
    return a * b / (q * std::sqrt(q));
}

void SyntheticSession::fillVehicle(double speedMs, double accelerationMs2, SyntheticSample* out) const
{
    size_t gear = 0;
    const size_t gears = sizeof kGearTopKmh / sizeof kGearTopKmh[0];
    while (gear + 1 < gears && out->speedKmh > kGearTopKmh[gear]) {
        ++gear;
    }
    const double low = gear == 0 ? 0.0 : kGearTopKmh[gear - 1];
    const double band = std::min((out->speedKmh - low) / (kGearTopKmh[gear] - low), 1.0);
    out->engineRpm = m_options.shiftDownRpm + (m_options.shiftUpRpm - m_options.shiftDownRpm) * band;
    out->gear = static_cast<int>(gear) + 1;

    out->accelerationMs2 = accelerationMs2;
    out->lateralG = speedMs * speedMs * out->curvature / synthetic::kGravity;
    out->longitudinalG = accelerationMs2 / synthetic::kGravity;
    // What the engine or the brakes must give: the acceleration plus the drag.
    const double demand = accelerationMs2 + kDragPerM * speedMs * speedMs;
    out->throttlePercent = demand > 0.0 ? 100.0 * std::min(demand / kFullThrottleMs2, 1.0) : 0.0;
    out->brakeBar = demand < 0.0 ? std::min(-demand * kBrakeBarPerMs2, kMaxBrakeBar) : 0.0;
    out->steeringDeg = std::atan(kWheelbaseM * out->curvature) * 180.0 / kPi * kSteeringRatio;
    out->pitchDeg = kPitchDegPerG * out->longitudinalG;
    out->rollDeg = m_options.rollDegPerG * out->lateralG;
}

SyntheticSample SyntheticSession::sampleAt(double ms) const
{
    const SyntheticSessionOptions& s = m_options;
    const double t = ms / 1000.0;
    const double lap = s.lapSeconds;
    const double mean = m_lapM / lap; // m/s
    const double leadM = mean * m_leadS;
    double distM = 0.0;
    double lapStartM = 0.0;
    double speed = mean;
    double acceleration = 0.0;
    if (t < m_lapStart.front()) {
        distM = mean * t;
    } else if (t < m_lapStart.back()) {
        const int k = std::min(
            static_cast<int>(std::upper_bound(m_lapStart.begin(), m_lapStart.end(), t) - m_lapStart.begin()) -
                1,
            lapCount() - 1);
        const double duration = m_lapStart[k + 1] - m_lapStart[k];
        const double u = (t - m_lapStart[k]) / duration;
        const double w = 2.0 * kPi * kSpeedPhases;
        // Speed v(u) = mean (1 + swing r sin(w u)) + extra (1 - cos(2 pi u))
        // with r = duration / lapSeconds: the extra term makes the lap last
        // `duration`, r keeps the swing's slope in time, so both ends of
        // every lap have the same speed and slope.
        const double r = duration / lap;
        const double extra = mean * (lap / duration - 1.0);
        const double p = mean * (u + kSpeedSwing * r * (1.0 - std::cos(w * u)) / w) +
                         extra * (u - std::sin(2.0 * kPi * u) / (2.0 * kPi));
        lapStartM = leadM + k * m_lapM;
        double splitM = 0.0;
        if (splitDistance(k, u, &splitM, &speed)) {
            distM = lapStartM + splitM;
        } else {
            distM = lapStartM + duration * p;
            speed =
                mean * (1.0 + kSpeedSwing * r * std::sin(w * u)) + extra * (1.0 - std::cos(2.0 * kPi * u));
            acceleration = mean * kSpeedSwing * w * std::cos(w * u) / lap +
                           extra * 2.0 * kPi * std::sin(2.0 * kPi * u) / duration;
        }
    } else {
        lapStartM = leadM + lapCount() * m_lapM;
        distM = lapStartM + mean * (t - m_lapStart.back());
    }

    SyntheticSample out{};
    out.timeMs = ms;
    out.distanceMm = distM * 1000.0;
    out.lapDistanceM = distM - lapStartM;
    out.speedKmh = speed * 3.6;
    out.curvature = curvatureAt(distM - leadM);
    fillVehicle(speed, acceleration, &out);

    positionAt(distM - leadM, &out.latitudeDeg, &out.longitudeDeg);
    return out;
}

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
    return static_cast<unsigned int>(sample.gear) |
           static_cast<unsigned int>(std::lround(sample.throttlePercent)) << 8;
}

// Drive-mode codes in the order the mode channels step through them.
constexpr int kModeCodes[] = {2, 0, 3, 1};

double SyntheticSession::instrumentValue(const std::string& name, double ms)
{
    const long k = static_cast<long>(ms / 1000.0);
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
    return it == values.end() ? std::numeric_limits<double>::quiet_NaN() : it->second(k);
}

double SyntheticSession::steppedValue(const std::string& name, const SyntheticSample& sample,
                                      double own) const
{
    const auto it = m_options.stepValues.find(name);
    if (it == m_options.stepValues.end() || it->second.empty()) {
        return own;
    }
    const size_t k = static_cast<size_t>(sample.timeMs / 1000.0);
    return it->second[std::min(k, it->second.size() - 1)];
}

namespace {

// A channel of the session: name, unit, stored type (float32 or float64) and
// the stored value of a sample.
struct ChannelInfo {
    const char* name;
    const char* unit;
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
    {synthetic::kCumulativeDistance, "m", fwkTYPE_FLOAT64,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.distanceMm / 1000.0; }},
    {synthetic::kPitch, "deg", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.pitchDeg; }},
    {synthetic::kRoll, "deg", fwkTYPE_FLOAT32,
     [](const SyntheticSession&, const SyntheticSample& s) { return s.rollDeg; }},
};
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
constexpr double kInstrumentRates[] = {2.0, 10.0};

// A table of channels: its entries and, for the debug words, the prefix of
// their names.
struct ChannelTable {
    const ChannelInfo* channels;
    size_t count;
    std::string prefix;
};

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
    names.insert(names.end(), extraNames.begin(), extraNames.end());
    for (const ChannelTable& t : tables) {
        for (size_t c = 0; c < t.count; ++c) {
            const ChannelInfo& info = t.channels[c];
            const std::string channelName = t.prefix + info.name;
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
    if (event == nullptr) {
        event = group->createEvent(name);
    }
    if (event == nullptr || group->addEventSlot(event->getEventId(), ms, data) < 0) {
        FWK_LOG("Unable to add event %s at %u ms", name, ms);
        return fwkE_INNER;
    }
    return fwkOK;
}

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

    if (!options.lapTriggersMs.empty() || !options.lapInvalidMs.empty()) {
        const std::vector<unsigned int> triggers = session.triggerEventsMs();
        const std::vector<unsigned int> invalid = session.invalidEventsMs();
        for (size_t k = 0; k < triggers.size() && code == fwkOK; ++k) {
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
    if (std::fclose(out) != 0) {
        FWK_LOG("Unable to write %s", file.c_str());
        return fwkE_INNER;
    }
    return fwkOK;
}
