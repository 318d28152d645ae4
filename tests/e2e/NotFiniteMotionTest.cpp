/*
 * Drives small ball models out of the range of finite numbers in both programs and checks how the
 * run ends. A table of cases is crossed with the programs to give the parameters of one test,
 * which appends the case's commands to a common model, cycles it, and prints listings after the
 * failure. A second test throws two balls out of a large lattice and compares a run on one thread
 * with a run on four. Commands after the failing cycle are still carried out, which is what lets
 * the listings be examined.
 */
#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>

// A run whose time step or motion stops being finite ends with an error line, and no listing shows a NaN
// or an infinity afterwards.

namespace {

const char *const TimestepError =
    "*** Time step is zero, negative or not finite: check stiffnesses, masses and the safety factor";

// Three balls, two of them touching, falling; the second program's are disks.
std::string ThreeBalls(const Program &program) {
    // Balls 1 and 2 overlap by 0.05 (radii sum 1, distance 0.95), while ball 3 is 1.2 from ball 1
    // and clears it by 0.3. Gravity acts along the last axis: in 3D ball 3 falls beside ball 1, in
    // 2D it falls towards it.
    const std::string balls =
        program.axes == 3
            ? "ball id 1 x 0 y 0 z 0 rad 0.5 dens 1000\nball id 2 x 0.95 y 0 z 0 rad 0.5 dens 1000\n"
              "ball id 3 x 0 y 1.2 z 0 rad 0.4 dens 1000\nset gravity 0 0 -10\n"
            : "ball id 1 x 0 y 0 rad 0.5 dens 1000\nball id 2 x 0.95 y 0 rad 0.5 dens 1000\n"
              "ball id 3 x 0 y 1.2 rad 0.4 dens 1000\nset gravity 0 -10\n";
    return program.setUp + balls + "property kn 1e6 ks 1e6 friction 0.5\n";
}

// A floor under them.
std::string Floor(const Program &program) {
    // The floor starts 0.05 below balls 1 and 2, whose lowest points are at -0.5, so nothing
    // touches it before the model moves.
    return program.axes == 3 ? "wall id 1 normal 0 0 1 origin 0 0 -0.55 kn 1e6 ks 1e6\n"
                             : "wall id 1 nodes -3 -0.55 3 -0.55 kn 1e6 ks 1e6\n";
}

const char *const Listings = "print balls position\nprint balls force\nprint balls velocity\nprint contacts\n"
                             "print contacts force\nprint clump\nprint info\n";

// The characters around the word keep it from matching inside names and paths: "-nan", "(inf" and
// "NaN," match, but "info" and "v_inf" do not.
const std::regex NotANumber("(^|[^A-Za-z0-9_./])[-+]?(nan|inf)([^A-Za-z0-9_./]|$)", std::regex::icase);

// The listing lines that show a NaN or an infinity.
Lines NotNumbers(const Lines &lines) {
    // Lines that begin with "Grn" are prompts with the echoed command, not listings. The offending
    // lines themselves are returned, so a failed comparison shows them.
    Lines found;
    for (const std::string &line : lines)
        if (line.rfind("Grn", 0) != 0 && std::regex_search(line, NotANumber))
            found.push_back(line);
    return found;
}

struct Case {
    // Becomes part of a GoogleTest test name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char *name;
    int axes;         // 0 for both programs
    bool floor;       // under the balls
    const char *then; // after the balls
    // The only error line the whole session may print.
    const char *error;
};

// The ball named is the first in list order whose motion fails, newest first in 3D and oldest
// first in 2D. So a velocity given to all balls names ball 3 in 3D but ball 1 in 2D, and ball_head
// is likewise ball 3 or ball 1. Trouble in the contact of balls 1 and 2 names ball 2 in 3D, the
// newer of the pair.
const Case Cases[] = {
    {"NegativeFriction", 3, false, "property friction -1\n", "*** Motion of ball 2 is no longer finite"},
    {"NegativeStiffness", 3, false, "property kn -1\n", "*** Motion of ball 2 is no longer finite"},
    {"HugeNegativeBondStiffness", 3, false, "initialize cb_kn add -1e30\n",
     "*** Motion of ball 2 is no longer finite"},
    {"NegativeFrictionFromDurv", 3, false, "define fz\n  b_fric(find_ball(1)) = -1\nend\nfz\n",
     "*** Motion of ball 2 is no longer finite"},
    {"ClumpOnNegativeFriction", 3, false, "clump id 1 range id 1 1\nproperty friction -1\n",
     "*** Motion of clump 1 is no longer finite"},
    {"HugeNegativeDamping3d", 3, true, "define fz\n  b_damp(ball_head) = -1e30\nend\nfz\n",
     "*** Motion of ball 3 is no longer finite"},
    {"HugeNegativeDamping2d", 2, true, "define fz\n  b_damp(ball_head) = -1e30\nend\nfz\n",
     "*** Motion of ball 1 is no longer finite"},
    {"HugeVelocity3d", 3, false, "cycle 1\nset dt 1\nproperty xvelocity 1e308\n",
     "*** Motion of ball 3 is no longer finite"},
    {"HugeVelocity2d", 2, false, "cycle 1\nset dt 1\nproperty xvelocity 1e308\n",
     "*** Motion of ball 1 is no longer finite"},
    {"WallDrivenThroughTheBalls3d", 3, true, "wall id 1 zvel 1e308\n",
     "*** Motion of ball 3 is no longer finite"},
    {"WallDrivenThroughTheBalls2d", 2, true, "wall id 1 yvel 1e308\n",
     "*** Motion of ball 1 is no longer finite"},
    {"ZeroSafetyFactor", 0, false, "set safety_fac 0\n", TimestepError},
    {"NegativeSafetyFactor", 0, false, "set safety_fac -1\n", TimestepError},
    {"SafetyFactorBelowTheSmallestNumber", 0, false, "define fz\n  safety_fac = 1e-400\nend\nfz\n",
     TimestepError},
    {"NegativeGivenStep", 0, false, "cycle 1\nset dt -1\n", TimestepError},
};

// Holds references, so the program and the table row must outlive the tests registered with them.
struct Run {
    const Program &program;
    const Case &kase;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter.
void PrintTo(const Run &run, std::ostream *out) { *out << run.kase.name << " in " << run.program.prompt; }

class NotFiniteMotionTest : public testing::TestWithParam<Run> {};

// A row with axes 0 gives a run for every program; other rows run only where the number of axes
// agrees.
std::vector<Run> Runs() {
    std::vector<Run> runs;
    for (const Case &kase : Cases)
        for (const Program &program : BothPrograms)
            if (kase.axes == 0 || kase.axes == program.axes)
                runs.push_back({program, kase});
    return runs;
}

} // namespace

TEST_P(NotFiniteMotionTest, EndsTheRunWithAnErrorLineAndListsNoNaN) {
    const Program &program = GetParam().program;
    const Case &kase = GetParam().kase;
    const ProgramResult result = program.Run(ThreeBalls(program) + (kase.floor ? Floor(program) : "") +
                                             kase.then + "cycle 20\n" + Listings);
    // Comparing the full list also demands that the listings after the failure bring no further
    // error.
    EXPECT_EQ(ErrorLines(result.outLines), Lines{kase.error}) << result.out;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(NotNumbers(result.outLines), Lines{}) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, NotFiniteMotionTest, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<Run> &info) {
                             // The suffix is needed because a row with axes 0 appears once per
                             // program: ZeroSafetyFactor becomes ZeroSafetyFactorIn3d and
                             // ZeroSafetyFactorIn2d, where equal names would be rejected.
                             return std::string(info.param.kase.name) +
                                    (info.param.program.axes == 3 ? "In3d" : "In2d");
                         });

