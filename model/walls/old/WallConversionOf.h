#pragma once

// The restore of a save file of build 154 or earlier turns every old wall into a wall of the
// dimension's cell-mapped type (flat in grn3d, line in grn2d) of the same state and shape, and moves
// every reference to it. Built once per restore, by the first reference that needs it or by the
// re-link; the contacts' own references are the dimension's (WallConversion.h, the plane's OldWall.h).

#include "durv/runtime/DurvValue.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/ObjectIds.h"
#include "model/bodies/ModelKind.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWallList.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

class Console;

// Files up to this build keep their walls as old walls, converted at the re-link.
inline constexpr std::int32_t LastOldWallBuild = 154;

void NotifyOldWallsChanged();
// The warning that walls got new ids, when any did.
void ReportRenumberedWalls(Console &console, std::int32_t renumbered);

template <class D> class WallConversionOf {
public:
    using OldWall = typename D::OldWall;
    using Wall = typename D::Wall;

    // Makes the walls: grn3d's from the last old wall to the first, grn2d's in list order; an old
    // wall whose id is taken (or is none) gets the wall list's highest id + 1. Does nothing once built.
    static void Build() {
        State &state = Current();
        if (state.convertedCount != 0)
            return;
        Wall *prototype = Prototype();
        auto &oldWalls = D::OldWallList::Instance();
        auto &walls = D::WallList::Instance();
        std::vector<OldWall *> order;
        for (OldWall *old = oldWalls.First(); old != nullptr; old = D::OldWallList::Next(old))
            order.push_back(old);
        if constexpr (D::Axes == 3)
            std::reverse(order.begin(), order.end());
        state.convertedCount = static_cast<int32_t>(order.size());
        state.oldIds.clear();
        state.newIds.clear();
        for (OldWall *old : order) {
            int32_t id = old->id;
            // A damaged file's id that is none is renumbered as a taken one is.
            if (!IsObjectId(id) || FindWallOf<D>(id) != nullptr) {
                id = NextObjectId(walls.highestId);
                ++state.renumberedCount;
            }
            Wall *w = prototype->Create(static_cast<uint32_t>(id));
            NotifyWallsChanged();
            RaiseHighestId(walls.highestId, id);
            CopyState(*old, *w);
            // The old wall's own extra values are not carried over.
            walls.SetExtraCount(std::max(oldWalls.extraCount, walls.extraCount));
            w->ResizeExtras(walls.extraCount);
            w->Reset(old);
            state.newIds.push_back(w->id);
            state.oldIds.push_back(old->id);
        }
    }

    // The wall made from the old wall of that id, or null.
    static Wall *NewWallFor(int32_t oldId) {
        const State &state = Current();
        for (std::size_t k = 0; k < state.oldIds.size(); ++k)
            if (state.oldIds[k] == oldId)
                return FindWallOf<D>(state.newIds[k]);
        return nullptr;
    }

    // Cell entries that name an old wall name its new wall.
    static void RepointCells() {
        auto &space = CellSpaceOf<D>::Instance();
        for (int32_t cell = 0; cell < space.ListCount(); ++cell)
            for (auto *e = space.List(cell); e != nullptr; e = e->next)
                if (e->body != nullptr && e->body->Kind() == OldWallKind)
                    if (Wall *w = NewWallFor(e->body->id))
                        e->body = w;
    }

    // The wall made from the old wall, building the conversion first; null when there is none.
    static Wall *Converted(const OldWall *oldWall) {
        Build();
        return oldWall != nullptr ? NewWallFor(oldWall->id) : nullptr;
    }

    // A DURV reference of an early file names a wall by its old wall's index: it comes to name the
    // wall made from that old wall (null stays null). False when there is none.
    static bool ResolveReference(DurvValue &pointer) {
        if (pointer.payload.i == 0)
            return ResolvePointer<Wall>(pointer, D::OldWallList::Instance());
        auto *old =
            static_cast<OldWall *>(D::OldWallList::Instance().At(static_cast<uint32_t>(pointer.payload.i)));
        Wall *wall = old != nullptr ? Converted(old) : nullptr;
        if (wall == nullptr)
            return false;
        pointer.SetPointer(static_cast<void *>(wall), WallKind);
        return true;
    }

    // Deletes the old walls and answers how many walls got a new id.
    static int32_t Finish() {
        D::OldWallList::Instance().Reset();
        if constexpr (D::Axes == 3)
            NotifyOldWallsChanged();
        State &state = Current();
        std::vector<int32_t>().swap(state.oldIds);
        std::vector<int32_t>().swap(state.newIds);
        return state.renumberedCount;
    }

    static void Reset() {
        State &state = Current();
        state.convertedCount = 0;
        state.renumberedCount = 0;
        state.oldIds.clear();
        state.newIds.clear();
    }

    // The report after a restore: the old walls of an early file go, with a warning when walls were
    // renumbered.
    static void AfterRestore(Console &console) {
        if (RestoredBuild() > LastOldWallBuild)
            return;
        ReportRenumberedWalls(console, Finish());
    }

private:
    struct State {
        int32_t convertedCount = 0;
        std::vector<int32_t> oldIds;
        std::vector<int32_t> newIds;
        int32_t renumberedCount = 0;
    };

    static State &Current() {
        static State state;
        return state;
    }

    static Wall *Prototype() {
        constexpr std::string_view name = D::Axes == 3 ? "flat" : "line";
        for (uint32_t i = 0; i < D::WallPrototypes::Count(); ++i)
            if (name == D::WallPrototypes::At(i)->TypeName())
                return D::WallPrototypes::At(i);
        return nullptr;
    }

    static void CopyState(const OldWall &from, Wall &to) {
        to.SetKind(FlatWallKind);
        to.Position() = from.Position();
        to.MapShift() = from.MapShift();
        to.Velocity() = from.Velocity();
        to.Displacement() = from.Displacement();
        to.Force() = from.Force();
        to.hertz = from.hertz;
        to.kn = from.kn;
        to.ks = from.ks;
        to.friction = from.friction;
        to.CopyRareFields(from);
        to.StiffnessSum() = from.StiffnessSum();
        to.contacts = from.contacts;
        to.image = from.image;
        to.color = from.color;
        to.marks = from.marks;
        to.Moment() = from.Moment();
        to.Spin() = from.Spin();
        to.RotStiffnessSum() = from.RotStiffnessSum();
        if constexpr (D::Axes == 2)
            to.angle = from.angle;
    }
};
