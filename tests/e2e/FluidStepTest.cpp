#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <string>

// The fluid solved in the cycle: a flow through an empty grid, a bed of fixed balls whose pressure
// falls as Ergun's law says, and what a user sees of the solve.

namespace {

ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {},
                    const char *threads = "1") {
    return RunProgram({.program = GRN3D_PATH,
                       .input = input,
                       .files = std::move(files),
                       .environment = {{"OMP_NUM_THREADS", threads}},
                       .timeout = std::chrono::seconds(120)});
}

const std::string Faces =
    "fluid boundary velocity %s 0 0 xl pressure 0 xu slipwall yl slipwall yu slipwall zl slipwall zu\n";

std::string FacesWith(const char *velocity) {
    char line[200];
    std::snprintf(line, sizeof line, Faces.c_str(), velocity);
    return line;
}

// 0.1 m/s into a grid of 4 x 2 x 2 cells of 0.1 m, no balls.
std::string UniformFlow(const char *size = "4 2 2", const char *region = "0 0.4 0 0.2 0 0.2") {
    return std::string("config fluid\nfluid model ") + region + " size " + size +
           " property density 1000 viscosity 1e-3\nfluid set crit 1e-12\n" + FacesWith("0.1");
}

// A DURV function that reads the cells' values named into v_1, v_2, ...
std::string Reader(const std::vector<std::string> &reads) {
    std::string text = "define rd\n";
    for (std::size_t n = 0; n < reads.size(); ++n)
        text += " v_" + std::to_string(n + 1) + " = " + reads[n] + "\n";
    return text + "end\n";
}

// The value a "print v_n" line printed.
double Printed(const ProgramResult &result, std::size_t n, int occurrence = 0) {
    const std::string name = "v_" + std::to_string(n);
    const Lines answer = AnswerAt(result.outLines, "Grn3D>print " + name, occurrence);
    if (answer.empty() || answer[0].rfind(name + " = ", 0) != 0)
        return NAN;
    return std::stod(answer[0].substr(name.size() + 3));
}

std::string PrintAll(std::size_t count) {
    std::string text = "rd\n";
    for (std::size_t n = 1; n <= count; ++n)
        text += "print v_" + std::to_string(n) + "\n";
    return text;
}

// 24 balls of radius 0.045 fixed one a cell in a grid of 6 x 2 x 2 cells of 0.1 m, 0.01 m/s through it.
std::string ErgunBed() {
    std::string text = "config fluid\nset def_dt 0.01\n"
                       "fluid model 0 0.6 0 0.2 0 0.2 size 6 2 2 property density 1000 viscosity 1e-3\n"
                       "fluid set tdel 1 crit 1e-13\n" +
                       FacesWith("0.01");
    int id = 0;
    char line[160];
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int k = 1; k <= 2; ++k) {
                std::snprintf(line, sizeof line,
                              "ball id %d x %.3f y %.3f z %.3f radius 0.045 density 1e12\n", ++id,
                              0.1 * (i - 0.46), 0.1 * (j - 0.46), 0.1 * (k - 0.46));
                text += line;
            }
    return text + "fix y z xspin yspin zspin\n";
}

double Relative(double value, double expected) { return std::fabs(value / expected - 1.0); }

constexpr std::size_t SaveHeaderBytes = 64;

} // namespace

// One solve accelerates the fluid from rest within a fluid step: the pressure falls by rho dx u/tdel
// a cell. Later solves keep the imposed velocity with no pressure left.
TEST(FluidStepTest, UniformFlowThroughAnEmptyGrid) {
    const std::vector<std::string> pressures = {"fc_pre(1,1,1)", "fc_pre(2,1,1)", "fc_pre(3,1,1)",
                                                "fc_pre(4,1,1)"};
    std::vector<std::string> reads = pressures;
    for (int i = 0; i <= 4; ++i)
        reads.push_back("fc_xvel(" + std::to_string(i) + ",1,1)");
    reads.insert(reads.end(), {"fc_yvel(2,1,1)", "fc_zvel(3,2,1)", "fc_pre(4,2,2)"});
    const ProgramResult result = Run3d(UniformFlow() + Reader(reads) + "cycle 150\n" +
                                       PrintAll(reads.size()) + "cycle 850\n" + PrintAll(reads.size()));
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_LT(Relative(Printed(result, n + 1), 4e5 - 1e5 * n), 1e-6) << n;
    for (std::size_t n = 5; n <= 9; ++n)
        EXPECT_NEAR(Printed(result, n, 1), 0.1, 1e-9) << n;
    EXPECT_LT(std::fabs(Printed(result, 10, 1)), 1e-9);
    EXPECT_LT(std::fabs(Printed(result, 11, 1)), 1e-9);
    for (std::size_t n : {1, 4, 12})
        EXPECT_LT(std::fabs(Printed(result, n, 1)), 1e-2) << n;
    // Output to a pipe gets the solve's progress as lines: the cycle's status line, then the
    // iteration and the residual.
    const std::regex progress(R"(^ +100 +150 +100 .* +[0-9]+ \d\.\d{3}e[-+]\d\d $)");
    int lines = 0;
    for (const std::string &line : result.outLines)
        lines += std::regex_match(line, progress) ? 1 : 0;
    EXPECT_GT(lines, 2) << result.out;
    EXPECT_TRUE(Contains(result.outLines,
                         "   100     150      100  1.000e-06  1.000e-04  0.000e+00  0.000e+00      "
                         "0  1.000e-04     0 0.000e+00 "))
        << result.out;
}

