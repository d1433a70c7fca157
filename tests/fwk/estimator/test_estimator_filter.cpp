// GNSS validation and the forward filter step.
#include "fwkEstimatorFilter.h"
#include "fwkEstimatorGeodetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One GNSS sample as the validation takes it.
struct Gnss {
    // Latitude and longitude are in degrees, while the validation hands out its reference in
    // radians. The default values pass the checks, so a test changes only what it wants to
    // examine.
    double lat = 44.5;
    double lon = 10.9;
    double speed = 20.0;
    double quality1 = 1.0;
    double quality2 = 1.0;
    double gnssQuality = 1.0;
};

struct Validation {
    // The state lives as long as the object, so successive calls of run form one sequence of
    // samples, and a new object starts again from a cleared state.
    BE_Data_Validation_State state{};
    double measurement[5] = {};
    double acc[3] = {};
    double rate[3] = {};
    // Neither 0 nor 1, so a verdict that was not written would be noticed.
    double valid = -1.0;
    double reference[2] = {};
    bool latched = false;

    double run(const Gnss& g)
    {
        const double position[2] = {g.lat, g.lon};
        const double angle = 0.25;
        const double quality[2] = {g.quality1, g.quality2};
        // The six values differ from each other, so a swapped axis or a mix-up of accelerations
        // and rates would change the outputs.
        const double accIn[3] = {1.0, 2.0, 3.0};
        const double rateIn[3] = {4.0, 5.0, 6.0};
        mr_BE_Data_Validation(position, &g.speed, &angle, quality, accIn, rateIn, &g.gnssQuality, measurement,
                              acc, rate, &valid, reference, &latched, &state);
        return valid;
    }
};

