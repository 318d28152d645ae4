/*
 * Checks how balls are created, listed, refused and deleted, and how search cells are laid around
 * them, by running the real program and comparing its printed text. Each test joins commands into
 * one string, passes it to a new process through `Run3d`, and finds a command's output by the
 * prompt line that shows that command. The tests therefore share no program state, only the
 * `FourBalls` commands. Within a run order matters: balls and callbacks have to be set up before
 * the prints that report on them.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The commands go in as the program's input rather than as a command file, so a refused command
// does not keep the later ones from running.
ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// Mixes long and short keywords and gives only the third ball an id and a density. The ids come
// out as 1, 2, 5 and 6: the last ball takes the largest id so far plus one, not the free 3.
const char *const FourBalls = "ball radius 1\n"
                              "ball r 1 x 3\n"
                              "ball id 5 x 6 r 0.5 d 1000\n"
                              "ball position 9 1 -2 r 2 hertz\n";

} // namespace

TEST(BallTest, IdsFollowTheLargestAndListingsKeepCreationOrder) {
    const ProgramResult result = Run3d(std::string(FourBalls) + "print balls\nprint balls position\nquit\n");
    EXPECT_EQ(
        Answer(result.outLines, "Grn3D>print balls"),
        (Lines{"Ball Information...", "    ID    Type                 Group  C_Index  FIX Spn       Radius",
               "------  ------  --------------------  -------  --- ---  -----------",
               "     1  Linear                              0  --- ---    1.000e+00  0",
               "     2  Linear                              0  --- ---    1.000e+00  0",
               "     5  Linear                              0  --- ---    5.000e-01  0",
               "     6   Hertz                              0  --- ---    2.000e+00  0"}));
    // Coordinates left out of a `ball` command are zero: the second ball gives only x 3 and is
    // listed at (3, 0, 0).
    EXPECT_EQ(
        Answer(result.outLines, "Grn3D>print balls position"),
        (Lines{"Ball Positions ...", "    ID            X           Y           Z",
               "------  ----------- ----------- -----------", "     1 (  0.000e+00,  0.000e+00,  0.000e+00)",
               "     2 (  3.000e+00,  0.000e+00,  0.000e+00)", "     5 (  6.000e+00,  0.000e+00,  0.000e+00)",
               "     6 (  9.000e+00,  1.000e+00, -2.000e+00)"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(BallTest, PropertyAndExtraListings) {
    const ProgramResult result =
        Run3d(std::string(FourBalls) + "print balls prop\nset extra ball 2\nprint balls extra 2\nquit\n");
    const Lines properties = Answer(result.outLines, "Grn3D>print balls prop");
    // Three heading lines plus four balls make seven, so index 5 below is the third ball, the one
    // with a density.
    ASSERT_EQ(properties.size(), 7u);
    EXPECT_EQ(properties[1], "    ID     Density  Fric.          KN          KS     Poisson       Shear");
    EXPECT_EQ(properties[5], "     5   1.000e+03  0.000   0.000e+00   0.000e+00   0.000e+00   0.000e+00");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print balls extra 2"),
              (Lines{"Ball Extra Variable 2...", "    ID   Extra 2", "------ --------------------",
                     "     1 0", "     2 0", "     5 0", "     6 0"}));
}

TEST(BallTest, BadBallCommandsAreRefused) {
    // Only `ball r 1 id 3` succeeds. It has to come before `ball id 3 r 2`, which is refused
    // because the id is taken.
    const ProgramResult result = Run3d("ball radius 0\nball x 1\nball r 1 id 3\nball id 3 r 2\nball foo 1\n"
                                       "print balls extra 0\nprint balls velocity\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>ball radius 0"), Lines{"*** Ball with zero or negative radius"});
    EXPECT_EQ(Answer(out, "Grn3D>ball x 1"), Lines{"*** Must specify radius to create ball"});
    EXPECT_EQ(Answer(out, "Grn3D>ball id 3 r 2"), Lines{"*** Ball ID 3 already exists"});
    EXPECT_EQ(Answer(out, "Grn3D>ball foo 1"), Lines{"*** Unrecognized parameter 1 (foo)"});
    // The index is checked after the headings are printed, so the error stands where the rows
    // would be.
    EXPECT_EQ(Answer(out, "Grn3D>print balls extra 0"),
              (Lines{"Ball Extra Variable 0...", "    ID   Extra 0", "------ --------------------",
                     "*** Extra array index too large"}));
    // Three heading lines and one row: none of the refused commands left a ball behind.
    EXPECT_EQ(Answer(out, "Grn3D>print balls velocity").size(), 4u);
    EXPECT_EQ(result.exitCode, 1);
}

TEST(BallTest, ZeroDensityStopsTheFirstCycle) {
    // A ball may be created without a density; the error comes only when cycling starts.
    const ProgramResult result = Run3d("ball r 1\ncycle 1\n");
    const Lines answer = Answer(result.outLines, "Grn3D>cycle 1");
    ASSERT_FALSE(answer.empty());
    // The error is compared with the last line, so the cycle command may print other lines before
    // it.
    EXPECT_EQ(answer.back(), "*** Ball with zero or negative density");
}

TEST(BallTest, CellsAreLaidAroundTheBalls) {
    const ProgramResult result =
        Run3d("ball r 1 d 1\nball r 1 x 3 d 1\nprint cells\nprint entries\nnew\nprint cells\n");
    // The longest side gives the cell size, 6.05 / 13 = 0.465. Six such cells span 2.79, a little
    // more than the 2.75 needed, hence the wider y and z. The limits lie evenly about the middle
    // of the box: in x, 1.5 - 3.025 = -1.525. The cells in use are 13 x 6 x 6 = 468, within the
    // 500 lists.
    const Lines cells = Answer(result.outLines, "Grn3D>print cells");
    // Box (-1..4, -1..1, -1..1) with tolerance 0.25: sides 6.05, 2.75, 2.75 over 500 lists.
    EXPECT_EQ(cells,
              (Lines{" Cell information ...", "        width = (  6.05e+00,  2.79e+00,  2.79e+00)",
                     "   low limits = ( -1.53e+00, -1.40e+00, -1.40e+00)",
                     "  high limits = (  4.53e+00,  1.40e+00,  1.40e+00)",
                     "    num_cells = (        13,         6,         6)", "    cell-size =   4.65e-01",
                     " actual cells =        468", "  total cells =        500"}));
    const Lines entries = Answer(result.outLines, "Grn3D>print entries");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], "  Cell entries ...");
}

// Callback 4 sees every new ball (BALL and GENERATE alike) and callback 5 every ball about to go,
// both through the ball pointer of argument 0; reading the id at 5 shows the ball still exists.
TEST(BallTest, CallbacksFourAndFiveSeeEachCreatedAndDeletedBall) {
    // `kill` deletes one ball made by each command, through `b_delete` and `del_ball` in turn, so
    // both functions have to reach callback 5.
    const ProgramResult result = Run3d("define on_new\n  v_new = v_new + 1\n  v_last = b_id(dc_arg(0))\nend\n"
                                       "define on_gone\n  v_gone = v_gone + 1\n"
                                       "  v_sum = v_sum + b_id(dc_arg(0))\nend\n"
                                       "set durvcall 4 on_new\nset durvcall 5 on_gone\n"
                                       "ball id 7 r 1\nprint v_new\nprint v_last\n"
                                       "generate x 10 20 y 0 10 z 0 10 radius 0.5 0.5 id 20 24\n"
                                       "print v_new\nprint v_last\n"
                                       "define kill\n  v_b = find_ball(7)\n  v_z = b_delete(v_b)\n"
                                       "  v_b = find_ball(20)\n  v_z = del_ball(v_b)\nend\n"
                                       "kill\nprint v_gone\nprint v_sum\nprint v_new\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print v_new"), Lines{"v_new = 1"}) << result.out;
    EXPECT_EQ(Answer(out, "Grn3D>print v_last"), Lines{"v_last = 7"});
    // `print v_new` is entered three times, so the later two answers are counted by their text: 1
    // + 5 = 6 after the generation, and still 6 after `kill`.
    EXPECT_EQ(std::count(out.begin(), out.end(), "v_new = 6"), 2) << "5 generated balls, no call on deletion";
    EXPECT_TRUE(Contains(out, "v_last = 24"));
    EXPECT_EQ(Answer(out, "Grn3D>print v_gone"), Lines{"v_gone = 2"});
    // The ids of the two deleted balls, 7 + 20; a callback that could not read an id would spoil
    // the sum.
    EXPECT_EQ(Answer(out, "Grn3D>print v_sum"), Lines{"v_sum = 27"});
    EXPECT_EQ(result.exitCode, 0);
}