namespace {

// 1,200 balls on a lattice, touching, under gravity; two of them (the 5th and the 1000th made) thrown so
// fast that their next step leaves every number.
std::string ThrownFromALattice(const Program &program) {
    std::string commands = program.setUp;
    char line[160];
    for (int id = 1; id <= 1200; ++id) {
        // Rows of 40, with a spacing of 0.00199 against a diameter of 0.002, so neighbours overlap
        // slightly. Ball 41 sits at column 1, row 1. Ball 1200 wraps to column 0, row 0, a place
        // no other ball has in 2D; in 3D it lies one layer up.
        const double x = 0.00199 * (id % 40), y = 0.00199 * (id / 40 % 30), z = 0.00199 * (id / 1200);
        if (program.axes == 3)
            std::snprintf(line, sizeof line, "ball id %d x %.5f y %.5f z %.5f radius 0.001 density 2500\n",
                          id, x, y, z);
        else
            std::snprintf(line, sizeof line, "ball id %d x %.5f y %.5f radius 0.001 density 2500\n", id, x,
                          y);
        commands += line;
    }
    // The first two cycles run at the program's own time step; only then are the step of 1 and the
    // two velocities set.
    return commands + "property kn 4000 ks 1142.8 friction 0.5\n" +
           (program.axes == 3 ? "set gravity 0 0 -9.81\n" : "set gravity 0 -9.81\n") +
           "cycle 2\nset dt 1\nproperty xvelocity 1e308 range id 5 5\n"
           "property xvelocity 1e308 range id 1000 1000\ncycle 5\nprint balls position\nprint balls force\n"
           "print contacts force\n";
}

} // namespace

// With two balls to report, the one named must not depend on which thread comes upon its ball
// first.
TEST(NotFiniteMotionThreadsTest, TheFirstBallInListOrderIsNamedOnAnyThreadCount) {
    for (const Program &program : BothPrograms) {
        const std::string commands = ThrownFromALattice(program);
        const auto run = [&](const char *threads) {
            return RunProgram({.program = program.path,
                               .input = commands,
                               .environment = {{"OMP_NUM_THREADS", threads}},
                               .timeout = std::chrono::seconds(60)});
        };
        const ProgramResult one = run("1");
        const ProgramResult four = run("4");
        // grn3d's ball list runs newest first, grn2d's oldest first.
        const char *const first = program.axes == 3 ? "*** Motion of ball 1000 is no longer finite"
                                                    : "*** Motion of ball 5 is no longer finite";
        EXPECT_EQ(ErrorLines(one.outLines), Lines{first}) << program.prompt;
        EXPECT_EQ(ErrorLines(four.outLines), ErrorLines(one.outLines));
        const std::string from = program.Echo("print balls position");
        // Makes sure the comparison below is not between two empty or cut-off listings.
        EXPECT_GT(Figures(one.outLines, from).size(), 1200u);
        // The printed state after the failure must be the same too, so the thread count may not
        // affect how far the other balls have moved.
        EXPECT_EQ(Figures(four.outLines, from), Figures(one.outLines, from));
        EXPECT_EQ(NotNumbers(four.outLines), Lines{});
    }
}
