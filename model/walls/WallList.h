#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/Registry.h"
#include "kernel/file/File.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/dimension/Dim3.h"
#include "model/module/ModelServices.h"

#include <cstdint>

class File;
class Wall;

// The wall list of a dimension: every wall, in creation order, with the highest id given so far and
// the number of extra DURV values of each wall. Its factory asks the wall-type prototypes for the
// saved type id.
template <class D> class WallListOf : public List {
public:
    using WallType = typename D::Wall;

    static WallListOf &Instance();

    WallListOf() : List("Wall List") {}
    ListNode *CreateNode(int32_t typeId) override;

    WallType *First() const;
    static WallType *Next(const WallType *wall);

    // Calls action on every wall in list order; the action must not delete walls.
    template <class Action> void ForEach(const Action &action) const {
        for (WallType *wall = First(); wall != nullptr; wall = Next(wall))
            action(*wall);
    }

    // Sets the extra count and resizes the extra array of every wall, all or nothing.
    void SetExtraCount(int32_t n);
    // The highest id, the extra count, then the list.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);

    uint32_t highestId = 0;
    int32_t extraCount = 0;
};

// One prototype of each wall type of a dimension, in registration order: the order of the WALL
// command's types.
template <class D> class WallPrototypesOf {
public:
    using WallType = typename D::Wall;

    static uint32_t Count() { return Entries().Count(); }
    static WallType *At(uint32_t index) { return static_cast<WallType *>(Entries().At(index)); }
    static void Add(WallType &prototype) { Entries().Add(&prototype); }
    // The first prototype whose type id is the one given; null when none has it.
    static WallType *ForTypeId(int32_t typeId);

private:
    static Registry &Entries();
};

using WallList = WallListOf<Dim3>;
using WallPrototypes = WallPrototypesOf<Dim3>;
extern template class WallListOf<Dim3>;
extern template class WallPrototypesOf<Dim3>;

template <class D> WallListOf<D> &WallListOf<D>::Instance() {
    static WallListOf list;
    return list;
}

template <class D> ListNode *WallListOf<D>::CreateNode(int32_t typeId) {
    WallType *prototype = WallPrototypesOf<D>::ForTypeId(typeId);
    return prototype != nullptr ? prototype->Create(0) : nullptr;
}

template <class D> typename D::Wall *WallListOf<D>::First() const {
    return Head()->IsNode() ? static_cast<WallType *>(Head()) : nullptr;
}

template <class D> typename D::Wall *WallListOf<D>::Next(const WallType *wall) {
    ListNode *next = wall->Next();
    return next->IsNode() ? static_cast<WallType *>(next) : nullptr;
}

template <class D> void WallListOf<D>::SetExtraCount(int32_t n) {
    ResizeListExtras(*this, extraCount, n, [](WallType &wall, int32_t count) { wall.ResizeExtras(count); });
    extraCount = n;
}

template <class D> void WallListOf<D>::SaveSection(File &stream) {
    stream.WriteU32(highestId);
    stream.WriteI32(extraCount);
    Save(stream);
}

template <class D> void WallListOf<D>::RestoreSection(File &stream) {
    highestId = RestoredHighestId(stream.ReadU32());
    const int32_t extras = RestoredFileBuild() > 154 ? ExtraArray::ReadCount(stream) : 0;
    // Each wall reads its own extra values (see BallListOf::RestoreSection).
    extraCount = 0;
    Restore(stream);
    extraCount = extras;
    // A damaged file may name a wall above the saved highest id; new ids must never meet it.
    ForEach([this](WallType &wall) { RaiseHighestId(highestId, wall.id); });
}

template <class D> Registry &WallPrototypesOf<D>::Entries() {
    static Registry registry;
    return registry;
}

template <class D> typename D::Wall *WallPrototypesOf<D>::ForTypeId(int32_t typeId) {
    for (uint32_t i = 0; i < Count(); ++i)
        if (At(i)->TypeId() == typeId)
            return At(i);
    return nullptr;
}

// Builds the prototype of every wall type once, in the order of the WALL command's types.
void RegisterWallTypes();

// The first wall in list order with the id, or null.
template <class D> typename D::Wall *FindWallOf(int32_t id) {
    using List = typename D::WallList;
    for (typename D::Wall *wall = List::Instance().First(); wall != nullptr; wall = List::Next(wall))
        if (wall->id == id)
            return wall;
    return nullptr;
}
Wall *FindWall(int32_t id);
// The box of the walls kept in the cell space; (1e20, ...) and (-1e20, ...) when none adds to it.
void WallsExtent(Vector3D &low, Vector3D &high);
// The empty box, from (1e20, ...) to (-1e20, ...), that a box widens.
template <class D> void MakeEmptyBox(typename D::Vector &low, typename D::Vector &high) {
    for (int a = 0; a < D::Axes; ++a) {
        low.Component(a) = 1e20;
        high.Component(a) = -1e20;
    }
}
template <class D> void WallsExtentOf(typename D::Vector &low, typename D::Vector &high) {
    using Vector = typename D::Vector;
    using List = typename D::WallList;
    MakeEmptyBox<D>(low, high);
    const bool mapped = ModelState::Instance().wallsMapped;
    for (typename D::Wall *wall = List::Instance().First(); wall != nullptr; wall = List::Next(wall)) {
        if (!mapped && wall->KindField() != FlatWallKind)
            continue;
        Vector wallLow;
        Vector wallHigh;
        MakeEmptyBox<D>(wallLow, wallHigh);
        wall->Extent(wallLow, wallHigh);
        low = Vector::Min(low, wallLow);
        high = Vector::Max(high, wallHigh);
    }
}
// The highest id and the extra count become 0 and every wall is destroyed ("new", restore).
void ClearWallList();
// The motion of every wall in one sub-step: re-map when moved far enough, boundary work, and the
// force and moment sums cleared.
void MoveWalls();

void NotifyWallsChanged();
void NotifyWallVelocities();
void NotifyWallProperties();
void SubscribeWallsChanged(Listener &listener, int32_t datum);
void SubscribeWallVelocities(Listener &listener, int32_t datum);
