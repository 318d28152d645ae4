#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// "jset" runs in grn3d on a cubic packing: 64 balls of radius 0.5 at (i + 0.5, j + 0.5, k + 0.5),
// i, j, k = 0..3, neighbours exactly touching, so 16 contacts join each two neighbouring layers.
namespace {

ProgramResult Run3d(const std::string &input) {
    return RunProgram({.program = GRN3D_PATH, .input = input + "quit\n"});
}

std::string CubicPacking() {
    std::string lines;
    int id = 1;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                lines += "ball id " + std::to_string(id++) + " x " + std::to_string(i + 0.5) + " y " +
                         std::to_string(j + 0.5) + " z " + std::to_string(k + 0.5) + " radius 0.5\n";
    return lines;
}

// The rows of "print zcontacts" whose "jset" column (the word before the last) holds the id.
int CountJointSet(const Lines &rows, const std::string &id) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&id](const std::string &row) {
        std::istringstream words(row);
        std::vector<std::string> all{std::istream_iterator<std::string>(words), {}};
        return all.size() >= 4 && all[0] != "ball-1" && all[all.size() - 2] == id;
    }));
}

} // namespace

// The plane z = 2 cuts the 16 contacts between the layers at z = 1.5 and 2.5; the contacts of
// diagonal neighbours across it do not touch and keep their 0. The same command again changes
// nothing.
TEST(JsetCommandTest, AnUnboundedPlaneMarksTheTouchingContactsItCuts) {
    const ProgramResult result =
        Run3d(CubicPacking() + "jset id 7 origin 0 0 2\njset id 7 origin 0 0 2\nprint zcontacts\n"
                               "fix x y z range jset 7\nprint balls information\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>jset id 7 origin 0 0 2"), Lines{"--- jset modified in 16 contacts"});
    const auto second = std::find(out.begin(), out.end(), "Grn3D>jset id 7 origin 0 0 2") + 1;
    EXPECT_EQ(Answer(Lines(second, out.end()), "Grn3D>jset id 7 origin 0 0 2"),
              Lines{"--- jset modified in 0 contacts"});
    const Lines contacts = Answer(out, "Grn3D>print zcontacts");
    EXPECT_EQ(CountJointSet(contacts, "7"), 16) << result.out;
    EXPECT_EQ(CountJointSet(contacts, "0"), 144 + 216 - 16) << "the face and diagonal neighbours";
    // The balls of the two layers.
    const Lines balls = Answer(out, "Grn3D>print balls information");
    const auto fixed = std::count_if(
        balls.begin(), balls.end(), [](const std::string &row) { return row.find("  XYZ ---") != row.npos; });
    EXPECT_EQ(fixed, 32);
    EXPECT_EQ(result.exitCode, 0);
}

// Planes alternate about the origin (0, +d2, -d3, ...); a dipping plane, a range and discs.
TEST(JsetCommandTest, PlaneFamiliesDipsRangesAndDiscs) {
    const std::pair<const char *, const char *> cases[] = {
        {"jset id 1 origin 0 0 2 number 3 spacing 1", "48"},          // z = 2, 3, 1
        {"jset id 2 origin 2 0 0 dip 90 dd 90", "16"},                // x = 2
        {"jset id 3 origin 0 0 2 range x 0 2", "8"},                  // contact points with x in [0, 2]
        {"jset id 4 origin 0 0 2 radius 0.001 area_ratio 1e-9", "0"}, // one tiny disc hits none
        {"jset id 5 origin 0 0 2 radius 100 area_ratio 0.01", "16"},  // one disc covers the box
        {"jset id 6 origin 0 0 2 radius 0.001 area_ratio 1", "16"},   // a share of 1: no disc test
        {"jset id 8 origin 0 0 10", "0"},                             // beside the box
    };
    std::string input = CubicPacking() + "set random\n";
    for (const auto &[line, count] : cases)
        input += std::string(line) + "\n";
    const ProgramResult result = Run3d(input);
    for (const auto &[line, count] : cases)
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + line),
                  Lines{std::string("--- jset modified in ") + count + " contacts"})
            << line;
    EXPECT_EQ(result.exitCode, 0);
}

TEST(JsetCommandTest, WarningsAndParameterErrors) {
    const std::pair<const char *, Lines> cases[] = {
        {"jset origin 0 0 2", {"+++ No ID"}},
        {"jset id 3 area_ratio 0.5", {"+++ Radius = 0.0"}},
        {"jset id 3 radius 1", {"+++ Area_ratio = 0.0"}},
        // A spread is read only when the next word is a number.
        {"jset id 3 dip 5 gauss bogus", {"*** Unrecognized parameter 6 (bogus)"}},
        {"jset id 3 dip", {"*** Missing parameter 4"}},
    };
    std::string input = CubicPacking();
    for (const auto &[line, reply] : cases)
        input += std::string(line) + "\n";
    input += "print zcontacts\n";
    const ProgramResult result = Run3d(input);
    for (const auto &[line, reply] : cases)
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + line), reply) << line;
    EXPECT_EQ(CountJointSet(Answer(result.outLines, "Grn3D>print zcontacts"), "0"), 360) << "nothing marked";
    EXPECT_EQ(result.exitCode, 1);
}

