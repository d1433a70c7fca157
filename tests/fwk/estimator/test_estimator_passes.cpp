// The forward and backward passes through the estimator's interface, on
// short hand-made recordings.
#include "SyntheticTrajectory.h"
#include "fwkEstimator.h"
#include "fwkEstimatorGeodetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ios>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A recording of n samples standing still at 44.5 N 10.9 E with passing
// quality figures and no fix (GNSS quality 0); fix() makes sample k a new fix
// a little further north.
struct Recording : SyntheticTrajectory {
    explicit Recording(int samples) : SyntheticTrajectory(samples)
    {
        for (int k = 0; k < n; ++k) {
            input[0][k] = 445000000.0;
            input[1][k] = 109000000.0;
            input[5][k] = 1.0;
            input[6][k] = 1.0;
        }
    }
    void fix(int k, double speed = 0.0)
    {
        for (int i = k; i < n; ++i)
            input[0][i] = 445000000.0 + k; // 1e-7 degree further north per sample
        input[16][k] = 1.0;
        input[3][k] = speed;
    }
};

// Restores the built-in mounting matrix when a test has replaced it.
struct IdentityMount {
    double saved[9];
    IdentityMount()
    {
        std::memcpy(saved, rtP_Global_Mount_Mtx, sizeof(saved));
        std::memcpy(rtP_Global_Mount_Mtx, DEFAULT_MOUNT, sizeof(saved));
    }
    ~IdentityMount() { std::memcpy(rtP_Global_Mount_Mtx, saved, sizeof(saved)); }
};

bool allEqual(const double* record, double value)
{
    for (int j = 0; j < VDM_RECORD_SIZE; ++j) {
        if (record[j] != value)
            return false;
    }
    return true;
}

TEST(EstimatorForward, RecordsAreTheNoFixMarkerUntilTheFirstFix)
{
    Recording rec(40);
    rec.fix(10);
    rec.fix(20);
    const EstimatorRun run = runEstimator(rec);
    ASSERT_EQ(run.forwardResult, VDM_OK);
    for (int k = 0; k < rec.n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(allEqual(&run.records[VDM_RECORD_SIZE * k], VDM_RECORD_NO_FIX), k < 10);
        EXPECT_EQ(run.forward.series[2][k], 0.0);
        EXPECT_NEAR(run.forward.series[5][k], k * 0.01, 1e-12);
        // Before the first fix the outputs are the followed reference point.
        EXPECT_NEAR(run.forward.series[0][k], 44.5, 5e-6);
    }
    // The first fix is measured from the sample before it, the reference
    // point stored from then on.
    const double* first = &run.records[VDM_RECORD_SIZE * 10];
    EXPECT_EQ(first[81], 44.5 * vdm::kRadPerDeg);
    EXPECT_EQ(first[82], 10.9 * vdm::kRadPerDeg);
    EXPECT_EQ(run.records[VDM_RECORD_SIZE * 39 + 81], first[81]);
}

TEST(EstimatorForward, InertialSampleReachesThePredictionTwentyOneStepsLater)
{
    IdentityMount identity;
    Recording rec(40);
    rec.input[9][5] = 1.0; // 1 g along x at sample 5
    rec.input[14][5] = 1.0;
    const EstimatorRun run = runEstimator(rec);
    for (int k = 0; k < rec.n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run.forward.series[3][k], k < 26 ? 0.0 : 9.80665 * VDM_STEP_SECONDS);
        const double turn = k < 26 ? 0.0 : UNIT_ADAPTATION[14] * VDM_STEP_SECONDS;
        EXPECT_NEAR(run.forward.series[4][k], vdm::kPi / 2.0 + turn, 1e-15);
    }
}

