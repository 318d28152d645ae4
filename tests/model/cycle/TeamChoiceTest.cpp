#include "model/cycle/TeamChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs steps on the choice's segments, each step of a team costing secondsPerStep(threads), as a run
// of that many steps would; the teams of the segments, in order.
std::vector<int32_t> RunSegments(TeamChoice &choice, int32_t limit, int64_t size, int64_t steps,
                                 const std::function<double(int32_t)> &secondsPerStep) {
    std::vector<int32_t> teams;
    while (steps > 0) {
        const TeamChoice::Segment segment = choice.Next(limit, size);
        const double perStep = secondsPerStep(segment.threads);
        int64_t run = 0;
        double seconds = 0.0;
        do {
            ++run;
            seconds += perStep;
        } while (run < steps && (run < segment.minSteps || seconds < segment.seconds));
        steps -= run;
        choice.Record(segment, run, seconds);
        teams.push_back(segment.threads);
    }
    return teams;
}

} // namespace

TEST(TeamChoiceTest, CandidatesDoubleUpToTheLimit) {
    EXPECT_EQ(TeamChoice::Candidates(1), (std::vector<int32_t>{1}));
    EXPECT_EQ(TeamChoice::Candidates(2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(TeamChoice::Candidates(6), (std::vector<int32_t>{1, 2, 4, 6}));
    EXPECT_EQ(TeamChoice::Candidates(8), (std::vector<int32_t>{1, 2, 4, 8}));
}

TEST(TeamChoiceTest, FewerThreadsWinWhenNearlyAsFast) {
    const std::vector<int32_t> teams{1, 2, 4, 8};
    struct Case {
        std::vector<double> perStep;
        int32_t chosen;
    };
    const Case cases[] = {
        {{1.0, 0.6, 0.3, 0.4}, 4},   // the fastest
        {{1.0, 0.6, 0.32, 0.31}, 4}, // eight threads only 3 % faster than four
        {{1.0, 1.1, 1.5, 0.97}, 1},  // threads that gain less than the tolerance
        {{1.0, 2.0, 3.0, 5.0}, 1},   // threads that lose
        {{1.0, 0.5, 0.5, 0.5}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TeamChoice::Fastest(teams, c.perStep), c.chosen);
}

TEST(TeamChoiceTest, WarmsUpThenTriesTheTeamsAndAgainThoseNearTheFastest) {
    struct Case {
        std::vector<double> perStep; // of 1, 2, 4 and 8 threads
        std::vector<int32_t> teams;  // of the segments: warm-up, trials, the choice
    };
    // Each team of threads is first run a step not counted, then tried; a team of threads runs in
    // segments of CheckSeconds (a second: four here).
    const Case cases[] = {
        // Four threads fastest, the others more than Prune times slower: tried once.
        {{0.002, 0.002, 0.001, 0.002}, {1, 1, 2, 2, 4, 4, 8, 8, 4, 4, 4, 4, 4}},
        // Two, four and eight threads near each other: tried again in reverse order; four win.
        {{0.002, 0.0011, 0.001, 0.00105}, {1, 1, 2, 2, 4, 4, 8, 8, 8, 4, 2, 4, 4, 4, 4}},
        // Two threads lose by more than Prune: four and eight are never tried.
        {{0.001, 0.002, 0.0005, 0.0005}, {1, 1, 2, 2, 1, 1}},
        // Threads that gain less than the tolerance leave one thread.
        {{0.00100, 0.00098, 0.00097, 0.00099}, {1, 1, 2, 2, 4, 4, 8, 8, 8, 4, 2, 1, 1}},
    };
    for (const Case &c : cases) {
        TeamChoice choice;
        const auto cost = [&](int32_t threads) {
            return c.perStep[static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(threads)))];
        };
        EXPECT_EQ(RunSegments(choice, 8, 10000, 4000, cost), c.teams);
        EXPECT_EQ(choice.Chosen(), c.teams.back());
    }
}

TEST(TeamChoiceTest, ATeamsCostlyFirstStepDoesNotCountAgainstIt) {
    // The first step on a team makes its passes' lists: here 250 times a step of one thread. Counted in
    // the trial, two threads would lose by more than Prune and four, the fastest, would never be tried.
    const std::vector<double> perStep{0.002, 0.0015, 0.001, 0.0012};
    std::vector<int32_t> seen;
    const auto cost = [&](int32_t threads) {
        if (std::find(seen.begin(), seen.end(), threads) == seen.end()) {
            seen.push_back(threads);
            return 0.5;
        }
        return perStep[static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(threads)))];
    };
    TeamChoice choice;
    EXPECT_EQ(RunSegments(choice, 8, 50000, 4000, cost),
              (std::vector<int32_t>{1, 1, 2, 2, 4, 4, 8, 8, 8, 4, 4, 4, 4, 4}));
    EXPECT_EQ(choice.Chosen(), 4);
}

