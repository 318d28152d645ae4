/*
 * Solves small linear systems by decomposing the matrix in place and then substituting back, with
 * indices that start at 1. The pivots from the first step must reach the second unchanged.
 */
#include "kernel/maths/LuSolver.h"

#include "kernel/core/TVRExcept.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Load(LuMatrix &a, const double (&rows)[3][3]) {
    // Row and column 0 stay unused, hence the shift by one.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i + 1][j + 1] = rows[i][j];
}

} // namespace

TEST(LuSolverTest, SolvesPivotedSystem) {
    LuMatrix a = {};
    Load(a, {{0, 2, 1}, {1, 1, 1}, {2, 1, 3}});
    int pivots[4] = {};
    double parity = 0;
    LuDecompose(a, 3, pivots, parity);
    // x = (1, 2, 3)
    double b[4] = {0, 7, 6, 13};
    // The right-hand side is overwritten with the solution.
    LuBackSubstitute(a, 3, pivots, b);
    EXPECT_NEAR(b[1], 1.0, 1e-12);
    EXPECT_NEAR(b[2], 2.0, 1e-12);
    EXPECT_NEAR(b[3], 3.0, 1e-12);
    // The leading zero in row 1 forces row exchanges; -1 stands for an odd number of them.
    EXPECT_EQ(parity, -1.0);
}

TEST(LuSolverTest, ZeroRowIsSingular) {
    LuMatrix a = {};
    Load(a, {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
    int pivots[4] = {};
    double parity = 0;
    EXPECT_THROW(LuDecompose(a, 3, pivots, parity), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "singular matrix");
}

TEST(LuSolverTest, ZeroPivotWithoutZeroRowBecomesTiny) {
    LuMatrix a = {};
    // Rank 2 without a zero row: the last pivot vanishes.
    Load(a, {{1, 2, 3}, {2, 4, 6.5}, {1, 2, 4}});
    int pivots[4] = {};
    double parity = 0;
    LuDecompose(a, 3, pivots, parity);
    // Column 2 is twice column 1, so elimination leaves a zero here, which is replaced by 1e-20
    // instead of throwing.
    EXPECT_EQ(a[2][2], 1e-20);
}
