#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// Two members and a third ball in a line over a plane, a clump of the first two that spins by the
// full tensor and keeps its internal contact out of the force pass.
const char *const OnAPlane = "set gravity 0 0 -10\n"
                             "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e7 ks 1e7 friction 0.5\n"
                             "ball id 1 x 0 y 0 z 1.05 radius 1 density 1000\n"
                             "ball id 2 x 1.5 y 0 z 1.3 radius 1 density 1000\n"
                             "ball id 3 x 3.4 y 0.2 z 1.02 radius 1 density 1000\n"
                             "property kn 1e7 ks 1e7 friction 0.5\n"
                             "clump full on range id 1 2\n";

} // namespace

// A two-ball clump falls like the single ball of the ball motion test: the first step, from rest,
// is undamped, then v_k = -0.01 - 0.003 (k - 1). Both members make the same updates, so their
// heights stay equal and their distance 3.
TEST(ClumpRunTest, ATwoBallClumpFallsLikeOneBall) {
    const ProgramResult result = Run3d("set gravity 0 0 -10\n"
                                       "set def_dt 1e-3\n"
                                       "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                       "ball id 2 x 3 y 0 z 0 radius 1 density 1000\n"
                                       "clump range id 1 2\n"
                                       "cycle 100\n"
                                       "print clump\n"
                                       "print balls position\n"
                                       "print balls velocity\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print clump"),
              (Lines{"", "  ID           Centroid                      Fix RFix Full Update",
                     "------  ----------- ----------- -----------  --- ---  ---- ------",
                     "     1 (  1.500e+00,  0.000e+00, -1.585e-02) --- ---  Off     10"}));
    EXPECT_EQ(
        Answer(out, "Grn3D>print balls position"),
        (Lines{"Ball Positions ...", "    ID            X           Y           Z",
               "------  ----------- ----------- -----------", "     1 (  0.000e+00,  0.000e+00, -1.585e-02)",
               "     2 (  3.000e+00,  0.000e+00, -1.585e-02)"}));
    const Lines velocities = Answer(out, "Grn3D>print balls velocity");
    ASSERT_EQ(velocities.size(), 5u);
    EXPECT_EQ(velocities[3],
              "     1 (  0.000e+00,  0.000e+00, -3.070e-01) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(velocities[4],
              "     2 (  0.000e+00,  0.000e+00, -3.070e-01) (  0.00e+00,  0.00e+00,  0.00e+00)");
    // The clump's three free axes carry the weight of both balls.
    EXPECT_TRUE(Contains(out, "   ending cycle:      100      av-unbal force:   2.793e+04")) << result.out;
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ClumpRunTest, CommandsListingsAndTheirErrors) {
    const ProgramResult result = Run3d("ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                       "ball id 2 x 1.5 y 0 z 0 radius 1 density 1000\n"
                                       "ball id 3 x 10 y 0 z 0 radius 1 density 1000\n"
                                       "clump range id 1 2\n"
                                       "clump id 5 range id 3\n"
                                       "clump id 0 range id 1\n"
                                       "clump id 9 release\n"
                                       "clump foo\n"
                                       "clump id 5 update_cycle 0\n"
                                       "print clump\n"
                                       "print clump balls range id 1\n"
                                       "set extra clump 1\n"
                                       "print clump extra 2\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>clump id 0 range id 1"), Lines{"*** ID number of zero not allowed"});
    EXPECT_EQ(Answer(out, "Grn3D>clump id 9 release"), Lines{"*** Master with this ID not found"});
    EXPECT_EQ(Answer(out, "Grn3D>clump foo"), Lines{"*** Unrecognized parameter 1 (foo)"});
    EXPECT_EQ(Answer(out, "Grn3D>print clump"),
              (Lines{"", "  ID           Centroid                      Fix RFix Full Update",
                     "------  ----------- ----------- -----------  --- ---  ---- ------",
                     "     1 (  7.500e-01,  0.000e+00,  0.000e+00) --- ---  Off     10",
                     "     5 (  1.000e+01,  0.000e+00,  0.000e+00) --- ---  Off      1"}));
    EXPECT_EQ(Answer(out, "Grn3D>print clump balls range id 1"),
              (Lines{"", "Balls in clump ID 1", "", "          1      2 "}));
    EXPECT_EQ(
        Answer(out, "Grn3D>print clump extra 2"),
        (Lines{"", "  ID   Extra Value 2", "------ --------------", "*** Extra array index too large"}));
    EXPECT_EQ(result.exitCode, 1);
}

