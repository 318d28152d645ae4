#include "model/hotpath/BallMotion.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/ContactSearchPlan.h"
#include "model/contacts/Contact.h"
#include "model/cycle/CycleThreads.h"
#include "model/cycle/ModelState.h"
#include "model/cycle/MotionFault.h"
#include "model/hotpath/BallStore.h"
#include "model/hotpath/ContactShare.h"
#include "model/hotpath/ListedSlots.h"
#include "model/hotpath/lanes/MotionLanes.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"
#include "model/space/CellSpace.h"
#include "model/space/PeriodicSpaceOf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <vector>

namespace {

// The x and y components in the two lanes of one register: each packed operation gives every lane
// the bits of the scalar operation, so x and y take one instruction where they took two.
using Pair = double __attribute__((vector_size(16)));
using PairBits = int64_t __attribute__((vector_size(16)));

Pair LoadXY(const Vector3D &v) {
    Pair p;
    std::memcpy(&p, &v.x, sizeof p);
    return p;
}

void StoreXY(Vector3D &v, Pair p) { std::memcpy(&v.x, &p, sizeof p); }

// std::fabs on each lane: the sign bit cleared.
Pair Abs(Pair p) {
    const PairBits magnitude = {INT64_MAX, INT64_MAX};
    return reinterpret_cast<Pair>(reinterpret_cast<PairBits>(p) & magnitude);
}

Pair Damped(Pair old, Pair increment, double damping) {
    const Pair zero = {0.0, 0.0};
    const Pair undamped = old + increment;
    const Pair sign = old < zero ? Pair{-1.0, -1.0} : Pair{1.0, 1.0};
    const Pair damped = undamped - damping * sign * Abs(increment);
    return damped * old > zero ? damped : undamped;
}

// The model values the law of motion reads for every ball, read once per walk and again after
// anything that may run user code.
struct MotionConstants {
    double dt;
    Vector3D gravity;
    double tolerance;
    bool imagesPossible;
    bool energy;
    bool imageRecords; // some body has an image record

    explicit MotionConstants(const ModelState &state)
        : dt(state.timestep), gravity(state.gravity), tolerance(state.tolerance),
          imagesPossible(state.periodicOn != 0 || state.brickOn != 0), energy(state.energyOn != 0),
          imageRecords(BallImage::AnyLive()) {}
};

// The walk's running totals, kept out of the model until the walk ends or user code may run.
struct MotionTotals {
    double sum;
    int32_t count;
    double maxUnbalanced;

    // A free axis's unbalanced force.
    void Add(double unbalanced) {
        ++count;
        sum += unbalanced;
        if (unbalanced > maxUnbalanced)
            maxUnbalanced = unbalanced;
    }
};

// The ball's mass terms, read once a ball.
struct MassTerms {
    double mass;
    double scaledMass;
    double damping;
};

// One free axis: the velocity from the unbalanced force, which adds to the totals; the axis's body
// forces add to the force scale.
template <class Totals>
inline void Accelerate(double &v, double force, double applied, double extra, double g, const MassTerms &m,
                       double dt, Totals &totals, double &forceScale) {
    const double gravityForce = g * m.mass;
    const double total = force + applied + extra + gravityForce;
    const double a = total / m.scaledMass;
    v = DampedUpdate(v, dt * a, m.damping);
    totals.Add(std::fabs(m.scaledMass * a));
    forceScale += std::fabs(applied) + std::fabs(gravityForce) + std::fabs(extra);
}

// Accelerate for x and y together, both free; the totals take x's terms before y's.
template <class Totals>
inline void AccelerateXY(Vector3D &velocity, const Vector3D &force, const GeneralBall::Loads &loads,
                         Pair gravity, const MassTerms &m, double dt, Totals &totals, double &forceScale) {
    const Pair applied = LoadXY(loads.appliedForce);
    const Pair extra = LoadXY(loads.extraForce);
    const Pair gravityForce = gravity * m.mass;
    const Pair total = LoadXY(force) + applied + extra + gravityForce;
    const Pair a = total / m.scaledMass;
    StoreXY(velocity, Damped(LoadXY(velocity), dt * a, m.damping));
    const Pair unbalanced = Abs(m.scaledMass * a);
    const Pair scale = Abs(applied) + Abs(gravityForce) + Abs(extra);
    for (int lane = 0; lane < 2; ++lane) {
        totals.Add(unbalanced[lane]);
        forceScale += scale[lane];
    }
}

// One axis's step of the position; true when its shift since the last mapping reached the tolerance.
inline bool Displace(double v, double dt, double &position, double &displacement, double &shift,
                     double tolerance) {
    const double dx = dt * v;
    position += dx;
    displacement += dx;
    shift += dx;
    return std::fabs(shift) >= tolerance;
}

inline void Rotate(double &w, double applied, double moment, double scaledInertia, double dt,
                   double damping) {
    w = DampedUpdate(w, (applied + moment) / scaledInertia * dt, damping);
}

// Whether every component of the new position and spin is finite, the velocity having gone into the
// position by a finite step above 0. Their sum is finite when all are; where it is not (or overflowed)
// each is looked at.
inline bool FiniteMotion(const Vector3D &p, const Vector3D &w) {
    return std::isfinite(((p.x + p.y) + (p.z + w.x)) + (w.y + w.z)) ||
           (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(w.x) &&
            std::isfinite(w.y) && std::isfinite(w.z));
}

// One ball's translation and rotation; true when it has moved a tolerance since its last mapping. A ball
// whose new motion would not be finite keeps its old one and adds no terms (MotionFault). Inlined into
// both walks: a call a ball costs more than the branches it would save.
template <class Totals>
[[gnu::always_inline]] inline bool MoveBall(Ball &ball, const MotionConstants &k, Totals &totals) {
    const double dt = k.dt;
    const MassTerms m{ball.Mass(), ball.ScaledMass(), ball.Damping()};
    Vector3D v = ball.Velocity();
    const Vector3D &f = ball.Force();
    const GeneralBall::Loads &loads = ball.MotionLoads();
    const Vector3D &applied = loads.appliedForce;
    const Vector3D &extra = loads.extraForce;
    Totals terms = totals;
    double forceScale = ball.ForceScale();
    if (ball.VelocityFixed()[0] != 1 && ball.VelocityFixed()[1] != 1) {
        AccelerateXY(v, f, loads, LoadXY(k.gravity), m, dt, terms, forceScale);
    } else {
        if (ball.VelocityFixed()[0] != 1)
            Accelerate(v.x, f.x, applied.x, extra.x, k.gravity.x, m, dt, terms, forceScale);
        if (ball.VelocityFixed()[1] != 1)
            Accelerate(v.y, f.y, applied.y, extra.y, k.gravity.y, m, dt, terms, forceScale);
    }
    if (ball.VelocityFixed()[2] != 1)
        Accelerate(v.z, f.z, applied.z, extra.z, k.gravity.z, m, dt, terms, forceScale);
    ball.ForceScale() = forceScale;
    Vector3D p = ball.Position();
    Vector3D d = ball.Displacement();
    Vector3D s = ball.MapShift();
    const Pair dxy = dt * LoadXY(v);
    StoreXY(p, LoadXY(p) + dxy);
    StoreXY(d, LoadXY(d) + dxy);
    const Pair sxy = LoadXY(s) + dxy;
    StoreXY(s, sxy);
    const Pair shiftXY = Abs(sxy);
    const bool remapXY = shiftXY[0] >= k.tolerance || shiftXY[1] >= k.tolerance;
    const bool remapZ = Displace(v.z, dt, p.z, d.z, s.z, k.tolerance);
    Vector3D w = ball.Spin();
    const Vector3D &am = loads.appliedMoment;
    Vector3D &mo = ball.Moment();
    const double inertia = ball.ScaledInertia();
    if (ball.SpinFixed()[0] != 1 && ball.SpinFixed()[1] != 1) {
        StoreXY(w, Damped(LoadXY(w), (LoadXY(am) + LoadXY(mo)) / inertia * dt, m.damping));
    } else {
        if (ball.SpinFixed()[0] != 1)
            Rotate(w.x, am.x, mo.x, inertia, dt, m.damping);
        if (ball.SpinFixed()[1] != 1)
            Rotate(w.y, am.y, mo.y, inertia, dt, m.damping);
    }
    if (ball.SpinFixed()[2] != 1)
        Rotate(w.z, am.z, mo.z, inertia, dt, m.damping);
    mo = Vector3D();
    if (!FiniteMotion(p, w)) [[unlikely]] {
        CurrentMotionFault().Note(MotionFault::BallMotion, ball.id);
        return false;
    }
    totals = terms;
    ball.Velocity() = v;
    ball.Position() = p;
    ball.Displacement() = d;
    ball.MapShift() = s;
    ball.Spin() = w;
    return remapXY || remapZ;
}

// The ball's terms of the kinetic energy and of the work of the body forces in this step.
struct EnergyTerms {
    double kinetic = 0.0;
    double work = 0.0;

