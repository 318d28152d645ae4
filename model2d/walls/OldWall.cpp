#include "model2d/walls/OldWall.h"

#include "kernel/file/File.h"
#include "model/bodies/LiveObjects.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/walls/old/WallConversionOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallLaw.h"
#include "model2d/walls/WallList.h"

#include <algorithm>

namespace model2d {

namespace {

constexpr double Far = 1e20;
constexpr double ContactReach = 2.83;

// Whether the cell range around the disk lists the wall.
bool ListedNear(const CellSpace &space, const Ball &ball, const Body &wall) {
    const CellGrid &grid = space.Grid();
    const double reach = ball.radius + ContactReach * ModelState::Instance().tolerance;
    const double h = grid.cellSize;
    const Vector2D &p = ball.position;
    const int32_t i0 = std::max(CellCoordinate(p.x - reach, grid.low.x, h, grid.nx), 0);
    const int32_t i1 = std::min(CellCoordinate(p.x + reach, grid.low.x, h, grid.nx), grid.nx - 1);
    const int32_t j0 = std::max(CellCoordinate(p.y - reach, grid.low.y, h, grid.ny), 0);
    const int32_t j1 = std::min(CellCoordinate(p.y + reach, grid.low.y, h, grid.ny), grid.ny - 1);
    for (int32_t i = i0; i <= i1; ++i)
        for (int32_t j = j0; j <= j1; ++j)
            if (space.Holds(i + grid.nx * j, &wall))
                return true;
    return false;
}

} // namespace

OldWall::OldWall() {
    kind = OldWallKind;
    hertz = 0;
    ResizeExtras(OldWallList::Instance().extraCount);
    AddLiveObject(OldWallKind, this);
}

OldWall::~OldWall() { RemoveLiveObject(OldWallKind, this); }

// Early builds wrote the extra values once in the body and once more on their own; the second copy
// is the one kept.
void OldWall::Save(File &stream) {
    Body::Save(stream);
    Rare().extras.Save(stream);
    SaveNodes(stream);
}

void OldWall::Restore(File &stream) {
    Body::Restore(stream);
    // The model casts bodies by their kind: a damaged kind byte must not make this one a disk.
    kind = OldWallKind;
    MakeRare().extras.Restore(stream);
    DropRareIfUnused();
    RestoreNodes(stream);
}

bool OldWall::MapToCells() { return MapNodesToCells(*this); }

void OldWall::UnmapFromCells() {
    CellSpace &space = CellSpace::Instance();
    const int32_t cells = space.Grid().cellCount;
    for (int32_t cell = 0; cell < cells && cell < space.ListCount(); ++cell)
        space.RemoveFromCell(cell, this);
}

void OldWall::DetectContacts() {
    const CellSpace &space = CellSpace::Instance();
    if (space.Grid().cellCount == 0 || space.ListCount() == 0)
        return;
    BallList::Instance().ForEach([&](Ball &ball) {
        if (ListedNear(space, ball, *this))
            CreateContact(ball);
    });
}

void OldWall::CreateContact(Body &ball) { KeepContacts(*this, static_cast<Ball &>(ball), false); }

// The line wall's law, but a node contact acts at the node and the wall's moment is about its position.
void OldWall::ForceDisplacement(Contact &c) {
    Ball &ball = static_cast<Ball &>(*c.end1);
    WallContactStep step;
    if (ContactStep(c, ball, spin, NodePoint::AtNode, step))
        ApplyWallLaw(c, ball, *this, position, step, WallLawKind::Old);
}

void OldWallsExtent(Vector2D &low, Vector2D &high) {
    low = Vector2D(Far, Far);
    high = Vector2D(-Far, -Far);
    for (OldWall *wall = OldWallList::Instance().First(); wall != nullptr; wall = OldWallList::Next(wall))
        wall->NodesExtent(low, high);
}

void MoveOldWalls() {
    ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    for (OldWall *wall = OldWallList::Instance().First(); wall != nullptr; wall = OldWallList::Next(wall)) {
        const bool remap = wall->Move();
        wall->position += dt * wall->velocity;
        wall->angle += dt * wall->spin;
        if (state.energyOn)
            state.boundaryWork -= dt * (wall->force.Dot(wall->velocity) + wall->moment * wall->spin);
        wall->force = Vector2D();
        wall->moment = 0.0;
        if (remap)
            CellSpace::Instance().OnObjectMoved(*wall);
    }
}

void ConvertOldWalls() {
    using Conversion = WallConversionOf<Dim2>;
    Conversion::Build();
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        if (c->end2 == nullptr || c->end2->Kind() != OldWallKind)
            continue;
        auto *wall = static_cast<LineWall *>(Conversion::NewWallFor(c->end2->id));
        if (wall == nullptr)
            continue;
        // The old wall's nodes go with it: none may stay named.
        c->segment = wall->FindNode(SegmentIndex(c->segment));
        c->segment2 = wall->FindNode(SegmentIndex(c->segment2));
        c->end2 = wall;
    }
    Conversion::RepointCells();
}

} // namespace model2d
