#include "model/cycle/TeamChoice.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A model whose size moved by more than an eighth since the measurement is measured again.
bool SizeMoved(int64_t measured, int64_t size) { return std::llabs(size - measured) * 8 > measured; }

} // namespace

std::vector<int32_t> TeamChoice::Candidates(int32_t limit) {
    std::vector<int32_t> teams;
    for (int32_t threads = 1; threads < limit; threads *= 2)
        teams.push_back(threads);
    teams.push_back(std::max(limit, 1));
    return teams;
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
    const std::vector<int32_t> candidates = Candidates(limit);
    steps_.assign(candidates.size(), 0);
    seconds_.assign(candidates.size(), 0.0);
    trials_.assign(1, candidates.front());
    trials_.insert(trials_.end(), candidates.begin(), candidates.end());
    trials_.insert(trials_.end(), candidates.rbegin(), candidates.rend());
    next_ = 0;
    trialSteps_ = 0;
    trialSeconds_ = 0.0;
    measuring_ = true;
}

void TeamChoice::Choose() {
    std::vector<double> perStep(steps_.size());
    for (std::size_t k = 0; k < perStep.size(); ++k)
        perStep[k] = seconds_[k] / static_cast<double>(steps_[k]);
    chosen_ = Fastest(Candidates(limit_), perStep);
    measuring_ = false;
    run_ = 0.0;
}

TeamChoice::Segment TeamChoice::Next(int32_t limit, int64_t size) {
    if (limit != limit_ || SizeMoved(size_, size) || (!measuring_ && run_ >= RunSeconds))
        Start(limit, size);
    if (!measuring_)
        return Segment{chosen_, 1, RunSeconds - run_, false};
    return Segment{trials_[next_], TrialSteps - trialSteps_, TrialSeconds - trialSeconds_, true};
}

void TeamChoice::Record(const Segment &segment, int64_t steps, double seconds) {
    if (!segment.trial) {
        run_ += seconds;
        return;
    }
    trialSteps_ += steps;
    trialSeconds_ += seconds;
    if (trialSteps_ < TrialSteps || trialSeconds_ < TrialSeconds)
        return;
    // After the warm-up the rounds run the candidates forwards, then backwards: a trial's candidate by
    // its place.
    const std::size_t round = steps_.size();
    if (next_ > 0) {
        const std::size_t candidate = next_ <= round ? next_ - 1 : trials_.size() - 1 - next_;
        steps_[candidate] += trialSteps_;
        seconds_[candidate] += trialSeconds_;
    }
    trialSteps_ = 0;
    trialSeconds_ = 0.0;
    if (++next_ == trials_.size())
        Choose();
}
