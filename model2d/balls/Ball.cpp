/*
 * Implements the disk of the plane: its creation and removal, its place in the cell grid, its mass
 * and its search for contacts. A new ball is placed, mapped to the cells its bounding box touches,
 * and then looks for neighbours through those cells, each body found deciding in its own
 * CreateContact whether a contact is made. Saving, restoring and start values are left to record
 * templates shared with the other program. Contacts, cells, ball list, clump and group all hold
 * references to a ball, so each way out of the model has to undo them.
 */
#include "model2d/balls/Ball.h"

#include "kernel/system/ModelSlabPool.h"
#include "model/balls/BallBendingOf.h"
#include "model/balls/BallRecord.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/module/ModelServices.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

#include <algorithm>

#include <numbers>

namespace model2d {

namespace {

constexpr int BallCreatedEvent = 4;
constexpr int BallDeletedEvent = 5;

ModelSlabPool &BallPool() {
    static ModelSlabPool pool(sizeof(Ball), 128);
    return pool;
}

} // namespace

GeneralBall::GeneralBall(int32_t ballId, bool registered) {
    GeneralBallRecordOf<Dim2>::Start(*this, ballId, registered);
}

void GeneralBall::Save(File &stream) { GeneralBallRecordOf<Dim2>::Save(*this, stream); }

void GeneralBall::Restore(File &stream) { GeneralBallRecordOf<Dim2>::Restore(*this, stream); }

void GeneralBall::CopyFrom(const GeneralBall &source) { GeneralBallRecordOf<Dim2>::CopyFrom(*this, source); }

GeneralBall *GeneralBall::Create(int32_t) { return nullptr; }

bool GeneralBall::Extent(Vector2D &, Vector2D &) const { return false; }

void *Ball::operator new(std::size_t size) { return BallPool().AllocateObject(size); }

void Ball::operator delete(void *block, std::size_t size) { BallPool().FreeObject(block, size); }

uint32_t Ball::Generation(const void *ball) { return BallPool().Generation(ball); }

Ball::Ball() { BallRecordOf<Dim2>::Start(*this); }

Ball *Ball::BallEmpty() { return new Ball(); }

// Once the delegated Ball() has finished the object counts as constructed, so an exception out of
// Enter runs ~Ball before the block is freed. The periodic flags are set ahead of Enter because
// InContactRange compares them.
Ball::Ball(const Vector2D &centre, double r, uint32_t ballId, uint8_t hertzFlag, int32_t periodic, double rho)
    : Ball() {
    periodicFlags = periodic;
    BallRecordOf<Dim2>::Place(*this, centre, r, ballId, hertzFlag, rho);
    Enter();
}

Ball::Ball(const Vector2D &centre, const Ball &source) : Ball() {
    BallRecordOf<Dim2>::PlaceCopy(*this, centre, source);
    Enter();
}

Ball::~Ball() { BallRecordOf<Dim2>::Finish(*this); }

// Mapping comes before detection, which reads the cell lists, and the callback comes last so that
// it sees the ball with its contacts. When the ball can't be mapped into the present grid, the
// whole space is mapped again.
void Ball::Enter(bool announce) {
    try {
        LowerCellTolerance(radius);
        if (MapToCells())
            CellSpace::Instance().RemapAll();
        DetectContacts();
        if (announce)
            RunObjectCallback(BallCreatedEvent, this, BallKind);
    } catch (...) {
        // The new-expression frees the block: neither a contact, the cells nor the list may keep it.
        // The error that ended the creation is the one reported, whatever the contacts' callbacks do.
        while (contacts != nullptr) {
            // The loop takes the head each time, so it ends only if Delete unlinks the contact
            // even when a callback throws.
            try {
                Contact::Delete(contacts, true);
            } catch (...) {
            }
        }
        UnmapFromCells();
        BallList::Instance().Remove(this);
        throw;
    }
}

void Ball::Position(Vector3D &out) const {
    out = kind == BallKind ? Vector3D(position.x, position.y, 0.0) : Vector3D();
}

// Answers true when the ball was not entered and the space must be mapped again: there is no grid,
// or the ball lies too near its border or outside it. No cell has been touched by then.
bool Ball::MapToCells() {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return true;
    const double tolerance = ModelState::Instance().tolerance;
    const Vector2D &c = position;
    const double r = radius;
    const double h = grid.cellSize;
    // The box must stay a tolerance inside the grid. With low.x 0, tolerance 0.1 and radius 1, a
    // centre at x = 1.05 leaves -0.05 and fails.
    if (c.x - r - grid.low.x - tolerance < 0.0 || c.y - r - grid.low.y - tolerance < 0.0 ||
        grid.high.x - c.x - r - tolerance < 0.0 || grid.high.y - c.y - r - tolerance < 0.0)
        return true;
    const int32_t i0 = CellCoordinate(c.x - r, grid.low.x, h, grid.nx);
    const int32_t i1 = CellCoordinate(c.x + r, grid.low.x, h, grid.nx);
    const int32_t j0 = CellCoordinate(c.y - r, grid.low.y, h, grid.ny);
    const int32_t j1 = CellCoordinate(c.y + r, grid.low.y, h, grid.ny);
    if (i0 < 0 || i1 >= grid.nx || j0 < 0 || j1 >= grid.ny)
        return true;
    for (int32_t i = i0; i <= i1; ++i)
        for (int32_t j = j0; j <= j1; ++j)
            AddToCell(i + grid.nx * j);
    // Two corner cells are enough to find the whole rectangle again. With nx 10, columns 2 to 3
    // and rows 1 to 2 fill cells 12, 13, 22 and 23, and 12 and 23 are kept.
    firstCell = i0 + grid.nx * j0;
    lastCell = i1 + grid.nx * j1;
    mapShift = Vector2D();
    return false;
}

// Decodes the stored corners with the current grid, so a ball must be taken out before nx changes.
void Ball::UnmapFromCells() {
    CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    const int32_t first = firstCell;
    const int32_t last = lastCell;
    // Cleared before the early return, so a second call finds nothing to do and no corners outlive
    // a grid that is gone.
    firstCell = lastCell = -1;
    if (first < 0 || grid.cellCount == 0 || space.ListCount() == 0)
        return;
    int32_t low[2];
    int32_t high[2];
    CellAxes(grid, first, low);
    CellAxes(grid, last, high);
    for (int32_t i = low[0]; i <= high[0]; ++i)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            space.RemoveFromCell(i + grid.nx * j, this);
}

// Widens the stored rectangle to take in one more cell, so that UnmapFromCells will reach it. With
// nx 10 and corners 12 and 23, cell 34 (column 4, row 3) gives corners 12 and 34. The rectangle
// may then cover cells that don't list the ball.
void Ball::ListedIn(int32_t cell) {
    const CellGrid &grid = CellSpace::Instance().Grid();
    int32_t low[2];
    CellAxes(grid, cell, low);
    int32_t high[2] = {low[0], low[1]};
    if (firstCell >= 0) {
        int32_t first[2];
        int32_t last[2];
        CellAxes(grid, firstCell, first);
        CellAxes(grid, lastCell, last);
        for (int a = 0; a < 2; ++a) {
            low[a] = std::min(low[a], first[a]);
            high[a] = std::max(high[a], last[a]);
        }
    }
    firstCell = low[0] + grid.nx * low[1];
    lastCell = high[0] + grid.nx * high[1];
}

// A thickness of zero or less means a sphere, otherwise a disk: radius 2 and thickness 0.5 give 2
// pi, about 6.28.
double Ball::Volume() const {
    const double thickness = ModelState::Instance().diskThickness;
    return thickness <= 0.0 ? SphereVolumeFactor * radius * radius * radius
                            : radius * radius * thickness * std::numbers::pi;
}

// Uses the same choice of shape as Volume, and the two must agree. Inertia is 2/5 m r² for a
// sphere and 1/2 m r² for a disk about its axis. Both scaled values start equal to the real ones.
void Ball::SetMassFromDensity() {
    const double thickness = ModelState::Instance().diskThickness;
    if (thickness <= 0.0) {
        mass = scaledMass = SphereVolumeFactor * radius * radius * radius * density;
        inertia = scaledInertia = 0.4 * mass * radius * radius;
    } else {
        mass = scaledMass = radius * radius * density * thickness * std::numbers::pi;
        inertia = scaledInertia = 0.5 * mass * radius * radius;
    }
}

void Ball::FreeBendingPairs() { BendingOf<Dim2>::FreeAll(*this); }

// The callback runs first, while the ball still has its clump, cells and contacts. The object
// itself must survive the list removal, since its group is read afterwards.
void Ball::Remove() {
    RunObjectCallback(BallDeletedEvent, this, BallKind);
    if (clump != nullptr)
        clump->RemoveBall(*this);
    UnmapFromCells();
    if (image != nullptr) {
        Dim2::DeleteImage(image);
        image = nullptr;
    }
    while (contacts != nullptr)
        Contact::Delete(contacts, true);
    BallList::Instance().Remove(this);
    if (BallGroup *group = Rare().group)
        group->RemoveBall(*this);
}

void Ball::Save(File &stream) { BallRecordOf<Dim2>::Save(*this, stream); }

void Ball::Restore(File &stream) { BallRecordOf<Dim2>::Restore(*this, stream); }

void Ball::Relink() { BallRecordOf<Dim2>::Relink(*this); }

void Ball::SetAllFixities(uint8_t flag) { spinFixed = velocityFixed[0] = velocityFixed[1] = flag; }

void Ball::SetClumpContactsSkipped(uint8_t flag) {
    // Without this test two balls that belong to no clump would match below, null being equal to
    // null.
    if (clump == nullptr)
        return;
    for (Contact *c = contacts; c != nullptr; c = c->NextAt(this)) {
        const Body *other = c->OtherEnd(this);
        if (other != nullptr && other->Kind() == BallKind && static_cast<const Ball *>(other)->clump == clump)
            c->skip = flag;
    }
}

} // namespace model2d

