/*
 * Simulates a car's drive as noisy raw input series with the noise-free truth beside them, runs
 * the estimator over such a recording and measures position errors against the truth.
 * makeTrajectory first integrates speed and curvature into a path, then reads that path twice per
 * sample: as held GNSS fixes, and as inertial values taken VDM_INERTIAL_DELAY samples later.
 * runEstimator takes the series through the forward, inversion and backward phases in that order,
 * the forward and backward ones sharing one records buffer.
 */
#include "SyntheticTrajectory.h"

#include "fwkEstimator.h"
#include "fwkEstimatorGeodetic.h"

#include <cmath>
#include <random>

namespace {

// Lengths are in metres, speeds in m/s, the period in seconds. The swing stays below the mean, so
// the speed runs between 15 and 30 m/s and the distance driven always grows.
constexpr double kCircleRadius = 150.0;
constexpr double kTurnRadius = 100.0;
constexpr double kLongStraight = 300.0;
constexpr double kShortStraight = 150.0;
constexpr double kMeanSpeed = 22.5;
constexpr double kSpeedSwing = 7.5;
constexpr double kSpeedPeriod = 45.0;
constexpr int kSubsteps = 10;

// Curvature (1/m, positive turning right) at distance s from the start.
double curvature(double s)
{
    // One full circle of about 942 m comes first, then a rounded rectangle of about 1528 m repeats
    // without end.
    const double circle = 2.0 * vdm::kPi * kCircleRadius;
    if (s < circle)
        return 1.0 / kCircleRadius;
    const double quarter = 0.5 * vdm::kPi * kTurnRadius;
    const double lap = 2.0 * (kLongStraight + kShortStraight) + 4.0 * quarter;
    double d = std::fmod(s - circle, lap);
    // Each pass takes off a straight and then its quarter turn. At s = 1292.5, d is about 350:
    // past the 300 m straight, 50 m into the turn, so the result is 1/100.
    for (double straight : {kLongStraight, kShortStraight, kLongStraight, kShortStraight}) {
        if (d < straight)
            return 0.0;
        d -= straight;
        if (d < quarter)
            return 1.0 / kTurnRadius;
        d -= quarter;
    }
    // Reached only if rounding leaves d a hair beyond the last turn; the next lap starts with a
    // straight anyway.
    return 0.0;
}

double speedAt(double t)
{
    return kMeanSpeed + kSpeedSwing * std::sin(2.0 * vdm::kPi * t / kSpeedPeriod);
}

// The exact derivative of speedAt, so the two must change together or the accelerometer would
// contradict the driven speed.
double accelerationAt(double t)
{
    const double w = 2.0 * vdm::kPi / kSpeedPeriod;
    return kSpeedSwing * w * std::cos(w * t);
}

// Inverse of a column-major 3 x 3 matrix.
void invert3(const double m[9], double out[9])
{
    auto at = [m](int r, int c) { return m[r + 3 * c]; };
    const double det = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                       at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                       at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // (r, c) of the inverse is the cofactor of (c, r) over det.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out[r + 3 * c] = (at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1)) / det;
        }
    }
}

// Gaps are half-open: the start time is inside, the end time is already outside.
bool inGap(const TrajectoryOptions& options, double t)
{
    for (const auto& gap : options.gnssGaps) {
        if (t >= gap.first && t < gap.second)
            return true;
    }
    return false;
}

} // namespace

SyntheticTrajectory::SyntheticTrajectory(int samples) : n(samples)
{
    for (auto& series : input)
        series.assign(static_cast<size_t>(n), 0.0);
    lat.assign(static_cast<size_t>(n), 0.0);
    lon.assign(static_cast<size_t>(n), 0.0);
    speed.assign(static_cast<size_t>(n), 0.0);
    heading.assign(static_cast<size_t>(n), 0.0);
    fix.assign(static_cast<size_t>(n), false);
}

// The pointers refer into this object's own series, so they hold only while it lives and the
// series are not resized.
std::array<const double*, 17> SyntheticTrajectory::inputs() const
{
    std::array<const double*, 17> p{};
    for (int j = 0; j < 17; ++j)
        p[j] = input[j].data();
    return p;
}

