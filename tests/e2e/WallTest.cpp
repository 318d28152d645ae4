/*
 * Checks wall commands, wall listings and the forces between balls and walls by running the
 * programs on scripts and comparing their printed lines. Short command checks pass the script as
 * input through Run3d, while the runs that must settle go through RunScenario as a model file. The
 * output shows a command behind its prompt with its answer below, so a test finds an answer by the
 * prompt and the command's exact text. Where a command is expected to change nothing, the same
 * listing is taken before and after it, or two runs are compared by their save files.
 */
#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// Every answer to a line that starts with `line`, in order.
std::vector<Lines> Answers(const Lines &lines, const std::string &line) {
    std::vector<Lines> answers;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        // The line is compared in full, prompt included, so asking for "print ws" does not pick up
        // "print ws range id 2".
        if (*it != line)
            continue;
        Lines answer;
        // An answer ends at the next line that begins with the 3D prompt, or at the end of the
        // output. rfind with position 0 tests the start of the line only, so a prompt further
        // along a line does not end it.
        for (auto next = it + 1; next != lines.end() && next->rfind("Grn3D>", 0) != 0; ++next)
            answer.push_back(*next);
        // A command that printed nothing still adds an empty entry, so the entries stay in step
        // with the times the command was run.
        answers.push_back(answer);
    }
    return answers;
}

// Two faces of a convex wedge along the x axis: a floor and a side hanging below its edge.
const char *const Wedge = "wall id 4 face 0 0 0 1 0 0 0 1 0\n"
                          "wall id 4 face 1 0 0 0 0 0 0 0 -1\n";

} // namespace

