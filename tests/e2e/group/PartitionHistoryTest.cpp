#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"

#include <gtest/gtest.h>

#include <string>

// Histories of a model shared out in slabs over a group of three, in both programs.
namespace {

// The point near ball 1's start whose nearest ball a history takes.
std::string NearBallOne(const Program &program) { return program.axes == 3 ? "2.4 0.1 0" : "2.4 0.1"; }

} // namespace

// Ball 1 starts in the last slab, which the master lacks, and crosses the middle slab into the first;
// ball 2 stays in the first. A history of ball 1, by its id or by a point near it, was made only where
// the ball was: the other processes answered "Ball 1 not found", and their history numbers went apart
// from the master's. Now every process makes it and samples the ball where it is, through a save and
// restore on each process (which leaves the master without ball 1, whose id the group then gives it);
// a ball that no process has is refused on every process alike. Every process prints one process's
// histories.
TEST(PartitionHistoryTest, EveryProcessSamplesABallWhereverItIs) {
    for (const Program &program : BothPrograms) {
        SCOPED_TRACE(program.prompt);
        const std::string model =
            std::string(program.setUp) +
            "set def_dt 0.01\nball id 1 x 2.5 y 0 rad 0.3 dens 1000\nball id 2 x -2.5 y 2 rad 0.3 dens 1000\n"
            "property xvelocity -1.5 range id 1 1\nhistory nstep 20\nhistory ball xposition id 1\n"
            "history ball xvelocity " +
            NearBallOne(program) +
            "\nhistory ball xvelocity id 9\nhistory diagnostic muf\ncycle 150\nsave half.sav\n"
            "restore half.sav\ncycle 150\nhistory dump 1 2 3\nhistory limits\n";
        const auto group = RunGroup(3, "set partitions -1 1\n" + model + "quit\n", {}, {}, program.path);
        const ProgramResult alone = program.Run(model + "quit\n");
        const Lines dump = Answer(alone.outLines, program.Echo("history dump 1 2 3"));
        ASSERT_EQ(dump.size(), 17u) << alone.out;
        EXPECT_NE(dump.back().find("-2.0000e+00"), std::string::npos) << "ball 1 has reached the first slab";
        for (const std::string &command :
             {std::string("history ball xposition id 1"), "history ball xvelocity " + NearBallOne(program),
              std::string("history ball xvelocity id 9"), std::string("history dump 1 2 3"),
              std::string("history limits")})
            for (std::size_t k = 0; k < group.size(); ++k)
                EXPECT_EQ(Answer(group[k].outLines, program.Echo(command)),
                          Answer(alone.outLines, program.Echo(command)))
                    << "process " << k << " " << command << "\n"
                    << group[k].out;
        for (const ProgramResult &process : group)
            EXPECT_EQ(ErrorLines(process.outLines), Lines{"*** Ball 9 not found"}) << process.out;
    }
}
