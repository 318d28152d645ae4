#include "tests/e2e/BallDump.h"
#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// grn2d's brick model in the save file: saved, restored and continued as the uninterrupted run.
namespace {

// The save file's header, which ends with the time of the save.
constexpr std::size_t HeaderBytes = 50;

ProgramResult Run2d(const std::string &lines, std::map<std::string, std::string> files = {}) {
    files["k.dat"] = BrickStiffnessFile(2);
    return RunProgram({.program = GRN2D_PATH, .input = lines + "quit\n", .files = files});
}

// The one-process multi-processor model of ball, matrix, element and ball cells; a disk of the last
// cell deleted, so that the cell keeps its own links and an empty entry.
std::string Model() {
    return PlaneBrickMultiLines("build set matrix 1 0\nbuild set dmatrix 2 0\nbuild read k.dat\n") +
           BallDumpDefinition(2) + "cycle 5\ndelete balls 6\n";
}

std::map<int, std::string> Dumped(const ProgramResult &result, int occurrence = 0) {
    return DumpedBalls(result.outLines, occurrence, "Grn2D>");
}

// The model's brick section begins with the origin (0, 0) and the counts of four disks and two
// contacts, followed by the first disk's radius.
std::size_t BrickSection(const std::string &file) {
    std::string start(32, '\0');
    const int32_t counts[2] = {4, 2};
    const double radius = 0.5;
    std::memcpy(start.data() + 16, counts, 8);
    std::memcpy(start.data() + 24, &radius, 8);
    return file.find(start);
}

} // namespace

TEST(PlaneBrickSaveTest, RestoredModelContinuesAsTheUninterruptedRun) {
    const ProgramResult whole = Run2d(Model() + "cycle 20\ndump\ncycle 100\ndump\n");
    const ProgramResult split =
        Run2d(Model() + "cycle 20\nsave a.sav\nnew\nrestore a.sav\nsave b.sav\ncycle 100\ndump\n");
    EXPECT_FALSE(AnyErrorLine(whole.outLines)) << whole.out;
    EXPECT_FALSE(AnyErrorLine(split.outLines)) << split.out;
    const std::string saved = split.FileText("a.sav");
    ASSERT_NE(BrickSection(saved), std::string::npos);
    EXPECT_EQ(split.FileText("b.sav").substr(HeaderBytes), saved.substr(HeaderBytes));
    // Eight disks of the two ball cells but the deleted one, moved by the nodes beside them.
    const auto before = Dumped(whole, 0);
    const auto after = Dumped(whole, 1);
    EXPECT_EQ(after.size(), 7u) << whole.out;
    EXPECT_EQ(after.count(6), 0u);
    EXPECT_NE(after, before);
    EXPECT_EQ(Dumped(split), after);
}

// A brick without cells saves none and restores as a model without cells.
TEST(PlaneBrickSaveTest, ABrickWithoutCellsRestoresWithoutCells) {
    const ProgramResult r =
        Run2d("set periodic on 0 4 0 4\nball x 0.3 y 2 rad 0.5 id 1\nball x 3.6 y 2 rad 0.5 id 2\n"
              "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\nsave a.sav\nnew\nrestore a.sav\n"
              "define counts\n  v_n = multi_totBrick * 10 + multi_totProc\nend\ncounts\nprint v_n\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    // One process: a brick model exists, with no cells.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print v_n"), Lines{"v_n = 1"}) << r.out;
    EXPECT_NE(BrickSection(r.FileText("a.sav")), std::string::npos);
}

// A damaged count is refused with the file's name, and the program goes on with an empty model.
TEST(PlaneBrickSaveTest, ADamagedSectionIsRefused) {
    const ProgramResult source = Run2d(Model() + "save a.sav\n");
    std::string damaged = source.FileText("a.sav");
    const std::size_t section = BrickSection(damaged);
    ASSERT_NE(section, std::string::npos);
    const int32_t minusOne = -1;
    std::memcpy(damaged.data() + section + 16, &minusOne, 4);
    const ProgramResult r =
        Run2d("restore bad.sav\nball id 7 x 1 y 1 radius 0.1\nprint ball\n", {{"bad.sav", damaged}});
    const Lines answer = Answer(r.outLines, "Grn2D>restore bad.sav");
    ASSERT_FALSE(answer.empty()) << r.out;
    EXPECT_EQ(answer.back().rfind("*** Error reading file", 0), 0u) << r.out;
    EXPECT_NE(answer.back().find("bad.sav"), std::string::npos) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball id 7 x 1 y 1 radius 0.1"), Lines{}) << r.out;
    EXPECT_NE(r.out.find("     7  Linear"), std::string::npos) << r.out;
}
