#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = input, .files = std::move(files)});
}

// The lines after the first line equal to `line`, up to the next prompt.
Lines Answer(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end())
        return {"<no line " + line + ">"};
    Lines answer;
    for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
        answer.push_back(*it);
    return answer;
}

std::string LastOf(const Lines &lines) { return lines.empty() ? "<nothing>" : lines.back(); }

} // namespace

// Two touching balls and a far one: the configuration gives every ball a reservoir and every contact
// a pipe and switches on the touching pair's pipe, which runs callback 13 with 1.
TEST(ThermalRunTest, ConfigurationActivatesPipesAndTheRunChecksTheModel) {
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
    EXPECT_EQ(std::count(out.begin(), out.end(), "Thermal mode already activated, command ignored"), 1);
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
    for (const auto &[line, error] : runs)
        EXPECT_EQ(LastOf(Answer(out, line)), error) << line;
}

// A thermal model survives a save and a restore with its settings, and a file of an older model
// without one takes the thermal model away.
TEST(ThermalRunTest, SaveAndRestoreKeepTheThermalModel) {
    const ProgramResult saved = Run3d("ball id 1 x 0 rad 1\nball id 2 x 2 rad 1\nsave plain\n"
                                      "config thermal\nset thermal off\n"
                                      "define look\nv_on = th_flag\nv_temp = b_thtemp(find_ball(2))\nend\n"
                                      "define warm\nb_thtemp(find_ball(2)) = 25.5\nend\nwarm\n"
                                      "save hot\nquit\n");
    ASSERT_EQ(saved.exitCode, 0);
    const ProgramResult restored =
        Run3d("restore hot\nlook\nprint v_on\nprint v_temp\nconfig thermal\n"
              "restore plain\nset thermal on\nquit\n",
              {{"hot.sav", saved.FileText("hot.sav")}, {"plain.sav", saved.FileText("plain.sav")}});
    const Lines &out = restored.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print v_on"), Lines{"v_on = 0"});
    EXPECT_EQ(Answer(out, "Grn3D>print v_temp"), Lines{"v_temp = 2.550000000000e+01"});
    EXPECT_EQ(Answer(out, "Grn3D>config thermal"), Lines{"Thermal mode already activated, command ignored"});
    EXPECT_EQ(Answer(out, "Grn3D>set thermal on"),
              Lines{"*** Thermal mode not activated --- use CONFIG THERMAL"});
}
