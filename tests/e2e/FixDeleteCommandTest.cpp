#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>

// "fix", "free" and "delete" run in grn3d.
namespace {

// Typed lines: the program goes on after an error line.
ProgramResult Run3d(const std::string &input) {
    return RunProgram({.program = GRN3D_PATH, .input = input + "quit\n"});
}

const Lines InformationHeader = {"Ball Information...",
                                 "    ID    Type                 Group  C_Index  FIX Spn       Radius",
                                 "------  ------  --------------------  -------  --- ---  -----------"};

// The information row of a ball of radius 1 with its translation and rotation fixities.
std::string InformationRow(int id, const std::string &fixed, const std::string &spin) {
    return "     " + std::to_string(id) + "  Linear                              0  " + fixed + " " + spin +
           "    1.000e+00  0";
}

const Lines PositionHeader = {"Ball Positions ...", "    ID            X           Y           Z",
                              "------  ----------- ----------- -----------"};

// Three plane walls under the balls.
std::string Walls(std::initializer_list<int> ids) {
    std::string lines;
    for (const int id : ids)
        lines += "wall id " + std::to_string(id) + " normal 0 0 1 origin 0 0 -" + std::to_string(4 + id) +
                 " kn 1e7\n";
    return lines;
}

// The rows of "print walls" after its header.
Lines WallIds(const Lines &out, const std::string &line) {
    Lines ids;
    const Lines rows = Answer(out, line);
    for (std::size_t i = 3; i < rows.size(); ++i)
        ids.push_back(rows[i].substr(0, 6));
    return ids;
}

// The upper x limit of "print cells"; 0 when the listing is not there.
double HighX(const Lines &cells) {
    if (cells.size() < 4)
        return 0.0;
    return std::strtod(cells[3].c_str() + cells[3].find('(') + 1, nullptr);
}

} // namespace

// Each keyword sets one direction of the balls in the range; a fixed direction holds under gravity.
TEST(FixDeleteCommandTest, FixAndFreeSetOneDirectionAKeywordInTheRange) {
    const ProgramResult result =
        Run3d("ball id 1 x 0 radius 1 density 1000\nball id 2 x 5 radius 1 density 1000\n"
              "ball id 3 x 10 radius 1 density 1000\n"
              "fix x z xspin range id 1 2\nfree z range id 2\nfix\nfix yspin q\n"
              "print balls information\n"
              "set gravity 0 0 -10\ncycle 10\nprint balls position\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>fix"), Lines{});
    EXPECT_EQ(Answer(out, "Grn3D>fix yspin q"), Lines{"*** Unrecognized parameter 2 (q)"});
    // The keywords before a bad word are done.
    EXPECT_EQ(Answer(out, "Grn3D>print balls information"),
              Concat({InformationHeader,
                      {InformationRow(1, "X-Z", "XY-"), InformationRow(2, "X--", "XY-"),
                       InformationRow(3, "---", "-Y-")}}));
    const Lines positions = Answer(out, "Grn3D>print balls position");
    ASSERT_EQ(positions.size(), 6u) << result.out;
    EXPECT_EQ(positions[3], "     1 (  0.000e+00,  0.000e+00,  0.000e+00)");
    EXPECT_NE(positions[4], "     2 (  5.000e+00,  0.000e+00,  0.000e+00)") << "ball 2 falls";
    EXPECT_EQ(result.exitCode, 1);
}

