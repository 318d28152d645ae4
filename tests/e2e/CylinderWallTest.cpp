/*
 * Runs the 3D program on short command scripts and checks how cylinder walls carry load, are
 * accepted or refused, survive save and restore, and spin. Each test builds its whole model in one
 * input string, then picks the answers out of the output by the echoed command line. The expected
 * strings must therefore match the program's print format to the character, and an echo must
 * repeat the command as it was typed. The tests share no state beyond the helper that starts the
 * program.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sets only the program and its input, so the time limit is RunProgram's own default; the
// fast-spin test relies on that limit to turn an endless cycle into a failure.
ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

} // namespace

// A ball resting in a horizontal infinite cylinder: the wall carries its weight m g, with
// m = 1000 x 4/3 pi 0.5^3, and the ball sinks by m g over the series stiffness 5e7.
TEST(CylinderWallTest, ABallRestsInAnInfiniteCylinderUnderGravity) {
    // The ball's lowest point starts at -1.5 - 0.5 = -2, exactly on the wall of radius 2, so the
    // drop that sink measures from -1.5 is the contact overlap itself.
    const ProgramResult result = Run3d("wall type cylinder xc 0 0 0 norm 1 0 0 rad 2 2 kn 1e8\n"
                                       "ball id 1 x 0 y 0 z -1.5 radius 0.5 density 1000\n"
                                       "property kn 1e8\n"
                                       "set gravity 0 0 -10\n"
                                       "cycle 3000\n"
                                       "print contacts force\n"
                                       "print walls force\n"
                                       "define sink\n"
                                       "sink = -1.5 - b_z(find_ball(1))\n"
                                       "end\n"
                                       "print sink\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    // m is 523.6, so m g is 5.236e+03. The zero shear vector holds because the ball starts
    // straight below the axis and has no sideways push.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print contacts force").back(),
              "      1      1W       default:linear   5.236e+03 (  0.000e+00,  0.000e+00,  0.000e+00)");
    // The wall's force has the opposite sign to the support it gives: the ball presses it down,
    // along -z.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls force").back(),
              "     1 cylinder (  0.000e+00,  0.000e+00, -5.236e+03)");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print sink"), Lines{"sink = 1.047197551196e-04"});
}

TEST(CylinderWallTest, IncompleteCylindersAreRefusedAndNotKept) {
    // Parameters are counted after the command word: in the last case type is 1, end1 3, end2 7
    // and rad 11 with its values at 12 and 13, which makes the stray radius number 14.
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"wall type cylinder rad 1 1", "*** Must specify two different point : ra & rb "},
        {"wall type cylinder xc 0 0 0 norm 1 0 0 rad 2 1", "*** Must specify two different point : ra & rb "},
        {"wall type cylinder end1 0 0 0 end2 0 0 4", "*** Must specify radius : rad "},
        {"wall type cylinder xc 0 0 0 rad 1 1", "*** Must specify normal vector : norm "},
        {"wall type cylinder end1 0 0 0 end2 0 0 4 rad 1 1 radius 2",
         "*** Unrecognized parameter 14 (radius)"},
    };
    // Wall 9 is made with a single radius and comes before the refused lines, so the final listing
    // of exactly one row shows both that it was kept and that no refused cylinder left a wall
    // behind.
    std::string input = "wall type cylinder id 9 end1 0 0 0 end2 0 0 4 rad 1\n";
    for (const auto &c : cases)
        input += std::string(c.line) + "\n";
    input += "wall id 9 rad 2 2\nprint walls\n";
    const ProgramResult result = Run3d(input);
    for (const auto &c : cases)
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + c.line), Lines{c.error});
    // Geometry keywords are taken only while the cylinder is made.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall id 9 rad 2 2"),
              Lines{"*** Unrecognized parameter 3 (rad)"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls"),
              (Lines{"Wall Positions...", "  ID     Type        X           Y           Z      ",
                     "------ --------  ----------- ----------- -----------",
                     "     9 cylinder (  0.000e+00,  0.000e+00,  0.000e+00)"}));
}

// A ball carried up the side of a spinning cone, another thrown off a rim: restoring the saved
// model and running on gives the file and the listings of the uninterrupted run.
TEST(CylinderWallTest, SaveRestoreContinuationEqualsTheUninterruptedRun) {
    const std::string listings = "print balls position\nprint balls velocity\nprint walls force\n";
    const ProgramResult result = Run3d("set gravity 0 0 -10\n"
                                       "wall type cylinder end1 -2 0 0 end2 2 0 0 rad 1 1.5 kn 1e8 ks 1e8 "
                                       "friction 0.3 xspin 2\n"
                                       "ball id 1 x 0 y 0 z -0.8 radius 0.4 density 1000\n"
                                       "ball id 2 x 2.2 y 0 z -1.2 radius 0.4 density 1000\n"
                                       "property kn 1e8 ks 1e8 friction 0.5\n"
                                       "cycle 300\nsave a\ncycle 200\nsave b\n" +
                                       listings + "restore a\ncycle 200\nsave c\n" + listings);
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    std::string b = result.FileText("b.sav");
    std::string c = result.FileText("c.sav");
    // The replacements below cover bytes 46 to 49, so both files must hold at least 50 bytes;
    // equal sizes are required first.
    ASSERT_GT(b.size(), 50u);
    ASSERT_EQ(b.size(), c.size());
    // These four bytes are zeroed in both files, so a difference there does not count; all the
    // others must match.
    b.replace(46, 4, 4, '\0');
    c.replace(46, 4, 4, '\0');
    EXPECT_TRUE(b == c);
    for (const char *listing :
         {"Grn3D>print balls position", "Grn3D>print balls velocity", "Grn3D>print walls force"}) {
        // The search stops at the first echo, which belongs to the uninterrupted run because its
        // listings are printed before the restore.
        const auto first = std::find(result.outLines.begin(), result.outLines.end(), listing);
        ASSERT_NE(first, result.outLines.end()) << listing;
        const Lines last = Answer(result.outLines, listing);
        // An empty answer would equal an empty range in the next check, so some rows are required.
        EXPECT_GE(last.size(), 3u) << listing;
        EXPECT_EQ(Lines(first + 1, first + 1 + last.size()), last) << listing;
    }
}

// A wall spinning this fast turned more than 2^53 times a step: the cycle never ended.
TEST(CylinderWallTest, AWallSpinningAbsurdlyFastStillCycles) {
    // The ball sits on the axis with radius 0.5 inside a cone at least 1 wide, clear of the wall,
    // so the spin is tested without contact forces.
    const ProgramResult result =
        Run3d("wall type cylinder end1 -2 0 0 end2 2 0 0 rad 1 1.5 kn 1e8 ks 1e8 xspin 1e20\n"
              "ball id 1 x 0 y 0 z 0 radius 0.5 density 1000\n"
              "cycle 1\ncycle 20\nprint walls\nquit\n");
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    EXPECT_FALSE(Answer(result.outLines, "Grn3D>print walls").empty());
    EXPECT_EQ(result.exitCode, 0);
}
