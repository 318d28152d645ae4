/*
 * Moves walls, lists them in the cell grid, makes their contacts with balls and applies the
 * contact law to both sides. Move sums up how far the wall has shifted and returns true once the
 * sum reaches the tolerance; MapToCells lists the wall in the cells it crosses and starts the sum
 * again. DetectContacts finds balls through those lists, and ForceDisplacement turns a contact's
 * overlap into forces and moments. Wall's shape hooks are empty defaults for derived types to
 * fill. FiniteWall adds an axis and two matrices, and the law runs in that local frame.
 */
#include "model/walls/Wall.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/LiveObjects.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/ContactShare.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallLaw.h"
#include "model/walls/WallList.h"
#include "model/walls/WallMotion.h"
#include "model/walls/WallRecord.h"
#include "model/walls/WallTypeSupport.h"

#include <cmath>

namespace {

// The margin around a ball in units of the tolerance: with a tolerance of 0.1 a ball of radius 1
// looks for the wall up to 1.347 from its centre.
constexpr double ReachFactor = 3.47;

// The frame of the law: model coordinates, or a finite wall's local frame about its origin.
struct LawFrame {
    // Both matrices are null for model coordinates, and the origin is then not used.
    const Matrix3 *toLocal;
    const Matrix3 *toModel;
    Vector3D origin;

    Vector3D In(const Vector3D &v) const { return toLocal ? Matrix3::Apply(*toLocal, v) : v; }
    Vector3D Out(const Vector3D &v) const { return toModel ? Matrix3::Apply(*toModel, v) : v; }
    // Points are taken relative to the origin before they are turned, while In and Out turn
    // directions alone. Passing a velocity here, or a position to In, would shift the result by
    // the origin.
    Vector3D InPoint(const Vector3D &p) const { return toLocal ? Matrix3::Apply(*toLocal, p - origin) : p; }
    Vector3D OutPoint(const Vector3D &p) const { return toModel ? origin + Matrix3::Apply(*toModel, p) : p; }
};

// Model coordinates, the frame of flat and old walls: their law takes no branch for a frame.
struct ModelFrame {
    static Vector3D In(const Vector3D &v) { return v; }
    static Vector3D Out(const Vector3D &v) { return v; }
    static Vector3D InPoint(const Vector3D &p) { return p; }
    static Vector3D OutPoint(const Vector3D &p) { return p; }
};

} // namespace

Wall::Wall(uint32_t wallId, bool registration) { StartWall<Dim3>(*this, wallId, registration); }

// Contacts, cell entries and the wall list are not dealt with in this body; Remove does that.
Wall::~Wall() { RemoveLiveObject(WallKind, this); }

Wall *Wall::Create(uint32_t) { return nullptr; }

void Wall::ParseTypeKeywords(Command &, int &) {}

void Wall::ParseExtraKeywords(Command &, int &) {}

void Wall::Extent(Vector3D &, Vector3D &) const {}

void Wall::ClassifyCorner(double, double, double, int &, int &) const {}

// With this default MapCorners adds the wall to no cell.
bool Wall::CrossesCell(int, int) const { return false; }

bool Wall::ContactTest(Ball &, int32_t &, void *&) { return false; }

// Leaves the overlap as the caller set it. ForceDisplacementIn starts it at 0, so a type without
// geometry of its own gets cleared forces.
void Wall::ContactGeometry(Contact &, Vector3D &, double &) {}

void Wall::AddRadialForce(const Vector3D &, const Vector3D &) {}

double Wall::BallOverlap(Ball &, bool) { return 0.0; }

void Wall::ClearForces() {
    Force() = Vector3D();
    Moment() = Vector3D();
}

void Wall::Remove() {
    // The loop ends because each deletion takes the contact off the head of this list; a Delete
    // that left it there would never let it finish.
    while (contacts != nullptr)
        Contact::Delete(contacts, true);
    // A wall destroyed after this must leave no entry behind in the cells.
    skipRemap = 0;
    UnmapFromCells();
    WallList::Instance().Remove(this);
    NotifyWallsChanged();
}

