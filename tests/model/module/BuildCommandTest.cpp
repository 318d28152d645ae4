/*
 * Runs the build command on text lines and checks the brick model it makes and fills: cell kinds,
 * processors, periodic lengths and the stiffness table. Build turns a raised error into its text,
 * so a test compares strings. The model hangs from the global ModelState, where the command and
 * the multi_ intrinsics both find it; BrickBuildTest puts an empty one there, while
 * BuildCommandTest starts without. Cells exist after "size", which therefore comes before any test
 * that addresses a cell.
 */
#include "model/module/BuildCommand.h"

#include "kernel/core/TVRExcept.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "tests/model/CommandLine.h"
#include "tests/model/IntrinsicCall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class BuildCommandTest : public IntrinsicFixture {
protected:
    // The error text of "build" on the line; empty when nothing was raised.
    static std::string Build(const char *line) {
        CommandLine text(line);
        // Steps past the word "build", which error messages count as parameter 0.
        text.command.Skip();
        try {
            BuildCommand(text.command, text.console);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
};

// A brick model without cells, as "pbrick" or "multi" leave it before "size".
class BrickBuildTest : public BuildCommandTest {
protected:
    // ModelState holds the model from here on, and Clear deletes it, so tests do not delete it
    // themselves.
    void SetUp() override {
        BuildCommandTest::SetUp();
        ModelState::Instance().brickModel = NewBrickModel();
    }
    static BrickModel &Model() { return *ModelState::Instance().brickModel; }
};

// A text file in the temporary folder, removed at the end.
struct TempText {
    // The process id keeps test programs running side by side off each other's file. Within one
    // process the path is fixed, so two of these must not be alive at once.
    explicit TempText(const std::string &text)
        : path((std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_stiffness.mat"))
                   .string()) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // command opens the file.
        std::ofstream(path) << text;
    }
    ~TempText() { std::filesystem::remove(path); }
    const std::string path;
};

} // namespace

// An empty brick model has no cells: every cell index is out of bounds; "proc" reads its processor
// before the indices.
TEST_F(BuildCommandTest, CellIndicesOfAnEmptyBrickModelAreOutOfBounds) {
    ModelState::Instance().brickModel = NewBrickModel();
    const std::string outside = "Given index number(s) out of bounds";
    for (const char *line : {"build set matrix 0 0 0", "build set null 0 0 0", "build set dmatrix 0 0 0",
                             "build set hsmatrix -1 0 0", "build set proc 3 0 0 0", "build s p 0 0 0 0"})
        EXPECT_EQ(Build(line), outside) << line;
    // Counting "build" as 0, proc is parameter 2 and the zeros are 3, 4 and 5. The first zero is
    // the processor, so the third cell index is missing at 6.
    EXPECT_EQ(Build("build set proc 0 0 0"), "Missing parameter 6");
    EXPECT_EQ(Build("build set matrix 0 0"), "Missing parameter 5");
    EXPECT_EQ(Build("build set bogus 0 0 0"), "Unrecognized parameter 2 (bogus)");
    // An unknown word right after "build" raises nothing, unlike an unknown word after "set".
    EXPECT_EQ(Build("build junk junk"), "");
}

// Without a brick model "assembly", "set" and "read" take only their keyword; "pbrick" and "multi"
// make the model first, so it stays when their work fails.
TEST_F(BuildCommandTest, OnlyPbrickAndMultiMakeTheBrickModel) {
    // Here "set" is taken alone, so the next word is read as a new keyword and refused as
    // parameter 2.
    EXPECT_EQ(Build("build set matrix 0 0 0"), "Unrecognized parameter 2 (matrix)");
    EXPECT_EQ(Build("build assembly 1 1 1"), "Unrecognized parameter 2 (1)");
    EXPECT_EQ(Build("build read matrix.txt"), "Unrecognized parameter 2 (matrix.txt)");
    EXPECT_EQ(Build("build junk read"), "");
    EXPECT_EQ(ModelState::Instance().brickModel, nullptr);
    // The third count is missing, but the model has been made by then, as the next check shows.
    EXPECT_EQ(Build("build multi 1 1"), "Missing parameter 4");
    EXPECT_NE(ModelState::Instance().brickModel, nullptr);
    ModelFixture::Clear();
    EXPECT_EQ(ModelState::Instance().brickModel, nullptr) << "a reset deletes it";
    EXPECT_NE(Build("build pbrick"), "");
    EXPECT_NE(ModelState::Instance().brickModel, nullptr);
}