// The bed's steady state: porosity of a sphere in a cube, the interstitial velocity, Ergun's pressure
// drop of 0.3254160 a cell, and the balls' fluid forces in the unbalanced forces.
TEST(FluidStepTest, ErgunBedReachesErgunsPressureDrop) {
    std::vector<std::string> reads = {"fc_por(3,2,1)", "fc_xvel(4,1,1)"};
    for (int i = 1; i <= 6; ++i)
        reads.push_back("fc_pre(" + std::to_string(i) + ",1,1)");
    reads.insert(reads.end(), {"max_unbal", "av_unbal"});
    const ProgramResult result = Run3d(ErgunBed() + Reader(reads) + "cycle 500\n" + PrintAll(reads.size()));
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    const double expected[] = {0.6182965, 0.01617347, 1.789788,  1.464372,    1.138956,
                               0.8135401, 0.4881240,  0.1627080, 3.254160e-3, 3.150650e-3};
    for (std::size_t n = 0; n < std::size(expected); ++n)
        EXPECT_LT(Relative(Printed(result, n + 1), expected[n]), 1e-6) << reads[n];
}

// Saved halfway, restored and run on: the same file as the run without the break.
TEST(FluidStepTest, BedSavedAndRestoredContinuesAsUninterrupted) {
    const ProgramResult whole = Run3d(ErgunBed() + "cycle 500\nsave whole\n");
    const ProgramResult first = Run3d(ErgunBed() + "cycle 250\nsave half\n");
    ASSERT_FALSE(first.FileText("half.sav").empty()) << first.out;
    const ProgramResult second = Run3d("config fluid\nrestore half\ncycle 250\nsave whole\n",
                                       {{"half.sav", first.FileText("half.sav")}});
    EXPECT_FALSE(AnyErrorLine(second.outLines)) << second.out;
    const std::string a = whole.FileText("whole.sav"), b = second.FileText("whole.sav");
    ASSERT_GT(a.size(), SaveHeaderBytes);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a.compare(SaveHeaderBytes, std::string::npos, b, SaveHeaderBytes) == 0)
        << "the save files differ";
}

// A larger grid with balls in it on one and on three threads: the same lines and the same file.
TEST(FluidStepTest, TheSolveIsTheSameOnAnyThreadCount) {
    std::string commands = UniformFlow("16 8 8", "0 1.6 0 0.8 0 0.8");
    char line[160];
    for (int n = 1; n <= 300; ++n) {
        std::snprintf(line, sizeof line, "ball id %d x %.4f y %.4f z %.4f radius %.4f density 2000\n", n,
                      0.05 + std::fmod(n * 0.6180339887, 1.5), 0.05 + std::fmod(n * 0.41421356, 0.7),
                      0.05 + std::fmod(n * 0.7320508, 0.7), 0.01 + 0.01 * std::fmod(n * 0.377, 1.0));
        commands += line;
    }
    commands += "fix x y z xspin yspin zspin\nfluid set crit 1e-9\ncycle 220\nprint balls force\nsave run\n";
    const ProgramResult one = Run3d(commands, {}, "1");
    const ProgramResult three = Run3d(commands, {}, "3");
    EXPECT_FALSE(AnyErrorLine(one.outLines)) << one.out;
    const Lines forces = Answer(one.outLines, "Grn3D>print balls force");
    ASSERT_GT(forces.size(), 300u);
    EXPECT_EQ(forces, Answer(three.outLines, "Grn3D>print balls force"));
    const std::string a = one.FileText("run.sav"), b = three.FileText("run.sav");
    ASSERT_GT(a.size(), SaveHeaderBytes);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a.compare(SaveHeaderBytes, std::string::npos, b, SaveHeaderBytes) == 0)
        << "the save files differ";
}