// The wall's position and its face's origin are separate values: "x 4 z 1" shows up in the
// position listing, while the segment listing keeps the origin 1 2 3.
TEST(WallTest, PlaneWallListings) {
    const ProgramResult result =
        Run3d("wall id 1 normal 0 0 2 origin 1 2 3 kn 2e8 friction 0.5 maxfric on x 4 z 1\n"
              "print walls\nprint walls property\nprint ws\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls"),
              (Lines{"Wall Positions...", "  ID     Type        X           Y           Z      ",
                     "------ --------  ----------- ----------- -----------",
                     "     1     flat (  4.000e+00,  0.000e+00,  1.000e+00)"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls property"),
              (Lines{"Wall Properties ...", "  ID     Type    Fric.     KN          KS       Maxfric ",
                     "------ -------- ------ ----------- ----------- ---------",
                     "     1     flat  0.500   2.000e+08   0.000e+00        On"}));
    // The normal was given as 0 0 2 and is listed scaled to length 1.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print ws"),
              (Lines{"  Wall-segment data ...", "  Wall: ID = 1",
                     "    Face: normal vector = (  0.000e+00,  0.000e+00,  1.000e+00)",
                     "          origin        = (  1.000e+00,  2.000e+00,  3.000e+00)"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(WallTest, FacetedWallSegments) {
    const ProgramResult result = Run3d(std::string(Wedge) + "print ws\nquit\n");
    // Newer faces and vertices come first. The t column is the unit vector from va to vb: edge 2
    // runs from vertex 2 at (1,0,0) to vertex 3 at (0,1,0), which gives (-0.707, 0.707, 0). Edge 1
    // is the one both faces share, so its fa and fb are 1 and 2, while the others have fb 0. The
    // signs of the zeros are part of the compared text, so another order of arithmetic for a
    // normal can fail this with the same geometry.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print ws"),
              (Lines{"  Wall-segment data ...",
                     "  Wall: ID = 4",
                     "    Face: normal vector = ( -0.000e+00, -1.000e+00, -0.000e+00)",
                     "      Edge:              vertex-1                                vertex-2",
                     "         (  0.000e+00,  0.000e+00,  0.000e+00) (  1.000e+00,  0.000e+00,  0.000e+00)",
                     "         (  0.000e+00,  0.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00, -1.000e+00)",
                     "         (  0.000e+00,  0.000e+00, -1.000e+00) (  1.000e+00,  0.000e+00,  0.000e+00)",
                     "    Face: normal vector = (  0.000e+00, -0.000e+00,  1.000e+00)",
                     "      Edge:              vertex-1                                vertex-2",
                     "         (  0.000e+00,  0.000e+00,  0.000e+00) (  1.000e+00,  0.000e+00,  0.000e+00)",
                     "         (  1.000e+00,  0.000e+00,  0.000e+00) (  0.000e+00,  1.000e+00,  0.000e+00)",
                     "         (  0.000e+00,  1.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00,  0.000e+00)",
                     "  Wall: ID = 4",
                     " vertex    4 (  0.000e+00,  0.000e+00, -1.000e+00) edge    5",
                     " vertex    3 (  0.000e+00,  1.000e+00,  0.000e+00) edge    3",
                     " vertex    2 (  1.000e+00,  0.000e+00,  0.000e+00) edge    2",
                     " vertex    1 (  0.000e+00,  0.000e+00,  0.000e+00) edge    1",
                     "    Face:    2 normal vector = (  -0.000,  -1.000,  -0.000)",
                     " e   1 va   1 vb   2 ea   2 eb   4 fa   1 fb   2 t(   1.000,   0.000,   0.000)",
                     " e   4 va   1 vb   4 ea   5 eb   0 fa   2 fb   0 t(   0.000,   0.000,  -1.000)",
                     " e   5 va   4 vb   2 ea   1 eb   0 fa   2 fb   0 t(   0.707,   0.000,   0.707)",
                     "    Face:    1 normal vector = (   0.000,  -0.000,   1.000)",
                     " e   1 va   1 vb   2 ea   2 eb   4 fa   1 fb   2 t(   1.000,   0.000,   0.000)",
                     " e   2 va   2 vb   3 ea   3 eb   0 fa   1 fb   0 t(  -0.707,   0.707,   0.000)",
                     " e   3 va   3 vb   1 ea   1 eb   0 fa   1 fb   0 t(   0.000,  -1.000,   0.000)"}));
}

TEST(WallTest, FaceBuilderRefusals) {
    // The face lines build on the two faces of Wedge. The dented outline fails at (0.7, 0.2), and
    // the next one because its last corner is lifted to z 0.5. The "not compatible" face runs from
    // the origin to (1,0,0) in the same direction as the floor does, whereas the wedge's own side
    // runs along that edge the other way. The "Nonconvex" face rises to z 1, in front of the floor
    // whose normal is +z.
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"wall id 4 face 0 0 0 1 0 0", "*** Too few vertices - at least 3 needed"},
        {"wall id 4 face 0 0 0 1 0 0 2 0 0", "*** Colinear or coincident vertices"},
        {"wall id 4 face 0 0 0 1 0 0 1 1 0 0.7 0.2 0 0 1 0",
         "*** Specified face is not planar or not convex"},
        {"wall id 4 face 0 0 0 1 0 0 1 1 0 0 1 0.5", "*** Specified face is not planar or not convex"},
        {"wall id 4 face 1 0 0 0 0 0 0 -1 0", "*** Edge cannot belong to more than 2 faces"},
        {"wall id 4 face 0 0 0 1 0 0 0 0 -1", "*** Adjacent faces not compatible"},
        {"wall id 4 face 0 0 0 0 1 0 0 0 1", "*** Nonconvex walls not allowed"},
        {"wall id 4 normal 0 0 1", "*** Existing wall is finite - cannot update"},
        {"wall id 4 origin 0 0 1", "*** Existing wall is finite - cannot update"},
        {"wall id 9 origin 0 0 1", "*** No face ... cannot give origin keyword"},
        {"wall id 9 kn 1", "*** Must specify existing wall ID number or information for new wall"},
    };
    // The listing is printed once before the first refused line and once after each, so
    // listings[0] is the untouched wedge and listings[i + 1] is the state after case i.
    std::string input = Wedge;
    input += "print ws\n";
    for (const auto &c : cases)
        input += std::string(c.line) + "\nprint ws\n";
    // This listing has three heading lines and a row per wall, so an answer of 4 lines means that
    // wall 4 is alone.
    input += "print walls\nquit\n";
    const ProgramResult result = Run3d(input);
    const std::vector<Lines> listings = Answers(result.outLines, "Grn3D>print ws");
    // Fatal on a mismatch, because the loop below indexes the listings by case number.
    ASSERT_EQ(listings.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + cases[i].line), Lines{cases[i].error});
        // Whatever the step that refused the face, the wall is as it was.
        EXPECT_EQ(listings[i + 1], listings[0]) << cases[i].line;
    }
    // The refused new walls are not kept.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls").size(), 4u);
}