    EnergyTerms() = default;
    EnergyTerms(const ModelState &state, const Ball &ball) {
        const Vector3D &v = ball.Velocity();
        const Vector3D &w = ball.Spin();
        kinetic = 0.5 * (ball.ScaledMass() * v.Dot(v) + ball.ScaledInertia() * w.Dot(w));
        const GeneralBall::Loads &loads = ball.MotionLoads();
        work = state.timestep * (loads.appliedMoment.Dot(w) + ball.Mass() * state.gravity.Dot(v) +
                                 (loads.extraForce + loads.appliedForce).Dot(v));
    }

    void AddTo(ModelState &state) const {
        state.kineticEnergy += kinetic;
        state.bodyWork += work;
    }
};

void AddEnergy(ModelState &state, const Ball &ball) { EnergyTerms(state, ball).AddTo(state); }

// A walk in list order: the model values it reads, its totals and what follows each ball's motion.
struct OrderedWalk {
    ModelState &state;
    MotionConstants constants;
    MotionTotals totals;
    CellSpace &space;

    OrderedWalk(ModelState &model, double sum, int32_t count)
        : state(model), constants(model), totals{sum, count, model.maxUnbalanced},
          space(CellSpace::Instance()) {
        state.kineticEnergy = 0.0;
    }

    // The ball's energy and image once it moved.
    void Record(Ball &ball) {
        if (constants.energy)
            AddEnergy(state, ball);
        if (constants.imageRecords && ball.image != nullptr)
            CopyToBallImage(*ball.image, ball.Velocity(), ball.Position(), ball.Spin());
    }

    // The ball's re-mapping when it moved a tolerance, then its energy and its image.
    void AfterMotion(Ball &ball, bool remap) {
        if (remap) {
            // Contact detection may run user code, which may read and change the model.
            state.maxUnbalanced = totals.maxUnbalanced;
            if (state.periodicOn)
                ball.RemapImages();
            space.OnObjectMoved(ball);
            constants = MotionConstants(state);
            totals.maxUnbalanced = state.maxUnbalanced;
        }
        Record(ball);
    }

    // One ball's whole step on its own; then(ball) follows.
    template <class Then> void Step(Ball &ball, const Then &then) {
        AfterMotion(ball, MoveBall(ball, constants, totals));
        then(ball);
    }

    void Finish(double &sum, int32_t &count) const {
        sum = totals.sum;
        count = totals.count;
        state.maxUnbalanced = totals.maxUnbalanced;
    }
};

// The law of motion for every ball that is not an image; then(ball) follows each moved ball's step.
template <class Then> void LawOfMotionWalk(double &sum, int32_t &count, const Then &then) {
    OrderedWalk walk(ModelState::Instance(), sum, count);
    ForEachBallAhead(BallList::Instance().Sequence(), [&](Ball &ball) {
        if (walk.constants.imagesPossible && ball.IsImage())
            return;
        walk.Step(ball, then);
    });
    walk.Finish(sum, count);
}

// The running values of a ratio walk, kept out of the model until the walk ends.
struct RatioWalk {
    RatioSums sums;
    double maxUnbalanced;
    double maxRatio;
    Vector3D gravity;
};

inline double AxisUnbalanced(double g, double mass, double applied, double force) {
    return std::fabs(g * mass + applied + force);
}

// One ball's ratio terms, for a walk that adds them later in list order.
struct RatioTerms {
    double unbalanced;
    double forceScale;
    bool counted;

