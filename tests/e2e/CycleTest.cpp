#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The line that follows the first line equal to `line`.
std::string After(const Lines &lines, const std::string &line) {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() || it + 1 == lines.end() ? std::string() : *(it + 1);
}

} // namespace

TEST(CycleTest, ZeroCyclesPrintBothSummariesAndTheHeader) {
    const ProgramResult result = Run3d("cycle 0\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>cycle 0"), "");
    ASSERT_GE(out.size(), 12u);
    EXPECT_EQ(out[5], " starting cycle:        0      av-unbal force:   0.000e+00");
    EXPECT_EQ(out[6].substr(0, 16), "  starting time:");
    EXPECT_TRUE(Contains(out, "  step      of    total  time-step       time   av-unbal  max-unbal "));
    EXPECT_TRUE(Contains(out, "------ ------- -------- ---------- ---------- ---------- ---------- "));
    EXPECT_TRUE(Contains(out, "   ending cycle:        0      av-unbal force:   0.000e+00"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(CycleTest, CycleAdvancesStepsAndTimeWithTheDefaultStep) {
    const ProgramResult result = Run3d("set gravity 0 0 -10\nset def_dt 1e-3\ncycle 20\nstep 5\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_TRUE(Contains(out, "    10      20       10  1.000e-03  1.000e-02  0.000e+00  0.000e+00 "));
    EXPECT_TRUE(Contains(out, "    20      20       20  1.000e-03  2.000e-02  0.000e+00  0.000e+00 "));
    EXPECT_TRUE(Contains(out, "   ending cycle:       25      av-unbal force:   0.000e+00"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(CycleTest, SolveStepLimitsCountFromTheSecondStep) {
    const ProgramResult result = Run3d("solve steps 0\nsolve steps 100\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_TRUE(Contains(out, "--- SOLVE step LIMIT of 0 steps EXCEEDED"));
    EXPECT_TRUE(Contains(out, "   ending cycle:        2      av-unbal force:   0.000e+00"));
    EXPECT_TRUE(Contains(out, "--- SOLVE step LIMIT of 100 steps EXCEEDED"));
    EXPECT_TRUE(Contains(out, "   ending cycle:      103      av-unbal force:   0.000e+00"));
    EXPECT_TRUE(Contains(out, "SOLVE ratio defined as: maximum"));
    EXPECT_TRUE(Contains(out, "SOLVE mech. {average} ratio:   1.000e+20"));
    EXPECT_TRUE(Contains(
        out, "    98   SOLVE      100  1.000e-06  1.000e-04  0.000e+00  0.000e+00  1.000e+20  1.000e+20 "));
}

TEST(CycleTest, BadInputGivesErrorLinesAndChangesNothing) {
    const ProgramResult result =
        Run3d("cycle x\ncycle\nsolve foo 3\nset gravity 0 0\nset dt 1e-4\n"
              "set mechanical off\ncycle 1\nset mechanical on\ncycle 0\nsolve durvhalt nothing\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>cycle x"), "*** Bad conversion parameter 1 (x)");
    EXPECT_EQ(After(out, "Grn3D>cycle"), "*** Missing parameter 1");
    EXPECT_EQ(After(out, "Grn3D>solve foo 3"), "*** Unrecognized parameter 1 (foo)");
    EXPECT_EQ(After(out, "Grn3D>set gravity 0 0"), "*** Missing parameter 4");
    EXPECT_EQ(After(out, "Grn3D>set dt 1e-4"), "*** Cannot use density scaling");
    EXPECT_EQ(After(out, "Grn3D>cycle 1"), "*** Both thermal and mechanical modes are off, no step taken");
    EXPECT_TRUE(Contains(out, "   ending cycle:        0      av-unbal force:   0.000e+00"));
    EXPECT_EQ(After(out, "Grn3D>solve durvhalt nothing"), "*** DURV symbol 'nothing' not found");
    EXPECT_EQ(result.exitCode, 1);
}

// The model passes "print" on; "p" then abbreviates the view list's "plot" (which starts plot mode),
// and "pr" reaches the kernel's "print".
TEST(CycleTest, PrintAbbreviationsReachTheKernel) {
    const ProgramResult result = Run3d("p\nquit\npr\nprop damping 0\nquit\n");
    EXPECT_EQ(After(result.outLines, "Grn3D>p"), "Plot 0\\Base>quit");
    EXPECT_EQ(After(result.outLines, "Grn3D>pr"), "*** Missing parameter 1");
    EXPECT_EQ(After(result.outLines, "Grn3D>prop damping 0"), "--- damping modified in 0 balls");
}

TEST(CycleTest, EscapeAtTheTerminalInterruptsTheRun) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .terminal = {{"Grn3D>", "cycle 1000000000\n"},
                                                          {"  step      of    total", "\x1b"},
                                                          {"*** ESC key pressed to halt", "quit\n"}}});
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(Contains(result.outLines, "*** ESC key pressed to halt"));
    EXPECT_NE(result.out.find("   ending cycle:"), std::string::npos);
    EXPECT_EQ(result.exitCode, 0);
}

TEST(CycleTest, SpaceAtTheTerminalEndsTheRunQuietly) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .terminal = {{"Grn3D>", "cycle 1000000000\n"},
                                                          {"  step      of    total", " "},
                                                          {"   ending cycle:", "quit\n"}}});
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(std::none_of(result.outLines.begin(), result.outLines.end(),
                             [](const std::string &line) { return line.rfind("*** ", 0) == 0; }));
    EXPECT_NE(result.out.find("   ending cycle:"), std::string::npos);
    EXPECT_EQ(result.exitCode, 0);
}

