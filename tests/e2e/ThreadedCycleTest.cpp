#include "tests/e2e/ModelListings.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// The cycle shares its passes between threads; a run must print the same figures and save the same
// bytes whatever the thread count.

namespace {

// nx x ny x nz balls of radius 1 mm on a lattice of the given spacing, each moved off its place by a
// fixed pattern of up to a tenth of a millimetre.
std::string Lattice(int nx, int ny, int nz, double spacing, double low) {
    std::string lines;
    int id = 0;
    char line[160];
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const double shift = 1e-5 * ((i * 7 + j * 3 + k * 5) % 11 - 5);
                std::snprintf(line, sizeof line,
                              "ball id %d x %.6f y %.6f z %.6f radius 0.001 density 2500\n", ++id,
                              low + (i + 0.5) * spacing + shift, low + (j + 0.5) * spacing - shift,
                              low + (k + 0.5) * spacing + 0.5 * shift);
                lines += line;
            }
    return lines;
}

// Walls 1 to 5 of a box of the given side: its four sides and its floor.
std::string SidesAndFloor(double side) {
    char walls[512];
    std::snprintf(walls, sizeof walls,
                  "wall id 1 normal 1 0 0 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
                  "wall id 2 normal -1 0 0 origin %.6f 0 0 kn 4000 ks 1142.8 friction 0.5\n"
                  "wall id 3 normal 0 1 0 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
                  "wall id 4 normal 0 -1 0 origin 0 %.6f 0 kn 4000 ks 1142.8 friction 0.5\n"
                  "wall id 5 normal 0 0 1 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n",
                  side, side);
    return walls;
}

ProgramResult RunOnThreads(const std::string &commands, const char *threads) {
    return RunProgram({.program = GRN3D_PATH,
                       .input = commands,
                       .environment = {{"OMP_NUM_THREADS", threads}},
                       .timeout = std::chrono::seconds(120)});
}

// Without OMP_NUM_THREADS (which the tests' environment sets): the program measures its teams.
ProgramResult RunOnMeasuredTeams(const std::string &commands) {
    return RunProgram({.program = "/usr/bin/env",
                       .arguments = {"-u", "OMP_NUM_THREADS", GRN3D_PATH},
                       .input = commands,
                       .timeout = std::chrono::seconds(120)});
}

// Both runs must print the same lines and save the same file.
void ExpectSameRuns(const ProgramResult &one, const ProgramResult &other, const std::string &loadedContact) {
    ASSERT_EQ(one.exitCode, 0) << one.out;
    ASSERT_EQ(other.exitCode, 0) << other.out;
    EXPECT_FALSE(AnyErrorLine(one.outLines));
    const Lines figures = Figures(one.outLines, "Grn3D>print balls position");
    ASSERT_GT(figures.size(), 1000u);
    EXPECT_EQ(figures, Figures(other.outLines, "Grn3D>print balls position"));
    ExpectSameSavedModels(one, other);
    // The runs are worth comparing only when the contacts carry load.
    EXPECT_NE(one.out.find(loadedContact), std::string::npos);
}

void ExpectSameOnOneAndThreeThreads(const std::string &commands, const std::string &loadedContact) {
    ExpectSameRuns(RunOnThreads(commands, "1"), RunOnThreads(commands, "3"), loadedContact);
}

} // namespace

// 864 balls fall into a box of six walls and hit the floor and each other: contacts are made and
// dropped, balls re-mapped, the time step computed, the energy traced.
TEST(ThreadedCycleTest, FallingBallsOnWallsGiveTheSameRunOnOneAndThreeThreads) {
    const std::string walls = SidesAndFloor(12 * 0.0024) +
                              "wall id 6 normal 0 0 -1 origin 0 0 0.035 kn 4000 ks 1142.8 friction 0.5\n";
    const std::string commands = std::string("set gravity 0 0 -9.81\n"
                                             "set damp viscous normal 0.2155\n") +
                                 walls + Lattice(12, 12, 6, 0.0024, 0.0) +
                                 "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                                 "set dt maximum 5e-6\n"
                                 "set dtcalc 100\n"
                                 "trace energy on\n"
                                 "cycle 4000\n" +
                                 ModelListings + "print energy\n";
    ExpectSameOnOneAndThreeThreads(commands, "Contact Forces");
}

