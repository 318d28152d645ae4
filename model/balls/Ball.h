#pragma once

#include "model/bodies/Body.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

struct BallThermal;
class Clump;
class Command;
template <class D> struct BallRecordOf;

// The ball-like body: what the law of motion needs beyond the body base. Types of general balls
// derive from it and supply the extension operations; a type's prototype is constructed with the
// registration flag, and a general ball with a non-zero id joins the general-ball list.
class GeneralBall : public Body {
public:
    explicit GeneralBall(int32_t id = 0, bool registered = false);

    uint8_t Kind() const override { return GeneralBallKind; }
    using Body::Position;
    void Position(Vector3D &out) const override { out = Position(); }
    bool MapToCells() override { return true; }
    void UnmapFromCells() override {}
    void DetectContacts() override {}
    void CreateContact(Body &) override {}
    void ForceDisplacement(Contact &) override {}

    void Save(File &stream) override;
    void Restore(File &stream) override;
    // The body's copied fields, the masses, density, damping and the six fixities.
    void CopyFrom(const GeneralBall &source);

    // A new object of the type with the id (0 for a restore, which reads it); the base makes none.
    virtual GeneralBall *Create(int32_t id);
    // May take a keyword the BALL command does not know, with its values, and set code to 0.
    virtual void ParseKeyword(Command &command, int &code);
    // The type's keyword in the BALL command.
    virtual const char *TypeName() const;
    // The object's box; false when the type gives none.
    virtual bool Extent(Vector3D &low, Vector3D &high) const;
    // Runs once the BALL command's line has been read.
    virtual void AfterCommand();

    // The fields the law of motion reads every step, in the hot record.
    using Fixities = uint8_t[3];
    Fixities &VelocityFixed() { return hot_->velocityFixed; }
    const Fixities &VelocityFixed() const { return hot_->velocityFixed; }
    Fixities &SpinFixed() { return hot_->spinFixed; }
    const Fixities &SpinFixed() const { return hot_->spinFixed; }
    double &ScaledMass() { return hot_->scaledMass; }
    const double &ScaledMass() const { return hot_->scaledMass; }
    double &Mass() { return hot_->mass; }
    const double &Mass() const { return hot_->mass; }
    double &ScaledInertia() { return hot_->scaledInertia; }
    const double &ScaledInertia() const { return hot_->scaledInertia; }
    double &Inertia() { return hot_->inertia; }
    const double &Inertia() const { return hot_->inertia; }
    double &Damping() { return hot_->damping; }
    const double &Damping() const { return hot_->damping; }

    // The body forces set by the user or a coupled model, in a block of their own that the first write
    // makes (few balls of a model carry any): a write through these marks the hot record
    // (BallHotRecord::loads). Reading never makes the block.
    struct Loads {
        Vector3D appliedForce;
        Vector3D extraForce;
        Vector3D appliedMoment;

        // In the model heap, as the ball.
        static void *operator new(std::size_t size);
        static void operator delete(void *block);
    };
    ~GeneralBall() override;
    Vector3D &AppliedForce() { return MarkedLoads().appliedForce; }
    const Vector3D &AppliedForce() const { return GivenLoads().appliedForce; }
    Vector3D &ExtraForce() { return MarkedLoads().extraForce; }
    const Vector3D &ExtraForce() const { return GivenLoads().extraForce; }
    Vector3D &AppliedMoment() { return MarkedLoads().appliedMoment; }
    const Vector3D &AppliedMoment() const { return GivenLoads().appliedMoment; }
    // The loads as the law of motion reads them: zeros of its own while the record says they are all
    // +0 (the same bits); a flag found with all three +0 is cleared.
    const Loads &MotionLoads() const { return hot_->loads != 0 && !LoadsFoundZero() ? *loads_ : NoLoads; }

    // The sphere's mark of the clump walks.
    uint8_t clumpMark = 0;
    double density = 0.0;

protected:
    // The sphere's construction, whose hot record comes from the ball store: nothing here touches it.
    explicit GeneralBall(RecordFromStore);

private:
    static const Loads NoLoads;

    const Loads &GivenLoads() const { return loads_ != nullptr ? *loads_ : NoLoads; }
    Loads &MarkedLoads();
    bool LoadsFoundZero() const;

    Loads *loads_ = nullptr;
};

// Counts the bending pairs alive, so that a walk over the balls need not read each to know that none
// has one.
class BendingPairCount {
public:
    BendingPairCount() { live_.fetch_add(1, std::memory_order_relaxed); }
    BendingPairCount(const BendingPairCount &) : BendingPairCount() {}
    BendingPairCount &operator=(const BendingPairCount &) { return *this; }
    ~BendingPairCount() { live_.fetch_sub(1, std::memory_order_relaxed); }
    static bool AnyLive() { return live_.load(std::memory_order_relaxed) != 0; }

private:
    static inline std::atomic<int64_t> live_{0};
};