// Written to a file or a pipe, every status line ends in a line feed, so a log holds one status a
// line; the text of each line is unchanged.
TEST(CycleTest, StatusLinesInALogEachEndTheirLine) {
    const ProgramResult result =
        Run3d("ball rad 1 dens 1000\nset gravity 0 0 -10\nset def_dt 1e-3\ncycle 20\nquit\n");
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
    EXPECT_NE(result.out.find("\n    10      20       10  1.000e-03  1.000e-02"), std::string::npos);
    EXPECT_NE(result.out.find("\n    20      20       20  1.000e-03  2.000e-02"), std::string::npos);
}

TEST(CycleTest, DurvhaltTakesAFunctionByName) {
    const ProgramResult result = Run3d("define h_stop\n  if step >= 5 then\n    h_stop = 1\n  endif\nend\n"
                                       "define mk\n  v_plain = 3\nend\nmk\n"
                                       "solve durvhalt h_stop\nsolve durvhalt v_plain\nsolve durvhalt\n");
    const Lines &out = result.outLines;
    EXPECT_TRUE(Contains(out, "--- SOLVE durvhalt LIMIT EXCEEDED")) << result.out;
    EXPECT_TRUE(Contains(out, "   ending cycle:        5      av-unbal force:   0.000e+00"));
    EXPECT_EQ(After(out, "Grn3D>solve durvhalt v_plain"), "*** DURV symbol 'v_plain' is not a function");
    EXPECT_EQ(After(out, "Grn3D>solve durvhalt"), "*** Missing parameter 2");
}

namespace {

// A run whose last "cycle 1" ends with the given mean and maximum unbalanced force.
struct UnbalancedCase {
    const char *name;
    const char *program;
    std::string lines;
    const char *mean;
    const char *max;
};

// The summary lines of the last run, without the time of day.
Lines LastSummary(const Lines &out) {
    const auto last = std::find_if(out.rbegin(), out.rend(),
                                   [](const std::string &l) { return l.rfind("   ending cycle:", 0) == 0; });
    if (last == out.rend() || last == out.rbegin())
        return {"<no ending summary>"};
    const std::string &max = *(last - 1);
    return {*last, max.substr(max.find("max-unbal"))};
}

} // namespace