// The new face uses two opposite corners of the square, (1,1,0) and (0,0,0). Both are known
// vertices, but the line between them crosses the inside of the square instead of following one of
// its edges.
TEST(WallTest, AFaceAcrossAnotherFacesDiagonalIsRefused) {
    const ProgramResult result = Run3d("wall id 1 face 0 0 0 1 0 0 1 1 0 0 1 0\n"
                                       "wall id 1 face 1 1 0 0 0 0 0.5 0.5 -1\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall id 1 face 1 1 0 0 0 0 0.5 0.5 -1"),
              Lines{"*** Edge-face incompatibility"});
}

// The order of the vertices decides the side a face looks to. Going from the origin to (0,1,0) and
// on to (1,0,0), the cross product of the first two edges is (0,0,-1).
TEST(WallTest, AClockwiseTriangleFacesDown) {
    const ProgramResult result = Run3d("wall face 0 0 0 0 1 0 1 0 0\nprint ws\nquit\n");
    const Lines listing = Answer(result.outLines, "Grn3D>print ws");
    ASSERT_GE(listing.size(), 3u);
    EXPECT_EQ(listing[2], "    Face: normal vector = (  0.000e+00,  0.000e+00, -1.000e+00)");
}

// The number in an error counts the words after the command itself: in "wall id 1 bogus 2", id is
// 1, its value is 2 and bogus is 3. A missing value is reported at the place where it should
// stand, so "wall id 1 kn" names parameter 4.
TEST(WallTest, CommandErrors) {
    const ProgramResult result = Run3d("wall id 1 normal 0 0 1\n"
                                       "wall x 1 property\n"
                                       "wall id 0 normal 0 0 1\n"
                                       "wall property id 9 kn 1\n"
                                       "wall type foo normal 0 0 1\n"
                                       "wall id 1 bogus 2\n"
                                       "wall property id 1 bogus 2\n"
                                       "wall property kn\n"
                                       "wall property kn 1 id 0\n"
                                       "wall id 1 kn\n"
                                       "print walls\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall x 1 property"),
              Lines{"*** PROPERTY keyword should be just after WALL"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall id 0 normal 0 0 1"),
              Lines{"*** ID number of zero not allowed"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall property id 9 kn 1"), Lines{"*** Can not find ID 9 Wall"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall type foo normal 0 0 1"),
              Lines{"*** Unrecognized parameter 2 (foo)"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall id 1 bogus 2"),
              Lines{"*** Unrecognized parameter 3 (bogus)"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall property id 1 bogus 2"),
              Lines{"*** Unrecognized parameter 4 (bogus)"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall property kn"), Lines{"*** Missing parameter 3"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall property kn 1 id 0"),
              Lines{"*** ID number of zero not allowed"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>wall id 1 kn"), Lines{"*** Missing parameter 4"});
    // Three heading lines and wall 1: neither the zero ID nor the unknown type left a wall behind.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls").size(), 4u);
}

// A wall without an ID gets one more than the highest so far: 6 after 5, then 7 although 2 was the
// last one given. Listings keep the order of creation, not of IDs. A property line without an ID
// reaches all five walls, and the ID may also come after the values it applies to.
TEST(WallTest, IdsPropertiesAndMotionKeywords) {
    const ProgramResult result =
        Run3d("wall id 5 normal 0 0 1\n"
              "wall normal 1 0 0\n"
              "wall id 2 normal 0 1 0\n"
              "wall normal 0 0 -1 origin 0 0 9\n"
              "wall id 3 normal 0 0 1 xvelocity 0.1 zspin 1 velocity 0 2 0\n"
              "wall property kn 1e5 friction 0.25\n"
              "wall property kn 7 id 6\n"
              "wall property id 2 ks 3\n"
              "wall property xvel 1 zspin 2 color 3 id 5\n"
              "print walls property\nprint walls velocity\nprint walls spin\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls property"),
              (Lines{"Wall Properties ...", "  ID     Type    Fric.     KN          KS       Maxfric ",
                     "------ -------- ------ ----------- ----------- ---------",
                     "     5     flat  0.250   1.000e+05   0.000e+00       Off",
                     "     6     flat  0.250   7.000e+00   0.000e+00       Off",
                     "     2     flat  0.250   1.000e+05   3.000e+00       Off",
                     "     7     flat  0.250   1.000e+05   0.000e+00       Off",
                     "     3     flat  0.250   1.000e+05   0.000e+00       Off"}));
    // For wall 3, "velocity 0 2 0" comes after "xvelocity 0.1" and replaces all three components,
    // so x is back at 0.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls velocity"),
              (Lines{"Wall Velocities...", "  ID     Type       X-Vel       Y-Vel       Z-Vel   ",
                     "------ --------  ----------- ----------- -----------",
                     "     5     flat (  1.000e+00,  0.000e+00,  0.000e+00)",
                     "     6     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                     "     2     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                     "     7     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                     "     3     flat (  0.000e+00,  2.000e+00,  0.000e+00)"}));
    const Lines spins = Answer(result.outLines, "Grn3D>print walls spin");
    // Three heading lines and five walls, so index 3 is wall 5, the first one made, and index 7 is
    // wall 3, the last.
    ASSERT_EQ(spins.size(), 8u);
    EXPECT_EQ(spins[3], "     5     flat (  0.000e+00,  0.000e+00,  2.000e+00)");
    EXPECT_EQ(spins[7], "     3     flat (  0.000e+00,  0.000e+00,  1.000e+00)");
}

// An ID and a range on the same line must both fit. Wall 3 lies outside the range 1 to 2, so the
// ks of 4 reaches no wall and the column stays 0. Without an ID the range alone selects, with both
// of its ends included.
TEST(WallTest, PropertyOverARange) {
    const ProgramResult result =
        Run3d("wall id 1 normal 0 0 1\nwall id 2 normal 0 0 1\nwall id 3 normal 0 0 1\n"
              "wall property kn 9 range id 2 3\n"
              "wall property id 3 ks 4 range id 1 2\n"
              "wall property friction 0.5 range id 1 2\n"
              "print walls property\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls property"),
              (Lines{"Wall Properties ...", "  ID     Type    Fric.     KN          KS       Maxfric ",
                     "------ -------- ------ ----------- ----------- ---------",
                     "     1     flat  0.500   0.000e+00   0.000e+00       Off",
                     "     2     flat  0.500   9.000e+00   0.000e+00       Off",
                     "     3     flat  0.000   9.000e+00   0.000e+00       Off"}));
}

// WALL PROPERTY takes the words a wall type reads besides its geometry, as WALL does. A ball against
// a cylinder's rim, a spiral's outer edge or a line's end is pushed only while the wall checks its
// edges; the end flags are taken too, but validation sets both from "edgecheck" again.
TEST(WallTest, PropertyTakesTheTypesEdgeChecks) {
    const std::string cylinder = "wall type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 1 1 kn 1e6\n"
                                 "ball id 1 x 1 y 0 z 4.4 rad 0.5\n";
    const std::string spiral =
        "wall type spiral id 2 end1 0 0 0 end2 0 0 2 radin 0.1 radout 1 pitch 1 kn 1e6\n"
        "ball id 1 x 1.3 y 0 z 1.05 rad 0.5\n";
    const std::string line = "wall type line3d id 3 end1 0 0 0 end2 0 0 4 kn 1e6\n"
                             "ball id 1 x 0 y 0 z 4.4 rad 0.5\n";
    // The ball's centre is 0.4 above the rim point (1,0,4) and its radius is 0.5, an overlap of
    // 0.1. Two stiffnesses of 1e6 in series give 5e5, and 5e5 * 0.1 = 5e4.
    const std::string pushedOffTheRim = "     1 (  0.000e+00,  0.000e+00,  5.000e+04)";
    // The length of this force is about 9.80e4, which at the same stiffness of 5e5 is an overlap
    // of 0.196. That puts the touched point 0.304 from the ball's centre, close to x 1, the outer
    // radius of the spiral.
    const std::string pushedOffTheEdge = "     1 (  9.668e+04, -2.501e+03,  1.572e+04)";
    const std::string notPushed = "     1 (  0.000e+00,  0.000e+00,  0.000e+00)";
    // The rows hold references, so the strings above are named variables that live as long as the
    // table.
    const struct {
        const std::string &model;
        const char *line;
        const std::string &force;
    } cases[] = {
        {cylinder, "wall property id 1 kn 1e6", pushedOffTheRim},
        {cylinder, "wall property id 1 edgecheck off", notPushed},
        {cylinder, "wall property edgecheck off range id 1", notPushed},
        {cylinder, "wall property id 1 edgeAcheck off edgeBcheck off", pushedOffTheRim},
        {spiral, "wall property id 2 kn 1e6", pushedOffTheEdge},
        {spiral, "wall property id 2 edgecheck off", notPushed},
        {line, "wall property id 3 edgecheck off", notPushed},
    };
    // The rows that set kn to the value it already has are the controls: they show that the ball
    // is pushed when the edge check is left alone, so a zero force in another row comes from that
    // row's command.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const ProgramResult result = Run3d(c.model + "property density 1000 kn 1e6\n" + c.line +
                                           "\ncycle 1\nprint balls force\nquit\n");
        EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
        EXPECT_EQ(Answer(result.outLines, "Grn3D>print balls force").back(),
                  c.force + " (  0.00e+00,  0.00e+00,  0.00e+00)");
    }
}

// PRINT walls and ws take no range: one on the line is refused, not ignored, in both programs; the
// listings that take one still select by it.
TEST(WallTest, WallListingsRefuseARange) {
    // Wall 2 is given x 3 and ball 2 has x 2, so the expected rows cannot be mistaken for those of
    // wall 1 or ball 1.
    const struct {
        const char *program;
        const char *prompt;
        const char *model;
        const char *wallRow;
        const char *ballRow;
    } cases[] = {
        {GRN3D_PATH, "Grn3D>",
         "wall id 1 normal 0 0 1\nwall id 2 normal 0 0 1 origin 0 0 5 x 3\n"
         "ball id 1 x 1 y 0 z 2 rad 0.5\nball id 2 x 2 y 0 z 2 rad 0.5\n",
         "     2     flat (  3.000e+00,  0.000e+00,  0.000e+00)",
         "     2 (  2.000e+00,  0.000e+00,  2.000e+00)"},
        {GRN2D_PATH, "Grn2D>",
         "wall id 1 nodes 0 0 4 0\nwall id 2 nodes 0 5 4 5 x 3\n"
         "ball id 1 x 1 y 2 rad 0.5\nball id 2 x 2 y 2 rad 0.5\n",
         "     2     line (  3.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)   0.000e+00",
         "     2 (  2.000e+00,  2.000e+00)   0.000e+00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        const std::string prompt = c.prompt;
        const ProgramResult result = RunProgram(
            {.program = c.program,
             .input = std::string(c.model) + "print walls range id 2\nprint walls force range id 2\n"
                                             "print ws range id 2\nprint walls\n"
                                             "print balls position range id 2\nquit\n"});
        EXPECT_EQ(Answer(result.outLines, prompt + "print walls range id 2"),
                  Lines{"*** Unrecognized parameter 2 (range)"});
        EXPECT_EQ(Answer(result.outLines, prompt + "print walls force range id 2"),
                  Lines{"*** Unrecognized parameter 3 (range)"});
        EXPECT_EQ(Answer(result.outLines, prompt + "print ws range id 2"),
                  Lines{"*** Unrecognized parameter 2 (range)"});
        // Both walls are listed below the three heading lines, so the refused commands before it
        // did not narrow this listing.
        const Lines walls = Answer(result.outLines, prompt + "print walls");
        ASSERT_EQ(walls.size(), 5u) << result.out;
        EXPECT_EQ(walls.back(), c.wallRow);
        const Lines balls = Answer(result.outLines, prompt + "print balls position range id 2");
        // Four lines are three headings and one row: here the range does leave ball 1 out.
        ASSERT_EQ(balls.size(), 4u) << result.out;
        EXPECT_EQ(balls.back(), c.ballRow);
    }
}

// With no wall present the segment listing is its title alone. The extra value was not set for the
// wall, so it is listed as 0.
TEST(WallTest, ListingsWithoutFlatWallsAndExtraValues) {
    const ProgramResult result = Run3d("print ws\nprint walls\nwall normal 0 0 1\nset extra wall 2\n"
                                       "print walls extra 2\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print ws"), Lines{"  Wall-segment data ..."});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls extra 2"),
              (Lines{"Wall Extra Variable 2...", "    ID   Extra 2", "------ --------------------",
                     "     1     flat 0"}));
}

// The "new" between save and restore empties the model, which the wall listing of three heading
// lines confirms. The second pair of listings can then come only from the saved file.
TEST(WallTest, SaveAndRestoreKeepTheSurface) {
    const ProgramResult result =
        Run3d(std::string(Wedge) + "wall id 4 kn 5e7 zvel -0.5\nwall id 8 normal 0 1 0 origin 1 1 1\n"
                                   "print ws\nprint walls property\nsave walls.sav\nnew\nprint walls\n"
                                   "restore walls.sav\nprint ws\nprint walls property\nquit\n");
    const std::vector<Lines> segments = Answers(result.outLines, "Grn3D>print ws");
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], segments[1]);
    // The wedge takes 25 lines including the title and the plane wall 8 adds three, so two equal
    // but shortened listings would not pass.
    EXPECT_EQ(segments[0].size(), 28u);
    const std::vector<Lines> properties = Answers(result.outLines, "Grn3D>print walls property");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0], properties[1]);
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls").size(), 3u);
    EXPECT_EQ(result.exitCode, 0);
}

