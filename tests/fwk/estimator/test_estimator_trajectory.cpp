// The estimator over synthetic recordings: accuracy against the truth,
// headings across north, GNSS gaps and the soundness of the covariance.
#include "SyntheticTrajectory.h"
#include "fwkEstimator.h"
#include "fwkEstimatorGeodetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Samples left out at the start while the heading converges.
constexpr int kWarmUp = 2000;

// Forward headings lie around -pi to pi and backward ones in 0 to 2 pi, so a plain difference can
// be a whole turn off. Wrapping it first makes 0.01 against 2 pi - 0.01 an error of 0.02 rad.
double headingError(double estimate, double truth)
{
    return std::fabs(wrap_angle_signed(estimate - truth));
}

// Each instance divides by its own count, so series sampled at different rates stay comparable.
// Errors of 3 and 4 give sqrt(25 / 2), about 3.54; with nothing added the value is 0, not NaN.
struct Rms {
    double sum = 0.0;
    int count = 0;
    void add(double e)
    {
        sum += e * e;
        ++count;
    }
    double value() const { return count > 0 ? std::sqrt(sum / count) : 0.0; }
};

// Smallest eigenvalue of a symmetric 9 x 9 matrix by cyclic Jacobi rotations.
double smallestEigenvalue(double a[81])
{
    // Works in place: the caller's matrix is overwritten with its nearly diagonal form. One sweep
    // visits each pair above the diagonal once, and later rotations partly refill entries zeroed
    // earlier, hence the repetition.
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = 0.0, all = 0.0;
        for (int c = 0; c < 9; ++c) {
            for (int r = 0; r < 9; ++r) {
                all += a[r + 9 * c] * a[r + 9 * c];
                if (r != c)
                    off += a[r + 9 * c] * a[r + 9 * c];
            }
        }
        // The limit is relative to the sum of all squared entries, so it does not depend on the
        // matrix's scale. An all-zero matrix passes at once because the comparison includes
        // equality.
        if (off <= 1e-30 * all)
            break;
        for (int p = 0; p < 8; ++p) {
            for (int q = p + 1; q < 9; ++q) {
                const double apq = a[p + 9 * q];
                // Already zero: no rotation is needed, and theta below would divide by zero.
                if (apq == 0.0)
                    continue;
                const double theta = (a[q + 9 * q] - a[p + 9 * p]) / (2.0 * apq);
                // The smaller root of t * t + 2 * theta * t - 1 = 0, the tangent of the angle that
                // zeroes entry (p, q). It keeps the rotation within 45 degrees, which the
                // convergence relies on. Equal diagonal entries give theta = 0, t = 1 and c = s =
                // 0.707.
                const double t =
                    (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Columns first, then the same rotation on the rows of that result. Only both
                // together form J' A J, which keeps the eigenvalues and the symmetry.
                for (int k = 0; k < 9; ++k) {
                    const double akp = a[k + 9 * p];
                    const double akq = a[k + 9 * q];
                    a[k + 9 * p] = c * akp - s * akq;
                    a[k + 9 * q] = s * akp + c * akq;
                }
                for (int k = 0; k < 9; ++k) {
                    const double apk = a[p + 9 * k];
                    const double aqk = a[q + 9 * k];
                    a[p + 9 * k] = c * apk - s * aqk;
                    a[q + 9 * k] = s * apk + c * aqk;
                }
            }
        }
    }
    // The diagonal now holds the eigenvalues, in no particular order; a[10 * i] is entry (i, i).
    double smallest = a[0];
    for (int i = 1; i < 9; ++i)
        smallest = std::min(smallest, a[10 * i]);
    return smallest;
}

TEST(EstimatorJacobi, FindsTheSmallestEigenvalue)
{
    // A rotated diag(5, -2, 1, ...): the routine must see the negative one.
    double a[81] = {};
    // Entries 0 and 1 are replaced next, which leaves 3 to 9 in the other places, so -2 is the
    // smallest eigenvalue.
    for (int i = 0; i < 9; ++i)
        a[10 * i] = 1.0 + i;
    a[0] = 5.0;
    a[10] = -2.0;
    const double c = std::cos(0.3), s = std::sin(0.3);
    // R' A R with the rotation in the (0, 1) plane, written out.
    const double a00 = c * c * 5.0 + s * s * -2.0, a11 = s * s * 5.0 + c * c * -2.0,
                 a01 = c * s * (5.0 + 2.0);
    a[0] = a00;
    a[10] = a11;
    a[9] = a[1] = a01;
    EXPECT_NEAR(smallestEigenvalue(a), -2.0, 1e-12);
}