EstimatorOutputs::EstimatorOutputs(int n)
{
    for (auto& s : series)
        s.assign(static_cast<size_t>(n), 0.0);
}

std::array<double*, 6> EstimatorOutputs::pointers()
{
    std::array<double*, 6> p{};
    for (int j = 0; j < 6; ++j)
        p[j] = series[j].data();
    return p;
}

EstimatorRun::EstimatorRun(int n) : forward(n), backward(n), records(static_cast<size_t>(n) * VDM_RECORD_SIZE)
{
}

EstimatorRun runEstimator(const SyntheticTrajectory& recording)
{
    EstimatorRun run(recording.n);
    // The phases run whatever the forward one returns; both results are kept in the run for the
    // caller. The pointer arrays passed are temporaries that end with each call's statement, while
    // the series behind them live on.
    VDM_initialize(nullptr, nullptr, nullptr);
    run.forwardResult = VDM_phaseA_forward(recording.n, recording.inputs().data(),
                                           run.forward.pointers().data(), run.records.data());
    VDM_phaseB_inversion();
    run.backwardResult =
        VDM_phaseC_backwards(recording.n, nullptr, run.backward.pointers().data(), run.records.data());
    VDM_finalize();
    return run;
}

double horizontalError(double lat, double lon, double truthLat, double truthLon)
{
    // The estimate is expressed in the local frame of the true position, and the down component is
    // left out.
    double ned[3];
    geodetic_to_local_ned(lat * vdm::kRadPerDeg, lon * vdm::kRadPerDeg, truthLat * vdm::kRadPerDeg,
                          truthLon * vdm::kRadPerDeg, ned);
    return std::hypot(ned[0], ned[1]);
}