namespace {

// Component 0, 1 or 2 of the vector "(x,y,z)" printed in a listing line.
double Component(const std::string &line, int index) {
    // Index 0 reads right after the bracket, and a higher index moves on one comma per step. stod
    // skips the leading spaces and stops at the next comma or bracket. The line must hold a vector
    // with more than index components.
    size_t at = line.find('(');
    for (int i = 0; i < index; ++i)
        at = line.find(',', at + 1);
    return std::stod(line.substr(at + 1));
}

// Scenarios that must settle take a fixed step after one cycle has set the first one, which keeps
// their step counts short; the plane scenario runs on the automatic step.
ProgramResult RunScenario(const std::string &file) {
    // The model file is the first argument and "quit" the second, so a scenario's text needs no
    // quit of its own.
    return RunProgram(
        {.program = GRN3D_PATH, .arguments = {"model.dat", "quit"}, .files = {{"model.dat", file}}});
}

} // namespace

TEST(WallTest, BallRestingOnAPlane) {
    const ProgramResult result = RunScenario("set gravity 0 0 -10\n"
                                             "wall id 1 normal 0 0 1 origin 0 0 0 kn 2e8\n"
                                             "ball id 1 x 0 y 0 z 1 radius 1 density 1000\n"
                                             "property kn 2e8\n"
                                             "cycle 3000\n"
                                             "print contacts force\n"
                                             "print walls force\n"
                                             "print balls position\n");
    // The ball weighs 4/3 * pi * 1000 * 10 = 4.189e4. The wall's force is negative in z because
    // the ball presses down on it.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print walls force"),
              (Lines{"Wall Forces...", "  ID     Type     X-Force     Y-Force     Z-Force   ",
                     "------ --------  ----------- ----------- -----------",
                     "     1     flat (  0.000e+00,  0.000e+00, -4.189e+04)"}));
    const Lines contacts = Answer(result.outLines, "Grn3D>print contacts force");
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_EQ(contacts[3],
              "      1      1W       default:linear   4.189e+04 (  0.000e+00,  0.000e+00,  0.000e+00)");
    const Lines balls = Answer(result.outLines, "Grn3D>print balls position");
    ASSERT_EQ(balls.size(), 4u);
    // Two stiffnesses of 2e8 in series give 1e8, so the weight sinks the ball by 4.189e4 / 1e8 =
    // 4.2e-4 from its start at z 1.
    EXPECT_EQ(balls[3], "     1 (  0.000e+00,  0.000e+00,  9.996e-01)");
    EXPECT_EQ(result.exitCode, 0);
}

