/*
 * Feeds command scripts to the 2D program and compares its replies with the expected transcript,
 * column blanks included. Each test makes a single run that shares nothing with the others, then
 * looks up the replies by their echoed command lines. Answer returns the reply to the first line
 * that equals the command as a whole, so a command looked up here should be typed once per script,
 * while longer forms such as "print bc range id 2" do not get in the way. The full output is
 * attached to most checks, to be shown when one fails.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>

// BALL, PRINT ball and PROPERTY of disks as a grn2d user types them.

namespace {

ProgramResult Run2d(const std::string &input) { return RunProgram({.program = GRN2D_PATH, .input = input}); }

} // namespace

// Ids follow the largest, a taken id and a zero radius are refused, the last of "x" and "position"
// places the disk, the listing runs newest first, and PROPERTY names its count.
TEST(PlaneBallTest, BallPrintAndPropertyTranscript) {
    // The first two disks get ids 1 and 2, so "ball id 2" is refused. The next disk gets 3, and
    // the one of radius 0 adds nothing. A refused command does not stop the script: the commands
    // after it are still answered.
    const ProgramResult r = Run2d("ball radius 1\n"
                                  "ball x 3 radius 1\n"
                                  "ball id 2 radius 1\n"
                                  "ball x 1 position 2 3 radius 1\n"
                                  "ball radius 0\n"
                                  "print ball position\n"
                                  "property xvelocity 1 range id 1\n"
                                  "print ball velocity\n"
                                  "print ball\n"
                                  "property color 3 range radius 0.5 1.5 id 2 3\n"
                                  "print ball velocity range color 3\n"
                                  "quit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>ball id 2 radius 1"), Lines{"*** Ball ID 2 already exists"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>ball radius 0"), Lines{"*** Ball with zero or negative radius"}) << r.out;
    // Disk 3 stands at (2, 3), not at x = 1, because "position" comes after "x" in its command.
    // Disk 2 was given x alone and has y = 0.
    EXPECT_EQ(
        Answer(out, "Grn2D>print ball position"),
        (Lines{"Ball Positions ...", "    ID            X           Y        Angle",
               "------  ----------- -----------  -----------", "     3 (  2.000e+00,  3.000e+00)   0.000e+00",
               "     2 (  3.000e+00,  0.000e+00)   0.000e+00",
               "     1 (  0.000e+00,  0.000e+00)   0.000e+00"}))
        << r.out;
    // Contains asks for one line among the reply, so other lines printed with it do not matter.
    EXPECT_TRUE(
        Contains(Answer(out, "Grn2D>property xvelocity 1 range id 1"), "--- xvelocity modified in 1 balls"))
        << r.out;
    EXPECT_EQ(
        Answer(out, "Grn2D>print ball velocity"),
        (Lines{"Ball Velocities ...", "    ID        X-Vel       Y-Vel         Spin",
               "------  ----------- -----------  -----------", "     3 (  0.000e+00,  0.000e+00)   0.000e+00",
               "     2 (  0.000e+00,  0.000e+00)   0.000e+00",
               "     1 (  1.000e+00,  0.000e+00)   0.000e+00"}))
        << r.out;
    EXPECT_EQ(
        Answer(out, "Grn2D>print ball"),
        (Lines{"Ball Information...", "    ID    Type                 Group  C_Index  FIX Spn       Radius",
               "------  ------  --------------------  -------  --- ---  -----------",
               "     3  Linear                              0   --  -     1.000e+00  0",
               "     2  Linear                              0   --  -     1.000e+00  0",
               "     1  Linear                              0   --  -     1.000e+00  0"}))
        << r.out;
    // The model's range elements read the plane's disks.
    EXPECT_TRUE(Contains(Answer(out, "Grn2D>property color 3 range radius 0.5 1.5 id 2 3"),
                         "--- color modified in 2 balls"))
        << r.out;
    // Three heading lines and two rows. All radii lie between 0.5 and 1.5, so it is the id range
    // that leaves disk 1 uncoloured and out of this listing.
    EXPECT_EQ(Answer(out, "Grn2D>print ball velocity range color 3").size(), 5u) << r.out;
    // The script runs through to its quit, yet 1 is expected after the two refused commands; the
    // last test, which has no error lines, expects 0.
    EXPECT_EQ(r.exitCode, 1);
}

// The modifier's value varies over the plane: multiply by 2 + 1 y on a disk at y = 3 makes 1 into 5.
TEST(PlaneBallTest, PropertyModifierWithAGradient) {
    // The velocity is set to 1 before the multiply, which works on the value already there; from 0
    // the product would stay 0. Both commands are limited to disk 1.
    const ProgramResult r = Run2d("ball id 1 y 3 radius 1 density 1000\n"
                                  "ball id 2 x 5 radius 1 density 1000\n"
                                  "property xvelocity 1 range id 1\n"
                                  "property xvelocity multiply 2 gradient 0 1 range id 1\n"
                                  "print ball velocity\n"
                                  "quit\n");
    // The newest disk is listed first, so disk 1 is in the last row.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print ball velocity").back(),
              "     1 (  5.000e+00,  0.000e+00)   0.000e+00")
        << r.out;
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
}

// PRINT bc lists each disk's contact partners, newest disk first as PRINT ball; PRINT damp lists the
// defaults, the disks' local damping and the contacts' viscous ratios.
TEST(PlaneBallTest, PrintBcAndPrintDampListTheDisks) {
    // Disks 1, 2 and 3 stand 1.9 apart with radius 1, so neighbours overlap by 0.1, while 1 and 3
    // are 3.8 apart and do not touch. Disk 4 at x = 9 touches none. The cycle comes before the
    // listings of contact partners.
    const ProgramResult r = Run2d("set disk 1\n"
                                  "set damp local 0.5 viscous normal 0.2\n"
                                  "ball id 1 x 0 radius 1 density 1000\n"
                                  "ball id 2 x 1.9 radius 1 density 1000\n"
                                  "ball id 3 x 3.8 radius 1 density 1000\n"
                                  "ball id 4 x 9 radius 1 density 1000\n"
                                  "cycle 1\n"
                                  "print bc\n"
                                  "print bc range id 2\n"
                                  "print damp\n"
                                  "print damp local range id 1 2\n"
                                  "print damp viscous\n"
                                  "quit\n");
    const Lines &out = r.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    const std::string header =
        "------  ------ ------ ------ ------ ------ ------ ------ ------ ------ ------";
    // Disk 4 keeps its row though it has no partner. Each contact shows up twice, once in the row
    // of either disk.
    EXPECT_EQ(Answer(out, "Grn2D>print bc"),
              (Lines{" Ball   Neighors...", header, "     4  ", "     3       2 ", "     2       3      1 ",
                     "     1       2 "}))
        << r.out;
    // The range picks the disks that get a row, not the partners shown in it: 3 and 1 are still
    // named.
    EXPECT_EQ(Answer(out, "Grn2D>print bc range id 2"),
              (Lines{" Ball   Neighors...", header, "     2       3      1 "}))
        << r.out;
    EXPECT_TRUE(Contains(Answer(out, "Grn2D>print damp"), " default local damping coefficient = 0.5"))
        << r.out;
    EXPECT_TRUE(Contains(Answer(out, "Grn2D>print damp"), " default critical damping ratio (NORMAL) = 0.2"))
        << r.out;
    // Both disks show the 0.5 set as the default before they were made, and the range leaves out 3
    // and 4.
    EXPECT_EQ(Answer(out, "Grn2D>print damp local range id 1 2"),
              (Lines{"Local damping coefficients ...", "    ID  damp_coeff", "------ -----------",
                     "     2   5.000e-01", "     1   5.000e-01"}))
        << r.out;
    const Lines viscous = Answer(out, "Grn2D>print damp viscous");
    // Three heading lines and one row for each of the two contacts, 2 with 1 and 3 with 2; the
    // size must hold before the rows are read by index.
    ASSERT_EQ(viscous.size(), 5u) << r.out;
    // The newer disk's id comes first. Only the normal ratio was set, to 0.2, and the figure
    // beside it stays 0.
    EXPECT_EQ(viscous[3],
              "      2      1        default:linear    2.000e-01    0.000e+00         false             0");
    EXPECT_EQ(viscous[4],
              "      3      2        default:linear    2.000e-01    0.000e+00         false             0");
    EXPECT_EQ(r.exitCode, 0);
}