// The filtered covariance of a record, rebuilt from its upper triangle,
// is positive semidefinite to rounding.
::testing::AssertionResult covarianceSound(const double* record)
{
    double P[81];
    int k = 0;
    for (int c = 0; c < 9; ++c) {
        // The triangle is packed column by column: record[0] is (0, 0), record[1] is (0, 1),
        // record[2] is (1, 1), record[3] is (0, 2). Entry (r, c) sits at c * (c + 1) / 2 + r, and
        // 45 values are read in all.
        for (int r = 0; r <= c; ++r, ++k)
            P[r + 9 * c] = P[c + 9 * r] = record[k];
    }
    double trace = 0.0;
    for (int i = 0; i < 9; ++i)
        trace += P[10 * i];
    // A NaN trace has to be caught here, since the comparison further down is false for NaN and
    // would report success.
    if (!std::isfinite(trace))
        return ::testing::AssertionFailure() << "trace " << trace;
    const double smallest = smallestEigenvalue(P);
    // The trace is the sum of the eigenvalues, so the allowed negative rounding grows with the
    // size of the covariance.
    if (smallest < -1e-9 * trace)
        return ::testing::AssertionFailure() << "smallest eigenvalue " << smallest << ", trace " << trace;
    return ::testing::AssertionSuccess();
}

TEST(EstimatorTrajectory, SmootherBeatsFilterBeatsRawGnss)
{
    for (uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        TrajectoryOptions options;
        options.seed = seed;
        const SyntheticTrajectory rec = makeTrajectory(options);
        const EstimatorRun run = runEstimator(rec);
        ASSERT_EQ(run.backwardResult, VDM_OK);

        Rms rawPos, filterPos, smoothPos, rawSpeed, filterSpeed, smoothSpeed, filterHeading, smoothHeading;
        for (int k = kWarmUp; k < rec.n; ++k) {
            filterPos.add(
                horizontalError(run.forward.series[0][k], run.forward.series[1][k], rec.lat[k], rec.lon[k]));
            smoothPos.add(horizontalError(run.backward.series[0][k], run.backward.series[1][k], rec.lat[k],
                                          rec.lon[k]));
            filterSpeed.add(run.forward.series[3][k] - rec.speed[k]);
            smoothSpeed.add(run.backward.series[3][k] - rec.speed[k]);
            filterHeading.add(headingError(run.forward.series[4][k], rec.heading[k]));
            smoothHeading.add(headingError(run.backward.series[4][k], rec.heading[k]));
            // The raw error is taken only at samples with a new fix, whereas the filter and
            // smoother are judged at every sample after the warm-up.
            if (rec.fix[k]) {
                rawPos.add(horizontalError(rec.input[0][k] * UNIT_ADAPTATION[0],
                                           rec.input[1][k] * UNIT_ADAPTATION[1], rec.lat[k], rec.lon[k]));
                rawSpeed.add(rec.input[3][k] - rec.speed[k]);
            }
        }
        std::printf("seed %u: RMS position error raw GNSS %.3f m, filter %.3f m, smoother %.3f m; "
                    "speed %.4f / %.4f / %.4f m/s; heading filter %.4f, smoother %.4f rad\n",
                    static_cast<unsigned>(seed), rawPos.value(), filterPos.value(), smoothPos.value(),
                    rawSpeed.value(), filterSpeed.value(), smoothSpeed.value(), filterHeading.value(),
                    smoothHeading.value());
        // The bounds are ratios within the same recording, so they chain: the smoothed position
        // must come below 0.5 * 0.8 = 0.4 of the raw error, the smoothed speed below 0.45.
        EXPECT_LT(filterPos.value(), 0.5 * rawPos.value());
        EXPECT_LT(smoothPos.value(), 0.8 * filterPos.value());
        EXPECT_LT(filterSpeed.value(), 0.5 * rawSpeed.value());
        EXPECT_LT(smoothSpeed.value(), 0.9 * filterSpeed.value());
        EXPECT_LT(smoothHeading.value(), 0.8 * filterHeading.value());
        EXPECT_LT(smoothHeading.value(), 0.01);
    }
}

TEST(EstimatorTrajectory, OutputsFiniteAndCovarianceSoundAfterTheFirstFix)
{
    TrajectoryOptions options;
    options.seed = 3;
    const SyntheticTrajectory rec = makeTrajectory(options);
    const EstimatorRun run = runEstimator(rec);
    for (int k = 0; k < rec.n; ++k) {
        // Starts at sample 0 with no warm-up, so the large early corrections are covered too.
        ASSERT_TRUE(covarianceSound(&run.records[VDM_RECORD_SIZE * k])) << k;
        for (int j = 0; j < 6; ++j) {
            ASSERT_TRUE(std::isfinite(run.forward.series[j][k])) << k << " " << j;
            ASSERT_TRUE(std::isfinite(run.backward.series[j][k])) << k << " " << j;
        }
        // Wrapped by the prediction, then corrected a little.
        ASSERT_GE(run.forward.series[4][k], -vdm::kPi - 0.1) << k;
        ASSERT_LT(run.forward.series[4][k], vdm::kPi + 0.1) << k;
    }
}

