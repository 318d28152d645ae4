/*
 * Checks the generate command end to end: each test feeds a script to a new run of the program and
 * judges only what it printed or how it ended. After cuts the answer to one command out of the
 * output, and Centres and Printed turn such answers into positions and numbers. Geometry is
 * measured inside the program by functions that the script defines, so a script must print the
 * function before the variables it sets. A fixed random seed makes the runs repeatable where the
 * draws matter.
 */
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The output lines after the echo of a command line, up to the next prompt.
std::vector<std::string> After(const ProgramResult &r, const std::string &line, int occurrence = 1) {
    std::vector<std::string> out;
    auto it = r.outLines.begin();
    for (int n = 0; n < occurrence; ++n) {
        // The echo must equal the whole line, prompt included, so the caller passes the command
        // exactly as it was typed and without its newline.
        it = std::find(it == r.outLines.begin() ? it : it + 1, r.outLines.end(), "Grn3D>" + line);
        // An echo that is not found gives an empty list, just as a command that printed nothing
        // does.
        if (it == r.outLines.end())
            return out;
    }
    // Blank lines are dropped, so callers count and compare only lines with text.
    for (++it; it != r.outLines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
        if (it->find_first_not_of(' ') != std::string::npos)
            out.push_back(*it);
    return out;
}

struct Centre {
    int id;
    double x, y, z;
};

// The rows of "print balls position".
std::vector<Centre> Centres(const std::vector<std::string> &listing) {
    std::vector<Centre> centres;
    for (const std::string &line : listing) {
        Centre c{};
        // All four fields must parse, which passes over headings and any other line that is not a
        // ball row.
        if (std::sscanf(line.c_str(), "%d (%lf,%lf,%lf)", &c.id, &c.x, &c.y, &c.z) == 4)
            centres.push_back(c);
    }
    return centres;
}

// A DURV function over every pair of balls: the smallest gap between two balls, and the smallest
// distance of a ball's surface from the faces of the box [0, 10]^3 (negative when one sticks out).
const std::string Measure = "define gap\n"
                            "  s_gap = 100.0\n"
                            "  s_wall = 100.0\n"
                            "  s_b1 = ball_head\n"
                            "  loop while s_b1 # null\n"
                            "    s_r = b_rad(s_b1)\n"
                            "    s_wall = min(s_wall, min(b_x(s_b1), min(b_y(s_b1), b_z(s_b1))) - s_r)\n"
                            "    s_wall = min(s_wall, 10 - max(b_x(s_b1), max(b_y(s_b1), b_z(s_b1))) - s_r)\n"
                            "    s_b2 = b_next(s_b1)\n"
                            "    loop while s_b2 # null\n"
                            "      s_dx = b_x(s_b1) - b_x(s_b2)\n"
                            "      s_dy = b_y(s_b1) - b_y(s_b2)\n"
                            "      s_dz = b_z(s_b1) - b_z(s_b2)\n"
                            "      s_d = sqrt(s_dx * s_dx + s_dy * s_dy + s_dz * s_dz)\n"
                            "      s_gap = min(s_gap, s_d - s_r - b_rad(s_b2))\n"
                            "      s_b2 = b_next(s_b2)\n"
                            "    end_loop\n"
                            "    s_b1 = b_next(s_b1)\n"
                            "  end_loop\n"
                            "  gap = s_gap\n"
                            "end\n";

double Printed(const ProgramResult &r, const std::string &name) {
    const std::vector<std::string> lines = After(r, "print " + name);
    // A value below every bound the tests use: ADD_FAILURE does not stop the test, and the
    // comparison that follows then fails too instead of passing by chance.
    double value = -1e300;
    if (lines.empty() || std::sscanf(lines[0].c_str(), (name + " = %lf").c_str(), &value) != 1)
        ADD_FAILURE() << name << " not printed:\n" << r.out;
    return value;
}

} // namespace

