/*
 * Takes a sphere through its life in the model, from its pool block and hot record to its removal.
 * A constructor takes the record, places the ball and calls Enter, which lists it in the cells
 * before searching for contacts, because the search reads those cells. Remove undoes the ties to
 * the rest of the model while the object still exists, and the destructor gives the record back
 * last. Saving, copying and bending are passed on to templates for three dimensions. The functions
 * at the end refuse bad input before a ball is made, or hand a new ball to the partitioned run.
 */
#include "model/balls/Ball.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "kernel/system/ModelSlabPool.h"
#include "model/balls/BallBendingOf.h"
#include "model/balls/BallCommandOf.h"
#include "model/balls/BallList.h"
#include "model/balls/BallRecord.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/space/PeriodicSpaceOf.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

const ModelErrorMessage CorruptData("Corrupt data structure");
const ModelErrorMessage RadiusMissing("Must specify radius to create ball");
const ModelErrorMessage RadiusNotPositive("Ball with zero or negative radius");
const ModelErrorMessage BallExists("Ball ID %1 already exists");
const ModelErrorMessage ExtentTooLarge("Ball extent too large");

constexpr int BallCreatedEvent = 4;
// Every ball's box stays within this bound, so the box round all balls, widened for the cell grid,
// stays finite.
constexpr double ExtentBound = 1e300;
constexpr int BallDeletedEvent = 5;

// Every component +0 (-0 is not: the law of motion's sums would keep its sign).
bool AllPlusZero(const Vector3D &v) {
    // Joining the bit patterns gives zero only when no bit is set in any component, so a NaN also
    // counts as a load.
    return (std::bit_cast<uint64_t>(v.x) | std::bit_cast<uint64_t>(v.y) | std::bit_cast<uint64_t>(v.z)) == 0;
}

ModelSlabPool &BallPool() {
    static ModelSlabPool pool(sizeof(Ball), 128);
    return pool;
}

} // namespace

void GeneralBall::Save(File &stream) { GeneralBallRecordOf<Dim3>::Save(*this, stream); }

void GeneralBall::Restore(File &stream) { GeneralBallRecordOf<Dim3>::Restore(*this, stream); }

// One shared block of zeros answers reads for each ball without loads, which spares those balls an
// allocation.
const GeneralBall::Loads GeneralBall::NoLoads{};

void *GeneralBall::Loads::operator new(std::size_t size) { return ModelAlloc(size); }

void GeneralBall::Loads::operator delete(void *block) { ModelFree(block); }

GeneralBall::~GeneralBall() { delete loads_; }

// Marked once the block exists: a locked model heap that refuses it leaves the ball without loads.
GeneralBall::Loads &GeneralBall::MarkedLoads() {
    if (loads_ == nullptr)
        loads_ = new Loads;
    // Set on each writing access, not just the first, because LoadsFoundZero may have cleared it
    // while the block stayed. For the same reason, fetch the reference anew for each write: one
    // kept across a step can be written with the flag down, and the law of motion would miss the
    // load.
    hot_->loads = 1;
    return *loads_;
}

// Expects the block to exist, which holds when MarkedLoads raised the flag. Only the flag is
// dropped; the block stays for the next write.
bool GeneralBall::LoadsFoundZero() const {
    if (!AllPlusZero(loads_->appliedForce) || !AllPlusZero(loads_->extraForce) ||
        !AllPlusZero(loads_->appliedMoment))
        return false;
    hot_->loads = 0;
    return true;
}

void GeneralBall::CopyFrom(const GeneralBall &source) { GeneralBallRecordOf<Dim3>::CopyFrom(*this, source); }

void *Ball::operator new(std::size_t size) { return BallPool().AllocateObject(size); }

void Ball::operator delete(void *block, std::size_t size) { BallPool().FreeObject(block, size); }

uint32_t Ball::Generation(const void *ball) { return BallPool().Generation(ball); }

// The record is taken before anything reads it; the damping is every general ball's first value.
Ball::Ball() : GeneralBall(RecordFromStore()) {
    // Take also fills in slot_, which the destructor needs to give the record back.
    hot_ = BallStore::Instance().Take(this, slot_);
    Damping() = ModelState::Instance().localDamping;
    BallRecordOf<Dim3>::Start(*this);
}

Ball *Ball::BallEmpty() { return new Ball(); }