bool Wall::Validate(String &) {
    // The rotation centre leads and the position follows it, here and in Translate. Reset goes the
    // other way and takes the centre from the position.
    Position() = rotationCentre;
    return true;
}

void Wall::Reset(Body *) {
    origin = Vector3D();
    rotationCentre = Position();
    reservedVectorA = Vector3D();
    reservedValueA = 0.0;
    reservedValueB = 0.0;
    rotation = Vector3D();
    reservedVectorB = Vector3D();
    edgeCheck = 0;
    centreGiven = 0;
    maxFriction = 0;
    skipRemap = 0;
    finite = 0;
}

Vector3D Wall::RotationVelocity(const Vector3D &point) const {
    // The leading :: names the free function; without it the lookup would stop at this member.
    return ::RotationVelocity(point, Position(), Velocity(), Spin(), ModelState::Instance().timestep);
}

void Wall::Translate(double dt) {
    const Vector3D shift = dt * Velocity();
    rotationCentre += shift;
    // The position must be at the new centre before RotationVelocity is called below, because that
    // reads it. With the old one the origin's arm would be wrong by the shift.
    Position() = rotationCentre;
    origin += shift;
    origin += dt * RotationVelocity(origin);
}

bool Wall::Move() {
    const double dt = ModelState::Instance().timestep;
    Translate(dt);
    rotation += dt * Spin();
    // Runs when centre, origin and rotation already stand at the end of the step.
    AfterMove();
    return AccumulateMove();
}

// Adds one step of the motion of a point fixed to the wall, its velocity being v + w x r: a spin
// of (0, 0, 2) and r = (3, 0, 0) give (0, 6, 0). The sum is a vector, so moves there and back
// cancel. At unit speed, with a timestep of 0.25 and a tolerance of 1, the fourth step returns
// true.
bool Wall::AccumulateFrom(const Vector3D &reachPoint) {
    const ModelState &state = ModelState::Instance();
    const Vector3D r = reachPoint - rotationCentre;
    MapShift() += state.timestep * (Velocity() + Vector3D::Cross(Spin(), r));
    return MapShift().Length() >= state.tolerance;
}

bool Wall::AccumulateMove() { return AccumulateFrom(origin); }

bool Wall::MapToCells() { return MapCorners(nullptr); }

// Returns true when there is no grid to map to or the wall does not fit in it, and then leaves the
// shift as it was. It returns false when the wall was listed or the mapping was skipped. A null
// matrix means the corners need no turning.
bool Wall::MapCorners(const Matrix3 *local) {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return true;
    // A skip counts as a finished mapping, so the shift starts again from zero. The skipRemap flag
    // serves for one call and is cleared here.
    if (!ModelState::Instance().wallsMapped || skipRemap) {
        MapShift() = Vector3D();
        skipRemap = 0;
        return false;
    }
    Vector3D low;
    Vector3D high;
    WallsExtent(low, high);
    const double h = grid.cellSize;
    const int32_t i0 = CellCoordinate(low.x, grid.low.x, h, grid.nx),
                  i1 = CellCoordinate(high.x, grid.low.x, h, grid.nx);
    const int32_t j0 = CellCoordinate(low.y, grid.low.y, h, grid.ny),
                  j1 = CellCoordinate(high.y, grid.low.y, h, grid.ny);
    const int32_t k0 = CellCoordinate(low.z, grid.low.z, h, grid.nz),
                  k1 = CellCoordinate(high.z, grid.low.z, h, grid.nz);
    // The whole extent must lie in the grid: with nx = 10 the last cell is 9, so i1 = 10 ends the
    // mapping before any cell is touched.
    if (i0 < 0 || i1 >= grid.nx || j0 < 0 || j1 >= grid.ny || k0 < 0 || k1 >= grid.nz)
        return true;
    for (int32_t k = k0; k <= k1; ++k) {
        for (int32_t j = j0; j <= j1; ++j) {
            for (int32_t i = i0; i <= i1; ++i) {
                int outside = 0;
                int beyond = 0;
                // The three bits of the corner number choose the low or high side along x, y and
                // z: corner 5, binary 101, is high in x and z and low in y.
                for (int corner = 0; corner < 8; ++corner) {
                    Vector3D q(grid.low.x + (i + (corner & 1)) * h, grid.low.y + (j + (corner >> 1 & 1)) * h,
                               grid.low.z + (k + (corner >> 2 & 1)) * h);
                    q -= origin;
                    if (local != nullptr)
                        q = Matrix3::Apply(*local, q);
                    // Both counters start at 0 for each cell and are handed through all eight
                    // corners; CrossesCell then judges the cell by them.
                    ClassifyCorner(q.x, q.y, q.z, outside, beyond);
                }
                // The cells are numbered with x fastest, then y, then z: with nx = 10 and ny = 5
                // the cell (3, 2, 1) is 3 + 10 * (2 + 5 * 1) = 73. DetectWallContactsInCells uses
                // the same formula.
                const int32_t cell = i + grid.nx * (j + grid.ny * k);
                // The InCell test keeps a wall that is mapped again from being listed twice in a
                // cell.
                if (CrossesCell(outside, beyond) && !InCell(cell))
                    AddToCell(cell);
            }
        }
    }
    MapShift() = Vector3D();
    return false;
}

