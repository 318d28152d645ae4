#include "tests/e2e/DownLevelSaveFile.h"
#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/WallBoxPicture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

// grn2d restoring save files of early builds that hold old walls: up to build 154 they become line
// walls, later they stay old walls that move and push disks.

namespace {

ProgramResult Restore(const PlaneDownLevelSaveFile &file, const std::string &then) {
    return RunProgram({.program = GRN2D_PATH,
                       .input = "restore old\n" + then + "quit\n",
                       .files = {{"old.sav", file.data}}});
}

const char *const TwoSegments = "10 0 20 0 20 10";

} // namespace

// Line wall 1 and old walls 1 and 2 of build 154: old wall 1 takes id 2, old wall 2 then id 3, with
// the warning; their segments are the old walls'. Closed, old wall 1 gives a closed line wall. Old
// walls of a damaged file with ids 0 and -1, which became walls of those ids (0 outside the wall list),
// are renumbered the same way.
TEST(PlaneOldWallTest, OldWallsOfBuild154BecomeLineWallsRenumbered) {
    for (const auto &[firstId, secondId] : {std::pair{1, 2}, std::pair{0, -1}})
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(std::string(closed ? "closed" : "open") + " from id " + std::to_string(firstId));
            const std::string first = closed ? "-10 0 0 0 0 10 close" : "-10 0 0 0 0 10";
            const PlaneDownLevelSaveFile file(154, {{firstId, first}, {secondId, TwoSegments}},
                                              {{1, "-20 -20 -10 -20"}});
            const ProgramResult r = Restore(file, "print walls\nprint ws\n");
            ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
            EXPECT_EQ(Answer(r.outLines, "Grn2D>restore old").back(),
                      "+++ Warning ! different ID number specified for 2 walls");
            const Lines walls = Answer(r.outLines, "Grn2D>print walls");
            ASSERT_EQ(walls.size(), 6u) << r.out;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Column(walls[3 + i], 0), i + 1);
            // Only line wall 2, made from the first old wall, may be closed.
            const std::string ws = r.out.substr(r.out.find("Grn2D>print ws"));
            const std::size_t two = ws.find("ID =      2"), three = ws.find("ID =      3");
            ASSERT_LT(two, three) << ws;
            EXPECT_EQ(ws.substr(two, three - two).find("(closed)") != std::string::npos, closed) << ws;
            EXPECT_EQ(ws.substr(0, two).find("(closed)"), std::string::npos) << ws;
            EXPECT_EQ(ws.substr(three).find("(closed)"), std::string::npos) << ws;
        }
}

// Build 155 keeps its old wall: a disk of mass 1000 comes to rest on it under gravity 10 with an
// overlap of 1e4 / 5e5 (the stiffnesses of disk and wall in series), as on a line wall.
TEST(PlaneOldWallTest, OldWallOfBuild155StaysAndCarriesADisk) {
    const PlaneDownLevelSaveFile file(155, {{1, "-5 0 5 0 kn 1e6"}}, {}, "set disk 1\nset gravity 0 -10\n");
    const ProgramResult r = Restore(file, "ball id 1 x 0 y 1.2 radius 1 density 318.3098861837907\n"
                                          "property kn 1e6\ncycle 3000\nprint walls\nprint ball position\n"
                                          "print contacts force\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    EXPECT_TRUE(std::none_of(r.outLines.begin(), r.outLines.end(), [](const std::string &l) {
        return l.rfind("+++", 0) == 0;
    })) << r.out;
    // No wall of the wall list: the old wall is none of them.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls").size(), 3u) << r.out;
    const Lines ball = Answer(r.outLines, "Grn2D>print ball position");
    ASSERT_EQ(ball.size(), 4u) << r.out;
    EXPECT_NEAR(Column(ball[3], 2), 0.98, 1e-4);
    const Lines contacts = Answer(r.outLines, "Grn2D>print contacts force");
    ASSERT_EQ(contacts.size(), 4u) << r.out;
    EXPECT_NEAR(Column(contacts[3], 3), 1e4, 1e4 * 1e-3);
}