TEST(EstimatorForward, IdentityMountingPassesTheInertialValuesThrough)
{
    IdentityMount identity;
    Recording rec(1);
    for (int j = 9; j < 15; ++j)
        rec.input[j][0] = j * 0.1;
    runEstimator(rec);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AA_Filter_Forward_DWork.acc[i], (9 + i) * 0.1 * UNIT_ADAPTATION[9 + i]);
        EXPECT_EQ(AA_Filter_Forward_DWork.rate[i], (12 + i) * 0.1 * UNIT_ADAPTATION[12 + i]);
    }
}

TEST(EstimatorForward, BuiltInMountingRotatesIntoTheBody)
{
    Recording rec(1);
    rec.input[9][0] = 1.0;
    runEstimator(rec);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AA_Filter_Forward_DWork.acc[i], rtP_Global_Mount_Mtx[i] * 9.80665);
}

TEST(EstimatorBackward, LastRecordFirstAndCountsDown)
{
    TrajectoryOptions options;
    options.seconds = 20.0;
    const SyntheticTrajectory rec = makeTrajectory(options);
    const EstimatorRun run = runEstimator(rec);
    ASSERT_EQ(run.backwardResult, VDM_OK);
    const int last = rec.n - 1;
    const double* record = &run.records[VDM_RECORD_SIZE * last];
    // The last sample has no later one: its own updated speed and heading.
    EXPECT_EQ(run.backward.series[3][last], record[63 + 5]);
    EXPECT_EQ(run.backward.series[4][last], wrap_angle_positive(record[63 + 2]));
    for (int k = 0; k < rec.n; ++k) {
        ASSERT_NEAR(run.backward.series[5][k], (rec.n - 1 - k) * 0.01, 1e-9) << k;
        ASSERT_EQ(run.backward.series[2][k], 0.0) << k;
        ASSERT_GE(run.backward.series[4][k], 0.0) << k;
        ASSERT_LT(run.backward.series[4][k], vdm::kTwoPi) << k;
    }
}

TEST(EstimatorBackward, SlowSamplesHoldTheReferencePointAndNoFixSamplesGetIt)
{
    // Standing still: fixes from sample 30 on, 1e-7 degree apart.
    Recording rec(200);
    for (int k = 30; k < rec.n; k += 10)
        rec.fix(k);
    const EstimatorRun run = runEstimator(rec);
    ASSERT_EQ(run.backwardResult, VDM_OK);
    const double* record = &run.records[VDM_RECORD_SIZE * (rec.n - 1)];
    const double refLat = record[81] * vdm::kDegPerRad;
    const double refLon = record[82] * vdm::kDegPerRad;
    for (int k = 0; k < rec.n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(run.backward.series[0][k], refLat, 1e-12);
        EXPECT_NEAR(run.backward.series[1][k], refLon, 1e-12);
        if (k < 30) {
            EXPECT_EQ(run.backward.series[0][k], refLat);
            EXPECT_EQ(run.backward.series[3][k], 0.0);
            EXPECT_EQ(run.backward.series[4][k], 0.0);
        }
    }
}

// One smoothing step after another on samples of unit covariance and an
// identity Jacobian, from the last sample backwards.
struct Smoothing {
    BA_Backward_Memory memory{};
    double P[81] = {};
    double F[81] = {};
    const double reference[2] = {0.7, 0.2};
    double smooth[9] = {};
    double position[2] = {};

    Smoothing()
    {
        for (int i = 0; i < 9; ++i) {
            P[10 * i] = 1.0;
            F[10 * i] = 1.0;
        }
    }
    // A sample whose updated and predicted states are x.
    void step(const double x[9]) { mr_BA_Backward(P, F, x, x, reference, smooth, position, &memory); }
};

