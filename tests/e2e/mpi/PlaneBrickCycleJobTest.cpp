#include "tests/e2e/BallDump.h"
#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

// grn2d's multi-processor brick model cycling in MPI jobs: the ranks exchange the velocities and
// forces of the disks their cells share with other ranks' cells every step.
namespace {

const char *const Version = "GRN2D Version 3.10-258 ";

// The four cells along x cycled for 200 steps, then "dump".
std::string Cycled(const std::string &processors) {
    return PlaneBrickMultiLines(processors) + BallDumpDefinition(2) + "cycle 200\ndump\n";
}

// Cells of every kind along x: ball cells 0 and 3, matrix cell 1 and element cell 2 with the stiffness
// table read from the file named, cycled for 100 steps, then "dump". The ball cells' images are
// driven by the matrix cell's sources, the element's corners and the other ball cell across the
// periodic edge. The commands given run between "multi" and the cycle.
std::string Mixed(const std::string &processors, const std::string &table, const std::string &commands = "") {
    return PlaneBrickMixedLines(processors, table) + commands + BallDumpDefinition(2) + "cycle 100\ndump\n";
}

std::map<int, std::string> Dumped(const Lines &lines) { return DumpedBalls(lines, 0, "Grn2D>"); }

class PlaneBrickCycleJobTest : public MpiJob {
protected:
    static JobResult RunPlaneJob(int ranks, const std::string &called,
                                 std::map<std::string, std::string> files = {}) {
        return RunJob(ranks, RootLines, RankLines, called, GRN2D_PATH, std::move(files));
    }

    // The four cells cycled by one process without MPI: disks 4c + 1 .. 4c + 4 are cell c's.
    static const std::map<int, std::string> &OneProcess() {
        static const std::map<int, std::string> disks = [] {
            const ProgramResult run = RunProgram({.program = GRN2D_PATH, .input = Cycled("") + "quit\n"});
            EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
            return Dumped(run.outLines);
        }();
        return disks;
    }

    // The mixed cells on a job of two, rank 1 owning cells 1 and 3 and the commands given run: rank 0
    // holds one process's disks of cell 0 (ids 1-4), rank 1 those of cell 3 (ids 5-8 there, 1-4 on the
    // rank).
    static void ExpectAJobOfTwoAsOneProcess(const std::map<int, std::string> &one, const std::string &commands,
                                            const std::map<std::string, std::string> &table) {
        std::map<int, std::string> cell0, cell3;
        for (const auto &[id, disk] : one)
            (id <= 4 ? cell0 : cell3)[id <= 4 ? id : id - 4] = disk;
        const JobResult run =
            RunPlaneJob(2, Mixed("build set proc 1 1 0\nbuild set proc 1 3 0\n", "../k.dat", commands), table);
        ASSERT_FALSE(run.run.timedOut);
        EXPECT_EQ(run.run.exitCode, 0) << run.run.out << run.run.err;
        for (int r = 0; r < 2; ++r)
            EXPECT_FALSE(AnyErrorLine(run.ranks[r])) << r;
        EXPECT_EQ(Dumped(run.ranks[0]), cell0);
        EXPECT_EQ(Dumped(run.ranks[1]), cell3);
    }
};

struct Point {
    double x, y;
};

Point Parsed(const std::string &text) {
    std::istringstream fields(text);
    Point p{};
    fields >> p.x >> p.y;
    return p;
}

} // namespace

// The assembly is periodic over its four identical cells, so every cell moves as cell 0 does, shifted
// by its place; and the disks moved, pushed apart by the overlap the brick was captured with.
TEST_F(PlaneBrickCycleJobTest, OneProcessMovesEveryCellAlike) {
    ASSERT_EQ(OneProcess().size(), 16u);
    const ProgramResult start = RunProgram(
        {.program = GRN2D_PATH, .input = PlaneBrickMultiLines() + BallDumpDefinition(2) + "dump\nquit\n"});
    const std::map<int, std::string> before = Dumped(start.outLines);
    ASSERT_EQ(before.size(), 16u) << start.out;
    for (int t = 1; t <= 4; ++t) {
        const Point first = Parsed(OneProcess().at(t));
        EXPECT_NE(OneProcess().at(t), before.at(t)) << t;
        for (int c = 1; c < 4; ++c) {
            const Point p = Parsed(OneProcess().at(4 * c + t));
            EXPECT_NEAR(p.x, first.x + 4.0 * c, 1e-9) << c << " " << t;
            EXPECT_NEAR(p.y, first.y, 1e-9) << c << " " << t;
        }
    }
}

