#include "tests/e2e/BallDump.h"
#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/PlaneDownLevelBrickFile.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The fields of the brick section read in order from a saved file.
class SectionReader {
public:
    SectionReader(const std::string &file, std::size_t at) : file_(file), at_(at) {}
    int32_t I32() { return Take<int32_t>(); }
    double F64() { return Take<double>(); }
    uint8_t U8() { return Take<uint8_t>(); }
    void Skip(std::size_t bytes) { at_ += bytes; }
    std::size_t At() const { return at_; }

private:
    template <class T> T Take() {
        T value{};
        file_.copy(reinterpret_cast<char *>(&value), sizeof(T), at_);
        at_ += sizeof(T);
        return value;
    }
    const std::string &file_;
    std::size_t at_;
};

// What a walk through the model's section finds of its cells.
struct CellRead {
    int32_t kind = 0;
    int32_t nodes = 0;
    int32_t springs = 0;
    std::vector<int32_t> entries;
    int32_t imageLinks = 0;
    int32_t sourceLinks = 0;
    bool neighbours = false;
};

struct SectionRead {
    std::vector<CellRead> cells;
    int32_t processCount = 0;
    int32_t periodicX = 0;
    uint8_t matrix = 0;
    // The model state's pipe resistance, which follows the section.
    double next = 0.0;
};

// The section walked by its layout: disks of 140 bytes and more, contacts, links of four i32,
// springs of 32 bytes, nodes of 98 bytes.
SectionRead Walk(const std::string &file) {
    SectionReader in(file, BrickSection(file));
    in.Skip(16);
    const int32_t balls = in.I32(), contacts = in.I32();
    for (int32_t t = 0; t < balls; ++t) {
        in.Skip(9 * 8 + 8);
        for (int list = 0; list < 2; ++list)
            in.Skip(4 * std::size_t(in.I32()));
        in.Skip(16 + 32);
    }
    for (int32_t t = 0; t < contacts; ++t) {
        in.Skip(12 + 80);
        if (in.I32() != 0)
            in.Skip(80);
    }
    const int32_t imageLinks = in.I32(), sourceLinks = in.I32();
    in.Skip(16 * std::size_t(imageLinks + sourceLinks) + 16);
    const int32_t nx = in.I32(), ny = in.I32();
    if (in.U8() == 1)
        in.Skip(32 * std::size_t(contacts));
    SectionRead read;
    read.cells.resize(std::size_t(in.I32()));
    EXPECT_EQ(read.cells.size(), std::size_t(nx * ny));
    for (CellRead &cell : read.cells) {
        cell.kind = in.I32();
        in.Skip(4);
        if (in.U8() == 1)
            cell.nodes = cell.kind == 4 ? 4 : balls;
        in.Skip(98 * std::size_t(cell.nodes));
        cell.springs = in.I32();
        if (cell.springs == 2)
            in.Skip(32 * std::size_t(contacts));
        if (in.U8() == 1)
            for (int32_t t = 0; t < balls; ++t)
                cell.entries.push_back(in.I32());
        cell.imageLinks = in.I32();
        if (cell.imageLinks == 2)
            in.Skip(16 * std::size_t(imageLinks));
        cell.sourceLinks = in.I32();
        if (cell.sourceLinks == 2)
            in.Skip(16 * std::size_t(sourceLinks));
        cell.neighbours = in.U8() == 1;
        if (cell.neighbours)
            in.Skip(32);
    }
    read.processCount = in.I32();
    in.Skip(4 + 1);
    read.periodicX = in.I32();
    in.Skip(4 + 32);
    read.matrix = in.U8();
    if (read.matrix == 1)
        in.Skip(64 * 16);
    read.next = in.F64();
    return read;
}

// A dumped disk's position.
std::pair<double, double> Position(const std::map<int, std::string> &dumped, int id) {
    std::pair<double, double> at{-1, -1};
    if (dumped.count(id) != 0)
        std::istringstream(dumped.at(id)) >> at.first >> at.second;
    return at;
}

} // namespace