    void AddTo(RatioWalk &walk) const {
        if (counted)
            AddCounted(walk, forceScale > MotionLanes::SmallForceScale ? unbalanced / forceScale : 0.0);
    }
    // The terms of a ball that counts, whose local ratio is known.
    void AddCounted(RatioWalk &walk, double ratio) const {
        RatioSums &sums = walk.sums;
        sums.unbalanced += unbalanced;
        if (unbalanced >= walk.maxUnbalanced)
            walk.maxUnbalanced = unbalanced;
        sums.forceScale += forceScale;
        if (ratio >= walk.maxRatio)
            walk.maxRatio = ratio;
        ++sums.count;
    }
};

inline RatioTerms BallRatioTerms(const Ball &ball, const Vector3D &g) {
    const uint8_t *fixed = ball.VelocityFixed();
    if (fixed[0] == 1 && fixed[1] == 1 && fixed[2] == 1)
        return RatioTerms{0.0, 0.0, false};
    const double mass = ball.Mass();
    const Vector3D &applied = ball.MotionLoads().appliedForce;
    const Vector3D &force = ball.Force();
    double u = 0.0;
    if (fixed[0] != 1 && fixed[1] != 1) {
        const Pair xy = Abs(LoadXY(g) * mass + LoadXY(applied) + LoadXY(force));
        u += xy[0];
        u += xy[1];
    } else {
        if (fixed[0] != 1)
            u += AxisUnbalanced(g.x, mass, applied.x, force.x);
        if (fixed[1] != 1)
            u += AxisUnbalanced(g.y, mass, applied.y, force.y);
    }
    if (fixed[2] != 1)
        u += AxisUnbalanced(g.z, mass, applied.z, force.z);
    return RatioTerms{u, ball.ForceScale(), true};
}

inline void AddRatioTerms(const Ball &ball, RatioWalk &walk) {
    BallRatioTerms(ball, walk.gravity).AddTo(walk);
}

// Zeroes the ball's force and force scale; true when it has bending pairs.
bool ClearForceSums(Ball &ball) {
    ball.Force() = Vector3D();
    ball.ForceScale() = 0.0;
    return ball.bending != nullptr;
}

void ApplyAllBending() {
    BallList::Instance().ForEach([](Ball &ball) { ball.ApplyBending(); });
}

// A ball's force sums before the threaded walk cleared them.
struct SavedForce {
    Vector3D force;
    double forceScale;
};

// The force sums of up to four balls before the one-thread fused walk cleared them; the lanes write them
// in place.
struct SavedQuad {
    MotionLanesForces sums;
    Ball *balls[MotionLanes::Width];
    int count;
};

// The force sums of the balls the one-thread fused walk has cleared, for an error: by quad as the lanes
// left them, and one at a time for a ball that took its step on its own. A step where every ball
// re-maps (a bed falling as one) takes them all one at a time: a quad each would hold them at six times
// the bytes, and the peak memory with them.
class SavedForces {
public:
    void Start(std::size_t balls) {
        const std::size_t quads = balls / MotionLanes::Width + 1;
        if (saved_.size() < quads)
            saved_.resize(quads);
        count_ = 0;
        lone_.clear();
        lone_.reserve(balls); // touched only as balls are added: no copies as it grows
    }
    // Room for the next quad; good until the next call.
    SavedQuad &Next() {
        if (count_ == saved_.size())
            saved_.resize(count_ + count_ / 8 + 1);
        return saved_[count_++];
    }
    // Gives the last quad back: its lanes committed no ball.
    void DropLast() { --count_; }
    // One ball's, cleared on its own.
    void Add(Ball &ball) { lone_.push_back({&ball, {ball.Force(), ball.ForceScale()}}); }
    // The forces as the two walks leave them: uncleared. Each ball is saved once, so the order is free.
    void Restore() const {
        for (std::size_t i = 0; i < count_; ++i) {
            const SavedQuad &quad = saved_[i];
            for (int l = 0; l < quad.count; ++l) {
                quad.balls[l]->Force() =
                    Vector3D(quad.sums.force[0][l], quad.sums.force[1][l], quad.sums.force[2][l]);
                quad.balls[l]->ForceScale() = quad.sums.forceScale[l];
            }
        }
        for (const Lone &one : lone_) {
            one.ball->Force() = one.sums.force;
            one.ball->ForceScale() = one.sums.forceScale;
        }
    }

private:
    struct Lone {
        Ball *ball;
        SavedForce sums;
    };

    std::vector<SavedQuad> saved_;
    std::size_t count_ = 0;
    std::vector<Lone> lone_;
};

// What one ball's step leaves for the walk in list order, in 48 bytes: the team writes every ball's and
// one thread reads them all. The energy terms, when traced, lie apart.
struct BallStep {
    double unbalanced[3]; // the free axes' unbalanced forces, in axis order
    double ratioUnbalanced;
    double forceScale;
    uint8_t axes; // of unbalanced
    bool counted; // the ratio terms count
    bool remap;
    bool bending;
    bool image;

    void Add(double value) { unbalanced[axes++] = value; }
    void AddAxesTo(MotionTotals &totals) const {
        for (uint8_t axis = 0; axis < axes; ++axis)
            totals.Add(unbalanced[axis]);
    }
    void SetRatio(const RatioTerms &ratio) {
        ratioUnbalanced = ratio.unbalanced;
        forceScale = ratio.forceScale;
        counted = ratio.counted;
    }
    RatioTerms Ratio() const { return RatioTerms{ratioUnbalanced, forceScale, counted}; }
};
static_assert(sizeof(BallStep) == 48);

// The loads of a ball whose record has no loads flag.
alignas(32) constexpr double NoLoads[9] = {};

// The hot records of a sequence's balls by place (null for a hole), so that a walk in list order reads no
// ball object; made again once the list's places or the store's records move.
class RecordsByPlace {
public:
    const std::vector<BallHotRecord *> &Of(const BallList &list, const std::vector<ListNode *> &sequence) {
        const uint64_t placement = BallStore::Instance().Placement();
        if (list.Revision() == revision_ && placement == placement_ && records_.size() == sequence.size())
            return records_;
        records_.resize(sequence.size());
        for (std::size_t i = 0; i < sequence.size(); ++i)
            records_[i] = sequence[i] != nullptr ? static_cast<Ball *>(sequence[i])->HotRecord() : nullptr;
        revision_ = list.Revision();
        placement_ = placement;
        return records_;
    }

private:
    std::vector<BallHotRecord *> records_;
    uint64_t revision_ = 0;
    uint64_t placement_ = 0;
};

// The balls of the list by place, their records from a RecordsByPlace table: no object is read.
struct TabledBalls {
    const std::vector<ListNode *> &sequence;
    // The table's records, held apart from the table: the lanes' stores might change a vector's own
    // pointers for all g++ knows, and it would load them again for every ball.
    BallHotRecord *const *records;

    // Always inlined, as every function of prefetches alone: g++ takes one out of line for a function
    // without effect and drops its calls.
    [[gnu::always_inline]] void Prefetch(std::size_t i, std::size_t end) const {
        constexpr std::size_t BallsAhead = 8;
        if (i + BallsAhead >= end)
            return;
        List::PrefetchLines(records[i + BallsAhead], sizeof(BallHotRecord));
    }
    Ball *At(std::size_t i, std::size_t &place) const {
        place = i;
        return static_cast<Ball *>(sequence[i]);
    }
    BallHotRecord *Record(std::size_t i, Ball &) const { return records[i]; }
};

// Asks for the lines of [from, from + bytes) to be written: owned by this core when the stores come, so
// that they need not wait for the other cores' copies to go. PREFETCHW, which g++ emits only for
// processors it knows to have it; those without take it as a no-op.
[[gnu::always_inline]] inline void PrefetchForWrite(const void *from, std::size_t bytes) {
    const char *at = static_cast<const char *>(from);
    for (std::size_t line = 0; line < bytes; line += 64)
        asm volatile("prefetchw %0" : : "m"(at[line]));
}

// The listed balls by store slot, each with its place in the list from a ListedSlots table: the walk
// reads the store's records and owners and the table, no ball object.
struct SlottedBalls {
    const BallStore &store;
    BallStore::View records;
    const uint32_t *places;

