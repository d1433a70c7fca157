/*
 * Runs one recording through the estimator. Raw samples are scaled and fed one by one to the
 * forward filter, whose results go to the outputs and whose record goes to the records array; the
 * backward pass then feeds those records to the smoother from last to first. The models exchange
 * data through static arrays, and their work areas and step counters carry over between calls, so
 * a second recording needs VDM_initialize first.
 */
#include "fwkEstimator.h"

#include <cmath>
#include <cstring>

// clang-format off
const double UNIT_ADAPTATION[17] = {
    1e-07, 1e-07, 1.0, 1.0, 0.0017453292519943296, 1.0, 1.0, 1.0, 1.0,
    9.80665, 9.80665, 9.80665,
    -0.2792526803190927, -0.2792526803190927, -0.2792526803190927,
    1.0, 1.0};
const double DEFAULT_MOUNT[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
// clang-format on

namespace {

// Inputs 9 to 14: acceleration and angular rate.
constexpr int kFirstInertial = 9;
constexpr int kInertialCount = 6;

// The last finite value of each inertial input, in model units.
double lastInertial[kInertialCount];

template <typename T> bool allSet(const T* const* arrays, int count)
{
    if (arrays == nullptr)
        return false;
    for (int j = 0; j < count; ++j) {
        if (arrays[j] == nullptr)
            return false;
    }
    return true;
}
} // namespace

int VDM_initialize(void*, void*, void*)
{
    std::memset(&AA_Filter_Forward_DWork, 0, sizeof(AA_Filter_Forward_DWork));
    std::memset(&AB_smoother_acc_DWork, 0, sizeof(AB_smoother_acc_DWork));
    AA_Filter_Forward_M->steps = 0;
    AB_smoother_acc_M->steps = 0;
    for (double& v : lastInertial)
        v = 0.0;
    // Must follow the clearing: it writes the filter's start state and covariance into the work
    // area zeroed above.
    AA_Filter_Forward_initialize();
    return VDM_OK;
}

int VDM_phaseA_forward(int n, const double* const inputs[17], double* const outputs[6], double* records)
{
    if (n <= 0)
        return VDM_OK;
    if (!allSet(inputs, 17) || !allSet(outputs, 6) || records == nullptr)
        return VDM_BAD_ARGUMENT;

    for (int i = 0; i < n; ++i) {
        // A raw latitude of 455000000 becomes 45.5 degrees, and 1 g becomes 9.80665 m/s^2.
        for (int j = 0; j < 17; ++j)
            AA_Filter_Forward_U[j] = inputs[j][i] * UNIT_ADAPTATION[j];
        for (int k = 0; k < kInertialCount; ++k) {
            double& v = AA_Filter_Forward_U[kFirstInertial + k];
            // lastInertial outlives the call, so a gap at the start of a later piece is filled
            // from the piece before.
            if (std::isfinite(v)) {
                lastInertial[k] = v;
            } else {
                v = lastInertial[k];
            }
        }
        AA_Filter_Forward_step();
        for (int j = 0; j < 6; ++j)
            outputs[j][i] = AA_Filter_Forward_Y.out[j];
        std::memcpy(records + static_cast<long>(VDM_RECORD_SIZE) * i, AA_Filter_Forward_Y.record,
                    sizeof(AA_Filter_Forward_Y.record));
    }
    return VDM_OK;
}

int VDM_phaseB_inversion()
{
    AB_smoother_acc_initialize();
    return VDM_OK;
}

int VDM_phaseC_backwards(int n, const void*, double* const outputs[6], const double* records)
{
    if (n <= 0)
        return VDM_OK;
    if (!allSet(outputs, 6) || records == nullptr)
        return VDM_BAD_ARGUMENT;

    for (int i = n - 1; i >= 0; --i) {
        std::memcpy(AB_smoother_acc_U, records + static_cast<long>(VDM_RECORD_SIZE) * i,
                    sizeof(AB_smoother_acc_U));
        AB_smoother_acc_step();
        for (int j = 0; j < 6; ++j)
            outputs[j][i] = AB_smoother_acc_Y[j];
    }
    // The first backward step takes the reference from the last record alone. A fix stays latched
    // once seen, so NaN here means that no record has one.
    return std::isnan(AB_smoother_acc_DWork.reference[0]) ? VDM_NO_FIX : VDM_OK;
}

int VDM_finalize()
{
    return VDM_OK;
}
