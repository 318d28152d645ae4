/*
 * Connects DURV pointer values to the model's objects by filling the hook table with functions for
 * index, resolving, type name and generation. The installer for three dimensions passes the Dim3
 * instances of the shared templates to the general one, which adds the type names itself.
 */
#include "model/bodies/ModelObjectPointers.h"

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/LiveObjects.h"
#include "model/bodies/ObjectPointersOf.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/dimension/Dim3.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"

namespace {

const ModelCommandKeyword BallName("Ball");
const ModelCommandKeyword WallName("Wall");
const ModelCommandKeyword ContactName("Contact");
const ModelCommandKeyword ClumpName("Clump");
const ModelCommandKeyword MeasureName("Measure");
const ModelCommandKeyword UobjName("Uobj");
const ModelCommandKeyword OldWallName("oldWall");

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
    // User objects have a name here but no case in ObjectIndexOf, which gives 0 for them.
    case DurvValue::KindUserObject:
        return UobjName.Text();
    case OldWallKind:
        return OldWallName.Text();
    default:
        return "";
    }
}

void InstallObjectHooks(int32_t (*index)(const DurvValue &), bool (*resolve)(DurvValue &),
                        uint32_t (*generation)(int32_t kind, const void *object)) {
    DurvHooks &hooks = TheDurvHooks();
    hooks.objectIndex = index;
    hooks.modelResolveObject = resolve;
    hooks.modelObjectTypeName = ModelObjectTypeName;
    // ObjectIndexOf asks IsLivePointer first, and that goes through this hook, so the index hook
    // depends on the generation hook being set with it.
    hooks.objectGeneration = generation;
}

void InstallModelObjectHooks() {
    InstallObjectHooks(ObjectIndexOf<Dim3>, ResolveObjectOf<Dim3>, ObjectGenerationOf<Dim3>);
}
