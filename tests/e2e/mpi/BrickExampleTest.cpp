/*
 * Checks that splitting the example's model over two ranks leaves its printed results unchanged.
 * The parallel job's mixed output is first sorted by rank, then each rank's answers are compared
 * with fixed values, and finally a serial run must print the same ball count and kinetic energy as
 * rank 0.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

// examples/brick_mpi.dat run as its header says: by mpirun on two ranks, each line tagged with its
// rank, and by one process without MPI.
namespace {

const std::string Example = std::string(EXAMPLES_DIR) + "/brick_mpi.dat";

class BrickExampleTest : public MpiJob {
protected:
    // Each rank's lines, from the tags mpirun puts before them.
    static std::vector<Lines> RankLines(const ProgramResult &job, int ranks) {
        std::vector<Lines> lines(static_cast<std::size_t>(ranks));
        const std::regex tagged(R"(^\[\d+,(\d+)\]<stdout>:(.*)$)");
        std::smatch match;
        // A line "[1,0]<stdout>:n_balls = 16" adds "n_balls = 16" to lines[0]. Lines without a
        // stdout tag are dropped, and the rank test keeps the index inside the vector.
        for (const std::string &line : job.outLines)
            if (std::regex_match(line, match, tagged) && std::stoi(match[1]) < ranks)
                lines[std::stoul(match[1])].push_back(match[2]);
        return lines;
    }
};

} // namespace

TEST_F(BrickExampleTest, TwoRanksComputeWhatOneProcessComputes) {
    // Both ranks share mpirun's output, so RankLines depends on --tag-output to tell them apart.
    ProgramRun run{MPIRUN_PATH,
                   {"--oversubscribe", "--tag-output", "-np", "2", GRN3D_PATH, "mpi", Example, "quit"}};
    run.timeout = std::chrono::seconds(60);
    const ProgramResult job = RunProgram(run);
    ASSERT_FALSE(job.timedOut);
    EXPECT_EQ(job.exitCode, 0) << job.out << job.err;
    const std::vector<Lines> ranks = RankLines(job, 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Answer(ranks[r], "Grn3D>build multi 0 0 0"), MultiAnswer(2, r)) << r;
        EXPECT_FALSE(AnyErrorLine(ranks[r])) << r;
    }
    // Rank 0 prints totals for the whole model, rank 1 half of them: 8 of 16 balls, and
    // 1.456959976977e+03 of 2.913919953954e+03.
    EXPECT_EQ(Answer(ranks[0], "Grn3D>print n_balls"), Lines{"n_balls = 16"});
    EXPECT_EQ(Answer(ranks[0], "Grn3D>print kinetic"), Lines{"kinetic = 2.913919953954e+03"});
    EXPECT_EQ(Answer(ranks[1], "Grn3D>print n_balls"), Lines{"n_balls = 8"});
    EXPECT_EQ(Answer(ranks[1], "Grn3D>print kinetic"), Lines{"kinetic = 1.456959976977e+03"});

    const ProgramResult one = RunProgram({.program = GRN3D_PATH, .arguments = {Example, "quit"}});
    EXPECT_EQ(one.exitCode, 0) << one.out;
    EXPECT_EQ(Answer(one.outLines, "Grn3D>build multi 0 0 0"), MultiAlone());
    EXPECT_EQ(Answer(one.outLines, "Grn3D>print n_balls"), Lines{"n_balls = 16"});
    // The printed text is compared, so agreement is to the twelve decimals shown.
    EXPECT_EQ(Answer(one.outLines, "Grn3D>print kinetic"), Answer(ranks[0], "Grn3D>print kinetic"));
}