    // Always inlined: out of line g++ takes it for a function without effect and drops its calls.
    [[gnu::always_inline]] void Prefetch(std::size_t s, std::size_t end) const {
        constexpr std::size_t BallsAhead = 8;
        if (s + BallsAhead < end)
            PrefetchForWrite(&records[static_cast<BallSlot>(s + BallsAhead)], sizeof(BallHotRecord));
    }
    // The ball of slot s when the list holds it, or null.
    Ball *At(std::size_t s, std::size_t &place) const {
        if (places[s] == ListedSlots::NoPlace)
            return nullptr;
        place = places[s];
        return static_cast<Ball *>(store.Owner(static_cast<BallSlot>(s)));
    }
    BallHotRecord *Record(std::size_t s, Ball &) const { return &records[static_cast<BallSlot>(s)]; }
};

// Up to four balls in the lanes, with their places in the list.
struct Quad {
    Ball *balls[MotionLanes::Width];
    std::size_t places[MotionLanes::Width];
    int count = 0;

    // The next balls of [from, end) of source (SlottedBalls, TabledBalls) into the lanes, whose
    // records (and objects, where the source reads them) are fetched ahead; the index after the last taken.
    template <class Balls>
    std::size_t Take(const Balls &source, std::size_t from, std::size_t end, MotionLanes &lanes) {
        static_assert(sizeof(GeneralBall::Loads) == 9 * sizeof(double));
        count = 0;
        lanes.anyLoads = false;
        std::size_t i = from;
        for (; i < end && count < MotionLanes::Width; ++i) {
            source.Prefetch(i, end);
            std::size_t place = 0;
            Ball *taken = source.At(i, place);
            if (taken == nullptr)
                continue;
            Ball &ball = *taken;
            balls[count] = &ball;
            places[count] = place;
            BallHotRecord *record = source.Record(i, ball);
            lanes.records[count] = record;
            if (record->loads != 0) {
                lanes.loads[count] = &ball.MotionLoads().appliedForce.x;
                lanes.anyLoads = true;
            } else {
                lanes.loads[count] = NoLoads;
            }
            ++count;
        }
        lanes.count = count;
        return i;
    }
};

void SetLaneConstants(MotionLanes &lanes, const MotionConstants &k, const Vector3D &ratioGravity) {
    lanes.timestep = k.dt;
    lanes.tolerance = k.tolerance;
    for (int axis = 0; axis < 3; ++axis) {
        lanes.gravity[axis] = k.gravity.Component(axis);
        lanes.ratioGravity[axis] = ratioGravity.Component(axis);
    }
}

// The lane's unbalanced forces, free axis by free axis, to totals (MotionTotals or BallStep).
template <class Totals>
[[gnu::always_inline]] inline void AddLaneAxes(const MotionLanes &lanes, int lane, Totals &totals) {
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis)
        if ((lanes.free[axis] >> lane) & 1u)
            totals.Add(lanes.unbalanced[axis][lane]);
}

RatioTerms LaneRatioTerms(const MotionLanes &lanes, int lane) {
    const bool counted = ((lanes.free[0] | lanes.free[1] | lanes.free[2]) >> lane) & 1u;
    if (!counted)
        return RatioTerms{0.0, 0.0, false};
    return RatioTerms{lanes.ratioUnbalanced[lane], lanes.Kept().forceScale[lane], true};
}

// The lanes' balls [0, committed) in list order: their unbalanced forces to totals and their ratio
// terms to ratios, in the order of the two walks; AllFree when every one of them is free along every
// axis, which needs no test of an axis.
template <bool AllFree>
[[gnu::always_inline]] inline void AddLaneTerms(const MotionLanes &lanes, MotionTotals &totals,
                                                RatioWalk &ratios) {
    for (int l = 0; l < lanes.committed; ++l) {
        if constexpr (AllFree) {
#pragma GCC unroll 3
            for (int axis = 0; axis < 3; ++axis)
                totals.Add(lanes.unbalanced[axis][l]);
            const RatioTerms terms{lanes.ratioUnbalanced[l], lanes.Kept().forceScale[l], true};
            terms.AddCounted(ratios, lanes.ratio[l]);
        } else {
            AddLaneAxes(lanes, l, totals);
            const RatioTerms terms = LaneRatioTerms(lanes, l);
            if (terms.counted)
                terms.AddCounted(ratios, lanes.ratio[l]);
        }
    }
}

[[gnu::cold, gnu::noinline]] void NoteStuck(int32_t id) {
    CurrentMotionFault().Note(MotionFault::BallMotion, id);
}

// The fused walk on one thread, four balls at a time in the lanes; each ball's terms added in list order
// as the lanes left them. The first ball of a quad to re-map takes its whole step on its own at its turn:
// its contact detection may run user code, which may change the balls after it, so they are taken again
// from what it left.
void MoveAndGatherInLanes(const std::vector<ListNode *> &balls, double &sum, int32_t &count,
                          RatioWalk &ratios, SavedForces &saved) {
    OrderedWalk walk(ModelState::Instance(), sum, count);
    const auto gather = [&](Ball &ball) {
        AddRatioTerms(ball, ratios);
        saved.Add(ball);
        ClearForceSums(ball);
    };
    const MotionLanesFunction run = WidestMotionLanes();
    MotionLanes lanes;
    lanes.stopAtRemap = true;
    SetLaneConstants(lanes, walk.constants, ratios.gravity);
    Quad quad;
    const BallList &list = BallList::Instance();
    static RecordsByPlace table;
    const std::vector<BallHotRecord *> *records = &table.Of(list, balls);
    // The totals in registers, out of the walk while no code outside this loop may read them.
    MotionTotals totals = walk.totals;
    RatioWalk terms = ratios;
    // The re-mapping may run user code, which may add balls.
    for (std::size_t i = 0; i < balls.size();) {
        const std::size_t next = quad.Take(TabledBalls{balls, records->data()}, i, balls.size(), lanes);
        if (quad.count == 0)
            break;
        SavedQuad &kept = saved.Next();
        lanes.kept = &kept.sums;
        run(lanes);
        kept.count = lanes.committed;
        const unsigned committed = (1u << lanes.committed) - 1;
        if ((lanes.stuck & committed) != 0) [[unlikely]]
            NoteStuck(quad.balls[std::countr_zero(lanes.stuck & committed)]->id);
        if ((lanes.free[0] & lanes.free[1] & lanes.free[2] & committed) == committed)
            AddLaneTerms<true>(lanes, totals, terms);
        else
            AddLaneTerms<false>(lanes, totals, terms);
        std::copy(quad.balls, quad.balls + MotionLanes::Width, kept.balls);
        if (walk.constants.energy || walk.constants.imageRecords)
            for (int l = 0; l < lanes.committed; ++l)
                walk.Record(*quad.balls[l]);
        if (lanes.committed == quad.count) {
            i = next;
            continue;
        }
        if (lanes.committed == 0)
            saved.DropLast();
        walk.totals = totals;
        ratios = terms;
        walk.Step(*quad.balls[lanes.committed], gather);
        totals = walk.totals;
        terms = ratios;
        records = &table.Of(list, balls);
        SetLaneConstants(lanes, walk.constants, ratios.gravity);
        i = quad.places[lanes.committed] + 1;
    }
    walk.totals = totals;
    ratios = terms;
    walk.Finish(sum, count);
}