// 2,304 balls fall into the same box while the program, not told a thread count, tries teams of
// several sizes and changes its team between segments of the run.
TEST(ThreadedCycleTest, FallingBallsGiveTheSameRunOnTheTeamsTheProgramMeasures) {
    const std::string commands = std::string("set gravity 0 0 -9.81\n"
                                             "set damp viscous normal 0.2155\n") +
                                 SidesAndFloor(12 * 0.0024) + Lattice(12, 12, 16, 0.0024, 0.0) +
                                 "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                                 "set dt maximum 5e-6\n"
                                 "set dtcalc 100\n"
                                 "cycle 500\n"
                                 "cycle 1\n"
                                 "cycle 1500\n" +
                                 ModelListings;
    ExpectSameRuns(RunOnThreads(commands, "1"), RunOnMeasuredTeams(commands), "Contact Forces");
}

// 13,824 balls packed closer than their contacts' reach, some of them touching, fall into a box: some
// 56,000 contacts, so that the threaded pass cuts its laws into chunks larger than the smallest.
TEST(ThreadedCycleTest, ALargePackGivesTheSameRunOnOneAndTwoThreads) {
    constexpr double spacing = 0.00203;
    const std::string commands = std::string("set gravity 0 0 -9.81\n"
                                             "set damp viscous normal 0.2155\n") +
                                 SidesAndFloor(24 * spacing) + Lattice(24, 24, 24, spacing, 0.0) +
                                 "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                                 "set dt maximum 5e-6\n"
                                 "cycle 300\n" +
                                 ModelListings;
    const ProgramResult one = RunOnThreads(commands, "1");
    ExpectSameRuns(one, RunOnThreads(commands, "2"), "Contact Forces");
    const std::string virtualContacts = "Contacts (virtual):";
    const std::size_t at = one.out.find(virtualContacts);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stoi(one.out.substr(at + virtualContacts.size())), 50000);
}

// Bonded balls in periodic space, pulled apart and sheared by their velocities: bonds break, images
// come and go, and the contact pass splits the pairs of masters and images.
TEST(ThreadedCycleTest, BondedBallsInPeriodicSpaceGiveTheSameRunOnOneAndThreeThreads) {
    const std::string commands = "set periodic on 0 0.02 0 0.02 0 0.02\n" +
                                 Lattice(10, 10, 8, 0.00199, 0.0001) +
                                 "property kn 4000 ks 1142.8 friction 0.5 damping 0.1\n"
                                 "property n_bond 0.5 s_bond 0.3\n"
                                 "property xvelocity 0.2 zvelocity -0.05 range z 0.008 0.02\n"
                                 "property xvelocity -0.2 yvelocity 0.05 range z 0 0.008\n"
                                 "set dt maximum 5e-6\n"
                                 "cycle 3000\n" +
                                 ModelListings;
    ExpectSameOnOneAndThreeThreads(commands, "cbond");
}

// Balls of an overlapping lattice push each other out of the cell grid, which is rebuilt around them
// while the law of motion is re-mapping them one by one.
TEST(ThreadedCycleTest, BallsLeavingTheGridGiveTheSameRunOnOneAndThreeThreads) {
    const std::string commands = Lattice(10, 10, 8, 0.00195, 0.0) +
                                 "property kn 4000 ks 1142.8 friction 0.5 damping 0\n"
                                 "set dt maximum 5e-6\n"
                                 "cycle 1500\n"
                                 "print cells\n" +
                                 ModelListings;
    ExpectSameOnOneAndThreeThreads(commands, "Contact Forces");
}

