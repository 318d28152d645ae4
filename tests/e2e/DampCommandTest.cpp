/*
 * Types command lines into grn3d and compares the lines it writes under each echoed prompt with
 * the exact text expected. Every test starts its own program run through Run3d, so no defaults or
 * contacts pass from one test to the next. Within a run the commands build on each other: balls
 * and contacts take the defaults in force when they are made, so the order of the typed lines is
 * part of each test. The last two tests check the motion instead, comparing velocities after
 * cycling with closed formulas.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>

// The damping commands run in grn3d: "damp", "print damp" and the damping keywords of "set".
namespace {

// Typed lines: the program goes on after an error line.
ProgramResult Run3d(const std::string &input) {
    // The input must end with a newline, or "quit" would join the last command. All of it is
    // handed over before the run starts, so a test looks at the answers only after the program has
    // ended.
    return RunProgram({.program = GRN3D_PATH, .input = input + "quit\n"});
}

// Two touching pairs: balls 1 and 2 around x = 1, balls 3 and 4 around x = 11.
const std::string TwoPairs = "ball id 1 x 0 radius 1\nball id 2 x 1.9 radius 1\n"
                             "ball id 3 x 10 radius 1\nball id 4 x 11.9 radius 1\n";

// Compared character by character, so the blanks at the end of the second line count.
const Lines ViscousHeader = {
    " Viscous damping ratios and no-tension flag...",
    " ball-1 ball-2    contact model      normal_ratio  shear_ratio normal_notens     mode     ",
    " ------ ------  -------------------- ------------ ------------ ------------- -------------"};
const Lines LocalHeader = {"Local damping coefficients ...", "    ID  damp_coeff", "------ -----------"};

// "print damp default" for the given value texts.
Lines Defaults(const std::string &local, const std::string &normal, const std::string &shear,
               const std::string &noTension, const std::string &mode) {
    // Takes texts, not numbers, because the values are compared as printed here: 0.25, where the
    // contact table writes 2.500e-01. All five parameters are strings, so a swapped pair still
    // compiles.
    return {"Default damping properties...",
            "Local damping:",
            "  (Default local damping coefficient will be applied to all new balls.)",
            " default local damping coefficient = " + local,
            "Viscous damping:",
            "  (Default values will be applied to all new contacts.)",
            " default critical damping ratio (NORMAL) = " + normal,
            " default critical damping ratio (SHEAR) = " + shear,
            " default no-tension flag = " + noTension,
            " default mode = " + mode};
}

} // namespace

// Ball 1 alone is in the range, yet the command also moves the default to 0.5. Balls 2 to 4 exist
// by then and keep 0.7, while ball 5, made afterwards, starts with 0.5.
TEST(DampCommandTest, LocalDampingOfTheBallsInTheRangeAndOfNewBalls) {
    const ProgramResult result = Run3d(
        TwoPairs + "damp\ndamp local 0.5 range id 1\nball id 5 x 20 radius 1\nprint damp local range id 4 5\n"
                   "print balls damping\n");
    const Lines &out = result.outLines;
    // With no further words the command is accepted and answers nothing.
    EXPECT_EQ(Answer(out, "Grn3D>damp"), Lines{});
    EXPECT_EQ(Answer(out, "Grn3D>damp local 0.5 range id 1"),
              Lines{"--- local damping set 0.5 at [1] balls"});
    EXPECT_EQ(Answer(out, "Grn3D>print damp local range id 4 5"),
              Concat({LocalHeader, {"     4   7.000e-01", "     5   5.000e-01"}}));
    EXPECT_EQ(Answer(out, "Grn3D>print balls damping"),
              Concat({LocalHeader,
                      {"     1   5.000e-01", "     2   7.000e-01", "     3   7.000e-01", "     4   7.000e-01",
                       "     5   5.000e-01"}}));
    EXPECT_EQ(result.exitCode, 0);
}

// The groups change the contacts of the range and the defaults; "damp default" only the defaults,
// which the contacts made afterwards take.
TEST(DampCommandTest, ViscousDampingOfTheContactsInTheRangeAndTheDefaults) {
    // The range covers the contact near x = 1 but not the one near x = 11. The second command
    // leaves out shear, so that default stays 0.3 from the first one. Balls 5 and 6 overlap by 0.1
    // and touch no other ball, which gives one new contact with 0.25, 0.3, off and 0.
    const ProgramResult result =
        Run3d(TwoPairs + "damp viscous normal 0.2 shear 0.3 notension on mode 1 range x -5 5\n"
                         "damp default viscous normal 0.25 notension off mode 0\n"
                         "ball id 5 x 20 radius 1\nball id 6 x 21.9 radius 1\n"
                         "print damp viscous\nprint damp\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>damp viscous normal 0.2 shear 0.3 notension on mode 1 range x -5 5"),
              (Lines{"--- viscous damping for NORMAL set 0.2 at [1] contacts",
                     "--- viscous damping for SHEAR set 0.3 at [1] contacts",
                     "--- NOTENSION switch ON for viscous damping at [1] contacts",
                     "--- mode 1 is set for viscous damping at [1] contacts"}));
    // These replies carry no contact count, unlike those above, as only defaults change.
    EXPECT_EQ(Answer(out, "Grn3D>damp default viscous normal 0.25 notension off mode 0"),
              (Lines{"--- set viscous damping 0.25 (NORMAL)", "--- set viscous damping NOTENSION switch OFF",
                     "--- set mode for viscous damping 0"}));
    // Rows are compared in the order printed, and so are the ids within a row: the new contact is
    // listed as 6 5, not 5 6.
    EXPECT_EQ(
        Answer(out, "Grn3D>print damp viscous"),
        Concat({ViscousHeader,
                {"      1      2        default:linear    2.000e-01    3.000e-01          true             1",
                 "      3      4        default:linear    0.000e+00    0.000e+00         false             0",
                 "      6      5        default:linear    2.500e-01    3.000e-01         false             "
                 "0"}}));
    EXPECT_EQ(Answer(out, "Grn3D>print damp"), Defaults("0.7", "0.25", "0.3", "false", "0"));
    EXPECT_EQ(result.exitCode, 0);
}

// A negative ratio or a dt_sfac below 1 is replaced, with a notice, and the command goes on. A
// missing value depends on the form: "damp default viscous notension" falls back to OFF, while
// "set damp viscous notension" is an error. Groups ahead of a bad word still take effect, as
// normal 0.1 does before "local" is refused. Error messages count words from 0, the command itself
// being 0.
TEST(DampCommandTest, NoticesWarningsAndErrorsOfEachForm) {
    // All cases share one run in this order, so an added case can change later replies. Both local
    // cases expect 0.7 because no earlier line sets another value. Each typed line should be
    // unique, since its reply is looked up by its text.
    const std::pair<const char *, Lines> cases[] = {
        {"damp viscous normal -0.1",
         {"--- set ZERO, negative value inputted for viscous damping NORMAL ",
          "--- viscous damping for NORMAL set 0 at [2] contacts"}},
        {"damp default viscous shear -2",
         {"--- set ZERO, negative value inputted for viscous damping SHEAR ",
          "--- set viscous damping 0 (SHEAR)"}},
        {"damp default viscous normal shear 0.4",
         {"--- set viscous damping 0 (NORMAL)", "--- set viscous damping 0.4 (SHEAR)"}},
        {"damp default viscous notension",
         {"+++ OFF : default", "--- set viscous damping NOTENSION switch OFF"}},
        {"damp default local abc", {"--- set local damping 0.7", "*** Unrecognized parameter 3 (abc)"}},
        {"damp local", {"*** Missing parameter 2"}},
        {"damp loose 1", {"*** Unrecognized parameter 1 (loose)"}},
        {"damp viscous normal 0.1 local 0.5",
         {"--- viscous damping for NORMAL set 0.1 at [2] contacts", "*** Unrecognized parameter 4 (local)"}},
        {"set damp local", {"--- set local damping 0.7"}},
        {"set damp viscous dt_sfac 0.5",
         {"--- less than 1.0 value inputted for dt_sfac", "--- set viscous damping dt_sfac 1"}},
        {"set damp viscous notension", {"*** Missing parameter 4"}},
        {"set damp viscous notension on", {"--- set viscous damping NOTENSION switch ON"}},
        {"set visdamp_sfac 2.5", {"--- set viscous damping dt_sfac 2.5"}},
        {"set v", {"--- set viscous damping dt_sfac 1"}},
        {"set visdamp_mode 1", {"--- set mode for viscous damping 1"}},
        {"set visdamp_mode 3", {"*** mode for viscous damping should be ZERO or ONE"}},
        {"print damp foo", {"*** Unrecognized parameter 2 (foo)"}},
    };
    std::string input = TwoPairs;
    for (const auto &[line, reply] : cases)
        input += std::string(line) + "\n";
    const ProgramResult result = Run3d(input);
    for (const auto &[line, reply] : cases)
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + line), reply) << line;
    // One error line is enough for exit code 1, although the program carried on to "quit".
    EXPECT_EQ(result.exitCode, 1);
}

// A mode other than 0 or 1 changes neither the default nor any contact, in every form.
TEST(DampCommandTest, RefusedModeKeepsTheDefaultAndTheContacts) {
    // Mode 1 is set first because it differs from the starting 0: a refused command that reset the
    // mode would then show up in the tables below.
    const ProgramResult result = Run3d(
        TwoPairs + "damp viscous mode 1\ndamp viscous mode 2\ndamp default viscous mode -1\n"
                   "set damp viscous mode 5\nset visdamp_mode 3\nprint damp viscous\nprint damp default\n");
    const Lines &out = result.outLines;
    const Lines refused = {"*** mode for viscous damping should be ZERO or ONE"};
    for (const char *line : {"Grn3D>damp viscous mode 2", "Grn3D>damp default viscous mode -1",
                             "Grn3D>set damp viscous mode 5", "Grn3D>set visdamp_mode 3"})
        EXPECT_EQ(Answer(out, line), refused) << line;
    EXPECT_EQ(
        Answer(out, "Grn3D>print damp viscous"),
        Concat({ViscousHeader,
                {"      1      2        default:linear    0.000e+00    0.000e+00         false             1",
                 "      3      4        default:linear    0.000e+00    0.000e+00         false             "
                 "1"}}));
    // The first command had no range and set the default along with both contacts, so the default
    // must still be 1 too.
    EXPECT_EQ(Answer(out, "Grn3D>print damp default"), Defaults("0.7", "0", "0", "false", "1"));
    EXPECT_EQ(result.exitCode, 1);
}

// "new" brings back the reset defaults.
TEST(DampCommandTest, NewResetsTheDefaults) {
    // All five defaults get values other than their reset ones, so each is seen to go back.
    const ProgramResult result = Run3d("set damp local 0.1 viscous normal 0.2 shear 0.3 notension on mode 1\n"
                                       "print damp\nnew\nprint damp\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print damp"), Defaults("0.1", "0.2", "0.3", "true", "1"));
    // "print damp" is echoed twice and a plain lookup gives the first, so the search starts at the
    // echo of "new". If that echo is absent, the outer search gets an empty range and also returns
    // the end, which the next check catches.
    const auto second =
        std::find(std::find(out.begin(), out.end(), "Grn3D>new"), out.end(), "Grn3D>print damp");
    ASSERT_NE(second, out.end());
    EXPECT_EQ(Answer(Lines(second, out.end()), "Grn3D>print damp"), Defaults("0.7", "0", "0", "false", "0"));
    EXPECT_EQ(result.exitCode, 0);
}

// A negative ratio gives 0 to the default and to every contact, with one notice about it.
TEST(DampCommandTest, NegativeRatioGivesZeroEverywhere) {
    // Both ratios start at 0.3, so the zero is seen to come from the second command, and shear,
    // which it does not name, must stay 0.3.
    const ProgramResult result =
        Run3d(TwoPairs + "damp viscous normal 0.3 shear 0.3\ndamp viscous normal -1\n"
                         "print damp viscous\nprint damp default\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>damp viscous normal -1"),
              (Lines{"--- set ZERO, negative value inputted for viscous damping NORMAL ",
                     "--- viscous damping for NORMAL set 0 at [2] contacts"}));
    EXPECT_EQ(
        Answer(out, "Grn3D>print damp viscous"),
        Concat({ViscousHeader,
                {"      1      2        default:linear    0.000e+00    3.000e-01         false             0",
                 "      3      4        default:linear    0.000e+00    3.000e-01         false             "
                 "0"}}));
    EXPECT_EQ(Answer(out, "Grn3D>print damp default"), Defaults("0.7", "0", "0.3", "false", "0"));
    // The notice about the negative value is not an error line, so the exit code stays 0.
    EXPECT_EQ(result.exitCode, 0);
}

// A ball falls freely under local damping 0.4: every step after the first, which starts from rest and
// so is undamped, adds 0.6 g dt, so v = -g dt1 - 0.6 g (t - dt1) whatever the step sizes.
TEST(DampCommandTest, LocalDampingSlowsAFreeFall) {
    // "first" has to run between the two cycle commands, to store the size of step one. With equal
    // steps dt, the 51 steps give -10 dt - 6 * 50 dt = -310 dt, and v_ratio is the ball's velocity
    // over that.
    const ProgramResult result =
        Run3d("set gravity 0 0 -10\nball id 1 radius 1 density 1000\ndamp local 0.4\ncycle 1\n"
              "define first\nv_dt1 = tdel\nend\nfirst\ncycle 50\n"
              "define check\nv_expect = -10.0 * v_dt1 - 0.6 * 10.0 * (time - v_dt1)\n"
              "v_ratio = b_zvel(find_ball(1)) / v_expect\nend\ncheck\nprint v_ratio\n");
    const Lines answer = Answer(result.outLines, "Grn3D>print v_ratio");
    ASSERT_EQ(answer.size(), 1u) << result.out;
    // The prefix is 10 characters long, the offset at which the number is read below.
    ASSERT_EQ(answer[0].rfind("v_ratio = ", 0), 0u) << answer[0];
    // The formula follows the steps exactly, so the tolerance only has to cover rounding.
    EXPECT_NEAR(std::strtod(answer[0].c_str() + 10, nullptr), 1.0, 1e-9);
    EXPECT_EQ(result.exitCode, 0);
}

namespace {

// One way of giving the contact its ratio. Both command texts are spliced into the input, so each
// must be empty or end with a newline. The ratio is not sent to the program; it only feeds the
// expected result and must agree with the commands.
struct DampedCollision {
    // Also becomes the test's name, so it may hold letters and digits only and must be unique.
    const char *label;
    std::string before; // before the balls are made
    std::string after;  // after their stiffnesses are set
    double ratio;       // the contact's normal damping ratio b
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type.
void PrintTo(const DampedCollision &collision, std::ostream *out) { *out << collision.label; }

class DampedHeadOnCollision : public ::testing::TestWithParam<DampedCollision> {};

} // namespace

// Ball 1 runs at 1 into ball 2 at rest, 0.1 away, through a linear contact of kn 1e6, without local
// damping: the balls part with e = exp(-pi b / sqrt(1 - b^2)), 0.5 for b = 0.2155. The small step
// keeps the dashpot's jump at the touch and at parting, of order b omega dt (1 + e), and the
// central-difference error, (omega dt)^2, near 1e-2.
TEST_P(DampedHeadOnCollision, RestitutionFollowsTheNormalDampingRatio) {
    const DampedCollision &c = GetParam();
    const double b = c.ratio;
    // Needs b below 1. With b = 0 it gives 1, a collision without loss.
    const double restitution = std::exp(-std::numbers::pi * b / std::sqrt(1.0 - b * b));
    // The default must be set before the balls exist for their contact to take it. Local damping
    // is switched off because it would also slow the balls and spoil both sums below. The 1000
    // cycles must outlast approach and contact, or the velocities would be read before the balls
    // part.
    const ProgramResult result =
        Run3d("set safety_fac 0.02\n" + c.before +
              "ball id 1 x 0 radius 1 density 1000\nball id 2 x 2.1 radius 1 density 1000\n"
              "property kn 2e6 ks 2e6\ndamp local 0\n" +
              c.after + "property xvelocity 1 range id 1\ncycle 1000\nprint balls velocity\n");
    const Lines rows = Answer(result.outLines, "Grn3D>print balls velocity");
    // Three heading lines, then one row per ball; the fixed indices below rely on this.
    ASSERT_EQ(rows.size(), 5u) << result.out;
    // Reads the first number after the opening bracket; strtod stops at the first character that
    // is not part of it.
    const auto xVelocity = [](const std::string &row) {
        return std::strtod(row.c_str() + row.find('(') + 1, nullptr);
    };
    const double v1 = xVelocity(rows[3]);
    const double v2 = xVelocity(rows[4]);
    // Equal masses keep the sum of the velocities at 1, whatever the damping. Together with the
    // next check this fixes both: for e = 0.5 the balls end at 0.25 and 0.75, for e = 1 at 0 and
    // 1.
    EXPECT_NEAR(v1 + v2, 1.0, 1e-3);
    EXPECT_NEAR(v2 - v1, restitution, 1e-2);
    EXPECT_EQ(result.exitCode, 0);
}

// The ratio given to the existing contact, taken by a new contact from the default, and taken back.
INSTANTIATE_TEST_SUITE_P(
    Damp, DampedHeadOnCollision,
    ::testing::Values(DampedCollision{"OnTheContact", "", "damp viscous normal 0.2155\n", 0.2155},
                      DampedCollision{"FromTheDefault", "set damp viscous normal 0.2155\n", "", 0.2155},
                      DampedCollision{"SetBackToZero", "",
                                      "damp viscous normal 0.2155\ndamp viscous normal 0\n", 0.0}),
    [](const auto &info) { return std::string(info.param.label); });