// The balls stand in two rows of four, 1.5 apart with radius 0.5, just touching the floor. The
// gaps between them and to the side walls are 0.5, so nothing but the floor should carry load.
TEST(WallTest, ABoxOfPlanesCarriesTheWeightOfItsBalls) {
    std::string file = "set gravity 0 0 -10\n";
    for (int i = 0; i < 8; ++i)
        file += "ball id " + std::to_string(i + 1) + " x " + std::to_string(1.0 + 1.5 * (i % 4)) + " y " +
                std::to_string(1.0 + 1.5 * (i / 4)) + " z 0.5 radius 0.5 density 2000\n";
    file += "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e7\n"
            "wall id 2 normal 1 0 0 origin 0 0 0 kn 1e7\n"
            "wall id 3 normal -1 0 0 origin 6.5 0 0 kn 1e7\n"
            "wall id 4 normal 0 1 0 origin 0 0 0 kn 1e7\n"
            "wall id 5 normal 0 -1 0 origin 0 3.5 0 kn 1e7\n"
            "property kn 1e7\n"
            "cycle 1\n"
            "set dt 1e-4\n"
            "cycle 10000\n"
            "print walls force\n";
    const ProgramResult result = RunScenario(file);
    const Lines forces = Answer(result.outLines, "Grn3D>print walls force");
    ASSERT_EQ(forces.size(), 8u);
    // Eight balls of radius 0.5, whose cube is 0.125, density 2000 and gravity 10: about 83776 in
    // total.
    const double weight = 8 * 4.0 / 3.0 * 3.141592653589793 * 0.125 * 2000 * 10;
    EXPECT_NEAR(-Component(forces[3], 2), weight, 0.001 * weight);
    // The first 15 characters are the ID and type columns. The rest is compared as text, so a side
    // wall has to show exact zeros.
    for (size_t i = 4; i < forces.size(); ++i)
        EXPECT_EQ(forces[i].substr(15), " (  0.000e+00,  0.000e+00,  0.000e+00)");
}

