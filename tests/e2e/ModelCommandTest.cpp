#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The lines after the first line equal to `line`, up to the next prompt.
Lines Reply(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    Lines reply;
    if (it == lines.end())
        return reply;
    for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
        reply.push_back(*it);
    return reply;
}

} // namespace

TEST(ModelCommandTest, ErrorsOfTheModelsSetAndTestCommands) {
    const ProgramResult result = Run3d("pr\nmoo zero\nmoo one\nmoo all\nmoo two\n"
                                       "set dt 1e-4\nset disk\nset thermal on\nset display history 9\n"
                                       "set display durv nosuch\ntrace energy maybe\nfluid\nquit\n");
    const Lines &out = result.outLines;
    const std::pair<const char *, Lines> cases[] = {
        {"Grn3D>pr", {"*** Missing parameter 1"}},
        {"Grn3D>moo zero", {}},
        {"Grn3D>moo one", {}},
        {"Grn3D>moo all", {"*** Error thrown by request"}},
        {"Grn3D>moo two", {"*** Unrecognized parameter 1 (two)"}},
        {"Grn3D>set dt 1e-4", {"*** Cannot use density scaling"}},
        {"Grn3D>set disk", {"*** Cannot use SET DISK command in 3D"}},
        {"Grn3D>set thermal on", {"*** Thermal mode not activated --- use CONFIG THERMAL"}},
        {"Grn3D>set display history 9", {"*** History 9 does not exist"}},
        {"Grn3D>set display durv nosuch", {"*** Unrecognized parameter 3 (nosuch)"}},
        {"Grn3D>trace energy maybe", {"*** Bad conversion parameter 2 (maybe)"}},
        {"Grn3D>fluid", {"*** CONFIG FLUID command not specified"}},
    };
    for (const auto &[line, reply] : cases)
        EXPECT_EQ(Reply(out, line), reply) << line;
}

TEST(ModelCommandTest, DisplayTargetsAddAStatusColumn) {
    const ProgramResult result = Run3d("define counter\ncalls = calls + 1\ncounter = calls\nend\n"
                                       "history counter\n"
                                       "set display durv calls\ncycle 10\n"
                                       "set display history 1\ncycle 10\n"
                                       "set display off\ncycle 10\nquit\n");
    const Lines &out = result.outLines;
    const auto headers = std::count_if(out.begin(), out.end(), [](const std::string &line) {
        return line.rfind("  step      of    total", 0) == 0;
    });
    EXPECT_EQ(headers, 3);
    EXPECT_NE(std::find(out.begin(), out.end(),
                        "  step      of    total  time-step       time   av-unbal  max-unbal calls (DURV)"),
              out.end());
    EXPECT_NE(std::find(out.begin(), out.end(),
                        "  step      of    total  time-step       time   av-unbal  max-unbal 1 counter (DURV "
                        "Function)"),
              out.end());
    EXPECT_NE(std::find(out.begin(), out.end(),
                        "  step      of    total  time-step       time   av-unbal  max-unbal "),
              out.end());
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ModelCommandTest, PrintEnergyWithTheTraceOn) {
    const ProgramResult result = Run3d("trace energy on\nprint energy\nquit\n");
    EXPECT_EQ(Reply(result.outLines, "Grn3D>print energy"),
              (Lines{" Kinetic energy:     0.0000e+00", " Frictional work:    0.0000e+00",
                     " Strain energy:      0.0000e+00", " Bond str. energy:   0.0000e+00",
                     " Body-force work:    0.0000e+00", " Boundary work:      0.0000e+00"}));
}

// A model with balls, a wall, contacts, extra values and the energy trace, saved, restored and
// cycled on, lists as the model that was never saved.
TEST(ModelCommandTest, ASavedModelGoesOnAsTheOriginal) {
    const std::string model = "set gravity 0 0 -10\nset extra ball 2\nset extra wall 1\nset extra contact 3\n"
                              "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e6 ks 1e6 friction 0.5\n"
                              "ball id 1 rad 1 x 0 y 0 z 0.99 dens 1000\n"
                              "ball id 2 rad 1 x 1.9 y 0 z 0.99 dens 1000\n"
                              "prop kn 1e6 ks 1e6 fric 0.3\ntrace energy on\ncycle 50\n";
    const std::string listings = "print balls velocity\nprint contacts\nprint walls\nprint energy\n";
    const ProgramResult straight = Run3d(model + "cycle 20\n" + listings + "quit\n");
    const ProgramResult restored =
        Run3d(model + "save rt.sav\nnew\nrestore rt.sav\ncycle 20\n" + listings + "quit\n");
    for (const char *line :
         {"Grn3D>print balls velocity", "Grn3D>print contacts", "Grn3D>print walls", "Grn3D>print energy"}) {
        const Lines expected = Reply(straight.outLines, line);
        EXPECT_FALSE(expected.empty()) << line;
        EXPECT_EQ(Reply(restored.outLines, line), expected) << line;
    }
    EXPECT_EQ(restored.exitCode, 0);
}
