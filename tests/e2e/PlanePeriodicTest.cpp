#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// grn2d's periodic space as a user sees it: disks near a side of the box listed with their images,
// a disk crossing a side, a contact across a side that pushes both disks once, and a periodic model
// saved, restored and run on.
namespace {

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH,
                       .input = input,
                       .files = std::move(files),
                       .timeout = std::chrono::seconds(30)});
}

// The numbers of a PRINT table's rows (after its title and two header lines) at the n-th occurrence
// of the command line, sorted.
std::vector<std::vector<double>> SortedRows(const Lines &lines, const std::string &command,
                                            int occurrence = 0) {
    const Lines answer = AnswerAt(lines, command, occurrence);
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 3; i < answer.size(); ++i) {
        std::string row = answer[i];
        std::replace_if(
            row.begin(), row.end(), [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
        std::istringstream fields(row);
        rows.emplace_back();
        for (double value; fields >> value;)
            rows.back().push_back(value);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Disks of mass 1 (disk thickness 1, radius 1) in the box [0, 10] x [0, 10], without gravity or
// damping.
const char *const Box = "set periodic on 0 10 0 10\nset disk 1\nset damp local 0\nset gravity 0 0\n";
const char *const UnitDisk = " rad 1 density 0.3183098861837907\n";

} // namespace

// A disk at (9.5, 5) moving at 1 along x: once its centre passes x = 10 the disk inside the box is
// the one at x - 10, with the image outside, both with id 1 and velocity (1, 0). A disk created
// outside the box stops the next step. A source deleted goes with its images.
TEST(PlanePeriodicTest, ADiskCrossingASideComesBackInAtTheOther) {
    const ProgramResult r = Run2d(std::string(Box) + "set def_dt 0.01\nball id 1 x 9.5 y 5" + UnitDisk +
                                  "property kn 0 xvelocity 1\ncycle 40\nprint ball position\n"
                                  "cycle 15\nprint ball position\nprint ball velocity\nprint ball\n"
                                  "ball id 9 x -5 y 5" +
                                  UnitDisk +
                                  "cycle 1\ndelete balls 9\n"
                                  "ball id 2 x 5 y 9.5" +
                                  UnitDisk +
                                  "cycle 1\n"
                                  "delete balls 1\ndelete balls range id 2\nprint ball\n");
    using Rows = std::vector<std::vector<double>>;
    EXPECT_EQ(SortedRows(r.outLines, "Grn2D>print ball position", 0),
              (Rows{{1, -0.1, 5, 0}, {1, 9.9, 5, 0}}));
    EXPECT_EQ(SortedRows(r.outLines, "Grn2D>print ball position", 1),
              (Rows{{1, 0.05, 5, 0}, {1, 10.05, 5, 0}}));
    EXPECT_EQ(SortedRows(r.outLines, "Grn2D>print ball velocity"), (Rows{{1, 1, 0, 0}, {1, 1, 0, 0}}));
    // The source's flags (3) and the image's (2) close the rows of PRINT ball, which runs from the
    // last made: the image made before the crossing is the source now.
    const Lines balls = Answer(r.outLines, "Grn2D>print ball");
    ASSERT_EQ(balls.size(), 5u);
    EXPECT_EQ(balls[3].back(), '3');
    EXPECT_EQ(balls[4].back(), '2');
    EXPECT_EQ(Answer(r.outLines, "Grn2D>cycle 1").back(), "*** Ball is outside Periodic Space");
    // A source deleted by its id or by a range takes its images along.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>delete balls 1"), Lines{"--- Ball 1 deleted"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>delete balls range id 2"), Lines{"--- 1 balls deleted"});
    EXPECT_EQ(AnswerAt(r.outLines, "Grn2D>print ball", 1).size(), 3u);
}

// Disks at x = 0.6 and 9.4 overlap by 0.8 across the side x = 0 (contact kn 5e5): after one step of
// 1e-5 s under the force 4e5 each has speed 4, pushed apart once, not once for each of the two
// contacts that join a disk and the other's image.
TEST(PlanePeriodicTest, AContactAcrossASidePushesBothDisksOnce) {
    const ProgramResult r =
        Run2d(std::string(Box) + "ball id 1 x 0.6 y 5" + UnitDisk + "ball id 2 x 9.4 y 5" + UnitDisk +
              "property kn 1e6\ncycle 1\nset dt 1e-5\ncycle 1\n"
              "print ball velocity\nprint contacts\n");
    using Rows = std::vector<std::vector<double>>;
    EXPECT_EQ(SortedRows(r.outLines, "Grn2D>print ball velocity"),
              (Rows{{1, 4, 0, 0}, {1, 4, 0, 0}, {2, -4, 0, 0}, {2, -4, 0, 0}}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print contacts").size(), 5u);
}

// A model whose disks cross sides during the run (one of them through the low side in y), saved
// half way, restored and run on, ends in the save file of the uninterrupted run; a restored model
// saves again byte for byte.
TEST(PlanePeriodicTest, APeriodicModelSavedAndRestoredRunsOnAsIfUninterrupted) {
    const std::string model = std::string(Box) + "ball id 1 x 0.6 y 5" + UnitDisk + "ball id 2 x 9.4 y 5" +
                              UnitDisk + "ball id 3 x 5 y 0.5" + UnitDisk +
                              "property kn 1e6 ks 1e6\ncycle 1\nset dt 1e-5\n"
                              "property yvelocity -1000 range id 3 3\n";
    const ProgramResult whole =
        ExpectRestoredRunEqualsUninterrupted(GRN2D_PATH, model, 200, "print ball position\n");
    // Disk 3 has crossed y = 0 and come clear of the top side, and disks 1 and 2 of the sides x = 0
    // and x = 10: no images are left.
    const std::vector<std::vector<double>> positions =
        SortedRows(whole.outLines, "Grn2D>print ball position");
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_NEAR(positions[2][2], 8.5, 1e-9);
}
