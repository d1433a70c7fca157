// The forward filter's two stages: validation of a GNSS sample into a
// measurement in the local frame, and one predict-and-correct step of the
// nine-state filter. All matrices are column-major, element (r, c) at r + 9 c.
//
// State vector: 0 north, 1 east (m from the reference point), 2 heading (rad,
// from north towards east), 3 yaw-rate bias (rad/s), 4 yaw-rate scale error,
// 5 speed (m/s), 6 acceleration bias (m/s^2), 7 acceleration scale error,
// 8 projection angle of the sensor axes onto the direction of travel (rad).
#ifndef FWK_ESTIMATOR_FILTER_H
#define FWK_ESTIMATOR_FILTER_H

#include <array>
#include <cstdint>

// Time step of the model: the input series are sampled every 10 ms.
constexpr double VDM_STEP_SECONDS = 0.01;

// Validation state, part of the forward work area.
struct BE_Data_Validation_State {
    double ref_lat; // reference point, radians
    double ref_lon;
    double prev_lat; // latitude input of the previous sample, degrees as received
    unsigned char flags;
};
constexpr unsigned char BE_LATCHED = 0x01;   // a valid fix has been seen
constexpr unsigned char BE_REFERENCE = 0x02; // the reference point has been set

// Each sub-model keeps the step counter of the model that runs it and its
// task index (0); no result depends on them.
void mr_BE_Data_Validation_initialize(const uint32_t* stepCounter);
void mr_BC_KF_acc_initialize(const uint32_t* stepCounter);

// Decides whether the sample is a valid new fix (quality figures 1 and 2 at
// most 4, GNSS quality from 1 to 4, a latitude other than the previous one,
// position and speed finite), latches the flag and the reference point, and
// writes the measurement record (north, east, down, speed, angle) and the
// copies of the inertial vectors. The reference point follows every sample
// with a finite position until the first valid fix, which keeps the previous
// one, and stays fixed from then on; it is NaN until a finite position has
// been seen.
void mr_BE_Data_Validation(const double position[2], const double* speed, const double* angle,
                           const double quality[2], const double acc[3], const double rate[3],
                           const double* gnss_quality, double measurement[5], double acc_copy[3],
                           double rate_copy[3], double* valid, double reference[2], bool* latched,
                           BE_Data_Validation_State* state);

// Filter memory, at the start of the forward work area.
struct BC_KF_acc_Memory {
    double x[9];
    double u_prev[3]; // previous call's acceleration x, y (m/s^2) and rate about z (rad/s)
    double P[81];
};

using VDM_Matrix9 = std::array<double, 81>;

// The 9 x 9 matrix with d on its diagonal.
constexpr VDM_Matrix9 VDM_diagonal(const std::array<double, 9>& d)
{
    VDM_Matrix9 m{};
    for (int i = 0; i < 9; ++i)
        m[10 * i] = d[i];
    return m;
}

// Q (process noise), x0, P0 and R (measurement noise of north, east, speed),
// one after the other.
struct BC_KF_acc_ConstP_t {
    VDM_Matrix9 Q;
    std::array<double, 9> x0;
    VDM_Matrix9 P0;
    std::array<double, 9> R;
};
extern const BC_KF_acc_ConstP_t BC_KF_acc_ConstP;

// x = x0 and P = P0; u_prev is left alone.
void mr_BC_KF_acc_Init(BC_KF_acc_Memory* memory);

// Predicts with the previous call's inputs, turns a speed below -10 m/s
// around, wraps the heading into [-pi, pi) and, when valid is 1.0, corrects
// with the measured north, east and speed. Writes the updated state, the
// prediction's Jacobian, the updated covariance and the predicted state; this
// call's acceleration x, y and rate z act on the next call's prediction.
void mr_BC_KF_acc(const double z[5], const double acc[3], const double rate[3], const double* valid,
                  double x_upd[9], double F[81], double P_upd[81], double x_pred[9],
                  BC_KF_acc_Memory* memory);

#endif
