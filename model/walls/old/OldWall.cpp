/*
 * Runs a wall that owns a faceted surface as a body of the model: it enters the cells, meets
 * balls, moves and is saved, leaving the geometry to WallSurface. In MoveOldWalls each wall moves,
 * has its work booked when energy is on, gets its force and moment cleared, and is reported to the
 * cells if its shift has reached the tolerance. Two notifiers tell listeners about changes of the
 * walls and of their velocities.
 */
#include "model/walls/old/OldWall.h"

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/bodies/LiveObjects.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/faceted/FlatWall.h"
#include "model/walls/faceted/SurfaceContacts.h"

#include <cmath>

namespace {

constexpr double Far = 1e20;

Notifier &OldWallsChanged() {
    // Built at the first call, so subscribing works even during static initialisation.
    static Notifier notifier;
    return notifier;
}

Notifier &OldWallVelocities() {
    static Notifier notifier;
    return notifier;
}

} // namespace

OldWall::OldWall() {
    SetKind(OldWallKind);
    hertz = 0;
    ResizeExtras(OldWallList::Instance().extraCount);
    AddLiveObject(OldWallKind, this);
}

OldWall::~OldWall() {
    // WallSurface has no destructor, so its records have to be freed here.
    surface.Free();
    RemoveLiveObject(OldWallKind, this);
}

// Early builds wrote the extra values once in the body and once more on their own; the second copy
// is the one kept.
void OldWall::Save(File &stream) {
    Body::Save(stream);
    Rare().extras.Save(stream);
    surface.Save(stream);
}

void OldWall::Restore(File &stream) {
    Body::Restore(stream);
    // The model casts bodies by their kind: a damaged kind byte must not make this one a ball.
    SetKind(OldWallKind);
    MakeRare().extras.Restore(stream);
    DropRareIfUnused();
    surface.Restore(stream);
}

void OldWall::Relink() {
    Body::Relink();
    surface.Relink();
}

bool OldWall::MapToCells() { return MapSurfaceToCells(*this, surface, nullptr); }

void OldWall::UnmapFromCells() {
    CellSpace &space = CellSpace::Instance();
    // Goes through all cells, as the wall may have moved since it was mapped.
    const int32_t cells = space.Grid().cellCount;
    for (int32_t cell = 0; cell < cells && cell < space.ListCount(); ++cell)
        space.RemoveFromCell(cell, this);
}

void OldWall::DetectContacts() { DetectWallContactsInCells(*this); }

void OldWall::CreateContact(Body &other) {
    // A faceted surface can hold a ball with several contacts. The plane has one element and takes
    // the path below, as does an empty surface, for which ContactTest answers false.
    if (!surface.IsPlane() && !surface.Empty())
        return UpdateSurfaceContacts(*this, surface, static_cast<Ball &>(other));
    UpdateWallContact(
        *this, static_cast<Ball &>(other),
        [](Body &wall, Ball &ball, int32_t &type, void *&datum) {
            return static_cast<OldWall &>(wall).surface.ContactTest(ball, type, datum);
        },
        [](Body &wall, Contact &contact) {
            Vector3D n;
            double overlap = 0.0;
            SurfaceGeometry(static_cast<OldWall &>(wall).surface, contact, n, overlap, false);
            return n;
        });
}

void OldWall::ForceDisplacement(Contact &contact) {
    SurfaceForceDisplacement(*this, surface, contact, Position(), true);
}

bool OldWall::Move() {
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    // The position moves first because it serves as the centre of rotation for vertices that
    // surface.Move has already shifted.
    Position() += dt * Velocity();
    MapShift() += surface.Move(dt, Velocity(), Spin(), Position());
    // The shift adds up over steps: starting from 0 with 0.004 a step and tolerance 0.01, the
    // third step answers true.
    return std::fabs(MapShift().x) >= state.tolerance || std::fabs(MapShift().y) >= state.tolerance ||
           std::fabs(MapShift().z) >= state.tolerance;
}

void OldWallsExtent(Vector3D &low, Vector3D &high) {
    // Without any wall the box stays inverted, with low above high.
    low = Vector3D(Far, Far, Far);
    high = Vector3D(-Far, -Far, -Far);
    for (OldWall *wall = OldWallList::Instance().First(); wall != nullptr; wall = OldWallList::Next(wall))
        wall->surface.Extent(low, high);
}

void MoveOldWalls() {
    ModelState &state = ModelState::Instance();
    for (OldWall *wall = OldWallList::Instance().First(); wall != nullptr; wall = OldWallList::Next(wall)) {
        const bool remap = wall->Move();
        // Has to come before the sums are cleared. A force of -10 against a velocity of 2 over a
        // step of 0.001 adds 0.02 to the work.
        if (state.energyOn)
            state.boundaryWork -=
                state.timestep * (wall->Spin().Dot(wall->Moment()) + wall->Velocity().Dot(wall->Force()));
        wall->Force() = Vector3D();
        wall->Moment() = Vector3D();
        if (remap)
            CellSpace::Instance().OnObjectMoved(*wall);
    }
}

void NotifyOldWallsChanged() { OldWallsChanged().Fire(0, nullptr); }

void NotifyOldWallVelocities() { OldWallVelocities().Fire(0, nullptr); }

void SubscribeOldWallsChanged(Listener &listener, int32_t datum) {
    OldWallsChanged().Subscribe(listener, datum);
}

void SubscribeOldWallVelocities(Listener &listener, int32_t datum) {
    OldWallVelocities().Subscribe(listener, datum);
}
