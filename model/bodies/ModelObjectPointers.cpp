#include "model/bodies/ModelObjectPointers.h"

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/LiveObjects.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "model/module/ModelServices.h"
#include "model/walls/OldWall.h"
#include "model/walls/Wall.h"
#include "model/walls/WallConversionOf.h"
#include "model/walls/WallList.h"

namespace {

const ModelCommandKeyword BallName("Ball");
const ModelCommandKeyword WallName("Wall");
const ModelCommandKeyword ContactName("Contact");
const ModelCommandKeyword ClumpName("Clump");
const ModelCommandKeyword MeasureName("Measure");
const ModelCommandKeyword UobjName("Uobj");
const ModelCommandKeyword OldWallName("oldWall");

// Files up to this build keep their walls as old faceted walls.

// A stale pointer is saved as null, like one to an object the program does not list.
int32_t ObjectIndex(const DurvValue &pointer) {
    if (!IsLivePointer(pointer))
        return 0;
    switch (pointer.kind) {
    case BallKind:
        return PointerIndexOf<Ball>(pointer);
    case WallKind:
        return PointerIndexOf<Wall>(pointer);
    case ContactKindCode:
        return PointerIndexOf<Contact>(pointer);
    case MeasureKind:
        return PointerIndexOf<MeasureSphere>(pointer);
    case ClumpKind:
        return PointerIndexOf<Clump>(pointer);
    case OldWallKind:
        return PointerIndexOf<OldWall>(pointer);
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
            return WallConversionOf<Dim3>::ResolveReference(pointer);
        return ResolvePointer<Wall>(pointer, WallList::Instance());
    case OldWallKind:
        return ResolvePointer<OldWall>(pointer, OldWallList::Instance());
    case ContactKindCode:
        return ResolvePointer<Contact>(pointer, ContactList::Instance());
    case MeasureKind:
        return ResolvePointer<MeasureSphere>(pointer, MeasureList::Instance());
    case ClumpKind:
        return ResolvePointer<Clump>(pointer, ClumpList::Instance());
    default:
        return false;
    }
}

} // namespace

const char *ModelObjectTypeName(int32_t kind) {
    switch (kind) {
    case BallKind:
        return BallName.Text();
    case WallKind:
        return WallName.Text();
    case ContactKindCode:
        return ContactName.Text();
    case ClumpKind:
        return ClumpName.Text();
    case MeasureKind:
        return MeasureName.Text();
    case DurvValue::KindUserObject:
        return UobjName.Text();
    case OldWallKind:
        return OldWallName.Text();
    default:
        return "";
    }
}

void InstallModelObjectHooks() {
    DurvHooks &hooks = TheDurvHooks();
    hooks.objectIndex = ObjectIndex;
    hooks.modelResolveObject = ResolveObject;
    hooks.modelObjectTypeName = ModelObjectTypeName;
    hooks.objectGeneration = LiveGeneration;
}
