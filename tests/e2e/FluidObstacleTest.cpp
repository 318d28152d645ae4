#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// A nonactive cell is an obstacle, in both programs: the solve converges around it, no flow crosses
// its faces, and the inlet's flow goes on through the open cells and out at the outlet.

namespace {

const std::string Faces3d =
    "fluid boundary velocity 0.1 0 0 xl pressure 0 xu slipwall yl slipwall yu slipwall zl slipwall zu\n";
const std::string Faces2d = "fluid boundary velocity 0.1 0 xl pressure 0 xu slipwall yl slipwall yu\n";

// A fixed ball of radius 0.1 at the centre of the unit box (a disk in the plane), in every cell it
// touches.
const std::string Ball3d = "config fluid\nball id 1 x 0.5 y 0.5 z 0.5 radius 0.1 density 2000\n"
                           "prop kn 1e5 ks 1e5\nfix x y z xspin yspin zspin\n";
const std::string Ball2d =
    "config fluid\nball id 1 x 0.5 y 0.5 radius 0.1 density 2000\nprop kn 1e5 ks 1e5\nfix x y spin\n";

// The model up to its faces; the obstacle; its faces' velocities; the cells (as index lists) of the
// outlet's faces, whose flow (porosity times velocity) must add up to the inlet's through the open
// cells: `open` faces of 0.1 m/s.
struct Obstacle {
    const char *program;
    const char *prompt;
    std::string model;
    const char *blocked;
    std::vector<std::string> closedFaces;
    std::vector<std::string> outlet;
    int open;
};

const Obstacle Obstacles[] = {
    {GRN3D_PATH,
     "Grn3D>",
     Ball3d +
         "fluid model 0 1 0 1 0 1 size 2 2 2 property density 1000 viscosity 1e-3\nfluid set tdel 1e-3\n" +
         Faces3d,
     "1 1 1",
     {"fc_xvel(0,1,1)", "fc_xvel(1,1,1)", "fc_yvel(1,0,1)", "fc_yvel(1,1,1)", "fc_zvel(1,1,0)",
      "fc_zvel(1,1,1)"},
     {"2,1,1", "2,2,1", "2,1,2", "2,2,2"},
     3},
    {GRN3D_PATH,
     "Grn3D>",
     Ball3d +
         "fluid model 0 1 0 1 0 1 size 4 2 2 property density 1000 viscosity 1e-3\nfluid set tdel 1e-3\n" +
         Faces3d,
     "2 1 1",
     {"fc_xvel(1,1,1)", "fc_xvel(2,1,1)", "fc_yvel(2,0,1)", "fc_yvel(2,1,1)", "fc_zvel(2,1,0)",
      "fc_zvel(2,1,1)"},
     {"4,1,1", "4,2,1", "4,1,2", "4,2,2"},
     4},
    {GRN2D_PATH,
     "Grn2D>",
     Ball2d + "fluid model 0 1 0 1 size 2 2 property density 1000 viscosity 1e-3\nfluid set tdel 1e-3\n" +
         Faces2d,
     "1 1",
     {"fc_xvel(0,1)", "fc_xvel(1,1)", "fc_yvel(1,0)", "fc_yvel(1,1)"},
     {"2,1", "2,2"},
     1},
};

std::string Reader(const Obstacle &obstacle) {
    std::string closed, out;
    for (const std::string &face : obstacle.closedFaces)
        closed += (closed.empty() ? "" : " + ") + ("abs(" + face + ")");
    for (const std::string &cell : obstacle.outlet)
        out += (out.empty() ? "" : " + ") + ("fc_por(" + cell + ") * fc_xvel(" + cell + ")");
    return "define rd\n v_closed = " + closed + "\n v_out = " + out +
           "\nend\nrd\nprint v_closed\nprint v_out\n";
}

double Printed(const ProgramResult &result, const Obstacle &obstacle, const std::string &name) {
    const Lines answer = Answer(result.outLines, std::string(obstacle.prompt) + "print " + name);
    if (answer.empty() || answer[0].rfind(name + " = ", 0) != 0)
        return NAN;
    return std::stod(answer[0].substr(name.size() + 3));
}

} // namespace

// An obstacle at the inlet's corner and away from the inlet, beside a ball: every solve converges, the
// obstacle's faces pass nothing, and the outlet passes what the open inlet faces let in (0.1 m/s through
// each).
TEST(FluidObstacleTest, TheSolveConvergesAroundANonactiveCell) {
    for (const Obstacle &obstacle : Obstacles) {
        SCOPED_TRACE(std::string(obstacle.prompt) + " nonactive at " + obstacle.blocked);
        const ProgramResult run =
            RunProgram({.program = obstacle.program,
                        .input = obstacle.model + "fluid set crit 1e-10\nfluid boundary nonactive at " +
                                 obstacle.blocked + "\ncycle 10\n" + Reader(obstacle),
                        .timeout = std::chrono::seconds(60)});
        EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
        EXPECT_FALSE(Contains(run.outLines, "+++ no converge within 5000 iterations")) << run.out;
        EXPECT_EQ(Printed(run, obstacle, "v_closed"), 0.0) << run.out;
        const double inflow = 0.1 * obstacle.open;
        EXPECT_NEAR(Printed(run, obstacle, "v_out"), inflow, 1e-6 * inflow) << run.out;
    }
}

// In a channel of 4 x 2 cells without balls, with the lower cell of the second column blocked, the
// whole inlet flow (0.1 m/s over two cells) passes the upper cell: 0.2 m/s through both its x faces.
TEST(FluidObstacleTest, TheFlowPassesTheOpenCellBesideTheObstacle) {
    const ProgramResult run = RunProgram(
        {.program = GRN2D_PATH,
         .input = "config fluid\nset def_dt 1e-3\nfluid model 0 0.4 0 0.2 size 4 2 property density 1000 "
                  "viscosity 1e-3\nfluid set tdel 1e-3 crit 1e-10\n" +
                  Faces2d +
                  "fluid boundary nonactive at 2 1\ncycle 10\ndefine rd\n v_1 = fc_xvel(1,2)\n"
                  " v_2 = fc_xvel(2,2)\nend\nrd\nprint v_1\nprint v_2\n",
         .timeout = std::chrono::seconds(60)});
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    for (const char *name : {"v_1", "v_2"}) {
        const Lines answer = Answer(run.outLines, std::string("Grn2D>print ") + name);
        ASSERT_FALSE(answer.empty());
        EXPECT_NEAR(std::stod(answer[0].substr(6)), 0.2, 1e-8) << run.out;
    }
}