TEST(TeamChoiceTest, ATeamSlowerThanOneThreadGivesWayUntilTheNextMeasurement) {
    // Four threads win the trials; then the machine gets busy and they take 1.5 times one thread's
    // trial a step: after their first segment one thread runs, until the teams are measured again.
    TeamChoice choice;
    const auto cost = [&](int32_t threads) {
        if (choice.Chosen() == 0)
            return threads == 4 ? 0.001 : 0.002;
        return threads == 1 ? 0.002 : 0.003;
    };
    EXPECT_EQ(RunSegments(choice, 4, 50000, 3000, cost), (std::vector<int32_t>{1, 1, 2, 2, 4, 4, 4, 4, 1}));
    EXPECT_EQ(choice.Chosen(), 1);
    const int64_t steps = static_cast<int64_t>(TeamChoice::RunSeconds / 0.002);
    // One thread runs out the choice's time; then the teams are tried again.
    const std::vector<int32_t> again = RunSegments(choice, 4, 50000, steps, cost);
    EXPECT_EQ(again.front(), 1);
    EXPECT_NE(std::find(again.begin(), again.end(), 2), again.end());
}

TEST(TeamChoiceTest, ATrialSpansShortRunsAndTheChoiceOutlivesThem) {
    TeamChoice choice;
    // Seconds a step of one and of two threads, exact in binary: five steps pass TrialSeconds.
    const auto cost = [](int32_t threads) { return threads == 1 ? 0.0625 : 0.03125; };
    std::vector<int32_t> teams;
    for (int run = 0; run < 40; ++run)
        for (const int32_t team : RunSegments(choice, 2, 5000, 1, cost))
            teams.push_back(team);
    // One step a run: each trial takes TrialSteps runs (the warm-up, one thread, two threads, two
    // threads again), and the choice the rest.
    std::vector<int32_t> expected(10, 1);
    expected.insert(expected.end(), 30, 2);
    EXPECT_EQ(teams, expected);
    EXPECT_EQ(choice.Chosen(), 2);
}

TEST(TeamChoiceTest, MeasuresAgainAfterRunSecondsOrWhenTheModelChanges) {
    TeamChoice choice;
    const auto fastTwo = [](int32_t threads) { return threads == 2 ? 0.01 : 0.02; };
    RunSegments(choice, 2, 10000, 200, fastTwo);
    ASSERT_EQ(choice.Chosen(), 2);
    // The machine changed: one thread is now faster; the choice holds until it has run RunSeconds.
    const auto fastOne = [](int32_t threads) { return threads == 1 ? 0.01 : 0.02; };
    const int64_t steps = static_cast<int64_t>(TeamChoice::RunSeconds / 0.01);
    RunSegments(choice, 2, 10000, steps / 6, fastOne);
    EXPECT_EQ(choice.Chosen(), 2);
    RunSegments(choice, 2, 10000, steps, fastOne);
    EXPECT_EQ(choice.Chosen(), 1);
    // A model of another size, or another limit, is measured afresh.
    EXPECT_EQ(choice.Next(2, 12000).trial, true);
    RunSegments(choice, 2, 12000, 200, fastTwo);
    EXPECT_EQ(choice.Chosen(), 2);
    EXPECT_EQ(choice.Next(2, 12500).trial, false);
    EXPECT_EQ(choice.Next(4, 12500).trial, true);
}
