#include "model/cycle/TeamChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// What a step costs: perStep(threads), and switchSeconds more for the first step on a team other than the
// last step's (a team's first step, or one after a change of team).
struct StepCost {
    std::function<double(int32_t)> perStep;
    double switchSeconds = 0.0;
    int32_t last = 0;                   // the team of the last step
    std::map<int32_t, int64_t> steps{}; // by team, the steps it ran

    double Step(int32_t threads) {
        const double seconds = perStep(threads) + (threads != last ? switchSeconds : 0.0);
        last = threads;
        ++steps[threads];
        return seconds;
    }
};

// Runs steps on the choice's segments, each step costing what cost says, as a run of that many steps
// would; the teams of the segments, in order.
std::vector<int32_t> RunSegments(TeamChoice &choice, int32_t limit, int64_t size, int64_t steps,
                                 StepCost &cost) {
    std::vector<int32_t> teams;
    while (steps > 0) {
        const TeamChoice::Segment segment = choice.Next(limit, size);
        int64_t run = 0;
        double seconds = 0.0;
        do {
            ++run;
            seconds += cost.Step(segment.threads);
        } while (run < steps && !segment.Done(run, seconds));
        steps -= run;
        choice.Record(segment, run, seconds);
        teams.push_back(segment.threads);
    }
    return teams;
}

std::vector<int32_t> RunSegments(TeamChoice &choice, int32_t limit, int64_t size, int64_t steps,
                                 const std::function<double(int32_t)> &secondsPerStep) {
    StepCost cost{secondsPerStep};
    return RunSegments(choice, limit, size, steps, cost);
}

// The cost a step of 1, 2, 4 and 8 threads in perStep.
std::function<double(int32_t)> ByTeam(const std::vector<double> &perStep) {
    return [perStep](int32_t threads) {
        return perStep[static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(threads)))];
    };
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

