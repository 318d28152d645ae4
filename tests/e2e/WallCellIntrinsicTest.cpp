/*
 * Runs the 3D program on two command scripts and checks what it prints about walls and grid cells.
 * A script defines small functions, calls them by name and prints their variables, so a test sees
 * both the values and the error lines that failing calls leave. The wall test compares fixed
 * lines. The cell test works out its expected counts from the cell size and low corner printed by
 * the same run, so it does not depend on how the program sizes its grid.
 */
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The whole line has to match, down to a trailing space as in the radius error, so an extra word
// or a prompt on the line makes this false.
bool Has(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The name becomes part of the sscanf format, so "v_h" matches a line such as "v_h = 2.5" and the
// number is converted. The first matching line wins. A name must not hold a percent sign.
double Printed(const Lines &lines, const std::string &name) {
    // sscanf leaves value alone when the text does not match, so a missing name returns this start
    // value, which is far from a cell count or a length.
    double value = -1e300;
    for (const std::string &line : lines)
        if (std::sscanf(line.c_str(), (name + " = %lf").c_str(), &value) == 1)
            return value;
    ADD_FAILURE() << name << " not printed";
    return value;
}

// A flat wall of three faces (the corner of a box) and a cone; each error line leaves the prompt.
const char *const Walls = "wall id 1 face 0 0 0 1 0 0 0 1 0\n"
                          "wall id 1 face 1 0 0 0 0 0 0 0 -1\n"
                          "wall id 1 face 0 0 0 0 1 0 0 0 -1\n"
                          "wall type cylinder id 2 end1 0 0 0 end2 0 0 4 rad 2 1\n"
                          "define faces\n"
                          "  v_n = 0\n"
                          "  v_ids = 0\n"
                          "  v_f = w_flist(find_wall(1))\n"
                          "  loop while v_f # null\n"
                          "    v_n = v_n + 1\n"
                          "    v_ids = v_ids * 100 + wf_id(v_f)\n"
                          "    v_f = wf_next(v_f)\n"
                          "  end_loop\n"
                          "  v_t1 = w_type(find_wall(1))\n"
                          "  v_t2 = w_type(find_wall(2))\n"
                          "end\n"
                          "faces\n"
                          "print v_n\n"
                          "print v_ids\n"
                          "print v_t1\n"
                          "print v_t2\n"
                          "define flist_cyl\n"
                          "  v_x = w_flist(find_wall(2))\n"
                          "end\n"
                          "flist_cyl\n"
                          "define radfob\n"
                          "  v_x = w_radfob(find_wall(2))\n"
                          "end\n"
                          "radfob\n"
                          "define shrink\n"
                          "  w_radend1(find_wall(2)) = -1\n"
                          "end\n"
                          "shrink\n"
                          "define widen\n"
                          "  w_radend2(find_wall(2)) = 2\n"
                          "  v_r = w_radfob(find_wall(2))\n"
                          "end\n"
                          "widen\n"
                          "print v_r\n"
                          "define readcell\n"
                          "  v_x = fc_x(1, 1, 1)\n"
                          "end\n"
                          "readcell\n"
                          "define gone\n"
                          "  v_w = find_wall(2)\n"
                          "  v_z = w_delete(v_w)\n"
                          "  v_id = w_id(v_w)\n"
                          "end\n"
                          "gone\n"
                          "print v_z\n"
                          "quit\n";

// Three balls, one of them spanning several cells, counted by a walk over every cell.
const char *const CellWalk = "ball id 1 x 0 y 0 z 0 radius 0.5\n"
                             "ball id 2 x 4 y 4 z 4 radius 0.5\n"
                             "ball id 3 x 2 y 1 z 3 radius 1.2\n"
                             "define walk\n"
                             "  v_c1 = 0\n"
                             "  v_c2 = 0\n"
                             "  v_c3 = 0\n"
                             "  loop v_i (1, cell_xnum)\n"
                             "    loop v_j (1, cell_ynum)\n"
                             "      loop v_k (1, cell_znum)\n"
                             "        v_e = cell_list(v_i, v_j, v_k)\n"
                             "        loop while v_e # null\n"
                             "          v_id = b_id(cell_obj(v_e))\n"
                             "          if v_id = 1 then\n"
                             "            v_c1 = v_c1 + 1\n"
                             "          end_if\n"
                             "          if v_id = 2 then\n"
                             "            v_c2 = v_c2 + 1\n"
                             "          end_if\n"
                             "          if v_id = 3 then\n"
                             "            v_c3 = v_c3 + 1\n"
                             "          end_if\n"
                             "          v_e = cell_next(v_e)\n"
                             "        end_loop\n"
                             "      end_loop\n"
                             "    end_loop\n"
                             "  end_loop\n"
                             "  v_h = cell_size\n"
                             "  v_lx = cell_xlow\n"
                             "  v_ly = cell_ylow\n"
                             "  v_lz = cell_zlow\n"
                             "end\n"
                             "walk\n"
                             "print v_c1\n"
                             "print v_c2\n"
                             "print v_c3\n"
                             "print v_h\n"
                             "print v_lx\n"
                             "print v_ly\n"
                             "print v_lz\n"
                             "define stale\n"
                             "  v_e = cell_list(1, 1, 1)\n"
                             "  v_x = cell_next(find_ball(1))\n"
                             "end\n"
                             "stale\n"
                             "define readcell\n"
                             "  v_x = fc_x(1, 1, 1)\n"
                             "end\n"
                             "readcell\n"
                             "quit\n";

} // namespace