// The state is saved once the ball has settled, and the same 2000 cycles are then run twice, first
// straight on and then after the restore. Equal printed forces mean that the contact with the face
// carried on from the saved state.
TEST(WallTest, ARestoredModelGoesOnWithItsFaceContacts) {
    const std::string model = "set gravity 0 0 -10\n"
                              "ball id 1 x 0.2 y 0.1 z 0.5 radius 0.5 density 2000\n"
                              "wall id 1 face -1 -1 0 1 -1 0 1 1 0 -1 1 0 kn 1e7\n"
                              "property kn 1e7\n"
                              "cycle 1\n"
                              "set dt 1e-4\n"
                              "cycle 5000\n";
    const ProgramResult result =
        RunScenario(model + "save face.sav\ncycle 2000\nprint walls force\nrestore face.sav\ncycle 2000\n"
                            "print walls force\nprint contacts\n");
    const std::vector<Lines> forces = Answers(result.outLines, "Grn3D>print walls force");
    ASSERT_EQ(forces.size(), 2u);
    EXPECT_EQ(forces[0], forces[1]);
    ASSERT_EQ(forces[0].size(), 4u);
    const double weight = 4.0 / 3.0 * 3.141592653589793 * 0.125 * 2000 * 10;
    EXPECT_NEAR(-Component(forces[0][3], 2), weight, 0.001 * weight);
    const Lines contacts = Answer(result.outLines, "Grn3D>print contacts");
    // Three heading lines and one row: after the restore the ball has a single contact with the
    // wall, not a second one beside it.
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_EQ(contacts[3].substr(0, 15), "      1      1W");
}

