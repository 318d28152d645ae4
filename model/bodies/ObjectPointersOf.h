#pragma once

#include "durv/runtime/DurvValue.h"
#include "model/bodies/LiveObjects.h"
#include "model/bodies/ModelKind.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/clumps/ClumpListOf.h"
#include "model/measures/MeasureListOf.h"
#include "model/module/ModelServices.h"
#include "model/walls/old/WallConversionOf.h"

#include <cstdint>

// The DURV pointers of the kinds both programs hold (balls, walls, old walls, contacts, clumps,
// measurement regions), written once; the including file knows D's records and lists.

// The generation of the live object of the kind at that address, 0 for anything else: balls and
// contacts from their pools, the other kinds from the live-object sets.
template <class D> uint32_t ObjectGenerationOf(int32_t kind, const void *object) {
    switch (kind) {
    case BallKind:
        return D::Ball::Generation(object);
    case ContactKindCode:
        return D::Contact::Generation(object);
    default:
        return LiveGeneration(kind, object);
    }
}

// The saved list index of the object a pointer names; 0 for a stale pointer (saved as null, like one to
// an object the program does not list) and for other kinds.
template <class D> int32_t ObjectIndexOf(const DurvValue &pointer) {
    if (!IsLivePointer(pointer))
        return 0;
    switch (pointer.kind) {
    case BallKind:
        return PointerIndexOf<typename D::Ball>(pointer);
    case WallKind:
        return PointerIndexOf<typename D::Wall>(pointer);
    case OldWallKind:
        return PointerIndexOf<typename D::OldWall>(pointer);
    case ContactKindCode:
        return PointerIndexOf<typename D::Contact>(pointer);
    case ClumpKind:
        return PointerIndexOf<typename D::Clump>(pointer);
    case MeasureKind:
        return PointerIndexOf<typename D::Measure>(pointer);
    default:
        return 0;
    }
}

// A restored pointer made to point at the object of its saved index; a wall of a file that kept old
// walls names the wall made from its old wall. False for other kinds.
template <class D> bool ResolveObjectOf(DurvValue &pointer) {
    switch (pointer.kind) {
    case BallKind:
        return ResolvePointer<typename D::Ball>(pointer, D::BallList::Instance());
    case WallKind:
        if (RestoredFileBuild() <= LastOldWallBuild)
            return WallConversionOf<D>::ResolveReference(pointer);
        return ResolvePointer<typename D::Wall>(pointer, D::WallList::Instance());
    case OldWallKind:
        return ResolvePointer<typename D::OldWall>(pointer, D::OldWallList::Instance());
    case ContactKindCode:
        return ResolvePointer<typename D::Contact>(pointer, D::ContactList::Instance());
    case ClumpKind:
        return ResolvePointer<typename D::Clump>(pointer, ClumpListOf<D>::Instance());
    case MeasureKind:
        return ResolvePointer<typename D::Measure>(pointer, MeasureListOf<D>::Instance());
    default:
        return false;
    }
}
