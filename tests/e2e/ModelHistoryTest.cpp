/*
 * Runs the 3D program on small models that record histories of balls and walls, then checks the
 * printed replies and limits. FallingBalls is the script shared by the ball tests, while the wall
 * test brings its own model. Numbers are taken from the listings by fixed column positions, with
 * Minimum reading the lowest value of one history. Histories must be defined before the cycles
 * they are to sample, and "history limits" comes after those cycles.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Column widths matter here: 4, 30, 7 and 7 characters, each followed by one blank, put "Min.
// Value" at offset 52 with a width of 12.
const std::string LimitsHeader1 =
    " ID  Name                           MinStep MaxStep  Min. Value   Max. Value";
const std::string LimitsHeader2 =
    "---- ------------------------------ ------- ------- ------------ ------------";

// Two balls falling under gravity, with histories of ball 2.
const std::string FallingBalls = "ball id 1 x 0 y 0 z 0 rad 1 dens 1000\n"
                                 "ball id 2 x 5 y 0 z 0 rad 1 dens 1000\n"
                                 "set grav 0 0 -10\n"
                                 "history nstep 5\n"
                                 "history ball zvel id 2\n"
                                 "history ball zpos 4 1 0\n";

// The minimum of a "history limits" line.
double Minimum(const std::string &line) { return std::strtod(line.substr(52, 12).c_str(), nullptr); }

} // namespace

// The first command runs before any ball exists and the last history command names an unknown
// ball, so both refusals surround the two histories that are accepted.
TEST(ModelHistoryTest, BallHistoriesNameTheirBallAndShowItsPlace) {
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = "history ball xvel 0 0 0\n" + FallingBalls +
                                                 "history ball xvel id 7\n"
                                                 "print history\n"
                                                 "quit\n"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history ball xvel 0 0 0"), Lines{"*** No balls in model"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history ball zvel id 2"),
              Lines{"History of Z-Velocity at ball 2 (  5.000e+00,  0.000e+00,  0.000e+00)"});
    // The point (4, 1, 0) is about 1.41 from ball 2 at (5, 0, 0) and 4.12 from ball 1 at the
    // origin. The reply gives the centre of the chosen ball, not the point typed.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history ball zpos 4 1 0"),
              Lines{"History of Z-Position at ball 2 (  5.000e+00,  0.000e+00,  0.000e+00)"})
        << "the ball nearest to the point";
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history ball xvel id 7"), Lines{"*** Ball 7 not found"});
    // Only accepted histories are listed. Numbering starts at 1 with the z velocity, so the
    // refused command before it used up no number.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print history"),
              (Lines{" ID  Name                             Position",
                     "---- -------------------------------  --------------------------------------",
                     "   1 Ball 2 Z-Velocity              (  5.0000e+00,  0.0000e+00,  0.0000e+00)",
                     "   2 Ball 2 Z-Position              (  5.0000e+00,  0.0000e+00,  0.0000e+00)"}));
}

// Saved ball histories point at the same balls after a restore: cycling on gives the limits of an
// uninterrupted run.
TEST(ModelHistoryTest, SaveRestoreAndContinueEqualsTheUninterruptedRun) {
    const ProgramResult whole =
        RunProgram({.program = GRN3D_PATH, .input = FallingBalls + "cycle 20\nhistory limits\nquit\n"});
    // "new" between save and restore means the balls, the histories and the values sampled in the
    // first 10 cycles must all come from h.sav.
    const ProgramResult parts =
        RunProgram({.program = GRN3D_PATH,
                    .input = FallingBalls +
                             "cycle 10\nsave h.sav\nnew\nrestore h.sav\ncycle 10\nhistory limits\nquit\n"});
    const Lines limits = Answer(whole.outLines, "Grn3D>history limits");
    // Two header lines and one row for each of the two histories. The test stops here on any other
    // size, because rows are indexed below.
    ASSERT_EQ(limits.size(), 4u) << whole.out;
    EXPECT_EQ(limits[0], LimitsHeader1);
    // Row 2 is the z velocity of ball 2. A negative minimum shows that motion was really sampled,
    // so the comparison below is not between two idle runs.
    EXPECT_LT(Minimum(limits[2]), 0.0) << "the ball falls: " << limits[2];
    // The whole listing is compared, so the steps at which the extremes occurred must agree as
    // well as the values.
    EXPECT_EQ(Answer(parts.outLines, "Grn3D>history limits"), limits) << parts.out;
}

// The power of a wall moving at 0.1 along z into a ball is 0.1 times the z force on it.
TEST(ModelHistoryTest, WallHistoriesSampleForceAndPower) {
    // The ball's centre is at z = 0.9 with radius 1, so it overlaps the wall by 0.1 from the start
    // and one cycle is enough to produce a force. "history nstep 1" goes with that single cycle,
    // which lets the minimum stand for the force itself.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e6 zvel 0.1\n"
                                                 "ball id 1 x 0.3 y 0 z 0.9 rad 1 dens 1000\n"
                                                 "prop kn 1e6\n"
                                                 "history wall zforce id 1\n"
                                                 "history wall power id 1\n"
                                                 "history wall power\n"
                                                 "history wall xforce id 2\n"
                                                 "history nstep 1\n"
                                                 "cycle 1\n"
                                                 "print walls force\n"
                                                 "history limits\n"
                                                 "quit\n"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history wall zforce id 1"), Lines{"History of Z-Force at Wall 1"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history wall power"), Lines{"*** Must specify wall ID number"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history wall xforce id 2"), Lines{"*** Wall 2 does not exist"});
    const Lines limits = Answer(r.outLines, "Grn3D>history limits");
    // The two refused commands add no history, leaving the z force in row 2 and the power in row
    // 3.
    ASSERT_EQ(limits.size(), 4u) << r.out;
    const double force = Minimum(limits[2]);
    // The ball presses the wall downwards, hence the negative sign.
    EXPECT_LT(force, -1e4);
    const Lines walls = Answer(r.outLines, "Grn3D>print walls force");
    ASSERT_EQ(walls.size(), 4u);
    char z[16];
    std::snprintf(z, sizeof z, "%10.3e", force);
    // The z force is the last number in the row, 10 characters wide with one more character after
    // it, so the text starts 11 from the end. It is compared as text in the listing's own format.
    EXPECT_EQ(walls[3].substr(walls[3].size() - 11, 10), z) << "the force the wall listing shows";
    char power[16];
    std::snprintf(power, sizeof power, "%12.4e", 0.1 * force);
    // Multiplying by 0.1 only lowers the decimal exponent by one, so the printed digits of force
    // and power agree even though force was read back from rounded text. The width of 12 includes
    // the leading blank that pads the column.
    EXPECT_EQ(limits[3].substr(52, 12), power) << limits[3];
}
