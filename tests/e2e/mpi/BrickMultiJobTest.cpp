#include "tests/e2e/BallDump.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// "build multi" in MPI jobs: the brick captured on every rank, spread over four cells along x, cycled
// by the ranks that own the cells and compared with one process cycling them all.
namespace {

// Balls A (0.3, 1, 2) and B (3.6, 1, 2) in the periodic box [0, 4] per axis, pressed together across
// the x faces: the brick, replicated four times along x, periodic over the four cells; and "dump".
std::string Model(const std::string &processors) {
    return "set periodic on 0 4 0 4 0 4\n"
           "ball x 0.3 y 1 z 2 rad 0.5 id 1\nball x 3.6 y 1 z 2 rad 0.5 id 2\n"
           "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
           "build set size 4 1 1\nbuild set per 4 1 1\n" +
           processors + "build multi 0 0 0\n" + BallDumpFunction;
}

// The model cycled for 200 steps, then each process's balls.
std::string Cycled(const std::string &processors) { return Model(processors) + "cycle 200\ndump\n"; }

const char *const Version = "GRN3D Version 3.10-258 ";

class BrickMultiJobTest : public MpiJob {
protected:
    // The four cells cycled by one process without MPI: balls 4c + 1 .. 4c + 4 are cell c's.
    static const std::map<int, std::string> &OneProcess() {
        static const std::map<int, std::string> balls = [] {
            const ProgramResult run = RunProgram({.program = GRN3D_PATH, .input = Cycled("") + "quit\n"});
            EXPECT_EQ(Answer(run.outLines, "Grn3D>build multi 0 0 0"), MultiAlone()) << run.out;
            return DumpedBalls(run.outLines);
        }();
        return balls;
    }
};

} // namespace

// Every image receives one item a phase, so the ranks compute the bits of one process.
TEST_F(BrickMultiJobTest, RanksCycleTheirCellsAsOneProcessDoes) {
    ASSERT_EQ(OneProcess().size(), 16u);
    for (const CellOwners &job : FourCellJobs()) {
        const JobResult run =
            RunJob(job.ranks, RootLines, RankLines, Cycled(ProcessorLines(job.owners, " 0 0")));
        ASSERT_FALSE(run.run.timedOut) << job.ranks;
        EXPECT_EQ(run.run.exitCode, 0) << run.run.out << run.run.err;
        for (int r = 0; r < job.ranks; ++r) {
            SCOPED_TRACE("rank " + std::to_string(r) + " of " + std::to_string(job.ranks));
            const Lines &lines = run.ranks[r];
            EXPECT_EQ(Answer(lines, "Grn3D>build multi 0 0 0"), MultiAnswer(job.ranks, r));
            EXPECT_EQ(DumpedBalls(lines), OwnBalls(OneProcess(), job.owners, r));
        }
    }
}

// Ranks that never use command mode, each running the brick model's lines itself, cycle the cells as
// in command mode and end when their lines are done, the last rank after the others: no rank's end
// aborts the job.
TEST_F(BrickMultiJobTest, RanksRunningTheirOwnLinesEndWhenTheyAreDone) {
    const CellOwners job = FourCellJobs().back();
    const JobResult run = RunJob(job.ranks, "call ../called.dat\nprint version\nquit\n",
                                 "call ../called.dat\nquit\n", Cycled(ProcessorLines(job.owners, " 0 0")));
    ASSERT_FALSE(run.run.timedOut);
    EXPECT_EQ(run.run.exitCode, 0) << run.run.out << run.run.err;
    for (int r = 0; r < job.ranks; ++r) {
        SCOPED_TRACE("rank " + std::to_string(r));
        EXPECT_FALSE(AnyErrorLine(run.ranks[r]));
        EXPECT_EQ(DumpedBalls(run.ranks[r]), OwnBalls(OneProcess(), job.owners, r));
    }
}