void Wall::UnmapFromCells() {
    // A wall whose re-map is skipped keeps the cells it is listed in.
    if (skipRemap && KindField() != FlatWallKind)
        return;
    CellSpace &space = CellSpace::Instance();
    const int32_t cells = space.Grid().cellCount;
    // Goes through the whole grid, since the wall keeps no record here of its cells. The second
    // bound stops the loop when there are fewer lists than cells.
    for (int32_t cell = 0; cell < cells && cell < space.ListCount(); ++cell)
        space.RemoveFromCell(cell, this);
}

void Wall::DetectContacts() {
    // While walls are not mapped, the cell lists cannot be used for walls of other kinds than
    // flat, so each ball is tried in turn.
    if (!ModelState::Instance().wallsMapped && KindField() != FlatWallKind) {
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
            CreateContact(*ball);
        return;
    }
    DetectWallContactsInCells(*this);
}

void DetectWallContactsInCells(Body &wall) {
    const ModelState &state = ModelState::Instance();
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0)
        return;
    const double h = grid.cellSize;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        // Half the side of the box around the ball whose cells are searched.
        const double reach = ball->Radius() + ReachFactor * state.tolerance;
        const Vector3D &c = ball->Position();
        const int32_t i0 = CellCoordinate(c.x - reach, grid.low.x, h, grid.nx),
                      i1 = CellCoordinate(c.x + reach, grid.low.x, h, grid.nx);
        const int32_t j0 = CellCoordinate(c.y - reach, grid.low.y, h, grid.ny),
                      j1 = CellCoordinate(c.y + reach, grid.low.y, h, grid.ny);
        const int32_t k0 = CellCoordinate(c.z - reach, grid.low.z, h, grid.nz),
                      k1 = CellCoordinate(c.z + reach, grid.low.z, h, grid.nz);
        for (int32_t i = i0; i <= i1; ++i) {
            for (int32_t j = j0; j <= j1; ++j) {
                for (int32_t k = k0; k <= k1; ++k) {
                    // A box may stick out of the grid. Its outer cells are skipped one by one, and
                    // the rest is still searched.
                    if (i < 0 || i >= grid.nx || j < 0 || j >= grid.ny || k < 0 || k >= grid.nz)
                        continue;
                    // A ball can meet the wall in several cells, so CreateContact may run more
                    // than once for the pair. That makes no second contact, because
                    // UpdateWallContact looks for an existing one first.
                    for (CellEntry *e = space.List(i + grid.nx * (j + grid.ny * k)); e != nullptr;
                         e = e->next)
                        if (e->body == &wall)
                            wall.CreateContact(*ball);
                }
            }
        }
    }
}