// A ball listed again before its step took its step's shift from a cleared map shift: its shift
// and its remap test as the one-thread walk gives them. (A ball a relist could not map keeps its shift.)
void ShiftAfterRelist(Ball &ball, const MotionConstants &k, bool &remap) {
    const Vector3D &shift = ball.MapShift();
    if (shift.x != 0.0 || shift.y != 0.0 || shift.z != 0.0)
        return;
    const Pair sxy = LoadXY(Vector3D()) + k.dt * LoadXY(ball.Velocity());
    const double sz = 0.0 + k.dt * ball.Velocity().z;
    StoreXY(ball.MapShift(), sxy);
    ball.MapShift().z = sz;
    const Pair shiftXY = Abs(sxy);
    remap = shiftXY[0] >= k.tolerance || shiftXY[1] >= k.tolerance || std::fabs(sz) >= k.tolerance;
}

// The balls are moved in chunks of store slots, each a task that the next thread free takes.
constexpr std::size_t BallChunk = 256;

// The steps of a threaded walk, kept between steps; a one-thread run never makes them. The team writes
// what each ball leaves by its store slot, so that a block or chunk of slots writes lines of its own; the
// walk in list order finds a ball's slot in the table.
struct ThreadedWalk {
    std::vector<BallStep> steps;
    std::vector<EnergyTerms> energies;         // while the energy is traced
    std::vector<Vector3D> held;                // the position a ball does not show: its old or its new one
    std::vector<SavedForce> forces;            // the force sums before they were cleared, for an error
    std::vector<std::size_t> firsts;           // by chunk: its first place to re-map
    std::vector<std::size_t> stuck;            // by chunk: its first place whose motion is not finite
    std::vector<std::vector<uint32_t>> remaps; // by chunk: the places of its balls to re-map
    std::vector<uint32_t> remapped;            // the places to re-map, in list order
    std::vector<uint32_t> around;              // the slots a re-map's search may read, at their old positions
    ListedSlots slots;
    ContactSearchPlan plan;

    HeldPositions Held() const { return HeldPositions{held.data(), slots.Slots()}; }
};

// What every range of a threaded walk reads, taken once a step.
struct RangeMotion {
    const MotionConstants &constants;
    const ModelState &state;
    Vector3D gravity; // the ratio terms'
    bool bendingPairs;
    SlottedBalls source;
};

// With fewer balls to re-map in a step their contact searches run at their turns: reading them ahead
// would cost more than it saves.
constexpr std::size_t SearchesAhead = 16;

// Fewer balls than this between two re-mappings are put back at their new positions by one thread.
constexpr std::size_t ParallelRestore = 4096;

// The steps of the balls this many places ahead are fetched in the walk in list order.
constexpr std::size_t StepsAhead = 8;

// Balls [from, to) of the list back at their new positions.
void ShowNewPositions(const std::vector<ListNode *> &balls, const ThreadedWalk &walk, std::size_t from,
                      std::size_t to) {
    const BallStore::View records = BallStore::Instance().Records();
    const uint32_t *slots = walk.slots.Slots();
    const auto show = [&](std::size_t j) {
        if (balls[j] != nullptr)
            records[slots[j]].position = walk.held[slots[j]];
    };
    if (to - from < ParallelRestore) {
        for (std::size_t j = from; j < to; ++j)
            show(j);
        return;
    }
#pragma omp taskloop num_tasks(TaskloopTasks(to - from, 4 * BallChunk)) default(shared)
    for (std::size_t j = from; j < to; ++j)
        show(j);
}

// Where a range writes what each ball leaves, by slot. Taken out of the vectors once a range, as g++ would
// load a vector's pointers again after every store.
struct StepArrays {
    BallStep *steps;
    EnergyTerms *energies;
    Vector3D *held;
    SavedForce *forces;

    explicit StepArrays(ThreadedWalk &walk)
        : steps(walk.steps.data()), energies(walk.energies.data()), held(walk.held.data()),
          forces(walk.forces.data()) {}

    // The held positions' lines of slots [from, from + count) asked for ahead, to be written: the
    // positions are read again in this step only after a re-map, by then from any core.
    [[gnu::always_inline]] void PrefetchSlots(std::size_t from, std::size_t count) const {
        PrefetchForWrite(held + from, count * sizeof(Vector3D));
    }
};

// Writes 8-byte words past the caches (MOVNTI): lines that a range writes whole and that another core
// reads once, or only after an error, need not be owned by this core first. The range ends with a
// store fence, so that the walk in list order finds them.
[[gnu::always_inline]] inline void StreamWords(void *to, const uint64_t *words, int count) {
    long long *at = static_cast<long long *>(to);
    for (int i = 0; i < count; ++i)
        _mm_stream_si64(at + i, static_cast<long long>(words[i]));
}

// The lane's step, every byte of it written past the caches: the free axes' unbalanced forces first (zeros
// after them), then the ratio terms and the flags.
[[gnu::always_inline]] inline void StreamStep(BallStep &step, const MotionLanes &lanes, int lane, bool remap,
                                              bool bending, bool image) {
    static_assert(offsetof(BallStep, ratioUnbalanced) == 24 && offsetof(BallStep, forceScale) == 32 &&
                  offsetof(BallStep, axes) == 40 && offsetof(BallStep, counted) == 41 &&
                  offsetof(BallStep, remap) == 42 && offsetof(BallStep, bending) == 43 &&
                  offsetof(BallStep, image) == 44 && std::endian::native == std::endian::little);
    uint64_t words[6] = {};
    uint64_t axes = 0;
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis)
        if ((lanes.free[axis] >> lane) & 1u)
            words[axes++] = std::bit_cast<uint64_t>(lanes.unbalanced[axis][lane]);
    const RatioTerms ratio = LaneRatioTerms(lanes, lane);
    words[3] = std::bit_cast<uint64_t>(ratio.unbalanced);
    words[4] = std::bit_cast<uint64_t>(ratio.forceScale);
    words[5] = axes | uint64_t{ratio.counted} << 8 | uint64_t{remap} << 16 | uint64_t{bending} << 24 |
               uint64_t{image} << 32;
    StreamWords(&step, words, 6);
}