// The saved section in the layout's order: the matrix cell's nodes, the element's corners and
// neighbours, the ball cell that lost a disk with its own links and an empty entry, and the model
// state's next item right after it.
TEST(PlaneBrickSaveTest, TheSavedSectionHoldsTheCellsInItsLayout) {
    const ProgramResult r = Run2d(Model() + "save a.sav\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const std::string saved = r.FileText("a.sav");
    ASSERT_NE(BrickSection(saved), std::string::npos);
    const SectionRead read = Walk(saved);
    ASSERT_EQ(read.cells.size(), 4u);
    const CellRead &balls = read.cells[0], &matrix = read.cells[1], &element = read.cells[2],
                   &lost = read.cells[3];
    EXPECT_EQ(balls.kind, 1);
    EXPECT_EQ(balls.entries.size(), 4u);
    EXPECT_EQ(std::count(balls.entries.begin(), balls.entries.end(), 0), 0);
    EXPECT_EQ(balls.imageLinks, 2);
    EXPECT_EQ(matrix.kind, 2);
    EXPECT_EQ(matrix.nodes, 4);
    EXPECT_EQ(matrix.springs, 1);
    EXPECT_EQ(element.kind, 4);
    EXPECT_EQ(element.nodes, 4);
    EXPECT_TRUE(element.neighbours);
    EXPECT_EQ(lost.kind, 1);
    EXPECT_EQ(std::count(lost.entries.begin(), lost.entries.end(), 0), 1);
    EXPECT_TRUE(lost.sourceLinks == 2 || lost.imageLinks == 2);
    EXPECT_EQ(read.processCount, 1);
    EXPECT_EQ(read.periodicX, 4);
    EXPECT_EQ(read.matrix, 1);
    EXPECT_EQ(read.next, -1.0);
}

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

// A whole file of an early build holding a brick model in the old layout: the cells, their owner and
// the disks come back as written, and the model cycles, the moving disk at its velocity times the
// time.
TEST(PlaneBrickSaveTest, AnEarlyBuildsWholeFileRestoresAndCycles) {
    const std::string scene = "ball x 1 y 2 rad 0.5 id 1\nball x 3 y 2 rad 0.5 id 2\n"
                              "prop dens 1000 kn 2e6 ks 1e6\nproperty xvelocity 1 range id 1\n";
    // The save lists the disks in the order made.
    const double mass = 1000 * 3.14159265358979 * 0.25;
    const PlaneDownLevelBrickFile file(scene, {{1, 2, 0.5, mass, 1}, {3, 2, 0.5, mass, 2}});
    const ProgramResult r =
        Run2d("restore old.sav\n" + std::string(PlaneCellsFunction) + "cells\n" + BallDumpDefinition(2) +
                  "dump\ncycle 50\ndump\ndefine elapsed\n  d_s = out(string(time))\nend\nelapsed\n",
              {{"old.sav", file.data}});
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    EXPECT_NE(r.out.find("By GRN2D version 3.10-170"), std::string::npos) << r.out;
    // Two cells on the only process, the root: a ball cell and a matrix cell.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>cells"), (Lines{"2 1 0 0", "0 1", "0 2"})) << r.out;
    const auto before = Dumped(r, 0), after = Dumped(r, 1);
    EXPECT_EQ(before.size(), 2u) << r.out;
    EXPECT_EQ(Position(before, 1), std::make_pair(1.0, 2.0));
    EXPECT_EQ(Position(before, 2), std::make_pair(3.0, 2.0));
    const Lines elapsed = Answer(r.outLines, "Grn2D>elapsed");
    ASSERT_EQ(elapsed.size(), 1u) << r.out;
    const double time = std::stod(elapsed[0]);
    EXPECT_GT(time, 0.0);
    EXPECT_EQ(after.size(), 2u) << r.out;
    EXPECT_NEAR(Position(after, 1).first, 1 + time, 1e-9) << r.out;
    EXPECT_EQ(Position(after, 1).second, 2.0);
    EXPECT_EQ(Position(after, 2), std::make_pair(3.0, 2.0));
}
