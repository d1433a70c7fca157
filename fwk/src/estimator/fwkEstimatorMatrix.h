// Small dense matrix routines of the estimator (column-major, n x n) and the
// layout of its filter record.
#ifndef FWK_ESTIMATOR_MATRIX_H
#define FWK_ESTIMATOR_MATRIX_H

namespace vdm {

// The 18 positions (row, column) of the prediction's Jacobian that can be
// non-zero, in the order the filter record stores them.
extern const int kJacobianEntries[18][2];

// out = F P F' + Q for 9 x 9 matrices whose F is zero outside kJacobianEntries;
// FP receives F P.
void propagateCovariance(const double F[81], const double P[81], const double Q[81], double FP[81],
                         double out[81]);

// LU factorisation (n at most kMaxOrder) with partial pivoting in place: for each column the row of
// largest magnitude at or below the diagonal (the earliest on ties), rows
// swapped across the whole width; a zero pivot leaves its column unscaled.
// perm[i] is the original row now at row i.
void luFactor(double* a, int n, int* perm);

constexpr int kMaxOrder = 9;

// Solves A X = B with the factors of luFactor for B of n rows and `columns`
// columns (at most kMaxOrder, column-major); B becomes X.
void luSolve(const double* lu, const int* perm, int n, double* b, int columns);

// Solves the row system x A = b with the factors of luFactor; b becomes x.
void luSolveRow(const double* lu, const int* perm, int n, double* b);

// Filter record of a sample: P's upper triangle column by column, F at
// kJacobianEntries, x_upd, x_pred, reference point.
void packRecord(const double P[81], const double F[81], const double x_upd[9], const double x_pred[9],
                const double reference[2], double record[83]);

// The record's P (symmetric), F (zero outside kJacobianEntries), states and
// reference point.
void unpackRecord(const double record[83], double P[81], double F[81], double x_upd[9], double x_pred[9],
                  double reference[2]);

} // namespace vdm

#endif
