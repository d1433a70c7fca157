// A realistic synthetic session archive for tests, written through the archive
// model.
//
// The car laps a closed circuit around a fixed point: straights along the
// edges of a box of 2 x semiAxisEastM by 2 x semiAxisNorthM (the circuit
// touches each edge and stays inside), joined at its corners by bends of
// different radii (a 20 m right angle at the end of the bottom straight, a
// 60 m one, a 15 m hairpin with a kink, a 35 m one onto the bottom straight)
// and with esses on the top straight; the curvature blends into every bend
// over 25 m. The lap line lies on the bottom straight, driven eastwards, the
// circuit counter-clockwise.
//
// The archive holds, under its root, the group "Orvane" with:
//  - the session attributes "carModel", "driver", "time" (texts with their
//    NUL), "meteo" (int32 weather code 0..4) and "trackLength" (float64, the
//    lap length in millimetres);
//  - the time dimension "5.000000Hz" (GPS_Latitude, GPS_Longitude, float64
//    degrees) and "100.000000Hz" (vVehicleIC float32 km/h, nEngine float32
//    rpm, then `extraChannels` float32 channels "aux001", "aux002", ...),
//    both filled from 0 ms at their rate's step (200 ms, 10 ms), their
//    "@dist" holding the distance driven since the session start in mm;
//  - vVehicleIC stored raw, (km/h - speedOffset) / speedGain, with the
//    conversion polynomial {speedOffset, speedGain} (the identity by default,
//    which every channel has of itself);
//  - the event types "LAP_TRIGGER" (occurrence k at lapTriggerMs(k), data k,
//    for k = 0..laps, so `laps` laps) and "LAP_INVALID" (one occurrence in the
//    middle of lap `invalidLap`, data the lap index; no such type when
//    `invalidLap` is -1).
//
// With `vehicleChannels`, the dynamics of the car besides: at the slow rate
// vVehicleIC, nEngine, NGearEngaged, NGearboxMode (int32), rAccleratorPedal
// (%), pBrake (bar), aSteeringWheel (deg), gLateral, gLongitudinal (g, or
// m/s^2 with `accelerationsInMs2`),
// Distance (float64 mm since the lap's trigger), CumulativeDistance (mm),
// aPitch, aRoll
// (deg); at the fast rate rAccleratorPedal and pBrake too. With
// `debugMessage`, that packed debug message's two uint32 words
// "<message>_LS" and "<message>_MS" at the fast rate.
//
// The speed follows the curvature as a car's does: each bend taken at the
// grip (`gripG`), braking before it at up to 1.2 g and accelerating after it
// by traction and power (`powerPerKg`) against the drag, the tyres' grip
// shared between the two directions, eased onto and off the brakes; that
// profile, the car's own lap, is driven faster or slower as a whole so that
// it lasts lapSeconds. Every lap is the car's own unless `driverSeed` is
// set: then each lap is a driver's, who takes each group of bends but the
// last before the line at a share of the grip: the lap's own share (between
// 0.90 and 1) times the group's (between 0.95 and 1), both drawn from the
// seed (laps ten apart alike), and drives as the car otherwise does at the
// session's speed; such a lap lasts the whole milliseconds nearest its own
// time (and the spread below). Before the first trigger the car drives the
// end of its own lap for `leadSeconds` towards the line, after the last one
// its start for `tailSeconds`. Every lap covers the same path, so every
// trigger lies at the same point; with `lapSpreadSeconds` the laps last
// differently long (a fixed pattern within that spread), a slower lap
// driving its profile slower between its ends, which keep the speed and
// acceleration of the others.
// Distance is the integral of speed, lateral acceleration is speed squared
// times the path's curvature, the longitudinal one the slope of the speed,
// the pedals what the engine or the brakes must give beyond the drag. The
// gear is the lowest of a six-speed box that holds the speed, the engine
// speed a fixed number of rpm per km/h in each gear, shiftUpRpm at every
// gear's top. The steering wheel angle is positive clockwise: negative in a
// left-hand bend.
//
// Explicit lap events: `lapTriggersMs` replaces the triggers (occurrence k
// with data k, or as `lapTriggerData` gives, written in the given order);
// two or more strictly increasing ones also drive the laps (the lead-in lasts
// until the first); any others leave the laps of `laps` and `leadSeconds`.
// `lapInvalidMs` replaces the invalidation of `invalidLap` (data: the index
// in the list).
//
// Instrument channels: with `instrumentChannels`, the dashboard's further
// channels, all float64 and stepping once a second (step k = ms / 1000):
// at the slow rate xRideHeightFL/FR/RL/RR, NChassisModeEngaged,
// NPowertrainModeEngaged, TOil, rFuelLevel, TClutchOil, pTyreFL..RR,
// TTyreFL..RR, StatusPerformanceIndex; at 2 Hz TrimdialSts and
// SuspensionModeSts; at 10 Hz TC_ASRControlSts (each in a time dimension of
// that rate, or in the slow or fast one when the rate is the same); and the
// vehicle channels' gear steps through -1..6, the gearbox mode through 0..4.
// SyntheticSession::instrumentValue gives every value. `stepValues` replaces
// the values of channels by name, at every rate: value k at step k, the last
// one holding on.
//
// Sector markers: `markerFractions` (increasing, inside (0, 1)) place the
// circuit's sector markers as fractions of the lap; trackPoints() gives the
// circuit's points with one inserted exactly at each marker. A lap with an
// entry in `markerSplitsMs` drives piecewise at constant speed and is
// kSplitMarginM past marker j at markerSplitsMs[k][j] ms after its trigger.
#ifndef ORVANE_SYNTHETIC_SESSION_H
#define ORVANE_SYNTHETIC_SESSION_H

