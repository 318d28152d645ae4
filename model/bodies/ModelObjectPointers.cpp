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
#include "model/walls/WallConversion.h"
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
constexpr int32_t LastOldWallBuild = 154;

template <class T> int32_t IndexOf(const DurvValue &pointer) {
    return static_cast<T *>(pointer.payload.pointer)->Index();
}

// A stale pointer is saved as null, like one to an object the program does not list.
int32_t ObjectIndex(const DurvValue &pointer) {
    if (!IsLivePointer(pointer))
        return 0;
    switch (pointer.kind) {
    case BallKind:
        return IndexOf<Ball>(pointer);
    case WallKind:
        return IndexOf<Wall>(pointer);
    case ContactKindCode:
        return IndexOf<Contact>(pointer);
    case MeasureKind:
        return IndexOf<MeasureSphere>(pointer);
    case ClumpKind:
        return IndexOf<Clump>(pointer);
    case OldWallKind:
        return IndexOf<OldWall>(pointer);
    default:
        return 0;
    }
}

template <class T> bool Resolve(DurvValue &pointer, List &list) {
    ListNode *node = list.At(static_cast<uint32_t>(pointer.payload.i));
    pointer.SetPointer(static_cast<void *>(static_cast<T *>(node)), pointer.kind);
    return true;
}

// A wall reference of an early file names an old wall; it becomes the flat wall made from it.
bool ResolveConvertedWall(DurvValue &pointer) {
    if (pointer.payload.i == 0)
        return Resolve<Wall>(pointer, OldWallList::Instance());
    auto *old = static_cast<OldWall *>(OldWallList::Instance().At(static_cast<uint32_t>(pointer.payload.i)));
    Wall *wall = old != nullptr ? ConvertedWall(old) : nullptr;
    if (wall == nullptr)
        return false;
    pointer.SetPointer(static_cast<void *>(wall), WallKind);
    return true;
}

bool ResolveObject(DurvValue &pointer) {
    switch (pointer.kind) {
    case BallKind:
        return Resolve<Ball>(pointer, BallList::Instance());
    case WallKind:
        if (RestoredFileBuild() <= LastOldWallBuild)
            return ResolveConvertedWall(pointer);
        return Resolve<Wall>(pointer, WallList::Instance());
    case OldWallKind:
        return Resolve<OldWall>(pointer, OldWallList::Instance());
    case ContactKindCode:
        return Resolve<Contact>(pointer, ContactList::Instance());
    case MeasureKind:
        return Resolve<MeasureSphere>(pointer, MeasureList::Instance());
    case ClumpKind:
        return Resolve<Clump>(pointer, ClumpList::Instance());
    default:
        return false;
    }
}

const char *ObjectTypeName(int32_t kind) {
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

} // namespace

void InstallModelObjectHooks() {
    DurvHooks &hooks = TheDurvHooks();
    hooks.objectIndex = ObjectIndex;
    hooks.modelResolveObject = ResolveObject;
    hooks.modelObjectTypeName = ObjectTypeName;
    hooks.objectGeneration = LiveGeneration;
}
