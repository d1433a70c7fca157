// A synthetic GNSS/IMU recording for the estimator's tests, fuzz seeds and
// benchmark, with the truth it was made from.
//
// The vehicle drives a closed track from the origin, heading north: one
// clockwise circle of 150 m radius, then laps of a rounded rectangle
// (straights of 300 m and 150 m joined by quarter turns of 100 m radius),
// back at the origin after the circle and after every lap. Its speed swings
// between 15 and 30 m/s with a period of 45 s. The truth is integrated at
// 1 kHz and sampled every 10 ms.
//
// The 17 input series are in the estimator's raw units (divided by
// UNIT_ADAPTATION): GNSS latitude and longitude in whole 1e-7 degrees, speed,
// course in 0.1 degree, quality figures that pass, GNSS quality 1; a new fix
// every 10th sample (10 Hz), held in between and through the gaps (where the
// GNSS quality is 0; a gap at the start holds the start position without
// noise). The inertial vectors are the body's values multiplied
// by the inverse of the built-in mounting matrix, and sample k holds the
// body's values of sample k + VDM_INERTIAL_DELAY. Noise is Gaussian
// (std::mt19937_64 seeded from the options), the gyro and accelerometer
// biases constant.
#ifndef ORVANE_SYNTHETIC_TRAJECTORY_H
#define ORVANE_SYNTHETIC_TRAJECTORY_H

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct TrajectoryOptions {
    uint64_t seed = 1;
    double seconds = 300.0;
    double positionSigma = 2.5; // m, north and east of each fix
    double speedSigma = 0.1;    // m/s
    double accSigma = 0.05;     // m/s^2, each axis
    double gyroSigma = 0.002;   // rad/s, each axis
    double gyroBias = 2e-4;     // rad/s about z, sign drawn from the seed
    double accBias = 0.01;      // m/s^2 along x, sign drawn from the seed
    // Intervals [from, to) in seconds without a new fix.
    std::vector<std::pair<double, double>> gnssGaps;
    double originLat = 44.5; // degrees
    double originLon = 10.9;
};

struct SyntheticTrajectory {
    // A recording of n samples of zeros.
    explicit SyntheticTrajectory(int samples = 0);

    int n = 0;
    std::array<std::vector<double>, 17> input; // raw series
    // The truth of every sample.
    std::vector<double> lat, lon; // degrees
    std::vector<double> speed;    // m/s
    std::vector<double> heading;  // radians, [0, 2 pi)
    std::vector<bool> fix;        // the sample carries a new fix

    // The series as VDM_phaseA_forward takes them.
    std::array<const double*, 17> inputs() const;
};

SyntheticTrajectory makeTrajectory(const TrajectoryOptions& options);

// Horizontal distance in metres between two positions in degrees.
double horizontalError(double lat, double lon, double truthLat, double truthLon);

// Output arrays of a pass over n samples.
struct EstimatorOutputs {
    explicit EstimatorOutputs(int n);
    std::array<std::vector<double>, 6> series;
    std::array<double*, 6> pointers();
};

// One whole run of the estimator over a recording: its outputs, records and
// the results of the two passes.
struct EstimatorRun {
    explicit EstimatorRun(int n);
    EstimatorOutputs forward;
    EstimatorOutputs backward;
    std::vector<double> records;
    int forwardResult = -1;
    int backwardResult = -1;
};

EstimatorRun runEstimator(const SyntheticTrajectory& recording);

#endif
