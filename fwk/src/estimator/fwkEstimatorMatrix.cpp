/*
 * Provides the 9-state matrix work of both passes: covariance propagation, an LU factorisation
 * with its two kinds of solve, and the packing of a sample into a flat record. Matrices are
 * column-major. One table of Jacobian positions drives both the propagation and the record layout,
 * so the two agree on which entries of F exist. luFactor must run before either solve, which takes
 * its factors and its permutation unchanged.
 */
#include "fwkEstimatorMatrix.h"

#include <cmath>

namespace vdm {

// Row and column of each entry of F that can be non-zero. An entry missing here would be ignored
// by the propagation and lost from the record; adding one lengthens the record and moves all that
// follows.
const int kJacobianEntries[18][2] = {{0, 0}, {1, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {2, 4}, {4, 4},
                                     {0, 5}, {1, 5}, {5, 5}, {5, 6}, {6, 6}, {5, 7}, {7, 7}, {5, 8}, {8, 8}};

// Computes F P F' + Q from the 18 listed entries, with 324 products instead of 1458 for two full
// multiplications. FP is a result too: the backward pass uses it as its right-hand side. FP and
// out must not overlap the inputs.
void propagateCovariance(const double F[81], const double P[81], const double Q[81], double FP[81],
                         double out[81])
{
    for (int i = 0; i < 81; ++i)
        FP[i] = 0.0;
    for (const auto& e : kJacobianEntries) {
        const int r = e[0];
        const int k = e[1];
        const double f = F[r + 9 * k];
        for (int c = 0; c < 9; ++c)
            FP[r + 9 * c] += f * P[k + 9 * c];
    }
    for (int i = 0; i < 81; ++i)
        out[i] = Q[i];
    // (F P F')(r, c) = sum over k of (F P)(r, k) F(c, k)
    for (const auto& e : kJacobianEntries) {
        const int c = e[0];
        const int k = e[1];
        const double f = F[c + 9 * k];
        for (int r = 0; r < 9; ++r)
            out[r + 9 * c] += FP[r + 9 * k] * f;
    }
}

// Replaces a by its factors, U on and above the diagonal and L below it with its unit diagonal
// implied; perm[i] is the original row now at i. Rows (1, 2), (4, 6) swap to give perm {1, 0},
// multiplier 0.25 and U rows (4, 6), (0, 0.5).
void luFactor(double* a, int n, int* perm)
{
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    for (int j = 0; j < n; ++j) {
        int pivot = j;
        double largest = std::fabs(a[j + n * j]);
        for (int r = j + 1; r < n; ++r) {
            const double m = std::fabs(a[r + n * j]);
            if (m > largest) {
                largest = m;
                pivot = r;
            }
        }
        if (pivot != j) {
            // Whole rows are swapped, multipliers included, so that L stays in step with perm.
            for (int c = 0; c < n; ++c) {
                const double t = a[j + n * c];
                a[j + n * c] = a[pivot + n * c];
                a[pivot + n * c] = t;
            }
            const int t = perm[j];
            perm[j] = perm[pivot];
            perm[pivot] = t;
        }
        const double d = a[j + n * j];
        // After pivoting, a zero here means there is nothing below to eliminate. It stays on U's
        // diagonal, where the solves divide by it, so they need a non-singular matrix.
        if (d != 0.0) {
            for (int r = j + 1; r < n; ++r)
                a[r + n * j] /= d;
        }
        for (int c = j + 1; c < n; ++c) {
            const double u = a[j + n * c];
            for (int r = j + 1; r < n; ++r)
                a[r + n * c] -= a[r + n * j] * u;
        }
    }
}

// Solves A X = B in place of b. n times columns must not exceed kMaxOrder squared, the size of y,
// which is stored row by row, unlike b.
void luSolve(const double* lu, const int* perm, int n, double* b, int columns)
{
    // The right-hand sides side by side: each goes through the same
    // operations, in the same order, as when solved alone.
    double y[kMaxOrder * kMaxOrder];
    const int m = columns;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < m; ++c)
            y[i * m + c] = b[perm[i] + n * c];
    }
    // Forward substitution through L, without division because its diagonal is 1.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < i; ++k) {
            const double l = lu[i + n * k];
            for (int c = 0; c < m; ++c)
                y[i * m + c] -= l * y[k * m + c];
        }
    }
    // Back substitution through U, from the last row up, since row i needs the finished rows below
    // it.
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) {
            const double u = lu[i + n * k];
            for (int c = 0; c < m; ++c)
                y[i * m + c] -= u * y[k * m + c];
        }
        const double d = lu[i + n * i];
        for (int c = 0; c < m; ++c)
            y[i * m + c] /= d;
    }
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < m; ++c)
            b[i + n * c] = y[i * m + c];
    }
}

// Solves x A = b for a row vector, in place. With the factors of rows (1, 2), (4, 6) and b = (6,
// 10), w is (1.5, 2), then (1, 2), and x is (2, 1).
void luSolveRow(const double* lu, const int* perm, int n, double* b)
{
    // A = Pm' L U: w U = b, then v L = w, then x = v Pm.
    double w[kMaxOrder];
    for (int j = 0; j < n; ++j) {
        w[j] = b[j];
        for (int k = 0; k < j; ++k)
            w[j] -= w[k] * lu[k + n * j];
        w[j] /= lu[j + n * j];
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k)
            w[i] -= w[k] * lu[k + n * i];
    }
    // perm scatters here, where luSolve gathers with it, because the unknowns follow A's rows.
    for (int i = 0; i < n; ++i)
        b[perm[i]] = w[i];
}

// Layout: 0-44 upper triangle of P by columns, 45-62 entries of F, 63-71 x_upd, 72-80 x_pred,
// 81-82 reference. Half of P is enough because the filter makes it exactly symmetric. The backward
// step reads 81 and 82 directly, so they must stay there.
void packRecord(const double P[81], const double F[81], const double x_upd[9], const double x_pred[9],
                const double reference[2], double record[83])
{
    int k = 0;
    for (int c = 0; c < 9; ++c) {
        for (int r = 0; r <= c; ++r)
            record[k++] = P[r + 9 * c];
    }
    for (const auto& e : kJacobianEntries)
        record[k++] = F[e[0] + 9 * e[1]];
    for (int i = 0; i < 9; ++i)
        record[k++] = x_upd[i];
    for (int i = 0; i < 9; ++i)
        record[k++] = x_pred[i];
    record[k++] = reference[0];
    record[k] = reference[1];
}

void unpackRecord(const double record[83], double P[81], double F[81], double x_upd[9], double x_pred[9],
                  double reference[2])
{
    int k = 0;
    for (int c = 0; c < 9; ++c) {
        for (int r = 0; r <= c; ++r) {
            P[r + 9 * c] = record[k];
            // k advances only here, after both mirrored elements have been set; on the diagonal
            // they are the same element.
            P[c + 9 * r] = record[k++];
        }
    }
    // The record holds only the listed entries, so the others must be set to zero.
    for (int i = 0; i < 81; ++i)
        F[i] = 0.0;
    for (const auto& e : kJacobianEntries)
        F[e[0] + 9 * e[1]] = record[k++];
    for (int i = 0; i < 9; ++i)
        x_upd[i] = record[k++];
    for (int i = 0; i < 9; ++i)
        x_pred[i] = record[k++];
    reference[0] = record[k++];
    reference[1] = record[k];
}

} // namespace vdm
