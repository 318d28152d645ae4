#pragma once

#include "kernel/commands/ObjectIds.h"
#include "kernel/core/List.h"
#include "kernel/core/Registry.h"
#include "kernel/file/File.h"
#include "kernel/maths/Vector3D.h"
#include "model/dimension/Dim3.h"

#include <cstdint>

class Command;
class GeneralBall;
class Listener;

// The general balls of a dimension, in creation order, with the largest id given so far. Its factory
// asks the registered prototype of the saved type id for a new object; a type id without one stops
// the read.
template <class D> class GeneralBallListOf : public List {
public:
    using BallType = typename D::GeneralBall;

    static GeneralBallListOf &Instance();

    GeneralBallListOf() : List("General Ball List") {}
    ListNode *CreateNode(int32_t typeId) override;

    BallType *First() const;
    static BallType *Next(const BallType *ball);
    // Empties the list; the largest id becomes 0.
    void Reset();
    // The largest id, then the list.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);

    uint32_t highestId = 0;
};

// One prototype of each general-ball type of a dimension, in registration order: the order of the
// BALL command's type keywords.
template <class D> class GeneralBallRegistryOf {
public:
    using BallType = typename D::GeneralBall;

    static uint32_t Count() { return Entries().Count(); }
    static BallType *At(uint32_t index) { return static_cast<BallType *>(Entries().At(index)); }
    static void Add(BallType &prototype) { Entries().Add(&prototype); }
    // The first prototype with the type id; null when none has it.
    static BallType *ForTypeId(int32_t typeId);

private:
    static Registry &Entries();
};

using GeneralBallList = GeneralBallListOf<Dim3>;
using GeneralBallRegistry = GeneralBallRegistryOf<Dim3>;
extern template class GeneralBallListOf<Dim3>;
extern template class GeneralBallRegistryOf<Dim3>;

template <class D> GeneralBallListOf<D> &GeneralBallListOf<D>::Instance() {
    static GeneralBallListOf list;
    return list;
}

template <class D> ListNode *GeneralBallListOf<D>::CreateNode(int32_t typeId) {
    BallType *prototype = GeneralBallRegistryOf<D>::ForTypeId(typeId);
    return prototype != nullptr ? prototype->Create(0) : nullptr;
}

template <class D> typename D::GeneralBall *GeneralBallListOf<D>::First() const {
    return Head()->IsNode() ? static_cast<BallType *>(Head()) : nullptr;
}

template <class D> typename D::GeneralBall *GeneralBallListOf<D>::Next(const BallType *ball) {
    ListNode *next = ball->Next();
    return next->IsNode() ? static_cast<BallType *>(next) : nullptr;
}

template <class D> void GeneralBallListOf<D>::Reset() {
    Clear();
    highestId = 0;
}

template <class D> void GeneralBallListOf<D>::SaveSection(File &stream) {
    stream.WriteU32(highestId);
    Save(stream);
}

template <class D> void GeneralBallListOf<D>::RestoreSection(File &stream) {
    highestId = RestoredHighestId(stream.ReadU32());
    Restore(stream);
    // The command gives a new object the largest id + 1: it must never meet one of a damaged file.
    for (BallType *ball = First(); ball != nullptr; ball = Next(ball))
        RaiseHighestId(highestId, ball->id);
}

template <class D> Registry &GeneralBallRegistryOf<D>::Entries() {
    static Registry registry;
    return registry;
}

template <class D> typename D::GeneralBall *GeneralBallRegistryOf<D>::ForTypeId(int32_t typeId) {
    for (uint32_t i = 0; i < Count(); ++i)
        if (At(i)->TypeId() == typeId)
            return At(i);
    return nullptr;
}

// The box of the general balls that give one; (1e20, ...) and (-1e20, ...) when none does.
template <class D> void GeneralBallsExtent(typename D::Vector &low, typename D::Vector &high) {
    using List = GeneralBallListOf<D>;
    using Vector = typename D::Vector;
    for (int a = 0; a < D::Axes; ++a) {
        low.Component(a) = 1e20;
        high.Component(a) = -1e20;
    }
    for (typename D::GeneralBall *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
        Vector ballLow;
        Vector ballHigh;
        if (!ball->Extent(ballLow, ballHigh))
            continue;
        low = Vector::Min(low, ballLow);
        high = Vector::Max(high, ballHigh);
    }
}

// The BALL command after its "type" word: the type by name, then the object by "id" (anywhere on the
// line; a new one without it), then its keywords, the type's own ones through ParseKeyword.
void CmdBallCreate(Command &command);

// Fired when the BALL command makes or finds a general ball and after each change of its position.
void SubscribeGeneralBallsMoved(Listener &listener, int32_t datum);
// Fired after every keyword of the BALL command for a general ball.
void SubscribeGeneralBallsChanged(Listener &listener, int32_t datum);
