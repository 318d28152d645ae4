/*
 * Looks balls up by id, deletes them by range, checks restored image chains and passes three kinds
 * of change on to subscribers, all for the three-dimensional list. Deletion picks primary balls
 * and leaves images to go with their chain, so it depends on sound chains, which the check
 * establishes for restored data.
 */
#include "model/balls/BallList.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/ContactServices.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

const ModelErrorMessage ZeroDensity("Ball with zero or negative density");
const ModelErrorMessage CorruptData("Corrupt data structure");

// A static local is built at the first call, so a subscription made while other files' globals are
// still being initialised finds a ready notifier.
Notifier &BallsChanged() {
    static Notifier notifier;
    return notifier;
}

Notifier &BallVelocities() {
    static Notifier notifier;
    return notifier;
}

Notifier &BallDisplacements() {
    static Notifier notifier;
    return notifier;
}

} // namespace

template class BallListOf<Dim3>;

void NotifyBallsChanged() { BallsChanged().Fire(0, nullptr); }

void NotifyBallVelocities() { BallVelocities().Fire(0, nullptr); }

void NotifyBallDisplacements() { BallDisplacements().Fire(0, nullptr); }

void SubscribeBallsChanged(Listener &listener, int32_t datum) { BallsChanged().Subscribe(listener, datum); }

void SubscribeBallVelocities(Listener &listener, int32_t datum) {
    BallVelocities().Subscribe(listener, datum);
}

void SubscribeBallDisplacements(Listener &listener, int32_t datum) {
    BallDisplacements().Subscribe(listener, datum);
}

Ball *FindBall(int32_t id) { return FindBallOf<Dim3>(id); }

// Unlike FindBall, walks on past a ball that has the id but lacks the master bit.
Ball *FindMasterBall(int32_t id) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->id == id && (ball->periodicFlags & Ball::PeriodicMaster) != 0)
            return ball;
    return nullptr;
}

// Images that go with their primary ball are not counted: a chosen master with two images adds 1
// to the answer, not 3.
int32_t DeleteBalls(const Range *range) {
    RefuseBallDeletionInContactCallback();
    InvalidateMeasures();
    // A periodic image goes only with its primary ball, whose image chain would otherwise keep it
    // after its deletion (also once periodic mode is off); since deleting a primary ball deletes
    // images further down the list, the balls are chosen before any goes.
    std::vector<Ball *> chosen;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (!ball->IsChainedImage() && RangeAccepts(range, *ball))
            chosen.push_back(ball);
    // The ball is freed last because the three calls before it still use it.
    for (Ball *ball : chosen) {
        ball->DeleteImages();
        ForgetBrickBall(*ball);
        ball->Remove();
        delete ball;
    }
    NotifyBallsChanged();
    return static_cast<int32_t>(chosen.size());
}

// With a chain of images A and B, the first loop gathers {A, B}; if B led back to A, the second
// insertion of A would fail and throw instead of looping for ever.
void CheckRestoredImageChains() {
    std::unordered_set<const Ball *> chained;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if ((ball->periodicFlags & Ball::PeriodicMaster) == 0)
            continue;
        // A second visit, a loop included, fails the insertion; the master is no image.
        for (const Ball *image = ball->images; image != nullptr; image = image->images)
            if (!image->IsChainedImage() || !chained.insert(image).second)
                throw TVRExcept(CorruptData.Text());
    }
    // Needs the complete set, hence a loop of its own. It catches an image that no master reaches,
    // which DeleteBalls would pass over.
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const bool master = (ball->periodicFlags & Ball::PeriodicMaster) != 0;
        if (ball->IsChainedImage() != (chained.count(ball) != 0) ||
            (ball->images != nullptr && !master && chained.count(ball) == 0))
            throw TVRExcept(CorruptData.Text());
    }
}

void RefuseBallDensity() { throw TVRExcept(ZeroDensity.Text()); }