// "delete balls" with an id ends the line; without one it deletes the balls of the range.
TEST(FixDeleteCommandTest, DeletingBallsByIdAndByRange) {
    const ProgramResult result =
        Run3d("ball id 1 x 0 radius 1\nball id 2 x 5 radius 1\nball id 3 x 10 radius 1\n"
              "ball id 4 x 15 radius 1\nball id 5 x 20 radius 1\n" +
              Walls({1}) +
              "delete balls 5 walls 1\ndelete balls 9\ndelete balls 1.5\ndelete clump 3 balls range x 4 11\n"
              "print balls position\nprint walls\ndelete balls\ndelete balls\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>delete balls 5 walls 1"), Lines{"--- Ball 5 deleted"});
    EXPECT_EQ(Answer(out, "Grn3D>delete balls 9"), Lines{"*** Ball 9 does not exist"});
    // A word that is neither an id nor a keyword is refused before any ball goes.
    EXPECT_EQ(Answer(out, "Grn3D>delete balls 1.5"), Lines{"*** Unrecognized parameter 2 (1.5)"});
    // No clump has the id: nothing is said.
    EXPECT_EQ(Answer(out, "Grn3D>delete clump 3 balls range x 4 11"), Lines{"--- 2 balls deleted"});
    EXPECT_EQ(Answer(out, "Grn3D>print balls position"),
              Concat({PositionHeader,
                      {"     1 (  0.000e+00,  0.000e+00,  0.000e+00)",
                       "     4 (  1.500e+01,  0.000e+00,  0.000e+00)"}}));
    EXPECT_EQ(WallIds(out, "Grn3D>print walls"), Lines{"     1"});
    EXPECT_EQ(Answer(out, "Grn3D>delete balls"), Lines{"--- 2 balls deleted"});
    const auto second = std::find(out.begin(), out.end(), "Grn3D>delete balls") + 1;
    EXPECT_EQ(Answer(Lines(second, out.end()), "Grn3D>delete balls"), Lines{"--- 0 balls deleted"});
    EXPECT_EQ(result.exitCode, 1);
}

// Walls go by single ids or "a to b" pairs; a reversed pair stops the line before any of its walls
// goes, and a missing wall only warns. The cell space is rebuilt only when a wall went: ball 2 far
// away stretched the grid, and neither deleting it nor naming missing walls shrinks it.
TEST(FixDeleteCommandTest, DeletingWallsByIdsAndPairs) {
    const ProgramResult result =
        Run3d("ball id 1 x 0 radius 1\nball id 2 x 100 radius 1\n" + Walls({1, 2, 3, 4, 5, 6}) +
              "delete balls 2\nprint cells\ndelete walls 7 8\nprint cells\n"
              "delete walls 1 to 2 5 to 3\nprint walls\nprint cells\ndelete walls 6 x\ndelete walls\n"
              "delete walls 3 t 3 6 x 6\ndelete walls 4 7 5\nprint walls\n");
    const Lines &out = result.outLines;
    const Lines stretched = Answer(out, "Grn3D>print cells");
    ASSERT_EQ(stretched.size(), 8u) << result.out;
    EXPECT_GT(HighX(stretched), 100.0) << "the grid reaches ball 2";
    EXPECT_EQ(Answer(out, "Grn3D>delete walls 7 8"),
              (Lines{"+++ Wall 7 does not exist", "+++ Wall 8 does not exist"}));
    const auto afterMissing = std::find(out.begin(), out.end(), "Grn3D>delete walls 7 8");
    EXPECT_EQ(Answer(Lines(afterMissing, out.end()), "Grn3D>print cells"), stretched);
    EXPECT_EQ(Answer(out, "Grn3D>delete walls 1 to 2 5 to 3"),
              (Lines{"--- Wall 1 deleted", "--- Wall 2 deleted",
                     "*** #1 is larger than #2 in WALL DELETE #1 to #2"}));
    EXPECT_EQ(WallIds(out, "Grn3D>print walls"), (Lines{"     3", "     4", "     5", "     6"}));
    const auto afterPairs = std::find(out.begin(), out.end(), "Grn3D>delete walls 1 to 2 5 to 3");
    EXPECT_LT(HighX(Answer(Lines(afterPairs, out.end()), "Grn3D>print cells")), 10.0)
        << "rebuilt around ball 1";
    // Single ids are all read before any wall goes.
    EXPECT_EQ(Answer(out, "Grn3D>delete walls 6 x"), Lines{"*** Bad conversion parameter 3 (x)"});
    EXPECT_EQ(Answer(out, "Grn3D>delete walls"), Lines{"*** Missing parameter 2"});
    // "t" anywhere on the line makes pairs; the word between the ids is stepped over whatever it is.
    EXPECT_EQ(Answer(out, "Grn3D>delete walls 3 t 3 6 x 6"),
              (Lines{"--- Wall 3 deleted", "--- Wall 6 deleted"}));
    EXPECT_EQ(Answer(out, "Grn3D>delete walls 4 7 5"),
              (Lines{"--- Wall 4 deleted", "+++ Wall 7 does not exist", "--- Wall 5 deleted"}));
    const auto last = std::find(out.begin(), out.end(), "Grn3D>delete walls 4 7 5");
    EXPECT_EQ(WallIds(Lines(last, out.end()), "Grn3D>print walls"), Lines{});
    EXPECT_EQ(result.exitCode, 1);
}

