#include "model2d/walls/OldWall.h"

#include "kernel/file/File.h"
#include "model/bodies/LiveObjects.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/walls/old/WallConversionOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallLaw.h"
#include "model2d/walls/WallList.h"

namespace model2d {

namespace {

constexpr double Far = 1e20;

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

void OldWall::DetectContacts() { DetectWallContactsInCells(*this); }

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