// The motion pass reads the forces of the step before: ball 1, pushed by a fixed ball 0.2 into it, has
// no force in the first step and the full contact force in the second. The contact's normal
// stiffness is 2e6 in series with 2e6, 1e6, so the push is 1e6 x 0.2 = 2e5; the mean is over the free
// axes of the balls the cycle moves. In a brick model on one process the same figures come from the
// brick's balls: each of the four cells holds A and B pressed 0.3 into each other's images across the
// period (0.7 apart), 3e5 each along x.
TEST(CycleTest, StatusFiguresAreTheFreeAxesUnbalancedForces) {
    const std::string pair = "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                             "ball id 2 x 1.8 y 0 z 0 radius 1 density 1000\n"
                             "property kn 2e6 ks 1e6\nfix x y z range id 2\ncycle 1\n";
    const std::string pairPlane = "ball id 1 x 0 y 0 radius 1 density 1000\n"
                                  "ball id 2 x 1.8 y 0 radius 1 density 1000\n"
                                  "property kn 2e6 ks 1e6\nfix x y range id 2\ncycle 1\n";
    const std::string brick = "set periodic on 0 4 0 4 0 4\n"
                              "ball x 0.3 y 1 z 2 rad 0.5 id 1\nball x 3.6 y 1 z 2 rad 0.5 id 2\n"
                              "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
                              "build set size 4 1 1\nbuild set per 4 1 1\nbuild multi 0 0 0\ncycle 1\n";
    const std::string brickPlane = "set periodic on 0 4 0 4\n"
                                   "ball x 0.3 y 2 rad 0.5 id 1\nball x 3.6 y 2 rad 0.5 id 2\n"
                                   "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
                                   "build set size 4 1\nbuild set per 4 1\nbuild multi 0 0\ncycle 1\n";
    const std::vector<UnbalancedCase> cases = {
        // 3 free axes: 2e5 / 3.
        {"balls", GRN3D_PATH, pair, "   ending cycle:        2      av-unbal force:   6.667e+04",
         "max-unbal force:   2.000e+05"},
        // 2 free axes: 2e5 / 2.
        {"disks", GRN2D_PATH, pairPlane, "   ending cycle:        2      av-unbal force:   1.000e+05",
         "max-unbal force:   2.000e+05"},
        // 8 balls of 3 axes: 8 x 3e5 / 24.
        {"brick", GRN3D_PATH, brick, "   ending cycle:        3      av-unbal force:   1.000e+05",
         "max-unbal force:   3.000e+05"},
        // 8 disks of 2 axes: 8 x 3e5 / 16.
        {"brick of disks", GRN2D_PATH, brickPlane,
         "   ending cycle:        3      av-unbal force:   1.500e+05", "max-unbal force:   3.000e+05"},
    };
    for (const UnbalancedCase &c : cases) {
        const ProgramResult first = RunProgram({.program = c.program, .input = c.lines + "quit\n"});
        EXPECT_EQ(LastSummary(first.outLines)[1], "max-unbal force:   0.000e+00") << c.name << "\n"
                                                                                  << first.out;
        const ProgramResult second = RunProgram({.program = c.program, .input = c.lines + "cycle 1\nquit\n"});
        EXPECT_EQ(LastSummary(second.outLines), (Lines{c.mean, c.max})) << c.name << "\n" << second.out;
        EXPECT_FALSE(AnyErrorLine(second.outLines)) << c.name << "\n" << second.out;
    }
}

// A ball (a disk of thickness 1) of density 1000 and radius 0.5 resting on a floor, both of kn 1e6 and
// ks 5e5: the contact's springs in series give 5e5 and 2.5e5, and the smallest ratio of the ball's
// stiffness sums is its rotational one, so the step is 0.8 sqrt(J m / 2.5e5), J 0.4 for the sphere and
// 0.5 for the disk. Computed every fifth step it is the same: each computation reads the sums of the
// force pass just before it, for as long as the run goes on, and so does the first step of the next run.
TEST(CycleTest, AStepComputedEveryFifthStepTakesTheContactsStiffness) {
    for (const Program &program : BothPrograms) {
        const bool sphere = program.axes == 3;
        const char *const resting = sphere ? "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e6 ks 5e5\n"
                                             "ball id 1 x 0 y 0 z 0.49 rad 0.5\nset gravity 0 0 -10\n"
                                           : "wall id 1 nodes -5 0 5 0 kn 1e6 ks 5e5\n"
                                             "ball id 1 x 0 y 0.49 rad 0.5\nset gravity 0 -10\n";
        const std::string model =
            std::string(program.setUp) + resting +
            "prop dens 1000 kn 1e6 ks 5e5\nset dtcalc 5\n"
            "define showdt\n  s_s = out(string(tdel))\nend\ncycle 200\nshowdt\ncycle 7\nshowdt\n";
        const ProgramResult r = program.Run(model + "quit\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        const double mass =
            sphere ? 1000 * 4.0 / 3.0 * std::numbers::pi * 0.125 : 1000 * std::numbers::pi * 0.25;
        const double step = 0.8 * std::sqrt((sphere ? 0.4 : 0.5) * mass / 2.5e5);
        for (int occurrence : {0, 1}) {
            const Lines shown = AnswerAt(r.outLines, program.Echo("showdt"), occurrence);
            ASSERT_EQ(shown.size(), 1u) << r.out;
            EXPECT_NEAR(std::stod(shown[0]), step, 1e-9 * step) << program.prompt << occurrence;
        }
    }
}