// 11,520 balls apart in a grid of 24^3 cells, the model heap locked: their first fluid forces need more
// blocks of loads than a chunk of the heap holds. The solve's end answers with the heap's error on
// any thread count, the model kept; unlocked, the run goes on as on one thread.
TEST(FluidStepTest, ALockedModelHeapStopsTheBallsFirstFluidForcesWithAnError) {
#ifdef GRN_PLAIN_MODEL_HEAP
    // The checking build serves every block from its own allocation: its heap cannot be locked.
    GTEST_SKIP();
#endif
    std::string commands =
        "config fluid\n"
        "fluid model 0 0.06 0 0.06 0 0.06 size 24 24 24 property density 1000 viscosity 1e-3\n"
        "fluid boundary velocity 0 0 0.05 zl pressure 0 zu slipwall xl slipwall xu slipwall yl "
        "slipwall yu\n"
        "fluid set interval 10\n";
    char line[160];
    int id = 0;
    for (int k = 0; k < 20; ++k)
        for (int j = 0; j < 24; ++j)
            for (int i = 0; i < 24; ++i) {
                std::snprintf(line, sizeof line,
                              "ball id %d x %.5f y %.5f z %.5f radius 0.001 density 2500\n", ++id,
                              0.0025 * (i + 0.5), 0.0025 * (j + 0.5), 0.0025 * (k + 0.5));
                commands += line;
            }
    commands += "property kn 4000 ks 1142.8\nset dt maximum 5e-6\nset memory lock on\ncycle 12\n"
                "set memory lock off\ncycle 12\nprint balls force\nsave run\nquit\n";
    const ProgramResult one = Run3d(commands, {}, "1");
    const ProgramResult four = Run3d(commands, {}, "4");
    for (const ProgramResult *run : {&one, &four}) {
        EXPECT_EQ(run->exitCode, 1) << run->err;
        EXPECT_EQ(Answer(run->outLines, "Grn3D>cycle 12").back(), "*** Out of memory - model memory locked")
            << run->out;
    }
    const Lines forces = Answer(one.outLines, "Grn3D>print balls force");
    ASSERT_GT(forces.size(), 11520u) << one.out;
    EXPECT_EQ(forces, Answer(four.outLines, "Grn3D>print balls force"));
    const std::string a = one.FileText("run.sav"), b = four.FileText("run.sav");
    ASSERT_GT(a.size(), SaveHeaderBytes);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a.compare(SaveHeaderBytes, std::string::npos, b, SaveHeaderBytes) == 0)
        << "the save files differ";
}

// An iteration limit of 0 warns once a solve, after one correction pass; a DURV function at the
// fluid's callback point runs once a solve and may set the porosity that solve uses.
TEST(FluidStepTest, IterationLimitAndTheFluidCallback) {
    const ProgramResult limited = Run3d(UniformFlow() + "fluid set iteration 0\ncycle 250\n");
    int warnings = 0;
    for (const std::string &l : limited.outLines)
        warnings += l == "+++ no converge within 0 iterations" ? 1 : 0;
    EXPECT_EQ(warnings, 2) << limited.out;

    const ProgramResult called =
        Run3d(UniformFlow() +
              "define f_fluid\n v_calls = v_calls + 1\n fc_por(1,1,1) = 0.5\nend\n"
              "set durvcall 14 f_fluid\ncycle 150\n" +
              Reader({"v_calls", "fc_por(1,1,1)", "fc_xvel(0,1,1)", "fc_xvel(0,1,2)"}) + PrintAll(4));
    EXPECT_FALSE(AnyErrorLine(called.outLines)) << called.out;
    EXPECT_EQ(Printed(called, 1), 1.0);
    EXPECT_EQ(Printed(called, 2), 0.5);
    // The inlet's interstitial velocity is the superficial one over the porosity the solve used.
    EXPECT_EQ(Printed(called, 3), 0.2);
    EXPECT_EQ(Printed(called, 4), 0.1);
}

TEST(FluidStepTest, AFaceLeftUntypedStopsTheCycle) {
    const ProgramResult result =
        Run3d("config fluid\nfluid model 0 0.4 0 0.2 0 0.2 size 4 2 2 property density 1000 viscosity 1e-3\n"
              "fluid boundary velocity 0.1 0 0 xl pressure 0 xu slipwall yl slipwall yu slipwall zl\n"
              "cycle 150\nprint info\n");
    EXPECT_TRUE(
        Contains(Answer(result.outLines, "Grn3D>cycle 150"), "*** boundary condition z_upper not specified"))
        << result.out;
}

// A solve that never converges is stopped by ESC at the terminal: the run ends as interrupted.
TEST(FluidStepTest, EscapeStopsASolve) {
    const std::string model =
        "config fluid\n"
        "fluid model 0 0.4 0 0.2 0 0.2 size 4 2 2 property density 1000 viscosity 1e-3\n"
        "fluid set tdel 1e-5 crit 0 iteration 2000000000\n" +
        FacesWith("0.1");
    std::vector<TerminalStep> steps;
    for (const std::string &line : SplitLines(model))
        if (!line.empty())
            steps.push_back({"Grn3D>", line + "\n"});
    steps.push_back({"Grn3D>", "cycle 100\n"});
    steps.push_back({"    0 0.000e+00 ", "\x1b"});
    steps.push_back({"*** ESC key pressed to halt", "quit\n"});
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH, .timeout = std::chrono::seconds(60), .terminal = steps});
    EXPECT_FALSE(result.timedOut) << result.out;
    EXPECT_NE(result.out.find("*** ESC key pressed to halt"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("   ending cycle:"), std::string::npos);
    EXPECT_EQ(result.exitCode, 0);
}
