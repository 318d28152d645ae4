#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

ProgramResult Run2d(const std::string &input) {
    return RunProgram({.program = GRN2D_PATH, .input = input, .timeout = std::chrono::seconds(30)});
}

// A line of the settings listing, by its label.
std::string Setting(const Lines &lines, const std::string &label) {
    for (const std::string &line : lines)
        if (line.rfind(label, 0) == 0)
            return line.substr(label.size());
    return "<no " + label + ">";
}

// The numbers of a listing's row, its brackets, commas and words (a contact model's name) aside.
std::vector<double> Numbers(std::string row) {
    for (char &c : row)
        if (c == '(' || c == ')' || c == ',')
            c = ' ';
    std::istringstream fields(row);
    std::vector<double> numbers;
    for (std::string field; fields >> field;) {
        std::istringstream number(field);
        if (double value; number >> value && number.eof())
            numbers.push_back(value);
    }
    return numbers;
}

// The numbers of the rows of a PRINT table (after its title and two header lines) at the n-th
// occurrence of the command line.
std::vector<std::vector<double>> TableRows(const Lines &lines, const std::string &command, int occurrence) {
    const Lines answer = AnswerAt(lines, command, occurrence);
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 3; i < answer.size(); ++i)
        rows.push_back(Numbers(answer[i]));
    return rows;
}

// Two disks of mass 1 (radius 1, disk thickness 1) at x = -1.01 and 1.01 meet head on at speed 1
// each, with kn 1e6: the contact begins at t = 0.01, half a period of pi/sqrt(2k/m) lasts
// pi/2 * 1e-3 s. The lines before the disks set the damping.
ProgramResult Collision(const std::string &damping) {
    return Run2d("set disk 1\nset damp local 0\n" + damping +
                 "ball id 1 x -1.01 y 0 radius 1 density 0.3183098861837907\n"
                 "ball id 2 x 1.01 y 0 radius 1 density 0.3183098861837907\n"
                 "property kn 1e6\n"
                 "property xvelocity 1 range x -3 0\nproperty xvelocity -1 range x 0 3\n"
                 "cycle 1\nset dt 1e-5\ncycle 919\nprint contacts force\n"
                 "cycle 158\nprint contacts force\ncycle 323\nprint contacts force\n"
                 "print ball velocity\n");
}

} // namespace

// A disk falls from rest under gravity with the given step: after n steps y = 10 - g dt^2 n(n+1)/2
// = 4.995, the velocity is -g n dt, and the energy accounts hold its kinetic energy and the work of
// its weight (mass pi).
TEST(PlaneMechanicsTest, FreeFallFollowsTheStepsOfTheLawOfMotion) {
    const ProgramResult r = Run2d("set disk 1\nset damp local 0\nset gravity 0 -10\nset def_dt 1e-3\n"
                                  "ball x 0 y 10 radius 1 density 1\nproperty kn 0\ntrace energy on\n"
                                  "cycle 1000\nprint ball position\nprint ball velocity\nprint energy\n");
    EXPECT_EQ(TableRows(r.outLines, "Grn2D>print ball position", 0),
              (std::vector<std::vector<double>>{{1, 0, 4.995, 0}}));
    EXPECT_EQ(TableRows(r.outLines, "Grn2D>print ball velocity", 0),
              (std::vector<std::vector<double>>{{1, 0, -10, 0}}));
    const Lines energy = Answer(r.outLines, "Grn2D>print energy");
    ASSERT_EQ(energy.size(), 6u);
    EXPECT_EQ(energy[0], " Kinetic energy:     1.5708e+02");
    EXPECT_EQ(energy[4], " Body-force work:    1.5724e+02");
}