// A pair of a ball's contacts between which a bending stiffness acts.
struct BendingPair {
    BendingPair *next = nullptr;
    Contact *first = nullptr;
    Contact *second = nullptr;
    double force = 0.0;
    double stiffness = 0.0;
    [[no_unique_address]] BendingPairCount counted{};
};

// The sphere: a ball of the model (kind 100).
class Ball : public GeneralBall {
    template <class D> friend struct BallRecordOf;
    // Tells the ball where its record moved.
    friend class BallStore;

public:
    static constexpr int32_t BallTypeId = 100;
    // periodicFlags bit 0: a master with images.
    static constexpr int32_t PeriodicMaster = 1;
    // The gap, in cell tolerances, within which a ball looks for contacts and makes them.
    static constexpr double ContactGap = 3.47;
    // Half the side of the cube around the ball whose cells its contact search reads.
    double SearchReach(double tolerance) const { return Radius() + ContactGap * tolerance; }

    // An empty ball in no list (list factory, images, generation).
    static Ball *BallEmpty();
    // A new ball of the model: listed first in the ball list, mapped into the cells, its contacts
    // found; the ball-created callbacks run.
    Ball(const Vector3D &centre, double radius, uint32_t id, uint8_t hertzFlag, int32_t periodic,
         double density);
    // A copy of the source at another centre (periodic images); the caller sets the image fields.
    Ball(const Vector3D &centre, const Ball &source);
    ~Ball() override;

    // Balls live in the model heap in slabs, without a header each.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);
    // The generation of the ball at that address (its block's in the balls' pool); 0 for no live ball.
    static uint32_t Generation(const void *ball);

    int32_t TypeId() override { return BallTypeId; }
    int32_t KindId() override { return BallTypeId; }
    // Final, so that a call on a sphere reads the field without the virtual call.
    uint8_t Kind() const final { return hot_->kind; }
    using GeneralBall::Position;
    void Position(Vector3D &out) const override;
    double &Radius() { return hot_->radius; }
    const double &Radius() const { return hot_->radius; }
    // The ball's place in the ball store.
    BallSlot Slot() const { return slot_; }
    bool MapToCells() override;
    void UnmapFromCells() override;
    void DetectContacts() override;
    void CreateContact(Body &other) override;
    void ForceDisplacement(Contact &contact) override;

    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;

    // Detaches the ball from the model (callbacks, clump, cells, bending pairs, image, contacts,
    // list, group); the caller then deletes it.
    void Remove();
    void DeleteImages();
    // A periodic image deleted on its own: its master's image chain passes over it.
    void LeaveImageChain();
    // Mass and inertia from radius and density: the mass is the volume times the density.
    void SetMassFromDensity();
    double Volume() const;
    // Adds the magnitude of each force component along a free axis to the force scale.
    void AddForceScale(const Vector3D &force) { hot_->AddForceScale(force); }
    void SetAllFixities(uint8_t flag);
    // In a clump: the skip flag of each contact with another ball of the same clump.
    void SetClumpContactsSkipped(uint8_t flag);
    // Whether the two balls are close enough for a contact.
    bool InRange(const Ball &other) const;
    // The parts of DetectContacts, in its order with the cells' search between them: the first stale
    // contact with a ball dropped; the walls that the cells do not list asked.
    void DropStaleContact();
    void AskUnlistedWalls();
    // What CreateContact does with a ball looking for its contacts once it knows whether the two are
    // in range: keeps or drops their contact; true when a new one is to be made.
    bool KeepOrDropContact(Ball &asking, bool inRange);
    // A new contact of the asking ball with this one, announced.
    void MakeContact(Ball &asking);
    // Periodic space: a copy of a master shifted across the box; brick mode: a ball of a marked cell.
    bool IsImage() const;
    // Whether the ball's flags make it a periodic image, which lies in its master's image chain also
    // after periodic mode is switched off, and goes only with its master.
    bool IsChainedImage() const;
    // Periodic space, for a master: re-maps each image in the cell space.
    void RemapImages();
    // Value 0 deletes the bending pairs; otherwise existing pairs take the new stiffness, or pairs are
    // made of the bonded contacts that meet at more than 90 degrees. True when something changed.
    bool SetBending(double value);
    // The per-step forces of the bending pairs; a pair whose contacts lost their bonds is freed.
    void ApplyBending();
    // Deletes every bending pair that names the contact.
    void DropBendingOf(const Contact *contact);
    // A master makes and drops images to match its face bits; shift is +1 near a lower face, -1 near
    // an upper one.
    void MaintainImages(const Vector3D &shift);
    // Among this ball's contacts, the one between the same two ball ids as the other ball's contact;
    // it takes that contact's normal force and shear force (negated for the opposite order of ends).
    Contact *CopyContactForces(const Contact &other);
    // True when one of this master's images has a contact with a master of that ball's id.
    bool ImageTouchesBall(const Ball &ball) const;
    // The ball's average stress tensor from its ball contacts, compressive forces negative.
    void Stress(double sigma[3][3]) const;
    // Widens the box of cells the ball is listed in to take in a cell listed by a save file.
    void ListedIn(int32_t cell);

private:
    BallSlot slot_;

public:
    int32_t periodicFlags = 0;
    int32_t imageInfo = 0;
    Ball *images = nullptr;
    BendingPair *bending = nullptr;
    Ball *nextInClump = nullptr;
    Clump *clump = nullptr;
    BallThermal *thermal = nullptr;
    // The first and last cell (x fastest) of the box of cells the ball is listed in, -1 when it is
    // listed nowhere: unmapping walks exactly this box, wherever the map shift (which DURV may
    // assign), the tolerance or a periodic wrap has since put the ball.
    int32_t firstCell = -1;
    int32_t lastCell = -1;

