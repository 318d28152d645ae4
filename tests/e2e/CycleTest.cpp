#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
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