Ball::Ball(const Vector3D &centre, double r, uint32_t ballId, uint8_t hertzFlag, int32_t periodic, double rho)
    : Ball() {
    // Set ahead of Place and Enter, so that the callbacks Enter runs already see the flags.
    periodicFlags = periodic;
    BallRecordOf<Dim3>::Place(*this, centre, r, ballId, hertzFlag, rho);
    Enter();
}

Ball::Ball(const Vector3D &centre, const Ball &source) : Ball() {
    BallRecordOf<Dim3>::PlaceCopy(*this, centre, source);
    Enter();
}

// Finish comes first, while the ball's record is still its own. After the release nothing may read
// the hot fields; the GeneralBall destructor that follows frees just the loads block.
Ball::~Ball() {
    BallRecordOf<Dim3>::Finish(*this);
    BallStore::Instance().Release(slot_);
}

void Ball::Enter(bool announce) {
    try {
        // The tolerance comes before the mapping, since MapToCells tests the ball's box with it.
        LowerCellTolerance(Radius());
        // True means the present grid could not take the ball, so all objects are mapped afresh.
        // This must be done before the contact search.
        if (MapToCells())
            CellSpace::Instance().RemapAll();
        DetectContacts();
        if (announce)
            RunObjectCallback(BallCreatedEvent, this, BallKind);
    } catch (...) {
        // The new-expression frees the block: nothing may still point at it. The delegating
        // constructor's exit runs the destructor, which frees the thermal record.
        // The error that ended the creation is the one reported: a callback raising again while the
        // contacts go must not stop the rollback.
        while (contacts != nullptr) {
            // The loop takes the head of the chain each time, so it ends only if a deletion
            // unlinks its contact even when it raises an error.
            try {
                DeleteContactForced(contacts);
            } catch (...) {
            }
        }
        UnmapFromCells();
        BallList::Instance().Remove(this);
        throw;
    }
}

void Ball::Position(Vector3D &out) const { out = KindField() == BallKind ? Position() : Vector3D(); }

// Answers true when the ball needs a remap of the whole space: no grid yet, or a box that does not
// fit. Each test comes before the first AddToCell, so a refused ball is never left half listed.
bool Ball::MapToCells() {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return true;
    const double tolerance = ModelState::Instance().tolerance;
    const Vector3D &c = Position();
    const double r = Radius();
    const double h = grid.cellSize;
    // The box must clear the grid's faces by the tolerance. With a low face at 0, radius 1 and
    // tolerance 0.1, a centre at x = 1.0 gives -0.1 and is refused; one at 1.2 passes.
    if (c.x - r - tolerance < grid.low.x || c.y - r - tolerance < grid.low.y ||
        grid.high.x - c.x - r - tolerance < 0.0 || grid.high.y - c.y - r - tolerance < 0.0)
        return true;
    const int32_t i0 = CellCoordinate(c.x - r, grid.low.x, h, grid.nx);
    const int32_t i1 = CellCoordinate(c.x + r, grid.low.x, h, grid.nx);
    const int32_t j0 = CellCoordinate(c.y - r, grid.low.y, h, grid.ny);
    const int32_t j1 = CellCoordinate(c.y + r, grid.low.y, h, grid.ny);
    if (i0 < 0 || i1 >= grid.nx || j0 < 0 || j1 >= grid.ny)
        return true;
    if (c.z - r - tolerance < grid.low.z || grid.high.z - c.z - r - tolerance < 0.0)
        return true;
    const int32_t k0 = CellCoordinate(c.z - r, grid.low.z, h, grid.nz);
    const int32_t k1 = CellCoordinate(c.z + r, grid.low.z, h, grid.nz);
    if (k0 < 0 || k1 >= grid.nz)
        return true;
    // Cells are numbered with x fastest: in a grid with nx = 10 and ny = 5, cell (2, 3, 1) is 2 +
    // 10 * (3 + 5 * 1) = 82.
    for (int32_t i = i0; i <= i1; ++i)
        for (int32_t j = j0; j <= j1; ++j)
            for (int32_t k = k0; k <= k1; ++k)
                AddToCell(i + grid.nx * (j + grid.ny * k));
    firstCell = i0 + grid.nx * (j0 + grid.ny * k0);
    lastCell = i1 + grid.nx * (j1 + grid.ny * k1);
    MapShift() = Vector3D();
    return false;
}