// The other body must be a ball, since the cast does not check it. Besides making a contact, the
// call can delete one that no longer passes the test.
void Wall::CreateContact(Body &other) {
    UpdateWallContact(
        *this, static_cast<Ball &>(other),
        [](Body &wall, Ball &ball, int32_t &type, void *&datum) {
            return static_cast<Wall &>(wall).ContactTest(ball, type, datum);
        },
        [](Body &wall, Contact &contact) { return static_cast<Wall &>(wall).ModelNormal(contact); });
}

// Returns the normal just as ContactGeometry gives it. A type whose geometry works in a local
// frame must turn it, as FiniteWall does.
Vector3D Wall::ModelNormal(Contact &contact) {
    Vector3D n;
    double overlap = 0.0;
    ContactGeometry(contact, n, overlap);
    return n;
}

void UpdateWallContact(Body &wall, Ball &ball, WallContactTest test, WallContactNormal normal) {
    // An existing contact is either kept as it is or deleted. It stays when the test still passes,
    // and also when it fails but the contact is bonded or has a parallel bond.
    if (Contact *existing = FindContact(ball, wall)) {
        int32_t type = 0;
        void *datum = nullptr;
        if (!test(wall, ball, type, datum) && !existing->Bonded() && existing->GetParallelBond() == nullptr)
            Contact::Delete(existing, false);
        return;
    }
    int32_t type = 0;
    void *datum = nullptr;
    if (!test(wall, ball, type, datum))
        return;
    Contact *contact = Contact::Link(ball, wall);
    // The element is stored before the normal is computed, so the normal function can read it from
    // the contact. Announce comes last, when both are in place.
    contact->SetWallElement(type, datum);
    contact->Normal() = normal(wall, *contact);
    contact->Announce();
}

void Wall::ForceDisplacement(Contact &contact) { ForceDisplacementIn(contact, nullptr, nullptr); }

void Wall::ForceDisplacementIn(Contact &c, const Matrix3 *local, const Matrix3 *model) {
    Vector3D n;
    double overlap = 0.0;
    ContactGeometry(c, n, overlap);
    // Touching without overlap counts as no contact force, and old forces are cleared so that none
    // remains from an earlier step.
    if (overlap <= 0.0) {
        c.ClearForces();
        return;
    }
    ApplyLaw(c, n, overlap, c.Normal(), local, model);
}

