/*
 * Tests the thermal model of grn3d, and in the last test of grn2d too, by running command scripts
 * and comparing the answers with values worked out by hand. Touching balls are joined by pipes
 * that conduct heat between their reservoirs; the scripts set specific heat, resistance and
 * temperature, cycle, and list the results. AnswerFrom cuts one command's answer out of the
 * output, Answer and LastAnswer choose which echo of it to use, and Rows drops the headings. Since
 * an echo is matched as a whole line, scripts often vary an abbreviation or a number to keep their
 * answers apart.
 */
#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The files, keyed by name, are handed to the run, so that one program can restore what another
// has saved.
ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = input, .files = std::move(files)});
}

// Expects the iterator at the echoed command and collects what follows up to the next line that
// starts with either program's prompt, or to the end of the output.
Lines AnswerFrom(const Lines &lines, Lines::const_iterator it, const std::string &line) {
    // A command that was not echoed gives a row naming it, so that the failed comparison tells a
    // missing command from one that answered nothing.
    if (it == lines.end())
        return {"<no line " + line + ">"};
    Lines answer;
    // The first increment steps over the echo itself, which would otherwise end the loop at once
    // as it starts with a prompt. rfind with position 0 tests only the start of the line.
    for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0 && it->rfind("Grn2D>", 0) != 0; ++it)
        answer.push_back(*it);
    return answer;
}

// The lines after the first (last) line equal to `line`, up to the next prompt.
Lines Answer(const Lines &lines, const std::string &line) {
    return AnswerFrom(lines, std::find(lines.begin(), lines.end(), line), line);
}
// For commands a script repeats word for word, where Answer would return the earlier state.
Lines LastAnswer(const Lines &lines, const std::string &line) {
    const auto last = std::find(lines.rbegin(), lines.rend(), line);
    // The base of a reverse iterator is one past the line it stands for, so prev brings it back to
    // the echo: for a match at index 4 base gives 5 and prev 4. A failed search is turned into
    // end(), which AnswerFrom reports.
    return AnswerFrom(lines, last == lines.rend() ? lines.end() : std::prev(last.base()), line);
}

// A placeholder stands in for an empty answer, on which back() must not be called.
std::string LastOf(const Lines &lines) { return lines.empty() ? "<nothing>" : lines.back(); }

} // namespace

// Two touching balls and a far one: the configuration gives every ball a reservoir and every contact
// a pipe and switches on the touching pair's pipe, which runs callback 13 with 1.
TEST(ThermalRunTest, ConfigurationActivatesPipesAndTheRunChecksTheModel) {
    // Each cycle command stops at the first thing it finds wanting, and the script then removes
    // that cause: the modes are switched, the specific heat is set, then the density. The cycle
    // counts 1 to 5 differ so that each run can be found by its own echo.
    const ProgramResult result = Run3d("define f_pipe\nv_calls = v_calls + 1\nv_state = dc_arg(1)\nend\n"
                                       "set durvcall 13 f_pipe\n"
                                       "ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nball id 3 x 10 rad 1\n"
                                       "config thermal\nconfig thermal\nprint v_calls\nprint v_state\n"
                                       "cycle 1\n"
                                       "set mechanical off\nset thermal off\ncycle 2\nset thermal on\n"
                                       "define heat\nb_thsheat(find_ball(1)) = 1.0\n"
                                       "b_thsheat(find_ball(2)) = 1.0\nb_thsheat(find_ball(3)) = 1.0\nend\n"
                                       "cycle 3\nheat\ncycle 4\nproperty density 1000\ncycle 5\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>config thermal"), Lines{"Thermal mode activated"});
    // The second config thermal has the same echo as the first, so its message is counted in the
    // whole output instead.
    EXPECT_EQ(std::count(out.begin(), out.end(), "Thermal mode already activated, command ignored"), 1);
    // One call shows that ball 3, which touches nothing, adds no switched pipe, and that the
    // repeated configuration does not switch the pair's pipe again.
    EXPECT_EQ(Answer(out, "Grn3D>print v_calls"), Lines{"v_calls = 1"});
    EXPECT_EQ(Answer(out, "Grn3D>print v_state"), Lines{"v_state = 1"});
    const std::pair<const char *, const char *> runs[] = {
        // Coupled mode prepares the mechanics first.
        {"Grn3D>cycle 1", "*** Ball with zero or negative density"},
        {"Grn3D>cycle 2", "*** Both thermal and mechanical modes are off, no step taken"},
        {"Grn3D>cycle 3", "*** Reservoir with zero or negative specific heat"},
        {"Grn3D>cycle 4", "*** Reservoir with zero or negative real mass"},
        {"Grn3D>cycle 5", "*** Active pipe with resistance not set"},
    };
    // Only the last row is compared, as a run may print other lines before its error.
    for (const auto &[line, error] : runs)
        EXPECT_EQ(LastOf(Answer(out, line)), error) << line;
}