namespace model2d {

namespace {

// Reaches beyond the radii, in cell tolerances: a contact is sought within the first and dropped
// beyond the second.
constexpr double ContactReach = 2.83;
constexpr double FarContact = 5.66;

} // namespace

// Drops a contact that has grown too far, then seeks new ones through the cells, then among walls
// that the cells don't hold.
void Ball::DetectContacts() {
    const ModelState &state = ModelState::Instance();
    const double tolerance = state.tolerance;
    for (Contact *contact = contacts; contact != nullptr; contact = contact->NextAt(this)) {
        Body *other = contact->OtherEnd(this);
        if (other == nullptr || other->Kind() != BallKind)
            continue;
        const Ball &ball = static_cast<const Ball &>(*other);
        // Bonded contacts and those still carrying a normal force stay at whatever distance. For
        // two radii of 1 and a tolerance of 0.1 the limit is 2.566.
        if ((ball.position - position).Length() > radius + ball.radius + FarContact * tolerance &&
            !contact->bonded && contact->normalForce == 0.0) {
            Contact::Delete(contact);
            // The loop's step would read the deleted contact, so the walk stops here; at most one
            // contact is dropped by it in a call.
            break;
        }
    }
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount != 0 && space.ListCount() != 0) {
        ForEachCellAround(grid, position, radius + ContactReach * tolerance, [&](int32_t cell) {
            // A body listed in several of these cells is asked more than once; for a ball, the
            // FindContact test in CreateContact keeps the pair to a single contact.
            for (CellEntry *entry = space.List(cell); entry != nullptr; entry = entry->next)
                if (entry->body != this)
                    entry->body->CreateContact(*this);
        });
    }
    // Unmapped walls can't be met in the cells, so they are asked directly, except those of
    // FlatWallKind.
    if (!state.wallsMapped)
        for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
            if (wall->kind != FlatWallKind)
                wall->CreateContact(*this);
}