TEST(EstimatorValidation, QualityFiguresAndNewFixes)
{
    struct Case {
        const char* name;
        Gnss sample;
        double valid;
    };
    // All start as valid samples. The changes below then test both ends of the accepted GNSS
    // quality (1 and 4 pass, 0 and 5 do not), the inclusive limit of 4.0 for the two figures, and
    // non-finite input.
    Gnss q0, q5, q1, q4, f4, f4plus, fNaN, gNaN, latNaN, lonInf, speedNaN;
    q0.gnssQuality = 0.0;
    q5.gnssQuality = 5.0;
    q1.gnssQuality = 1.0;
    q4.gnssQuality = 4.0;
    f4.quality1 = 4.0;
    f4.quality2 = 4.0;
    f4plus.quality2 = 4.0000001;
    fNaN.quality1 = kNaN;
    gNaN.gnssQuality = kNaN;
    latNaN.lat = kNaN;
    lonInf.lon = kInf;
    speedNaN.speed = kNaN;
    const Case cases[] = {
        {"GNSS quality 0", q0, 0.0},   {"GNSS quality 5", q5, 0.0},
        {"GNSS quality 1", q1, 1.0},   {"GNSS quality 4", q4, 1.0},
        {"figures of 4.0", f4, 1.0},   {"figure of 4.0000001", f4plus, 0.0},
        {"NaN figure", fNaN, 0.0},     {"NaN GNSS quality", gNaN, 0.0},
        {"NaN latitude", latNaN, 0.0}, {"infinite longitude", lonInf, 0.0},
        {"NaN speed", speedNaN, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case: with a shared one, the unchanged latitude of 44.5 would
        // make later samples invalid for another reason than the one tested.
        Validation v;
        EXPECT_EQ(v.run(c.sample), c.valid);
        EXPECT_EQ(v.latched, c.valid == 1.0);
    }
}

TEST(EstimatorValidation, HeldLatitudeIsNoFix)
{
    Validation v;
    Gnss g;
    EXPECT_EQ(v.run(g), 1.0);
    g.lon += 0.001; // only the latitude tells a new fix
    EXPECT_EQ(v.run(g), 0.0);
    // The flag records that a valid fix has been seen and stays set although this sample was
    // rejected.
    EXPECT_TRUE(v.latched);
    g.lat += 1e-6;
    EXPECT_EQ(v.run(g), 1.0);
}

TEST(EstimatorValidation, ReferenceFollowsUntilTheFirstFixThenStays)
{
    Validation v;
    Gnss g;
    // Quality 0 keeps the samples invalid, so the reference goes on following the position.
    g.gnssQuality = 0.0;
    v.run(g);
    // The first sample is the reference and its own origin.
    EXPECT_EQ(v.reference[0], g.lat * vdm::kRadPerDeg);
    EXPECT_EQ(v.measurement[0], 0.0);
    EXPECT_EQ(v.measurement[1], 0.0);
    EXPECT_EQ(v.measurement[3], g.speed);
    EXPECT_EQ(v.measurement[4], 0.25);
    EXPECT_EQ(v.acc[2], 3.0);
    EXPECT_EQ(v.rate[0], 4.0);

    const double before = 44.501;
    g.lat = before;
    v.run(g);
    EXPECT_EQ(v.reference[0], before * vdm::kRadPerDeg);

    // The first valid fix is measured from the previous sample's position.
    g.lat = 44.502;
    g.gnssQuality = 1.0;
    ASSERT_EQ(v.run(g), 1.0);
    EXPECT_EQ(v.reference[0], before * vdm::kRadPerDeg);
    // 0.001 degrees of latitude, from 44.501 to 44.502, is about 111.1 m to the north.
    EXPECT_NEAR(v.measurement[0], 111.1, 0.2);

    // Later samples, valid or not, leave the reference alone.
    for (double lat : {44.6, 44.7}) {
        g.lat = lat;
        // 44.6 comes with quality 0 and is invalid, 44.7 with quality 1 and is valid, so both
        // kinds are tried after the latch.
        g.gnssQuality = lat < 44.65 ? 0.0 : 1.0;
        v.run(g);
        EXPECT_TRUE(v.latched);
        EXPECT_EQ(v.reference[0], before * vdm::kRadPerDeg);
    }
}

TEST(EstimatorValidation, NonFinitePositionDoesNotBecomeTheReference)
{
    Validation v;
    Gnss g;
    g.gnssQuality = 0.0;
    // Nothing finite yet: no reference point rather than the cleared (0, 0).
    g.lat = kNaN;
    v.run(g);
    // Only the latitude was NaN, but both coordinates of the reference are withheld, because half
    // a position is no reference point.
    EXPECT_TRUE(std::isnan(v.reference[0]));
    EXPECT_TRUE(std::isnan(v.reference[1]));
    g.lat = 44.5;
    v.run(g);
    g.lat = kNaN;
    v.run(g);
    EXPECT_EQ(v.reference[0], 44.5 * vdm::kRadPerDeg);
    EXPECT_EQ(v.reference[1], 10.9 * vdm::kRadPerDeg);
    // The next fix is measured from the last finite position.
    g.lat = 44.5;
    g.gnssQuality = 1.0;
    ASSERT_EQ(v.run(g), 1.0);
    EXPECT_EQ(v.measurement[0], 0.0);
}

// --- filter step -------------------------------------------------------------

struct Filter {
    // Carries the state x, the covariance P and the previous inputs u_prev from step to step.
    // Tests write to it directly to start from a chosen state. Matrices are stored by column, so
    // entry (r, c) is at r + 9 * c.
    BC_KF_acc_Memory memory{};
    double x_upd[9] = {};
    double F[81] = {};
    double P_upd[81] = {};
    double x_pred[9] = {};

    // The initial state and covariance come from this call, so it has to run before the first
    // step.
    Filter() { mr_BC_KF_acc_Init(&memory); }

    void step(double valid, const double z[5] = nullptr, const double acc[3] = nullptr,
              const double rate[3] = nullptr)
    {
        // Five zeros cover the longest input, so the same array can replace a missing measurement,
        // acceleration or rate.
        static const double zero[5] = {};
        mr_BC_KF_acc(z ? z : zero, acc ? acc : zero, rate ? rate : zero, &valid, x_upd, F, P_upd, x_pred,
                     &memory);
    }
};

TEST(EstimatorFilter, FirstCallKeepsTheInitialState)
{
    Filter f;
    const double acc[3] = {3.0, 1.0, 0.0};
    const double rate[3] = {0.0, 0.0, 0.5};
    // The inputs are only stored by this call: the heading stays at pi/2 and the speed at 0 even
    // though an acceleration of 3 is passed.
    f.step(0.0, nullptr, acc, rate);
    EXPECT_EQ(f.x_upd[2], vdm::kPi / 2.0);
    EXPECT_EQ(f.x_upd[5], 0.0);
    // This call's inputs act on the next prediction.
    f.step(0.0);
    EXPECT_NEAR(f.x_pred[5], 3.0 * VDM_STEP_SECONDS, 1e-15);
    EXPECT_NEAR(f.x_pred[2], vdm::kPi / 2.0 + 0.5 * VDM_STEP_SECONDS, 1e-15);
}

TEST(EstimatorFilter, ReversalAndHeadingWrap)
{
    struct Case {
        const char* name;
        double speed;
        double heading;
        double predictedSpeed;
        double predictedHeading;
    };
    const double pi = vdm::kPi;
    // Only a speed below -10 is turned around: the sign flips and the heading moves by half a
    // turn, so -10.5 at 0.3 becomes 10.5 at 0.3 - pi. Exactly -10 is left alone. Headings end up
    // in [-pi, pi), which is why pi itself becomes -pi.
    const Case cases[] = {
        {"-10.5 m/s turns around", -10.5, 0.3, 10.5, 0.3 - pi},
        {"-10.0 m/s stays", -10.0, 0.3, -10.0, 0.3},
        {"-25 m/s towards -pi/2", -25.0, -pi / 2.0, 25.0, pi / 2.0},
        {"heading pi becomes -pi", 0.0, pi, 0.0, -pi},
        {"heading 3.5 wraps", 0.0, 3.5, 0.0, 3.5 - 2.0 * pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Filter f;
        f.memory.x[5] = c.speed;
        f.memory.x[2] = c.heading;
        f.step(0.0);
        EXPECT_EQ(f.x_pred[5], c.predictedSpeed);
        EXPECT_NEAR(f.x_pred[2], c.predictedHeading, 1e-15);
        // Without a fix the update is the prediction.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(f.x_upd[i], f.x_pred[i]);
    }
}

TEST(EstimatorFilter, DeadReckoningIntegratesSpeedAndHeading)
{
    Filter f;
    f.memory.x[2] = 0.0;
    f.memory.x[5] = 10.0;
    f.memory.x[3] = 0.01; // yaw-rate bias
    const double acc[3] = {1.0, 0.0, 0.0};
    const double rate[3] = {0.0, 0.0, 0.11};
    const int steps = 100;
    double north = 0.0, east = 0.0, heading = 0.0, speed = 10.0;
    for (int k = 0; k < steps; ++k) {
        f.step(0.0, nullptr, acc, rate);
        // Euler with the previous call's inputs (zero on the first step).
        const double a = k == 0 ? 0.0 : 1.0;
        const double w = k == 0 ? 0.0 : 0.11;
        // The order matters: both position sums use the heading and speed from before this step,
        // so these two are advanced last.
        north += speed * std::cos(heading) * VDM_STEP_SECONDS;
        east += speed * std::sin(heading) * VDM_STEP_SECONDS;
        heading += (w - 0.01) * VDM_STEP_SECONDS;
        speed += a * VDM_STEP_SECONDS;
    }
    EXPECT_NEAR(f.x_upd[0], north, 1e-9);
    EXPECT_NEAR(f.x_upd[1], east, 1e-9);
    EXPECT_NEAR(f.x_upd[2], heading, 1e-12);
    // The first of the 100 steps sees only the bias, -0.01 * 0.01 = -0.0001, and the other 99 add
    // (0.11 - 0.01) * 0.01 = 0.001 each, which makes 0.0989. In the same way the speed gains 99 *
    // 0.01 = 0.99.
    EXPECT_NEAR(heading, 0.0989, 1e-12);
    EXPECT_NEAR(f.x_upd[5], speed, 1e-12);
    EXPECT_NEAR(speed, 10.99, 1e-12);
    // The uncertainty grows.
    EXPECT_GT(f.P_upd[0], BC_KF_acc_ConstP.P0[0]);
}

TEST(EstimatorFilter, FixEqualToThePredictionShrinksOnlyTheCovariance)
{
    Filter f;
    f.memory.x[5] = 20.0;
    f.step(0.0);
    // The copy runs one step without a fix to find out what f is about to predict. Feeding exactly
    // that to f makes the innovation zero, so the state must not move, and the copy's covariance
    // serves as the one to compare with.
    Filter g = f;
    g.step(0.0);
    const double z[5] = {g.x_pred[0], g.x_pred[1], 0.0, g.x_pred[5], 0.0};
    f.step(1.0, z);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.x_upd[i], f.x_pred[i]) << i;
    // These are the states that are measured directly: north, east and speed.
    for (int i : {0, 1, 5})
        EXPECT_LT(f.P_upd[i + 9 * i], g.P_upd[i + 9 * i]) << i;
    // Compared exactly, without a tolerance: the updated covariance has to be symmetric to the
    // last bit.
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(f.P_upd[r + 9 * c], f.P_upd[c + 9 * r]);
    }
}

