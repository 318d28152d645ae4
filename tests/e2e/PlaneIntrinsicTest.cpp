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

// A closed triangle of line walls holds disk 3 against its segment from (10, 0) to (10, 10), 0.05 deep
// (kn 1e6 on both sides: 5e5 in series, 2.5e4 on the contact after one step); disks 1 and 2 touch.
// The user walks the triangle's segments and reads the wall and contact values.
TEST(PlaneIntrinsicTest, WallSegmentsAndContactsAreReadByDurv) {
    const ProgramResult r = Run2d("wall id 1 nodes 0 0 10 0 10 10 close kn 1e6 ks 1e6\n"
                                  "wall id 2 nodes 0 -5 4 -5 8 -5 kn 1e6\n"
                                  "wall id 3 type circle center 50 50 rad 5 kn 1e6\n"
                                  "ball id 1 x 2 y 0.9 rad 1 dens 1000\n"
                                  "ball id 2 x 2 y 2.8 rad 1 dens 1000\n"
                                  "ball id 3 x 9.05 y 6 rad 1 dens 1000\n"
                                  "prop kn 1e6 ks 1e6\nset def_dt 1e-4\ncycle 1\n"
                                  "define segs\n"
                                  "v_s2 = ws_next(w_wlist(find_wall(1)))\n"
                                  "v_x2 = ws_x(v_s2)\n"
                                  "v_len = ws_length(v_s2)\n"
                                  "v_back = ws_x(ws_next(ws_next(v_s2)))\n"
                                  "v_open = ws_next(ws_next(ws_next(w_wlist(find_wall(2)))))\n"
                                  "v_type = w_type(find_wall(3)) * 10 + w_type(find_wall(1))\n"
                                  "v_c = b_clist(find_ball(3))\n"
                                  "v_fn = c_nforce(v_c)\n"
                                  "v_seg = ws_y(c_wseg(v_c)) + 100 * ws_x(c_wseg(v_c))\n"
                                  "v_pair = c_wseg(b_clist(find_ball(2)))\n"
                                  "end\n"
                                  "segs\n"
                                  "print v_x2\nprint v_len\nprint v_back\nprint v_open\nprint v_type\n"
                                  "print v_fn\nprint v_seg\nprint v_pair\n"
                                  "define circ\nv_q = w_wlist(find_wall(3))\nend\ncirc\n"
                                  "define cells\nv_q = cell_list(0, 1)\nend\ncells\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>print v_x2"), Lines{"v_x2 = 1.000000000000e+01"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_len"), Lines{"v_len = 1.000000000000e+01"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_back"), Lines{"v_back = 0.000000000000e+00"})
        << "the third segment's next is the first";
    EXPECT_EQ(Answer(out, "Grn2D>print v_open"), Lines{"v_open =        0 ( pointer)"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_type"), Lines{"v_type = 21"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_fn"), Lines{"v_fn = 2.500000000000e+04"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_seg"), Lines{"v_seg = 1.000000000000e+03"})
        << "the contact is on the segment from node 2, (10, 0)";
    EXPECT_EQ(Answer(out, "Grn2D>print v_pair"), Lines{"v_pair =        0 ( pointer)"});
    EXPECT_EQ(Answer(out, "Grn2D>circ"), Lines{"*** This Wall type is not Line Wall"});
    EXPECT_EQ(Answer(out, "Grn2D>cells"), Lines{"*** Bad argument 1 to function cell_list"});
}

// A disk near the side of a periodic box has an image after a step; "del_ball" of the image takes it
// out of its source's chain, so that deleting the source later frees no disk twice.
TEST(PlaneIntrinsicTest, DeletingAPeriodicImageLeavesItsSourceSound) {
    const ProgramResult r = Run2d("set periodic on 0 10 0 10\nset disk 1\n"
                                  "ball id 1 x 9.5 y 5 rad 1 dens 1\nball id 2 x 3 y 3 rad 1 dens 1\n"
                                  "set def_dt 0.01\ncycle 1\n"
                                  "define images\nv_n = 0\nv_b = ball_head\nloop while v_b # null\n"
                                  "v_next = b_next(v_b)\nif b_perflag(v_b) = 2 then\nv_q = del_ball(v_b)\n"
                                  "v_n = v_n + 1\nend_if\nv_b = v_next\nend_loop\nend\n"
                                  "images\nprint v_n\ncycle 2\n"
                                  "define source\nv_q = del_ball(find_ball(1))\nend\nsource\nprint ball\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print v_n"), Lines{"v_n = 1"}) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print ball").size(), 4u) << "disk 2 alone is left";
    EXPECT_EQ(r.exitCode, 0);
}

// "w_fix" stores 1 for any non-zero value; "del_wall" takes the wall and its contacts away and lays
// the cells around what is left, in which the model cycles on.
TEST(PlaneIntrinsicTest, DeletingAWallTakesItsContacts) {
    const ProgramResult r = Run2d("wall id 1 nodes 0 0 10 0 10 10 close kn 1e6 ks 1e6\n"
                                  "wall id 2 nodes 0 -5 4 -5 kn 1e6\n"
                                  "ball id 3 x 9.05 y 6 rad 1 dens 1000\n"
                                  "prop kn 1e6 ks 1e6\nset def_dt 1e-4\ncycle 1\n"
                                  "define drop\nw_fix(find_wall(1)) = 5\nv_f = w_fix(find_wall(1))\n"
                                  "v_q = del_wall(find_wall(1))\nv_c = b_clist(find_ball(3))\n"
                                  "v_h = w_id(wall_head)\nend\ndrop\n"
                                  "print v_f\nprint v_c\nprint v_h\ncycle 2\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print v_f"), Lines{"v_f = 1"}) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print v_c"), Lines{"v_c =        0 ( pointer)"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print v_h"), Lines{"v_h = 2"});
    EXPECT_FALSE(AnyErrorLine(r.outLines));
    EXPECT_EQ(r.exitCode, 0);
}
