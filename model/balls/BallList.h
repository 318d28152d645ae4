#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/file/File.h"
#include "kernel/maths/Vector3D.h"
#include "model/balls/GeneralBalls.h"
#include "model/bodies/ModelKind.h"
#include "model/dimension/Dim3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class Ball;
class Console;
class File;
class Range;

// The ball list of a dimension: every ball, with the largest id so far and the number of extra DURV
// values each ball carries. Its factory makes an empty ball whatever the saved type id. A new ball
// enters at the place its dimension gives: grn3d's list runs newest first, grn2d's in creation order.
// Its section also keeps the general balls: after the balls' records, when there are any, one record
// of the general-ball list (type id GeneralBallKind), which no ball's record has.
template <class D> class BallListOf : public List {
public:
    using BallType = typename D::Ball;

    static BallListOf &Instance();

    BallListOf() : List("Ball List") {}
    ListNode *CreateNode(int32_t typeId) override;

    BallType *First() const;
    static BallType *Next(const BallType *ball);
    // The last ball in list order, and the one before a ball.
    BallType *Last() const;
    static BallType *Previous(const BallType *ball);
    // Calls action on every ball in list order; the action must not delete balls.
    template <class Action> void ForEach(const Action &action) const {
        for (ListNode *node = Head(); !IsEnd(node); node = node->Next())
            action(*static_cast<BallType *>(node));
    }
    // Enters a new ball at its dimension's place.
    void Add(BallType *ball);

    // Empties the list; the largest id and the extra count become 0.
    void Reset();
    // The largest id, the extra count, then the list and the general balls' record.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);
    // Sets the extra count and resizes the extra array of every ball, all or nothing.
    void SetExtraCount(int32_t n);

    uint32_t highestId = 0;
    int32_t extraCount = 0;
};

using BallList = BallListOf<Dim3>;
extern template class BallListOf<Dim3>;

template <class D> BallListOf<D> &BallListOf<D>::Instance() {
    static BallListOf list;
    return list;
}

template <class D> ListNode *BallListOf<D>::CreateNode(int32_t) { return BallType::BallEmpty(); }

template <class D> typename D::Ball *BallListOf<D>::First() const {
    return Head()->IsNode() ? static_cast<BallType *>(Head()) : nullptr;
}

template <class D> typename D::Ball *BallListOf<D>::Next(const BallType *ball) {
    ListNode *next = ball->Next();
    return next->IsNode() ? static_cast<BallType *>(next) : nullptr;
}

// The list is circular through its end marker: the head's previous is the marker, whose previous
// is the last node.
template <class D> typename D::Ball *BallListOf<D>::Last() const {
    return Count() != 0 ? static_cast<BallType *>(Head()->Previous()->Previous()) : nullptr;
}

template <class D> typename D::Ball *BallListOf<D>::Previous(const BallType *ball) {
    ListNode *previous = ball->Previous();
    return previous->IsNode() ? static_cast<BallType *>(previous) : nullptr;
}

template <class D> void BallListOf<D>::Add(BallType *ball) {
    if constexpr (D::NewBallsFirst)
        Prepend(ball);
    else
        Append(ball);
}

template <class D> void BallListOf<D>::Reset() {
    Clear();
    highestId = 0;
    extraCount = 0;
}

template <class D> void BallListOf<D>::SaveSection(File &stream) {
    stream.WriteU32(highestId);
    stream.WriteI32(extraCount);
    auto &general = GeneralBallListOf<D>::Instance();
    const bool withGeneral = general.Count() != 0;
    stream.WriteI32(Count() + (withGeneral ? 1 : 0));
    SaveNodes(stream);
    if (!withGeneral)
        return;
    stream.WriteI32(GeneralBallKind);
    general.SaveSection(stream);
}

