/*
 * Solves small linear systems in two steps: LuDecompose factors the matrix in place, then
 * LuBackSubstitute can run for one right-hand side after another on the same factors and pivots. U
 * fills the diagonal and above, L the part below, its diagonal of ones not stored.
 */
#include "kernel/maths/LuSolver.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

#include <cmath>
#include <utility>

namespace {
const ModelGeneralMessage SingularMatrix("singular matrix");
}

void LuDecompose(LuMatrix &a, int n, int pivots[4], double &parity) {
    double scale[4] = {0, 0, 0, 0};
    parity = 1.0;
    for (int i = 1; i <= n; ++i) {
        double largest = 0.0;
        for (int j = 1; j <= n; ++j)
            largest = std::max(largest, std::fabs(a[i][j]));
        if (largest == 0.0)
            throw TVRExcept(SingularMatrix.Text());
        scale[i] = 1.0 / largest;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double best = 0.0;
        int pivot = j;
        for (int i = j; i <= n; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // Weighing by the row's largest element keeps a row from winning by its scale alone:
            // of the rows (1, 100) and (1, 1) the first has merit 0.01, the second 1, so the
            // second becomes the pivot.
            const double merit = scale[i] * std::fabs(sum);
            if (merit >= best) {
                best = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 1; k <= n; ++k)
                std::swap(a[pivot][k], a[j][k]);
            parity = -parity;
            // The old row j now stands at pivot and takes its scale along; scale[j] is not read
            // again.
            scale[pivot] = scale[j];
        }
        pivots[j] = pivot;
        if (a[j][j] == 0.0)
            a[j][j] = 1e-20;
        if (j < n) {
            const double inverse = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] *= inverse;
        }
    }
}

void LuBackSubstitute(const LuMatrix &a, int n, const int pivots[4], double b[4]) {
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        const int p = pivots[i];
        double sum = b[p];
        b[p] = b[i];
        // Leading zeros of b add nothing to the sums, so elimination starts at the first nonzero
        // element.
        if (first != 0) {
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}