TEST(EstimatorFilter, FixPullsTowardsTheMeasurementByItsWeight)
{
    Filter f;
    f.memory.x[5] = 20.0;
    // With a tiny heading variance, the speed of 20 carries hardly any extra uncertainty into the
    // position, so its variance stays close to 1 after the prediction.
    f.memory.P[2 + 9 * 2] = 1e-6;
    f.memory.P[5 + 9 * 5] = 0.01;
    const double z[5] = {5.0, -3.0, 0.0, 21.0, 0.0};
    f.step(1.0, z);
    // Position variance 1 m^2 against R of 1 m^2, speed 0.01 against 0.01:
    // each state moves about half way to its measurement.
    EXPECT_NEAR(f.x_upd[0], f.x_pred[0] + (5.0 - f.x_pred[0]) * 0.5, 0.01);
    EXPECT_NEAR(f.x_upd[1], f.x_pred[1] + (-3.0 - f.x_pred[1]) * 0.5, 0.01);
    // The gain is 0.01 / (0.01 + 0.01) = 0.5, so the speed moves from 20 half way to 21.
    EXPECT_NEAR(f.x_upd[5], 20.5, 0.01);
    // Half of the variance remains: 1 * 1 / (1 + 1) = 0.5.
    EXPECT_NEAR(f.P_upd[0], 0.5, 0.01);
}