// One run covers the whole script, so later functions work on what earlier ones left: wall 2
// starts as a cone with end radii 2 and 1, has its second radius changed by widen and is deleted
// by gone.
TEST(WallCellIntrinsicTest, FaceLoopWallTypesAndTheErrorsAUserSees) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH, .input = Walls});
    const Lines &out = result.outLines;
    EXPECT_TRUE(Has(out, "v_n = 3")) << result.out;
    // Each face shifts the number two digits: 3, then 3 * 100 + 2 = 302, then 302 * 100 + 1 =
    // 30201. The value thus checks the order of the list too.
    EXPECT_TRUE(Has(out, "v_ids = 30201")) << "faces 3, 2, 1: the newest face heads the list";
    EXPECT_TRUE(Has(out, "v_t1 = 1")) << "a flat wall";
    EXPECT_TRUE(Has(out, "v_t2 = 2")) << "a cylinder wall";
    EXPECT_TRUE(Has(out, "*** This Wall type is not Flat Wall"));
    EXPECT_TRUE(Has(out, "*** This Wall type is not Cylinder Wall")) << "w_radfob of a cone";
    EXPECT_TRUE(Has(out, "*** Must specify radius : rad ")) << "a negative end radius";
    // widen raises the second end radius from 1 to 2. The radii are equal only if the refused -1
    // left the first one at 2.
    EXPECT_TRUE(Has(out, "v_r = 0.000000000000e+00")) << "equal radii give the radial force";
    EXPECT_TRUE(Has(out, "*** fluid object does not exist"));
    EXPECT_TRUE(Has(out, "*** Bad argument 1 to function w_id")) << "the wall was deleted";
    // v_z is assigned before the w_id call that fails, so its value has to outlast the error.
    EXPECT_TRUE(Has(out, "v_z = 0"));
}

// The script raises a ball's counter for each entry it meets in the cells' lists, so a ball lying
// in several cells is counted several times.
TEST(WallCellIntrinsicTest, CellWalkCountsEachBallOncePerCellItTouches) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH, .input = CellWalk});
    const Lines &out = result.outLines;
    const double h = Printed(out, "v_h");
    const double low[3] = {Printed(out, "v_lx"), Printed(out, "v_ly"), Printed(out, "v_lz")};
    // The cells the box of a ball spans, along each axis of the grid.
    const auto cells = [&](const double(&centre)[3], double radius) {
        // Starts at 1 because the axis counts are multiplied. With a cell size of 1 and a low
        // corner of 0, centre 2 and radius 1.2 span floor(3.2) - floor(0.8) + 1 = 4 cells on that
        // axis. Cells at the box's corners count even where the sphere itself does not reach.
        int count = 1;
        for (int axis = 0; axis < 3; ++axis)
            count *= int(std::floor((centre[axis] + radius - low[axis]) / h) -
                         std::floor((centre[axis] - radius - low[axis]) / h)) +
                     1;
        return double(count);
    };
    EXPECT_EQ(Printed(out, "v_c1"), cells({0, 0, 0}, 0.5)) << result.out;
    EXPECT_EQ(Printed(out, "v_c2"), cells({4, 4, 4}, 0.5));
    EXPECT_EQ(Printed(out, "v_c3"), cells({2, 1, 3}, 1.2));
    // Two cells along each axis make 2 * 2 * 2 = 8, so a larger count takes at least three cells
    // along some axis.
    EXPECT_GT(Printed(out, "v_c3"), 8.0) << "the large ball spans cells along every axis";
    EXPECT_TRUE(Has(out, "*** Bad argument 1 to function cell_next")) << "a ball is not a cell entry";
    EXPECT_TRUE(Has(out, "*** fluid object does not exist"));
}