// The lane's force sums before they were cleared, past the caches.
[[gnu::always_inline]] inline void StreamSavedForce(SavedForce &to, const MotionLanes &lanes, int lane) {
    const MotionLanesForces &kept = lanes.Kept();
    const uint64_t words[4] = {
        std::bit_cast<uint64_t>(kept.force[0][lane]), std::bit_cast<uint64_t>(kept.force[1][lane]),
        std::bit_cast<uint64_t>(kept.force[2][lane]), std::bit_cast<uint64_t>(kept.forceScale[lane])};
    StreamWords(&to, words, 4);
}

// The slots whose lines a range asks for ahead of its lanes.
constexpr std::size_t WritesAhead = 16;

// The balls of slots [from, end), four at a time in the lanes: their terms, old positions and forces
// kept by slot, the places of those to re-map in remaps; the first such place, or SIZE_MAX. stuck takes
// the first place whose motion would not be finite, or SIZE_MAX.
std::size_t MoveRange(ThreadedWalk &walk, const RangeMotion &motion, std::size_t from, std::size_t end,
                      std::vector<uint32_t> &remaps, std::size_t &stuck) {
    std::size_t first = SIZE_MAX;
    stuck = SIZE_MAX;
    remaps.clear();
    const MotionLanesFunction run = WidestMotionLanes();
    MotionLanes lanes;
    SetLaneConstants(lanes, motion.constants, motion.gravity);
    const BallHotRecord *const base = &motion.source.records[0];
    const StepArrays arrays(walk);
    arrays.PrefetchSlots(from, std::min(WritesAhead, end - from));
    Quad quad;
    std::size_t slots[MotionLanes::Width];
    for (std::size_t i = from; i < end;) {
        const std::size_t taken = i;
        i = quad.Take(motion.source, i, end, lanes);
        if (quad.count == 0)
            break;
        if (taken + WritesAhead < end)
            arrays.PrefetchSlots(taken + WritesAhead, std::min(i - taken, end - taken - WritesAhead));
        for (int l = 0; l < quad.count; ++l) {
            slots[l] = static_cast<std::size_t>(lanes.records[l] - base);
            arrays.held[slots[l]] = lanes.records[l]->position;
        }
        run(lanes);
        // The lanes go in slot order: the first place may be any stuck lane's.
        for (unsigned left = lanes.stuck; left != 0; left &= left - 1)
            stuck = std::min(stuck, quad.places[std::countr_zero(left)]);
        for (int l = 0; l < quad.count; ++l) {
            const Ball &ball = *quad.balls[l];
            const std::size_t slot = slots[l];
            const bool remap = ((lanes.remap >> l) & 1u) != 0;
            if (remap) {
                first = std::min(first, quad.places[l]);
                remaps.push_back(static_cast<uint32_t>(quad.places[l]));
            }
            if (motion.constants.energy)
                arrays.energies[slot] = EnergyTerms(motion.state, ball);
            StreamStep(arrays.steps[slot], lanes, l, remap, motion.bendingPairs && ball.bending != nullptr,
                       motion.constants.imageRecords && ball.image != nullptr);
            StreamSavedForce(arrays.forces[slot], lanes, l);
        }
    }
    _mm_sfence();
    return first;
}

// The balls from place `first` of n on shown at their old positions; held keeps their new ones.
void HoldNewPositions(ThreadedWalk &walk, std::size_t first, std::size_t n) {
    if (first >= n)
        return;
    const BallStore::View records = BallStore::Instance().Records();
    const uint32_t *places = walk.slots.Places();
    const std::size_t slots = walk.slots.SlotCount();
#pragma omp taskloop num_tasks(TaskloopTasks(slots, 4 * BallChunk)) default(shared)
    for (std::size_t s = 0; s < slots; ++s)
        if (places[s] != ListedSlots::NoPlace && places[s] >= first)
            std::swap(records[static_cast<BallSlot>(s)].position, walk.held[s]);
}

// Once every ball has moved: the first place of all to re-map (n for none); the places to re-map in list
// order.
std::size_t GatherRemaps(ThreadedWalk &walk, std::size_t n) {
    walk.remapped.clear();
    for (const std::vector<uint32_t> &remaps : walk.remaps)
        walk.remapped.insert(walk.remapped.end(), remaps.begin(), remaps.end());
    std::sort(walk.remapped.begin(), walk.remapped.end());
    return std::min(*std::min_element(walk.firsts.begin(), walk.firsts.end()), n);
}

// Around the contact search of a re-mapped ball while the later balls show their new positions: those
// the search can read (listed in the cells it visits, or at the other end of one of the ball's contacts)
// shown at their old ones, as the one-thread walk has them, and back at their new ones after, also
// when the search fails.
class OldPositionsAround {
public:
    OldPositionsAround(ThreadedWalk &walk, const Ball &ball, std::size_t place);
    ~OldPositionsAround() { Swap(); }
    OldPositionsAround(const OldPositionsAround &) = delete;
    OldPositionsAround &operator=(const OldPositionsAround &) = delete;

private:
    void Swap();

    ThreadedWalk &walk_;
};

OldPositionsAround::OldPositionsAround(ThreadedWalk &walk, const Ball &ball, std::size_t place)
    : walk_(walk) {
    std::vector<uint32_t> &around = walk.around;
    around.clear();
    const uint32_t *places = walk.slots.Places();
    const uint32_t count = walk.slots.SlotCount();
    const auto add = [&](const Body *body) {
        if (body == nullptr || body->Kind() != BallKind)
            return;
        const BallSlot slot = static_cast<const Ball *>(body)->Slot();
        if (slot < count && places[slot] != ListedSlots::NoPlace && places[slot] > place)
            around.push_back(slot);
    };
    for (const Contact *contact = ball.contacts; contact != nullptr; contact = contact->NextAt(&ball))
        add(contact->OtherEnd(&ball));
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount != 0 && space.ListCount() != 0)
        ForEachCellAround(
            grid, ball.Position(), ball.SearchReach(ModelState::Instance().tolerance), [&](int32_t cell) {
                for (const CellEntry *entry = space.List(cell); entry != nullptr; entry = entry->next)
                    add(entry->body);
                return true;
            });
    std::sort(around.begin(), around.end());
    around.erase(std::unique(around.begin(), around.end()), around.end());
    Swap();
}

void OldPositionsAround::Swap() {
    const BallStore::View records = BallStore::Instance().Records();
    for (const uint32_t slot : walk_.around)
        std::swap(records[slot].position, walk_.held[slot]);
}

// Re-maps the ball at `place` with the later balls at their new positions: a search reads only those
// around it, shown at their old ones meanwhile. A ball that left the grid lists every ball again, each
// where the one-thread walk has it: the later balls are then held from there on (false).
bool RemapAmongNewPositions(ThreadedWalk &walk, Ball &ball, std::size_t place, std::size_t n) {
    CellSpace &space = CellSpace::Instance();
    ball.UnmapFromCells();
    const bool leftGrid = ball.MapToCells();
    if (leftGrid) {
        HoldNewPositions(walk, place + 1, n);
        space.RemapAll();
        ball.DetectContacts();
        return false;
    }
    const OldPositionsAround around(walk, ball, place);
    ball.DetectContacts();
    return true;
}

