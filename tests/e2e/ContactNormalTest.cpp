#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A contact has its normal from the moment it is made, in both programs: before any step, and in a
// run without mechanics, where no force pass ever sets it.
namespace {

// The value "print name" shows.
double Printed(const Program &program, const Lines &out, const std::string &name) {
    const Lines answer = Answer(out, program.Echo("print " + name));
    return answer.size() == 1 ? Column(answer[0], 2) : -99.0;
}

// The normal of each named ball's first contact, as DURV reads it, in v_x1, v_y1 (v_z1), v_x2, ...
std::string ReadNormals(const Program &program, const std::vector<int> &balls) {
    std::string text = "def look\n";
    std::string prints;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        text += " c = b_clist(find_ball(" + std::to_string(balls[i]) + "))\n";
        for (const char *axis : {"x", "y", "z"}) {
            if (*axis == 'z' && program.axes == 2)
                break;
            text += std::string(" v_") + axis + n + " = c_" + axis + "un(c)\n";
            prints += std::string("print v_") + axis + n + "\n";
        }
    }
    return text + "end\nlook\n" + prints;
}

} // namespace

// Ball 3 touches ball 2 at (1.2, 1.6) from its centre; the bonded chain 1-2-3 bends at ball 2. Before
// any step the contact's normal is the unit vector from its first ball to its second, and PROPERTY
// bending finds the pair of ball 2's bonded contacts that meet at an angle.
TEST(ContactNormalTest, ABallPairHasItsNormalBeforeAnyStep) {
    for (const Program &program : BothPrograms) {
        const ProgramResult r =
            program.Run(std::string(program.setUp) +
                        "ball id 1 x 0 y 0 rad 1\nball id 2 x 2 y 0 rad 1\nball id 3 x 3.2 y 1.6 rad 1\n"
                        "property density 1000 kn 1e6 ks 1e6\nproperty n_bond 1e4 s_bond 1e4\n"
                        "def along\n c = b_clist(find_ball(3))\n"
                        " v_ex = (b_x(c_ball2(c)) - b_x(c_ball1(c))) / 2.0\n"
                        " v_ey = (b_y(c_ball2(c)) - b_y(c_ball1(c))) / 2.0\nend\nalong\n"
                        "print v_ex\nprint v_ey\n" +
                        ReadNormals(program, {3}) + "property bending 0.5\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        const double x = Printed(program, r.outLines, "v_ex");
        const double y = Printed(program, r.outLines, "v_ey");
        EXPECT_NEAR(std::abs(x), 0.6, 1e-12) << program.prompt;
        EXPECT_NEAR(Printed(program, r.outLines, "v_x1"), x, 1e-12) << program.prompt;
        EXPECT_NEAR(Printed(program, r.outLines, "v_y1"), y, 1e-12) << program.prompt;
        EXPECT_EQ(Answer(r.outLines, program.Echo("property bending 0.5")).at(0),
                  "--- bending modified in 1 balls")
            << program.prompt;
    }
}

// Ball 1 within reach of a wall's curved surface and ball 2 of a flat one: each new contact has the
// normal from the ball's centre towards the wall before any step.
TEST(ContactNormalTest, AWallContactTakesItsNormalFromTheSurface) {
    struct Case {
        const Program &program;
        const char *model;
        std::vector<double> normals; // the components of ball 1's contact, then of ball 2's
    };
    const Case cases[] = {
        // Inside a cylinder about z of radius 2, 0.2 into its side; 0.1 into a floor at z = -3.
        {BothPrograms[0],
         "wall type cylinder end1 0 0 -5 end2 0 0 5 rad 2 2 kn 1e6\n"
         "wall id 2 normal 0 0 1 origin 0 0 -3 kn 1e6\n"
         "ball id 1 x 1.7 y 0 z 0 rad 0.5\nball id 2 x 0 y 0 z -2.6 rad 0.5\n",
         {1, 0, 0, 0, 0, -1}},
        // Inside a circle of radius 5 at its top; on a line wall along y = -3.
        {BothPrograms[1],
         "set disk 1\nwall type circle center 0 0 rad 5 kn 1e6\nwall id 2 nodes -5 -3 5 -3 kn 1e6\n"
         "ball id 1 x 0 y 4.7 rad 0.5\nball id 2 x 0 y -2.6 rad 0.5\n",
         {0, 1, 0, -1}},
    };
    for (const Case &c : cases) {
        const ProgramResult r = c.program.Run(c.model + ReadNormals(c.program, {1, 2}));
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        const char *const axes[] = {"x", "y", "z"};
        for (std::size_t i = 0; i < c.normals.size(); ++i) {
            const std::string name =
                std::string("v_") + axes[i % c.program.axes] + std::to_string(1 + i / c.program.axes);
            EXPECT_EQ(Printed(c.program, r.outLines, name), c.normals[i]) << c.program.prompt << name;
        }
    }
}

// Three balls in a row conduct heat from the first with the mechanics off: the power item draws the
// pipes' power along their normals (the caption's maximum is the first pipe's 26.52), and the
// conductivity tensor of the material about them has its kxx along the row.
TEST(ContactNormalTest, AThermalRunWithoutMechanicsDrawsItsPipes) {
    for (const Program &program : BothPrograms) {
        const std::string measure =
            program.axes == 3 ? "measure id 1 x 2 y 0 z 0 rad 3\n" : "measure id 1 x 2 y 0 rad 3\n";
        const ProgramResult r = program.Run(
            std::string(program.setUp) +
            "ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nball id 3 x 4 rad 1\nproperty density 2500\n"
            "config thermal\nset mechanical off\nthermal property sheat 800 resistance 0.5\n"
            "thermal initialize temperature 100 range id 1\nthermal fix temperature range id 1\ncycle 10\n"
            "thermal print pipe power\nplot add power\nset plot postscript\nplot hardcopy file p.ps\n" +
            measure + "thermal print conductivity measure 1\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        const Lines power = Answer(r.outLines, program.Echo("thermal print pipe power"));
        ASSERT_EQ(power.size(), 5u) << r.out;
        EXPECT_NEAR(std::abs(Column(power[3], 2)), 26.52407, 1e-5);
        const std::string picture = r.FileText("p.ps");
        EXPECT_NE(picture.find("Maximum =   2.652e+01"), std::string::npos) << program.prompt;
        EXPECT_EQ(picture.find("All Values Zero"), std::string::npos) << program.prompt;
        const Lines tensor = Answer(r.outLines, program.Echo("thermal print conductivity measure 1"));
        ASSERT_GE(tensor.size(), 3u) << r.out;
        EXPECT_GT(Column(tensor[1], 2), 0.0) << tensor[1];
        EXPECT_EQ(Column(tensor[2], 5), 0.0) << tensor[2]; // kyy
    }
}