TEST_F(BrickMultiJobTest, ARequestForAMissingRankIsRefusedOnEveryRank) {
    const JobResult run = RunJob(3, RootLines, RankLines, Model("build set proc 3 1 0 0\n"));
    ASSERT_FALSE(run.run.timedOut);
    EXPECT_EQ(run.run.exitCode, 1) << run.run.out << run.run.err;
    for (const Lines &lines : run.ranks) {
        EXPECT_EQ(
            Answer(lines, "Grn3D>build multi 0 0 0"),
            (Lines{" Making multi-processor model ... ", "*** Not enough processors to meet BUILD request"}));
        EXPECT_EQ(Count(lines, Version), 1) << "the lines after it still run";
    }
}

TEST_F(BrickMultiJobTest, WithoutABrickAnywhereEveryRankSaysSo) {
    const JobResult run = RunJob(2, RootLines, RankLines, "build multi 0 0 0\n");
    ASSERT_FALSE(run.run.timedOut);
    EXPECT_EQ(run.run.exitCode, 1) << run.run.out << run.run.err;
    for (const Lines &lines : run.ranks) {
        EXPECT_EQ(Count(lines, "*** Cannot build bricks without existing periodic assembly"), 1);
        EXPECT_EQ(Count(lines, Version), 1);
    }
}

// A rank that receives a model no sender could mean cannot leave the others waiting: it ends the job.
TEST_F(BrickMultiJobTest, AMalformedModelEndsTheJob) {
    for (const char *fault : {"count", "sibling"}) {
        ProgramRun job{MPIRUN_PATH, {"--oversubscribe", "-np", "2", BRICK_MULTI_REFUSED_PATH, fault}};
        job.timeout = std::chrono::seconds(60);
        const ProgramResult run = RunProgram(job);
        ASSERT_FALSE(run.timedOut) << fault;
        EXPECT_NE(run.exitCode, 0) << fault;
        EXPECT_EQ(Count(run.outLines, "*** Commumications error 7"), 1) << fault << run.out << run.err;
    }
}

// Each rank saves its own file and a job of the same size continues from them as if never stopped;
// a job of another size refuses them.
TEST_F(BrickMultiJobTest, EachRankSavesAndRestoresItsPart) {
    const ProgramResult whole =
        RunProgram({.program = GRN3D_PATH, .input = Model("") + "cycle 50\ndump\nquit\n"});
    const JobResult saved =
        RunJob(2, RootLines, RankLines,
               Model(ProcessorLines({0, 1, 0, 1}, " 0 0")) + "cycle 20\nsave ../../s.sav\n");
    const std::string restore = SavedByEveryRank(saved, 2);
    ASSERT_FALSE(HasFailure());
    const JobResult again = RunJob(2, RootLines, RankLines, restore + "cycle 30\ndump\n");
    ASSERT_FALSE(again.run.timedOut);
    EXPECT_EQ(again.run.exitCode, 0) << again.run.out << again.run.err;
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(DumpedBalls(again.ranks[r]), OwnBalls(DumpedBalls(whole.outLines), {0, 1, 0, 1}, r)) << r;
    const JobResult other = RunJob(3, RootLines, RankLines, restore);
    ASSERT_FALSE(other.run.timedOut);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(Count(other.ranks[r], "*** Unable to agree on number of processors"), 1) << r;
}

// A rank that could not restore its file (cut short, every bit flipped, one process's file) was left
// without the brick model the other rank restored, and the next cycle waited for ever. Every rank now
// hears of the failure and keeps the model it had: each cycle after runs on both ranks, and the job's
// own files then go on as if never stopped.
TEST_F(BrickMultiJobTest, ARankThatCannotRestoreItsFileLeavesEveryRankTheModelItHad) {
    const ProgramResult whole =
        RunProgram({.program = GRN3D_PATH, .input = Model("") + "cycle 50\ndump\nquit\n"});
    const ProgramResult single =
        RunProgram({.program = GRN3D_PATH, .input = Model("") + "cycle 20\nsave one.sav\nquit\n"});
    const JobResult saved =
        RunJob(2, RootLines, RankLines,
               Model(ProcessorLines({0, 1, 0, 1}, " 0 0")) + "cycle 20\nsave ../../s.sav\n");
    const JobResult again = RunUnrestorableJob(GRN3D_PATH, "Grn3D>", saved, single);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(DumpedBalls(again.ranks[r]), OwnBalls(DumpedBalls(whole.outLines), {0, 1, 0, 1}, r)) << r;
}
