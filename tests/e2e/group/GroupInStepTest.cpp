#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The processes of a group stay in step where each decides for itself: a command block that runs on
// some of them, callbacks that some of them hold, and the master's end.
namespace {

// The error line without the name of the process where it arose.
std::string WithoutProcess(const std::string &line) {
    const std::string prefix = "*** (Process ";
    if (line.rfind(prefix, 0) != 0)
        return line;
    return "*** " + line.substr(line.find(") ") + 2);
}

} // namespace

// A command block runs where its function runs. One that ran on one process only hung the group: the
// block's lines took the barrier of the line that ran the function on that process alone, so that the
// master waited for an acknowledgement, or a client for one that came as the next command. Now the
// block's own commands run there and the group meets after the line. A block line that needs the whole
// group (a run) pairs up only with the same line on every process: run on some of them, or different
// lines on different processes, it ends on every process with an error line, and the group goes on in
// step; run by every process it runs.
TEST(GroupInStepTest, ACommandBlockOnSomeProcessesEndsWithTheGroupInStep) {
    const std::string alone =
        "*** A command block line that needs the whole group runs on some processes only: "
        "cycle 5";
    for (const Program &program : BothPrograms) {
        std::string lines =
            std::string(program.setUp) +
            "ball id 1 x 0 y 0 rad 0.5 dens 1000\nprop kn 1e6 ks 1e6\n"
            "define showstep\n  s_s = out('step ' + string(step))\nend\n"
            "define listing\n  if par_process = v_who then\n    command\n      print balls\n"
            "    end_command\n  end_if\nend\n"
            "define run_here\n  if par_process = v_who then\n    command\n      cycle 5\n"
            "    end_command\n  end_if\nend\n"
            "define run_apart\n  if par_process = 0 then\n    command\n      cycle 5\n"
            "    end_command\n  else\n    command\n      cycle 6\n    end_command\n  end_if\nend\n"
            "define run_all\n  command\n    cycle 2\n  end_command\nend\n";
        for (int who = 0; who < 3; ++who)
            lines += "set v_who " + std::to_string(who) + "\nlisting\nrun_here\n";
        lines += "run_apart\nrun_all\nshowstep\nquit\n";
        const auto group = RunGroup(3, lines, {}, {}, program.path);
        for (int k = 0; k < 3; ++k) {
            const ProgramResult &process = group[k];
            const Lines &out = process.outLines;
            ASSERT_FALSE(process.timedOut) << program.prompt << k << "\n" << process.out;
            for (int who = 0; who < 3; ++who) {
                const Lines listing = AnswerAt(out, program.Echo("listing"), who);
                EXPECT_EQ(!listing.empty() && Contains(listing, "Ball Information..."), k == who)
                    << program.prompt << k << " " << who << "\n"
                    << process.out;
                EXPECT_FALSE(AnyErrorLine(listing)) << process.out;
                const Lines errors = ErrorLines(AnswerAt(out, program.Echo("run_here"), who));
                ASSERT_EQ(errors.size(), 1u) << program.prompt << k << " " << who << "\n" << process.out;
                EXPECT_EQ(WithoutProcess(errors[0]), alone) << process.out;
            }
            const Lines apart = ErrorLines(Answer(out, program.Echo("run_apart")));
            ASSERT_EQ(apart.size(), 1u) << process.out;
            EXPECT_EQ(WithoutProcess(apart[0]), k == 0 ? "*** Processes run different command block lines: "
                                                         "cycle 5 and cycle 6"
                                                       : "*** Processes run different command block lines: "
                                                         "cycle 6 and cycle 5")
                << process.out;
            EXPECT_FALSE(AnyErrorLine(Answer(out, program.Echo("run_all")))) << process.out;
            EXPECT_EQ(Answer(out, program.Echo("showstep")), Lines{"step 2"}) << process.out;
            EXPECT_EQ(process.exitCode, 1) << process.out;
        }
    }
}

// Each process decided from its own callbacks whether the group met after a sub-step: with a callback
// at the start of the step on the master only, the master waited for its clients' word and the client
// for the time step, for ever; on the client only, the run failed at once with "Timestep error in
// parallel logic". Each process of the group restores its own file, one with the callback and one
// without; now the group agrees before the first step to meet where any process has callbacks, and
// the run goes through on both.
TEST(GroupInStepTest, ProcessesWithDifferentCallbacksAgreeWhereTheyMeet) {
    for (const Program &program : BothPrograms) {
        const std::string model = std::string(program.setUp) +
                                  "ball id 1 x 0 y 0 rad 0.5 dens 1000\nprop kn 1e6 ks 1e6 yvel 1\n"
                                  "define tick\n  v_t = v_t + 1\nend\n";
        const ProgramResult with = program.Run(model + "set durvcall 12 tick\nsave on.sav\nquit\n");
        const ProgramResult without = program.Run(model + "save off.sav\nquit\n");
        ASSERT_FALSE(with.FileText("on.sav").empty()) << with.out;
        ASSERT_FALSE(without.FileText("off.sav").empty()) << without.out;
        const std::map<std::string, std::string> on{{"m.sav", with.FileText("on.sav")}};
        const std::map<std::string, std::string> off{{"m.sav", without.FileText("off.sav")}};
        for (const bool masterHasIt : {true, false}) {
            const auto group = RunGroup(
                2,
                "cycle 200\nprint v_t\ndefine showy\n  y_s = out(string(b_y(ball_head)))\n"
                "end\nshowy\nquit\n",
                {}, masterHasIt ? std::vector{on, off} : std::vector{off, on}, program.path, "restore m\n");
            for (int k = 0; k < 2; ++k) {
                const ProgramResult &process = group[k];
                ASSERT_FALSE(process.timedOut) << program.prompt << masterHasIt << k << "\n" << process.out;
                EXPECT_FALSE(AnyErrorLine(process.outLines)) << process.out;
                const bool has = (k == 0) == masterHasIt;
                EXPECT_EQ(Answer(process.outLines, program.Echo("print v_t")),
                          Lines{has ? "v_t = 200" : "v_t = 0"})
                    << process.out;
                EXPECT_EQ(process.exitCode, 0) << process.out;
            }
            EXPECT_EQ(Answer(group[0].outLines, program.Echo("showy")),
                      Answer(group[1].outLines, program.Echo("showy")));
        }
    }
}

// A master that came to the end of its input without "quit" left each client with "*** Connection to
// process 0 failed" and exit code 1. Its end now ends the clients as "quit" does.
TEST(GroupInStepTest, AMasterAtTheEndOfItsInputEndsItsClientsAsQuitDoes) {
    for (const Program &program : BothPrograms) {
        const auto group = RunGroup(
            3, std::string(program.setUp) + "ball id 1 x 0 y 0 rad 0.5\nprint balls\n", {}, {}, program.path);
        for (const ProgramResult &process : group) {
            EXPECT_FALSE(process.timedOut) << process.out;
            EXPECT_FALSE(AnyErrorLine(process.outLines)) << process.out;
            EXPECT_TRUE(
                Contains(Answer(process.outLines, program.Echo("print balls")), "Ball Information..."))
                << process.out;
            EXPECT_EQ(process.exitCode, 0) << process.out;
        }
        EXPECT_TRUE(Contains(group[1].outLines, program.Echo("quit"))) << group[1].out;
    }
}