#include "fwkDefs.h"

#include <map>
#include <string>
#include <vector>

namespace synthetic {

constexpr const char* kGroup = "Orvane";
constexpr const char* kCarModel = "carModel";
constexpr const char* kDriver = "driver";
constexpr const char* kMeteo = "meteo";
constexpr const char* kTime = "time";
constexpr const char* kTrackLength = "trackLength";
constexpr const char* kSpeed = "vVehicleIC";
constexpr const char* kEngine = "nEngine";
constexpr const char* kLatitude = "GPS_Latitude";
constexpr const char* kLongitude = "GPS_Longitude";
constexpr const char* kLapTrigger = "LAP_TRIGGER";
constexpr const char* kLapInvalid = "LAP_INVALID";
constexpr const char* kGear = "NGearEngaged";
constexpr const char* kGearboxMode = "NGearboxMode";
constexpr const char* kThrottle = "rAccleratorPedal";
constexpr const char* kBrake = "pBrake";
constexpr const char* kSteering = "aSteeringWheel";
constexpr const char* kLateralG = "gLateral";
constexpr const char* kLongitudinalG = "gLongitudinal";
constexpr const char* kLapDistance = "Distance";
constexpr const char* kCumulativeDistance = "CumulativeDistance";
constexpr const char* kPitch = "aPitch";
constexpr const char* kRoll = "aRoll";
constexpr double kGravity = 9.80665;  // m/s^2 of one g
constexpr double kSplitMarginM = 0.5; // how far past a marker the car is at its split time

// Where the items stand in a workspace built from the session.
namespace wks {
constexpr const char* kGroupPath = "/::SECTION_DATA::Orvane";
constexpr const char* kDerivedGroupPath = "/::SECTION_DERIVED::Orvane";
constexpr const char* kUserPath = "/::SECTION_USER";
constexpr const char* kFastDim = "/::SECTION_DATA::Orvane::100.000000Hz";
constexpr const char* kSlowDim = "/::SECTION_DATA::Orvane::5.000000Hz";
constexpr const char* kDerivedFastDim = "/::SECTION_DERIVED::Orvane::100.000000Hz";
constexpr const char* kSpeedPath = "/::SECTION_DATA::Orvane::100.000000Hz::vVehicleIC";
constexpr const char* kEnginePath = "/::SECTION_DATA::Orvane::100.000000Hz::nEngine";
constexpr const char* kLatitudePath = "/::SECTION_DATA::Orvane::5.000000Hz::GPS_Latitude";
} // namespace wks

} // namespace synthetic