SyntheticTrajectory makeTrajectory(const TrajectoryOptions& options)
{
    const int n = static_cast<int>(std::lround(options.seconds / VDM_STEP_SECONDS));
    // The truth runs on past the recording because the inertial inputs of the last samples read
    // ahead.
    const int total = n + VDM_INERTIAL_DELAY;
    SyntheticTrajectory tr(n);

    // Truth of samples 0 .. total - 1 in the local frame of the origin.
    std::vector<double> north(total), east(total), heading(total), speed(total), kappa(total);
    double s = 0.0, psi = 0.0, pn = 0.0, pe = 0.0;
    const double h = VDM_STEP_SECONDS / kSubsteps;
    for (int k = 0; k < total; ++k) {
        const double t = k * VDM_STEP_SECONDS;
        north[k] = pn;
        east[k] = pe;
        heading[k] = psi;
        speed[k] = speedAt(t);
        kappa[k] = curvature(s);
        // Samples are stored before this integration, so sample 0 is the origin, heading north.
        // Each substep uses the speed at its middle and moves along the heading halfway through
        // it, which keeps the path close to the true arc.
        for (int sub = 0; sub < kSubsteps; ++sub) {
            const double tm = t + (sub + 0.5) * h;
            const double ds = speedAt(tm) * h;
            const double psiMid = psi + 0.5 * curvature(s) * ds;
            pn += ds * std::cos(psiMid);
            pe += ds * std::sin(psiMid);
            psi += curvature(s + 0.5 * ds) * ds;
            s += ds;
        }
    }

    std::mt19937_64 rng(options.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // The option gives the size of the bias, the seed its sign. These draws come before the sample
    // noise, so adding or removing one shifts all the noise after it.
    const double gyroBias = (uniform(rng) < 0.5 ? -1.0 : 1.0) * options.gyroBias;
    const double accBias = (uniform(rng) < 0.5 ? -1.0 : 1.0) * options.accBias;

    // The inverse turns body values into sensor axes, so that applying the mount matrix to the
    // inputs gives the body values back.
    double mountInverse[9];
    invert3(rtP_Global_Mount_Mtx, mountInverse);

    const double refLat = options.originLat * vdm::kRadPerDeg;
    const double refLon = options.originLon * vdm::kRadPerDeg;
    // lat, lon raw; speed; course raw; quality. Before the first fix the
    // receiver repeats the start position without quality.
    double held[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < n; ++k) {
        const double t = k * VDM_STEP_SECONDS;
        double geo[2];
        local_ned_to_geodetic(north[k], east[k], 0.0, refLat, refLon, geo);
        tr.lat[k] = geo[0] * vdm::kDegPerRad;
        tr.lon[k] = geo[1] * vdm::kDegPerRad;
        tr.speed[k] = speed[k];
        tr.heading[k] = wrap_angle_positive(heading[k]);

        const bool gap = inGap(options, t);
        if (k == 0) {
            held[0] = std::round(tr.lat[0] / UNIT_ADAPTATION[0]);
            held[1] = std::round(tr.lon[0] / UNIT_ADAPTATION[1]);
        }
        // A new fix comes every tenth sample outside the gaps; the samples between repeat it. A
        // gap over samples 12 to 17 keeps the old position but clears the quality until sample 20.
        // Skipped fixes draw no noise, so the same seed gives different noise after a gap.
        if (k % 10 == 0 && !gap) {
            double fix[2];
            local_ned_to_geodetic(north[k] + options.positionSigma * gauss(rng),
                                  east[k] + options.positionSigma * gauss(rng), 0.0, refLat, refLon, fix);
            // Positions are rounded to whole raw counts, as in the start position above; speed and
            // course are not, and the course carries no noise.
            held[0] = std::round(fix[0] * vdm::kDegPerRad / UNIT_ADAPTATION[0]);
            held[1] = std::round(fix[1] * vdm::kDegPerRad / UNIT_ADAPTATION[1]);
            held[2] = speed[k] + options.speedSigma * gauss(rng);
            held[3] = tr.heading[k] / UNIT_ADAPTATION[4];
            held[4] = 1.0;
            tr.fix[k] = true;
        } else if (gap) {
            held[4] = 0.0;
        }
        // Inputs 2, 7, 8 and 15 are not written in this loop and keep the constructor's zeros.
        tr.input[0][k] = held[0];
        tr.input[1][k] = held[1];
        tr.input[3][k] = held[2];
        tr.input[4][k] = held[3];
        tr.input[5][k] = 0.8 + 0.4 * uniform(rng);
        tr.input[6][k] = 1.0 + 0.5 * uniform(rng);
        tr.input[16][k] = held[4];

        // Body values of the sample VDM_INERTIAL_DELAY later.
        const int b = k + VDM_INERTIAL_DELAY;
        const double tb = b * VDM_STEP_SECONDS;
        // Forward, rightward and vertical values. At 22.5 m/s on the circle the lateral one is
        // 506.25 / 150 = 3.375 m/s^2 before noise. Only the forward axis carries the bias.
        const double acc[3] = {accelerationAt(tb) + accBias + options.accSigma * gauss(rng),
                               speed[b] * speed[b] * kappa[b] + options.accSigma * gauss(rng),
                               -UNIT_ADAPTATION[9] + options.accSigma * gauss(rng)};
        // The yaw rate is speed times curvature, positive turning right: 22.5 / 150 = 0.15 rad/s
        // on the circle. Only this axis carries the gyro bias.
        const double rate[3] = {options.gyroSigma * gauss(rng), options.gyroSigma * gauss(rng),
                                speed[b] * kappa[b] + gyroBias + options.gyroSigma * gauss(rng)};
        for (int r = 0; r < 3; ++r) {
            double a = 0.0, w = 0.0;
            for (int c = 0; c < 3; ++c) {
                a += mountInverse[r + 3 * c] * acc[c];
                w += mountInverse[r + 3 * c] * rate[c];
            }
            // Dividing by the channel's unit factor gives the raw value, so multiplying by it
            // restores the physical one.
            tr.input[9 + r][k] = a / UNIT_ADAPTATION[9 + r];
            tr.input[12 + r][k] = w / UNIT_ADAPTATION[12 + r];
        }
    }
    return tr;
}
