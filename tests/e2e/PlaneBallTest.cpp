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
    EXPECT_EQ(Answer(out, "Grn2D>ball radius 0"), Lines{"*** Must specify radius to create ball"}) << r.out;
    EXPECT_EQ(
        Answer(out, "Grn2D>print ball position"),
        (Lines{"Ball Positions ...", "    ID            X           Y        Angle",
               "------  ----------- -----------  -----------", "     3 (  2.000e+00,  3.000e+00)   0.000e+00",
               "     2 (  3.000e+00,  0.000e+00)   0.000e+00",
               "     1 (  0.000e+00,  0.000e+00)   0.000e+00"}))
        << r.out;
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
    EXPECT_EQ(Answer(out, "Grn2D>print ball velocity range color 3").size(), 5u) << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

// The modifier's value varies over the plane: multiply by 2 + 1 y on a disk at y = 3 makes 1 into 5.
TEST(PlaneBallTest, PropertyModifierWithAGradient) {
    const ProgramResult r = Run2d("ball id 1 y 3 radius 1 density 1000\n"
                                  "ball id 2 x 5 radius 1 density 1000\n"
                                  "property xvelocity 1 range id 1\n"
                                  "property xvelocity multiply 2 gradient 0 1 range id 1\n"
                                  "print ball velocity\n"
                                  "quit\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print ball velocity").back(),
              "     1 (  5.000e+00,  0.000e+00)   0.000e+00")
        << r.out;
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
}