    // The part of every constructor after the common construction, for a ball already in the list:
    // tolerance, cells, contacts and, when announced, the ball-created callbacks. A ball that
    // cannot enter leaves the list again, and the error goes on.
    void Enter(bool announce = true);

private:
    Ball();
    // Drops the bending pairs of the neighbours that name this ball's contacts, then its own.
    void ReleaseBending();
    void FreeBendingPairs();
};

// What the law of motion reads of a ball's object: its first line, with the record's and the image's
// pointers, and the line of its periodic flags and bending pairs.
[[gnu::always_inline]] inline void PrefetchMotionObject(const Ball &ball) {
    const char *object = reinterpret_cast<const char *>(&ball);
    List::PrefetchLines(object,
                        static_cast<std::size_t>(reinterpret_cast<const char *>(&ball.image + 1) - object));
    __builtin_prefetch(&ball.periodicFlags);
    __builtin_prefetch(&ball.bending);
}

// For a walk over the balls [.., end) of a sequence, at place i: the object of the ball twice BallsAhead
// places ahead, and the hot record of the one BallsAhead ahead, whose object, which says where the record
// is, has arrived by then.
[[gnu::always_inline]] inline void PrefetchBallsAhead(const std::vector<ListNode *> &balls, std::size_t i,
                                                      std::size_t end) {
    constexpr std::size_t BallsAhead = 8;
    if (i + 2 * BallsAhead < end && balls[i + 2 * BallsAhead] != nullptr)
        PrefetchMotionObject(*static_cast<const Ball *>(balls[i + 2 * BallsAhead]));
    if (i + BallsAhead < end && balls[i + BallsAhead] != nullptr)
        List::PrefetchLines(static_cast<const Ball *>(balls[i + BallsAhead])->HotRecord(),
                            sizeof(BallHotRecord));
}

// Calls action on every ball of the sequence in order, fetching objects and records ahead.
template <class Action> void ForEachBallAhead(const std::vector<ListNode *> &balls, const Action &action) {
    for (std::size_t i = 0; i < balls.size(); ++i) {
        PrefetchBallsAhead(balls, i, balls.size());
        if (balls[i] != nullptr)
            action(*static_cast<Ball *>(balls[i]));
    }
}

// Whether balls of radii r and s centred at p and q are close enough for a contact.
inline bool BallsInRange(const Vector3D &p, double r, const Vector3D &q, double s, double tolerance) {
    const double d = (p - q).Length();
    if (d <= 5e-5 * (s + r))
        return false;
    return d <= r + s + Ball::ContactGap * tolerance;
}

// The geometry of a new contact of ball a (centre a, radius ra) with ball b: its point, in the middle
// of the overlap (or of the gap), and its normal, the unit vector from a to b as the ball-ball law
// takes it.
inline void NewContactGeometry(const Vector3D &a, double ra, const Vector3D &b, double rb, Vector3D &point,
                               Vector3D &normal) {
    const Vector3D delta = b - a;
    const double d = delta.Length();
    point = a + (ra - (ra + rb - d) / 2.0) / d * delta;
    normal = (1.0 / d) * delta;
}

// Refuses a ball whose box would take the model's extent beyond what the cell grid can lay out.
void RefuseUnboundedBall(const Vector3D &centre, double radius);
// Refuses a radius that is not positive: "Ball with zero or negative radius".
void RefuseBallRadius(double radius);
