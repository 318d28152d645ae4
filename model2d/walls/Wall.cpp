/*
 * Gives the plane's walls their shared behaviour: listing in the grid cells, finding disks, rigid
 * motion and saving. Detection passes each candidate disk to CreateContact, which leaves the
 * surface test and the normal to the type's virtual methods. Move adds each step's translation to
 * mapShift and returns true once the wall is due for mapping again; MapToCells sets that shift
 * back to zero when it succeeds.
 */
#include "model2d/walls/Wall.h"

#include "kernel/file/File.h"
#include "model/bodies/LiveObjects.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/walls/WallRecord.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/WallList.h"

template class WallListOf<Dim2>;
template class WallPrototypesOf<Dim2>;

namespace model2d {

namespace {

// Beyond the radius, in cell tolerances: a disk within it is asked for a contact.
constexpr double ContactReach = 2.83;

} // namespace

Wall::Wall(uint32_t wallId, bool registration) { StartWall<Dim2>(*this, wallId, registration); }

Wall::~Wall() { RemoveLiveObject(WallKind, this); }

Wall *Wall::Create(uint32_t) { return nullptr; }

// Only adds entries: cells the wall no longer crosses keep theirs until UnmapFromCells. Without a
// grid or cell lists it returns true, as it does for a box that leaves the grid.
bool Wall::MapToCells() {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return true;
    // Nothing is listed here, but the shift is cleared as if it were. skipRemap is used up by one
    // call, so the next one maps normally.
    if (!ModelState::Instance().wallsMapped || skipRemap) {
        mapShift = Vector2D();
        skipRemap = 0;
        return false;
    }
    Vector2D low;
    Vector2D high;
    WallsExtentOf<Dim2>(low, high);
    const double h = grid.cellSize;
    const int32_t i0 = CellCoordinate(low.x, grid.low.x, h, grid.nx);
    const int32_t i1 = CellCoordinate(high.x, grid.low.x, h, grid.nx);
    const int32_t j0 = CellCoordinate(low.y, grid.low.y, h, grid.ny);
    const int32_t j1 = CellCoordinate(high.y, grid.low.y, h, grid.ny);
    // Returns before any cell is entered, with mapShift left as it was.
    if (i0 < 0 || i1 >= grid.nx || j0 < 0 || j1 >= grid.ny)
        return true;
    for (int32_t j = j0; j <= j1; ++j) {
        for (int32_t i = i0; i <= i1; ++i) {
            const double x0 = grid.low.x + i * h;
            const double y0 = grid.low.y + j * h;
            // ClassifyCorner expects corners relative to trackPoint. The four calls add to the
            // same two counts, which CrossesCell then judges together.
            const double xs[] = {x0 - trackPoint.x, x0 + h - trackPoint.x};
            const double ys[] = {y0 - trackPoint.y, y0 + h - trackPoint.y};
            int outside = 0;
            int beyond = 0;
            for (const double y : ys)
                for (const double x : xs)
                    ClassifyCorner(x, y, outside, beyond);
            // Cells are numbered row by row: with nx = 10, column 3 of row 2 is cell 23. The
            // InCell test keeps a repeated mapping from listing the wall twice.
            const int32_t cell = i + grid.nx * j;
            if (CrossesCell(outside, beyond) && !InCell(cell))
                AddToCell(cell);
        }
    }
    mapShift = Vector2D();
    return false;
}

// Goes through the whole grid, not the wall's present box, so entries from earlier places go too.
// The loop stops at the smaller of the cell count and the list count.
void Wall::UnmapFromCells() {
    CellSpace &space = CellSpace::Instance();
    const int32_t cells = space.Grid().cellCount;
    for (int32_t cell = 0; cell < cells && cell < space.ListCount(); ++cell)
        space.RemoveFromCell(cell, this);
}

void Wall::DetectContacts() {
    if (ModelState::Instance().wallsMapped || kind == FlatWallKind) {
        DetectWallContactsInCells(*this);
        return;
    }
    BallList::Instance().ForEach([&](Ball &ball) { CreateContact(ball); });
}

void DetectWallContactsInCells(Body &wall) {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return;
    const double tolerance = ModelState::Instance().tolerance;
    BallList::Instance().ForEach([&](Ball &ball) {
        // A disk spanning several cells that list the wall is asked several times; CreateContact
        // allows this, since it makes no second contact for a pair that has one. A disk with no
        // such cell in reach is not asked, so its old contact is not dropped here.
        ForEachCellAround(grid, ball.position, ball.radius + ContactReach * tolerance, [&](int32_t cell) {
            for (const CellEntry *entry = space.List(cell); entry != nullptr; entry = entry->next)
                if (entry->body == &wall)
                    wall.CreateContact(ball);
        });
    });
}

void Wall::Extent(Vector2D &, Vector2D &) const {}

bool Wall::ContactTest(const Ball &, int32_t &, WallNode *&) const { return false; }

void Wall::Remove() {
    while (contacts != nullptr)
        Contact::Delete(contacts, true);
    // A wall freed after this must leave no entry behind in the cells.
    UnmapFromCells();
    WallList::Instance().Remove(this);
    NotifyWallsChanged();
}

// An existing contact is kept with its feature and normal unchanged, or deleted when the disk has
// left and no bond holds it.
void Wall::CreateContact(Body &body) {
    Ball &ball = static_cast<Ball &>(body);
    int32_t feature = 0;
    WallNode *node = nullptr;
    Contact *contact = FindContact(ball, *this);
    const bool touches = ContactTest(ball, feature, node);
    if (contact != nullptr) {
        if (!touches && !contact->bonded)
            Contact::Delete(contact);
        return;
    }
    if (!touches)
        return;
    contact = Contact::Link(ball, *this);
    // The feature and segments must be set before the normal is asked for, because the type's
    // geometry may read them. Announce comes last, when the contact is complete.
    contact->featureKind = feature;
    contact->segment = node;
    contact->segment2 = node;
    contact->normal = NewContactNormal(*contact);
    contact->Announce();
}

Vector2D Wall::NewContactNormal(Contact &contact) {
    Vector2D n;
    double overlap = 0.0;
    ContactGeometry(contact, n, overlap);
    return n;
}

// The tracked point turns about the origin by the mid-point rule (each step turns it by
// 2 atan(spin dt / 2), keeping its distance), using the origin before the step.
bool Wall::Move() {
    const double dt = ModelState::Instance().timestep;
    const double h = spin * dt / 2.0;
    const double k = 1.0 / (1.0 + h * h);
    const double ax = velocity.x - spin * (trackPoint.y - origin.y - dt / 2.0 * velocity.y);
    const double ay = velocity.y + spin * (trackPoint.x - origin.x - dt / 2.0 * velocity.x);
    // The half step of velocity taken off above cancels here, so the translation is exactly dt
    // times velocity. For the turn, spin dt = 0.2 gives h = 0.1 and k = 0.990: a point at (1, 0)
    // from a resting origin goes to (0.9802, 0.1980), still at distance 1.
    trackPoint.x += dt * k * (ax - h * ay);
    trackPoint.y += dt * k * (ay + h * ax);
    origin += dt * velocity;
    position = origin;
    rotation += spin * dt;
    AfterMove();
    return AccumulateMove();
}

// The shift is a vector sum, so motion back and forth cancels. With tolerance 0.01 and 0.003 a
// step in one direction, the fourth step reaches 0.012 and returns true.
bool Wall::AccumulateMove() {
    const ModelState &state = ModelState::Instance();
    mapShift += state.timestep * velocity;
    return mapShift.Length() >= state.tolerance;
}

void Wall::ClearForces() {
    force = Vector2D();
    moment = 0.0;
}

// Here the origin sets the position; Reset copies the other way, from position to origin.
bool Wall::Validate(String &) {
    position = origin;
    return true;
}

// Velocity, spin and temperature are left alone. edgeCheck becomes 0, although a newly built wall
// starts with 1.
void Wall::Reset(Body *) {
    trackPoint = Vector2D();
    origin = position;
    reservedVectorA = Vector2D();
    reservedValueA = 0.0;
    reservedValueB = 0.0;
    rotation = 0.0;
    reservedVectorB = 0.0;
    edgeCheck = 0;
    centreGiven = 0;
    maxFriction = 0;
    skipRemap = 0;
}

// The order and width of these fields must match Restore exactly, as nothing in the stream marks
// where one ends.
void Wall::Save(File &stream) {
    Body::Save(stream);
    WriteVector(stream, trackPoint);
    WriteVector(stream, origin);
    WriteVector(stream, reservedVectorA);
    stream.WriteF64(reservedValueA);
    stream.WriteF64(reservedValueB);
    stream.WriteU8(edgeCheck);
    stream.WriteU8(centreGiven);
    stream.WriteF64(rotation);
    stream.WriteF64(reservedVectorB);
    stream.WriteU8(maxFriction);
    stream.WriteU8(skipRemap);
    stream.WriteU8(temperatureGiven);
    stream.WriteF64(temperature);
}

void Wall::Restore(File &stream) {
    Body::Restore(stream);
    trackPoint = ReadVector2D(stream);
    origin = ReadVector2D(stream);
    reservedVectorA = ReadVector2D(stream);
    reservedValueA = stream.ReadF64();
    reservedValueB = stream.ReadF64();
    edgeCheck = stream.ReadU8();
    centreGiven = stream.ReadU8();
    rotation = stream.ReadF64();
    // A damaged turn must not reach the cycle.
    RequireFinite(stream, rotation);
    RequireFinite(stream, spin);
    reservedVectorB = stream.ReadF64();
    maxFriction = stream.ReadU8();
    skipRemap = stream.ReadU8();
    // Files without the temperature go straight on to other data, so reading it there would shift
    // everything after it. The two fields then keep the values they had.
    if (WallTemperatureSaved(RestoredFileVersion(), RestoredFileBuild())) {
        temperatureGiven = stream.ReadU8();
        temperature = stream.ReadF64();
    }
}

} // namespace model2d
