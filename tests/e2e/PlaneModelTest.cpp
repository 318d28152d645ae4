#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ProgramResult Run2d(const std::string &input) {
    return RunProgram({.program = GRN2D_PATH, .input = input, .timeout = std::chrono::seconds(30)});
}

// A line of the settings listing, by its label.
std::string Setting(const Lines &lines, const std::string &label) {
    for (const std::string &line : lines)
        if (line.rfind(label, 0) == 0)
            return line.substr(label.size());
    return "<no " + label + ">";
}

} // namespace

// grn2d's SET, BALL and listings reach the plane's model: two-component gravity, the disk thickness,
// disks made with a 2-vector position, and the BALL errors; grn3d still refuses SET DISK.
TEST(PlaneModelTest, SetAndBallTakeThePlanesForms) {
    const ProgramResult r = Run2d("set disk on gravity 0 -10\n"
                                  "ball radius 1\nball x 3 radius 1\nball id 2 radius 1\n"
                                  "ball x 1 position 2 3 4 radius 1\nball x 1 position -4 3 radius 1\n"
                                  "ball radius 0\nprint information\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball id 2 radius 1"), Lines{"*** Ball ID 2 already exists"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball x 1 position 2 3 4 radius 1"),
              Lines{"*** Unrecognized parameter 6 (4)"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball radius 0"), Lines{"*** Must specify radius to create ball"});
    EXPECT_EQ(Setting(r.outLines, "           Gravity: "), "(0.000e+00  ,-1.000e+01 )");
    EXPECT_EQ(Setting(r.outLines, "      Actual balls: "), "3");
    // At (0, 0), (3, 0) and (-4, 3) no two disks touch.
    EXPECT_EQ(Setting(r.outLines, " Contacts (actual): "), "0");

    const ProgramResult space = RunProgram({.program = GRN3D_PATH, .input = "set disk 1\n"});
    EXPECT_EQ(Answer(space.outLines, "Grn3D>set disk 1"), Lines{"*** Cannot use SET DISK command in 3D"});
}
