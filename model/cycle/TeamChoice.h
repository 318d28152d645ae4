#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// The team a run's steps take when the user has not set the thread count: measured, not guessed.
// Whether threads pay depends on the model's size and state (falling or settled) and on how busy
// the machine is, so the steps run in segments: trial segments on the candidate teams (1, 2, 4, ... up to
// the limit), then the fastest team, or fewer threads when they are nearly as fast, until the choice has
// run RunSeconds, and the teams are measured again.
//
// The first round tries one thread, then the largest team, then the teams between from the largest
// down while each is the fastest so far: a team slower than a larger one leaves the smaller teams slower
// still. On a quiet machine the largest team wins and one trial of a smaller team ends the round, so a
// short run pays little over the best fixed team; on a busy machine one thread wins and the first team
// between ends it. (Two threads may lose to one where four and eight win: the threaded passes cost more
// thread time than one thread's; and each team between a trial costs a re-sort.) One thread comes first
// because a run starts on the ball store's one-thread order: the teams of threads, which share theirs,
// then follow each other without a re-sort. The first round's trials are short looks, and a team that
// loses by Prune ends its look after a few steps; the teams that came within Prune of the fastest are
// tried again, longer and in the reverse order, so that one lucky look does not decide.
//
// A trial on another team than the last segment's, and a measurement's first trial, is led by one step
// not counted: the first step after a restore builds the passes' tables, a team's first step makes the
// threaded passes' lists and touches their pages, and a change of team may re-sort the ball store, each
// many times a step's time. A team of threads runs in segments of CheckSeconds: one that takes Prune times
// one thread's trial a step (the machine got busy, or a trial was lucky) gives way to one thread until the
// teams are measured again. A change of the limit or a model of another size starts a measurement afresh.
// The choice is kept between runs, so a run of many short cycles measures once.
class TeamChoice {
public:
    // A segment of steps on one team: it ends when the steps run out or when it is Done.
    struct Segment {
        int32_t threads;
        int64_t minSteps;
        double seconds;
        bool trial;
        bool warm = false; // the step before a trial on another team, not counted
        // A trial's seconds a step past which the team has lost: its trial ends after minSteps.
        double losing = std::numeric_limits<double>::infinity();

        // Whether the segment has run long enough, after that many steps in so many seconds.
        bool Done(int64_t steps, double elapsed) const {
            return steps >= minSteps && (elapsed >= seconds || elapsed > losing * static_cast<double>(steps));
        }
    };

    // The next segment for a model of that size that may take up to limit threads.
    Segment Next(int32_t limit, int64_t size);
    // What a segment of Next cost, from the team's start to its end.
    void Record(const Segment &segment, int64_t steps, double seconds);
    // The team chosen by the last completed measurement; 0 before the first.
    int32_t Chosen() const { return chosen_; }

    // The candidate teams, fewest threads first.
    static std::vector<int32_t> Candidates(int32_t limit);
    // The places in Candidates(limit) in the order the first round tries them.
    static std::vector<std::size_t> TrialOrder(int32_t limit);
    // Of the teams and their seconds a step, the fastest, or the fewest threads whose step takes at
    // most Tolerance more.
    static int32_t Fastest(const std::vector<int32_t> &teams, const std::vector<double> &perStep);

    static constexpr int64_t TrialSteps = 5;
    static constexpr double FirstLookSeconds = 0.025;
    static constexpr double TrialSeconds = 0.1;
    static constexpr double RunSeconds = 60.0;
    static constexpr double CheckSeconds = 1.0;
    static constexpr double Tolerance = 0.05;
    static constexpr double Prune = 1.25;

private:
    enum class Phase { First, Again, Run };

    void Start(int32_t limit, int64_t size);
    // The seconds a step of the candidate on trial past which it has lost: Prune times the fastest
    // so far, in the first round; its trial then ends at TrialSteps, since it is neither chosen nor tried
    // again. A losing trial so costs a run a few steps, not TrialSeconds.
    double Losing() const;
    // The seconds of a trial: the first round's are a first look, FirstLookSeconds, enough to tell the
    // teams that lose by Prune; those that came near are tried again for TrialSeconds.
    double TrialLength() const;
    // The candidate on trial.
    std::size_t OnTrial() const { return phase_ == Phase::First ? order_[at_] : again_[at_]; }
    // The trial of the candidate OnTrial is complete.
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
    std::vector<std::size_t> order_; // the first round's candidates, in order
    std::vector<std::size_t> again_; // the second round's
    std::size_t at_ = 0;             // the place of the candidate on trial in its round's order
    int64_t trialSteps_ = 0;
    double trialSeconds_ = 0.0;
    int32_t last_ = 0; // the team of the last segment; 0 when the next trial is a measurement's first
    int32_t chosen_ = 0;
    double run_ = 0.0; // seconds the choice has run
};
