#include "tests/e2e/BallDump.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <map>
#include <string>
#include <vector>

// grn2d's "build multi" in MPI jobs: the brick captured on every rank, spread over four cells along x;
// each rank holds the disks of the cells it owns, where one process puts them, and knows every
// cell's owner.
namespace {

// The brick model with "dump" and "cells".
std::string Model(const std::string &processors) {
    return PlaneBrickMultiLines(processors) + BallDumpDefinition(2) + PlaneCellsFunction;
}

std::string Report(const std::string &processors) { return Model(processors) + "dump\ncells\n"; }

const char *const Version = "GRN2D Version 3.10-258 ";
const char *const Multi = "Grn2D>build multi 0 0";

class PlaneBrickMultiJobTest : public MpiJob {
protected:
    static JobResult RunPlaneJob(int ranks, const std::string &called) {
        return RunJob(ranks, RootLines, RankLines, called, GRN2D_PATH);
    }

    // The four cells set up by one process without MPI: disks 4c + 1 .. 4c + 4 are cell c's.
    static const std::map<int, std::string> &OneProcess() {
        static const std::map<int, std::string> disks = [] {
            const ProgramResult run = RunProgram({.program = GRN2D_PATH, .input = Report("") + "quit\n"});
            EXPECT_EQ(Answer(run.outLines, Multi), MultiAlone()) << run.out;
            return DumpedBalls(run.outLines, 0, "Grn2D>");
        }();
        return disks;
    }
};

} // namespace

// Each rank gets the brick and the cell matrix from rank 0 and makes the disks of its own cells, cell
// by cell, where one process makes them.
TEST_F(PlaneBrickMultiJobTest, EachRankHoldsTheDisksOfItsCells) {
    ASSERT_EQ(OneProcess().size(), 16u);
    for (const CellOwners &job : FourCellJobs()) {
        Lines owners;
        for (const int owner : job.owners)
            owners.push_back(std::to_string(owner) + " 1");
        const JobResult run = RunPlaneJob(job.ranks, Report(ProcessorLines(job.owners, " 0")));
        ASSERT_FALSE(run.run.timedOut) << job.ranks;
        EXPECT_EQ(run.run.exitCode, 0) << run.run.out << run.run.err;
        for (int r = 0; r < job.ranks; ++r) {
            SCOPED_TRACE("rank " + std::to_string(r) + " of " + std::to_string(job.ranks));
            const Lines &lines = run.ranks[r];
            EXPECT_EQ(Answer(lines, Multi), MultiAnswer(job.ranks, r));
            EXPECT_EQ(DumpedBalls(lines, 0, "Grn2D>"), OwnBalls(OneProcess(), job.owners, r));
            Lines cells{"4 " + std::to_string(job.ranks) + " " + std::to_string(r) + " 0"};
            cells.insert(cells.end(), owners.begin(), owners.end());
            EXPECT_EQ(Answer(lines, "Grn2D>cells"), cells);
        }
    }
}

// A cell of rank 3 in a job of three: every rank refuses before anything is sent, and goes on.
TEST_F(PlaneBrickMultiJobTest, ARequestForAMissingRankIsRefusedOnEveryRank) {
    const JobResult run = RunPlaneJob(3, Model("build set proc 3 1 0\n"));
    ASSERT_FALSE(run.run.timedOut);
    EXPECT_EQ(run.run.exitCode, 1) << run.run.out << run.run.err;
    for (const Lines &lines : run.ranks) {
        EXPECT_EQ(Answer(lines, Multi), (Lines{" Making multi-processor model ... ",
                                               "*** Not enough processors to meet BUILD request"}));
        EXPECT_EQ(Count(lines, Version), 1) << "the lines after it still run";
    }
}