TEST(EstimatorBackward, SlowSampleTakesThePositionOfTheNextFasterOne)
{
    Smoothing s;
    const double fast[9] = {120.0, -40.0, 1.0, 0.0, 0.0, 8.0, 0.0, 0.0, 0.0};
    s.step(fast);
    EXPECT_EQ(s.memory.held[0], s.smooth[0]);
    EXPECT_EQ(s.memory.held[1], s.smooth[1]);
    const double faster[2] = {s.position[0], s.position[1]};

    const double slow[9] = {100.0, -30.0, 1.0, 0.0, 0.0, 1.5, 0.0, 0.0, 0.0};
    s.step(slow);
    EXPECT_LT(std::fabs(s.smooth[5]), 2.0);
    EXPECT_EQ(s.smooth[0], s.memory.held[0]);
    EXPECT_EQ(s.position[0], faster[0]);
    EXPECT_EQ(s.position[1], faster[1]);
    // The memory keeps the smoothed state before the hold.
    EXPECT_NE(s.memory.later_smooth[0], s.memory.held[0]);
}

// The gain is J = X' where P_pred X = F P. With F the identity and a
// north/east covariance block that is not symmetric, X = (P + Q_b)^-1 P,
// worked out here on the 2 x 2 block.
TEST(EstimatorBackward, GainIsTheTransposedSolutionOfThePrediction)
{
    Smoothing s;
    s.P[0 + 9 * 1] = 0.5;
    s.P[1 + 9 * 0] = -0.3;
    const double d[9] = {4.0, -6.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 9; ++i)
        s.memory.later_smooth[i] = d[i];
    const double x[9] = {};
    s.step(x);

    const double q = BA_Backward_ConstP[0];
    const double B[2][2] = {{1.0 + q, 0.5}, {-0.3, 1.0 + q}};
    const double det = B[0][0] * B[1][1] - B[0][1] * B[1][0];
    const double inv[2][2] = {{B[1][1] / det, -B[0][1] / det}, {-B[1][0] / det, B[0][0] / det}};
    const double P[2][2] = {{1.0, 0.5}, {-0.3, 1.0}};
    double X[2][2];
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            X[r][c] = inv[r][0] * P[0][c] + inv[r][1] * P[1][c];
    }
    for (int r = 0; r < 2; ++r)
        EXPECT_NEAR(s.memory.later_smooth[r], X[0][r] * d[0] + X[1][r] * d[1], 1e-12) << r;
    EXPECT_NEAR(s.memory.later_smooth[5], 3.0 / (1.0 + BA_Backward_ConstP[5 + 9 * 5]), 1e-12);
}

// The gain is formed whole before it is applied: with a diagonal covariance
// and an identity Jacobian each correction is the rounded gain entry
// P / (P + q) times the difference, to the last bit.
TEST(EstimatorBackward, CorrectionIsTheGainEntryTimesTheDifference)
{
    struct Case {
        int state;
        double variance;
        double difference;
    };
    const Case cases[] = {{0, 1.0, 12.3}, {1, 0.3, -6.1}, {3, 1.0, 12.3}, {4, 0.3, 0.7},
                          {5, 0.7, -6.1}, {6, 0.7, 3.0},  {7, 1.0, 12.3}, {8, 1e-18, 0.7}};
    Smoothing s;
    for (const Case& c : cases) {
        s.P[10 * c.state] = c.variance;
        s.memory.later_smooth[c.state] = c.difference;
    }
    const double x[9] = {};
    s.step(x);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const double gain = c.variance / (c.variance + BA_Backward_ConstP[10 * c.state]);
        EXPECT_EQ(s.memory.later_smooth[c.state], gain * c.difference)
            << std::hexfloat << s.memory.later_smooth[c.state] << " against " << gain * c.difference;
    }
}

TEST(EstimatorBackward, HeadingDifferencesAreTakenAcrossNorth)
{
    // The later sample heads just east of north, this one just west of it.
    Smoothing s;
    const double later[9] = {0.0, 0.0, 0.01, 0.0, 0.0, 10.0, 0.0, 0.0, 0.0};
    s.step(later);
    const double before[9] = {0.0, 0.0, vdm::kTwoPi - 0.01, 0.0, 0.0, 10.0, 0.0, 0.0, 0.0};
    s.step(before);
    // No correction: the smoothed and predicted later states agree.
    EXPECT_NEAR(s.smooth[2], vdm::kTwoPi - 0.01, 1e-12);

    // Later: predicted just east of north, smoothed a little back towards it.
    s.memory.later_pred[2] = 0.01;
    s.memory.later_smooth[2] = 0.005;
    s.step(before);
    EXPECT_NEAR(s.smooth[2], vdm::kTwoPi - 0.015, 1e-6);
}

