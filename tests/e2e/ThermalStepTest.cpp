#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The thermal step of a coupled run in both programs, where pipes switch on while the balls move.
namespace {

// Unit balls (disks) of density 1 on the x axis; the first, at 100 degrees and moving at 20, passes
// through the others (only it has a normal stiffness), so each pipe switches on as it reaches a ball
// and off as it leaves. Ten mechanical sub-steps a thermal step.
std::string Passing(const Program &program, const std::string &cold) {
    return std::string(program.setUp) + "set damp local 0\nball id 1 x 0 y 0 rad 1\n" + cold +
           "property density 1\nproperty kn 1e6 xvelocity 20 range id 1\nconfig thermal\n"
           "thermal property sheat 1 resistance 1\nthermal initialize temperature 100 range id 1\n"
           "thermal set substep 10\n";
}

// The temperatures a listing of the reservoirs gives, below its three heading lines.
std::vector<double> Temperatures(const Lines &rows) {
    std::vector<double> temperatures;
    for (std::size_t i = 3; i < rows.size(); ++i)
        temperatures.push_back(Column(rows[i], 1));
    return temperatures;
}

} // namespace

// The hot ball reaches the cold one 2.5 away within the first thermal step; the step that switches
// their pipe on is computed for it (half the critical step of two equal reservoirs), so the two share
// the heat at 50 degrees each and stay there.
TEST(ThermalStepTest, APipeSwitchedOnDuringARunSharesTheHeat) {
    for (const Program &program : BothPrograms) {
        const ProgramResult r = program.Run(Passing(program, "ball id 2 x 2.5 y 0 rad 1\n") +
                                            "cycle 3\nthermal print reservoir temperature\n"
                                            "cycle 3\nthermal print reservoir temperature\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        for (int occurrence : {0, 1}) {
            const Lines rows =
                AnswerAt(r.outLines, program.Echo("thermal print reservoir temperature"), occurrence);
            ASSERT_EQ(rows.size(), 5u) << r.out;
            EXPECT_EQ(rows[3].substr(7), "   5.000000e+01") << program.prompt << occurrence;
            EXPECT_EQ(rows[4].substr(7), "   5.000000e+01") << program.prompt << occurrence;
        }
    }
}

// Passing two cold balls, the hot one's pipes switch on and off; the heat of the three equal balls
// (the sum of their temperatures) stays 100, and every temperature stays between 0 and 100.
TEST(ThermalStepTest, HeatIsKeptWhilePipesSwitchOnAndOff) {
    for (const Program &program : BothPrograms) {
        const ProgramResult r =
            program.Run(Passing(program, "ball id 2 x 2.5 y 0 rad 1\nball id 3 x 5 y 0 rad 1\n") +
                        "cycle 13\nthermal print reservoir temperature\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        const std::vector<double> temperatures =
            Temperatures(Answer(r.outLines, program.Echo("thermal print reservoir temperature")));
        ASSERT_EQ(temperatures.size(), 3u) << r.out;
        double sum = 0.0;
        for (double t : temperatures) {
            EXPECT_GE(t, 0.0) << program.prompt;
            EXPECT_LE(t, 100.0) << program.prompt;
            sum += t;
        }
        EXPECT_NEAR(sum, 100.0, 1e-4) << program.prompt;
        // The heat has spread: no ball keeps it all or none of it.
        EXPECT_LT(*std::max_element(temperatures.begin(), temperatures.end()), 60.0) << r.out;
        EXPECT_GT(*std::min_element(temperatures.begin(), temperatures.end()), 10.0) << r.out;
    }
}