// A dense lattice in an open box, its lowest layers shot up through the others and a column sent
// sideways: every step many balls are re-mapped and look for contacts among balls re-mapped before
// them, contacts are made and dropped, and the balls that fly out of the top make the grid grow while
// the others are being re-mapped. A clump's balls and a cylinder wall take part; the walls are listed
// in the cells in one run and asked by every ball in the other.
TEST(ThreadedCycleTest, ManyBallsReMappedEachStepGiveTheSameRunOnOneAndThreeThreads) {
    const double side = 10 * 0.0021;
    char cylinder[160];
    std::snprintf(cylinder, sizeof cylinder,
                  "wall id 6 type cylinder end1 %.6f %.6f 0 end2 %.6f %.6f 0.04 rad 0.008 0.008 kn 4000 "
                  "ks 1142.8 friction 0.5\n",
                  side / 2, side / 2, side / 2, side / 2);
    const std::string walls = SidesAndFloor(side) + cylinder;
    for (const char *cellmap : {"on", "off"}) {
        SCOPED_TRACE(cellmap);
        const std::string commands = std::string("set gravity 0 0 -9.81\n"
                                                 "set gw_cellmap ") +
                                     cellmap + "\n" + walls + Lattice(10, 10, 8, 0.0021, 0.0) +
                                     "property kn 4000 ks 1142.8 friction 0.5 damping 0.02\n"
                                     "property zvelocity 2.5 range z 0 0.0042\n"
                                     "property xvelocity 1.2 yvelocity -0.7 range x 0 0.0042\n"
                                     "clump range id 455 456 457\n"
                                     "set dt maximum 5e-6\n"
                                     "cycle 2500\n"
                                     "print cells\n" +
                                     ModelListings;
        ExpectSameOnOneAndThreeThreads(commands, "Contact Forces");
    }
}

// 1,008 balls fall against an upward flow through a fluid grid of 24^3 cells: the solve's passes over
// the cells and the balls' fluid forces are shared by the team (a pass takes a thread for every 256
// objects), and each ball's first fluid force makes its block of loads in the model heap.
TEST(ThreadedCycleTest, ABedInAFluidGivesTheSameRunOnOneAndFourThreadsAndOnTheTeamsTheProgramChooses) {
    const std::string commands =
        std::string("config fluid\n"
                    "set gravity 0 0 -9.81\n"
                    "fluid model 0 0.048 0 0.048 0 0.048 size 24 24 24 property density 1000 viscosity 1e-3\n"
                    "fluid boundary velocity 0 0 0.05 zl pressure 0 zu slipwall xl slipwall xu slipwall yl "
                    "slipwall yu\n"
                    "fluid set interval 10\n") +
        Lattice(12, 12, 7, 0.0024, 0.004) +
        "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
        "set dt maximum 5e-6\n"
        "cycle 100\n" +
        ModelListings;
    const ProgramResult one = RunOnThreads(commands, "1");
    ExpectSameRuns(one, RunOnThreads(commands, "4"), "Contact Forces");
    ExpectSameRuns(one, RunOnMeasuredTeams(commands), "Contact Forces");
}

// 1,152 balls thrown onto the top coil of a spinning spiral: the contact pass evaluates the spiral
// for many balls at once, and the save file keeps the spiral's values whatever the thread count.
TEST(ThreadedCycleTest, BallsOnASpinningSpiralGiveTheSameRunOnOneAndThreeThreads) {
    const std::string commands = std::string("set gravity 0 0 -9.81\n"
                                             "wall id 1 type spiral end1 0.0144 0.0144 -0.03 end2 0.0144 "
                                             "0.0144 -0.0005 radin 0.002 radout 0.02 pitch 0.01 kn 4000 ks "
                                             "1142.8 friction 0.5 zspin 20\n") +
                                 Lattice(12, 12, 8, 0.0024, 0.0) +
                                 "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                                 "property zvelocity -0.5\n"
                                 "set dt maximum 5e-6\n"
                                 "cycle 3000\n" +
                                 ModelListings;
    ExpectSameOnOneAndThreeThreads(commands, "1W       default:linear");
}
