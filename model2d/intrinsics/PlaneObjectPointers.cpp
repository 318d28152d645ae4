/*
 * Installs the plane's instances of three shared object functions as hooks: one for an object's
 * index, one to resolve an object and one for its generation.
 */
#include "model/bodies/ObjectPointersOf.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/measures/MeasureList.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

void InstallPlaneObjectHooks() {
    InstallObjectHooks(ObjectIndexOf<Dim2>, ResolveObjectOf<Dim2>, ObjectGenerationOf<Dim2>);
}

} // namespace model2d