// The balls take about 300 x 0.52 = 157 of the box's 1000 units of volume, loose enough for random
// placing to reach the full count within the budget.
TEST(GenerateTest, ThreeHundredBallsFillTheBoxWithoutOverlap) {
    // "print gap" has to come before "print s_wall", because running gap is what computes s_wall.
    const ProgramResult r = Run3d("set random 7\n"
                                  "generate x 0 10 y 0 10 z 0 10 radius 0.5 0.5 id 1 300 tries 100000\n" +
                                  Measure + "print gap\nprint s_wall\nprint balls position\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(After(r, "generate x 0 10 y 0 10 z 0 10 radius 0.5 0.5 id 1 300 tries 100000"),
              std::vector<std::string>{"--- 300 balls were generated"});
    // Zero is allowed: balls may touch each other or a face, but not overlap it.
    EXPECT_GE(Printed(r, "gap"), 0.0);
    EXPECT_GE(Printed(r, "s_wall"), 0.0);
    const std::vector<Centre> centres = Centres(After(r, "print balls position"));
    std::set<int> ids;
    for (const Centre &c : centres)
        ids.insert(c.id);
    // 300 distinct ids with smallest 1 and largest 300 can only be 1 to 300 without a hole or a
    // duplicate.
    ASSERT_EQ(ids.size(), 300u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 300);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(GenerateTest, TheSameSeedGivesTheSamePositions) {
    const std::string line = "generate x 0 10 y 0 10 z 0 10 radius 0.3 0.6 id 1 50 gauss\n";
    // "new" clears the model between the rounds; otherwise the second round would ask for ids 1 to
    // 50 while they are still taken.
    const ProgramResult r =
        Run3d("set random 3\n" + line + "print balls position\nnew\n" + "set random 3\n" + line +
              "print balls position\nnew\nset random 4\n" + line + "print balls position\n");
    ASSERT_FALSE(r.timedOut);
    const std::vector<std::string> first = After(r, "print balls position", 1);
    // Without this count, two empty listings would compare equal below and prove nothing.
    ASSERT_EQ(Centres(first).size(), 50u) << r.out;
    EXPECT_EQ(After(r, "print balls position", 2), first);
    EXPECT_NE(After(r, "print balls position", 3), first);
}

// The draw order: one radius, then per try a number for each axis long enough to draw on, also
// after another axis refused the candidate. Three tries with a refusing x axis draw 1 + 3 x 2
// numbers, so the next "urand" is the eighth of the sequence.
TEST(GenerateTest, EveryTryDrawsTheOtherAxesAfterARefusal) {
    // With radius 0.5 the x range 0 to 1 leaves 1 - 2 x 0.5 = 0 of room, so x refuses each try and
    // draws no number. Setting the seed to 9 again restarts the sequence; the loop throws away
    // seven numbers and "eighth" takes the next one.
    const ProgramResult r = Run3d("set gen_error off\n"
                                  "set random 9\n"
                                  "generate x 0 1 y 0 10 z 0 10 radius 0.5 0.5 id 1 1 tries 3\n"
                                  "define draw\n  draw = urand\nend\n"
                                  "print draw\n"
                                  "set random 9\n"
                                  "define eighth\n  loop s_i (1, 7)\n    s_u = urand\n  end_loop\n"
                                  "  eighth = urand\nend\n"
                                  "print eighth\n");
    ASSERT_FALSE(r.timedOut);
    // Exact equality holds because both values are read back from the same printed form.
    EXPECT_EQ(Printed(r, "draw"), Printed(r, "eighth")) << r.out;
}

// All cases run in one program, so their order matters: "id 7 9" makes the balls that "id 1 7"
// then collides with, and "set gen_error off" turns the shortage error of the cases after it into
// a warning followed by a count.
TEST(GenerateTest, BadLinesAndBudgetsRunningOut) {
    const std::string box = "generate x 0 10 y 0 10 z 0 10 ";
    const struct {
        // Serves as both the input and the key to find its answer, so no line may occur twice in
        // the table.
        std::string line;
        // The complete answer, so an empty list means the command prints nothing. Parameters are
        // counted from the word after the command: in the "colour" case x is 1, radius 10, id 13
        // and colour 16.
        std::vector<std::string> shown;
    } cases[] = {
        {box + "radius 0.5 0.5 id 1 0", {"*** Illegal values specified for parameters"}},
        {box + "radius 0.5 0.5 id 0 5", {"*** One or more missing parameters to GEN command"}},
        {box + "id 1 5", {"*** One or more missing parameters to GEN command"}},
        {box + "radius 0.6 0.5 id 1 5", {"*** Illegal values specified for parameters"}},
        {"generate x 0 10 y 0 10 radius 0.5 0.5 id 1 5",
         {"*** One or more missing parameters to GEN command"}},
        {"generate x 0 10 y 3 2 z 0 10 radius 0.5 0.5 id 1 5",
         {"*** Illegal values specified for parameters"}},
        {"generate radius 0.5 0.5 id 1 5 annulus 5 5 5 3 3", {"*** Illegal values specified for parameters"}},
        {"generate radius 0.5 0.5 id 1 5 annulus 5 5 5 1 3 z 9 10",
         {"*** Illegal values specified for parameters"}},
        {box + "radius 0.5 0.5 id 1 5 colour", {"*** Unrecognized parameter 16 (colour)"}},
        {box + "radius 0.5 0.5 id 1 5 filter nosuch", {"*** DURV symbol 'nosuch' not found"}},
        {box + "radius 0.5 0.5 id 1 5 filter s_plain", {"*** DURV symbol 's_plain' is not a function"}},
        {box + "radius 0.5 0.5 id 1 5 tries 0", {"*** Fewer balls generated than specified"}},
        {"generate x 0 10 y 0 10 z 0 1 radius 0.5 0.5 id 1 5 tries 50",
         {"*** Fewer balls generated than specified"}},
        {box + "radius 0.5 0.5 id 1 5 filter refuse", {"*** Fewer balls generated than specified"}},
        {box + "radius 0.5 0.5 id 7 9", {"--- 3 balls were generated"}},
        {box + "radius 0.5 0.5 id 1 7", {"*** ID conflict in generating balls"}},
        {"set gen_error off", {}},
        {box + "radius 0.5 0.5 id 1 5 tries -1",
         {"+++ Fewer balls generated than specified", "--- 0 balls were generated"}},
        {box + "radius 0.5 0.5 id 1 5 filter refuse tries 20",
         {"+++ Fewer balls generated than specified", "--- 0 balls were generated"}},
    };
    // Running refuse once gives s_plain a value, so the symbol exists but is no function, unlike
    // "nosuch", which is not found at all. As a filter, refuse returns 1, which rejects every
    // candidate.
    std::string input = "define refuse\n  refuse = 1\n  s_plain = 1\nend\nrefuse\n";
    for (const auto &c : cases)
        input += c.line + "\n";
    const ProgramResult r = Run3d(input + "print balls\n");
    ASSERT_FALSE(r.timedOut);
    for (const auto &c : cases)
        EXPECT_EQ(After(r, c.line), c.shown) << c.line;
    // Balls 7, 8 and 9 are the only ones the table reports as generated; with the heading lines
    // they make six. A ball left behind by a refused command would lengthen the listing.
    EXPECT_EQ(After(r, "print balls").size(), 6u) << r.out;
    // The run ends with 1 after refused commands, where a run without errors ends with 0.
    EXPECT_EQ(r.exitCode, 1);
}

TEST(GenerateTest, AFlatEdgePutsEveryBallOnItsPlane) {
    // An edge of zero length is a plane for the centres and is not shortened by the radius, unlike
    // z 0 to 1 with radius 0.5 in the table above, which finds no place.
    const ProgramResult r =
        Run3d("generate x 0 10 y 0 10 z 2 2 radius 0.5 0.5 id 1 40 tries 100000\nprint balls position\n");
    const std::vector<Centre> centres = Centres(After(r, "print balls position"));
    ASSERT_EQ(centres.size(), 40u) << r.out;
    for (const Centre &c : centres)
        EXPECT_EQ(c.z, 2.0);
}

TEST(GenerateTest, ShellGaussianRadiiAndWalls) {
    // A shell of inner radius 2 and outer 5 about (5, 5, 5), cut by the plane z = 5, radii Gaussian
    // but never below 0.3; with "no_shadow" the plane keeps every ball on its outer side.
    const ProgramResult r =
        Run3d("set random 11\n"
              "wall id 1 normal 0 0 1 origin 0 0 5\n"
              "generate radius 0.2 0.6 min 0.3 gauss annulus 5 5 5 2 5 id 1 60 tries 100000 no_shadow\n" +
              Measure +
              "define shell\n"
              "  s_in = 100.0\n  s_out = 100.0\n  s_low = 100.0\n  s_rmin = 100.0\n"
              "  s_b = ball_head\n"
              "  loop while s_b # null\n"
              "    s_dx = b_x(s_b) - 5\n    s_dy = b_y(s_b) - 5\n    s_dz = b_z(s_b) - 5\n"
              "    s_d = sqrt(s_dx * s_dx + s_dy * s_dy + s_dz * s_dz)\n"
              "    s_in = min(s_in, s_d - b_rad(s_b) - 2)\n"
              "    s_out = min(s_out, 5 - s_d - b_rad(s_b))\n"
              "    s_low = min(s_low, b_z(s_b) - b_rad(s_b) - 5)\n"
              "    s_rmin = min(s_rmin, b_rad(s_b))\n"
              "    s_b = b_next(s_b)\n"
              "  end_loop\n"
              "  shell = s_in\n"
              "end\n"
              "print gap\nprint shell\nprint s_out\nprint s_low\nprint s_rmin\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(
        After(r, "generate radius 0.2 0.6 min 0.3 gauss annulus 5 5 5 2 5 id 1 60 tries 100000 no_shadow"),
        std::vector<std::string>{"--- 60 balls were generated"})
        << r.out;
    EXPECT_GE(Printed(r, "gap"), 0.0);
    // shell returns s_in, the smallest clearance from the inner sphere, and sets the other three
    // on the way. A ball of radius 0.4 at distance 2.5 from the centre gives 2.5 - 0.4 - 2 = 0.1
    // inside and 5 - 2.5 - 0.4 = 2.1 outside.
    EXPECT_GE(Printed(r, "shell"), 0.0);
    EXPECT_GE(Printed(r, "s_out"), 0.0);
    EXPECT_GE(Printed(r, "s_low"), 0.0);
    // The radius range starts at 0.2, so this bound holds only if "min 0.3" is applied.
    EXPECT_GE(Printed(r, "s_rmin"), 0.3);
}

TEST(GenerateTest, AFilterSeesRadiusAndCentre) {
    // A result of 1 refuses the candidate. Argument 0 is the radius and argument 1 the x of the
    // centre; were the radius passed as anything but 0.5, every ball would be refused and the
    // count of 20 below would fail.
    const ProgramResult r = Run3d("define right\n"
                                  "  right = 0\n"
                                  "  if dc_arg(1) < 5.0 then\n    right = 1\n  endif\n"
                                  "  if dc_arg(0) # 0.5 then\n    right = 1\n  endif\n"
                                  "end\n"
                                  "generate x 0 10 y 0 10 z 0 10 radius 0.5 0.5 id 1 20 filter right\n"
                                  "print balls position\n");
    const std::vector<Centre> centres = Centres(After(r, "print balls position"));
    ASSERT_EQ(centres.size(), 20u) << r.out;
    for (const Centre &c : centres)
        EXPECT_GE(c.x, 5.0);
}

TEST(GenerateTest, ATerminalShowsTheProgress) {
    const ProgramResult r =
        RunProgram({.program = GRN3D_PATH,
                    .terminal = {{"Grn3D>", "generate x 0 10 y 0 10 z 0 10 radius 0.5 0.5 id 1 4\n"},
                                 {"Grn3D>", "quit\n"}}});
    ASSERT_FALSE(r.timedOut);
    // Four balls give steps of 25 percent. Six backspaces step back over the six characters of "(
    // 25%)" before the next figure is written, and the runs of spaces between carriage returns
    // blank the line for the result.
    const std::string shown =
        "generate x 0 10 y 0 10 z 0 10 radius 0.5 0.5 id 1 4\n"
        "Generating balls.. (  0%)\b\b\b\b\b\b( 25%)\b\b\b\b\b\b( 50%)\b\b\b\b\b\b( 75%)"
        "\b\b\b\b\b\b(100%)\r" +
        std::string(70, ' ') + "\r\r" + std::string(35, ' ') + "\r--- 4 balls were generated\n";
    EXPECT_NE(r.out.find(shown), std::string::npos) << r.out;
}

// A budget above 21,474,836 tries: 100 times the try count leaves 32 bits, and the progress still
// climbs one percent at a time to 99.
TEST(GenerateTest, ProgressOfABigBudgetClimbsSteadily) {
    // 30000000 x 100 is 3000000000, past the int32 limit of 2147483647. The x range has no room
    // for a ball, so the whole budget is used up and progress can come only from the tries.
    const std::string line = "generate x 0 1 y 0 10 z 0 10 radius 0.5 0.5 id 1 1000 tries 30000000\n";
    // With gen_error off the shortage still ends in a "balls were generated" line, which the last
    // step waits for before it quits.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .timeout = std::chrono::seconds(30),
                                        .terminal = {{"Grn3D>", "set gen_error off\n"},
                                                     {"Grn3D>", line},
                                                     {"balls were generated", "quit\n"}}});
    ASSERT_FALSE(r.timedOut);
    std::vector<int> shown;
    // Matches only figures redrawn after a backspace, so the opening 0 percent is not collected.
    // The offset of 2 skips the backspace and the bracket, and atoi passes over the padding and
    // stops at the percent sign.
    for (size_t at = r.out.find("\b("); at != std::string::npos; at = r.out.find("\b(", at + 1))
        shown.push_back(std::atoi(r.out.c_str() + at + 2));
    // 1 to 99 once each, in order: a skipped, repeated or negative figure makes the lists differ.
    std::vector<int> steady(99);
    for (int i = 0; i < 99; ++i)
        steady[i] = i + 1;
    EXPECT_EQ(shown, steady) << r.out;
}