// K = P_pred H' S^-1, worked out here with the adjugate of S. A covariance
// that is not quite symmetric (as rounding leaves it) must not turn the gain
// into P_pred H' S^-T.
TEST(EstimatorFilter, GainIsThePredictedCovarianceOverS)
{
    Filter f;
    f.memory.x[5] = 20.0;
    // The mirrored entries are set to clearly different values, 0.6 against -0.2, so that S and
    // its transpose give different gains.
    f.memory.P[0 + 9 * 1] = 0.6;
    f.memory.P[1 + 9 * 0] = -0.2;
    f.memory.P[5 + 9 * 0] = 0.3;
    f.memory.P[1 + 9 * 5] = -0.4;
    // The step overwrites P, and the reference calculation below needs the covariance from before
    // it.
    const BC_KF_acc_Memory before = f.memory;
    const double z[5] = {3.0, -2.0, 0.0, 22.0, 0.0};
    f.step(1.0, z);

    // P_pred = F P F' + Q with the step's own Jacobian.
    double Ppred[81];
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            double sum = BC_KF_acc_ConstP.Q[r + 9 * c];
            for (int i = 0; i < 9; ++i) {
                for (int j = 0; j < 9; ++j)
                    sum += f.F[r + 9 * i] * before.P[i + 9 * j] * f.F[c + 9 * j];
            }
            Ppred[r + 9 * c] = sum;
        }
    }
    // The measurement picks out states 0, 1 and 5. Multiplying by H' therefore just selects these
    // columns, and S is the matching 3x3 block of the predicted covariance plus R.
    const int obs[3] = {0, 1, 5};
    double S[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            S[r][c] = Ppred[obs[r] + 9 * obs[c]] + BC_KF_acc_ConstP.R[r + 3 * c];
    }
    // Guards the test itself: if S were nearly symmetric, a gain built with the transposed inverse
    // would pass as well.
    ASSERT_GT(std::fabs(S[0][1] - S[1][0]), 0.5);
    const double det = S[0][0] * (S[1][1] * S[2][2] - S[1][2] * S[2][1]) -
                       S[0][1] * (S[1][0] * S[2][2] - S[1][2] * S[2][0]) +
                       S[0][2] * (S[1][0] * S[2][1] - S[1][1] * S[2][0]);
    double inv[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Entry (r, c) of the inverse is the cofactor (c, r), so the rows come from c and the
            // columns from r. Taking the indices cyclically already includes the sign: for r = 0,
            // c = 1 the rows are 2, 0 and the columns 1, 2, giving S[2][1] * S[0][2] - S[2][2] *
            // S[0][1].
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (S[r1][c1] * S[r2][c2] - S[r1][c2] * S[r2][c1]) / det;
        }
    }
    // The measured speed is element 3 of z but element 5 of the state. Elements 2 and 4 of z have
    // no part in the innovation.
    const double y[3] = {z[0] - f.x_pred[0], z[1] - f.x_pred[1], z[3] - f.x_pred[5]};
    for (int r = 0; r < 9; ++r) {
        double expected = f.x_pred[r];
        for (int m = 0; m < 3; ++m) {
            double k = 0.0;
            for (int j = 0; j < 3; ++j)
                k += Ppred[r + 9 * obs[j]] * inv[j][m];
            expected += k * y[m];
        }
        EXPECT_NEAR(f.x_upd[r], expected, 1e-9 * (1.0 + std::fabs(expected))) << r;
    }
}