// GENERATE asks the old walls first: in a box the old wall crosses, no disk is placed over it.
TEST(PlaneOldWallTest, GenerateKeepsDisksOffAnOldWall) {
    const PlaneDownLevelSaveFile file(155, {{1, "-6 0 6 0"}}, {});
    const ProgramResult r =
        Restore(file, "generate id 1 40 radius 0.4 0.4 x -4 4 y -4 4 tries 100000\nprint ball position\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    int disks = 0;
    for (const std::string &row : Answer(r.outLines, "Grn2D>print ball position"))
        if (row.find('(') != std::string::npos) {
            ++disks;
            EXPECT_GE(std::abs(Column(row, 2)), 0.4) << row;
        }
    EXPECT_EQ(disks, 40) << r.out;
}

// An old wall closing a box 10 by 5 around a disk of radius 1 at its middle: the wall item draws its
// four sides in red and the view fits the box, in which the disk is a fifth of the width.
TEST(PlaneOldWallTest, TheWallItemDrawsAnOldWallAndTheViewFitsIt) {
    const PlaneDownLevelSaveFile file(155, {{1, "0 0 10 0 10 5 0 5 close"}}, {});
    const ModelPicture picture = ModelPicture::DrawIn(
        GRN2D_PATH, "restore old\nball id 1 x 5 y 2.5 radius 1\n", WallBoxView, {{"old.sav", file.data}});
    ExpectTheDiskInTheMiddleOfTheBox(picture);
}

// The old wall of a file of build 155 closing a box 10 by 10 holds a disk pressed into its corner by
// gravity (-10, -10) with both sides: the disk rests with its centre at (0.632, 0.632) (the weight of
// 35,919 on each axis carried by one side's normal force and the other's shear, each normal force
// 3.416e4 over the stiffness 5e5 in series short of the radius 0.7), as between two walls.
TEST(PlaneOldWallTest, AnOldWallHoldsADiskInItsCornerWithBothSides) {
    const PlaneDownLevelSaveFile file(155, {{1, "0 0 10 0 10 10 0 10 close kn 1e6 ks 1e6 friction 0.3"}}, {},
                                      "set gravity -10 -10\n");
    const ProgramResult r =
        Restore(file, "ball id 1 x 0.72 y 0.72 rad 0.7 density 2500\nproperty kn 1e6 ks 1e6 friction 0.3\n"
                      "cycle 25000\nprint ball position\nprint contacts force\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines ball = Answer(r.outLines, "Grn2D>print ball position");
    ASSERT_EQ(ball.size(), 4u) << r.out;
    EXPECT_EQ(ball[3], "     1 (  6.317e-01,  6.317e-01)   0.000e+00");
    const Lines contacts = Answer(r.outLines, "Grn2D>print contacts force");
    ASSERT_EQ(contacts.size(), 5u) << r.out;
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ(Column(contacts[i], 3), 3.416e4) << contacts[i];
}

// The second end of a contact with an old wall (a file of build 155) is the old wall, as a pointer to
// it: not null, in the named range of its place, refused by the names of walls, and kept by a save.
TEST(PlaneOldWallTest, TheSecondEndOfAnOldWallsContactIsTheOldWall) {
    const PlaneDownLevelSaveFile file(155, {{1, "-5 0 5 0 kn 1e6"}}, {});
    const ProgramResult r =
        Restore(file, "ball id 1 x 0 y 0.9 radius 1\nproperty kn 1e6\ncycle 1\n"
                      "range name low y -1 0.5\n"
                      "define f_end\n  v_w = c_ball2(contact_head)\n  v_in = inrange('low', v_w)\nend\n"
                      "f_end\nprint v_w\nprint v_in\nsave s.sav\nrestore s.sav\n"
                      "define f_same\n  v_same = 0\n  if v_w = c_ball2(contact_head) then\n    v_same = 1\n"
                      "  endif\nend\nf_same\nprint v_same\n"
                      "define f_x\n  v_x = w_x(v_w)\nend\nf_x\n");
    const Lines &out = r.outLines;
    const Lines end = Answer(out, "Grn2D>print v_w");
    ASSERT_EQ(end.size(), 1u) << r.out;
    EXPECT_TRUE(end[0].ends_with(" (oldWall pointer)")) << end[0];
    EXPECT_EQ(Answer(out, "Grn2D>print v_in"), Lines{"v_in = 1"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_same"), Lines{"v_same = 1"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>f_x"), Lines{"*** Bad pointer conversion"}) << r.out;
}

// The cell lists name the old wall they hold as an old wall too.
TEST(PlaneOldWallTest, TheCellsNameAnOldWallAsAnOldWall) {
    const PlaneDownLevelSaveFile file(155, {{1, "-5 0 5 0 kn 1e6"}}, {});
    const ProgramResult r = Restore(file, "ball id 1 x 0 y 0.9 radius 1\ncycle 1\n"
                                          "define f_cells\n  loop s_i (1, cell_xnum)\n"
                                          "    loop s_j (1, cell_ynum)\n      s_e = cell_list(s_i, s_j)\n"
                                          "      loop while s_e # null\n"
                                          "        if cell_obj(s_e) # ball_head then\n"
                                          "          v_o = cell_obj(s_e)\n        end_if\n"
                                          "        s_e = cell_next(s_e)\n      end_loop\n    end_loop\n"
                                          "  end_loop\n  v_x = 0\n  if v_o = c_ball2(contact_head) then\n"
                                          "    v_x = 1\n  end_if\nend\nf_cells\nprint v_o\nprint v_x\n");
    const Lines object = Answer(r.outLines, "Grn2D>print v_o");
    ASSERT_EQ(object.size(), 1u) << r.out;
    EXPECT_TRUE(object[0].ends_with(" (oldWall pointer)")) << object[0];
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print v_x"), Lines{"v_x = 1"}) << r.out;
}
