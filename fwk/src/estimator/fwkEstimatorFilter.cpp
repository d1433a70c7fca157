#include "fwkEstimatorFilter.h"

#include "fwkEstimatorGeodetic.h"
#include "fwkEstimatorMatrix.h"

#include <cmath>
#include <limits>

using namespace vdm;

const BC_KF_acc_ConstP_t BC_KF_acc_ConstP = {
    VDM_diagonal({0.0001, 0.0001, 3.0461741978670866e-08, 1.0000000000000002e-10, 1.0000000000000002e-10,
                  1e-06, 1e-12, 1.0000000000000002e-10, 0.0}),
    {0.0, 0.0, 1.5707963267948966, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    VDM_diagonal({1.0, 1.0, 1000000.0, 1e-08, 2.5e-05, 100.0, 0.0025000000000000005, 0.0025000000000000005,
                  3.0461741978670854e-12}),
    {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.010000000000000002},
};

namespace {

// The model step counter and task index a sub-model runs under.
struct SubModelTiming {
    const uint32_t* stepCounter;
    int taskIndex;
};
SubModelTiming validationTiming;
SubModelTiming filterTiming;

} // namespace

void mr_BE_Data_Validation_initialize(const uint32_t* stepCounter)
{
    validationTiming = {stepCounter, 0};
}

void mr_BC_KF_acc_initialize(const uint32_t* stepCounter)
{
    filterTiming = {stepCounter, 0};
}

void mr_BE_Data_Validation(const double position[2], const double* speed, const double* angle,
                           const double quality[2], const double acc[3], const double rate[3],
                           const double* gnss_quality, double measurement[5], double acc_copy[3],
                           double rate_copy[3], double* valid, double reference[2], bool* latched,
                           BE_Data_Validation_State* state)
{
    const double lat = position[0] * kRadPerDeg;
    const double lon = position[1] * kRadPerDeg;
    // Comparisons with NaN are false: a NaN figure fails, a NaN latitude differs.
    const bool qualityOk = quality[0] <= 4.0 && quality[1] <= 4.0;
    const bool newFix = !(position[0] == state->prev_lat) && *gnss_quality >= 1.0 && *gnss_quality <= 4.0;
    // A non-finite position or speed would turn every later state into NaN.
    const bool finitePosition = std::isfinite(lat) && std::isfinite(lon);
    const bool isValid = qualityOk && newFix && finitePosition && std::isfinite(*speed);
    const bool isLatched = isValid || (state->flags & BE_LATCHED) != 0;

    if (((state->flags & BE_REFERENCE) == 0 || !isLatched) && finitePosition) {
        state->ref_lat = lat;
        state->ref_lon = lon;
        state->flags |= BE_REFERENCE;
    }
    // No reference point before the first finite position: NaN, not the
    // cleared (0, 0), so that no made-up position is reported.
    const bool known = (state->flags & BE_REFERENCE) != 0;
    reference[0] = known ? state->ref_lat : std::numeric_limits<double>::quiet_NaN();
    reference[1] = known ? state->ref_lon : std::numeric_limits<double>::quiet_NaN();

    geodetic_to_local_ned(lat, lon, reference[0], reference[1], measurement);
    *valid = isValid ? 1.0 : 0.0;
    measurement[3] = *speed;
    measurement[4] = *angle;
    for (int i = 0; i < 3; ++i) {
        acc_copy[i] = acc[i];
        rate_copy[i] = rate[i];
    }
    *latched = isLatched;

    state->prev_lat = position[0];
    state->flags =
        static_cast<unsigned char>(isLatched ? state->flags | BE_LATCHED : state->flags & ~BE_LATCHED);
}

void mr_BC_KF_acc_Init(BC_KF_acc_Memory* memory)
{
    for (int i = 0; i < 9; ++i)
        memory->x[i] = BC_KF_acc_ConstP.x0[i];
    for (int i = 0; i < 81; ++i)
        memory->P[i] = BC_KF_acc_ConstP.P0[i];
}

namespace {

// States observed by a fix: north, east, speed; and their places in z.
constexpr int kObserved[3] = {0, 1, 5};
constexpr int kMeasured[3] = {0, 1, 3};

} // namespace

void mr_BC_KF_acc(const double z[5], const double acc[3], const double rate[3], const double* valid,
                  double x_upd[9], double F[81], double P_upd[81], double x_pred[9], BC_KF_acc_Memory* memory)
{
    const double dt = VDM_STEP_SECONDS;
    const double* x = memory->x;
    const double* u = memory->u_prev;

    const double cosH = std::cos(x[2]);
    const double sinH = std::sin(x[2]);
    const double cosP = std::cos(x[8]);
    const double sinP = std::sin(x[8]);
    const double rateTerm = u[2] - x[3];
    const double accTerm = u[0] * cosP + u[1] * sinP - x[6];

    // Prediction: Euler step with the previous call's inputs.
    for (int i = 0; i < 9; ++i)
        x_pred[i] = x[i];
    x_pred[0] = x[0] + x[5] * cosH * dt;
    x_pred[1] = x[1] + x[5] * sinH * dt;
    x_pred[2] = x[2] + rateTerm * (1.0 + x[4]) * dt;
    x_pred[5] = x[5] + accTerm * (1.0 + x[7]) * dt;
    if (x_pred[5] < -10.0) {
        x_pred[5] = -x_pred[5];
        x_pred[2] += kPi;
    }
    x_pred[2] = wrap_angle_signed(x_pred[2]);

    // Jacobian at x and u_prev (the reversal is not reflected).
    for (int i = 0; i < 81; ++i)
        F[i] = 0.0;
    for (int i = 0; i < 9; ++i)
        F[i + 9 * i] = 1.0;
    F[0 + 9 * 2] = -x[5] * sinH * dt;
    F[0 + 9 * 5] = cosH * dt;
    F[1 + 9 * 2] = x[5] * cosH * dt;
    F[1 + 9 * 5] = sinH * dt;
    F[2 + 9 * 3] = -(1.0 + x[4]) * dt;
    F[2 + 9 * 4] = rateTerm * dt;
    F[5 + 9 * 6] = -(1.0 + x[7]) * dt;
    F[5 + 9 * 7] = accTerm * dt;
    F[5 + 9 * 8] = (-u[0] * sinP + u[1] * cosP) * (1.0 + x[7]) * dt;

    double FP[81];
    double Ppred[81];
    vdm::propagateCovariance(F, memory->P, BC_KF_acc_ConstP.Q.data(), FP, Ppred);

    for (int i = 0; i < 9; ++i)
        x_upd[i] = x_pred[i];
    double A[81];
    for (int i = 0; i < 81; ++i)
        A[i] = Ppred[i];
    // Without a fix H is zero and so is the gain: the correction is skipped
    // rather than computed as 0 times an innovation that may not be finite.
    if (*valid != 0.0) {
        double S[9];
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r)
                S[r + 3 * c] = Ppred[kObserved[r] + 9 * kObserved[c]] + BC_KF_acc_ConstP.R[r + 3 * c];
        }
        int perm[3];
        vdm::luFactor(S, 3, perm);
        double y[3];
        for (int m = 0; m < 3; ++m)
            y[m] = z[kMeasured[m]] - x_pred[kObserved[m]];
        // K = P_pred H' S^-1, row by row: k S = (P_pred H')(r, :).
        double K[27]; // 9 x 3
        for (int r = 0; r < 9; ++r) {
            double row[3];
            for (int m = 0; m < 3; ++m)
                row[m] = Ppred[r + 9 * kObserved[m]];
            vdm::luSolveRow(S, perm, 3, row);
            for (int m = 0; m < 3; ++m)
                K[r + 9 * m] = row[m];
        }
        for (int r = 0; r < 9; ++r) {
            for (int m = 0; m < 3; ++m)
                x_upd[r] += K[r + 9 * m] * y[m];
        }
        // A = (I - K H) P_pred
        for (int c = 0; c < 9; ++c) {
            for (int r = 0; r < 9; ++r) {
                double kh = 0.0;
                for (int m = 0; m < 3; ++m)
                    kh += K[r + 9 * m] * Ppred[kObserved[m] + 9 * c];
                A[r + 9 * c] -= kh;
            }
        }
    }
    for (int c = 0; c < 9; ++c) {
        for (int r = 0; r < 9; ++r)
            P_upd[r + 9 * c] = (A[r + 9 * c] + A[c + 9 * r]) / 2.0;
    }

    for (int i = 0; i < 9; ++i)
        memory->x[i] = x_upd[i];
    for (int i = 0; i < 81; ++i)
        memory->P[i] = P_upd[i];
    memory->u_prev[0] = acc[0];
    memory->u_prev[1] = acc[1];
    memory->u_prev[2] = rate[2];
}