TEST(FixDeleteCommandTest, DeletingHistoriesFreesTheirIds) {
    const ProgramResult result = Run3d("define zero\nzero = 0\nend\nhistory id 7 zero\ndelete histories\n"
                                       "history id 7 zero\nhistory limits\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>delete histories"), Lines{"--- All histories traces deleted"});
    const auto after = std::find(out.begin(), out.end(), "Grn3D>delete histories");
    EXPECT_EQ(Answer(Lines(after, out.end()), "Grn3D>history id 7 zero"), Lines{});
    EXPECT_EQ(Answer(out, "Grn3D>history limits").size(), 3u);
    EXPECT_EQ(result.exitCode, 0);
}

// In periodic space a ball named by its id is the primary ball, deleted with its images; a range
// that holds only an image deletes nothing, since the primary ball keeps its image.
TEST(FixDeleteCommandTest, PeriodicBallsGoWithTheirImages) {
    const ProgramResult result =
        Run3d("set periodic on 0 10 0 10 0 10\nball id 1 x 0.5 y 5 z 5 radius 1 density 1000\n"
              "ball id 2 x 5 y 5 z 5 radius 1 density 1000\ncycle 1\nprint balls position\n"
              "delete balls range x 9 11\ncycle 2\nprint balls position\ndelete balls 1\ncycle 2\n"
              "print balls position\n");
    const Lines &out = result.outLines;
    const Lines all = Concat(
        {PositionHeader,
         {"     1 (  5.000e-01,  5.000e+00,  5.000e+00)", "     2 (  5.000e+00,  5.000e+00,  5.000e+00)",
          "     1 (  1.050e+01,  5.000e+00,  5.000e+00)"}});
    EXPECT_EQ(Answer(out, "Grn3D>print balls position"), all) << result.out;
    EXPECT_EQ(Answer(out, "Grn3D>delete balls range x 9 11"), Lines{"--- 0 balls deleted"});
    const auto afterRange = std::find(out.begin(), out.end(), "Grn3D>delete balls range x 9 11");
    EXPECT_EQ(Answer(Lines(afterRange, out.end()), "Grn3D>print balls position"), all);
    EXPECT_EQ(Answer(out, "Grn3D>delete balls 1"), Lines{"--- Ball 1 deleted"});
    const auto afterId = std::find(out.begin(), out.end(), "Grn3D>delete balls 1");
    EXPECT_EQ(Answer(Lines(afterId, out.end()), "Grn3D>print balls position"),
              Concat({PositionHeader, {"     2 (  5.000e+00,  5.000e+00,  5.000e+00)"}}));
    EXPECT_EQ(result.exitCode, 0);
}

