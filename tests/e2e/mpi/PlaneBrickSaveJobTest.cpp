#include "tests/e2e/BallDump.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <filesystem>
#include <map>
#include <string>

// grn2d's multi-processor brick model saved by the ranks of an MPI job: each rank writes its own
// file, which a job of the same size restores and continues; a job of another size refuses it.
namespace {

std::map<int, std::string> Dumped(const Lines &lines) { return DumpedBalls(lines, 0, "Grn2D>"); }

class PlaneBrickSaveJobTest : public MpiJob {
protected:
    static JobResult RunPlaneJob(int ranks, const std::string &called) {
        return RunJob(ranks, RootLines, RankLines, called, GRN2D_PATH);
    }
};

} // namespace

TEST_F(PlaneBrickSaveJobTest, EachRankSavesAndRestoresItsPart) {
    const std::string model =
        PlaneBrickMultiLines("build set proc 1 1 0\nbuild set proc 1 3 0\n") + BallDumpDefinition(2);
    const ProgramResult whole =
        RunProgram({.program = GRN2D_PATH,
                    .input = PlaneBrickMultiLines() + BallDumpDefinition(2) + "cycle 50\ndump\nquit\n"});
    const JobResult saved = RunPlaneJob(2, model + "cycle 20\nsave ../../s.sav\n");
    ASSERT_FALSE(saved.run.timedOut);
    ASSERT_EQ(saved.run.exitCode, 0) << saved.run.out << saved.run.err;
    const std::filesystem::path files = saved.run.directory.parent_path();
    for (const char *name : {"s-mpi0.sav", "s-mpi1.sav"})
        ASSERT_TRUE(std::filesystem::exists(files / name)) << name;
    const std::string restore = "restore " + (files / "s.sav").string() + "\n";
    const JobResult again = RunPlaneJob(2, restore + "cycle 30\ndump\n");
    ASSERT_FALSE(again.run.timedOut);
    EXPECT_EQ(again.run.exitCode, 0) << again.run.out << again.run.err;
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(Dumped(again.ranks[r]), OwnBalls(Dumped(whole.outLines), {0, 1, 0, 1}, r)) << r;
    // One process without MPI is a job of one.
    const ProgramResult alone = RunProgram(
        {.program = GRN2D_PATH, .input = "restore " + (files / "s-mpi0.sav").string() + "\nquit\n"});
    EXPECT_EQ(Count(alone.outLines, "*** Unable to agree on number of processors"), 1) << alone.out;
}