TEST(EstimatorInterface, TwoRunsInOneProcessGiveEqualOutputs)
{
    // Samples before the first fix too, so that the backward pass's no-fix
    // samples take the reference point in both runs.
    TrajectoryOptions options;
    options.seconds = 30.0;
    options.gnssGaps = {{0.0, 2.0}};
    const SyntheticTrajectory rec = makeTrajectory(options);
    const EstimatorRun first = runEstimator(rec);
    const EstimatorRun second = runEstimator(rec);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(first.forward.series[j], second.forward.series[j]);
        EXPECT_EQ(first.backward.series[j], second.backward.series[j]);
    }
    EXPECT_EQ(first.records, second.records);
    EXPECT_GT(first.backward.series[0][0], 44.0);
}

TEST(EstimatorInterface, RecordingWithoutAFixGivesNaNPositionsAndNoFix)
{
    Recording rec(50);
    rec.input[3][7] = 5.0;
    const EstimatorRun run = runEstimator(rec);
    EXPECT_EQ(run.forwardResult, VDM_OK);
    EXPECT_EQ(run.backwardResult, VDM_NO_FIX);
    for (int k = 0; k < rec.n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(std::isnan(run.backward.series[0][k]));
        EXPECT_TRUE(std::isnan(run.backward.series[1][k]));
        EXPECT_EQ(run.backward.series[3][k], 0.0);
        EXPECT_EQ(run.backward.series[4][k], 0.0);
        EXPECT_TRUE(std::isfinite(run.forward.series[0][k]));
    }
    // A run with a fix after it is sound again.
    rec.fix(45);
    EXPECT_EQ(runEstimator(rec).backwardResult, VDM_OK);
}

TEST(EstimatorInterface, BadArgumentsWriteNothing)
{
    Recording rec(3);
    const auto inputs = rec.inputs();
    std::array<const double*, 17> oneNull = inputs;
    oneNull[15] = nullptr;
    EstimatorOutputs out(3);
    std::array<double*, 6> outPointers = out.pointers();
    std::array<double*, 6> outOneNull = outPointers;
    outOneNull[2] = nullptr;
    std::vector<double> records(3 * VDM_RECORD_SIZE, -7.0);
    for (auto& s : out.series)
        s.assign(3, -7.0);

    struct Case {
        const char* name;
        int n;
        const double* const* in;
        double* const* out;
        double* records;
        bool backward; // the backward pass takes the same arguments but the inputs
    };
    const Case cases[] = {
        {"no inputs", 3, nullptr, outPointers.data(), records.data(), false},
        {"a null input", 3, oneNull.data(), outPointers.data(), records.data(), false},
        {"no outputs", 3, inputs.data(), nullptr, records.data(), true},
        {"a null output", 3, inputs.data(), outOneNull.data(), records.data(), true},
        {"no records", 3, inputs.data(), outPointers.data(), nullptr, true},
    };
    VDM_initialize(nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VDM_phaseA_forward(c.n, c.in, c.out, c.records), VDM_BAD_ARGUMENT);
        if (c.backward) {
            EXPECT_EQ(VDM_phaseC_backwards(c.n, nullptr, c.out, c.records), VDM_BAD_ARGUMENT);
        }
    }
    for (const auto& s : out.series)
        EXPECT_EQ(s, std::vector<double>(3, -7.0));
    EXPECT_EQ(records, std::vector<double>(3 * VDM_RECORD_SIZE, -7.0));
    EXPECT_EQ(AA_Filter_Forward_M->steps, 0u);
}

