/*
 * Makes the processes of a partition record the same value for a ball that only some of them hold.
 * Every exchange takes the smallest of what the processes offer, and one with nothing to offer
 * gives infinity, which loses to any finite number. AgreeSample stores the result in groupValue_,
 * which Value then returns, so it has to run before the values are read. Outside partition mode
 * the work falls to TargetHistory.
 */
#include "model/histories/BallHistoryBase.h"

#include "durv/histories/HistoryHandler.h"
#include "model/bodies/ModelKind.h"
#include "model/partition/Par.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// What a process that lacks the object gives the group's round of smallest values.
constexpr double Lacking = std::numeric_limits<double>::infinity();

} // namespace

BallHistoryBase::BallHistoryBase(const HistoryQuantityTable &table, std::int32_t code, ListNode *ball,
                                 std::int32_t ballId, bool prototype)
    : TargetHistory(table, code, ball, BallKind, prototype), ballId_(ballId) {}

double BallHistoryBase::Value() { return Grouped() ? groupValue_ : TargetHistory::Value(); }

bool BallHistoryBase::IsTargetValid() {
    if (!Grouped())
        return TargetHistory::IsTargetValid();
    if (AnyProcessHas(ballId_))
        return true;
    // No process has the ball any more, so the pointer to a local copy is dropped too.
    target_ = nullptr;
    return false;
}

void BallHistoryBase::AgreeSample(const HistoryHandler &histories) {
    if (!Grouped())
        return;
    std::vector<BallHistoryBase *> balls;
    // Terms are matched across processes by position alone, so every process must hold the same
    // ball histories in the same order.
    for (std::int32_t n = 0; n < histories.Count(); ++n)
        if (auto *history = dynamic_cast<BallHistoryBase *>(histories.HistoryByPosition(n)))
            balls.push_back(history);
    if (balls.empty())
        return;
    // Each history's value, then its ball's id.
    std::vector<double> terms(2 * balls.size(), Lacking);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        BallHistoryBase &history = *balls[i];
        if (ListNode *ball = history.CountedBall())
            terms[2 * i] = history.Sample(*ball);
        if (history.ballId_ != 0)
            terms[2 * i + 1] = history.ballId_;
    }
    Par::AgreeSmallest(terms.data(), terms.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        BallHistoryBase &history = *balls[i];
        // Infinity left after the exchange means that no process counted the ball, and the sample
        // becomes 0.
        history.groupValue_ = terms[2 * i] < Lacking ? terms[2 * i] : 0.0;
        if (terms[2 * i + 1] < Lacking)
            history.ballId_ = static_cast<std::int32_t>(terms[2 * i + 1]);
    }
}

bool BallHistoryBase::Grouped() { return Par::Active(); }

void BallHistoryBase::TakeFromCounter(double *values, std::size_t count, bool counts) {
    // Whatever the array held is overwritten, as a leftover 0 would beat a positive value from the
    // counting process.
    if (!counts)
        std::fill(values, values + count, Lacking);
    Par::AgreeSmallest(values, count);
}

std::int32_t BallHistoryBase::AgreeNearest(bool any, double distance, std::int32_t id) {
    double nearest = any ? distance : Lacking;
    Par::AgreeSmallest(&nearest, 1);
    if (nearest == Lacking)
        return 0;
    // The second round breaks ties. With ball 7 at distance 2, ball 4 at 2 and ball 1 at 5 on
    // three processes, the first round gives 2, the third process then offers infinity, and the
    // answer is 4. Exact comparison works because nearest is one of the distances offered.
    double lowest = any && distance == nearest ? id : Lacking;
    Par::AgreeSmallest(&lowest, 1);
    return static_cast<std::int32_t>(lowest);
}
