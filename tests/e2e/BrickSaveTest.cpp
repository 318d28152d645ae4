#include "tests/e2e/BallDump.h"
#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// A multi-processor brick model with ball, matrix and element cells in the save file, on one
// process: saved, restored and continued, it computes what the uninterrupted run computes.
namespace {

std::string Model(const std::string &beforeSetUp = "") {
    return BrickModelLines(beforeSetUp) + BallDumpFunction;
}

// The save file's header, which ends with the time of the save.
constexpr std::size_t HeaderBytes = 50;

ProgramResult RunBrick(const std::string &lines) {
    return RunProgram(
        {.program = GRN3D_PATH, .input = lines + "quit\n", .files = {{"k.dat", BrickStiffnessFile()}}});
}

} // namespace

TEST(BrickSaveTest, RestoredModelContinuesAsTheUninterruptedRun) {
    const ProgramResult whole = RunBrick(Model() + "cycle 50\ndump\n");
    const ProgramResult split = RunBrick(
        Model() + "cycle 20\nsave a.sav\nrestore a.sav\nsave b.sav\nnew\nrestore b.sav\ncycle 30\ndump\n");
    EXPECT_FALSE(AnyErrorLine(split.outLines)) << split.out;
    // Past the header, whose save time may be another second.
    const std::string saved = split.FileText("a.sav");
    ASSERT_GT(saved.size(), 1000u);
    EXPECT_EQ(split.FileText("b.sav").substr(HeaderBytes), saved.substr(HeaderBytes));
    EXPECT_EQ(DumpedBalls(whole.outLines).size(), 8u) << whole.out;
    EXPECT_EQ(DumpedBalls(split.outLines), DumpedBalls(whole.outLines));
}

// A deleted ball of a ball cell has no place in the ball list: it is saved as none and restores as
// none, and the cell's other balls find theirs.
TEST(BrickSaveTest, ADeletedBallOfACellStaysDeleted) {
    const std::string deleted = Model() + "cycle 5\ndelete balls 2\n";
    const ProgramResult whole = RunBrick(deleted + "cycle 20\ndump\n");
    const ProgramResult split =
        RunBrick(deleted + "save a.sav\nnew\nrestore a.sav\nsave b.sav\ncycle 20\ndump\n");
    EXPECT_FALSE(AnyErrorLine(split.outLines)) << split.out;
    const auto balls = DumpedBalls(split.outLines);
    EXPECT_EQ(balls.size(), 7u) << split.out;
    EXPECT_EQ(balls.count(2), 0u);
    EXPECT_EQ(balls, DumpedBalls(whole.outLines));
}
