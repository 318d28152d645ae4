#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

// The brick model built by commands: a periodic assembly captured as the brick, then replicated.
namespace {

// Balls A (0.3, 1, 2) and B (3.6, 1, 2) in the periodic box [0, 4] per axis, held still, each with
// its image across the box after one step.
const char *const PeriodicPair = "set periodic on 0 4 0 4 0 4\n"
                                 "ball x 0.3 y 1 z 2 rad 0.5 id 1\nball x 3.6 y 1 z 2 rad 0.5 id 2\n"
                                 "prop dens 1000 kn 2e6 ks 1e6\nfix x y z\ncycle 1\n";

ProgramResult RunLines(const std::string &lines) {
    return RunProgram({.program = GRN3D_PATH, .input = lines + "quit\n"});
}

// The x of every ball line of "print balls pos", with whether "print balls" showed it fixed.
struct Placed {
    double x;
    bool fixed;
};

std::vector<Placed> Balls(const Lines &lines) {
    std::vector<Placed> balls;
    const Lines info = Answer(lines, "Grn3D>print balls");
    const Lines positions = Answer(lines, "Grn3D>print balls pos");
    for (const std::string &line : positions) {
        std::istringstream fields(line);
        int id;
        char open;
        double x;
        if (!(fields >> id >> open >> x))
            continue;
        bool fixed = false;
        for (const std::string &row : info) {
            std::istringstream head(row);
            int rowId;
            if (head >> rowId && rowId == id)
                fixed = row.find("XYZ XYZ") != std::string::npos;
        }
        balls.push_back({x, fixed});
    }
    std::sort(balls.begin(), balls.end(), [](const Placed &a, const Placed &b) { return a.x < b.x; });
    return balls;
}

} // namespace

TEST(BrickAssemblyTest, CapturingTheAssemblyEmptiesTheModel) {
    const ProgramResult result =
        RunLines(std::string(PeriodicPair) + "build pbrick\nprint balls\nprint contacts\n");
    EXPECT_EQ(
        Answer(result.outLines, "Grn3D>build pbrick"),
        (Lines{" Making brick .. Balls = 4 Contacts = 2", " Note - periodic condition has been removed"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print balls").size(), 3u) << result.out;
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    const ProgramResult off = RunLines("ball x 1 y 1 z 1 rad 0.5\nbuild pbrick\nprint balls\n");
    EXPECT_TRUE(Contains(off.outLines, "*** Cannot build bricks without existing periodic assembly"))
        << off.out;
    EXPECT_EQ(Answer(off.outLines, "Grn3D>print balls").size(), 4u) << "the ball stays";
}

TEST(BrickAssemblyTest, OneCellRebuildsTheBrickWithEveryFaceFixed) {
    const ProgramResult result = RunLines(
        std::string(PeriodicPair) + "build pbrick\nbuild set size 1 1 1\nbuild assembly 0 0 0\nprint balls\n"
                                    "print balls pos\nprint contacts force\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>build assembly 0 0 0"),
              (Lines{" Creating multiple replicas of brick ...",
                     " Installing forces at contacts in new assembly ..."}));
    const std::vector<Placed> balls = Balls(result.outLines);
    ASSERT_EQ(balls.size(), 4u) << result.out;
    for (const Placed &ball : balls)
        EXPECT_TRUE(ball.fixed) << ball.x;
    // Both contacts join fixed balls: no captured force.
    for (const std::string &line : Answer(result.outLines, "Grn3D>print contacts force"))
        if (line.find("default:") != std::string::npos) {
            EXPECT_NE(line.find(" 0.000e+00 ("), std::string::npos) << line;
        }
}

TEST(BrickAssemblyTest, TwoCellsShareTheirFaceAndCarryTheCapturedForce) {
    const ProgramResult result = RunLines(
        std::string(PeriodicPair) + "build pbrick\nbuild set size 2 1 1\n"
                                    "define f_replica\n  v_calls = v_calls + 1\n"
                                    "  v_args = v_args * 10 + dc_arg(0) + 1\nend\n"
                                    "set durvcall 15 f_replica\nbuild assembly 0 0 0\nprint balls\n"
                                    "print balls pos\nprint contacts force\nprint v_calls\nprint v_args\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    const std::vector<Placed> balls = Balls(result.outLines);
    ASSERT_EQ(balls.size(), 6u) << result.out;
    const double xs[] = {-0.4, 0.3, 3.6, 4.3, 7.6, 8.3};
    const bool fixed[] = {true, true, false, false, true, true};
    for (int n = 0; n < 6; ++n) {
        EXPECT_NEAR(balls[n].x, xs[n], 1e-3) << n;
        EXPECT_EQ(balls[n].fixed, fixed[n]) << n;
    }
    int loaded = 0;
    for (const std::string &line : Answer(result.outLines, "Grn3D>print contacts force"))
        if (line.find(" 3.000e+05 (") != std::string::npos)
            ++loaded;
    EXPECT_EQ(loaded, 1) << "the contact of the two free balls";
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_calls"), Lines{"v_calls = 2"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_args"), Lines{"v_args = 12"});
}

// A contact made while its second ball was made takes the ball's material once the ball has it:
// also the contacts that receive no captured state are stiff.
TEST(BrickAssemblyTest, EveryNewContactTakesTheBricksMaterial) {
    const ProgramResult result = RunLines(
        std::string(PeriodicPair) +
        "build pbrick\nbuild set size 2 1 1\nbuild assembly 0 0 0\n"
        "define f_kn\n  v_kn = 1e30\n  f_c = contact_head\n  loop while f_c # null\n"
        "    v_kn = min(v_kn, c_kn(f_c))\n    f_c = c_next(f_c)\n  end_loop\nend\nf_kn\nprint v_kn\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_kn"), Lines{"v_kn = 1.000000000000e+06"}) << result.out;
}