void Ball::UnmapFromCells() {
    CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    // The box is copied and forgotten before the walk, so a second call does nothing, and a ball
    // whose grid is gone just loses its stale numbers. The numbers are decoded with the present
    // grid, so unmap before nx or ny changes.
    const int32_t first = firstCell;
    const int32_t last = lastCell;
    firstCell = lastCell = -1;
    if (first < 0 || grid.cellCount == 0 || space.ListCount() == 0)
        return;
    int32_t low[3];
    int32_t high[3];
    CellAxes(grid, first, low);
    CellAxes(grid, last, high);
    for (int32_t i = low[0]; i <= high[0]; ++i)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            for (int32_t k = low[2]; k <= high[2]; ++k)
                space.RemoveFromCell(i + grid.nx * (j + grid.ny * k), this);
}

// The box grows axis by axis, since comparing cell numbers would not do. With nx = 10 and ny = 5,
// a ball in cell 82 (2, 3, 1) that is also listed in 74 (4, 2, 1) gets the corners (2, 2, 1) and
// (4, 3, 1), that is 72 and 84. The plain pair 74 and 82 would decode to an x range from 4 down to
// 2, and unmapping would visit nothing.
void Ball::ListedIn(int32_t cell) {
    const CellGrid &grid = CellSpace::Instance().Grid();
    int32_t at[3];
    CellAxes(grid, cell, at);
    int32_t low[3] = {at[0], at[1], at[2]};
    int32_t high[3] = {at[0], at[1], at[2]};
    if (firstCell >= 0) {
        int32_t first[3];
        int32_t last[3];
        CellAxes(grid, firstCell, first);
        CellAxes(grid, lastCell, last);
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], first[a]);
            high[a] = std::max(high[a], last[a]);
        }
    }
    firstCell = low[0] + grid.nx * (low[1] + grid.ny * low[2]);
    lastCell = high[0] + grid.nx * (high[1] + grid.ny * high[2]);
}

double Ball::Volume() const { return SphereVolumeFactor * Radius() * Radius() * Radius(); }

// Needs the radius and density set first. The scaled values are reset to the real ones, so any
// earlier scaling is lost. A sphere has inertia 0.4 m r²: mass 10 and radius 0.5 give 1.
void Ball::SetMassFromDensity() {
    Mass() = ScaledMass() = Volume() * density;
    Inertia() = ScaledInertia() = 0.4 * Mass() * Radius() * Radius();
}

void Ball::SetAllFixities(uint8_t flag) {
    for (int i = 0; i < 3; ++i)
        SpinFixed()[i] = VelocityFixed()[i] = flag;
}

// Membership is read from the clump pointers, so call this while the ball still belongs to its
// clump; afterwards it does nothing and the flags stay as they were.
void Ball::SetClumpContactsSkipped(uint8_t flag) {
    if (clump == nullptr)
        return;
    for (Contact *c = contacts; c != nullptr; c = c->NextAt(this)) {
        const Body *other = c->OtherEnd(this);
        if (other != nullptr && other->Kind() == BallKind && static_cast<const Ball *>(other)->clump == clump)
            c->Skip() = flag;
    }
}

// Sums, over the ball contacts, the arm to the contact point times the force, divided by the
// volume. With volume 4, arm 1 and a normal force of 8 along x, f is 0.25 and the xx term falls by
// 2. An equal contact on the opposite side flips both n and the force, so it takes off 2 more.
void Ball::Stress(double sigma[3][3]) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sigma[i][j] = 0.0;
    const double volume = SphereVolumeFactor * Radius() * Radius() * Radius();
    for (const Contact *c = contacts; c != nullptr; c = c->NextAt(this)) {
        const Body *other = c->OtherEnd(this);
        // A contact without normal force still counts when it has a parallel bond.
        if (other->Kind() != BallKind || (c->NormalForce() == 0.0 && c->GetParallelBond() == nullptr))
            continue;
        Vector3D n = static_cast<const Ball *>(other)->Position() - Position();
        const double length = n.Length();
        // Coincident centres leave n at zero, so the contact adds nothing and there is no division
        // by zero.
        if (length != 0.0)
            n *= 1.0 / length;
        // The shear force is kept for the first end of the contact, so its sign turns when this
        // ball is the second; n already points away from this ball.
        const double s = c->End1() == this ? 1.0 : -1.0;
        const double f = (c->Point() - Position()).Length() / volume;
        const Vector3D force = c->NormalForce() * n + s * c->ShearForce();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sigma[i][j] -= f * n.Component(i) * force.Component(j);
    }
}

