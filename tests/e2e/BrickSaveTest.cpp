#include "tests/e2e/BallDump.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// A multi-processor brick model with ball, matrix and element cells in the save file, on one
// process: saved, restored and continued, it computes what the uninterrupted run computes.
namespace {

// The two balls of the periodic box [0, 4] pressed together across the x faces, captured and set up
// in four cells along x: balls, matrix, element, balls; with an element stiffness table "k.dat".
std::string Model(const std::string &beforeSetUp = "") {
    return "set periodic on 0 4 0 4 0 4\n"
           "ball x 0.3 y 1 z 2 rad 0.5 id 1\nball x 3.6 y 1 z 2 rad 0.5 id 2\n"
           "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
           "build set size 4 1 1\nbuild set per 4 1 1\nbuild set matrix 1 0 0\nbuild set dmatrix 2 0 0\n"
           "build read k.dat\n" +
           beforeSetUp + "build multi 0 0 0\n" + BallDumpFunction;
}

// A diagonal stiffness table with a coupling between the same direction of neighbouring nodes.
std::string StiffnessFile() {
    std::string text;
    for (int row = 1; row <= 24; ++row)
        for (int column = 1; column <= 24; ++column)
            text += std::to_string(row) + " " + std::to_string(column) + " " +
                    (row == column                              ? "1e5"
                     : (row - column == 3 || column - row == 3) ? "-1e4"
                                                                : "0") +
                    "\n";
    return text;
}

// The save file's header, which ends with the time of the save.
constexpr std::size_t HeaderBytes = 50;

ProgramResult RunBrick(const std::string &lines) {
    return RunProgram(
        {.program = GRN3D_PATH, .input = lines + "quit\n", .files = {{"k.dat", StiffnessFile()}}});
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
