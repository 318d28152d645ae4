#include "tests/e2e/BallDump.h"
#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>

// grn2d's multi-processor brick model saved by the ranks of an MPI job: each rank writes its own
// file, which a job of the same size restores and continues; a job of another size refuses it.
namespace {

std::map<int, std::string> Dumped(const Lines &lines) { return DumpedBalls(lines, 0, "Grn2D>"); }

class PlaneBrickSaveJobTest : public MpiJob {
protected:
    static JobResult RunPlaneJob(int ranks, const std::string &called,
                                 std::map<std::string, std::string> files = {}) {
        return RunJob(ranks, RootLines, RankLines, called, GRN2D_PATH, std::move(files));
    }
};

} // namespace

TEST_F(PlaneBrickSaveJobTest, EachRankSavesAndRestoresItsPart) {
    const std::string model =
        PlaneBrickMultiLines(ProcessorLines({0, 1, 0, 1}, " 0")) + BallDumpDefinition(2);
    const ProgramResult whole =
        RunProgram({.program = GRN2D_PATH,
                    .input = PlaneBrickMultiLines() + BallDumpDefinition(2) + "cycle 50\ndump\nquit\n"});
    const JobResult saved = RunPlaneJob(2, model + "cycle 20\nsave ../../s.sav\n");
    const std::string restore = SavedByEveryRank(saved, 2);
    ASSERT_FALSE(HasFailure());
    const JobResult again = RunPlaneJob(2, restore + "cycle 30\ndump\n");
    ASSERT_FALSE(again.run.timedOut);
    EXPECT_EQ(again.run.exitCode, 0) << again.run.out << again.run.err;
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(Dumped(again.ranks[r]), OwnBalls(Dumped(whole.outLines), {0, 1, 0, 1}, r)) << r;
    // One process without MPI is a job of one.
    const ProgramResult alone = RunProgram(
        {.program = GRN2D_PATH,
         .input = "restore " + (saved.run.directory.parent_path() / "s-mpi0.sav").string() + "\nquit\n"});
    EXPECT_EQ(Count(alone.outLines, "*** Unable to agree on number of processors"), 1) << alone.out;
}

// A rank that could not restore its file (cut short, every bit flipped, one process's file) was left
// without the brick model the other rank restored, and the next cycle waited for ever. Every rank now
// hears of the failure and keeps the model it had: each cycle after runs on both ranks, and the job's
// own files then go on as if never stopped.
TEST_F(PlaneBrickSaveJobTest, ARankThatCannotRestoreItsFileLeavesEveryRankTheModelItHad) {
    const std::string model = PlaneBrickMultiLines() + BallDumpDefinition(2);
    const ProgramResult whole =
        RunProgram({.program = GRN2D_PATH, .input = model + "cycle 50\ndump\nquit\n"});
    const ProgramResult single =
        RunProgram({.program = GRN2D_PATH, .input = model + "cycle 20\nsave one.sav\nquit\n"});
    const JobResult saved = RunPlaneJob(2, PlaneBrickMultiLines(ProcessorLines({0, 1, 0, 1}, " 0")) +
                                               BallDumpDefinition(2) + "cycle 20\nsave ../../s.sav\n");
    const JobResult again = RunUnrestorableJob(GRN2D_PATH, "Grn2D>", saved, single);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(Dumped(again.ranks[r]), OwnBalls(Dumped(whole.outLines), {0, 1, 0, 1}, r)) << r;
}

// Cells of every kind, with nodes held and moving and a disk deleted before the save: the job of two
// that owns cells 0 and 2 on rank 0 and 1 and 3 on rank 1 saves after 40 steps, a job of two restores
// the files without the stiffness table and goes on for 60, and the disks end where one process
// puts them in 100 uninterrupted steps.
TEST_F(PlaneBrickSaveJobTest, EachRankSavesAndRestoresCellsOfEveryKind) {
    const std::string commands =
        "fix x y range x 4 8\nprop yvelocity 0.5 range x 8 12\ndelete balls range x 12.2 12.4\n";
    const ProgramResult one = RunProgram({.program = GRN2D_PATH,
                                          .input = PlaneBrickMixedLines("", "k.dat") + commands +
                                                   BallDumpDefinition(2) + "cycle 100\ndump\nquit\n",
                                          .files = {{"k.dat", BrickStiffnessFile(2)}}});
    EXPECT_FALSE(AnyErrorLine(one.outLines)) << one.out;
    // Cell 0's disks are 1 to 4, cell 3's 5 to 8 (5 deleted).
    const std::map<int, std::string> all = Dumped(one.outLines);
    ASSERT_EQ(all.size(), 7u) << one.out;
    std::map<int, std::string> cell0, cell3;
    for (const auto &[id, disk] : all)
        (id <= 4 ? cell0 : cell3)[id <= 4 ? id : id - 4] = disk;
    const JobResult saved =
        RunPlaneJob(2,
                    PlaneBrickMixedLines("build set proc 1 1 0\nbuild set proc 1 3 0\n", "../k.dat") +
                        commands + "cycle 40\nsave ../../s.sav\n",
                    {{"k.dat", BrickStiffnessFile(2)}});
    const std::string restore = SavedByEveryRank(saved, 2);
    ASSERT_FALSE(HasFailure());
    const JobResult again = RunPlaneJob(2, restore + BallDumpDefinition(2) + "cycle 60\ndump\n");
    ASSERT_FALSE(again.run.timedOut);
    EXPECT_EQ(again.run.exitCode, 0) << again.run.out << again.run.err;
    for (int r = 0; r < 2; ++r)
        EXPECT_FALSE(AnyErrorLine(again.ranks[r])) << r;
    EXPECT_EQ(Dumped(again.ranks[0]), cell0);
    EXPECT_EQ(Dumped(again.ranks[1]), cell3);
}
