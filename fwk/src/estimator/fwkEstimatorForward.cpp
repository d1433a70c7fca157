/*
 * Turns one scaled sample into a filtered position and a record for the backward pass. The
 * inertial vectors are rotated by the mounting matrices, the GNSS part is validated into a local
 * measurement, and the filter step combines that measurement with inertial values taken from the
 * old end of two delay lines. Delay lines, validation state and filter memory live in one work
 * area, which must be zeroed before AA_Filter_Forward_initialize sets the filter's start values.
 */
#include "fwkEstimatorGeodetic.h"
#include "fwkEstimatorMatrix.h"
#include "fwkEstimatorModel.h"

using namespace vdm;

// clang-format off
double rtP_Global_Mount_Mtx[9] = {
    0.9934846519245003, -0.06509044776658515, 0.094,
    0.05418395752167811, 0.9920360420606145, 0.1135,
    -0.10063676548932615, -0.10765914467357789, 0.9891};
// As identities, this matrix and the next leave the globally rotated vectors unchanged.
double rtP_Acc_Mount_Mtx[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
double rtP_Gyro_Mount_Mtx[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
// clang-format on

double AA_Filter_Forward_U[17];
AA_Filter_Forward_Y_t AA_Filter_Forward_Y;
AA_Filter_Forward_DWork_t AA_Filter_Forward_DWork;
static VDM_ModelRecord forwardModel;
VDM_ModelRecord* const AA_Filter_Forward_M = &forwardModel;

// 93 for the filter memory, 4 for the padded validation state, 11 for measurement, acc and rate,
// and 120 for two delay lines of 20 x 3.
static_assert(sizeof(AA_Filter_Forward_DWork_t) == 228 * sizeof(double), "forward work area of 228 doubles");

namespace {

// out = M v for a column-major 3 x 3 M.
void rotate(const double m[9], const double v[3], double out[3])
{
    // Each source line of rtP_Global_Mount_Mtx is a column: (1, 0, 0) gives (0.9935, -0.0651,
    // 0.094). out must not overlap v, which is still read after out[0] is written.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[r + 3] * v[1] + m[r + 6] * v[2];
}

// Rows 1..19 move up one row, the newest value goes into row 19.
void shift(double line[VDM_INERTIAL_DELAY][3], const double newest[3])
{
    for (int row = 0; row + 1 < VDM_INERTIAL_DELAY; ++row) {
        for (int i = 0; i < 3; ++i)
            line[row][i] = line[row + 1][i];
    }
    for (int i = 0; i < 3; ++i)
        line[VDM_INERTIAL_DELAY - 1][i] = newest[i];
}

} // namespace

void AA_Filter_Forward_initialize()
{
    mr_BE_Data_Validation_initialize(&AA_Filter_Forward_M->steps);
    mr_BC_KF_acc_initialize(&AA_Filter_Forward_M->steps);
    mr_BC_KF_acc_Init(&AA_Filter_Forward_DWork.filter);
}

void AA_Filter_Forward_step()
{
    const double* u = AA_Filter_Forward_U;
    AA_Filter_Forward_DWork_t& w = AA_Filter_Forward_DWork;

    double global[3];
    double acc[3];
    double rate[3];
    rotate(rtP_Global_Mount_Mtx, u + 9, global);
    rotate(rtP_Acc_Mount_Mtx, global, acc);
    rotate(rtP_Global_Mount_Mtx, u + 12, global);
    rotate(rtP_Gyro_Mount_Mtx, global, rate);

    double valid = 0.0;
    double reference[2];
    bool latched = false;
    mr_BE_Data_Validation(u + 0, u + 3, u + 4, u + 5, acc, rate, u + 16, w.measurement, w.acc, w.rate, &valid,
                          reference, &latched, &w.validation);

    double x_upd[9];
    double F[81];
    double P_upd[81];
    double x_pred[9];
    // Row 0 holds the inertial values of 20 steps ago, or zeros during the first 20 steps. The
    // filter applies them one call later, so sample k drives the prediction of step k + 21.
    mr_BC_KF_acc(w.measurement, w.acc_delay[0], w.rate_delay[0], &valid, x_upd, F, P_upd, x_pred, &w.filter);

    double* record = AA_Filter_Forward_Y.record;
    if (latched) {
        packRecord(P_upd, F, x_upd, x_pred, reference, record);
    } else {
        // The whole record is marked because the backward pass tests every entry for the marker.
        for (int i = 0; i < VDM_RECORD_SIZE; ++i)
            record[i] = VDM_RECORD_NO_FIX;
    }

    double position[2];
    local_ned_to_geodetic(x_upd[0], x_upd[1], 0.0, reference[0], reference[1], position);
    double* out = AA_Filter_Forward_Y.out;
    out[0] = position[0] * kDegPerRad;
    out[1] = position[1] * kDegPerRad;
    out[2] = 0.0;
    out[3] = x_upd[5];
    out[4] = x_upd[2];
    out[5] = AA_Filter_Forward_M->steps * VDM_STEP_SECONDS;

    // Shifting after the filter call keeps the delay at 20 steps; shifting before it would make it
    // 19.
    shift(w.acc_delay, w.acc);
    shift(w.rate_delay, w.rate);
    ++AA_Filter_Forward_M->steps;
}