struct SyntheticSessionOptions {
    int laps = 4;             // timed laps: laps + 1 "LAP_TRIGGER" occurrences (1..999)
    double lapSeconds = 80.0; // duration of every lap (triggers fall on slots when both steps divide it)
    double lapSpreadSeconds =
        0.0;                  // laps last lapSeconds +- up to this, whole ms (0 <= spread < lapSeconds / 4)
    double leadSeconds = 3.0; // driving before the first trigger (0 <= lead < lap)
    double tailSeconds = 2.0; // driving after the last trigger
    int invalidLap = 2;       // lap (0-based) holding the "LAP_INVALID"; -1 for none
    double slowRate = 5.0;    // Hz of the GPS time dimension (1..1000)
    double fastRate = 100.0;  // Hz of the speed and engine time dimension (1..1000)
    double semiAxisEastM = 700.0;  // half-width of the circuit's box, metres (134 or more)
    double semiAxisNorthM = 350.0; // half-height of it, metres (62 or more)
    double centreLatDeg = 47.0;
    double centreLonDeg = 8.0;
    const char* carModel = "ZX7";
    const char* driver = "Test Driver";
    int meteo = 1;                           // 0 sun, 1 clouds, 2 rain, 3 heavy rain, 4 snow
    const char* time = "202612161030";       // yyyyMMddhhmm
    double speedOffset = 0.0;                // vVehicleIC's conversion: km/h = offset + gain * raw
    double speedGain = 1.0;                  // (non-zero)
    int extraChannels = 0;                   // "auxNNN" channels of the 100 Hz dimension (0..9999)
    std::vector<std::string> namedChannels;  // further float32 channels of it by name, valued as the
                                             // auxiliary channels that would follow the last one
    bool vehicleChannels = false;            // the dynamics channels (above)
    double shiftUpRpm = 12500.0;             // engine speed at the top of every gear (positive)
    double rollDegPerG = 1.2;                // body roll per g of lateral acceleration
    double gripG = 1.45;                     // the car's cornering grip, g (1..2)
    double powerPerKg = 260.0;               // and its power at the wheels, W/kg (50..1000)
    unsigned int driverSeed = 0;             // the driver's laps (above); 0 for the car's own
    bool accelerationsInMs2 = false;         // the channels in g stored in m/s^2, unit "m/s^2"
    const char* debugMessage = nullptr;      // packed debug message written at the fast rate, or none
    double earthRadiusM = 6371000.0;         // sphere the positions are laid on
    std::vector<unsigned int> lapTriggersMs; // explicit "LAP_TRIGGER" times (above)
    std::vector<unsigned int> lapInvalidMs;  // explicit "LAP_INVALID" times
    std::vector<double> markerFractions;     // sector markers as lap fractions
    std::vector<std::vector<unsigned int>> markerSplitsMs; // per lap: ms from its trigger to each marker

    // Data of the first explicit "LAP_TRIGGER"; each next one counts on by 1.
    unsigned long long lapTriggerFirstData = 0;
    // Data of each explicit "LAP_TRIGGER" in turn, in place of the count.
    std::vector<unsigned long long> lapTriggerData;

    // --- track gadgets ---------------------------------------------------------
    // The lap distance channel "Distance" at the GPS rate, in millimetres
    // since the current lap's trigger (float64), as recordings store it,
    // without the other vehicle channels; not together with vehicleChannels,
    // which hold the same channel.
    bool lapDistanceMm = false;
    // GPS_Latitude and GPS_Longitude hold NaN before this moment, ms, as a
    // receiver without a fix writes them; sampleAt() keeps the positions.
    double gpsFixMs = 0.0;
    bool instrumentChannels = false;                       // the instrument channels (above)
    std::map<std::string, std::vector<double>> stepValues; // channel name -> value per second
};