namespace {

// What the law gives the ball, the wall and the model state, as the target's share: the wall is the
// contact's second end.
void ShareWallLaw(ShareTarget &target, const ModelState &state, const Ball &ball, const Contact &c,
                  const Vector3D &onWall, const Vector3D &ballMoment, const Vector3D &wallMoment,
                  bool friction, const WallLawForces &forces) {
    ContactShare &s = target.share;
    s.acted = 1;
    s.to1 = 1;
    s.to2 = 1;
    // Force and moments are stored before the ball's signs are applied: the direct path in
    // ApplyLawIn subtracts the first moment from the ball and adds the second to the wall.
    s.force = onWall;
    s.moment1 = ballMoment;
    s.moment2 = wallMoment;
    // Stands for the factor 0.5 that the direct path applies to the wall's part.
    s.halfToWall = ball.image != nullptr ? 1 : 0;
    s.friction = friction ? 1 : 0;
    // The extra part of the share is asked for when stiffness is due and otherwise left alone
    // here.
    if (!state.stiffnessDue)
        return;
    s.stiffness = 1;
    ContactStiffnessShare &extra = target.Extra();
    WallStiffnessTerms(c.Normal(), ball.Radius(), forces.knUsed, forces.ksUsed, extra.stiffness,
                       extra.rotation1);
}

// The law in the frame, the wall's force and moment sums taking the ball's reaction; false when a
// contact model left the contact without force. The contact is read through its const accessors and its
// state record written through one reference, so that the pass's marks are taken away once.
template <class Frame>
bool ApplyLawIn(Contact &c, Body &wall, const Frame &frame, const Vector3D &centre, const Vector3D &n,
                double overlap, const Vector3D &previousNormal, bool clampAlways, Vector3D &f) {
    ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    const Contact &fields = c;
    Ball &ball = static_cast<Ball &>(*fields.End1());
    WallLawInput in;
    // The normal arrives in the law's frame already. Positions, velocities, spins, the previous
    // normal and the shear force are in model coordinates and pass through the frame first.
    in.normal = n;
    in.overlap = overlap;
    in.radius = ball.Radius();
    in.mass = ball.Mass();
    in.centre = frame.InPoint(ball.Position());
    in.velocity = frame.In(ball.Velocity());
    in.spin = frame.In(ball.Spin());
    in.wallCentre = frame.InPoint(centre);
    in.wallVelocity = frame.In(wall.Velocity());
    in.wallSpin = frame.In(wall.Spin());
    in.dt = dt;
    // The previous normal may be a reference to the contact's own normal, so it has to be used
    // here, before the record's normal is overwritten below.
    const WallLawStep step = WallLawKinematics(in, frame.In(previousNormal), frame.In(fields.ShearForce()));

    WallLawForces forces;
    if (fields.GetUserModel() != nullptr) {
        const ModelStepResult result = RunContactModel(c, overlap, step.normalSpeed, step.shearVelocity,
                                                       in.wallSpin - in.spin, step.carriedShear, false);
        // Leaves before the sums of ball and wall are changed. The false result also keeps
        // ApplyLaw from adding a radial force.
        if (result.noForce)
            return false;
        forces.appliedShear = result.appliedShear;
        forces.sliding = result.slipped;
        // The normal and shear force are read back from the contact after the model has run; the
        // other values come in its result.
        forces.normalForce = fields.NormalForce();
        forces.shearForce = fields.ShearForce();
        forces.knUsed = result.kn;
        forces.ksUsed = result.ks;
        forces.extraMoment = result.moment;
    } else {
        forces = BuiltinWallLaw(c, step, overlap, ball.Mass(), dt, clampAlways);
    }
    StateRecord &record = c.State();
    // Shear force, normal and point go back in model coordinates, and WallLawTail gets the contact
    // with these already renewed.
    record.shearForce = frame.Out(forces.shearForce);
    record.normal = frame.Out(n);
    record.point = frame.OutPoint(step.point);
    f = WallLawTail(c, step, n, forces, clampAlways);

    // f is the force on the wall in the law's frame; the sums take it in model coordinates. The
    // caller still gets f unturned for the radial force.
    const Vector3D onWall = frame.Out(f);
    const Vector3D ballMoment = frame.Out(Vector3D::Cross(step.arm, f) + forces.extraMoment);
    const Vector3D wallMoment = frame.Out(Vector3D::Cross(step.wallArm, f) + forces.extraMoment);
    // Without a shear stiffness there is no friction work to compute, and the record keeps its old
    // value.
    const bool friction = state.energyOn && forces.ksUsed > 0.0;
    if (friction)
        record.frictionWork = WallFrictionWork(forces, step, dt);
    // With a share target running, the ball, the wall and the energy total are left alone; what
    // they are due is stored in the target instead. Any new contribution must be added to both
    // paths.
    if (ShareTarget *target = RunningShareTarget()) {
        ShareWallLaw(*target, state, ball, c, onWall, ballMoment, wallMoment, friction, forces);
        return true;
    }
    ball.Force() -= onWall;
    ball.AddForceScale(onWall);
    ball.Moment() -= ballMoment;
    // A ball with an image gives the wall half: a force of 10 adds 5 to the wall, while the ball
    // itself takes the full 10.
    const double share = ball.image != nullptr ? 0.5 : 1.0;
    wall.Force() += share * onWall;
    wall.Moment() += share * wallMoment;
    if (friction)
        state.frictionEnergy += record.frictionWork;
    if (state.stiffnessDue)
        AddWallStiffness(record.normal, ball.Radius(), forces.knUsed, forces.ksUsed, ball.StiffnessSum(),
                         ball.RotStiffnessSum());
    return true;
}

} // namespace