// A thermal model survives a save and a restore with its settings, and a file of an older model
// without one takes the thermal model away.
TEST(ThermalRunTest, SaveAndRestoreKeepTheThermalModel) {
    // The file plain is written before the thermal model exists, hot after it has been configured,
    // switched off and given a temperature of 25.5 on ball 2.
    const ProgramResult saved = Run3d("ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nsave plain\n"
                                      "config thermal\nset thermal off\n"
                                      "define look\nv_on = th_flag\nv_temp = b_thtemp(find_ball(2))\nend\n"
                                      "define warm\nb_thtemp(find_ball(2)) = 25.5\nend\nwarm\n"
                                      "save hot\nquit\n");
    ASSERT_EQ(saved.exitCode, 0);
    // A second program starts from the files alone. It calls look without defining it, so the DURV
    // function has to come out of the file as well.
    const ProgramResult restored =
        Run3d("restore hot\nlook\nprint v_on\nprint v_temp\nconfig thermal\n"
              "restore plain\nset thermal on\nquit\n",
              {{"hot.sav", saved.FileText("hot.sav")}, {"plain.sav", saved.FileText("plain.sav")}});
    const Lines &out = restored.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print v_on"), Lines{"v_on = 0"});
    EXPECT_EQ(Answer(out, "Grn3D>print v_temp"), Lines{"v_temp = 2.550000000000e+01"});
    // The model is there although its mode is off; the refusal tells the two apart.
    EXPECT_EQ(Answer(out, "Grn3D>config thermal"), Lines{"Thermal mode already activated, command ignored"});
    // After plain is restored the same program has no thermal model, so the one from hot must have
    // been dropped.
    EXPECT_EQ(Answer(out, "Grn3D>set thermal on"),
              Lines{"*** Thermal mode not activated --- use CONFIG THERMAL"});
}

namespace {

// Ball 1 of radius 1 at the origin, ball 2 of radius 2 at (3, 0, 0): touching, L = 3.
const char *const UnequalPair = "ball id 1 x 0 rad 1\nball id 2 x 3 rad 2\nproperty density 1000\n";

// Two equal touching unit balls, 100 and 0 degrees, specific heat 1, pipe resistance 2.
const char *const EqualPair = "ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nproperty density 1000\n"
                              "config thermal\nset mechanical off\n"
                              "thermal property sheat 1 resistance 2\n"
                              "thermal initialize temperature 100 range id 1\n";

// A reservoir listing starts with these three lines, hence the heading count of 3 passed to Rows.
const Lines TemperatureHeading = {"Thermal Data associated with Balls...", "ball-id    temperature",
                                  "------- --------------"};

// An answer no longer than its heading gives no rows, which keeps the begin offset inside the
// vector when a command printed just an error.
Lines Rows(const Lines &answer, std::size_t heading) {
    return answer.size() > heading ? Lines(answer.begin() + static_cast<long>(heading), answer.end())
                                   : Lines{};
}

} // namespace

// The script never configures the thermal model. The check comes before the parameters are looked
// at: the bare commands at the end of some lines get the same refusal as the complete ones.
TEST(ThermalCommandTest, EverySubCommandNeedsTheThermalModel) {
    const char *const lines[] = {"thermal apply power 1",
                                 "thermal fix temperature",
                                 "thermal free temperature",
                                 "thermal initialize temperature 1",
                                 "thermal make conductivity 1 measure 1",
                                 "thermal pipe activate",
                                 "thermal print",
                                 "thermal property exp 1",
                                 "thermal set time 1",
                                 "set thermal make"};
    std::string input;
    for (const char *line : lines)
        input += std::string(line) + "\n";
    const ProgramResult result = Run3d(input + "quit\n");
    for (const char *line : lines)
        EXPECT_EQ(Answer(result.outLines, std::string("Grn3D>") + line),
                  Lines{"*** Thermal mode not activated --- use CONFIG THERMAL"})
            << line;
}