TEST(TeamChoiceTest, TriesOneThreadAndTheLargestTeamThenTheTeamsBetweenWhileEachIsTheFastest) {
    EXPECT_EQ(TeamChoice::TrialOrder(1), (std::vector<std::size_t>{0}));
    EXPECT_EQ(TeamChoice::TrialOrder(2), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(TeamChoice::TrialOrder(8), (std::vector<std::size_t>{0, 3, 2, 1}));
    struct Case {
        std::vector<double> perStep; // of 1, 2, 4 and 8 threads
        std::vector<int32_t> teams;  // of the segments: trials, again those near the fastest, the choice
    };
    // Each trial on another team than the last segment's is led by a step not counted; a team of threads
    // runs in segments of CheckSeconds (a second: four here).
    const Case cases[] = {
        // A quiet machine, a small model: two threads lose to one, eight win; four lose to eight by more
        // than Prune, so two are never tried, and eight, alone near the fastest, are tried again.
        {{0.0015, 0.0019, 0.0014, 0.0009}, {1, 1, 8, 8, 4, 4, 8, 8, 8, 8, 8, 8}},
        // Four threads near eight but slower: two, slower still, are not tried; four and eight are tried
        // again, four at once (the last trial's team: no step to lead it).
        {{0.002, 0.0014, 0.0012, 0.001}, {1, 1, 8, 8, 4, 4, 4, 8, 8, 8, 8, 8, 8}},
        // Four threads fastest; two lose to them; eight came near and are tried again.
        {{0.004, 0.0021, 0.001, 0.0012}, {1, 1, 8, 8, 4, 4, 2, 2, 4, 4, 8, 8, 4, 4, 4, 4}},
        // A busy machine: one thread wins, and four, the first team between, lose to it.
        {{0.001, 0.002, 0.0015, 0.003}, {1, 1, 8, 8, 4, 4, 1, 1, 1}},
        // Threads that gain less than the tolerance leave one thread. Every team came near: all are tried
        // again, two threads at once (the last trial's team: no step to lead it).
        {{0.00100, 0.00098, 0.00097, 0.00099}, {1, 1, 8, 8, 4, 4, 2, 2, 2, 4, 4, 8, 8, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        TeamChoice choice;
        EXPECT_EQ(RunSegments(choice, 8, 10000, 4000, ByTeam(c.perStep)), c.teams);
        EXPECT_EQ(choice.Chosen(), c.teams.back());
    }
}

TEST(TeamChoiceTest, AFirstLookIsShortAndALosingTeamsEndsAfterTrialSteps) {
    // One thread's first look runs FirstLookSeconds (17 steps here), led by the step not counted; a team
    // that takes more than Prune times the fastest so far a step has lost after TrialSteps steps: it is
    // neither chosen nor tried again.
    struct Case {
        std::vector<double> perStep; // of 1, 2, 4 and 8 threads
        std::map<int32_t, int64_t> steps;
    };
    const Case cases[] = {
        // A quiet machine: four threads lose to eight.
        {{0.0015, 0.0019, 0.0014, 0.0009}, {{1, 1 + 17}, {4, 1 + TeamChoice::TrialSteps}}},
        // A busy machine: eight threads lose to one, then four.
        {{0.001, 0.002, 0.0015, 0.003}, {{4, 1 + TeamChoice::TrialSteps}, {8, 1 + TeamChoice::TrialSteps}}},
    };
    for (const Case &c : cases) {
        TeamChoice choice;
        StepCost cost{ByTeam(c.perStep)};
        RunSegments(choice, 8, 10000, 2000, cost);
        for (const auto &[team, steps] : c.steps)
            EXPECT_EQ(cost.steps[team], steps) << team;
    }
}

TEST(TeamChoiceTest, TheStepAfterAChangeOfTeamDoesNotCountAgainstIt) {
    // The first step on a team makes its passes' lists, and a change of team re-sorts the ball store:
    // here 250 times a step of one thread. Counted in the trials, each team would seem to take about
    // five times one thread's step, and whichever team came first would win.
    StepCost cost{ByTeam({0.002, 0.0015, 0.001, 0.0012}), 0.5};
    TeamChoice choice;
    const std::vector<int32_t> teams = RunSegments(choice, 8, 50000, 4000, cost);
    EXPECT_EQ(std::vector<int32_t>(teams.begin(), teams.begin() + 13),
              (std::vector<int32_t>{1, 1, 8, 8, 4, 4, 2, 2, 4, 4, 8, 8, 4}));
    EXPECT_EQ(choice.Chosen(), 4);
    EXPECT_EQ(teams.back(), 4);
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
    EXPECT_EQ(RunSegments(choice, 4, 50000, 3000, cost),
              (std::vector<int32_t>{1, 1, 4, 4, 2, 2, 4, 4, 4, 1}));
    EXPECT_EQ(choice.Chosen(), 1);
    const int64_t steps = static_cast<int64_t>(TeamChoice::RunSeconds / 0.002);
    // One thread runs out the choice's time; then the teams are tried again.
    const std::vector<int32_t> again = RunSegments(choice, 4, 50000, steps, cost);
    EXPECT_EQ(again.front(), 1);
    EXPECT_NE(std::find(again.begin(), again.end(), 4), again.end());
}

TEST(TeamChoiceTest, ATrialSpansShortRunsAndTheChoiceOutlivesThem) {
    TeamChoice choice;
    // Seconds a step of one and of two threads, exact in binary: five steps pass TrialSeconds.
    const auto cost = [](int32_t threads) { return threads == 1 ? 0.0625 : 0.03125; };
    std::vector<int32_t> teams;
    for (int run = 0; run < 40; ++run)
        for (const int32_t team : RunSegments(choice, 2, 5000, 1, cost))
            teams.push_back(team);
    // One step a run: each trial takes TrialSteps runs (one thread, two threads, two threads again), led by
    // a run for its first step when it changes the team, and the choice the rest.
    std::vector<int32_t> expected(6, 1);
    expected.insert(expected.end(), 34, 2);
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