// Ten balls, three of them in clumps: the velocity and spin keywords leave the members alone and
// say so; other keywords reach every ball.
TEST(ClumpRunTest, VelocitiesOfMembersAreRefused) {
    std::string input;
    for (int i = 1; i <= 10; ++i)
        input += "ball id " + std::to_string(i) + " x " + std::to_string(3 * i) + " y 0 z 0 radius 1\n";
    input += "clump range id 1 2\n"
             "clump range id 7\n"
             "property xvelocity 1\n"
             "property zspin 2 range id 2 3\n"
             "property damping 0.5\n";
    const ProgramResult result = Run3d(input);
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>property xvelocity 1"),
              (Lines{"--- xvelocity modified in 7 balls",
                     "+++ Velocity assignment ignored for balls within clumps", "", "", ""}));
    EXPECT_TRUE(Contains(out, "--- zspin modified in 1 balls")) << result.out;
    EXPECT_TRUE(Contains(out, "--- damping modified in 10 balls")) << result.out;
}

// Saving half way and restoring gives the listings and the save file of the run that went on; a
// DURV pointer to the clump comes back with it, and is refused once the clump is gone.
TEST(ClumpRunTest, SaveRestoreContinueEqualsTheUninterruptedRun) {
    const std::string listings = "print balls position\nprint balls velocity\nprint clump\nprint contacts\n";
    const ProgramResult result = Run3d(std::string(OnAPlane) +
                                       "range name all id 1 10\n"
                                       "define f_in\n"
                                       "v_in = inrange('all', v_c)\n"
                                       "end\n"
                                       "define f_c\n"
                                       "v_c = clump_head\n"
                                       "end\n"
                                       "set extra clump 1\n"
                                       "cycle 40\n"
                                       "f_c\n"
                                       "save a\ncycle 60\nsave b\n" +
                                       listings + "restore a\ncycle 60\nsave c\n" + listings +
                                       "f_in\nprint v_in\n"
                                       "clump release\n"
                                       "f_in\n");
    const Lines &out = result.outLines;
    std::string b = result.FileText("b.sav");
    std::string c = result.FileText("c.sav");
    ASSERT_GT(b.size(), 50u);
    ASSERT_EQ(b.size(), c.size());
    // Only the save time differs.
    b.replace(46, 4, 4, '\0');
    c.replace(46, 4, 4, '\0');
    EXPECT_TRUE(b == c);
    for (const char *listing : {"Grn3D>print balls position", "Grn3D>print balls velocity",
                                "Grn3D>print clump", "Grn3D>print contacts"}) {
        const Lines first = AnswerAt(out, listing, 0);
        EXPECT_GE(first.size(), 4u) << listing;
        EXPECT_EQ(AnswerAt(out, listing, 1), first) << listing;
    }
    // "full" keeps the mass properties up to date every step.
    EXPECT_EQ(AnswerAt(out, "Grn3D>print clump", 0).back(),
              "     1 (  8.364e-01, -1.618e-02,  9.918e-01) --- ---   On      1");
    EXPECT_TRUE(Contains(out, "v_in = 1")) << result.out;
    EXPECT_EQ(AnswerAt(out, "Grn3D>f_in", 1), Lines{"*** Bad argument 2 to function inrange"}) << result.out;
}

// The motion step has a fused walk over the balls and, when user code may run between the balls'
// motion and their ratio terms (a durvcall), two walks: with clumps and contacts both give the same
// figures.
TEST(ClumpRunTest, FusedAndTwoWalkMotionGiveTheSameFigures) {
    const std::string run = std::string(OnAPlane) +
                            "cycle 150\n"
                            "print balls position\nprint balls velocity\nprint clump\n";
    const ProgramResult fused = Run3d(run);
    const ProgramResult walks = Run3d("define f_none\nv_none = 1\nend\nset durvcall 0 f_none\n" + run);
    EXPECT_FALSE(AnyErrorLine(fused.outLines)) << fused.out;
    EXPECT_FALSE(AnyErrorLine(walks.outLines)) << walks.out;
    const Lines figures = Figures(fused.outLines, "Grn3D>cycle 150");
    EXPECT_GT(figures.size(), 20u);
    EXPECT_EQ(Figures(walks.outLines, "Grn3D>cycle 150"), figures);
}

// "permanent" removes the members' contact at once and detection does not make it again.
TEST(ClumpRunTest, PermanentClumpsHaveNoInternalContacts) {
    const ProgramResult result = Run3d("ball id 1 x 0 y 0 z 0 radius 1\n"
                                       "ball id 2 x 1.5 y 0 z 0 radius 1\n"
                                       "ball id 3 x 3 y 0 z 0 radius 1\n"
                                       "clump permanent range id 1 2\n"
                                       "print contacts\n"
                                       "property xvelocity 0.1 range id 3\n"
                                       "property zvelocity -1\n"
                                       "cycle 5\n"
                                       "print contacts\n");
    const Lines rows = {"  Contact information...",
                        " ball-1 ball-2    contact model      cbond pbond jset obj",
                        " ------ ------  -------------------- ----- ----- ---- ---",
                        "      2      3        default:linear                0  F"};
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>print contacts", 0), rows) << result.out;
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>print contacts", 1), rows) << result.out;
}