// A new wall refused for want of a geometry was never in the cells: the refusal leaves the balls'
// contacts (and the plug-in models on them) as they were, so the run goes on as without the line.
TEST(WallTest, ARefusedNewWallLeavesTheContactsAsTheyWere) {
    for (const Program &program : BothPrograms) {
        const bool plane = program.axes == 2;
        // Balls 1 and 2 are 0.95 apart with radii adding up to 1, so they touch from the start,
        // and "model linear" comes after a first cycle has run. The wall starts 0.05 below them
        // and ball 3 starts 0.3 clear of ball 1.
        const std::string model =
            std::string(program.setUp) +
            (plane ? "ball id 1 x 0 y 0 rad 0.5 dens 1000\nball id 2 x 0.95 y 0 rad 0.5 dens 1000\n"
                     "ball id 3 x 0 y 1.2 rad 0.4 dens 1000\nwall id 1 nodes -3 -0.55 3 -0.55 kn 1e6 ks 1e6\n"
                     "set gravity 0 -10\n"
                   : "ball id 1 x 0 y 0 z 0 rad 0.5 dens 1000\nball id 2 x 0.95 y 0 z 0 rad 0.5 dens 1000\n"
                     "ball id 3 x 0 y 1.2 z 0 rad 0.4 dens 1000\n"
                     "wall id 1 normal 0 0 1 origin 0 0 -0.55 kn 1e6 ks 1e6\nset gravity 0 0 -10\n") +
            "property kn 1e6 ks 1e6 friction 0.5\ncycle 1\nmodel linear\ncycle 24\n";
        // Both runs share the whole script except for the refused line, so a difference between
        // their save files has to come from that line.
        const auto run = [&](const std::string &refused) {
            return RunProgram(
                {.program = program.path, .input = model + refused + "cycle 10\nsave run.sav\n"});
        };
        const ProgramResult straight = run("");
        const ProgramResult refused = run(plane ? "wall kn 1\n" : "wall z 0\n");
        // Exactly one error shows that the line was refused and that the rest of the script ran
        // without complaint. Were the line accepted, the comparison below would test something
        // else.
        EXPECT_EQ(ErrorLines(refused.outLines).size(), 1u) << refused.out;
        EXPECT_TRUE(SameSaveFiles(straight.FileText("run.sav"), refused.FileText("run.sav")))
            << program.prompt;
    }
}
