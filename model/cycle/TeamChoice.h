#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The team a run's steps take when the user has not set the thread count: measured, not guessed.
// Whether threads pay depends on the model's size and state (falling or settled) and on how busy
// the machine is, so the steps run in segments: a warm-up segment on one thread (a run's first steps
// build the passes' tables, which would count against the first team tried), then trial segments on
// the candidate teams (1, 2, 4, ... up to the limit) and again, in reverse order, on those that came
// near the fastest. A team's first trial is led by one step not counted: the first threaded step makes
// the threaded passes' lists and touches their pages, many times a step's time, which would count
// against the team. Then the fastest team, or fewer threads when they are nearly as fast, runs until
// the choice has run RunSeconds, and the teams are measured again. A team that takes Prune times the
// best step so far ends the first round: on a machine where two threads lose, more lose too, and a
// losing trial costs the run its time. A team of threads runs in segments of CheckSeconds: one that
// takes Prune times one thread's trial a step (the machine got busy, or a trial was lucky) gives way to
// one thread until the teams are measured again. A change of the limit or a model of another size starts a
// measurement afresh. The choice is kept between runs, so a run of many short cycles measures once.
class TeamChoice {
public:
    // A segment of steps on one team: it ends when the steps run out or when it has run at least
    // minSteps steps and seconds.
    struct Segment {
        int32_t threads;
        int64_t minSteps;
        double seconds;
        bool trial;
        bool warm = false; // the team's step before its first trial, not counted
    };

    // The next segment for a model of that size that may take up to limit threads.
    Segment Next(int32_t limit, int64_t size);
    // What a segment of Next cost, from the team's start to its end.
    void Record(const Segment &segment, int64_t steps, double seconds);
    // The team chosen by the last completed measurement; 0 before the first.
    int32_t Chosen() const { return chosen_; }

    // The candidate teams, in the order the first round tries them.
    static std::vector<int32_t> Candidates(int32_t limit);
    // Of the teams and their seconds a step, the fastest, or the fewest threads whose step takes at
    // most Tolerance more.
    static int32_t Fastest(const std::vector<int32_t> &teams, const std::vector<double> &perStep);

    static constexpr int64_t TrialSteps = 5;
    static constexpr double TrialSeconds = 0.1;
    static constexpr double RunSeconds = 60.0;
    static constexpr double CheckSeconds = 1.0;
    static constexpr double Tolerance = 0.05;
    static constexpr double Prune = 1.25;

private:
    enum class Phase { WarmUp, Forward, Backward, Run };

    void Start(int32_t limit, int64_t size);
    // The trial of candidate at_ is complete.
    void EndTrial();
    double PerStep(std::size_t candidate) const;
    double Best() const;
    void Choose();

    int32_t limit_ = 0;
    int64_t size_ = 0;
    Phase phase_ = Phase::Run;
    std::vector<int32_t> candidates_;
    // By candidate, its trials together: a team's time a step is its mean, so that a team whose steps
    // vary much (threads on a busy machine) is not chosen for one lucky trial.
    std::vector<int64_t> steps_;
    std::vector<double> seconds_;
    std::vector<bool> warmed_;          // by candidate: its first step has run
    std::vector<std::size_t> backward_; // the second round's candidates, in order
    std::size_t at_ = 0;                // the candidate on trial (the second round: its place in backward_)
    int64_t trialSteps_ = 0;
    double trialSeconds_ = 0.0;
    int32_t chosen_ = 0;
    double run_ = 0.0; // seconds the choice has run
};
