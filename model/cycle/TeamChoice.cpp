/*
 * Chooses a thread count by timing the steps of a run. The caller alternates Next, which hands out
 * a segment, with Record, which takes its cost; the phase moves from First through Again to Run,
 * and Start returns it to First. Steps and seconds add up by candidate over both rounds, and
 * Choose compares the means.
 */
#include "model/cycle/TeamChoice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// A model whose size moved by more than an eighth since the measurement is measured again.
bool SizeMoved(int64_t measured, int64_t size) { return std::llabs(size - measured) * 8 > measured; }

} // namespace

// A limit of 6 gives 1, 2, 4, 6 and a limit of 8 gives 1, 2, 4, 8; a limit below 1 still gives one
// thread.
std::vector<int32_t> TeamChoice::Candidates(int32_t limit) {
    std::vector<int32_t> teams;
    for (int32_t threads = 1; threads < limit; threads *= 2)
        teams.push_back(threads);
    teams.push_back(std::max(limit, 1));
    return teams;
}

std::vector<std::size_t> TeamChoice::TrialOrder(int32_t limit) {
    std::vector<std::size_t> order{0};
    // For a limit of 8 the places are 0, 3, 2, 1, which stand for 1, 8, 4 and 2 threads.
    for (std::size_t k = Candidates(limit).size() - 1; k > 0; --k)
        order.push_back(k);
    return order;
}

int32_t TeamChoice::Fastest(const std::vector<int32_t> &teams, const std::vector<double> &perStep) {
    const double best = *std::min_element(perStep.begin(), perStep.end());
    for (std::size_t k = 0; k < teams.size(); ++k)
        if (perStep[k] <= best * (1.0 + Tolerance))
            return teams[k];
    return teams.front();
}

void TeamChoice::Start(int32_t limit, int64_t size) {
    limit_ = limit;
    size_ = size;
    phase_ = Phase::First;
    candidates_ = Candidates(limit);
    steps_.assign(candidates_.size(), 0);
    seconds_.assign(candidates_.size(), 0.0);
    order_ = TrialOrder(limit);
    again_.clear();
    at_ = 0;
    trialSteps_ = 0;
    trialSeconds_ = 0.0;
    last_ = 0;
}

// An untried candidate counts as infinitely slow, so it can't be the best.
double TeamChoice::PerStep(std::size_t candidate) const {
    return steps_[candidate] == 0 ? std::numeric_limits<double>::infinity()
                                  : seconds_[candidate] / static_cast<double>(steps_[candidate]);
}

double TeamChoice::Best() const {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < candidates_.size(); ++k)
        best = std::min(best, PerStep(k));
    return best;
}

double TeamChoice::TrialLength() const { return phase_ == Phase::First ? FirstLookSeconds : TrialSeconds; }

double TeamChoice::Losing() const {
    return phase_ == Phase::First ? Prune * Best() : std::numeric_limits<double>::infinity();
}

void TeamChoice::Choose() {
    std::vector<int32_t> teams;
    std::vector<double> perStep;
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
        // The first round may stop early, and teams it did not reach have no mean to compare.
        if (steps_[k] == 0)
            continue;
        teams.push_back(candidates_[k]);
        perStep.push_back(PerStep(k));
    }
    chosen_ = Fastest(teams, perStep);
    phase_ = Phase::Run;
    run_ = 0.0;
}

void TeamChoice::EndTrial() {
    if (phase_ == Phase::Again) {
        if (++at_ == again_.size())
            Choose();
        return;
    }
    const double best = Best();
    // One thread and the largest team are always tried: the teams between only while each is the fastest.
    const bool lost = at_ >= 2 && PerStep(order_[at_]) > best;
    if (!lost && at_ + 1 < order_.size()) {
        ++at_;
        return;
    }
    // Walks back from the last team tried. The fastest passes its own test, so the second round
    // has at least one team.
    for (std::size_t k = at_ + 1; k-- > 0;)
        if (PerStep(order_[k]) <= Prune * best)
            again_.push_back(order_[k]);
    phase_ = Phase::Again;
    at_ = 0;
}

TeamChoice::Segment TeamChoice::Next(int32_t limit, int64_t size) {
    if (limit != limit_ || SizeMoved(size_, size) || (phase_ == Phase::Run && run_ >= RunSeconds))
        Start(limit, size);
    if (phase_ == Phase::Run)
        return Segment{chosen_, 1,
                       chosen_ > 1 ? std::min(CheckSeconds, RunSeconds - run_) : RunSeconds - run_, false};
    const int32_t threads = candidates_[OnTrial()];
    if (threads != last_)
        return Segment{threads, 1, 0.0, true, true};
    // Asks for what is left of the trial, which may be spread over several segments.
    return Segment{threads, TrialSteps - trialSteps_, TrialLength() - trialSeconds_, true, false, Losing()};
}

void TeamChoice::Record(const Segment &segment, int64_t steps, double seconds) {
    last_ = segment.threads;
    if (!segment.trial) {
        run_ += seconds;
        // With one thread at 0.01 seconds a step, 100 steps taking over 1.25 seconds drop the
        // choice to one thread; run_ carries on, so the next measurement is not put off.
        if (chosen_ > 1 && steps > 0 && seconds > Prune * PerStep(0) * static_cast<double>(steps))
            chosen_ = 1;
        return;
    }
    if (segment.warm)
        return;
    trialSteps_ += steps;
    trialSeconds_ += seconds;
    // The totals are tested against a whole trial, since the segment passed in may have asked for
    // just the remainder.
    const Segment trial{segment.threads, TrialSteps, TrialLength(), true, false, Losing()};
    if (!trial.Done(trialSteps_, trialSeconds_))
        return;
    steps_[OnTrial()] += trialSteps_;
    seconds_[OnTrial()] += trialSeconds_;
    trialSteps_ = 0;
    trialSeconds_ = 0.0;
    EndTrial();
}
