#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"
#include "tests/e2e/WallBoxPicture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// grn2d's walls from its command line: line walls made, changed and listed, disks that come to rest
// on one, and the walls a save file keeps.

namespace {

ProgramResult Run2d(const std::string &input) { return RunProgram({.program = GRN2D_PATH, .input = input}); }

// One disk of radius 1 and mass 1000 (in a slab of unit thickness) at height y, its normal stiffness
// that of the wall.
std::string Disk(int id, double y) {
    return "ball id " + std::to_string(id) + " x 0 y " + std::to_string(y) +
           " radius 1 density 318.3098861837907\n";
}

const char *const Floor = "set disk 1\nset gravity 0 -10\nwall nodes -5 0 5 0 kn 1e6\n";

} // namespace

TEST(PlaneWallTest, ListingsOfABox) {
    const ProgramResult r = Run2d("wall nodes 0 0 10 0 10 10 0 10 close kn 1e6\n"
                                  "wall id 2 nodes -5 0 5 0 kn 1e6\n"
                                  "wall property friction 0.5 velocity 1 0\n"
                                  "print walls\nprint walls property\nprint walls force\nprint walls moment\n"
                                  "print ws\nquit\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls"),
              (Lines{"Wall Information ... ",
                     "  ID     Type        X           Y           X-Vel       Y-Vel       Spin      ",
                     "------ --------  ----------- -----------   ----------- -----------  -----------",
                     "     1     line (  0.000e+00,  0.000e+00) (  1.000e+00,  0.000e+00)   0.000e+00",
                     "     2     line (  0.000e+00,  0.000e+00) (  1.000e+00,  0.000e+00)   0.000e+00"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls property"),
              (Lines{"Wall Properties ...", "  ID     Type    Fric.     KN          KS       Maxfric ",
                     "------ -------- ------ ----------- ----------- ---------",
                     "     1     line  0.500   1.000e+06   0.000e+00       Off",
                     "     2     line  0.500   1.000e+06   0.000e+00       Off"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls force"),
              (Lines{"Wall Forces...", "  ID     Type     X-Force     Y-Force   ",
                     "------ --------  ----------- -----------", "     1     line (  0.000e+00,  0.000e+00)",
                     "     2     line (  0.000e+00,  0.000e+00)"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls moment"),
              (Lines{"Wall Moment...", "  ID     Type       Z-Mom   ", "------ --------  -----------",
                     "     1     line   0.000e+00", "     2     line   0.000e+00"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print ws"),
              (Lines{"  Wall-segment data ...",
                     "  ID =      1           x           y         x-vel       y-vel  (closed)",
                     "            (  0.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)",
                     "            (  1.000e+01,  0.000e+00) (  0.000e+00,  0.000e+00)",
                     "            (  1.000e+01,  1.000e+01) (  0.000e+00,  0.000e+00)",
                     "            (  0.000e+00,  1.000e+01) (  0.000e+00,  0.000e+00)",
                     "  ID =      2           x           y         x-vel       y-vel  ",
                     "            ( -5.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)",
                     "            (  5.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)"}));
    EXPECT_FALSE(AnyErrorLine(r.outLines));
}

TEST(PlaneWallTest, BadWallLines) {
    const ProgramResult r = Run2d("wall nodes 0 0 0 0 1 0\nprint walls\n"
                                  "wall id 0 nodes 0 0 1 0\n"
                                  "wall nodes 0 0 1 0 property kn 1\n"
                                  "wall property id 9 kn 1\nquit\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>wall nodes 0 0 0 0 1 0"), (Lines{"*** Zero-length wall segment"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls").size(), 3u);
    EXPECT_EQ(Answer(r.outLines, "Grn2D>wall id 0 nodes 0 0 1 0"),
              (Lines{"*** ID number of zero not allowed"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>wall nodes 0 0 1 0 property kn 1"),
              (Lines{"*** PROPERTY keyword should be just after WALL"}));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>wall property id 9 kn 1"), (Lines{"*** Can not find ID 9 Wall"}));
    EXPECT_EQ(r.exitCode, 1);
}

// A disk of mass 1000 on a wall of kn 1e6 (and its own 1e6) under gravity 10 comes to rest with an
// overlap of 2 x 1e4 / 1e6: its centre at 0.98, the wall pushed down by its weight.
TEST(PlaneWallTest, ADiskRestsOnALineWall) {
    const ProgramResult r = Run2d(std::string(Floor) + Disk(1, 1) +
                                  "property kn 1e6\ncycle 500\nprint ball position\n"
                                  "print contacts force\nprint walls force\nquit\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines ball = Answer(r.outLines, "Grn2D>print ball position");
    ASSERT_EQ(ball.size(), 4u) << r.out;
    EXPECT_EQ(ball[3], "     1 (  0.000e+00,  9.800e-01)   0.000e+00");
    const Lines contacts = Answer(r.outLines, "Grn2D>print contacts force");
    ASSERT_EQ(contacts.size(), 4u) << r.out;
    EXPECT_NEAR(Column(contacts[3], 3), 1e4, 1e4 * 1e-3);
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print walls force")[3], "     1     line (  0.000e+00, -1.000e+04)");
}

// Three disks stacked on the wall carry 3, 2 and 1 times the weight of one.
TEST(PlaneWallTest, AStackOfDisksRestsOnALineWall) {
    const ProgramResult r =
        Run2d(std::string(Floor) + Disk(1, 1) + Disk(2, 3) + Disk(3, 5) +
              "property kn 1e6\ncycle 1000\nprint ball position\nprint contacts force\nquit\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines balls = Answer(r.outLines, "Grn2D>print ball position");
    ASSERT_EQ(balls.size(), 6u) << r.out;
    // Newest first.
    EXPECT_NEAR(Column(balls[3], 2), 4.88, 5e-4);
    EXPECT_NEAR(Column(balls[4], 2), 2.90, 5e-4);
    EXPECT_NEAR(Column(balls[5], 2), 0.94, 5e-4);
    const Lines contacts = Answer(r.outLines, "Grn2D>print contacts force");
    ASSERT_EQ(contacts.size(), 6u) << r.out;
    double forces[3] = {};
    for (int i = 3; i < 6; ++i)
        forces[i - 3] = Column(contacts[i], 3);
    std::sort(forces, forces + 3);
    EXPECT_NEAR(forces[0], 1e4, 10);
    EXPECT_NEAR(forces[1], 2e4, 20);
    EXPECT_NEAR(forces[2], 3e4, 30);
}

// Saving, restoring and saving again gives the same file with an open, a closed and a one-node wall.
TEST(PlaneWallTest, SaveRestoreSaveKeepsTheWalls) {
    const ProgramResult r = Run2d("wall nodes 0 0 10 0 10 10 0 10 close kn 1e6\n"
                                  "wall nodes -5 -1 5 -1 velocity 0 1\nwall nodes 3 3\n"
                                  "save a.sav\nrestore a.sav\nsave b.sav\nprint ws\nquit\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    EXPECT_TRUE(SameSaveFiles(r.FileText("a.sav"), r.FileText("b.sav")));
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print ws").size(), 11u) << r.out;
}

// A closed box of line walls, 10 by 5, around a disk of radius 1 at its middle, in a plane view: the
// wall item draws the box's four sides in red, the disk sits at its middle, a fifth of its width.
TEST(PlaneWallTest, TheWallItemDrawsTheSegmentsWhereTheModelPutsThem) {
    ExpectTheDiskInTheMiddleOfTheBox(ModelPicture::Draw2D(
        "wall nodes 0 0 10 0 10 5 0 5 close\nball id 1 x 5 y 2.5 radius 1\n", WallBoxView));
}

namespace {

// A closed box of line walls 24 mm wide and 50 mm high, walked counter-clockwise to hold disks in.
const char *const Box =
    "set disk 1\nset gravity 0 -10\nwall nodes 0 0 0.024 0 0.024 0.05 0 0.05 close kn 1e5\n";
constexpr double BoxWidth = 0.024;

std::string SmallDisk(int id, double x, double y) {
    std::ostringstream line;
    line << "ball id " << id << " x " << x << " y " << y << " radius 0.001 density 2650\n";
    return line.str();
}

// The rows of a ball listing (its lines with a value pair), all pages.
Lines BallRows(const Lines &answer) {
    Lines rows;
    std::copy_if(answer.begin(), answer.end(), std::back_inserter(rows),
                 [](const std::string &row) { return row.find('(') != std::string::npos; });
    return rows;
}

} // namespace

// The heights of a disk dropped from 5 mm at x, without damping, every 500 steps; each checked to be
// inside the box with its speed near that of a free fall from 4 mm, 0.283 m/s.
std::vector<double> BouncingHeights(double x) {
    std::string input = std::string(Box) + SmallDisk(1, x, 0.005) + "property kn 1e5\ndamp local 0\n";
    for (int i = 0; i < 8; ++i)
        input += "cycle 500\nprint ball position\nprint ball velocity\n";
    const ProgramResult r = Run2d(input + "quit\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    std::vector<double> heights;
    for (int i = 0; i < 8; ++i) {
        const Lines position = BallRows(AnswerAt(r.outLines, "Grn2D>print ball position", i));
        const Lines velocity = BallRows(AnswerAt(r.outLines, "Grn2D>print ball velocity", i));
        if (position.size() != 1 || velocity.size() != 1) {
            ADD_FAILURE() << r.out;
            break;
        }
        EXPECT_NEAR(Column(position[0], 1), x, 1e-6) << position[0];
        heights.push_back(Column(position[0], 2));
        EXPECT_GT(heights.back(), 0.0009) << position[0];
        EXPECT_LT(heights.back(), 0.006) << position[0];
        EXPECT_LT(std::abs(Column(velocity[0], 2)), 0.3) << velocity[0];
    }
    return heights;
}

// A disk falling into a bottom corner 0.1 mm from the side wall first comes within the side segment's
// reach; its contact must hand over to the floor rather than let the disk sink through the floor and
// be thrown out. It bounces exactly as a disk in the middle of the floor does.
TEST(PlaneWallTest, ADiskFallingIntoACornerBouncesAsOnTheOpenFloor) {
    const std::vector<double> open = BouncingHeights(BoxWidth / 2);
    ASSERT_EQ(open.size(), 8u);
    EXPECT_LT(*std::min_element(open.begin(), open.end()), 0.002) << "the disk reaches the floor";
    EXPECT_EQ(BouncingHeights(0.0011), open) << "left corner";
    EXPECT_EQ(BouncingHeights(BoxWidth - 0.0011), open) << "right corner";
}

// Thirty disks in staggered rows, the outer ones 0.1 mm from the side walls, settle in the box: every
// one inside it, at rest, in at most four layers.
TEST(PlaneWallTest, ThirtyDisksSettleInAClosedBox) {
    std::string input = Box;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column) {
            const double shift = row % 2 == 1 ? 0.0015 : 0.0;
            const double x = std::min(0.0011 + 0.0043 * column + shift, BoxWidth - 0.0011);
            input += SmallDisk(row * 6 + column + 1, x, 0.003 + 0.004 * row);
        }
    const ProgramResult r = Run2d(input + "property kn 1e5 ks 1e5 friction 0.3\ncycle 30000\n"
                                          "print ball position\nprint ball velocity\nquit\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines positions = BallRows(Answer(r.outLines, "Grn2D>print ball position"));
    const Lines velocities = BallRows(Answer(r.outLines, "Grn2D>print ball velocity"));
    ASSERT_EQ(positions.size(), 30u) << r.out;
    ASSERT_EQ(velocities.size(), 30u) << r.out;
    for (const std::string &row : positions) {
        EXPECT_GT(Column(row, 1), 0.0009) << row;
        EXPECT_LT(Column(row, 1), BoxWidth - 0.0009) << row;
        EXPECT_GT(Column(row, 2), 0.0009) << row;
        EXPECT_LT(Column(row, 2), 0.008) << row;
    }
    for (const std::string &row : velocities)
        EXPECT_LT(std::hypot(Column(row, 1), Column(row, 2)), 1e-3) << row;
}

namespace {

// A box 10 by 10 of kn 1e6, ks 1e6 and friction 0.3, closed (walked counter-clockwise) or of two walls
// (the floor and the left side), and a disk of radius 0.7 and density 2500 a little off its corner
// under gravity (-10, -10).
const char *const ClosedBox = "wall nodes 0 0 10 0 10 10 0 10 close kn 1e6 ks 1e6 friction 0.3\n";
const char *const TwoWallBox = "wall id 1 nodes 0 0 10 0 kn 1e6 ks 1e6 friction 0.3\n"
                               "wall id 2 nodes 0 10 0 0 kn 1e6 ks 1e6 friction 0.3\n";
const char *const CornerDisk = "set gravity -10 -10\nball id 1 x 0.72 y 0.72 rad 0.7 density 2500\n"
                               "property kn 1e6 ks 1e6 friction 0.3\n";

// The (normal, shear) forces of the listed contacts, in the order of the walls' sides they press.
std::vector<std::pair<double, double>> ContactForces(const Lines &answer) {
    std::vector<std::pair<double, double>> forces;
    for (std::size_t i = 3; i < answer.size(); ++i)
        forces.emplace_back(Column(answer[i], 3), Column(answer[i], 4));
    std::sort(forces.begin(), forces.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return forces;
}

} // namespace

// Pressed into a corner of a closed wall, the disk is held by both sides, each through a contact of
// its own (segments 1 and 4), and comes to rest where the box of two walls puts it. By hand: its weight
// m g = 2500 x 4/3 pi 0.7^3 x 10 = 35,919 on each axis is carried on each axis by one side's normal
// force and the other's shear force (equal by symmetry, opposite shears balancing the moments), and the
// centre stands the overlap Fn / 5e5 (the stiffnesses in series) nearer each side than the radius.
TEST(PlaneWallTest, ADiskInACornerOfAClosedWallRestsAsBetweenTwoWalls) {
    const std::string then = "cycle 25000\nprint ball position\nprint ball velocity\nprint contacts force\n"
                             "print contacts\nquit\n";
    const ProgramResult closed = Run2d(ClosedBox + std::string(CornerDisk) + then);
    const ProgramResult two = Run2d(TwoWallBox + std::string(CornerDisk) + then);
    ASSERT_FALSE(AnyErrorLine(closed.outLines)) << closed.out;
    ASSERT_FALSE(AnyErrorLine(two.outLines)) << two.out;

    const Lines segments = Answer(closed.outLines, "Grn2D>print contacts");
    ASSERT_EQ(segments.size(), 5u) << closed.out;
    std::vector<int> sides{int(Column(segments[3], 4)), int(Column(segments[4], 4))};
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{1, 4}));

    const auto forces = ContactForces(Answer(closed.outLines, "Grn2D>print contacts force"));
    ASSERT_EQ(forces.size(), 2u) << closed.out;
    EXPECT_EQ(forces, ContactForces(Answer(two.outLines, "Grn2D>print contacts force")));
    const double weight = 2500 * 4.0 / 3.0 * std::numbers::pi * std::pow(0.7, 3) * 10;
    EXPECT_EQ(forces[0].first, forces[1].first);
    EXPECT_EQ(forces[0].second, -forces[1].second);
    EXPECT_NEAR(forces[0].first + std::abs(forces[0].second), weight, weight * 5e-4);
    EXPECT_LE(std::abs(forces[0].second), 0.3 * forces[0].first);

    const Lines position = Answer(closed.outLines, "Grn2D>print ball position");
    ASSERT_EQ(position.size(), 4u) << closed.out;
    EXPECT_EQ(position, Answer(two.outLines, "Grn2D>print ball position"));
    EXPECT_NEAR(Column(position[3], 1), 0.7 - forces[0].first / 5e5, 1e-4);
    EXPECT_EQ(Column(position[3], 1), Column(position[3], 2));
    const Lines velocity = Answer(closed.outLines, "Grn2D>print ball velocity");
    ASSERT_EQ(velocity.size(), 4u) << closed.out;
    EXPECT_LT(std::hypot(Column(velocity[3], 1), Column(velocity[3], 2)), 1e-9) << velocity[3];
}

// Twelve generated disks in the closed box come to rest: "solve" reaches its ratio long before its step
// limit. Their run saved half way and restored goes on as the run straight through, with the corners'
// two contacts a disk.
TEST(PlaneWallTest, DisksInAClosedBoxSettleAndRestoreAsRunStraight) {
    const std::string model = std::string(ClosedBox) +
                              "set gravity 0 -10\n"
                              "generate id 1 12 radius 0.5 0.8 x 0 10 y 0 10 density 2500\n"
                              "property kn 1e6 ks 1e6 friction 0.3\n";
    const ProgramResult solved = Run2d(model + "solve ratio 1e-3 step 100000\nquit\n");
    ASSERT_FALSE(AnyErrorLine(solved.outLines)) << solved.out;
    const auto ending =
        std::find_if(solved.outLines.begin(), solved.outLines.end(),
                     [](const std::string &l) { return l.find("ending cycle:") != std::string::npos; });
    ASSERT_NE(ending, solved.outLines.end()) << solved.out;
    EXPECT_LT(Column(*ending, 2), 10000) << *ending;
    ExpectRestoredRunEqualsUninterrupted(GRN2D_PATH, model, 4000);
}

// A wall made across a disk at rest, 0.1 into it, touches it at once and pushes it off: the same run
// as with the wall made before the disk, and as with the disk saved, restored and the wall made then.
// Line, closed line, circle and point walls, and a line wall that a second command extends under the
// disk.
TEST(PlaneWallTest, AWallMadeAcrossADiskAtRestTouchesItAtOnce) {
    const std::string start = "set disk 1\nset gravity 0 0\n";
    const std::string disk = "ball id 1 x 0 y 0.9 radius 1 density 1000\nproperty kn 1e6 ks 1e6\n";
    const std::string after = "print zcontacts\ncycle 3\nprint balls velocity\nprint contacts force\nquit\n";
    for (const char *wall : {"wall id 1 nodes -5 0 5 0 kn 1e6 ks 1e6\n",
                             "wall id 1 nodes -5 0 5 0 5 10 -5 10 close kn 1e6 ks 1e6\n",
                             "wall type circle id 1 center 0 5 rad 5 kn 1e6 ks 1e6\n",
                             "wall type point id 1 center 0 0 kn 1e6 ks 1e6\n",
                             "wall id 1 nodes -9 0 -5 0 kn 1e6 ks 1e6\nwall id 1 nodes 5 0\n"}) {
        SCOPED_TRACE(wall);
        const ProgramResult made = Run2d(start + disk + wall + after);
        const ProgramResult first = Run2d(start + wall + disk + after);
        const ProgramResult restored =
            Run2d(start + disk + "save disk.sav\nnew\nrestore disk.sav\n" + wall + after);
        ASSERT_FALSE(AnyErrorLine(made.outLines)) << made.out;
        const Lines contacts = Answer(made.outLines, "Grn2D>print zcontacts");
        ASSERT_EQ(contacts.size(), 4u) << made.out;
        EXPECT_EQ(contacts, Answer(first.outLines, "Grn2D>print zcontacts"));
        const Lines velocity = Answer(made.outLines, "Grn2D>print balls velocity");
        ASSERT_EQ(velocity.size(), 4u) << made.out;
        EXPECT_GT(Column(velocity[3], 2), 0.0) << velocity[3];
        for (const ProgramResult *other : {&first, &restored}) {
            EXPECT_EQ(Answer(other->outLines, "Grn2D>print balls velocity"), velocity) << other->out;
            EXPECT_EQ(Answer(other->outLines, "Grn2D>print contacts force"),
                      Answer(made.outLines, "Grn2D>print contacts force"));
        }
    }
}

// A line wall driven up into a disk at rest finds it when its motion re-maps it and pushes it ahead:
// the disk ends above the wall instead of being passed through.
TEST(PlaneWallTest, AWallDrivenIntoADiskAtRestPushesIt) {
    const ProgramResult r = Run2d("set disk 1\nset gravity 0 0\nball id 1 x 0 y 0.9 radius 1 density 1000\n"
                                  "property kn 1e6 ks 1e6\nwall id 1 nodes -5 -0.5 5 -0.5 kn 1e6 ks 1e6 "
                                  "velocity 0 0.1\nset dt maximum 1e-3\ncycle 10000\nprint balls position\n"
                                  "print walls position\nprint contacts\nquit\n");
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines ball = Answer(r.outLines, "Grn2D>print balls position");
    const Lines wall = Answer(r.outLines, "Grn2D>print walls position");
    ASSERT_EQ(ball.size(), 4u) << r.out;
    ASSERT_EQ(wall.size(), 4u) << r.out;
    EXPECT_GT(Column(ball[3], 2) - (Column(wall[3], 3) - 0.5), 0.9) << r.out;
}