// A neighbour's bending pair can name a contact it shares with this ball. Such pairs must go while
// the contact chain is whole, which is why Remove calls this before deleting contacts.
void Ball::ReleaseBending() {
    for (Contact *c = contacts; c != nullptr; c = c->NextAt(this)) {
        // A contact in the chain with neither end here means a broken chain, and NextAt could not
        // be followed from it.
        if (c->End1() != this && c->End2() != this)
            throw TVRExcept(CorruptData.Text());
        Body *other = c->OtherEnd(this);
        if (other->Kind() == BallKind)
            static_cast<Ball *>(other)->DropBendingOf(c);
    }
    FreeBendingPairs();
}

void Ball::DropBendingOf(const Contact *contact) { BendingOf<Dim3>::Drop(*this, contact); }

void Ball::FreeBendingPairs() { BendingOf<Dim3>::FreeAll(*this); }

// The callbacks run first, while the ball is still complete. The object itself is not freed here.
void Ball::Remove() {
    RunObjectCallback(BallDeletedEvent, this, BallKind);
    if (clump != nullptr)
        clump->RemoveBall(*this);
    UnmapFromCells();
    ReleaseBending();
    DropBallImage(*this);
    while (contacts != nullptr)
        DeleteContactForced(contacts);
    BallList::Instance().Remove(this);
    if (BallGroup *group = Rare().group)
        group->RemoveBall(*this);
}

void Ball::DeleteImages() { PeriodicSpaceOf<Dim3>::DeleteImages(*this); }

// Images hold no pointer to their master, so each master's chain is searched. The link pointer
// lets the first image be cut out like the others: in master, A, B, C, removing B makes A point to
// C. A ball found in no chain is left unchanged.
void Ball::LeaveImageChain() {
    for (Ball *master = BallList::Instance().First(); master != nullptr; master = BallList::Next(master)) {
        if ((master->periodicFlags & PeriodicMaster) == 0)
            continue;
        for (Ball **link = &master->images; *link != nullptr; link = &(*link)->images)
            if (*link == this) {
                *link = images;
                // Cleared so that the departed image no longer leads into the chain.
                images = nullptr;
                return;
            }
    }
}

void Ball::Save(File &stream) { BallRecordOf<Dim3>::Save(*this, stream); }

void Ball::Restore(File &stream) { BallRecordOf<Dim3>::Restore(*this, stream); }

void Ball::Relink() { BallRecordOf<Dim3>::Relink(*this); }

namespace {

// The comparison is negated so that a NaN or infinite coordinate or radius is refused too; a plain
// "greater than" test would let NaN through.
void RefuseUnboundedExtent(const double *coordinates, int axes, double radius) {
    for (int a = 0; a < axes; ++a)
        if (!(std::fabs(coordinates[a]) + radius <= ExtentBound))
            throw TVRExcept(ExtentTooLarge.Text());
}

} // namespace

void RefuseUnboundedBall(const Vector3D &centre, double radius) {
    const double coordinates[3] = {centre.x, centre.y, centre.z};
    RefuseUnboundedExtent(coordinates, 3, radius);
}

void RefuseUnboundedBall(const Vector2D &centre, double radius) {
    const double coordinates[2] = {centre.x, centre.y};
    RefuseUnboundedExtent(coordinates, 2, radius);
}

void RefuseMissingRadius(bool given) {
    if (!given)
        throw TVRExcept(RadiusMissing.Text());
}

// Written as "not positive" so that NaN is refused along with zero and negative values.
void RefuseBallRadius(double radius) {
    if (!(radius > 0.0))
        throw TVRExcept(RadiusNotPositive.Text());
}

// Tests nothing itself: the caller has already found the duplicate, and this call does not return.
void RefuseBallId(uint32_t id) {
    throw TVRExcept(FormatMessageArgs(BallExists.Text(), IntToString(static_cast<int32_t>(id)).Text()));
}

// False means the run is not partitioned and the caller still has to make the ball; true means it
// has been handed over. A duplicate id raises the error before anything is added.
bool AddPartitionBall(const Vector3D &centre, double radius, uint32_t id, uint8_t hertz, double density) {
    if (!Par::Active())
        return false;
    if (Par::AnyProcessHas(static_cast<int32_t>(id)))
        RefuseBallId(id);
    Par::AddBall(centre, radius, id, hertz, density);
    return true;
}
