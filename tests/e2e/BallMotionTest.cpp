#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cstddef>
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

// The applied force and moment a command or a script sets: read back by the script before and after
// a save and restore, saved again unchanged (also a -0, which moves nothing), and moving the balls as
// the program always has (the rows are its listing). A ball given none keeps reading zeros.
TEST(BallMotionTest, LoadsSetByCommandOrScriptSurviveSaveAndRestoreAndMoveTheBalls) {
    struct Case {
        const char *write;    // the line that sets the load
        const char *read;     // the script's expression that reads it
        const char *printed;  // what "print" shows of the read
        const char *velocity; // the ball's row after two steps
    };
    const Case cases[] = {
        {"property xforce 3 range id 1", "b_xfap(find_ball(1))", "3.000000000000e+00",
         "     1 (  7.996e+00,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)"},
        {"property ymoment -2 range id 2", "b_ymap(find_ball(2))", "-2.000000000000e+00",
         "     2 (  0.000e+00,  0.000e+00,  0.000e+00) (  0.00e+00, -1.33e+07,  0.00e+00)"},
        {"b_zfap(find_ball(3)) = -0.0", "b_zfap(find_ball(3))", "0.000000000000e+00",
         "     3 (  0.000e+00,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)"},
        {"b_yfap(find_ball(4)) = 0.5", "b_yfap(find_ball(4))", "5.000000000000e-01",
         "     4 (  0.000e+00,  1.333e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)"},
        {"b_zmap(find_ball(5)) = 0.25", "b_zmap(find_ball(5))", "2.500000000000e-01",
         "     5 (  0.000e+00,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  1.67e+06)"},
        {"", "b_xfap(find_ball(6)) + b_zmap(find_ball(6))", "0.000000000000e+00",
         "     6 (  0.000e+00,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)"},
    };
    std::string model, script = "define loads\n", reads, prints;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = std::to_string(i + 1), name = "load" + id;
        model +=
            "ball id " + id + " x " + std::to_string(0.01 * static_cast<double>(i)) + " y 0 z 0 rad 0.001\n";
        const std::string write = cases[i].write;
        (write.rfind("property", 0) == 0 ? model : script) += write.empty() ? "" : write + "\n";
        reads += "define " + name + "\n  " + name + " = " + cases[i].read + "\nend\n";
        prints += "print " + name + "\n";
    }
    model += "property density 2500 kn 1e4 ks 1e4\n";
    const std::string motion = "cycle 2\nprint balls velocity\n";
    const ProgramResult first =
        Run3d(model + script + "end\nloads\n" + reads + prints + "save one.sav\n" + motion);
    const ProgramResult second =
        RunProgram({.program = GRN3D_PATH,
                    .input = "restore one.sav\n" + reads + prints + "save two.sav\n" + motion,
                    .files = {{"one.sav", first.FileText("one.sav")}}});
    for (const ProgramResult *run : {&first, &second}) {
        ASSERT_EQ(run->exitCode, 0) << run->out;
        EXPECT_FALSE(AnyErrorLine(run->outLines)) << run->out;
        const Lines rows = ListingRows(run->outLines, "Grn3D>print balls velocity", 0);
        ASSERT_EQ(rows.size(), std::size(cases)) << run->out;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = "load" + std::to_string(i + 1);
            EXPECT_EQ(After(run->outLines, "Grn3D>print " + name), name + " = " + cases[i].printed)
                << run->out;
            EXPECT_EQ(rows[i], cases[i].velocity);
        }
    }
    constexpr std::size_t header = 64;
    const std::string one = first.FileText("one.sav"), two = second.FileText("two.sav");
    ASSERT_GT(one.size(), header);
    EXPECT_TRUE(one.size() == two.size() && one.compare(header, std::string::npos, two, header) == 0);
}