// A plane beside the balls draws its dip and dip direction, but no area ratio, disc radius or disc
// centre: after "set random" (0.5771310922801316, 0.6230658596974386, 0.7697364012685457, ...) the
// next uniform number is the third, for a plane of discs as for an unbounded one.
TEST(JsetCommandTest, APlaneBesideTheBallsDrawsOnlyItsOrientation) {
    const std::string draw = "define draw_next\nv_u = urand\nend\n";
    const ProgramResult result =
        Run3d(CubicPacking() + draw +
              "set random\njset id 3 origin 0 0 100 radius 0.1 area_ratio 0.5\ndraw_next\nprint v_u\n"
              "set random\njset id 3 origin 0 0 100\ndraw_next\nprint v_u\n");
    const Lines &out = result.outLines;
    const Lines third = {"v_u = 7.697364012685e-01"};
    EXPECT_EQ(Answer(out, "Grn3D>print v_u"), third);
    const auto unbounded = std::find(out.begin(), out.end(), "Grn3D>jset id 3 origin 0 0 100");
    EXPECT_EQ(Answer(Lines(unbounded, out.end()), "Grn3D>print v_u"), third);
    EXPECT_EQ(result.exitCode, 0);
}

// grn2d: lines in the plane, on three touching pairs of disks of radius 1: across the x axis at x = 0,
// above it at x = 5 and below it at x = 10.
namespace {

ProgramResult Run2d(const std::string &input) {
    return RunProgram({.program = GRN2D_PATH, .input = input + "quit\n"});
}

const std::string PlanePairs = "ball id 1 x 0 y 0.95 radius 1\nball id 2 x 0 y -0.95 radius 1\n"
                               "ball id 3 x 5 y 0.5 radius 1\nball id 4 x 5 y 2.4 radius 1\n"
                               "ball id 5 x 10 y -0.5 radius 1\nball id 6 x 10 y -2.4 radius 1\n";

} // namespace

// The line y = 0 (dip 0: normal (0, 1)) cuts the pair across the axis alone; again, nothing changes.
// Lines at +1.5 and -1.5 cut the other pairs, which the range then picks.
TEST(JsetCommandTest, PlaneLinesMarkTheContactsTheyCut) {
    const ProgramResult result =
        Run2d(PlanePairs + "jset id 1\njset id 1\njset id 2 number 3 spacing 1.5 range x 4 11\n"
                           "jset id 2 radius 1\njset dip 10\njset id 3 dd 10\nprint contacts\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(AnswerAt(out, "Grn2D>jset id 1", 0), Lines{"--- jset modified in 1 contacts"}) << result.out;
    EXPECT_EQ(AnswerAt(out, "Grn2D>jset id 1", 1), Lines{"--- jset modified in 0 contacts"});
    EXPECT_EQ(Answer(out, "Grn2D>jset id 2 number 3 spacing 1.5 range x 4 11"),
              Lines{"--- jset modified in 2 contacts"});
    EXPECT_EQ(Answer(out, "Grn2D>jset id 2 radius 1"), Lines{"+++ Area_ratio = 0.0"});
    EXPECT_EQ(Answer(out, "Grn2D>jset dip 10"), Lines{"+++ No ID"});
    // The plane's joints have no dip direction.
    EXPECT_EQ(Answer(out, "Grn2D>jset id 3 dd 10"), Lines{"*** Unrecognized parameter 3 (dd)"});
    const Lines contacts = Answer(out, "Grn2D>print contacts");
    EXPECT_EQ(CountJointSet(contacts, "1"), 1) << result.out;
    EXPECT_EQ(CountJointSet(contacts, "2"), 2);
}

// A line beside the disks draws its dip alone (no dip direction, area ratio or segment): after
// "set random" the next uniform number is the second, 0.6230658596974386.
TEST(JsetCommandTest, APlaneLineBesideTheDisksDrawsOnlyItsDip) {
    const ProgramResult result = Run2d(
        PlanePairs + "define draw_next\nv_u = urand\nend\n"
                     "set random\njset id 3 origin 0 100 radius 0.1 area_ratio 0.5\ndraw_next\nprint v_u\n");
    EXPECT_EQ(Answer(result.outLines, "Grn2D>jset id 3 origin 0 100 radius 0.1 area_ratio 0.5"),
              Lines{"--- jset modified in 0 contacts"});
    EXPECT_EQ(Answer(result.outLines, "Grn2D>print v_u"), Lines{"v_u = 6.230658596974e-01"});
    EXPECT_EQ(result.exitCode, 0);
}
