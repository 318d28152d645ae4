#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs the command file the way a user does: grn3d <file> quit.
ProgramResult RunFile(const std::string &commands) {
    return RunProgram(
        {.program = GRN3D_PATH, .arguments = {"model.dat", "quit"}, .files = {{"model.dat", commands}}});
}

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The first non-empty line after the first line equal to `line`: the property command ends its
// output with line feeds, also before an error line.
std::string After(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end())
        return {};
    it = std::find_if(it + 1, lines.end(), [](const std::string &l) { return !l.empty(); });
    return it == lines.end() ? std::string() : *it;
}

// The table rows a "print balls" listing wrote after the n-th (from 0) occurrence of the command.
Lines ListingRows(const Lines &lines, const std::string &command, int occurrence) {
    auto it = lines.begin();
    for (int i = 0; i <= occurrence; ++i) {
        it = std::find(it, lines.end(), command);
        if (it == lines.end())
            return {};
        if (i < occurrence)
            ++it;
    }
    Lines rows;
    for (it += 4; it != lines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
        rows.push_back(*it);
    return rows;
}

} // namespace

TEST(BallMotionTest, FreeFallWithLocalDampingThenWithout) {
    const ProgramResult result = RunFile("set gravity 0 0 -10\n"
                                         "set def_dt 1e-3\n"
                                         "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                         "cycle 100\n"
                                         "print balls position\n"
                                         "print balls velocity\n"
                                         "property damping 0\n"
                                         "cycle 100\n"
                                         "print balls position\n"
                                         "print balls velocity\n");
    const Lines &out = result.outLines;
    const std::string position = "Grn3D>print balls position";
    const std::string velocity = "Grn3D>print balls velocity";
    EXPECT_EQ(ListingRows(out, position, 0), Lines{"     1 (  0.000e+00,  0.000e+00, -1.585e-02)"});
    EXPECT_EQ(ListingRows(out, velocity, 0),
              Lines{"     1 (  0.000e+00,  0.000e+00, -3.070e-01) (  0.00e+00,  0.00e+00,  0.00e+00)"});
    EXPECT_EQ(After(out, "Grn3D>property damping 0"), "--- damping modified in 1 balls");
    EXPECT_EQ(ListingRows(out, position, 1), Lines{"     1 (  0.000e+00,  0.000e+00, -9.705e-02)"});
    EXPECT_EQ(ListingRows(out, velocity, 1),
              Lines{"     1 (  0.000e+00,  0.000e+00, -1.307e+00) (  0.00e+00,  0.00e+00,  0.00e+00)"});
    // The weight of the ball is the unbalanced force of its one free axis, spread over three.
    EXPECT_TRUE(Contains(out, "   ending cycle:      100      av-unbal force:   1.396e+04"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(BallMotionTest, PropertyGroupsRangesAndModifiers) {
    const ProgramResult result = RunFile("ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                         "ball id 2 x 3 y 0 z 0 radius 1 density 1000\n"
                                         "ball id 3 x 6 y 0 z 0 radius 2 density 1000\n"
                                         "property xvelocity 1 range id 2\n"
                                         "property kn 1e6 ks 2e6 friction 0.5 range x 0 5\n"
                                         "property yvelocity 2 range radius 1.5 3\n"
                                         "property yvelocity multiply 3 gradient 1 0 0 range id 3\n"
                                         "property zvelocity 1 range x 0 5 not\n"
                                         "property zvelocity add 2 range id 1 any id 3 any\n"
                                         "print balls velocity\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>property xvelocity 1 range id 2"), "--- xvelocity modified in 1 balls");
    EXPECT_TRUE(Contains(out, "--- kn modified in 2 balls"));
    EXPECT_TRUE(Contains(out, "--- ks modified in 2 balls"));
    EXPECT_TRUE(Contains(out, "--- friction modified in 2 balls"));
    EXPECT_EQ(After(out, "Grn3D>property yvelocity 2 range radius 1.5 3"),
              "--- yvelocity modified in 1 balls");
    // Ball 3: (3 + 1 x 6) x 2 = 18; "not" takes ball 3 alone; "any" takes 1 and 3.
    const Lines rows = ListingRows(out, "Grn3D>print balls velocity", 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "     1 (  0.000e+00,  0.000e+00,  2.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(rows[1], "     2 (  1.000e+00,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(rows[2], "     3 (  0.000e+00,  1.800e+01,  3.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(BallMotionTest, PropertyBadInput) {
    const ProgramResult result = Run3d("ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                       "property\n"
                                       "property foo 1\n"
                                       "property kn\n"
                                       "property damping 0 multiply\n"
                                       "property xvelocity 1 range id 1 zz\n"
                                       "property damping 0.5 range id 7\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>property"), "*** Missing parameter 1");
    EXPECT_EQ(After(out, "Grn3D>property foo 1"), "*** Unrecognized parameter 1 (foo)");
    EXPECT_EQ(After(out, "Grn3D>property kn"), "*** Missing parameter 2");
    EXPECT_TRUE(Contains(out, "*** Unrecognized parameter 3 (multiply)"));
    EXPECT_TRUE(Contains(out, "*** Unrecognized parameter 6 (zz)"));
    EXPECT_EQ(After(out, "Grn3D>property damping 0.5 range id 7"), "--- damping modified in 0 balls");
    EXPECT_EQ(result.exitCode, 1);
}

TEST(BallMotionTest, PeriodicImagesFollowTheFacesAndTheMasterCrosses) {
    const ProgramResult result = RunFile("set periodic on 0 10 0 10 0 10\n"
                                         "set def_dt 1e-2\n"
                                         "ball id 1 x 1.2 y 5 z 5 radius 1 density 1000\n"
                                         "ball id 2 x 0.5 y 0.5 z 5 radius 1 density 1000\n"
                                         "property xvelocity -1 range id 1\n"
                                         "property xvelocity 3 yvelocity 3 range id 2\n"
                                         "cycle 1\n"
                                         "print balls position\n"
                                         "cycle 29\n"
                                         "print balls position\n"
                                         "cycle 120\n"
                                         "print balls position\n"
                                         "cycle 100\n"
                                         "print balls position\n");
    const Lines &out = result.outLines;
    const std::string print = "Grn3D>print balls position";
    // Ball 2 near the x and y faces has images x, y and xy; ball 1 is not near a face yet.
    EXPECT_EQ(
        ListingRows(out, print, 0),
        (Lines{"     1 (  1.190e+00,  5.000e+00,  5.000e+00)", "     2 (  5.300e-01,  5.300e-01,  5.000e+00)",
               "     2 (  1.053e+01,  5.300e-01,  5.000e+00)", "     2 (  5.300e-01,  1.053e+01,  5.000e+00)",
               "     2 (  1.053e+01,  1.053e+01,  5.000e+00)"}));
    // Ball 1 is near the lower x face: one image at +10; ball 2 has left the face zone.
    EXPECT_EQ(ListingRows(out, print, 1), (Lines{"     1 (  9.000e-01,  5.000e+00,  5.000e+00)",
                                                 "     2 (  1.400e+00,  1.400e+00,  5.000e+00)",
                                                 "     1 (  1.090e+01,  5.000e+00,  5.000e+00)"}));
    // Ball 1 crossed the face: its image inside the box is the master, the old one its image.
    EXPECT_EQ(ListingRows(out, print, 2), (Lines{"     1 ( -3.000e-01,  5.000e+00,  5.000e+00)",
                                                 "     2 (  5.000e+00,  5.000e+00,  5.000e+00)",
                                                 "     1 (  9.700e+00,  5.000e+00,  5.000e+00)"}));
    // Away from the upper face the image is gone; the ball with id 1 lies inside the box.
    EXPECT_EQ(ListingRows(out, print, 3), (Lines{"     2 (  8.000e+00,  8.000e+00,  5.000e+00)",
                                                 "     1 (  8.700e+00,  5.000e+00,  5.000e+00)"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(BallMotionTest, PeriodicErrors) {
    const ProgramResult result = Run3d("set periodic on\n"
                                       "set periodic on 0 10 0 10 0 10\n"
                                       "ball id 1 x 12 y 5 z 5 radius 1 density 1000\n"
                                       "cycle 1\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>set periodic on"), "*** Bad values for periodic boundaries");
    EXPECT_TRUE(Contains(out, "*** Ball is outside Periodic Space"));
    EXPECT_EQ(result.exitCode, 1);
}

TEST(BallMotionTest, APeriodicContactAcrossTheFacePushesBothMasters) {
    const ProgramResult result = RunFile("set periodic on 0 10 0 10 0 10\n"
                                         "ball id 1 x 0.45 y 5 z 5 radius 0.5 density 1000\n"
                                         "ball id 2 x 9.6 y 5 z 5 radius 0.5 density 1000\n"
                                         "property kn 1e6 damping 0\n"
                                         "cycle 50\n"
                                         "print balls velocity\n");
    // Ball 1 overlaps the image of ball 2 below the lower face, and ball 2 that of ball 1: they
    // part in opposite directions with equal speeds, and their images are gone.
    const Lines rows = ListingRows(result.outLines, "Grn3D>print balls velocity", 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 19), "     1 (  3.136e+00");
    EXPECT_EQ(rows[1].substr(0, 19), "     2 ( -3.136e+00");
    EXPECT_EQ(result.exitCode, 0);
}