// Without damping the disks part at their speeds, swapped, after a half period, with the peak force
// k * v / omega = 1000 at the quarter period; with viscous damping 0.1 of critical they part at
// exp(-0.1 pi / sqrt(0.99)) = 0.7292 of their speed.
TEST(PlaneMechanicsTest, HeadOnCollisionOfTwoDisks) {
    const ProgramResult elastic = Collision("");
    const std::string print = "Grn2D>print contacts force";
    EXPECT_EQ(TableRows(elastic.outLines, print, 0).size(), 0u);
    const auto loaded = TableRows(elastic.outLines, print, 1);
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded[0].size(), 4u);
    EXPECT_NEAR(loaded[0][2], 1000, 10);
    EXPECT_EQ(loaded[0][3], 0.0);
    EXPECT_EQ(TableRows(elastic.outLines, print, 2).size(), 0u);
    const ProgramResult damped = Collision("set damp viscous normal 0.1\n");
    const struct {
        const ProgramResult &run;
        double speed;
    } cases[] = {{elastic, 1.0}, {damped, 0.7292}};
    for (const auto &c : cases) {
        const auto disks = TableRows(c.run.outLines, "Grn2D>print ball velocity", 0);
        ASSERT_EQ(disks.size(), 2u);
        // Newest first: disk 2, then disk 1; x, y velocity and spin.
        EXPECT_EQ(disks[0][0], 2);
        EXPECT_NEAR(disks[0][1], c.speed, 0.01 * c.speed);
        EXPECT_NEAR(disks[1][1], -c.speed, 0.01 * c.speed);
        for (const auto &disk : disks) {
            EXPECT_EQ(disk[2], 0.0);
            EXPECT_EQ(disk[3], 0.0);
        }
    }
}

// grn2d's SET, BALL and listings reach the plane's model: two-component gravity, the disk thickness,
// disks made with a 2-vector position, and the BALL errors; grn3d still refuses SET DISK.
TEST(PlaneMechanicsTest, SetAndBallTakeThePlanesForms) {
    const ProgramResult r = Run2d("set disk on gravity 0 -10\n"
                                  "ball radius 1\nball x 3 radius 1\nball id 2 radius 1\n"
                                  "ball x 1 position 2 3 4 radius 1\nball x 1 position -4 3 radius 1\n"
                                  "ball radius 0\nprint information\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball id 2 radius 1"), Lines{"*** Ball ID 2 already exists"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball x 1 position 2 3 4 radius 1"),
              Lines{"*** Unrecognized parameter 6 (4)"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>ball radius 0"), Lines{"*** Ball with zero or negative radius"});
    EXPECT_EQ(Setting(r.outLines, "           Gravity: "), "(0.000e+00  ,-1.000e+01 )");
    EXPECT_EQ(Setting(r.outLines, "      Actual balls: "), "3");
    // At (0, 0), (3, 0) and (-4, 3) no two disks touch.
    EXPECT_EQ(Setting(r.outLines, " Contacts (actual): "), "0");

    const ProgramResult space = RunProgram({.program = GRN3D_PATH, .input = "set disk 1\n"});
    EXPECT_EQ(Answer(space.outLines, "Grn3D>set disk 1"), Lines{"*** Cannot use SET DISK command in 3D"});
}

namespace {

std::string F64s(std::initializer_list<double> values) {
    std::string bytes;
    for (double value : values)
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    return bytes;
}

} // namespace

// The plane's model state holds its gravity and periodic box with two components: saved, restored
// and saved again, grn2d writes the same file, and the record's vectors are x, y only (gravity is
// followed by the time at once, the periodic flags by the box's low and high corners).
TEST(PlaneMechanicsTest, TheModelStateSavesTwoComponentVectorsAndReadsThemBack) {
    const ProgramResult r = Run2d("set disk 1\nset gravity 0.5 -9.75\nset periodic on 0 10 0 8\n"
                                  "ball x 5 y 4 radius 1 density 1\nset def_dt 1e-6\ncycle 1\nsave a.sav\n"
                                  "new\nrestore a.sav\nprint information\nsave b.sav\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    EXPECT_EQ(Setting(r.outLines, "           Gravity: "), "(5.000e-01  ,-9.750e+00 )");
    const std::string first = r.FileText("a.sav");
    const std::string second = r.FileText("b.sav");
    // Past the header, whose time stamp may differ.
    const std::size_t header = 200;
    ASSERT_GT(first.size(), header);
    EXPECT_TRUE(first.substr(header) == second.substr(header));
    EXPECT_NE(first.find(F64s({0.5, -9.75, 1e-6, 1e-6})), std::string::npos) << "gravity, time, step";
    EXPECT_NE(first.find(std::string("\x01\x00", 2) + F64s({0, 0, 10, 8, 0, 0})), std::string::npos)
        << "periodic and brick flags, then the low, high and extra corners";
}
