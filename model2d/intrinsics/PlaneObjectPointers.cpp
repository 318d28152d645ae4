#include "durv/runtime/DurvHooks.h"
#include "model/bodies/LiveObjects.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/module/ModelServices.h"
#include "model/walls/WallConversionOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

namespace {

// A stale pointer is saved as null, like one to an object the plane does not list.
int32_t ObjectIndex(const DurvValue &pointer) {
    if (!IsLivePointer(pointer))
        return 0;
    switch (pointer.kind) {
    case BallKind:
        return PointerIndexOf<Ball>(pointer);
    case WallKind:
        return PointerIndexOf<Wall>(pointer);
    case OldWallKind:
        return PointerIndexOf<OldWall>(pointer);
    case ContactKindCode:
        return PointerIndexOf<Contact>(pointer);
    default:
        return 0;
    }
}

bool ResolveObject(DurvValue &pointer) {
    switch (pointer.kind) {
    case BallKind:
        return ResolvePointer<Ball>(pointer, BallList::Instance());
    case WallKind:
        if (RestoredFileBuild() <= LastOldWallBuild)
            return WallConversionOf<Dim2>::ResolveReference(pointer);
        return ResolvePointer<Wall>(pointer, WallList::Instance());
    case OldWallKind:
        return ResolvePointer<OldWall>(pointer, OldWallList::Instance());
    case ContactKindCode:
        return ResolvePointer<Contact>(pointer, ContactList::Instance());
    default:
        return false;
    }
}

} // namespace

void InstallPlaneObjectHooks() {
    DurvHooks &hooks = TheDurvHooks();
    hooks.objectIndex = ObjectIndex;
    hooks.modelResolveObject = ResolveObject;
    hooks.modelObjectTypeName = ModelObjectTypeName;
    hooks.objectGeneration = LiveGeneration;
}

} // namespace model2d
