/*
 * Feeds command scripts to the 3D program and compares its printed answers, character for
 * character, with listings built here. TwoBalls supplies the start of each script and Values the
 * full answer for one measurement sphere, so a test states only the row of numbers that matters.
 * Each run is a single session whose commands act in order, and its output is examined only after
 * the program has ended. The expected porosities can be worked out by hand from sphere volumes.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ValuesHeader1 = "                Coord.  Sliding";
const std::string ValuesHeader2 = "   ID Porosity  number fraction";
const std::string ValuesHeader3 = "----- -------- ------- --------";
const std::string TensorsHeader1 = "   ID            Stress                               Strain-rate";
const std::string TensorsHeader2 =
    "----- ----------- ----------- -----------  ----------- ----------- -----------";
// Three stress and three strain-rate columns. The blank at the end is part of the expected text,
// since whole lines are compared.
const std::string ZeroRow = "  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00 ";

// "print measures <id>" of a sphere whose stress and strain rate are zero.
Lines Values(const std::string &line) {
    // Nine lines in printed order: three header lines, the caller's row, two tensor header lines
    // and three tensor rows. Only the first tensor row carries the id; the other two start with
    // six blanks, the width of "    1 ", to keep the columns aligned. The id is fixed at 1, so
    // this fits no other sphere.
    return {ValuesHeader1,      ValuesHeader2,      ValuesHeader3,     line, TensorsHeader1, TensorsHeader2,
            "    1 " + ZeroRow, "      " + ZeroRow, "      " + ZeroRow};
}

// The x of ball 2 is passed as text and pasted into the command unchanged. The sphere is centred
// on ball 1 and reaches x = 2, so ball 1 lies wholly inside and ball 2 is cut by the surface when
// its x is between 1 and 3.
std::string TwoBalls(const char *second) {
    return std::string("ball id 1 x 0 y 0 z 0 rad 1 dens 1000\n") + "ball id 2 x " + second +
           " y 0 z 0 rad 1 dens 1000\n" + "measure id 1 x 0 y 0 z 0 radius 2\n";
}

} // namespace

// A sphere of radius 2 around one of two unit balls, before any cycle: the porosity is the
// sphere's share of the balls (lens formula), less their overlap when their contact point is
// inside; an overlapping, force-free contact counts as sliding.
TEST(MeasureTest, PorosityCoordinationAndSlidingOfTwoBalls) {
    const ProgramResult apart = RunProgram(
        {.program = GRN3D_PATH, .input = TwoBalls("2.5") + "print measures 1\nprint measures\nquit\n"});
    // The sphere's volume is 8 times that of a unit ball, so ball 1 fills 1/8 = 0.1250. The lens
    // shared with ball 2 at distance 2.5 adds 0.0143, which leaves 1 - 0.1393 = 0.8607. The balls
    // are 0.5 apart, so coordination and sliding fraction are both zero.
    EXPECT_EQ(Answer(apart.outLines, "Grn3D>print measures 1"), Values("    1   0.8607  0.000  0.0000"))
        << apart.out;
    EXPECT_EQ(Answer(apart.outLines, "Grn3D>print measures"),
              (Lines{"  Measurement circles ...", "   ID      Radius  Position",
                     "----- -----------  -----------------------",
                     "    1   2.000e+00 (  0.000e+00,  0.000e+00,  0.000e+00)"}));
    const ProgramResult overlapping =
        RunProgram({.program = GRN3D_PATH, .input = TwoBalls("1.8") + "print measures 1\nquit\n"});
    // At distance 1.8 the lens of ball 2 fills 0.0690 of the sphere. The overlap of the two balls,
    // 0.0018, would be counted twice and is taken off: 1 - (0.1250 + 0.0690 - 0.0018) = 0.8078.
    // Coordination stays 0.000 despite the contact, while the sliding fraction is 1.
    EXPECT_EQ(Answer(overlapping.outLines, "Grn3D>print measures 1"), Values("    1   0.8078  0.000  1.0000"))
        << overlapping.out;
}

// Values are kept for the step; "measure" makes every sphere compute them again. Spheres and DURV
// pointers to them come back from a save file.
TEST(MeasureTest, ValuesAreCachedPerStepAndSpheresAreSaved) {
    // One session, because the steps build on each other: grow shrinks ball 2 and stores the
    // sphere's pointer in v_m, and the same listing is then asked for before and after "measure".
    // "new" comes before "restore", so what is listed afterwards has to come from m.sav. No cycle
    // is run, so the step never advances.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = TwoBalls("2.5") + "define grow\n"
                                                                   "b_rad(find_ball(2)) = 0.5\n"
                                                                   "v_m = find_meas(1)\n"
                                                                   "end\n"
                                                                   "print measures 1\n"
                                                                   "grow\n"
                                                                   "print measures 1\n"
                                                                   "measure id 1\n"
                                                                   "print measures 1\n"
                                                                   "save m.sav\n"
                                                                   "new\n"
                                                                   "restore m.sav\n"
                                                                   "define same\n"
                                                                   "v_same = 0\n"
                                                                   "if v_m = find_meas(1) then\n"
                                                                   "v_same = 1\n"
                                                                   "end_if\n"
                                                                   "end\n"
                                                                   "same\n"
                                                                   "print v_same\n"
                                                                   "print measures\n"
                                                                   "print measures 1 2\n"
                                                                   "measure id 0\n"
                                                                   "measure x 1\n"
                                                                   "print measures 2\n"
                                                                   "quit\n"});
    const Lines &out = r.outLines;
    // The same command is typed three times, so the output is cut to begin at its nth echo before
    // Answer looks for it. The counter grows only on matching lines, as && skips it otherwise.
    // With fewer than n echoes the loop reaches the end and Answer receives an empty list.
    const auto atLine = [&](int n) {
        auto it = out.begin();
        for (int seen = 0; it != out.end(); ++it)
            if (*it == "Grn3D>print measures 1" && ++seen == n)
                break;
        return Answer(Lines(it, out.end()), "Grn3D>print measures 1");
    };
    EXPECT_EQ(atLine(1), Values("    1   0.8607  0.000  0.0000"));
    // Ball 2 already has radius 0.5 here, yet the porosity for radius 1 is still shown.
    EXPECT_EQ(atLine(2), Values("    1   0.8607  0.000  0.0000")) << "the value of this step";
    // With radius 0.5 at x = 2.5, ball 2 only touches the surface at x = 2 and adds nothing. Ball
    // 1 alone leaves 1 - 1/8 = 0.8750.
    EXPECT_EQ(atLine(3), Values("    1   0.8750  0.000  0.0000")) << "recomputed after \"measure\"";
    // v_same starts at 0 and becomes 1 only if the restored v_m equals a fresh find_meas(1).
    EXPECT_TRUE(Contains(out, "v_same = 1")) << r.out;
    EXPECT_EQ(Answer(out, "Grn3D>print measures"),
              (Lines{"  Measurement circles ...", "   ID      Radius  Position",
                     "----- -----------  -----------------------",
                     "    1   2.000e+00 (  0.000e+00,  0.000e+00,  0.000e+00)"}));
    // Sphere 1 exists, but one missing id in the list makes the error the whole answer.
    EXPECT_EQ(Answer(out, "Grn3D>print measures 1 2"), Lines{"*** Measurement circle 2 does not exist"});
    EXPECT_EQ(Answer(out, "Grn3D>measure id 0"), Lines{"*** ID number of zero not allowed"});
    // The largest id came back with the spheres: a sphere made without an id gets 2.
    EXPECT_EQ(Answer(out, "Grn3D>print measures 2"),
              (Lines{ValuesHeader1, ValuesHeader2, ValuesHeader3, "*** Bad radius of measurement-circle"}));
}