// Periodic images stay in their master's chain when periodic mode goes off: deleting one on its own
// once left the chain naming the freed ball, and "save" read it.
TEST(FixDeleteCommandTest, ImagesGoWithTheirMasterAlsoWithPeriodicModeOff) {
    const ProgramResult result =
        Run3d("set periodic on 0 10 0 10 0 10\nball id 1 x 0.5 y 5 z 5 radius 1 density 1000\n"
              "ball id 2 x 5 y 5 z 5 radius 1 density 1000\ncycle 1\nset periodic off\n"
              "delete balls range x 9 11\nsave off\nrestore off\ndelete balls 1\nprint balls position\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>delete balls range x 9 11"), Lines{"--- 0 balls deleted"}) << result.out;
    EXPECT_EQ(Answer(out, "Grn3D>delete balls 1"), Lines{"--- Ball 1 deleted"});
    EXPECT_EQ(Answer(out, "Grn3D>print balls position"),
              Concat({PositionHeader, {"     2 (  5.000e+00,  5.000e+00,  5.000e+00)"}}));
    EXPECT_EQ(result.exitCode, 0);
}

// DURV deletes an image out of its master's chain and a master with its images: the chains stay
// whole, so the model saves and restores.
TEST(FixDeleteCommandTest, DurvDeletionKeepsTheImageChainsWhole) {
    const std::string periodic =
        "set periodic on 0 10 0 10 0 10\nball id 1 x 0.5 y 5 z 5 radius 1 density 1000\n"
        "ball id 2 x 5 y 5 z 5 radius 1 density 1000\ncycle 1\n";
    // Deletes the balls beyond x = 9 with del_ball, the images, or below x = 1 with b_delete, the master.
    const auto drop = [](const std::string &test, const std::string &function) {
        return "define drop\n  s_b = ball_head\n  loop while s_b # null\n    s_n = b_next(s_b)\n    if " +
               test + " then\n      s_r = " + function +
               "(s_b)\n    endif\n    s_b = s_n\n  end_loop\nend\ndrop\n";
    };
    const std::string dropImages = drop("b_x(s_b) > 9", "del_ball");
    const std::string dropMaster = drop("b_x(s_b) < 1", "b_delete");
    const std::string check = "save chains\nrestore chains\nprint balls position\n";
    const ProgramResult images = Run3d(periodic + dropImages + check);
    EXPECT_EQ(images.out.find("\n*** "), std::string::npos) << images.out;
    EXPECT_EQ(Answer(images.outLines, "Grn3D>print balls position"),
              Concat({PositionHeader,
                      {"     1 (  5.000e-01,  5.000e+00,  5.000e+00)",
                       "     2 (  5.000e+00,  5.000e+00,  5.000e+00)"}}));
    const ProgramResult master = Run3d(periodic + dropMaster + check);
    EXPECT_EQ(master.out.find("\n*** "), std::string::npos) << master.out;
    EXPECT_EQ(Answer(master.outLines, "Grn3D>print balls position"),
              Concat({PositionHeader, {"     2 (  5.000e+00,  5.000e+00,  5.000e+00)"}}));
}

// DURV may assign a ball's map shift: the ball, deleted after it, once stayed listed in its cells,
// and listing the entries read the freed ball.
TEST(FixDeleteCommandTest, ABallWhoseMapShiftWasAssignedLeavesItsCells) {
    const ProgramResult result =
        Run3d("ball id 1 x 0 radius 1 density 1000\nball id 2 x 5 radius 1 density 1000\n"
              "define shove\nb_ux(find_ball(1)) = 100\nend\nshove\ncycle 1\nshove\n"
              "delete balls 1\nprint entries\n");
    const Lines entries = Answer(result.outLines, "Grn3D>print entries");
    ASSERT_GT(entries.size(), 1u) << result.out;
    EXPECT_EQ(entries[0], "  Cell entries ...");
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].substr(entries[i].find('-')), "-     2") << entries[i];
    EXPECT_EQ(result.exitCode, 0);
}

