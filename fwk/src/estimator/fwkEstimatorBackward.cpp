/*
 * Smooths the forward filter's records from the last sample to the first. Each step corrects a
 * record's updated state by how far the following sample's smoothed state lies from that sample's
 * prediction, then converts the result to latitude and longitude. The work area hands the later
 * sample's states, the held position, the last usable record and the reference point from step to
 * step. It must be zero before the first step, which VDM_initialize sees to;
 * AB_smoother_acc_initialize clears nothing.
 */
#include "fwkEstimatorGeodetic.h"
#include "fwkEstimatorMatrix.h"
#include "fwkEstimatorModel.h"

#include <cmath>
#include <limits>

using namespace vdm;

// Differs from the forward filter's Q in the last entry alone, 1e-18 instead of 0, which adds a
// small positive term to the variance of state 8 before the factorisation.
const VDM_Matrix9 BA_Backward_ConstP =
    VDM_diagonal({0.0001, 0.0001, 3.0461741978670866e-08, 1.0000000000000002e-10, 1.0000000000000002e-10,
                  1e-06, 1e-12, 1.0000000000000002e-10, 1e-18});

double AB_smoother_acc_U[VDM_RECORD_SIZE];
double AB_smoother_acc_Y[6];
AB_smoother_acc_DWork_t AB_smoother_acc_DWork;
static VDM_ModelRecord backwardModel;
VDM_ModelRecord* const AB_smoother_acc_M = &backwardModel;

static_assert(sizeof(AB_smoother_acc_DWork_t) == 105 * sizeof(double), "backward work area of 105 doubles");

// Speed (m/s) below which the smoothed position is held.
static constexpr double kHoldSpeed = 2.0;

void mr_BA_Backward_initialize()
{
}

void AB_smoother_acc_initialize()
{
    mr_BA_Backward_initialize();
}

void BA_Backward_smallstate1(const double ref_state[9], const double state[9], double out[9])
{
    for (int i = 0; i < 9; ++i)
        out[i] = state[i];
    out[2] = wrap_angle_signed(state[2] - ref_state[2]);
}

void mr_BA_Backward(const double P[81], const double F[81], const double x_upd[9], const double x_pred[9],
                    const double reference[2], double x_smooth[9], double position[2],
                    BA_Backward_Memory* memory)
{
    double xf[9];
    for (int i = 0; i < 9; ++i)
        xf[i] = x_upd[i];
    xf[2] = 0.0;
    double a[9];
    double b[9];
    // On the first step both later states are zero, so a equals b and the last sample keeps its
    // filtered state.
    BA_Backward_smallstate1(x_upd, memory->later_pred, a);
    BA_Backward_smallstate1(x_upd, memory->later_smooth, b);

    // Gain J = P F' P_pred^-1 = X' where P_pred X = F P, X solved column by
    // column with one factorisation of P_pred.
    double X[81];
    double Ppred[81];
    propagateCovariance(F, P, BA_Backward_ConstP.data(), X, Ppred);
    int perm[9];
    luFactor(Ppred, 9, perm);
    luSolve(Ppred, perm, 9, X, 9);

    double xs[9];
    for (int r = 0; r < 9; ++r) {
        double correction = 0.0;
        // Column r of X is row r of J.
        for (int k = 0; k < 9; ++k)
            correction += X[k + 9 * r] * (b[k] - a[k]);
        xs[r] = xf[r] + correction;
    }
    xs[2] = wrap_angle_positive(xs[2] + x_upd[2]);

    for (int i = 0; i < 9; ++i) {
        // Stored before the hold below, so the recursion runs on the smoothed position, not the
        // held one.
        memory->later_smooth[i] = xs[i];
        x_smooth[i] = xs[i];
    }
    // Going backwards, the held position is that of the next sample in time at 2 m/s or more;
    // until one is met it is (0, 0), the reference point.
    if (std::fabs(xs[5]) >= kHoldSpeed) {
        memory->held[0] = xs[0];
        memory->held[1] = xs[1];
    } else {
        x_smooth[0] = memory->held[0];
        x_smooth[1] = memory->held[1];
    }
    local_ned_to_geodetic(x_smooth[0], x_smooth[1], 0.0, reference[0], reference[1], position);
    for (int i = 0; i < 9; ++i)
        memory->later_pred[i] = x_pred[i];
}

void AB_smoother_acc_step()
{
    AB_smoother_acc_DWork_t& w = AB_smoother_acc_DWork;
    const double t = AB_smoother_acc_M->steps * VDM_STEP_SECONDS;

    bool noFix = true;
    for (int i = 0; i < VDM_RECORD_SIZE && noFix; ++i)
        noFix = AB_smoother_acc_U[i] == VDM_RECORD_NO_FIX;

    double reference[2] = {w.reference[0], w.reference[1]};
    if (AB_smoother_acc_M->steps == 0) {
        // The last record of a recording without any fix has no reference
        // point: its 1e30 marker is none.
        const double unknown = std::numeric_limits<double>::quiet_NaN();
        reference[0] = noFix ? unknown : AB_smoother_acc_U[81];
        reference[1] = noFix ? unknown : AB_smoother_acc_U[82];
    }

    // Records without a fix precede the first fix, so this pass meets them last. The previous
    // usable record is run again in their place, keeping the markers out of the matrices, and its
    // result is replaced below.
    const double* used = noFix ? w.previous : AB_smoother_acc_U;
    double P[81];
    double F[81];
    double x_upd[9];
    double x_pred[9];
    double recordReference[2];
    unpackRecord(used, P, F, x_upd, x_pred, recordReference);
    double x_smooth[9];
    double position[2];
    mr_BA_Backward(P, F, x_upd, x_pred, recordReference, x_smooth, position, &w.smoothing);

    double* out = AB_smoother_acc_Y;
    if (noFix) {
        out[0] = reference[0] * kDegPerRad;
        out[1] = reference[1] * kDegPerRad;
        out[3] = 0.0;
        out[4] = 0.0;
    } else {
        out[0] = position[0] * kDegPerRad;
        out[1] = position[1] * kDegPerRad;
        out[3] = x_smooth[5];
        out[4] = x_smooth[2];
    }
    out[2] = 0.0;
    out[5] = t;

    w.reference[0] = reference[0];
    w.reference[1] = reference[1];
    if (used != w.previous) {
        for (int i = 0; i < VDM_RECORD_SIZE; ++i)
            w.previous[i] = used[i];
    }
    ++AB_smoother_acc_M->steps;
}