// Short sessions of `laps` laps of 20 s, lap 1 invalid when there are
// several: quick to write and to open.
SyntheticSessionOptions shortSessionOptions(int laps);

// What the archive holds at one moment (the model the writer samples).
struct SyntheticSample {
    double distanceMm; // driven since the session start
    double speedKmh;
    double engineRpm;
    double latitudeDeg;
    double longitudeDeg;
    double lapDistanceM;    // since the current lap's trigger (the session start before the first)
    double curvature;       // of the path here, 1/m (positive: turning left)
    double accelerationMs2; // slope of the speed, m/s^2
    double lateralG;        // speed^2 * curvature, g
    double longitudinalG;   // accelerationMs2, g
    int gear;               // 1..6
    double throttlePercent; // 0..100
    double brakeBar;        // 0..120
    double steeringDeg;     // positive clockwise (turning right)
    double pitchDeg;
    double rollDeg;
    double timeMs; // the moment itself
};

class SyntheticSession {
public:
    explicit SyntheticSession(const SyntheticSessionOptions& options = SyntheticSessionOptions());

    const SyntheticSessionOptions& options() const { return m_options; }
    // Empty when the options can be written, else why not.
    const std::string& problem() const { return m_problem; }

    // Writes the archive (overwriting `path`): 0; 24 for a null path, 23 for
    // a options that problem() refuses, else the failing archive call's code.
    // Every failure writes one failure record.
    _fwkCODE write(const char* path) const;

    // Lap length in millimetres (the "trackLength" attribute).
    double trackLengthMm() const { return m_lapMm; }
    // Number of laps driven (the triggers that drive them, minus one).
    int lapCount() const { return static_cast<int>(m_lapStart.size()) - 1; }
    // Time of the trigger that starts driven lap k (0..lapCount()), ms.
    unsigned int lapTriggerMs(int k) const;
    // Duration of driven lap k (0..lapCount()-1), ms.
    unsigned int lapMs(int k) const { return lapTriggerMs(k + 1) - lapTriggerMs(k); }
    // Time of the "LAP_INVALID" occurrence (inside lap invalidLap), ms.
    unsigned int invalidMs() const;
    // The "LAP_TRIGGER" and "LAP_INVALID" times as written, in order.
    std::vector<unsigned int> triggerEventsMs() const;
    std::vector<unsigned int> invalidEventsMs() const;
    // Time (ms, fractional) at which the car first reaches `distanceMm`
    // since the session start; the session's end when it never does.
    double timeAtDistanceMs(double distanceMm) const;
    // The circuit from the lap line as track metres of its points, closed
    // (the last point is the line again), with a point exactly at every
    // marker fraction; `markerPoints` receives those points' indices.
    std::vector<double> trackPoints(std::vector<int>* markerPoints) const;
    // Session length in ms; the time dimensions cover [0, durationMs()).
    unsigned int durationMs() const;
    // Slots of the time dimension of that rate and their time stamps, as the
    // archive computes them (step = 1000 / rate truncated).
    unsigned long slotCount(double rate) const;
    static unsigned int slotTimeMs(double rate, unsigned long slot);
    // Time dimension name of a rate: "%fHz", as in "5.000000Hz".
    static std::string timeDimName(double rate);

