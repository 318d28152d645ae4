#pragma once

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/hotpath/ContactShare.h"
#include "model/cycle/ModelState.h"

// The force-displacement law of a contact between two balls: A its first body, T its second. The
// contact pass calls it without the virtual dispatch, and settles here the many contacts whose
// balls do not touch.

// The law of a contact that carries force, bond or user model. With a target, what the balls and the
// model state would take goes to the target instead (never for a parallel bond or a user model).
void BallBallActiveLaw(Ball &a, Ball &t, Contact &c, ModelState &state, double distance, double overlap,
                       ShareTarget *target);

// What the built-in law of a touching pair without bond, user model, periodic space or bricks gives its
// balls, computed one pair at a time or in lanes.
struct PairOutcome {
    Vector3D force; // on T
    Vector3D momentA;
    Vector3D momentT;
    Vector3D normal;
    Vector3D carriedShear;
    Vector3D shearVelocity;
    double kn = 0.0;
    double ks = 0.0;
};

// Whether the model runs that law at all: no periodic space and no bricks.
inline bool PlainPairsRun(const ModelState &state) { return !state.periodicOn && !state.brickOn; }

// Whether the contact follows that law with a linear spring, when its balls touch: no bond, user model or
// Hertz law.
inline bool LinearPlainLaw(const Contact &c) {
    return c.LawKind() != 1 && !c.Bonded() && !c.HasBondOrUserModel();
}

// Whether the contact between two balls, touching and unbonded, follows that law with a linear spring:
// the one the pass may run in lanes.
inline bool LinearPlainPair(const Contact &c, const ModelState &state) {
    return LinearPlainLaw(c) && PlainPairsRun(state);
}

// A ball of a pair as the pair's sums reach it: its hot record, by its store slot. The object is read
// only for what the record does not hold (the rotational stiffness sum, the image record), found from the
// slot, so that a pass that knows the slot reads no object for the rest.
struct PairBall {
    BallHotRecord *record;
    BallSlot slot;

    static PairBall Of(Ball &ball) { return PairBall{ball.HotRecord(), ball.Slot()}; }
    Ball &Object() const { return static_cast<Ball &>(*BallStore::Instance().Owner(slot)); }
};

// Whether a plain pair gives its balls nothing but its force, moments and force scale: no friction work
// counts, no stiffness sums are due and no ball has an image record. Then its outcome need not be built.
bool PlainPairsTakeOnlyForces(const ModelState &state);

// The pair's outcome added to its balls and the model state, or given to the target as its share; the
// friction work goes to the contact's state record.
void TakePlainPair(PairBall a, PairBall t, StateRecord &record, ModelState &state,
                   const PairOutcome &outcome);
void SharePlainPair(PairBall a, PairBall t, StateRecord &record, const ModelState &state,
                    const PairOutcome &outcome, ShareTarget &target);

// The bond-broken callback event of the contact, its mode 0 for tension, 1 for shear.
void AnnounceBrokenBond(Contact &c, int32_t mode);

// Settles a contact whose balls neither touch nor are bound (or whose first end is no ball); false,
// with the balls' distance and overlap, when the law must run.
inline bool BallBallSettled(const Ball &t, Contact &c, double &distance, double &overlap) {
    // Contacts with walls are made by the ball and end at the wall, whose law they follow. (Only a
    // general ball answers a kind other than its field, and it is never in a contact.)
    if (c.End1()->KindField() != BallKind)
        return true;
    const Ball &a = static_cast<const Ball &>(*c.End1());
    distance = (t.Position() - a.Position()).Length();
    overlap = a.Radius() + t.Radius() - distance;
    if (overlap <= 0.0 && !c.Bonded() && !c.HasBondOrUserModel()) {
        c.ClearForces();
        return true;
    }
    return false;
}

inline void BallBallLaw(Ball &t, Contact &c, ModelState &state, ShareTarget *target = nullptr) {
    double distance = 0.0;
    double overlap = 0.0;
    if (!BallBallSettled(t, c, distance, overlap))
        BallBallActiveLaw(static_cast<Ball &>(*c.End1()), t, c, state, distance, overlap, target);
}