TEST(ThermalCommandTest, InformationListsTheSettings) {
    // The settings get values that can be told apart in the listing, such as 2.5, 0.25, 7 and 3.
    // Mechanics are off, so no ball moves, and no cycle is run.
    const ProgramResult result = Run3d(
        std::string(UnequalPair) + "config thermal\nthermal set dtcalc 0\nthermal set dt_max 2.5\n"
                                   "thermal set safety_fac 0.25\nthermal set substep 7\nthermal set time 3\n"
                                   "thermal pipe active_check off\nthermal pipe active_criteria touch off\n"
                                   "define f_act\nf_act = 0\nend\nthermal pipe active_criteria durv f_act\n"
                                   "set mechanical off\nthermal print information\nquit\n");
    // The pipe still counts as active although touch is off and f_act returns 0: changing the
    // criteria does not switch a pipe by itself. The interval shows as 1 after dtcalc was set to
    // 0.
    EXPECT_EQ(
        Answer(result.outLines, "Grn3D>thermal print information"),
        (Lines{"Thermal Information (global settings)...", "         Thermal mode: On",
               "      Mechanical mode: Off", "  accum. thermal time: 3.000e+00    ",
               "     thermal timestep: 0.000e+00    ", "     max therm. tstep: 2.500e+00    ",
               "  tstep safety factor: 2.500e-01    ", "   tstep compute int.: 1            ",
               "  mech. substep limit: 7            ", " ---------------------",
               "    Pipe active_check: Off          ", " Pipe active_criteria. . .", "            bond: On",
               "           touch: Off", "   DURV function: f_act", " ---------------------",
               "       num reservoirs: 2", "            num pipes: 1", "     num active pipes: 1"}));
}

// Radii 1 and 2: the power 9 is shared by volume, 1 and 8; a range without balls changes nothing.
TEST(ThermalCommandTest, PowerSharedByVolumeAndSourcesSetInARange) {
    // The source listing is asked for as psrc and then as ps, so that each state has its own echo
    // to look up.
    const ProgramResult result = Run3d(std::string(UnequalPair) +
                                       "config thermal\nthermal apply power 9\n"
                                       "thermal apply power 5 range x 100 200\nthermal print reservoir psrc\n"
                                       "thermal apply psource 2 range id 2\nthermal print reservoir ps\n"
                                       "thermal print reservoir app\nquit\n");
    // The volumes go with the cubes of the radii, 1 and 8, so each ninth of the power is 1. The
    // power of 5 found no ball between x 100 and 200 and left these values alone.
    EXPECT_EQ(Rows(Answer(result.outLines, "Grn3D>thermal print reservoir psrc"), 3),
              (Lines{"      1   1.000000e+00", "      2   8.000000e+00"}));
    // A source given directly replaces the ball's share, 8 becoming 2, and is not added to it.
    EXPECT_EQ(Rows(Answer(result.outLines, "Grn3D>thermal print reservoir ps"), 3),
              (Lines{"      1   1.000000e+00", "      2   2.000000e+00"}));
    // One line is printed before the unknown word is refused, so the heading to skip is 1 here and
    // not 3.
    EXPECT_EQ(Rows(Answer(result.outLines, "Grn3D>thermal print reservoir app"), 1),
              (Lines{"*** Unrecognized parameter 3 (app)"}));
}

