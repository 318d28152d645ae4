#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// grn2d's DURV model variables as a user's functions read and set them.

namespace {

ProgramResult Run2d(const std::string &input) {
    return RunProgram({.program = GRN2D_PATH, .input = input, .timeout = std::chrono::seconds(30)});
}

} // namespace

// Three disks of density 1000 in disk mode (thickness 0.5): a radius set to 2 makes the mass four
// times that of radius 1 (1000 pi 0.5 = 1570.8); a free disk set spinning at 2 rad/s and moving at
// 3.5 m/s along y turns by 0.2 rad and moves 0.35 m in 100 steps of 1e-3 s; the errors of a third
// axis, a name of space and a deleted disk; a pointer kept through save and restore.
TEST(PlaneIntrinsicTest, DiskValuesAreReadAndSetByDurv) {
    const ProgramResult r = Run2d("set disk 0.5\nset damp local 0\n"
                                  "ball id 1 x 0 y 0 rad 1 dens 1000\n"
                                  "ball id 2 x 1.9 y 0 rad 1 dens 1000\n"
                                  "ball id 3 x 10 y 0 rad 0.5 dens 1000\n"
                                  "define setup\n"
                                  "v_b = find_ball(1)\n"
                                  "v_two = find_ball(2)\n"
                                  "v_spin = find_ball(3)\n"
                                  "b_vvel(v_spin, 2) = 3.5\n"
                                  "b_rvel(v_spin) = 2\n"
                                  "v_m1 = b_realmass(v_b)\n"
                                  "b_rad(v_b) = 2\n"
                                  "v_ratio = b_realmass(v_b) / v_m1\n"
                                  "v_near = b_id(ball_near2(1.8, 0.1))\n"
                                  "end\n"
                                  "setup\n"
                                  "print v_m1\nprint v_ratio\nprint v_near\n"
                                  "set def_dt 1e-3\ncycle 100\n"
                                  "define after\n"
                                  "v_rot = b_rot(v_spin)\n"
                                  "v_y = b_y(v_spin)\n"
                                  "v_w = b_rvel(v_spin)\n"
                                  "end\n"
                                  "after\n"
                                  "print v_rot\nprint v_y\nprint v_w\n"
                                  "define wrong_axis\nv_q = b_vvel(v_b, 3)\nend\nwrong_axis\n"
                                  "define space_name\nv_q = b_z(v_b)\nend\nspace_name\n"
                                  "define gone\nv_q = del_ball(v_two)\nv_q = b_x(v_two)\nend\ngone\n"
                                  "save p.sav\nnew\nrestore p.sav\n"
                                  "define look\nv_id = b_id(v_b)\nend\nlook\n"
                                  "print v_id\nprint v_two\nprint ball\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>print v_m1"), Lines{"v_m1 = 1.570796326795e+03"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_ratio"), Lines{"v_ratio = 4.000000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_near"), Lines{"v_near = 2"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_rot"), Lines{"v_rot = 2.000000000000e-01"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_y"), Lines{"v_y = 3.500000000000e-01"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_w"), Lines{"v_w = 2.000000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn2D>wrong_axis"), Lines{"*** Integer out of range"});
    EXPECT_EQ(Answer(out, "Grn2D>space_name"), Lines{"*** Intrinsic function b_z not available in 2D"});
    EXPECT_EQ(Answer(out, "Grn2D>gone"), Lines{"*** Bad argument 1 to function b_x"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_id"), Lines{"v_id = 1"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_two"), Lines{"v_two =        0 ( pointer)"})
        << "a pointer to a deleted disk is saved as null";
    const Lines balls = Answer(out, "Grn2D>print ball");
    ASSERT_EQ(balls.size(), 5u) << "disks 1 and 3 are left";
}

// The plane's names are refused by grn3d.
TEST(PlaneIntrinsicTest, TheirNamesAreRefusedInSpace) {
    const ProgramResult r = RunProgram(
        {.program = GRN3D_PATH,
         .input = "ball id 1 x 0 y 0 z 0 rad 1\ndefine spin\nv_w = b_rvel(find_ball(1))\nend\nspin\n"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>spin"), Lines{"*** Intrinsic function b_rvel not available in 3D"})
        << r.out;
}