template <class D> void BallListOf<D>::RestoreSection(File &stream) {
    highestId = RestoredHighestId(stream.ReadU32());
    const int32_t extras = ExtraArray::ReadCount(stream);
    // Each ball reads its own extra values: sized first by the list's count, a damaged count would
    // build a huge block for every ball before the file ran out.
    extraCount = 0;
    Clear();
    const int32_t records = ReadCount(stream);
    for (int32_t i = 0; i < records; ++i) {
        const int32_t typeId = stream.ReadI32();
        if (typeId == GeneralBallKind)
            GeneralBallListOf<D>::Instance().RestoreSection(stream);
        else
            RestoreNode(typeId, stream);
    }
    IndexNodes();
    extraCount = extras;
    // A damaged file may name a ball above the saved highest id; new ids must never meet it.
    for (BallType *ball = First(); ball != nullptr; ball = Next(ball))
        RaiseHighestId(highestId, ball->id);
}

template <class D> void BallListOf<D>::SetExtraCount(int32_t n) {
    ResizeListExtras(*this, extraCount, n, [](BallType &ball, int32_t count) { ball.ResizeExtras(count); });
    extraCount = n;
}

// The ball whose centre is nearest the point; of equal distances the first in list order; null
// without balls.
template <class D> typename D::Ball *FindNearestBall(const typename D::Vector &point) {
    using List = typename D::BallList;
    typename D::Ball *nearest = nullptr;
    double best = 1e20;
    for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
        const double distance = (ball->Position() - point).Length();
        if (distance < best) {
            best = distance;
            nearest = ball;
        }
    }
    return nearest;
}

// The first ball in list order with the id, or null.
template <class D> typename D::Ball *FindBallOf(int32_t id) {
    using List = typename D::BallList;
    for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball))
        if (ball->id == id)
            return ball;
    return nullptr;
}

// The box of all balls; (1e20, ...) and (-1e20, ...) without balls.
template <class D> void BallsExtent(typename D::Vector &low, typename D::Vector &high) {
    using List = typename D::BallList;
    using Vector = typename D::Vector;
    for (int a = 0; a < D::Axes; ++a) {
        low.Component(a) = 1e20;
        high.Component(a) = -1e20;
    }
    for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
        const double r = ball->Radius();
        const Vector &c = ball->Position();
        for (int a = 0; a < D::Axes; ++a) {
            low.Component(a) = std::min(low.Component(a), c.Component(a) - r);
            high.Component(a) = std::max(high.Component(a), c.Component(a) + r);
        }
    }
}

// Whether a fixity flag, or each of an array of them, is set.
inline bool AllSet(uint8_t flag) { return flag == 1; }
template <std::size_t N> bool AllSet(const uint8_t (&flags)[N]) {
    return std::all_of(flags, flags + N, [](uint8_t flag) { return flag == 1; });
}

// Raises "Ball with zero or negative density".
[[noreturn]] void RefuseBallDensity();

// Before a run: a ball that is not held on every axis and in every rotation needs a positive
// density; every ball's masses follow its density.
template <class D> void CheckBallDensities() {
    using List = typename D::BallList;
    for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
        if (!(AllSet(ball->VelocityFixed()) && AllSet(ball->SpinFixed())) && !(ball->density > 0.0))
            RefuseBallDensity();
        ball->SetMassFromDensity();
    }
}

void NotifyBallsChanged();
void NotifyBallVelocities();
void NotifyBallDisplacements();
void SubscribeBallsChanged(Listener &listener, int32_t datum);
void SubscribeBallVelocities(Listener &listener, int32_t datum);
void SubscribeBallDisplacements(Listener &listener, int32_t datum);

// The first ball in list order with the id (FindBallOf).
Ball *FindBall(int32_t id);
// The first ball with the id that is a periodic master.
Ball *FindMasterBall(int32_t id);
// Deletes every ball the range accepts (all without a range); answers the count.
int32_t DeleteBalls(const Range *range);
// After the relink of a restore: each master's image chain ends and holds only images, each image
// lies in one chain, and no other ball starts one. Deleting a master deletes its chain.
void CheckRestoredImageChains();