// DURV pointers to a deleted ball are refused by the intrinsics, not followed.
TEST(FixDeleteCommandTest, PointersToADeletedBallAreRefused) {
    const ProgramResult result = Run3d("ball id 1 x 0 radius 1\nball id 2 x 5 radius 1\n"
                                       "define keep\nv_b = find_ball(1)\nv_c = find_ball(2)\nend\nkeep\n"
                                       "delete balls 1\ndelete balls range id 2\n"
                                       "define look\nv_x = b_x(v_b)\nend\nlook\n"
                                       "define look2\nv_x = b_x(v_c)\nend\nlook2\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>look"), Lines{"*** Bad argument 1 to function b_x"});
    EXPECT_EQ(Answer(out, "Grn3D>look2"), Lines{"*** Bad argument 1 to function b_x"});
    EXPECT_EQ(result.exitCode, 1);
}

// A member's fixity reaches its clump: fixing the x rotation of ball 3 fixes the clump's, and
// freeing it releases both.
TEST(FixDeleteCommandTest, AClumpFollowsItsMembersFixity) {
    const ProgramResult result =
        Run3d("ball id 1 x 0 y 0 z 0 rad 1\nball id 2 x 3 y 0 z 0 rad 1\n"
              "ball id 3 x 6 y 0 z 0 rad 1\nprop dens 1000\nclump range id 2 3\n"
              "fix xspin range id 3\nprint clump\nfree xspin range id 3\nprint clump\n");
    const Lines &out = result.outLines;
    const std::string clumpRow = "     1 (  4.500e+00,  0.000e+00,  0.000e+00) --- ";
    const Lines fixed = Answer(out, "Grn3D>fix xspin range id 3");
    EXPECT_EQ(Answer(out, "Grn3D>print clump").back(), clumpRow + "X--  Off     10") << result.out;
    const auto second = std::find(out.begin(), out.end(), "Grn3D>free xspin range id 3");
    ASSERT_NE(second, out.end());
    EXPECT_EQ(Answer(Lines(second, out.end()), "Grn3D>print clump").back(), clumpRow + "---  Off     10");
    EXPECT_TRUE(fixed.empty());
}

// grn2d: "x", "y" and "spin" hold the disks in the range under gravity (1, -10) and a moment of 1; a
// freed disk then falls as the free ones did from rest. The plane has no z or axis spins.
TEST(FixDeleteCommandTest, ThePlanesDirectionsHoldTheDisksInTheRange) {
    const std::string model =
        "set gravity 1 -10\nball id 1 x 0 y 0 radius 1 density 1000\n"
        "ball id 2 x 5 y 0 radius 1 density 1000\nball id 3 x 10 y 0 radius 1 density 1000\n"
        "fix y spin range id 1\nfix x range id 2 3\nfree x range id 3\nfix z\n"
        "property moment 1\n";
    const ProgramResult result =
        RunProgram({.program = GRN2D_PATH,
                    .input = model + "cycle 1000\nprint ball information\nprint ball velocity\n"
                                     "free y spin range id 1\ncycle 1000\nprint ball velocity\nquit\n"});
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>fix z"), Lines{"*** Unrecognized parameter 1 (z)"});
    const Lines information = Answer(out, "Grn2D>print ball information");
    ASSERT_EQ(information.size(), 6u) << result.out;
    EXPECT_EQ(information[3].substr(0, 53), "     3  Linear                              0   --  -");
    EXPECT_EQ(information[4].substr(0, 53), "     2  Linear                              0   X-  -");
    EXPECT_EQ(information[5].substr(0, 53), "     1  Linear                              0   -Y  R");
    const Lines held = AnswerAt(out, "Grn2D>print ball velocity", 0);
    const Lines freed = AnswerAt(out, "Grn2D>print ball velocity", 1);
    ASSERT_EQ(held.size(), 6u);
    ASSERT_EQ(freed.size(), 6u);
    EXPECT_EQ(held[3], "     3 (  3.007e-04, -3.007e-03)   1.795e-07");
    EXPECT_EQ(held[4], "     2 (  0.000e+00, -3.007e-03)   1.795e-07");
    EXPECT_EQ(held[5], "     1 (  3.007e-04,  0.000e+00)   0.000e+00");
    EXPECT_EQ(freed[5], "     1 (  6.007e-04, -3.007e-03)   1.795e-07");
}