// Every image receives one item a phase, so the ranks compute the bits of one process.
TEST_F(PlaneBrickCycleJobTest, RanksCycleTheirCellsAsOneProcessDoes) {
    ASSERT_EQ(OneProcess().size(), 16u);
    for (const CellOwners &job : FourCellJobs()) {
        const JobResult run = RunPlaneJob(job.ranks, Cycled(ProcessorLines(job.owners, " 0")));
        ASSERT_FALSE(run.run.timedOut) << job.ranks;
        EXPECT_EQ(run.run.exitCode, 0) << run.run.out << run.run.err;
        for (int r = 0; r < job.ranks; ++r) {
            SCOPED_TRACE("rank " + std::to_string(r) + " of " + std::to_string(job.ranks));
            const Lines &lines = run.ranks[r];
            EXPECT_FALSE(AnyErrorLine(lines));
            EXPECT_EQ(Dumped(lines), OwnBalls(OneProcess(), job.owners, r));
        }
        EXPECT_EQ(Count(run.ranks[0], Version), 1);
    }
}

// Each image receives one item a phase and each element corner at most one, so the ranks of a job
// that owns cells 0 and 2 on rank 0 and cells 1 and 3 on rank 1 compute the bits of one process.
TEST_F(PlaneBrickCycleJobTest, RanksCycleCellsOfEveryKindAsOneProcessDoes) {
    const ProgramResult one = RunProgram({.program = GRN2D_PATH,
                                          .input = Mixed("", "k.dat") + "quit\n",
                                          .files = {{"k.dat", BrickStiffnessFile(2)}}});
    EXPECT_FALSE(AnyErrorLine(one.outLines)) << one.out;
    // Cell 0's disks are 1 to 4, cell 3's 5 to 8.
    const std::map<int, std::string> all = Dumped(one.outLines);
    ASSERT_EQ(all.size(), 8u) << one.out;
    ExpectAJobOfTwoAsOneProcess(all, "", {{"k.dat", BrickStiffnessFile(2)}});
}

// FIX, PROPERTY and DELETE by position reach the nodes and disks each rank owns: the matrix cell's
// nodes (x 4 to 8) held, the element's (x 8 to 12) given a y velocity, cell 3's disk A deleted. The
// job of two computes what one process does, and the commands changed what the disks do.
TEST_F(PlaneBrickCycleJobTest, CommandsReachTheNodesAndDisksOfEveryRank) {
    const std::string commands =
        "fix x y range x 4 8\nprop yvelocity 0.5 range x 8 12\ndelete balls range x 12.2 12.4\n";
    const std::map<std::string, std::string> table = {{"k.dat", BrickStiffnessFile(2)}};
    const ProgramResult one =
        RunProgram({.program = GRN2D_PATH, .input = Mixed("", "k.dat", commands) + "quit\n", .files = table});
    EXPECT_FALSE(AnyErrorLine(one.outLines)) << one.out;
    const ProgramResult plain =
        RunProgram({.program = GRN2D_PATH, .input = Mixed("", "k.dat") + "quit\n", .files = table});
    // Cell 0's disks are 1 to 4, cell 3's 5 to 8 (5 deleted).
    const std::map<int, std::string> all = Dumped(one.outLines);
    ASSERT_EQ(all.size(), 7u) << one.out;
    EXPECT_EQ(all.count(5), 0u);
    const std::map<int, std::string> unchanged = Dumped(plain.outLines);
    for (int t = 1; t <= 4; ++t)
        EXPECT_NE(all.at(t), unchanged.at(t)) << t;
    ExpectAJobOfTwoAsOneProcess(all, commands, table);
}

// One cell on rank 0 of five: the other ranks own nothing, and the summaries they send hold a record
// for each of the five ranks, more than the cells and items.
TEST_F(PlaneBrickCycleJobTest, MoreRanksThanCellsCycle) {
    const std::string model = "set periodic on 0 4 0 4\n"
                              "ball x 0.3 y 2 rad 0.5 id 1\nball x 3.6 y 2 rad 0.5 id 2\n"
                              "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
                              "build set size 1 1\nbuild multi 0 0\ncycle 10\n"
                              "define done\n  d_s = out('cycled')\nend\ndone\n";
    const JobResult run = RunPlaneJob(5, model);
    ASSERT_FALSE(run.run.timedOut);
    EXPECT_EQ(run.run.exitCode, 0) << run.run.out << run.run.err;
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE("rank " + std::to_string(r));
        EXPECT_FALSE(AnyErrorLine(run.ranks[r]));
        EXPECT_EQ(Answer(run.ranks[r], "Grn2D>done"), Lines{"cycled"});
    }
    EXPECT_EQ(Count(run.ranks[0], Version), 1);
}
