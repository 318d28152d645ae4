#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// A restore in a group: every process reads its own file, and the processes agree on the outcome.
namespace {

// The step, then every ball of the process as "id x y" (12 digits).
const char *const DumpFunction =
    "define dump\n"
    "  d_s = out('step ' + string(step))\n"
    "  d_b = ball_head\n"
    "  loop while d_b # null\n"
    "    d_s = out(string(b_id(d_b)) + ' ' + string(b_x(d_b)) + ' ' + string(b_y(d_b)))\n"
    "    d_b = b_next(d_b)\n"
    "  end_loop\n"
    "end\n";

// A row of balls along x at height y, moving at the velocity given, across the face at 0.25.
std::string Row(int count, double from, double spacing, double y, double radius,
                const std::string &velocity) {
    std::ostringstream lines;
    for (int i = 0; i < count; ++i)
        lines << "ball id " << i + 1 << " x " << from + spacing * i << " y " << y << " rad " << radius
              << "\n";
    lines << "prop dens 1000 kn 1e6 ks 1e6 " << velocity << "\n";
    return lines.str();
}

struct Damage {
    const char *what;
    int process; // whose file
    // The file as the process finds it (empty: none), from the two processes' good files.
    std::string (*file)(const std::vector<std::string> &good, int process);
    const char *error; // the process's own error line; %s for the program's name
};

std::string Missing(const std::vector<std::string> &, int) { return ""; }
std::string Cut(const std::vector<std::string> &good, int process) { return good[process].substr(0, 3000); }
std::string RandomBytes(const std::vector<std::string> &, int) {
    std::mt19937 generator(7);
    std::string bytes(5000, '\0');
    for (char &c : bytes)
        c = char(generator() & 0xFF);
    return bytes;
}
std::string MastersFile(const std::vector<std::string> &good, int) { return good[0]; }

std::string Named(const char *text, const Program &program) {
    std::string name = std::string(program.prompt).substr(0, 5);
    for (char &c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    std::string line = text;
    if (const auto at = line.find("%s"); at != std::string::npos)
        line.replace(at, 2, name);
    return line;
}

} // namespace

// A restore that failed on a client emptied the master, whose own file was good, and left the client's
// model as it was: the next run failed ("Timestep error in parallel logic") or, without partitions, ran
// different models on the two processes. Now the processes agree on the outcome: the one whose part
// failed gives its own error line, the other "Restore failed on process n", and every process keeps
// the model it had, so that the next run goes on in step. Partitioned and not, in both programs.
TEST(GroupRestoreTest, ARestoreThatFailsOnOneProcessKeepsEveryProcesssModel) {
    const Damage damages[] = {
        {"process 1's file missing", 1, Missing, "*** Error opening file g.sav"},
        {"process 1's file cut", 1, Cut, "*** Error reading file g.sav"},
        {"random bytes for process 1", 1, RandomBytes, "*** Not %s save file"},
        {"process 0's file for process 1", 1, MastersFile, "*** Save file was made as process 0"},
        {"process 0's file cut", 0, Cut, "*** Error reading file g.sav"},
    };
    for (const Program &program : BothPrograms)
        for (const std::string partitions : {"set partitions 0.25\n", ""}) {
            const std::string setUp = std::string(program.setUp) + DumpFunction + partitions;
            const auto first =
                RunGroup(2, setUp + Row(10, -1.0, 0.25, 0.0, 0.1, "yvel 1") + "cycle 100\nsave g\nquit\n", {},
                         {}, program.path);
            std::vector<std::string> good;
            for (const ProgramResult &process : first) {
                ASSERT_FALSE(process.FileText("g.sav").empty()) << process.out;
                good.push_back(process.FileText("g.sav"));
            }
            for (const Damage &damage : damages) {
                std::vector<std::map<std::string, std::string>> files{{{"g.sav", good[0]}},
                                                                      {{"g.sav", good[1]}}};
                files[damage.process].erase("g.sav");
                if (const std::string bad = damage.file(good, damage.process); !bad.empty())
                    files[damage.process]["g.sav"] = bad;
                const auto group = RunGroup(2,
                                            setUp + Row(20, -2.0, 0.2, 1.0, 0.08, "xvel 0.1") +
                                                "cycle 30\ndump\nrestore g\ndump\ncycle 10\ndump\nquit\n",
                                            {}, files, program.path);
                const std::string label = std::string(program.prompt) + " " + partitions + damage.what;
                const std::string failedOn =
                    "*** Restore failed on process " + std::to_string(damage.process);
                for (int k = 0; k < 2; ++k) {
                    const ProgramResult &process = group[k];
                    const Lines &out = process.outLines;
                    ASSERT_FALSE(process.timedOut) << label << "\n" << process.out;
                    EXPECT_EQ(ErrorLines(Answer(out, program.Echo("restore g"))),
                              Lines{k == damage.process ? Named(damage.error, program) : failedOn})
                        << label << "\n"
                        << process.out;
                    const Lines before = AnswerAt(out, program.Echo("dump"), 0);
                    EXPECT_EQ(before.front(), "step 30") << label << "\n" << process.out;
                    EXPECT_GT(before.size(), 1u) << label << "\n" << process.out;
                    EXPECT_EQ(AnswerAt(out, program.Echo("dump"), 1), before) << label << "\n" << process.out;
                    EXPECT_FALSE(AnyErrorLine(Answer(out, program.Echo("cycle 10")))) << label << "\n"
                                                                                      << process.out;
                    EXPECT_EQ(AnswerAt(out, program.Echo("dump"), 2).front(), "step 40") << label;
                }
            }
        }
}