// Room for the ranges' first places to re-map and their lists, one of each a range.
void StartRanges(ThreadedWalk &walk, std::size_t ranges) {
    walk.firsts.assign(std::max<std::size_t>(ranges, 1), SIZE_MAX);
    walk.stuck.assign(walk.firsts.size(), SIZE_MAX);
    walk.remaps.resize(walk.firsts.size());
    walk.remaps[0].clear();
}

// The team moves the balls in chunks of the store.
void MoveChunks(ThreadedWalk &walk, const RangeMotion &motion) {
    const std::size_t n = walk.slots.SlotCount();
    const std::size_t chunks = (n + BallChunk - 1) / BallChunk;
    StartRanges(walk, chunks);
#pragma omp taskloop num_tasks(TaskloopTasks(chunks, 1)) default(shared)
    for (std::size_t c = 0; c < chunks; ++c)
        walk.firsts[c] = MoveRange(walk, motion, c * BallChunk, std::min(n, (c + 1) * BallChunk),
                                   walk.remaps[c], walk.stuck[c]);
}

// The team adds the sums the force pass left waiting, a gather block a task, and moves each block's balls
// right after, while their records are in the cache; one task settles the pass's contacts beside them.
void MoveBlocks(ThreadedWalk &walk, const RangeMotion &motion) {
    const uint32_t blocks = PendingGatherBlocks();
    StartRanges(walk, blocks);
#pragma omp task default(shared)
    SettlePendingContacts();
#pragma omp taskloop num_tasks(blocks) default(shared)
    for (uint32_t b = 0; b < blocks; ++b) {
        const SlotRange slots = GatherPendingBlock(b);
        walk.firsts[b] = MoveRange(walk, motion, slots.first, slots.end, walk.remaps[b], walk.stuck[b]);
    }
#pragma omp taskwait
    EndPendingGather();
}

// The steps of the balls from place i on added in list order, up to the first ball that takes more
// than its terms (a re-map or an image); its place, or the sequence's size. Out of line, so that the
// running totals stay in registers (the calls of the walk around it would keep them in memory, every
// addition then waiting for the store of the last); each sum keeps its order, and the model's are up to
// date on return. The energy terms are added while energies is not null.
[[gnu::noinline]] std::size_t AddPlainSteps(const ThreadedWalk &walk, const std::vector<ListNode *> &balls,
                                            std::size_t i, const EnergyTerms *energies, MotionTotals &totals,
                                            RatioWalk &ratios, bool &bending) {
    const std::size_t n = balls.size();
    ListNode *const *nodes = balls.data();
    const uint32_t *slots = walk.slots.Slots();
    const BallStep *steps = walk.steps.data();
    MotionTotals t = totals;
    RatioWalk r = ratios;
    bool b = bending;
    ModelState &state = ModelState::Instance();
    double kinetic = state.kineticEnergy;
    double work = state.bodyWork;
    for (; i < n; ++i) {
        if (i + StepsAhead < n)
            __builtin_prefetch(&steps[slots[i + StepsAhead]]);
        if (nodes[i] == nullptr)
            continue;
        const BallStep &step = steps[slots[i]];
        if (step.remap || step.image)
            break;
        step.AddAxesTo(t);
        if (energies != nullptr) {
            kinetic += energies[slots[i]].kinetic;
            work += energies[slots[i]].work;
        }
        step.Ratio().AddTo(r);
        b = step.bending || b;
    }
    totals = t;
    ratios = r;
    bending = b;
    state.kineticEnergy = kinetic;
    state.bodyWork = work;
    return i;
}

// The forces as the two walks would leave them after an error: uncleared.
void RestoreForces(const std::vector<ListNode *> &balls, const ThreadedWalk &walk) {
    const uint32_t *slots = walk.slots.Slots();
    for (std::size_t j = 0; j < balls.size(); ++j) {
        if (balls[j] == nullptr)
            continue;
        Ball &ball = *static_cast<Ball *>(balls[j]);
        ball.Force() = walk.forces[slots[j]].force;
        ball.ForceScale() = walk.forces[slots[j]].forceScale;
    }
}

// The fused walk with the balls' steps on the threads. The one-thread walk re-maps a ball that moved a
// tolerance at once, while the balls after it in the list have not moved yet; so the re-mapping runs
// afterwards on one thread in list order, each re-map's search seeing the later balls at their old
// positions: with few re-maps only those it reads, around it; with many, every ball after the first until
// the re-mapping before which it moved. When many balls are to be re-mapped, the team first reads
// their contact searches ahead (ContactSearchPlan), and the re-mapping only settles the contacts.
// Every ball's terms are added to the totals in list order.
void ThreadedMoveAndGather(const std::vector<ListNode *> &balls, double &sum, int32_t &count,
                           RatioWalk &ratios, bool &bending) {
    ModelState &state = ModelState::Instance();
    state.kineticEnergy = 0.0;
    const MotionConstants constants(state);
    static ThreadedWalk walk;
    const std::size_t n = balls.size();
    walk.slots.Update(BallList::Instance(), balls);
    const std::size_t stored = walk.slots.SlotCount();
    walk.steps.resize(stored);
    if (constants.energy)
        walk.energies.resize(stored);
    walk.held.resize(stored);
    walk.forces.resize(stored);
    const BallStore &store = BallStore::Instance();
    const RangeMotion motion{constants, state, ratios.gravity, BendingPairCount::AnyLive(),
                             SlottedBalls{store, store.Records(), walk.slots.Places()}};
    if (BallSumsPending())
        MoveBlocks(walk, motion);
    else
        MoveChunks(walk, motion);
    const std::size_t firstRemap = GatherRemaps(walk, n);
    const bool searchesAhead = walk.remapped.size() >= SearchesAhead;
    // With few re-maps each search shows the few later balls it reads at their old positions; with many,
    // the balls after the first are held, and shown back range by range.
    bool laterHeld = searchesAhead;
    std::size_t shown = searchesAhead ? firstRemap + 1 : n;
    if (searchesAhead) {
        HoldNewPositions(walk, shown, n);
        walk.plan.Prepare(balls, walk.Held(), shown, walk.remapped);
    }
    MotionTotals totals{sum, count, state.maxUnbalanced};
    CellSpace &space = CellSpace::Instance();
    const uint32_t *slots = walk.slots.Slots();
    const EnergyTerms *energies = constants.energy ? walk.energies.data() : nullptr;
    // Balls from shown on are at their old positions.
    std::size_t i = 0;
    try {
        for (; i < n; ++i) {
            i = AddPlainSteps(walk, balls, i, energies, totals, ratios, bending);
            if (i == n)
                break;
            const std::size_t slot = slots[i];
            const BallStep &step = walk.steps[slot];
            step.AddAxesTo(totals);
            if (step.remap) {
                if (i >= shown) {
                    ShowNewPositions(balls, walk, shown, i + 1);
                    shown = i + 1;
                }
                Ball &ball = *static_cast<Ball *>(balls[i]);
                state.maxUnbalanced = totals.maxUnbalanced;
                const uint32_t relists = space.RelistCount();
                if (searchesAhead)
                    walk.plan.Remap(ball, i);
                else if (laterHeld)
                    space.OnObjectMoved(ball);
                else if (!RemapAmongNewPositions(walk, ball, i, n)) {
                    laterHeld = true;
                    shown = i + 1;
                }
                // Every ball was listed again where it was at the moment: the later ones had not moved.
                if (space.RelistCount() != relists)
                    for (std::size_t j = i + 1; j < n; ++j)
                        if (balls[j] != nullptr)
                            ShiftAfterRelist(*static_cast<Ball *>(balls[j]), constants,
                                             walk.steps[slots[j]].remap);
            }
            if (constants.energy)
                walk.energies[slot].AddTo(state);
            if (step.image) {
                const Ball &ball = *static_cast<Ball *>(balls[i]);
                CopyToBallImage(*ball.image, ball.Velocity(), i < shown ? ball.Position() : walk.held[slot],
                                ball.Spin());
            }
            step.Ratio().AddTo(ratios);
            bending = step.bending || bending;
        }
        ShowNewPositions(balls, walk, std::min(shown, n), n);
    } catch (...) {
        // The balls not yet re-mapped at their new positions.
        RestoreForces(balls, walk);
        ShowNewPositions(balls, walk, std::min(shown, n), n);
        throw;
    }
    const std::size_t stuck = *std::min_element(walk.stuck.begin(), walk.stuck.end());
    if (stuck < n)
        NoteStuck(static_cast<Ball *>(balls[stuck])->id);
    // The run stops after the passes: the forces as after an error.
    if (CurrentMotionFault()) [[unlikely]]
        RestoreForces(balls, walk);
    sum = totals.sum;
    count = totals.count;
    state.maxUnbalanced = totals.maxUnbalanced;
}

} // namespace

