#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

// A fluid solve that diverges, in both programs: the cycle stops on an error line, the fluid goes back
// to the last good solution, the balls keep its forces, and the model saved then goes on once the
// fluid's step is made shorter.

namespace {

// A channel of 4 x 2 cells of 0.1 m (two layers in space) with a free ball of radius 0.02 in it, fed
// at 1 m/s; `faster` is an inlet speed from which a fluid step of 0.01 s diverges.
struct Channel {
    const char *program;
    const char *prompt;
    bool plane;
    const char *faster;
};

const Channel Channels[] = {{GRN2D_PATH, "Grn2D>", true, "40"}, {GRN3D_PATH, "Grn3D>", false, "80"}};

// The sum of the intrinsic over the cells i x j (x k = 1, 2 in space).
std::string Sum(const Channel &channel, const char *intrinsic, const std::vector<int> &is,
                const std::vector<int> &js) {
    std::string sum;
    for (int k : channel.plane ? std::vector<int>{0} : std::vector<int>{1, 2})
        for (int i : is)
            for (int j : js)
                sum += (sum.empty() ? "" : " + ") + std::string(intrinsic) + "(" + std::to_string(i) + "," +
                       std::to_string(j) + (channel.plane ? "" : "," + std::to_string(k)) + ")";
    return sum;
}

std::string Inlet(const Channel &channel, const std::string &speed) {
    return channel.plane ? "fluid boundary velocity " + speed + " 0 xl\n"
                         : "fluid boundary velocity " + speed + " 0 0 xl\n";
}

std::string Model(const Channel &channel) {
    std::string text = "config fluid\nset def_dt 1e-4\n";
    text += channel.plane ? "fluid model 0 0.4 0 0.2 size 4 2" : "fluid model 0 0.4 0 0.2 0 0.2 size 4 2 2";
    text += " property density 1000 viscosity 1e-3\nfluid set tdel 0.01 crit 1e-12\n";
    text += Inlet(channel, "1");
    text += channel.plane ? "fluid boundary pressure 0 xu slipwall yl slipwall yu\n"
                          : "fluid boundary pressure 0 xu slipwall yl slipwall yu slipwall zl slipwall zu\n";
    text += channel.plane ? "ball id 1 x 0.25 y 0.1 radius 0.02 density 2000\n"
                          : "ball id 1 x 0.25 y 0.1 z 0.1 radius 0.02 density 2000\n";
    return text;
}

// v_u, v_p, v_d: the sums of the face velocities, pressures and drags around the ball; v_bx, v_bv:
// the ball's position and velocity; v_out: the flow through the outlet, the sum of its faces'
// velocities (the outlet's cells hold no ball).
std::string Reader(const Channel &channel) {
    return "define rd\n v_u = " + Sum(channel, "fc_xvel", {2, 3}, {1, 2}) +
           "\n v_p = " + Sum(channel, "fc_pre", {2, 3}, {1, 2}) +
           "\n v_d = " + Sum(channel, "fc_xfap", {2, 3}, {1, 2}) +
           "\n v_bx = b_x(find_ball(1))\n v_bv = b_xvel(find_ball(1))\n v_out = " +
           Sum(channel, "fc_xvel", {4}, {1, 2}) + "\nend\n";
}

const char *const PrintAll = "rd\nprint v_u v_p v_d v_bx v_bv v_out\n";

ProgramResult RunIn(const Channel &channel, const std::string &input,
                    std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = channel.program,
                       .input = input,
                       .files = std::move(files),
                       .timeout = std::chrono::seconds(60)});
}

// The values that the occurrence of PrintAll printed, by name.
std::map<std::string, double> Values(const ProgramResult &result, const Channel &channel, int occurrence) {
    std::map<std::string, double> values;
    const std::regex assignment(R"(^(v_\w+) = (\S+)$)");
    std::smatch match;
    for (const std::string &line : AnswerAt(
             result.outLines, std::string(channel.prompt) + "print v_u v_p v_d v_bx v_bv v_out", occurrence))
        if (std::regex_match(line, match, assignment))
            values[match[1]] = std::stod(match[2]);
    return values;
}

