/*
 * Moves the walls in each sub-step, registers the wall types and passes wall changes on to
 * listeners. The list and prototype templates of the header are instantiated here for Dim3. Three
 * notifiers, one for each kind of change, stand behind the Notify and Subscribe functions.
 */
#include "model/walls/WallList.h"

#include "kernel/file/File.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/axial/Line3dWall.h"
#include "model/walls/axial/RingWall.h"
#include "model/walls/axial/SpiralWall.h"
#include "model/walls/faceted/FlatWall.h"

namespace {

// Built on the first call, so a listener can subscribe however early it runs.
Notifier &WallsChanged() {
    static Notifier notifier;
    return notifier;
}

Notifier &WallVelocities() {
    static Notifier notifier;
    return notifier;
}

Notifier &WallProperties() {
    static Notifier notifier;
    return notifier;
}

} // namespace

template class WallListOf<Dim3>;
template class WallPrototypesOf<Dim3>;

void RegisterWallTypes() {
    // Function statics are built once, in this order, so a second call adds nothing.
    static CylinderWall cylinder(0, true);
    static SpiralWall spiral(0, true);
    static FlatWall flat(0, true);
    static Line3dWall line3d(0, true);
    static RingWall ring(0, true);
}

Wall *FindWall(int32_t id) { return FindWallOf<Dim3>(id); }

void WallsExtent(Vector3D &low, Vector3D &high) { WallsExtentOf<Dim3>(low, high); }

void ClearWallList() {
    WallList &list = WallList::Instance();
    list.highestId = 0;
    list.extraCount = 0;
    list.Clear();
}

void MoveWalls() {
    ModelState &state = ModelState::Instance();
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
        if (wall->Move())
            CellSpace::Instance().OnObjectMoved(*wall);
        // Reads the force and moment sums, so it must come before ClearForces. With timestep
        // 0.001, force 10 along velocity 2 and no moment, boundaryWork falls by 0.001 * 20 = 0.02.
        if (state.energyOn)
            state.boundaryWork -=
                state.timestep * (wall->Force().Dot(wall->Velocity()) + wall->Moment().Dot(wall->Spin()));
        wall->ClearForces();
    }
}

void NotifyWallsChanged() { WallsChanged().Fire(0, nullptr); }

void NotifyWallVelocities() { WallVelocities().Fire(0, nullptr); }

void NotifyWallProperties() { WallProperties().Fire(0, nullptr); }

void SubscribeWallsChanged(Listener &listener, int32_t datum) { WallsChanged().Subscribe(listener, datum); }

void SubscribeWallVelocities(Listener &listener, int32_t datum) {
    WallVelocities().Subscribe(listener, datum);
}
