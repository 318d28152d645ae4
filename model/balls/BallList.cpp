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

BallList &BallList::Instance() {
    static BallList list;
    return list;
}

ListNode *BallList::CreateNode(int32_t) { return Ball::BallEmpty(); }

Ball *BallList::First() const { return Head()->IsNode() ? static_cast<Ball *>(Head()) : nullptr; }

Ball *BallList::Next(const Ball *ball) {
    ListNode *next = ball->Next();
    return next->IsNode() ? static_cast<Ball *>(next) : nullptr;
}

// The list is circular through its end marker: the head's previous is the marker, whose previous
// is the last node.
Ball *BallList::Last() const {
    return Count() != 0 ? static_cast<Ball *>(Head()->Previous()->Previous()) : nullptr;
}

Ball *BallList::Previous(const Ball *ball) {
    ListNode *previous = ball->Previous();
    return previous->IsNode() ? static_cast<Ball *>(previous) : nullptr;
}

void BallList::Reset() {
    Clear();
    highestId = 0;
    extraCount = 0;
}

void BallList::SaveSection(File &stream) {
    stream.WriteU32(highestId);
    stream.WriteI32(extraCount);
    Save(stream);
}

void BallList::RestoreSection(File &stream) {
    highestId = stream.ReadU32();
    const int32_t extras = stream.ReadI32();
    // Each ball reads its own extra values: sized first by the list's count, a damaged count would
    // build a huge block for every ball before the file ran out.
    extraCount = 0;
    Restore(stream);
    extraCount = extras;
    // A damaged file may name a ball above the saved highest id; new ids must never meet it.
    for (Ball *ball = First(); ball != nullptr; ball = Next(ball))
        if (static_cast<uint32_t>(ball->id) > highestId)
            highestId = static_cast<uint32_t>(ball->id);
}

void BallList::SetExtraCount(int32_t n) {
    extraCount = n;
    for (Ball *ball = First(); ball != nullptr; ball = Next(ball))
        ball->ResizeExtras(n);
}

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

Ball *FindBall(int32_t id) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->id == id)
            return ball;
    return nullptr;
}

Ball *FindMasterBall(int32_t id) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->id == id && (ball->periodicFlags & Ball::PeriodicMaster) != 0)
            return ball;
    return nullptr;
}

Ball *FindNearestBall(const Vector3D &point) {
    Ball *nearest = nullptr;
    double best = 1e20;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const double distance = (ball->position - point).Length();
        if (distance < best) {
            best = distance;
            nearest = ball;
        }
    }
    return nearest;
}

void BallsExtent(Vector3D &low, Vector3D &high) {
    low = Vector3D(1e20, 1e20, 1e20);
    high = Vector3D(-1e20, -1e20, -1e20);
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const double r = ball->radius;
        const Vector3D &c = ball->position;
        low = Vector3D(std::min(low.x, c.x - r), std::min(low.y, c.y - r), std::min(low.z, c.z - r));
        high = Vector3D(std::max(high.x, c.x + r), std::max(high.y, c.y + r), std::max(high.z, c.z + r));
    }
}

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
    for (Ball *ball : chosen) {
        ball->DeleteImages();
        ForgetBrickBall(*ball);
        ball->Remove();
        delete ball;
    }
    NotifyBallsChanged();
    return static_cast<int32_t>(chosen.size());
}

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
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const bool master = (ball->periodicFlags & Ball::PeriodicMaster) != 0;
        if (ball->IsChainedImage() != (chained.count(ball) != 0) ||
            (ball->images != nullptr && !master && chained.count(ball) == 0))
            throw TVRExcept(CorruptData.Text());
    }
}

void CheckBallDensities() {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        for (int i = 0; i < 3; ++i) {
            const bool free = ball->velocityFixed[i] != 1 || ball->spinFixed[i] != 1;
            if (free && !(ball->density > 0.0))
                throw TVRExcept(ZeroDensity.Text());
        }
        ball->SetMassFromDensity();
    }
}
