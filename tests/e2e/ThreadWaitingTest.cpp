#include "apps/ThreadWaiting.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// How the cycle's threads wait is read by the OpenMP run time before main; the program's own choice
// must reach it, and a user's choice must be left alone. libgomp prints the settings it took when
// OMP_DISPLAY_ENV is "verbose", once for every time the program starts.

namespace {

// The values of every "GOMP_SPINCOUNT = '...'" line the run time printed, in order.
std::vector<std::string> SpinCountsShown(const std::string &program,
                                         std::map<std::string, std::string> environment) {
    environment["OMP_DISPLAY_ENV"] = "verbose";
    const ProgramResult result =
        RunProgram({.program = program, .input = "quit\n", .environment = environment});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> counts;
    const std::string key = "GOMP_SPINCOUNT = '";
    for (const std::string &line : result.errLines) {
        const std::size_t at = line.find(key);
        if (at != std::string::npos)
            counts.push_back(
                line.substr(at + key.size(), line.find('\'', at + key.size()) - at - key.size()));
    }
    return counts;
}

} // namespace

TEST(ThreadWaitingTest, TheProgramsSpinCountReachesTheRunTime) {
    for (const char *program : {GRN3D_PATH, GRN2D_PATH}) {
        SCOPED_TRACE(program);
        const std::vector<std::string> counts = SpinCountsShown(program, {});
        // The first start saw the run time's default; the program ran itself again once, with its own.
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_NE(counts.front(), counts.back());
        EXPECT_TRUE(counts.back() == QuietSpinCount || counts.back() == BusySpinCount) << counts.back();
    }
}

TEST(ThreadWaitingTest, AUsersChoiceIsKeptAndTheProgramStartsOnce) {
    const std::vector<std::string> given = SpinCountsShown(GRN3D_PATH, {{"GOMP_SPINCOUNT", "1234"}});
    EXPECT_EQ(given, std::vector<std::string>{"1234"});
    // Passive waiting: the run time spins not at all.
    const std::vector<std::string> passive = SpinCountsShown(GRN3D_PATH, {{"OMP_WAIT_POLICY", "passive"}});
    EXPECT_EQ(passive, std::vector<std::string>{"0"});
}