// The pair with a parallel bond (pb_kn 1e9, radius multiplier 0.25) and ball 1's expansion 1e-3. Ball 2
// warms by 5 first: 3 x 5 x 1e-3 / 4 compresses the bond by 1e9 x pi 0.25^2 x 0.00375 = 7.363e5. Then
// ball 1 warms by 10 and grows to 1.01, while ball 2's last increment becomes 0: the bond takes
// 1e9 x pi (0.25 x 1.01)^2 x 3 x 10 x 1e-3 / 4 = 1.50222e6 more (1.473e6 with the old radius).
TEST(ThermalCommandTest, TemperatureChangeGrowsBallsAndCompressesBonds) {
    // The expansion is given to ball 1 alone, through its range in x, and the temperature changes
    // reach one ball at a time, so that each ball's part in the bond force can be worked out
    // separately.
    const ProgramResult result =
        Run3d(std::string(UnequalPair) +
              "property pb_kn 1e9\nconfig thermal\nthermal property exp 1e-3 range x -1 1\n"
              "thermal apply deltemp 5 range x 2 4\nprint pbond force\n"
              "thermal apply deltemp 10 range x -1 1\nthermal print reservoir temperature\n"
              "define look\nv_r1 = b_rad(find_ball(1))\nv_r2 = b_rad(find_ball(2))\nend\nlook\n"
              "print v_r1\nprint v_r2\nprint pbond force\nquit\n");
    const Lines &out = result.outLines;
    const Lines before = Rows(Answer(out, "Grn3D>print pbond force"), 3);
    // Row 0 is read next, so a missing bond has to end the test here.
    ASSERT_EQ(before.size(), 1u) << result.out;
    // The first 25 characters hold the two ids and the normal force; the rest of the row is not
    // checked.
    EXPECT_EQ(before[0].substr(0, 25), "     1      2   7.363e+05");
    // deltemp adds to a temperature that starts at 0, so the balls stand at 10 and 5.
    EXPECT_EQ(Answer(out, "Grn3D>thermal print reservoir temperature"),
              (Lines{TemperatureHeading[0], TemperatureHeading[1], TemperatureHeading[2],
                     "      1   1.000000e+01", "      2   5.000000e+00"}));
    // 1 x (1 + 1e-3 x 10) = 1.01. Ball 2 warmed too, but without an expansion it keeps its radius
    // of 2 below.
    EXPECT_EQ(Answer(out, "Grn3D>print v_r1"), Lines{"v_r1 = 1.010000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn3D>print v_r2"), Lines{"v_r2 = 2.000000000000e+00"});
    const Lines after = Rows(LastAnswer(out, "Grn3D>print pbond force"), 3);
    ASSERT_EQ(after.size(), 1u);
    // The bond force adds up over both changes: 7.363e5 + 1.50222e6 = 2.2385e6. With the bond's
    // old radius it would read 2.209e+06, so this row shows that the bond grows with ball 1.
    EXPECT_EQ(after[0].substr(0, 25), "     1      2   2.239e+06");
}

// Equal balls exchange heat through their pipe: with the safety factor 0.25 the difference halves
// every thermal step and the mean stays; with 0.5 they are equal after one step.
TEST(ThermalCommandTest, EqualBallsHalveTheirDifferenceEveryStep) {
    // Each step moves the safety factor times the difference from the hot ball to the cold one:
    // 0.25 x 100 = 25 gives 75 and 25, then 0.25 x 50 = 12.5 gives 62.5 and 37.5, then 0.5 x 25 =
    // 12.5 gives 50 and 50. The resistance of 2 does not show in these numbers, as the step length
    // is a fraction of the critical step, which grows with it.
    const ProgramResult result =
        Run3d(std::string(EqualPair) + "thermal set safety_fac 0.25\ncycle 1\n"
                                       "thermal print reservoir temperature\ncycle 1\n"
                                       "thermal print reservoir temp\n"
                                       "thermal set safety_fac 0.5\ncycle 1\n"
                                       "thermal print reservoir tem\n"
                                       "thermal print pipe power\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print reservoir temperature"), 3),
              (Lines{"      1   7.500000e+01", "      2   2.500000e+01"}));
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print reservoir temp"), 3),
              (Lines{"      1   6.250000e+01", "      2   3.750000e+01"}));
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print reservoir tem"), 3),
              (Lines{"      1   5.000000e+01", "      2   5.000000e+01"}));
    // Without a temperature difference the pipe carries no power.
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe power"), 3),
              (Lines{"     1      2    0.000000e+00"}));
}