TEST_F(BrickBuildTest, BuildSetShapesTheCellsOnce) {
    // One line may chain several "set" groups, and they act in order: the matrix and proc groups
    // need the cells that size makes. In the proc group the first 1 is the processor and 1 0 0 the
    // cell.
    EXPECT_EQ(Build("build set size 2 1 1 set matrix 1 0 0 set proc 1 1 0 0"), "");
    ASSERT_EQ(Model().CellCount(), 2);
    EXPECT_EQ(Model().CellKind(1), BrickCell::Matrix);
    EXPECT_EQ(Model().CellProcessor(1), 1);
    EXPECT_EQ(Model().CellKind(0), BrickCell::Balls);
    EXPECT_EQ(Model().CellProcessor(0), 0);
    EXPECT_EQ(Build("build set size 3 3 3"), "Brick model is already created");
    EXPECT_EQ(Model().CellCount(), 2);
    // With two cells along x the valid indices are 0 and 1, so 2 is the first one outside.
    EXPECT_EQ(Build("build set null 2 0 0"), "Given index number(s) out of bounds");
    EXPECT_EQ(Build("build junk"), "");
    EXPECT_EQ(Model().CellKind(0), BrickCell::Balls);
    EXPECT_EQ(Model().CellKind(1), BrickCell::Matrix);
    // The indices of a cell: c = i + nx (j + ny k).
    EXPECT_EQ(Model().CellIndex(1, 0, 0), 1);
}

TEST_F(BrickBuildTest, AMatrixOfNoCellsOrTooManyIsRefused) {
    // The last line asks for 65536 * 65536 * 2 = 2^33 cells. That product wraps to 0 in 32 bits,
    // so the count has to be checked without such wrapping.
    for (const char *line :
         {"build set size 0 1 1", "build set size 2 -1 1", "build set size 65536 65536 2"}) {
        EXPECT_EQ(Build(line), "Given index number(s) out of bounds") << line;
        EXPECT_EQ(Model().CellCount(), 0) << line;
        EXPECT_TRUE(Model().OutOfBounds(0, 0, 0));
    }
}