// Nearly coincident centres are refused because they give no usable normal: for two radii of 1, a
// distance up to 0.0001 is out and the range ends at 2.283 with a tolerance of 0.1. In brick mode,
// balls with different periodic flags never pair.
bool Ball::InContactRange(const Ball &other) const {
    const double d = (other.position - position).Length();
    if (d <= 0.00005 * (radius + other.radius))
        return false;
    if (ModelState::Instance().brickOn && periodicFlags != other.periodicFlags)
        return false;
    return d <= radius + other.radius + ContactReach * ModelState::Instance().tolerance;
}

// Called on a listed ball with the searching ball as the argument, which must be a Ball because
// the cast doesn't check. An existing contact is kept or, when out of range and unbonded, deleted;
// it is never made twice.
void Ball::CreateContact(Body &body) {
    Ball &other = static_cast<Ball &>(body);
    Contact *contact = FindContact(*this, other);
    const bool inRange = InContactRange(other);
    if (contact != nullptr) {
        if (!inRange && !contact->bonded)
            Contact::Delete(contact);
        return;
    }
    if (!inRange)
        return;
    contact = Contact::Link(other, *this);
    const Vector2D towards = position - other.position;
    const double d = towards.Length();
    // The normal points from the other ball to this one; d is not zero here, as InContactRange has
    // refused such pairs.
    contact->normal = towards * (1.0 / d);
    // The point lies midway in the overlap or gap. With radii of 1 and the other ball at the
    // origin, d = 1.8 puts it 0.9 along the normal and d = 2.2 puts it at 1.1.
    contact->point = other.position + (other.radius - (other.radius + radius - d) / 2.0) * contact->normal;
    // Announced last, once the normal and point are set.
    contact->Announce();
}

} // namespace model2d
