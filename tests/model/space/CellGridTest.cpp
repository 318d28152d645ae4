/*
 * Checks the arithmetic that divides a box into equal cubic cells: how many lists to ask for, how
 * a box widened by its tolerance becomes a grid, and which cell a coordinate falls in. A box that
 * LayOutGrid cannot divide makes it return false and leaves the caller's grid as it was. On
 * success the cell count stays within the number asked for, even when the box is thin or enormous.
 */
#include "model/space/CellGrid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CellGridTest, ListCountFollowsExpectedBalls) {
    // Zero is a case of its own. Otherwise the values fit one list per five balls with a floor of
    // 16: 1000 gives 200, while 40 and 50 would give only 8 and 10.
    EXPECT_EQ(CellListCount(0), 500);
    EXPECT_EQ(CellListCount(40), 16);
    EXPECT_EQ(CellListCount(1000), 200);
    EXPECT_EQ(CellListCount(50), 16);
    // Both programs share the rule: a negative count must not ask for billions of lists.
    EXPECT_EQ(CellListCount(-5), 16);
}

TEST(CellGridTest, CubeGridIsCentredAndCoversTheBox) {
    CellGrid grid;
    ASSERT_TRUE(LayOutGrid(Vector3D(-1, -1, -1), Vector3D(1, 1, 1), 0.25, 500, grid));
    // L = 1.1 * 2.5 = 2.75 on every axis; 500 cells give 7 per axis.
    EXPECT_EQ(grid.nx, 7);
    EXPECT_EQ(grid.ny, 7);
    EXPECT_EQ(grid.nz, 7);
    EXPECT_EQ(grid.cellCount, 343);
    EXPECT_NEAR(grid.cellSize, 2.75 / 7, 1e-12);
    EXPECT_NEAR(grid.low.x, -1.375, 1e-12);
    EXPECT_NEAR(grid.high.z, 1.375, 1e-12);
}

TEST(CellGridTest, FlatBoxFallsBackToOneLayer) {
    CellGrid grid;
    ASSERT_TRUE(LayOutGrid(Vector3D(0, 0, 0), Vector3D(100, 100, 0.01), 0.001, 500, grid));
    EXPECT_EQ(grid.nz, 1);
    const double side = 1.1 * (100 + 0.002);
    // With a single layer the cell side follows from the area: 110.0022 squared over 500 has the
    // root 4.92, so 22 cells fit per axis, 484 in all. The cell is then stretched to 110.0022 / 22
    // so that the row fills the side.
    const double s = std::sqrt(side * side / 500);
    EXPECT_EQ(grid.nx, static_cast<int>(side / s));
    EXPECT_LE(grid.cellCount, 500);
    EXPECT_NEAR(grid.cellSize * grid.nx, side, 1e-9);
}

TEST(CellGridTest, BoxThinInTwoDirectionsKeepsEveryCount) {
    CellGrid grid;
    ASSERT_TRUE(LayOutGrid(Vector3D(0, 0, 0), Vector3D(1000, 0.01, 0.01), 0.001, 500, grid));
    EXPECT_GE(grid.nx, 1);
    EXPECT_EQ(grid.ny, 1);
    EXPECT_EQ(grid.nz, 1);
    EXPECT_GT(grid.cellCount, 0);
    EXPECT_LE(grid.cellCount, 500);
    EXPECT_GE(grid.extent.x, 1.1 * 1000);
    // So long that a count along it would pass any integer (a restored ball far out).
    ASSERT_TRUE(LayOutGrid(Vector3D(0, 0, 0), Vector3D(1e100, 0.01, 0.01), 0.001, 500, grid));
    EXPECT_GE(grid.nx, 1);
    EXPECT_EQ(grid.ny, 1);
    EXPECT_EQ(grid.nz, 1);
    EXPECT_LE(grid.cellCount, 500);
}

TEST(CellGridTest, EmptyOrFlatBoxOrNoToleranceLeavesGrid) {
    CellGrid grid;
    grid.nx = 3;
    // The refused boxes are, in order: a low corner above the high one, no depth in z, no
    // tolerance, and an x extent of 2e308, which overflows to infinity.
    EXPECT_FALSE(LayOutGrid(Vector3D(1e20, 1e20, 1e20), Vector3D(-1e20, -1e20, -1e20), 0.1, 500, grid));
    EXPECT_FALSE(LayOutGrid(Vector3D(0, 0, 0), Vector3D(1, 1, 0), 0.1, 500, grid));
    EXPECT_FALSE(LayOutGrid(Vector3D(0, 0, 0), Vector3D(1, 1, 1), 0.0, 500, grid));
    EXPECT_FALSE(LayOutGrid(Vector3D(-1e308, -1, -1), Vector3D(1e308, 1, 1), 0.1, 500, grid));
    EXPECT_EQ(grid.nx, 3);
}

// The box's volume overflows while its sides do not: the grid is still laid out in finite cells.
TEST(CellGridTest, HugeBoxGetsFiniteCells) {
    CellGrid grid;
    ASSERT_TRUE(LayOutGrid(Vector3D(-1e300, -1e300, -1e300), Vector3D(1e300, 1e300, 1e300), 0.1, 500, grid));
    EXPECT_TRUE(std::isfinite(grid.cellSize));
    EXPECT_GT(grid.cellCount, 0);
    EXPECT_LE(grid.cellCount, 500);
}

TEST(CellGridTest, CellCoordinateStaysWithinOneCellOfTheGrid) {
    const struct {
        double value;
        int32_t cell;
    } cases[] = {{0.5, 0},    {9.99, 9},          {-0.5, -1},      {10.0, 10},    {-1.1e265, -1},
                 {1e300, 10}, {std::nan(""), -1}, {-INFINITY, -1}, {INFINITY, 10}};
    // The results -1 and 10 stand for just below and just above ten cells. The limits have to be
    // applied before the conversion, because turning 1e300 or a NaN into an int32_t is undefined
    // in C++.
    for (const auto &c : cases)
        EXPECT_EQ(CellCoordinate(c.value, 0.0, 1.0, 10), c.cell) << c.value;
}