void Wall::ApplyLaw(Contact &c, const Vector3D &n, double overlap, const Vector3D &previousNormal,
                    const Matrix3 *local, const Matrix3 *model) {
    Vector3D f;
    // The order of the tests matters: the law must run in every case, and f holds a force only
    // when it returns true. Without a local frame there is no radial force to add.
    if (!ApplyLawIn(c, *this, LawFrame{local, model, origin}, rotationCentre, n, overlap, previousNormal,
                    false, f) ||
        local == nullptr)
        return;
    if (ShareTarget *target = RunningShareTarget()) {
        // The radial force is put off like the rest of the share. Force and normal are stored in
        // the wall's local frame, the form AddRadialForce gets below.
        target->share.radial = 1;
        ContactStiffnessShare &extra = target->Extra();
        extra.radialForce = f;
        extra.radialNormal = n;
        return;
    }
    AddRadialForce(f, n);
}

void ApplyWallLaw(Contact &c, Body &wall, const Vector3D &centre, const Vector3D &n, double overlap,
                  const Vector3D &previousNormal, bool clampAlways) {
    Vector3D f;
    // f is dropped here, since walls in model coordinates take no radial force.
    ApplyLawIn(c, wall, ModelFrame{}, centre, n, overlap, previousNormal, clampAlways, f);
}

// The order of these writes is the file format, and Restore has to follow it field by field.
// Derived types write their own data after this.
void Wall::Save(File &stream) {
    Body::Save(stream);
    WriteVector(stream, origin);
    WriteVector(stream, rotationCentre);
    WriteVector(stream, reservedVectorA);
    stream.WriteF64(reservedValueA);
    stream.WriteF64(reservedValueB);
    stream.WriteU8(edgeCheck);
    stream.WriteU8(centreGiven);
    WriteVector(stream, rotation);
    WriteVector(stream, reservedVectorB);
    stream.WriteU8(maxFriction);
    stream.WriteU8(skipRemap);
    stream.WriteU8(temperatureGiven);
    stream.WriteF64(temperature);
}

void Wall::Restore(File &stream) {
    Body::Restore(stream);
    origin = ReadVector(stream);
    rotationCentre = ReadVector(stream);
    reservedVectorA = ReadVector(stream);
    reservedValueA = stream.ReadF64();
    reservedValueB = stream.ReadF64();
    edgeCheck = stream.ReadU8();
    centreGiven = stream.ReadU8();
    rotation = ReadVector(stream);
    // The rotation just read and the spin from the body's part are checked before the wall can
    // move with them.
    RequireFinite(stream, rotation);
    RequireFinite(stream, Spin());
    reservedVectorB = ReadVector(stream);
    maxFriction = stream.ReadU8();
    skipRemap = stream.ReadU8();
    // Files without a wall temperature leave both fields as they are. Reading them anyway would
    // use up the bytes that come next, such as the axis of a finite wall.
    if (WallTemperatureSaved(RestoredFileVersion(), RestoredFileBuild())) {
        temperatureGiven = stream.ReadU8();
        temperature = stream.ReadF64();
    }
}

// Set once the Wall constructor has finished, so nothing done there can undo it.
FiniteWall::FiniteWall(uint32_t wallId, bool registration) : Wall(wallId, registration) { finite = 1; }

bool FiniteWall::MapToCells() { return MapCorners(&toLocal); }

void FiniteWall::ForceDisplacement(Contact &contact) { ForceDisplacementIn(contact, &toLocal, &toModel); }

Vector3D FiniteWall::ModelNormal(Contact &contact) {
    return Matrix3::Apply(toModel, Wall::ModelNormal(contact));
}