TEST(ThermalCommandTest, SaveRestoreAndContinueEqualsTheUninterruptedRun) {
    const std::string listings = "thermal print reservoir temperature\nthermal print information\n";
    // Ball 3 touches ball 1 but not ball 2, which is 2.83 away. Its own specific heat and power
    // source make the three reservoirs unequal, so a value lost in the file would change the
    // temperatures after the restore.
    const ProgramResult saved =
        Run3d(std::string(EqualPair) +
              "ball id 3 x 0 y 2 rad 1\nproperty density 1000\nthermal property sheat 2 range id 3\n"
              "thermal apply psource 5 range id 3\nthermal property resistance 1.5\n"
              "thermal set safety_fac 0.3\ncycle 2\nsave mid\ncycle 3\n" +
              listings + "quit\n");
    ASSERT_EQ(saved.exitCode, 0) << saved.out;
    // A refused command would leave both runs with the same poorer model, and the comparison below
    // would still hold; hence the search for error lines.
    ASSERT_EQ(std::count_if(saved.outLines.begin(), saved.outLines.end(),
                            [](const std::string &line) { return line.rfind("*** ", 0) == 0; }),
              0)
        << saved.out;
    // Nothing but the restore and the remaining three cycles is given here, so the properties, the
    // source and the safety factor all come from the file.
    const ProgramResult restored =
        Run3d("restore mid\ncycle 3\n" + listings + "quit\n", {{"mid.sav", saved.FileText("mid.sav")}});
    for (const char *line :
         {"Grn3D>thermal print reservoir temperature", "Grn3D>thermal print information"}) {
        const Lines before = Answer(saved.outLines, line);
        // More than four rows rules out two missing or failed listings that happen to agree.
        EXPECT_GT(before.size(), 4u) << line;
        EXPECT_EQ(Answer(restored.outLines, line), before) << line;
    }
}

// Pipes follow the criteria on "pipe activate"; a DURV function decides where bond and touch do not,
// and every switch runs callback 13 with the new state.
TEST(ThermalCommandTest, PipesFollowTheCriteriaAndTheActivationFunction) {
    // The pipe is switched four times: on by config thermal, off once touch is off, on when
    // v_allow is 1, and off again after f_act is removed. The activation with v_allow still unset
    // changes nothing, so f_pipe is not called there.
    const ProgramResult result =
        Run3d("define f_pipe\nv_calls = v_calls + 1\nv_state = dc_arg(1)\nend\nset durvcall 13 f_pipe\n"
              "define f_act\nf_act = v_allow\nend\n"
              "define f_other\nf_other = 1\nend\n"
              "ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nconfig thermal\n"
              "thermal pipe active_criteria durv remove f_act\n"
              "thermal pipe active_criteria touch off\nthermal pipe activate\nthermal print pipe active\n"
              "thermal pipe active_criteria durv f_act\nthermal pipe activate\nprint v_calls\n"
              "set v_allow 1\nthermal pipe activate\nprint v_state\nthermal print pipe act\n"
              "thermal pipe active_criteria durv remove f_other\n"
              "thermal pipe active_criteria durv remove f_act\nthermal pipe activate\n"
              "thermal print pipe ac\nprint v_calls\nprint v_state\n"
              "thermal pipe active_criteria durv nosuch\nthermal pipe active_criteria durv v_calls\nquit\n");
    const Lines &out = result.outLines;
    // This is the first of two equal commands, given before a function was registered, so the name
    // at the end of the message is empty. The second one succeeds.
    EXPECT_EQ(Answer(out, "Grn3D>thermal pipe active_criteria durv remove f_act"),
              Lines{"*** f_act does not match registered function "});
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe active"), 3),
              Lines{"     1      2              No"});
    // Two calls, from the configuration and from touch going off; activating with f_act giving 0
    // added none.
    EXPECT_EQ(Answer(out, "Grn3D>print v_calls"), Lines{"v_calls = 2"});
    EXPECT_EQ(Answer(out, "Grn3D>print v_state"), Lines{"v_state = 1"});
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe act"), 3), Lines{"     1      2             Yes"});
    // A removal must name the registered function; the wrong name leaves f_act in place.
    EXPECT_EQ(Answer(out, "Grn3D>thermal pipe active_criteria durv remove f_other"),
              Lines{"*** f_other does not match registered function f_act"});
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe ac"), 3), Lines{"     1      2              No"});
    // The calls are now four: switching on with v_allow 1 and off after the removal added two, the
    // last with state 0.
    EXPECT_EQ(LastAnswer(out, "Grn3D>print v_calls"), Lines{"v_calls = 4"});
    EXPECT_EQ(LastAnswer(out, "Grn3D>print v_state"), Lines{"v_state = 0"});
    // A name that does not exist and a name that is a variable, like v_calls, are refused with
    // different messages.
    EXPECT_EQ(Answer(out, "Grn3D>thermal pipe active_criteria durv nosuch"),
              Lines{"*** DURV symbol 'nosuch' not found"});
    EXPECT_EQ(Answer(out, "Grn3D>thermal pipe active_criteria durv v_calls"),
              Lines{"*** DURV symbol 'v_calls' is not a function"});
}

