// The estimator's forward and backward models: one step each over static
// data. The state is process-wide and unguarded: one estimator run at a time
// per process, its calls made from one thread.
#ifndef FWK_ESTIMATOR_MODEL_H
#define FWK_ESTIMATOR_MODEL_H

#include "fwkEstimatorFilter.h"

#include <cstdint>

// Values of a filter record: covariance upper triangle (45), Jacobian
// entries (18), updated state (9), predicted state (9), reference point (2);
// every value VDM_RECORD_NO_FIX before the first valid fix.
constexpr int VDM_RECORD_SIZE = 83;
constexpr double VDM_RECORD_NO_FIX = 1e30;

// A model's step counter: 0 at program start, reset by VDM_initialize.
struct VDM_ModelRecord {
    uint32_t steps;
};

// Mounting matrices (3 x 3, column-major): rotated acceleration =
// Acc (Global a), rotated rate = Gyro (Global w).
extern double rtP_Global_Mount_Mtx[9];
extern double rtP_Acc_Mount_Mtx[9];
extern double rtP_Gyro_Mount_Mtx[9];

// --- forward model ----------------------------------------------------------

// Input vector in model units: 0, 1 latitude, longitude (deg); 3 speed (m/s);
// 4 angle (rad); 5, 6 quality figures; 9-11 acceleration along sensor x, y, z
// (m/s^2); 12-14 angular rate (rad/s); 16 GNSS quality. 2, 7, 8, 15 unused.
extern double AA_Filter_Forward_U[17];

// The filter record, then the six outputs: latitude, longitude (deg), 0.0,
// speed (m/s), heading (rad), elapsed time (s).
struct AA_Filter_Forward_Y_t {
    double record[VDM_RECORD_SIZE];
    double out[6];
};
extern AA_Filter_Forward_Y_t AA_Filter_Forward_Y;

// Forward work area (228 doubles). Delay lines: row 0 the oldest, 20 rows of
// x, y, z.
constexpr int VDM_INERTIAL_DELAY = 20;
struct AA_Filter_Forward_DWork_t {
    BC_KF_acc_Memory filter;
    BE_Data_Validation_State validation;
    double measurement[5];
    double acc[3];
    double rate[3];
    double acc_delay[VDM_INERTIAL_DELAY][3];
    double rate_delay[VDM_INERTIAL_DELAY][3];
};
extern AA_Filter_Forward_DWork_t AA_Filter_Forward_DWork;
extern VDM_ModelRecord* const AA_Filter_Forward_M;

// Initialises the two sub-models, then sets the filter memory to x0 and P0;
// neither clears the work area nor touches the step counter.
void AA_Filter_Forward_initialize();

// One 10 ms sample: mounting rotation, validation, filter step on the
// inertial values of 20 samples before, record (all VDM_RECORD_NO_FIX until a
// valid fix has been seen) and outputs.
void AA_Filter_Forward_step();

// --- backward model ---------------------------------------------------------

// One filter record of the forward pass.
extern double AB_smoother_acc_U[VDM_RECORD_SIZE];

// Smoothed latitude, longitude (deg), 0.0, speed (m/s), heading (rad, in
// [0, 2 pi)), elapsed backward time (s).
extern double AB_smoother_acc_Y[6];

// Backward work area (105 doubles); "later" is the sample the previous step
// processed, the next one in time.
struct BA_Backward_Memory {
    double later_pred[9];
    double later_smooth[9]; // before the position hold
    double held[2];         // north, east kept while the speed is below 2 m/s
};
struct AB_smoother_acc_DWork_t {
    BA_Backward_Memory smoothing;
    double reference[2]; // latitude, longitude, radians
    double previous[VDM_RECORD_SIZE];
};
extern AB_smoother_acc_DWork_t AB_smoother_acc_DWork;
extern VDM_ModelRecord* const AB_smoother_acc_M;

// Process noise Q_b of the smoothing step.
extern const VDM_Matrix9 BA_Backward_ConstP;

// The smoothing step needs no set-up: does nothing.
void mr_BA_Backward_initialize();

void AB_smoother_acc_initialize();

// One record, from the last sample to the first. The reference point is
// taken from the record of the first step after VDM_initialize; when that
// record is the no-fix marker it is unknown and no-fix samples get NaN.
void AB_smoother_acc_step();

// out = state with element 2 replaced by wrap_angle_signed(state[2] - ref_state[2]).
void BA_Backward_smallstate1(const double ref_state[9], const double state[9], double out[9]);

// Rauch-Tung-Striebel step of one sample from its filtered covariance P, its
// Jacobian F, updated and predicted states, and the later sample's states in
// memory. Writes the smoothed state
// after the position hold and its latitude and longitude (rad).
void mr_BA_Backward(const double P[81], const double F[81], const double x_upd[9], const double x_pred[9],
                    const double reference[2], double x_smooth[9], double position[2],
                    BA_Backward_Memory* memory);

#endif