TEST_F(BrickBuildTest, PeriodicLengthsAreCountsOfTheBrickSize) {
    ModelState &state = ModelState::Instance();
    // The bounds must be set before the command, which turns counts into lengths: box sides 2, 3
    // and 4 times counts 2, 1 and 0 give 4, 3 and 0.
    state.periodicLow = Vector3D(0, 0, 0);
    state.periodicHigh = Vector3D(2, 3, 4);
    EXPECT_EQ(Build("build set per 2 1 0"), "");
    EXPECT_EQ(std::vector<int32_t>(Model().periodicCounts, Model().periodicCounts + 3),
              (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(std::vector<double>(Model().periodicLengths, Model().periodicLengths + 3),
              (std::vector<double>{4.0, 3.0, 0.0}));
}

TEST_F(BrickBuildTest, TheStiffnessFileGivesItsFirst576LinesInOrder) {
    std::vector<std::string> lines;
    for (int n = 0; n < BrickModel::StiffnessEntries; ++n) {
        // Every value encodes its own place: n = 25 gives row 2, column 2 and value 2.02. A
        // mixed-up entry therefore shows in the comparison.
        const int r = n / 24 + 1, c = n % 24 + 1;
        lines.push_back(std::to_string(r) + " " + std::to_string(c) + " " + std::to_string(r + c / 100.0));
    }
    // The fixed seed repeats the same order on each run. Shuffled lines show that entries keep
    // file order and are not sorted by row and column.
    std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
    // Makes the last line a duplicate of the first. Both must be kept as separate entries, with
    // neither merged nor dropped.
    lines.back() = lines.front();
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    const TempText file(text + "1 1 99\n");
    EXPECT_EQ(Build(("build read " + file.path).c_str()), "");
    ASSERT_EQ(Model().stiffness.size(), 576u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const StiffnessEntry &e = Model().stiffness[k];
        // Rows and columns count from 1 in the file and from 0 in memory. std::to_string prints
        // six decimals on both sides, so the texts can be compared directly.
        const std::string read =
            std::to_string(e.row + 1) + " " + std::to_string(e.column + 1) + " " + std::to_string(e.value);
        EXPECT_EQ(read, lines[k]) << k;
    }
    EXPECT_EQ(Model().stiffness.back().row, Model().stiffness.front().row);
    EXPECT_EQ(Model().stiffness.back().column, Model().stiffness.front().column);
}

TEST_F(BrickBuildTest, ABadStiffnessLineOrAShortFileIsRefused) {
    const std::string good = "1 1 2.5\n2 3 -1.0\n";
    std::string short575;
    for (int n = 0; n < 575; ++n)
        short575 += "1 1 1.0\n";
    // Row 25 is just above the range 1 to 24 and row 0 just below it; the third file is one line
    // short of 576.
    for (const std::string &text : {good + "25 1 1.0\n", good + "0 3 1.0\n", short575}) {
        const TempText file(text);
        EXPECT_EQ(Build(("build read " + file.path).c_str()), "Error reading matrix file");
        // The table has its full size even after a failed read, so the last entry can be examined.
        ASSERT_EQ(Model().stiffness.size(), 576u);
        // The entries not read are zero: they add nothing.
        const StiffnessEntry &last = Model().stiffness.back();
        EXPECT_EQ(last.row, 0);
        EXPECT_EQ(last.column, 0);
        EXPECT_EQ(last.value, 0.0);
    }
    EXPECT_EQ(Model().stiffness[1].row, 0) << "the second good line of the first file was read";
    EXPECT_EQ(Build("build read nosuch.mat"), "Error opening file nosuch.mat");
}

TEST_F(BrickBuildTest, TheDurvAccessorsReadAndWriteTheCellsSharedRecords) {
    ASSERT_EQ(Build("build set size 2 1 1 set matrix 1 0 0 set proc 1 1 0 0"), "");
    EXPECT_EQ(IntrinsicCall("multi_totBrick").Integer(), 2);
    EXPECT_EQ(IntrinsicCall("multi_totProc").Integer(), 1);
    // This process remains number 0 of 1, even though a cell has been assigned to processor 1.
    EXPECT_EQ(IntrinsicCall("multi_thisProc").Integer(), 0);
    EXPECT_EQ(IntrinsicCall("multi_rootProc").Integer(), 0);
    EXPECT_EQ(IntrinsicCall("multi_BrickType").Int(1).Integer(), 2);
    EXPECT_EQ(IntrinsicCall("multi_numProc").Int(1).Integer(), 1);
    IntrinsicCall("multi_BrickData").Int(1).Int(2).SetInt(5);
    EXPECT_EQ(IntrinsicCall("multi_BrickData").Int(1).Int(2).Integer(), 5);
    uint8_t bytes[TransferRecord::Bytes];
    Model().Cell(1)->shared.Write(bytes);
    // Integer item 2 occupies bytes 24 to 27 of the written record, lowest byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 24, bytes + 28), (std::vector<uint8_t>{5, 0, 0, 0}));
    IntrinsicCall("multi_FBrickData").Int(0).Int(2).Set(1.5);
    // Real items are not shifted by one constant: item 2 is reals[3], but item 9 is reals[13].
    // Both are checked for that reason.
    EXPECT_EQ(Model().Cell(0)->shared.reals[3], 1.5);
    EXPECT_EQ(Model().Cell(0)->shared.reals[2], 0.0);
    Model().Cell(0)->shared.reals[13] = -4.0;
    EXPECT_EQ(IntrinsicCall("multi_FBrickData").Int(0).Int(9).Real(), -4.0);
    // A cell outside the matrix reads 0 and takes nothing.
    IntrinsicCall("multi_BrickData").Int(2).Int(0).SetInt(9);
    IntrinsicCall("multi_FBrickData").Int(-1).Int(0).Set(9.0);
    EXPECT_EQ(IntrinsicCall("multi_BrickData").Int(2).Int(0).Integer(), 0);
    EXPECT_EQ(IntrinsicCall("multi_BrickType").Int(2).Integer(), 0);
    EXPECT_EQ(IntrinsicCall("multi_numProc").Int(-1).Integer(), 0);
    // An item beyond the record's user data reads 0 and takes nothing.
    const TransferRecord before = Model().Cell(0)->shared;
    // Real items run from 0 to 9, so -1 and 10 are the nearest misses on each side. Integer items
    // end at 2, which makes 3 the nearest miss in the next loop.
    for (const int t : {-1, 10, 15}) {
        IntrinsicCall("multi_FBrickData").Int(0).Int(t).Set(7.0);
        EXPECT_EQ(IntrinsicCall("multi_FBrickData").Int(0).Int(t).Real(), 0.0) << t;
    }
    for (const int t : {-1, 3, 7}) {
        IntrinsicCall("multi_BrickData").Int(0).Int(t).SetInt(7);
        EXPECT_EQ(IntrinsicCall("multi_BrickData").Int(0).Int(t).Integer(), 0) << t;
    }
    uint8_t kept[TransferRecord::Bytes], now[TransferRecord::Bytes];
    // Comparing the written bytes shows that none of the refused writes landed elsewhere in the
    // record.
    before.Write(kept);
    Model().Cell(0)->shared.Write(now);
    EXPECT_EQ(std::vector<uint8_t>(now, now + TransferRecord::Bytes),
              std::vector<uint8_t>(kept, kept + TransferRecord::Bytes));
}

TEST_F(BrickBuildTest, PutCodeInExtraMarksTheOwnBallCellsPairBallsCellByCell) {
    ASSERT_EQ(Build("build set size 2 2 1"), "");
    // Set before the balls are made, so that each one has a second extra value to receive the
    // code.
    BallList::Instance().SetExtraCount(2);
    std::vector<Ball *> made;
    // Cell c holds balls 10 c + 1 (an image pair's ball), 10 c + 2 (a master pair's) and 10 c + 3
    // (in both), then one whose pair has no partner.
    for (int32_t c = 0; c < 4; ++c) {
        BrickCell &cell = *Model().Cell(c);
        for (int32_t b = 1; b <= 4; ++b)
            cell.balls.push_back(LoneBall(Vector3D(10.0 * c + 2.0 * b, 0, 0), 0.5, uint32_t(10 * c + b)));
        // The first number of a pair is the ball's index in the cell and the second its partner,
        // with -1 for none. Ball index 3 has no partner, so it is not visited and its extra value
        // stays 0.
        cell.imagePairs = std::make_shared<std::vector<BrickPair>>(
            std::vector<BrickPair>{{0, 5, 1, 0, 0}, {2, 5, 1, 0, 0}, {3, -1, 1, 0, 0}});
        cell.masterPairs = std::make_shared<std::vector<BrickPair>>(
            std::vector<BrickPair>{{1, 5, -1, 0, 0}, {2, 5, -1, 0, 0}});
    }
    // Cell 3's image-pair ball is gone.
    BrickCell &last = *Model().Cell(3);
    // The ball leaves the global list before it is deleted, and the cell's pointer is cleared so
    // that the visit can skip the empty place.
    last.balls[0]->Remove();
    delete last.balls[0];
    last.balls[0] = nullptr;
    std::vector<int32_t> order;
    Model().VisitOwnBalls([&](Ball &ball, int32_t) { order.push_back(ball.id); });
    // Cells come in the order 0, 2, 1, 3: the y index runs fastest, although the cell number grows
    // along x first. Within a cell the image pairs precede the master pairs, so the ball in both
    // appears twice. Cell 3 lacks ball 31.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 2, 3, 21, 23, 22, 23, 11, 13, 12, 13, 33, 32, 33}));
    // The intrinsic counts extra values from 1, so 2 is the one read below as At(1).
    EXPECT_EQ(IntrinsicCall("multi_putCodeInExtra").Int(2).Integer(), 0);
    for (int32_t c = 0; c < 4; ++c) {
        const auto extra = [&](int32_t b) {
            return Model().Cell(c)->balls[size_t(b)]->ExtraValues().At(1).GetIntInRange(0, 9);
        };
        // Ball 0 of cell 3 was deleted above and its pointer is null, so it must not be read.
        if (c != 3) {
            EXPECT_EQ(extra(0), 2) << c;
        }
        EXPECT_EQ(extra(1), 1) << c;
        // This ball is in both lists. The image pass writes 2 and the later master pass replaces
        // it with 1, so the order of the passes decides the result.
        EXPECT_EQ(extra(2), 1) << c;
        EXPECT_EQ(extra(3), 0) << c;
    }
    // Past a ball's extra values: the balls visited before it keep their new value. Cell 0, the first
    // visited, has a third extra value; cell 2, the next, has not.
    for (Ball *ball : Model().Cell(0)->balls)
        ball->ResizeExtras(3);
    // Cell 0 is coded completely, then the first ball of cell 2 has no third value and raises the
    // error. Earlier writes are not undone.
    EXPECT_EQ(ErrorOf([] { IntrinsicCall("multi_putCodeInExtra").Int(3).Integer(); }),
              "Extra array index too large");
    EXPECT_EQ(Model().Cell(0)->balls[0]->ExtraValues().At(2).GetIntInRange(0, 9), 2);
    EXPECT_EQ(Model().Cell(0)->balls[1]->ExtraValues().At(2).GetIntInRange(0, 9), 1);
    EXPECT_EQ(ErrorOf([] { IntrinsicCall("multi_putCodeInExtra").Int(0).Integer(); }),
              "Extra array index too large");
}

TEST_F(BrickBuildTest, ANewModelDropsTheBrickModel) {
    ASSERT_EQ(Build("build set size 3 2 2"), "");
    // Gives the cells storage of their own, so that the reset has nodes and items to release as
    // well as the cells.
    Model().Cell(0)->nodes = std::make_unique<BrickNode[]>(8);
    Model().Cell(0)->nodeCount = 8;
    Model().Cell(1)->items.resize(4);
    EXPECT_EQ(IntrinsicCall("multi_totBrick").Integer(), 12);
    ModelFixture::Clear();
    EXPECT_EQ(ModelState::Instance().brickModel, nullptr);
    // With no brick model the intrinsic answers 0 and raises no error.
    EXPECT_EQ(IntrinsicCall("multi_totBrick").Integer(), 0);
}