TEST(EstimatorFilter, JacobianHasOnlyItsEighteenEntries)
{
    Filter f;
    // Non-zero speed, heading and inputs keep the listed entries from vanishing by chance; at
    // heading 0, for example, the entry (0, 2) would be zero.
    f.memory.x[5] = 12.0;
    f.memory.x[2] = 0.7;
    f.memory.x[8] = 0.01;
    f.memory.u_prev[0] = 1.5;
    f.memory.u_prev[1] = -0.5;
    f.memory.u_prev[2] = 0.2;
    f.step(0.0);
    // Row and column of the nine entries off the diagonal; the nine on the diagonal make up the
    // rest.
    const int entries[][2] = {{0, 2}, {0, 5}, {1, 2}, {1, 5}, {2, 3}, {2, 4}, {5, 6}, {5, 7}, {5, 8}};
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            bool listed = r == c;
            for (const auto& e : entries)
                listed = listed || (e[0] == r && e[1] == c);
            if (!listed)
                EXPECT_EQ(f.F[r + 9 * c], 0.0) << r << "," << c;
            else
                EXPECT_NE(f.F[r + 9 * c], 0.0) << r << "," << c;
        }
    }
    EXPECT_NEAR(f.F[0 + 9 * 2], -12.0 * std::sin(0.7) * VDM_STEP_SECONDS, 1e-15);
    // This is the derivative of 1.5 * cos(x[8]) - 0.5 * sin(x[8]) with respect to x[8], times the
    // step, with the two factors taken from u_prev.
    EXPECT_NEAR(f.F[5 + 9 * 8], (-1.5 * std::sin(0.01) - 0.5 * std::cos(0.01)) * VDM_STEP_SECONDS, 1e-15);
}

} // namespace
