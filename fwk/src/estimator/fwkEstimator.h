// GNSS/IMU estimator: a recording's GNSS and inertial series, sampled together
// every 10 ms (the time step is fixed, not an input), become a filtered and a
// smoothed trajectory. A forward pass runs a nine-state filter sample by
// sample and keeps a record of VDM_RECORD_SIZE values per sample; a backward
// pass smooths over those records from the last sample to the first.
//
// One run: VDM_initialize, VDM_phaseA_forward (once, or several times over
// consecutive pieces of the recording), VDM_phaseB_inversion,
// VDM_phaseC_backwards over all records in recording order, VDM_finalize.
//
// The estimator's state is static and unguarded: one run at a time per
// process, its calls made from one thread. The caller owns every array.
#ifndef FWK_ESTIMATOR_H
#define FWK_ESTIMATOR_H

#include "fwkEstimatorModel.h"

// Results of the five calls.
enum {
    VDM_OK = 0,
    // VDM_phaseC_backwards: no record holds a valid fix, so the samples have no
    // reference point and their latitude and longitude are NaN.
    VDM_NO_FIX = 1,
    // A null array with n above 0; nothing was written.
    VDM_BAD_ARGUMENT = 2,
};

// Factors of the 17 input series from their raw units to the model's:
// 0, 1 latitude, longitude (1e-7 deg); 3 speed (m/s); 4 angle (0.1 deg);
// 5, 6 quality figures; 9-11 acceleration along the sensor unit's x, y, z (g);
// 12-14 angular rate about x, y, z; 16 GNSS quality. 2, 7, 8, 15 are not used.
extern const double UNIT_ADAPTATION[17];

// The 3 x 3 identity, for callers that set a mounting matrix; never read here.
extern const double DEFAULT_MOUNT[9];

// Clears both work areas, both step counters and the last inertial values,
// and sets the filter to its initial state, so that every run gives the same
// results. The arguments are not read.
int VDM_initialize(void* unused1, void* unused2, void* unused3);

// Forward pass over samples 0 to n - 1: inputs are 17 arrays of n raw values,
// outputs 6 arrays of n (latitude, longitude in degrees, 0.0, speed in m/s,
// heading in radians, elapsed seconds), records n x VDM_RECORD_SIZE values.
// A GNSS sample whose position or speed is not finite is no fix; a
// non-finite inertial value is replaced by the previous sample's (0 before
// the first). n <= 0 touches nothing.
int VDM_phaseA_forward(int n, const double* const inputs[17], double* const outputs[6], double* records);

// Marks its place in the calling order.
int VDM_phaseB_inversion();

// Backward pass over records n - 1 down to 0, into the 6 output arrays
// (smoothed latitude, longitude, 0.0, speed, heading in [0, 2 pi), elapsed
// backward seconds). Samples before the first fix get the reference point and
// 0.0 for speed and heading; without any fix their latitude and longitude are
// NaN and the result is VDM_NO_FIX. The second argument is not read; n <= 0
// touches nothing.
int VDM_phaseC_backwards(int n, const void* unused, double* const outputs[6], const double* records);

// Marks its place in the calling order.
int VDM_finalize();

#endif