TEST(EstimatorInterface, NoSamplesTouchNothing)
{
    Recording rec(3);
    const auto inputs = rec.inputs();
    EstimatorOutputs out(3);
    for (auto& s : out.series)
        s.assign(3, -7.0);
    const std::array<double*, 6> outPointers = out.pointers();
    std::vector<double> records(3 * VDM_RECORD_SIZE, -7.0);

    VDM_initialize(nullptr, nullptr, nullptr);
    for (const int n : {0, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(VDM_phaseA_forward(n, inputs.data(), outPointers.data(), records.data()), VDM_OK);
        EXPECT_EQ(VDM_phaseC_backwards(n, nullptr, outPointers.data(), records.data()), VDM_OK);
        // Null arrays are not read either.
        EXPECT_EQ(VDM_phaseA_forward(n, nullptr, nullptr, nullptr), VDM_OK);
        EXPECT_EQ(VDM_phaseC_backwards(n, nullptr, nullptr, nullptr), VDM_OK);
    }
    for (const auto& s : out.series)
        EXPECT_EQ(s, std::vector<double>(3, -7.0));
    EXPECT_EQ(records, std::vector<double>(3 * VDM_RECORD_SIZE, -7.0));
    EXPECT_EQ(AA_Filter_Forward_M->steps, 0u);
    EXPECT_EQ(AB_smoother_acc_M->steps, 0u);
}

TEST(EstimatorInterface, NonFiniteInertialValuesRepeatThePreviousSample)
{
    TrajectoryOptions options;
    options.seconds = 10.0;
    const SyntheticTrajectory clean = makeTrajectory(options);
    SyntheticTrajectory broken = clean;
    SyntheticTrajectory held = clean;
    const double bad[] = {kNaN, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (int k = 100; k < 700; k += 37) {
        for (int j = 9; j < 15; j += 2 + k % 3) {
            broken.input[j][k] = bad[(k + j) % 3];
            held.input[j][k] = held.input[j][k - 1];
        }
    }
    broken.input[12][0] = kNaN; // no previous sample: zero
    held.input[12][0] = 0.0;

    const EstimatorRun expected = runEstimator(held);
    const EstimatorRun run = runEstimator(broken);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(run.forward.series[j], expected.forward.series[j]) << j;
        EXPECT_EQ(run.backward.series[j], expected.backward.series[j]) << j;
    }
}

TEST(EstimatorForward, NoPositionBeforeTheFirstFinitePosition)
{
    Recording rec(30);
    for (int k = 0; k < 5; ++k)
        rec.input[k % 2][k] = kNaN;
    rec.fix(20);
    const EstimatorRun run = runEstimator(rec);
    for (int k = 0; k < rec.n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::isnan(run.forward.series[0][k]), k < 5);
        EXPECT_EQ(std::isnan(run.forward.series[1][k]), k < 5);
        EXPECT_TRUE(std::isfinite(run.forward.series[3][k]));
    }
    EXPECT_EQ(run.backwardResult, VDM_OK);
    EXPECT_NEAR(run.backward.series[0][0], 44.5, 1e-9);
}

TEST(EstimatorInterface, NonFiniteGnssSamplesAreNoFixes)
{
    TrajectoryOptions options;
    options.seconds = 20.0;
    SyntheticTrajectory rec = makeTrajectory(options);
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad {
        int series;
        double value;
    };
    const Bad bad[] = {{0, kNaN}, {1, inf}, {3, kNaN}, {0, -inf}, {3, inf}};
    int k = 500;
    for (const Bad& b : bad) {
        rec.input[b.series][k] = b.value;
        k += 200;
    }
    const EstimatorRun run = runEstimator(rec);
    EXPECT_EQ(run.backwardResult, VDM_OK);
    for (int i = 0; i < rec.n; ++i) {
        for (int j = 0; j < 6; ++j)
            ASSERT_TRUE(std::isfinite(run.forward.series[j][i]) && std::isfinite(run.backward.series[j][i]))
                << i << " " << j;
    }
}

} // namespace
