#include "tests/e2e/BallDump.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// grn2d's BUILD: a periodic strip captured as a brick and laid out as a matrix of cells.

namespace {

ProgramResult Run2d(const std::string &input) {
    return RunProgram({.program = GRN2D_PATH, .input = input + "quit\n"});
}

// Two disks across a strip 2 wide: each gets one image (at 2.5 and -0.5), and three contacts carry
// force: the pair, and each disk with the other's image.
const char *const Strip = "set periodic on 0 2 0 10\n"
                          "ball id 1 x 0.5 y 5 radius 0.52 density 1000\n"
                          "ball id 2 x 1.5 y 5 radius 0.52 density 1000\n"
                          "property kn 1e6 ks 1e6\ncycle 1\n";

int CountRows(const Lines &rows, const std::string &text) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const std::string &row) {
        return row.find(text) != std::string::npos;
    }));
}

} // namespace

// "pbrick" consumes the strip; "assembly" lays 2 x 2 cells of it out, calling back once a cell in
// column order, leaving out the image whose neighbour cell is filled (3 disks a cell) and fixing the
// crossing disks of the outer edges.
TEST(PlaneBrickTest, PeriodicStripBecomesABrickAndAnAssembly) {
    const ProgramResult r =
        Run2d(std::string(Strip) +
              "build pbrick\nprint ball\nprint contacts\n"
              "ball id 9 x 5 y 5 radius 0.1 density 1000\ncycle 1\ndelete balls\n"
              "define per_cell\n  v_seq = v_seq * 10 + dc_arg(0) + 1\nend\n"
              "set durvcall 15 per_cell\n"
              "build set size 2 2\nbuild assembly 0 0\nprint v_seq\nprint ball\n"
              "define cells\n  multi_BrickData(3, 3) = 7\n  multi_FBrickData(3, 9) = 2.5\n"
              "  v_a = multi_BrickData(3, 3) + 10 * multi_totBrick + 100 * multi_BrickType(3)\n"
              "  v_b = multi_FBrickData(3, 9) + multi_numProc(-1) + multi_totProc\nend\n"
              "cells\nprint v_a\nprint v_b\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>build pbrick"), (Lines{" Making brick .. Balls = 4 Contacts = 3",
                                                        " Note - periodic condition has been removed"}))
        << r.out;
    const auto firstPrint = std::find(out.begin(), out.end(), "Grn2D>print ball");
    EXPECT_EQ(CountRows(Answer(Lines(firstPrint, out.end()), "Grn2D>print ball"), "Linear"), 0) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print contacts").size(), 3u) << r.out;
    // No error line: disk 9 outside the old box cycles, for the periodic condition is off.
    EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>build assembly 0 0"),
              (Lines{" Creating multiple replicas of brick ...",
                     " Installing forces at contacts in new assembly ..."}))
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_seq"), Lines{"v_seq = 1234"}) << r.out;
    const Lines balls =
        Answer(Lines(std::find(out.rbegin(), out.rend(), "Grn2D>print ball").base() - 1, out.end()),
               "Grn2D>print ball");
    EXPECT_EQ(CountRows(balls, "Linear"), 12) << r.out;
    EXPECT_EQ(CountRows(balls, " XY  R "), 8) << r.out;
    // The cells' user data take only the items they have.
    EXPECT_EQ(Answer(out, "Grn2D>print v_a"), Lines{"v_a = 140"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_b"), Lines{"v_b = 3.500000000000e+00"}) << r.out;
}

// "assembly" from a corner away from the box's: each disk sits at the corner plus its brick place
// (the box starts at 0 0) plus its cell's width 2; the image across the shared edge is left out,
// the one across the outer edge kept, and every disk that crosses an outer edge is fixed.
TEST(PlaneBrickTest, AssemblyFromACornerPlacesAndFixesTheDisksByHand) {
    const ProgramResult r =
        Run2d(std::string(Strip) + "build pbrick\nbuild set size 2 1\nbuild assembly 10 20\n"
                                   "define dump\n  d_b = ball_head\n  loop while d_b # null\n"
                                   "    d_s = out(string(b_x(d_b)) + ' ' + string(b_y(d_b)) + ' ' + "
                                   "string(b_xfix(d_b)))\n"
                                   "    d_b = b_next(d_b)\n  end_loop\nend\ndump\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    // Cell 0: disks 1 and 2, disk 2's image at -0.5; cell 1: the same shifted by 2, disk 1's image at
    // 2.5 in place of disk 2's.
    const Lines expected{"1.05000000000e+01 2.50000000000e+01 1", "1.15000000000e+01 2.50000000000e+01 0",
                         "9.50000000000e+00 2.50000000000e+01 1", "1.25000000000e+01 2.50000000000e+01 0",
                         "1.35000000000e+01 2.50000000000e+01 1", "1.45000000000e+01 2.50000000000e+01 1"};
    EXPECT_EQ(Answer(r.outLines, "Grn2D>dump"), expected) << r.out;
}

// Disk 2 touches disk 1 (gap 0.99, force 15000) and disk 1's image across the right edge (gap 1.01,
// force 5000). In a row of three cells each replica of disk 2 touches the replica of disk 1 in its own
// cell and the one in the next cell, which stands for the image (the last cell's image is made): each
// contact takes the force of the contact it stands for, so the assembly starts as the strip was.
TEST(PlaneBrickTest, EachAssemblyContactTakesTheForceOfTheContactItReplicates) {
    const ProgramResult r = Run2d(
        "set periodic on 0 2 0 4\nball id 1 x 0.3 y 2 radius 0.51 density 1000\n"
        "ball id 2 x 1.29 y 2 radius 0.51 density 1000\nproperty kn 1e6 ks 1e6\ncycle 1\n"
        "define loads\n  l_c = contact_head\n  loop while l_c # null\n"
        "    l_s = out(string(abs(b_x(c_ball2(l_c)) - b_x(c_ball1(l_c)))) + ' ' + string(c_nforce(l_c)))\n"
        "    l_c = c_next(l_c)\n  end_loop\nend\nloads\n"
        "build pbrick\nbuild set size 3 1\nbuild assembly 10 20\nloads\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const auto loads = [&](int occurrence) {
        std::multimap<double, double> byGap;
        for (const std::string &line : AnswerAt(r.outLines, "Grn2D>loads", occurrence))
            byGap.emplace(std::round(Column(line, 0) * 100) / 100, Column(line, 1));
        return byGap;
    };
    EXPECT_EQ(loads(0), (std::multimap<double, double>{{0.99, 15000}, {1.01, 5000}})) << r.out;
    EXPECT_EQ(loads(1),
              (std::multimap<double, double>{
                  {0.99, 15000}, {0.99, 15000}, {0.99, 15000}, {1.01, 5000}, {1.01, 5000}, {1.01, 5000}}))
        << r.out;
}

// Without a brick model "set" takes only its keyword; "junk" is taken; "pbrick" without a periodic
// assembly is refused but leaves the model behind, which "set" then checks against its size.
TEST(PlaneBrickTest, BuildWithoutABrickAndOutOfBounds) {
    const ProgramResult r = Run2d("build set size 2 2\nbuild junk\nbuild pbrick\nbuild set matrix 0 0\n"
                                  "build set size 0 2\nbuild set size 2 1\nbuild set size 2 1\n"
                                  "build set matrix 1 1\nbuild set proc 1 1 0\nbuild set dmatrix 1 0\n"
                                  "build multi 0 0\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>build set size 2 2"), Lines{"*** Unrecognized parameter 2 (size)"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>build junk"), Lines{});
    EXPECT_EQ(Answer(out, "Grn2D>build pbrick"),
              Lines{"*** Cannot build bricks without existing periodic assembly"});
    const Lines outOfBounds{"*** Given index number(s) out of bounds"};
    EXPECT_EQ(Answer(out, "Grn2D>build set matrix 0 0"), outOfBounds);
    EXPECT_EQ(Answer(out, "Grn2D>build set size 0 2"), outOfBounds);
    EXPECT_EQ(Answer(out, "Grn2D>build set matrix 1 1"), outOfBounds);
    EXPECT_EQ(Answer(out, "Grn2D>build set proc 1 1 0"), Lines{});
    EXPECT_EQ(Answer(out, "Grn2D>build set dmatrix 1 0"), Lines{});
    // The model "pbrick" left behind holds no brick to spread.
    EXPECT_EQ(Answer(out, "Grn2D>build multi 0 0"),
              (Lines{" Making multi-processor model ... ",
                     "*** Cannot build bricks without existing periodic assembly"}));
    const auto second = std::find(std::find(out.begin(), out.end(), "Grn2D>build set size 2 1") + 1,
                                  out.end(), "Grn2D>build set size 2 1");
    EXPECT_EQ(Answer(Lines(second, out.end()), "Grn2D>build set size 2 1"),
              Lines{"*** Brick model is already created"});
}

// "multi" without MPI: one process owns every cell and makes the disks of its ball cells, four a cell
// in cell order, each where its brick disk sits shifted by the cell's place; disks of different cells
// never touch, so each cell keeps the brick's two contacts.
TEST(PlaneBrickTest, MultiOnOneProcessMakesEveryCell) {
    const struct {
        std::string kinds;
        std::vector<int> ballCells; // the cells whose disks are made, in order
        Lines cells;
    } cases[] = {
        {"", {0, 1, 2, 3}, {"4 1 0 0", "0 1", "0 1", "0 1", "0 1"}},
        {"build set matrix 1 0\nbuild set null 2 0\n", {0, 3}, {"4 1 0 0", "0 1", "0 2", "0 0", "0 1"}}};
    for (const auto &each : cases) {
        const ProgramResult r = Run2d(PlaneBrickMultiLines(each.kinds) + BallDumpDefinition(2) +
                                      PlaneCellsFunction + "dump\ncells\nprint contacts\n");
        const Lines &out = r.outLines;
        EXPECT_EQ(Answer(out, "Grn2D>build multi 0 0"),
                  (Lines{" Making multi-processor model ... ", " ... on single processor"}))
            << r.out;
        EXPECT_FALSE(AnyErrorLine(out)) << r.out;
        EXPECT_EQ(Answer(out, "Grn2D>cells"), each.cells) << r.out;
        const std::map<int, std::string> disks = DumpedBalls(out, 0, "Grn2D>");
        ASSERT_EQ(disks.size(), 4 * each.ballCells.size()) << r.out;
        const auto at = [&](int id) {
            std::istringstream fields(disks.at(id));
            double x, y;
            fields >> x >> y;
            return std::pair{x, y};
        };
        for (std::size_t n = 0; n < each.ballCells.size(); ++n)
            for (int t = 1; t <= 4; ++t) {
                const auto [x, y] = at(static_cast<int>(4 * n) + t);
                EXPECT_NEAR(x - 4.0 * each.ballCells[n], at(t).first, 1e-9) << n << " " << t;
                EXPECT_EQ(y, 2.0);
            }
        // The brick's disks: A, B, and their images across the x edges.
        EXPECT_EQ(std::vector<double>({at(1).first, at(2).first, at(3).first, at(4).first}),
                  (std::vector<double>{0.3, 3.6, 4.3, -0.4}));
        const Lines contacts = Answer(out, "Grn2D>print contacts");
        int pairs = 0;
        for (const std::string &row : contacts) {
            std::istringstream fields(row);
            int a, b;
            if (fields >> a >> b) {
                ++pairs;
                EXPECT_EQ((a - 1) / 4, (b - 1) / 4) << row;
            }
        }
        EXPECT_EQ(pairs, 2 * static_cast<int>(each.ballCells.size())) << r.out;
    }
}

// A disk A crossing the left edge touches the images below it of B and C, which cross the top edge:
// its own image, across the right edge, touches neither B nor C, so both pairs are unpaired and the
// capture warns about A, by its place in the ball list (the order the disks were made). With B alone
// there is one such pair and no warning.
TEST(PlaneBrickTest, ADiskWithTwoUnpairedImageContactsIsWarnedAbout) {
    const std::string a = "ball id 1 x 0.3 y 0.6 radius 0.5 density 1000\n";
    const std::string b = "ball id 2 x 1.0 y 9.8 radius 0.6 density 1000\n";
    const std::string c = "ball id 3 x 0.35 y 9.85 radius 0.6 density 1000\n";
    const struct {
        std::string disks;
        Lines answer;
    } cases[] = {
        {a + b + c,
         {" Making brick .. Balls = 8 Contacts = 5",
          " Warning - ball with index 0 has more than one non-paired contact",
          " Note - periodic condition has been removed"}},
        {b + c + a,
         {" Making brick .. Balls = 8 Contacts = 5",
          " Warning - ball with index 2 has more than one non-paired contact",
          " Note - periodic condition has been removed"}},
        {a + b, {" Making brick .. Balls = 4 Contacts = 1", " Note - periodic condition has been removed"}}};
    for (const auto &each : cases) {
        const ProgramResult r = Run2d("set periodic on 0 4 0 10\n" + each.disks +
                                      "property kn 1e6 ks 1e6\ncycle 1\nbuild pbrick\n");
        EXPECT_EQ(Answer(r.outLines, "Grn2D>build pbrick"), each.answer) << r.out;
    }
}

// Groups follow one another on a line, "set" once a group; a matrix file that cannot be opened stops
// the line with the file error and keeps the model.
TEST(PlaneBrickTest, SeveralGroupsOnALineAndAMissingMatrixFile) {
    const ProgramResult r =
        Run2d(std::string(Strip) + "build pbrick set size 2 1 set per 1 0 set matrix 1 0 junk\n"
                                   "build read nosuch.mat set null 0 0\n"
                                   "define kinds\n  v_k = multi_BrickType(0) * 10 + multi_BrickType(1)\nend\n"
                                   "kinds\nprint v_k\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(
        Answer(out, "Grn2D>build pbrick set size 2 1 set per 1 0 set matrix 1 0 junk"),
        (Lines{" Making brick .. Balls = 4 Contacts = 3", " Note - periodic condition has been removed"}))
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>build read nosuch.mat set null 0 0"),
              Lines{"*** Error opening file nosuch.mat"})
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_k"), Lines{"v_k = 12"}) << r.out;
}
