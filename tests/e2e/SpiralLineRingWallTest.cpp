/*
 * Feeds grn3d command scripts in which balls meet line, ring and spiral walls, and compares its
 * listings with values worked out by hand. Run3d runs a script; a test then looks up the answer to
 * one command by its echoed line, prompt included, and compares it as text, so column widths and
 * rounding count too. A script builds one model in order: walls and balls, then properties and
 * gravity, then cycles and listings. The last test also compares two save files written by one
 * run.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

} // namespace

// A ball resting on a horizontal infinite line: the line carries its weight m g, with
// m = 1000 x 4/3 pi 0.5^3, and the ball sinks by m g over the series stiffness 5e7.
TEST(SpiralLineRingWallTest, ABallRestsOnAHorizontalLine) {
    // The line runs along x through the origin and the ball's centre starts 0.5 above it, just
    // touching without overlap, so the whole sink comes from the run. The two stiffnesses of 1e8
    // in series give 1e8 / 2 = 5e7.
    const ProgramResult result = Run3d("wall type line3d norm 2 0 0 xc 0 0 0 kn 1e8\n"
                                       "ball id 1 x 0 y 0 z 0.5 radius 0.5 density 1000\n"
                                       "property kn 1e8\n"
                                       "set gravity 0 0 -10\n"
                                       "cycle 3000\n"
                                       "print contacts force\n"
                                       "define sink\n"
                                       "sink = 0.5 - b_z(find_ball(1))\n"
                                       "end\n"
                                       "print sink\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    // The headings come before the contact's row, so back() takes the row itself: 523.6 x 10 =
    // 5.236e+03.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print contacts force").back(),
              "      1      1W       default:linear   5.236e+03 (  0.000e+00,  0.000e+00,  0.000e+00)");
    // 5235.99 / 5e7 = 1.0472e-04; this many digits match only if the ball has come to rest within
    // the 3000 cycles.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print sink"), Lines{"sink = 1.047197551197e-04"});
}

// A ball inside the tube of a ring is pushed towards the tube's centre circle, one outside away
// from it; each overlaps by 0.01, so the contact stiffness 5e7 gives 5e5.
TEST(SpiralLineRingWallTest, ARingPushesBallsInsideItsTubeTowardsTheCentreCircle) {
    // The centre circle has radius 1 around (0, 0, 1). Balls 1 and 2 lie 0.05 from it, inside the
    // tube: 0.05 + 0.06 - 0.1 = 0.01. Ball 3 lies 0.15 from it, outside: 0.1 + 0.06 - 0.15 = 0.01.
    const ProgramResult result = Run3d("wall type ring xc 0 yc 0 zc 1 normal 0 0 1 rad 0.1 radring 1 kn 1e8\n"
                                       "ball id 1 x 1.05 y 0 z 1 radius 0.06 density 1000\n"
                                       "ball id 2 x 0 y 0.95 z 1 radius 0.06 density 1000\n"
                                       "ball id 3 x 0 y -1.15 z 1 radius 0.06 density 1000\n"
                                       "property kn 1e8\n"
                                       "cycle 1\n"
                                       "print contacts force\n"
                                       "cycle 1\n"
                                       "print balls velocity\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    const std::string force =
        "      1W       default:linear   5.000e+05 (  0.000e+00,  0.000e+00,  0.000e+00)";
    EXPECT_EQ(
        Answer(result.outLines, "Grn3D>print contacts force"),
        Concat({{"  Contact Forces ..."},
                {" ball-1 ball-2    contact model        Normal             Shear Force Vector"},
                {" ------ ------  -------------------- -----------  ----------- ----------- -----------"},
                {"      1" + force, "      2" + force, "      3" + force}}));
    const Lines velocities = Answer(result.outLines, "Grn3D>print balls velocity");
    // Three headings and three balls; a shorter listing must stop the test here, as rows 3 to 5
    // are indexed below.
    ASSERT_EQ(velocities.size(), 6u);
    // Ball 1 at x 1.05 is beyond the circle and moves in, ball 2 at y 0.95 moves out to it, and
    // ball 3 at y -1.15 is driven further out. Equal masses and forces give equal speeds.
    EXPECT_EQ(velocities[3],
              "     1 ( -4.415e+01,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(velocities[4],
              "     2 (  0.000e+00,  4.415e+01,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(velocities[5],
              "     3 (  0.000e+00, -4.415e+01,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
}

TEST(SpiralLineRingWallTest, IncompleteWallsAreRefusedAndNotKept) {
    // Each line lacks a needed parameter or gives an impossible one: the first has both ends at
    // one point, the last a tube of radius 2 on a ring of radius 1.
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"wall type spiral end1 0 0 1 end2 0 0 1 radout 1 pitch 1",
         "*** Must specify two different point : ra & rb "},
        {"wall type spiral end1 0 0 0 end2 0 0 2 radout 1", "*** Must specify pitch : pitch "},
        {"wall type spiral end1 0 0 0 end2 0 0 2 pitch 1", "*** Must specify outer radius : radout "},
        {"wall type line3d edgecheck off", "*** Must specify two different point : ra & rb "},
        {"wall type ring rad 0.1 radring 1", "*** Must specify normal vector : norm "},
        {"wall type ring normal 0 0 1 radring 1", "*** Must specify radius : rad "},
        {"wall type ring normal 0 0 1 rad 0.1", "*** Must specify ring radius : radring "},
        {"wall type ring normal 0 0 1 rad 2 radring 1",
         "*** Ring radius : radring should be larger than radius : rad "},
    };
    std::string input;
    for (const auto &c : cases)
        input += std::string(c.line) + "\n";
    input += "print walls\n";
    const ProgramResult result = Run3d(input);
    for (const auto &c : cases)
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + c.line), Lines{c.error});
    // Three rows are the headings alone; a wall kept from a refused line would add to them.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls").size(), 3u);
}

// Balls on the coils of a turning screw, on a line and in a ring: restoring the saved model and
// running on gives the file and the listings of the uninterrupted run.
TEST(SpiralLineRingWallTest, SaveRestoreContinuationEqualsTheUninterruptedRun) {
    const std::string listings = "print balls position\nprint balls velocity\nprint walls force\n";
    // Ball 2 is three quarters of a turn on from ball 1 and 0.75 higher, as the pitch of 1 asks.
    // Ball 4 starts 0.001 short of the tube (0.099 + 0.2 against 0.3) and falls onto it.
    const ProgramResult result =
        Run3d("set gravity 0 0 -10\n"
              "wall type spiral end1 0 0 0 end2 0 0 2 radin 0.2 radout 1 pitch 1 kn 1e8 ks 1e8 friction 0.5 "
              "x 0 y 0 z 1 zspin 0.5\n"
              "wall type line3d end1 3 -1 0 end2 3 1 0.2 kn 1e8 ks 1e8 friction 0.3\n"
              "wall type ring xc 0 yc 3 zc 0 normal 0 0 1 rad 0.3 radring 1 kn 1e8 ks 1e8\n"
              "ball id 1 x 0 y 0.6 z 0.458 radius 0.2 density 1000\n"
              "ball id 2 x 0.6 y 0 z 1.208 radius 0.2 density 1000\n"
              "ball id 3 x 3 y 0.2 z 0.421 radius 0.3 density 1000\n"
              "ball id 4 x 1 y 3 z -0.099 radius 0.2 density 1000\n"
              "property kn 1e8 ks 1e8 friction 0.5\n"
              "cycle 300\nsave a\ncycle 200\nsave b\n" +
              listings + "restore a\ncycle 200\nsave c\n" + listings);
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    std::string b = result.FileText("b.sav");
    std::string c = result.FileText("c.sav");
    ASSERT_GT(b.size(), 50u);
    ASSERT_EQ(b.size(), c.size());
    // Bytes 46 to 49 are left out of the comparison by zeroing them in both files; the size check
    // above keeps the replacement inside the strings.
    b.replace(46, 4, 4, '\0');
    c.replace(46, 4, 4, '\0');
    EXPECT_TRUE(b == c);
    for (const char *listing :
         {"Grn3D>print balls position", "Grn3D>print balls velocity", "Grn3D>print walls force"}) {
        // The listing is asked for twice; the rows after its first echo belong to the
        // uninterrupted run.
        const auto first = std::find(result.outLines.begin(), result.outLines.end(), listing);
        ASSERT_NE(first, result.outLines.end()) << listing;
        const Lines last = Answer(result.outLines, listing);
        EXPECT_GE(last.size(), 5u) << listing;
        EXPECT_EQ(Lines(first + 1, first + 1 + last.size()), last) << listing;
    }
    // Every wall carried a load.
    for (const std::string &row : Answer(result.outLines, "Grn3D>print walls force"))
        EXPECT_EQ(row.find("(  0.000e+00,  0.000e+00,  0.000e+00)"), std::string::npos) << row;
}