TEST(EstimatorTrajectory, HeadingsAcrossNorthWithoutAJump)
{
    TrajectoryOptions options;
    options.seed = 4;
    const SyntheticTrajectory rec = makeTrajectory(options);
    const EstimatorRun run = runEstimator(rec);
    int nearNorth = 0;
    double worst = 0.0;
    for (int k = kWarmUp; k < rec.n; ++k) {
        const double h = run.backward.series[4][k];
        // Compares neighbouring samples, so a step from just under 2 pi to just over 0 counts as
        // small. The index k - 1 is valid because the loop starts at kWarmUp.
        ASSERT_LT(headingError(h, run.backward.series[4][k - 1]), 0.02) << k;
        worst = std::max(worst, headingError(h, rec.heading[k]));
        // Distance to north from either side: a heading of 6.26 gives about 0.023 and counts.
        if (std::min(rec.heading[k], vdm::kTwoPi - rec.heading[k]) < 0.05)
            ++nearNorth;
    }
    // Without enough samples near north the checks above would pass without having tested the
    // crossing.
    EXPECT_GT(nearNorth, 100); // the circle and every lap cross north
    EXPECT_LT(worst, 0.05);
}

TEST(EstimatorTrajectory, GapOfThirtySecondsDeadReckonsAndRecovers)
{
    TrajectoryOptions options;
    options.seed = 5;
    options.gnssGaps = {{100.0, 130.0}};
    const SyntheticTrajectory rec = makeTrajectory(options);
    const EstimatorRun run = runEstimator(rec);
    double inGap = 0.0, before = 0.0, after = 0.0, smoothInGap = 0.0;
    for (int k = kWarmUp; k < rec.n; ++k) {
        const double t = k * VDM_STEP_SECONDS;
        const double e =
            horizontalError(run.forward.series[0][k], run.forward.series[1][k], rec.lat[k], rec.lon[k]);
        const double s =
            horizontalError(run.backward.series[0][k], run.backward.series[1][k], rec.lat[k], rec.lon[k]);
        // Samples from 130 s to 133 s fall into no class, which gives the filter three seconds of
        // fixes to recover before its error counts again.
        if (t < 100.0)
            before = std::max(before, e);
        else if (t < 130.0) {
            inGap = std::max(inGap, e);
            smoothInGap = std::max(smoothInGap, s);
        } else if (t >= 133.0)
            after = std::max(after, e);
    }
    std::printf("largest filter error before the gap %.2f m, in it %.2f m (smoother %.2f m), from 3 s after "
                "it %.2f m\n",
                before, inGap, smoothInGap, after);
    EXPECT_GT(inGap, before); // the gap is felt
    EXPECT_LT(inGap, 30.0);
    // The smoother also uses the fixes after the gap, which the filter has not seen yet.
    EXPECT_LT(smoothInGap, inGap);
    EXPECT_LT(after, 1.5 * before);
}

TEST(EstimatorTrajectory, CovarianceSoundOverAnHourOfDeadReckoning)
{
    // A minute of fixes, then an hour without; the forward pass runs in
    // pieces, its records checked piece by piece.
    TrajectoryOptions options;
    options.seed = 6;
    options.seconds = 3660.0;
    // The gap ends far beyond the recording, so no fix returns after the first minute.
    options.gnssGaps = {{60.0, 1e9}};
    const SyntheticTrajectory rec = makeTrajectory(options);
    const int piece = 6000;
    // The buffers hold one piece and are overwritten by the next, so each piece must be checked
    // before the loop moves on.
    EstimatorOutputs out(piece);
    std::vector<double> records(static_cast<size_t>(piece) * VDM_RECORD_SIZE);
    // Called once, ahead of the loop: the filter's state has to carry over from piece to piece,
    // and initializing again would lose the fixes of the first minute.
    VDM_initialize(nullptr, nullptr, nullptr);
    auto inputs = rec.inputs();
    for (int start = 0; start < rec.n; start += piece) {
        // The last piece may be shorter; entries past count are then left over from the piece
        // before.
        const int count = std::min(piece, rec.n - start);
        std::array<const double*, 17> at{};
        for (int j = 0; j < 17; ++j)
            at[j] = inputs[j] + start;
        ASSERT_EQ(VDM_phaseA_forward(count, at.data(), out.pointers().data(), records.data()), VDM_OK);
        for (int k = 0; k < count; ++k) {
            ASSERT_TRUE(covarianceSound(&records[VDM_RECORD_SIZE * k])) << start + k;
            for (int j = 0; j < 6; ++j)
                ASSERT_TRUE(std::isfinite(out.series[j][k])) << start + k << " " << j;
        }
    }
    // Dead reckoning drifts but keeps following the track's speed.
    const int last = rec.n - 1 - (rec.n - 1) / piece * piece;
    // The buffer still holds the final piece, and last is the final sample's index within it,
    // (rec.n - 1) % piece. With 366000 samples that is 365999 - 60 * 6000 = 5999.
    EXPECT_NEAR(out.series[3][last], rec.speed[rec.n - 1], 5.0);
}

} // namespace