// Ball 2 touches ball 1 (gap 0.99, force 15000) and ball 1's image across the box (gap 1.01, force
// 5000). In a row of three cells each replica of ball 2 touches the replica of ball 1 in its own cell
// and the one in the next cell, which stands for the image: each contact takes the force of the
// contact it stands for.
TEST(BrickAssemblyTest, EachContactTakesTheForceOfTheContactItReplicates) {
    const ProgramResult result = RunLines(
        "set periodic on 0 2 0 4 0 4\nball x 0.3 y 2 z 2 rad 0.51 id 1\nball x 1.29 y 2 z 2 rad 0.51 id 2\n"
        "prop dens 1000 kn 1e6 ks 1e6\ncycle 1\n"
        "define loads\n  l_c = contact_head\n  loop while l_c # null\n"
        "    l_s = out(string(abs(b_x(c_ball2(l_c)) - b_x(c_ball1(l_c)))) + ' ' + string(c_nforce(l_c)))\n"
        "    l_c = c_next(l_c)\n  end_loop\nend\nloads\n"
        "build pbrick\nbuild set size 3 1 1\nbuild assembly 10 20 30\nloads\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    const auto loads = [&](int occurrence) {
        std::multimap<double, double> byGap;
        for (const std::string &line : AnswerAt(result.outLines, "Grn3D>loads", occurrence))
            byGap.emplace(std::round(Column(line, 0) * 100) / 100, Column(line, 1));
        return byGap;
    };
    EXPECT_EQ(loads(0), (std::multimap<double, double>{{0.99, 15000}, {1.01, 5000}})) << result.out;
    EXPECT_EQ(loads(1),
              (std::multimap<double, double>{
                  {0.99, 15000}, {0.99, 15000}, {0.99, 15000}, {1.01, 5000}, {1.01, 5000}, {1.01, 5000}}))
        << result.out;
}

// A cell's user data beyond its items (integers 0 to 2, reals 0 to 9) reads 0 and takes nothing.
TEST(BrickAssemblyTest, UserDataBeyondTheCellsItemsReadsZero) {
    const ProgramResult result =
        RunLines(std::string(PeriodicPair) +
                 "build pbrick\nbuild set size 2 1 1\n"
                 "define cells\n  multi_BrickData(0, 2) = 5\n  multi_FBrickData(0, 9) = 2.5\n"
                 "  multi_BrickData(0, 3) = 7\n  multi_FBrickData(0, 10) = 7.5\n"
                 "  v_i = multi_BrickData(0, 3) + 10 * multi_BrickData(0, 2)\n"
                 "  v_r = multi_FBrickData(0, 10) + multi_FBrickData(0, -1) + multi_FBrickData(0, 9)\nend\n"
                 "cells\nprint v_i\nprint v_r\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_i"), Lines{"v_i = 50"}) << result.out;
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_r"), Lines{"v_r = 2.500000000000e+00"}) << result.out;
}

// The brick model's balls each took the highest ball id + 1: past 2147483647 they wrapped to
// -2147483648 and on. An assembly or a multi-cell set-up (of either program) whose balls cannot all
// have an id is refused before its first ball: the one ball made after the capture stays alone.
TEST(BrickAssemblyTest, ABrickWhoseBallsFindNoIdsIsRefusedBeforeItsFirstBall) {
    struct BrickCase {
        const Program &program;
        std::string
            captured; // a periodic pair captured as the brick, then a ball with the id before the last
        std::string build;
    };
    const std::string space = "set periodic on 0 4 0 4 0 4\nball x 0.3 y 1 z 2 rad 0.5 id 1\n"
                              "ball x 3.6 y 1 z 2 rad 0.5 id 2\nprop dens 1000 kn 2e6 ks 1e6\ncycle 1\n"
                              "build pbrick\nball id 2147483646 x 20 y 20 z 20 rad 0.5\n";
    const std::string plane = "set periodic on 0 4 0 4\nball x 0.3 y 2 rad 0.5 id 1\n"
                              "ball x 3.6 y 2 rad 0.5 id 2\nprop dens 1000 kn 2e6 ks 1e6\ncycle 1\n"
                              "build pbrick\nball id 2147483646 x 20 y 20 rad 0.5\n";
    const BrickCase cases[] = {
        {BothPrograms[0], space + "build set size 1 1 1\n", "build assembly 0 0 0"},
        {BothPrograms[0], space + "build set size 4 1 1\nbuild set per 4 1 1\n", "build multi 0 0 0"},
        {BothPrograms[1], plane + "build set size 1 1\n", "build assembly 0 0"},
        {BothPrograms[1], plane + "build set size 4 1\nbuild set per 4 1\n", "build multi 0 0"},
    };
    for (const BrickCase &c : cases) {
        const ProgramResult r = c.program.Run(c.captured + c.build + "\nprint balls\nquit\n");
        // "build multi" names its work first, as before its other refusals.
        EXPECT_EQ(Answer(r.outLines, c.program.Echo(c.build)).back(),
                  "*** ID number past 2147483647 not allowed")
            << r.out;
        EXPECT_EQ(Answer(r.outLines, c.program.Echo("print balls")).size(), 4u) << c.build << "\n" << r.out;
    }
}