    SyntheticSample sampleAt(double ms) const;
    // Position of the point `trackMetres` after the line along the circuit.
    void positionAt(double trackMetres, double* latitudeDeg, double* longitudeDeg) const;
    // The raw value stored for a speed (km/h), as a float32 holds it.
    float32_t rawSpeed(double kmh) const;
    // Name of extra channel k (0-based): "aux001" for k = 0.
    static std::string extraChannelName(int k);
    // Sample of extra channel k at a moment: the engine speed plus k.
    static double extraValue(const SyntheticSample& sample, int k) { return sample.engineRpm + k; }
    // The two words of the debug message at a moment: the engine speed, and
    // the gear with the throttle in the next byte.
    static unsigned int debugWordLs(const SyntheticSample& sample);
    static unsigned int debugWordMs(const SyntheticSample& sample);
    // The value of an instrument channel (or of the gear and gearbox mode
    // with instrumentChannels) at a moment; NaN for other names. stepValues
    // are not applied.
    static double instrumentValue(const std::string& name, double ms);
    // The stored value of channel `name` for `sample`, with stepValues
    // applied; `own` when no step values are given for it.
    double steppedValue(const std::string& name, const SyntheticSample& sample, double own) const;

private:
    // A stretch of the circuit from `start` (metres from the line): its
    // curvature runs from k0 to k1 (1/m) along a half cosine, from `heading`
    // (radians from east, counter-clockwise); `group` numbers the group of
    // bends the driver's laps take at a share of the grip, -1 for none.
    struct Stretch {
        double start;
        double length;
        double k0;
        double k1;
        double heading;
        int group;
    };
    // A lap's speed (m/s) at every m_ds from the line and the time it
    // reaches those points from the line (s).
    struct Profile {
        std::vector<double> v;
        std::vector<double> tau;
    };
    // Empty, or why the options give no circuit.
    std::string buildCircuit();
    // The car's own lap, at the speed that takes lapSeconds, and the
    // driver's laps at that speed.
    void buildSpeedProfiles(int laps);
    // The car's speed at every m_ds from the line (the last point closes the
    // lap), each group of bends at the grip times its share.
    std::vector<double> carSpeeds(const std::vector<double>& gripShares) const;
    // Those speeds scaled to the session's, with their times.
    Profile timedProfile(std::vector<double> v) const;
    // The profile of driven lap k: the driver's, or the car's own.
    const Profile& lapProfile(int k) const;
    // A profile's lap driven for `seconds` from the line (periodic; negative
    // before it): metres from the line, speed and acceleration.
    void profileAt(const Profile& profile, double seconds, double* metres, double* speedMs,
                   double* accelerationMs2) const;
    // The stretch at s, which becomes metres within the lap.
    const Stretch& stretchAt(double* s) const;
    double headingAt(double s) const;
    double trackMetresToXY(double s, double* north) const;
    double curvatureAt(double s) const;
    // Track metres driven within lap k at fraction u of its duration, by
    // its marker splits; false when the lap has none.
    bool splitDistance(int k, double u, double* metres, double* speedMs) const;
    void fillVehicle(double speedMs, double accelerationMs2, SyntheticSample* out) const;

    SyntheticSessionOptions m_options;
    std::string m_problem;
    std::vector<Stretch> m_stretches; // the circuit from the line
    double m_ds = 0.0;                // step of the tables below, metres
    std::vector<double> m_x;          // points of the lap every m_ds, metres east of the centre
    std::vector<double> m_y;          // metres north
    std::vector<double> m_heading;    // radians
    Profile m_own;                    // the car's own lap
    std::vector<Profile> m_driven;    // the driver's laps (driverSeed), lap k the k % size()th
    std::vector<double> m_lapStart;   // time of trigger k (0..laps), s
    double m_lapM = 0.0;
    double m_lapMm = 0.0;
    double m_leadS = 0.0;      // lead-in before the first driven trigger, s
    double m_leadM = 0.0;      // and the distance driven in it
    double m_speedScale = 1.0; // the session's speeds over those of the car's own lap
};

// --- track gadgets -----------------------------------------------------------
// The circuit's track file of the archive at `archivePath`: "<archive
// folder>/<folder name>.gpx", a GPX 1.1 track of trackPoints() from the lap
// line, with the start line and the sector markers. `closed` writes the
// circuit as a loop; otherwise the last point is a separate finish line.
// 0 on success, 24 for a null path, 13 when the file cannot be written.
_fwkCODE writeSyntheticTrackFile(const SyntheticSession& session, const char* archivePath,
                                 bool closed = true);
// The path writeSyntheticTrackFile writes for an archive.
std::string syntheticTrackFilePath(const char* archivePath);

// The same as SyntheticSession(options).write(path).
_fwkCODE writeSyntheticSession(const char* path, const SyntheticSessionOptions& options);

#endif