void BallsLawOfMotion(double &sum, int32_t &count) {
    LawOfMotionWalk(sum, count, [](Ball &) {});
}

void BallsMoveAndGatherRatios(double &sum, int32_t &count, RatioSums &sums, double &maxUnbalanced,
                              double &maxRatio) {
    const ModelState &state = ModelState::Instance();
    RatioWalk walk{sums, maxUnbalanced, maxRatio, state.gravity};
    bool bending = false;
    BallList &list = BallList::Instance();
    if (PassThreads(static_cast<std::size_t>(list.Count())) > 1 && CyclePassesThreaded(state)) {
        ThreadedMoveAndGather(list.Sequence(), sum, count, walk, bending);
        sums = walk.sums;
        maxUnbalanced = walk.maxUnbalanced;
        maxRatio = walk.maxRatio;
        if (bending && !CurrentMotionFault())
            ApplyAllBending();
        return;
    }
    CompleteBallSums();
    // An error in the walk must leave the forces as the two walks would: uncleared.
    static SavedForces saved;
    saved.Start(list.Sequence().size());
    try {
        MoveAndGatherInLanes(list.Sequence(), sum, count, walk, saved);
    } catch (...) {
        saved.Restore();
        throw;
    }
    // The run stops after the passes: the forces as after an error.
    if (CurrentMotionFault()) [[unlikely]] {
        saved.Restore();
        return;
    }
    sums = walk.sums;
    maxUnbalanced = walk.maxUnbalanced;
    maxRatio = walk.maxRatio;
    // The balls without pairs take no bending: the walk need not look at each.
    if (BendingPairCount::AnyLive())
        ApplyAllBending();
}

void BallRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    RatioWalk walk{sums, maxUnbalanced, maxRatio, ModelState::Instance().gravity};
    BallList::Instance().ForEach([&](const Ball &ball) { AddRatioTerms(ball, walk); });
    sums = walk.sums;
    maxUnbalanced = walk.maxUnbalanced;
    maxRatio = walk.maxRatio;
}

Par::ModelSums BallTermsCountedElsewhere() {
    const ModelState &state = ModelState::Instance();
    const Vector3D &g = state.gravity;
    MotionTotals totals{0.0, 0, 0.0};
    RatioWalk ratio{RatioSums(), 0.0, 0.0, g};
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (CountedHere(*ball))
            continue;
        // The walk's own steps, on a copy of the velocity.
        const MassTerms m{ball->Mass(), ball->ScaledMass(), ball->Damping()};
        const GeneralBall::Loads &loads = ball->MotionLoads();
        double forceScale = ball->ForceScale();
        for (int k = 0; k < 3; ++k) {
            if (ball->VelocityFixed()[k] == 1)
                continue;
            double v = ball->Velocity().Component(k);
            Accelerate(v, ball->Force().Component(k), loads.appliedForce.Component(k),
                       loads.extraForce.Component(k), g.Component(k), m, state.timestep, totals, forceScale);
        }
        RatioTerms terms = BallRatioTerms(*ball, g);
        terms.forceScale = forceScale;
        terms.AddTo(ratio);
    }
    Par::ModelSums sums;
    sums.unbalanced = totals.sum;
    sums.unbalancedCount = totals.count;
    sums.bodyUnbalanced = ratio.sums.unbalanced;
    sums.forceScale = ratio.sums.forceScale;
    sums.bodyCount = ratio.sums.count;
    return sums;
}

void ResetBallForceSums() {
    bool bending = false;
    BallList::Instance().ForEach([&](Ball &ball) { bending = ClearForceSums(ball) || bending; });
    if (bending)
        ApplyAllBending();
}

void BallRatioSumsAndReset(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    RatioWalk walk{sums, maxUnbalanced, maxRatio, ModelState::Instance().gravity};
    bool bending = false;
    ForEachBallAhead(BallList::Instance().Sequence(), [&](Ball &ball) {
        AddRatioTerms(ball, walk);
        bending = ClearForceSums(ball) || bending;
    });
    sums = walk.sums;
    maxUnbalanced = walk.maxUnbalanced;
    maxRatio = walk.maxRatio;
    if (bending)
        ApplyAllBending();
}

namespace {

// Only the force passes before a step that computes the time step add to the stiffness sums: in the
// other steps both clearing passes of the cycle would rewrite zeros.
bool stiffnessSumsZero = false;

} // namespace

void ResetBallStiffnessSums() {
    if (stiffnessSumsZero)
        return;
    ForEachBallAhead(BallList::Instance().Sequence(), [](Ball &ball) {
        ball.StiffnessSum() = Vector3D();
        ball.RotStiffnessSum() = Vector3D();
    });
    stiffnessSumsZero = true;
}

void MarkStiffnessSums() { stiffnessSumsZero = false; }

void AddImageForces() { PeriodicSpaceOf<Dim3>::AddImageForces(); }
