#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/sysinfo.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The lines after the first line equal to `line`, up to the next prompt (of either program).
Lines Reply(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    Lines reply;
    if (it == lines.end())
        return reply;
    for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0 && it->rfind("Grn2D>", 0) != 0; ++it)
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

namespace {

// n balls, each touching wall 1 (n contacts), n walls in all and n clumps of one ball each.
std::string ExtraModel(const Program &program, int n) {
    std::string lines = program.setUp;
    for (int k = 1; k <= n; ++k) {
        const std::string x = std::to_string(3 * k);
        const std::string below = std::to_string(-10 - k);
        lines += program.axes == 3
                     ? "wall id " + std::to_string(k) + " normal 0 0 1 origin 0 0 " + (k == 1 ? "0" : below) +
                           "\nball id " + x + " x " + x + " y 0 z 0.99 rad 1\n"
                     : "wall id " + std::to_string(k) + " nodes -1e4 " + (k == 1 ? "0" : below) + " 1e4 " +
                           (k == 1 ? "0" : below) + "\nball id " + x + " x " + x + " y 0.99 rad 1\n";
        lines += "clump id " + std::to_string(k) + " range id " + x + "\n";
    }
    return lines;
}

struct ExtraList {
    const char *word;
    const char *label; // its line of "print info"
};

const ExtraList ExtraLists[] = {{"ball", "   Ball Extra Var.: "},
                                {"wall", "   Wall Extra Var.: "},
                                {"contact", "Contact Extra Var.: "},
                                {"clump", "  Clump Extra Var.: "}};

// The count "print info" shows for the list after the occurrence of the command line.
std::string InfoCount(const Lines &lines, const ExtraList &list, const std::string &line) {
    const Lines info = Reply(lines, line);
    const auto found = std::find_if(info.begin(), info.end(),
                                    [&](const std::string &l) { return l.rfind(list.label, 0) == 0; });
    return found == info.end() ? "<none>" : found->substr(std::string(list.label).size());
}

} // namespace

// "set extra ball 16777216", the most an object carries, was taken for a model whose balls could
// never hold it (45 balls would have exhausted 23 GB). A count whose values the machine cannot hold
// for every object of the list is refused before anything changes, for each list of both programs.
TEST(ModelCommandTest, AnExtraCountTheMachineCannotHoldIsRefused) {
    struct sysinfo machine {};
    ASSERT_EQ(sysinfo(&machine), 0);
    // More objects than the machine's memory and swap hold at 16 bytes (the least a value takes) a value.
    const std::uint64_t bytes = (std::uint64_t(machine.totalram) + machine.totalswap) * machine.mem_unit;
    const int n = static_cast<int>(bytes / (std::uint64_t(16) << 24)) + 1;
    for (const Program &program : BothPrograms) {
        for (const ExtraList &list : ExtraLists) {
            const std::string set = std::string("set extra ") + list.word + " 16777216";
            const ProgramResult r = program.Run(ExtraModel(program, n) + set + "\nprint info\nquit\n");
            EXPECT_FALSE(r.timedOut) << set;
            EXPECT_EQ(Reply(r.outLines, program.Echo(set)), Lines{"*** Memory allocation error"}) << set;
            EXPECT_EQ(InfoCount(r.outLines, list, program.Echo("print info")), "0") << set;
        }
    }
}

// Under a memory limit "set extra ball" said "Memory allocation error" yet had set the count and the
// values of the balls before the one that failed: the listing showed the count, and the save file
// carried 537 MB. Memory that runs out part way now leaves every object as it was, for each list of
// both programs, and a smaller count is taken afterwards.
TEST(ModelCommandTest, AnExtraCountRefusedPartWayChangesNothing) {
#if defined(GRN_PROGRAMS_SANITIZED)
    // The sanitizers' shadow memory does not start under a limit of the data segment.
    GTEST_SKIP();
#endif
    // 200 objects of 100000 values (3.2 MB an object) pass a limit of 256 MB part way.
    for (const Program &program : BothPrograms) {
        for (const ExtraList &list : ExtraLists) {
            const std::string set = std::string("set extra ") + list.word;
            const ProgramResult r =
                RunProgram({.program = "/usr/bin/prlimit",
                            .arguments = {"--data=268435456", program.path},
                            .input = ExtraModel(program, 200) + "save before\n" + set +
                                     " 100000\nprint info\nsave after\n" + set + " 2\nprint info\nquit\n",
                            .timeout = std::chrono::seconds(60)});
            EXPECT_EQ(Reply(r.outLines, program.Echo(set + " 100000")), Lines{"*** Memory allocation error"})
                << set;
            EXPECT_EQ(InfoCount(r.outLines, list, program.Echo("print info")), "0") << set;
            EXPECT_EQ(r.FileText("after.sav").size(), r.FileText("before.sav").size()) << set;
            EXPECT_TRUE(Reply(r.outLines, program.Echo(set + " 2")).empty()) << set;
            const Lines &out = r.outLines;
            const auto second = std::find(std::find(out.begin(), out.end(), program.Echo("print info")) + 1,
                                          out.end(), program.Echo("print info"));
            ASSERT_NE(second, out.end()) << set;
            EXPECT_EQ(InfoCount(Lines(second, out.end()), list, program.Echo("print info")), "2") << set;
        }
    }
}