// The wall contacts carry no force yet, so the touch criterion leaves their pipes inactive: their
// resistance shows as not set, while their power already follows the wall's temperature.
TEST(ThermalCommandTest, PipeRowsMarkWallsAndUnsetResistances) {
    // The wall lies 0.95 below the centres, so it overlaps ball 1 of radius 1 and ball 2 of radius
    // 2, and both get a pipe to it beside their own.
    const ProgramResult result =
        Run3d(std::string(UnequalPair) + "config thermal\n"
                                         "wall id 1 normal 0 0 1 origin 0 0 -0.95 kn 1e6 temperature 40\n"
                                         "thermal initialize temperature 10\nthermal print pipe resistance\n"
                                         "thermal property resistance 2\nthermal print pipe resistance\n"
                                         "thermal print pipe length\nthermal print pipe power\n"
                                         "thermal pipe active_criteria durv remove\nthermal initialize\n"
                                         "thermal property\nquit\n");
    const Lines &out = result.outLines;
    // Before a resistance is given, the pair's active pipe shows as not set just like the wall's
    // two.
    EXPECT_EQ(Answer(out, "Grn3D>thermal print pipe resistance"),
              (Lines{"Thermal Data associated with Contacts...", " ball-1 ball-2     resistance",
                     " ------ ------ --------------", "     1      2         not set",
                     "     2      1W        not set", "     1      1W        not set"}));
    // The same command after the property: the active pipe shows 2, the inactive ones still hide
    // theirs.
    EXPECT_EQ(Rows(LastAnswer(out, "Grn3D>thermal print pipe resistance"), 3),
              (Lines{"     1      2    2.000000e+00", "     2      1W        not set",
                     "     1      1W        not set"}));
    // The pair's pipe is as long as the distance between the centres, 3. A wall pipe has the
    // ball's radius, 2 or 1, and not the 0.95 from the centre to the wall.
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe length"), 3),
              (Lines{"     1      2    3.000000e+00", "     2      1W   2.000000e+00",
                     "     1      1W   1.000000e+00"}));
    // (10 - 40) / (L x 2) through the wall pipes.
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe power"), 3),
              (Lines{"     1      2    0.000000e+00", "     2      1W  -7.500000e+00",
                     "     1      1W  -1.500000e+01"}));
    // Counted after thermal, the words pipe, active_criteria, durv and remove are parameters 1 to
    // 4, so the function name is the fifth. In the two commands below the second is missing.
    EXPECT_EQ(Answer(out, "Grn3D>thermal pipe active_criteria durv remove"),
              Lines{"*** Missing parameter 5"});
    EXPECT_EQ(Answer(out, "Grn3D>thermal initialize"), Lines{"*** Missing parameter 2"});
    EXPECT_EQ(Answer(out, "Grn3D>thermal property"), Lines{"*** Missing parameter 2"});
}

// Three unit balls in a row along x; the sphere 1 of radius 2 around (1, 0, 0) holds balls 1 and 2
// whole (Vb = 8/3 pi, porosity 1 - Vb / (32/3 pi) = 0.75, f = 0.25 / Vb = 3 / (32 pi)). The pipe 1-2
// lies inside (L' = 2), the pipe 2-3 half (L' = 2 x V2 / (V2 + V3) = 1): S = 3 and
// R = S f / (3 k) = 3 / (32 pi k), 2.984155e-02 for k = 1.
const char *const Row =
    "ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nball id 3 x 4 rad 1\n"
    "property density 1000 kn 1e6 ks 1e6 n_bond 1e10 s_bond 1e10\nmeasure id 1 x 1 y 0 z 0 radius 2\n"
    "measure id 2 x 50 radius 1\nconfig thermal\n";