bool AnyNotANumber(const Lines &lines) {
    const std::regex word(R"(\b(-?nan|inf)\b)", std::regex::icase);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &line) { return std::regex_search(line, word); });
}

} // namespace

// Fed at 1 m/s, then at a speed whose first solve diverges: the cycle stops on the error line at that
// solve, with the fluid as the last good solve left it and the ball driven on by that solve's force (its
// velocity grows by as much in 10 steps as before). Saved there, with a shorter fluid step, it goes on
// at the new speed: the outlet passes the inlet's flow, the same after a restore as straight on.
TEST(FluidDivergenceTest, ADivergedSolveStopsTheCycleAndKeepsTheLastGoodSolution) {
    for (const Channel &channel : Channels) {
        SCOPED_TRACE(channel.prompt);
        const std::string prompt = channel.prompt;
        const std::string onward = "fluid set tdel 0.001\ncycle 30\n" + std::string(PrintAll);
        const ProgramResult run =
            RunIn(channel, Model(channel) + Reader(channel) + "cycle 110\n" + PrintAll + "cycle 10\n" +
                               PrintAll + Inlet(channel, channel.faster) + "cycle 100\n" + PrintAll +
                               "cycle 10\n" + PrintAll + "save failed\n" + onward);
        const Lines failed = Answer(run.outLines, prompt + "cycle 100");
        ASSERT_FALSE(failed.empty());
        EXPECT_TRUE(
            std::regex_match(failed.back(), std::regex(R"(\*\*\* fluid solution diverged at iteration \d+)")))
            << run.out;
        EXPECT_FALSE(AnyNotANumber(run.outLines)) << run.out;
        EXPECT_EQ(std::count_if(run.outLines.begin(), run.outLines.end(),
                                [](const std::string &l) { return l.rfind("*** ", 0) == 0; }),
                  1)
            << run.out;

        const auto good = Values(run, channel, 0), goodLater = Values(run, channel, 1);
        const auto stopped = Values(run, channel, 2), stoppedLater = Values(run, channel, 3);
        ASSERT_EQ(stoppedLater.size(), 6u) << run.out;
        EXPECT_EQ(stopped.at("v_u"), good.at("v_u"));
        EXPECT_EQ(stopped.at("v_p"), good.at("v_p"));
        EXPECT_EQ(stopped.at("v_d"), good.at("v_d"));
        EXPECT_GT(good.at("v_d"), 0.0);
        EXPECT_EQ(stopped.at("v_out"), good.at("v_out"));
        EXPECT_GT(stopped.at("v_bx"), goodLater.at("v_bx"));
        const double before = goodLater.at("v_bv") - good.at("v_bv");
        EXPECT_GT(before, 0.0);
        EXPECT_NEAR(stoppedLater.at("v_bv") - stopped.at("v_bv"), before, 1e-9 * before);

        const auto onwards = Values(run, channel, 4);
        ASSERT_EQ(onwards.size(), 6u) << run.out;
        const double inflow = std::stod(channel.faster) * (channel.plane ? 2 : 4);
        EXPECT_NEAR(onwards.at("v_out"), inflow, 1e-6 * inflow);
        EXPECT_FALSE(
            Contains(Answer(run.outLines, prompt + "cycle 30"), "+++ no converge within 5000 iterations"));

        const ProgramResult restored =
            RunIn(channel, "config fluid\nrestore failed\n" + Reader(channel) + onward,
                  {{"failed.sav", run.FileText("failed.sav")}});
        EXPECT_FALSE(AnyErrorLine(restored.outLines)) << restored.out;
        EXPECT_EQ(Values(restored, channel, 0), onwards);
    }
}