bool FiniteWall::Move() {
    const double dt = ModelState::Instance().timestep;
    Translate(dt);
    // The turn is a first-order step, which lengthens the axis a little, so it is scaled back to
    // unit length: axis (1, 0, 0), spin (0, 0, 1) and dt = 0.1 give (1, 0.1, 0) and then about
    // (0.995, 0.0995, 0).
    axis = Vector3D::Unit(axis + dt * Vector3D::Cross(Spin(), axis));
    rotation += dt * Spin();
    // The part of the rotation about the axis. If 7.0 is wrapped to about 0.717, the rotation
    // loses the difference of one turn along the axis and keeps its other parts.
    const double turned = axis.Dot(rotation);
    axialAngle = WrapAxialAngle(turned);
    // Whole turns about the axis leave the rotation, which so stays small over a long run.
    rotation += (axialAngle - turned) * axis;
    // The matrices must follow the new axis before the hook runs and before the wall is next
    // mapped or its contacts computed.
    BuildFrame(toLocal, toModel);
    AfterMove();
    return AccumulateMove();
}

// Follows a point along the axis instead of the origin, so that a wall turning about a resting
// origin can still reach the tolerance.
bool FiniteWall::AccumulateMove() { return AccumulateFrom(origin + ReachDistance() * axis); }

// The points must differ, or there is no direction to take; PlaceOrCheckAxis tests this first.
// From (0, 0, 0) and (0, 0, 4) come the origin (0, 0, 2), length 4 and axis (0, 0, 1).
// EndsAlongAxis goes back from these to the two points.
void FiniteWall::PlaceBetween(const Vector3D &first, const Vector3D &second, double &length) {
    origin = 0.5 * (first + second);
    length = (second - first).Length();
    axis = Vector3D::Unit(second - first);
}

void FiniteWall::EndsAlongAxis(double length, Vector3D &first, Vector3D &second) const {
    first = origin - (length / 2.0) * axis;
    second = origin + (length / 2.0) * axis;
}

// Takes the wall out of the model as well as reporting the reason. The result is false so that a
// caller can return it directly.
bool FiniteWall::Refuse(String &message, const Message &text) {
    message = String(text.Text());
    Remove();
    return false;
}

// An infinite wall ignores the points, leaves the length alone and needs an axis that is already
// set; a zero axis is refused.
bool FiniteWall::PlaceOrCheckAxis(String &message, bool infinite, const Vector3D &first,
                                  const Vector3D &second, double &length) {
    if (!infinite) {
        if (first == second)
            return Refuse(message, TwoPointsMessage);
        PlaceBetween(first, second, length);
    } else if (axis == Vector3D()) {
        return Refuse(message, NormalMessage);
    }
    return true;
}

void FiniteWall::BuildFrame(Matrix3 &local, Matrix3 &model) const { ::BuildFrame(axis, local, model); }

void FiniteWall::BuildFrameAlternate(Matrix3 &local, Matrix3 &model) const {
    ::BuildFrameAlternate(axis, local, model);
}

void FiniteWall::Save(File &stream) {
    Wall::Save(stream);
    WriteVector(stream, axis);
    stream.WriteF64(axialAngle);
    for (const auto &row : toLocal.m)
        for (double value : row)
            stream.WriteF64(value);
    for (const auto &row : toModel.m)
        for (double value : row)
            stream.WriteF64(value);
}

void FiniteWall::Restore(File &stream) {
    Wall::Restore(stream);
    axis = ReadVector(stream);
    axialAngle = stream.ReadF64();
    // The angle is checked before it is wrapped, as wrapping has no meaning for a value that is
    // not finite.
    RequireFinite(stream, axialAngle);
    axialAngle = WrapAxialAngle(axialAngle);
    // The matrices come from the file row by row and are not rebuilt from the axis, so the element
    // order must match Save.
    for (auto &row : toLocal.m)
        for (double &value : row)
            value = stream.ReadF64();
    for (auto &row : toModel.m)
        for (double &value : row)
            value = stream.ReadF64();
}