TEST(ThermalCommandTest, ResistanceFromAConductivityAndTheConductivityTensor) {
    // The order matters: conductivity 1 is first given to pipe 2-3, then the default is set from
    // conductivity 2, and only then are balls 4 and 5 made, so that their pipe is the one to take
    // the default. Sphere 2 stands at x 50 where no ball is, and sphere 3 is never defined.
    const ProgramResult result =
        Run3d(std::string(Row) +
              "thermal make conductivity 1 measure 1 range id 3\n"
              "thermal print pipe resistance\n"
              "set thermal make conductivity 2 measure 1\nball id 4 x 20 rad 1\nball id 5 x 22 rad 1\n"
              "property density 1000\n"
              "thermal pipe activate\nthermal print pipe res\n"
              "thermal make conductivity 0 measure 1\nthermal make conductivity 1 measure 2\n"
              "thermal make conductivity 1 measure 3\nthermal print conductivity measure 2\n"
              "thermal property resistance 0\nthermal print conductivity measure 1\n"
              "thermal property resistance 1\nset thermal off\ncycle 1\n"
              "thermal print conductivity measure 1\nquit\n");
    const Lines &out = result.outLines;
    // The range takes the pipes with an end in it: 2-3 only.
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe resistance"), 3),
              (Lines{"     1      2         not set", "     2      3    2.984155e-02"}));
    // The default resistance, half of it, reaches the pipe made later, which has no neighbours.
    EXPECT_EQ(Rows(Answer(out, "Grn3D>thermal print pipe res"), 3),
              (Lines{"     1      2         not set", "     2      3    2.984155e-02",
                     "     5      4    1.492078e-02"}));
    const std::pair<const char *, const char *> errors[] = {
        {"Grn3D>thermal make conductivity 0 measure 1", "*** Conductivity is zero"},
        {"Grn3D>thermal make conductivity 1 measure 2", "*** No balls in measurement sphere 2"},
        {"Grn3D>thermal make conductivity 1 measure 3", "*** Specified measure circle does not exist"},
        {"Grn3D>thermal print conductivity measure 2", "*** No balls in measurement sphere 2"},
        {"Grn3D>thermal print conductivity measure 1", "*** thermal resistance is zero"},
    };
    // The tensor of sphere 1 is asked for twice; Answer takes the first, when the resistance is
    // still 0 and the listing is refused.
    for (const auto &[line, error] : errors)
        EXPECT_EQ(Answer(out, line), Lines{error}) << line;
    // The bonds give both contacts their normals along x in a step: kxx = f (2 / 1 + 1 / 1) = 9 / (32 pi).
    EXPECT_EQ(LastAnswer(out, "Grn3D>thermal print conductivity measure 1"),
              (Lines{"Thermal conductivity tensor for material in measurement sphere 1",
                     "  kxx =  0.0895247     kxy =          0     kxz =          0",
                     "  kyx =          0     kyy =          0     kyz =          0",
                     "  kzx =          0     kzy =          0     kzz =          0"}));
}

// A resistance made from a sphere without pipes (the balls apart) or from a negative conductivity would
// be refused at every pipe's first step: it is refused when it is made, the default left unset.
TEST(ThermalCommandTest, AResistanceNotAboveZeroIsRefusedWhenMade) {
    // The sphere reaches from x -2 to 6 and holds both balls, 5 apart, so it has balls but no
    // pipe. Ball 3 at 1.9 then overlaps ball 1 and gives it a pipe; the second command fails
    // through its negative conductivity alone.
    for (const Program &program : BothPrograms) {
        // The 2D program takes no z, here as in the measure command below.
        const std::string at = program.axes == 3 ? " y 0 z 0 rad 1\n" : " y 0 rad 1\n";
        const ProgramResult r = program.Run(
            std::string(program.setUp) + "ball id 1 x 0" + at + "ball id 2 x 5" + at +
            "property density 1000\n" +
            (program.axes == 3 ? "measure id 1 x 2 y 0 z 0 radius 4\n" : "measure id 1 x 2 y 0 radius 4\n") +
            "config thermal\nset thermal make conductivity 1 measure 1\nball id 3 x 1.9" + at +
            "property density 1000\nthermal make conductivity -1 measure 1\nthermal print pipe resistance\n");
        // Echo puts the program's own prompt before the command, so one loop serves both programs.
        for (const char *line :
             {"set thermal make conductivity 1 measure 1", "thermal make conductivity -1 measure 1"})
            EXPECT_EQ(Answer(r.outLines, program.Echo(line)), Lines{"*** thermal resistance is zero"})
                << program.prompt << line;
        // The pipe made after the refused default has none.
        EXPECT_EQ(Rows(Answer(r.outLines, program.Echo("thermal print pipe resistance")), 3),
                  (Lines{"     3      1         not set"}))
            << r.out;
    }
}
