#pragma once

#include "model2d/bodies/Body.h"

#include <cstddef>
#include <cstdint>

class Command;
struct BallThermal;
template <class D> struct BallRecordOf;

namespace model2d {

class Clump;
class Contact;

// The ball-like body of the plane: what the law of motion needs beyond the body. The plane registers no
// type of general ball; the list and registry exist for the BALL command and the extents.
class GeneralBall : public Body {
public:
    // A general ball with an id other than 0 joins the general-ball list; one built with the
    // registration flag is the prototype of its type.
    explicit GeneralBall(int32_t id = 0, bool registered = false);

    uint8_t Kind() const override { return GeneralBallKind; }
    using Body::Position;
    void Position(Vector3D &out) const override { out = Vector3D(position.x, position.y, 0.0); }

    void Save(File &stream) override;
    void Restore(File &stream) override;
    // A general ball is never entered into cells.
    bool MapToCells() override { return true; }
    void UnmapFromCells() override {}
    // The body's copied fields, the masses, density, damping and the three fixities.
    void CopyFrom(const GeneralBall &source);

    // A new object of the type with the id (0 for a restore, which reads it); the base makes none.
    virtual GeneralBall *Create(int32_t id);
    // May take a keyword the BALL command does not know, with its values, and set code to 0.
    virtual void ParseKeyword(Command &command, int &code);
    // The type's keyword in the BALL command.
    virtual const char *TypeName() const;
    // The object's box; false when the type gives none.
    virtual bool Extent(Vector2D &low, Vector2D &high) const;
    // Runs once the BALL command's line has been read.
    virtual void AfterCommand();

    // The law of motion's fields under the sphere's names (the shared templates use them).
    using Fixities = uint8_t[2];
    Fixities &VelocityFixed() { return velocityFixed; }
    const Fixities &VelocityFixed() const { return velocityFixed; }
    uint8_t &SpinFixed() { return spinFixed; }
    uint8_t SpinFixed() const { return spinFixed; }
    double &ScaledMass() { return scaledMass; }
    const double &ScaledMass() const { return scaledMass; }
    double &Mass() { return mass; }
    const double &Mass() const { return mass; }
    double &ScaledInertia() { return scaledInertia; }
    const double &ScaledInertia() const { return scaledInertia; }
    double &Inertia() { return inertia; }
    const double &Inertia() const { return inertia; }
    double &Damping() { return damping; }
    const double &Damping() const { return damping; }
    Vector2D &AppliedForce() { return appliedForce; }
    const Vector2D &AppliedForce() const { return appliedForce; }
    Vector2D &ExtraForce() { return extraForce; }
    const Vector2D &ExtraForce() const { return extraForce; }
    double &AppliedMoment() { return appliedMoment; }
    double AppliedMoment() const { return appliedMoment; }

    Vector2D appliedForce;
    Vector2D extraForce;
    double scaledMass = 0.0;
    double mass = 0.0;
    double scaledInertia = 0.0;
    double inertia = 0.0;
    double density = 0.0;
    double damping;
    double appliedMoment = 0.0;
    uint8_t spinFixed = 0;
    uint8_t velocityFixed[2] = {0, 0};
};

// A spring against the bending of two bonds of a disk: the two contacts, the bending moment and the
// stiffness.
struct BendingPair {
    BendingPair *next = nullptr;
    Contact *first = nullptr;
    Contact *second = nullptr;
    double force = 0.0;
    double stiffness = 0.0;
};

// The disk: a ball of the plane (kind 100). Its mass and inertia are those of the sphere of its radius,
// or in disk mode (a positive disk thickness) those of a cylinder of that thickness.
class Ball : public GeneralBall {
    template <class D> friend struct ::BallRecordOf;

public:
    static constexpr int32_t BallTypeId = 100;

    // An empty disk in no list (list factory, restores).
    static Ball *BallEmpty();
    // A new disk of the model, appended to the ball list (which thus runs in creation order), with the
    // cell tolerance lowered to its radius's share; the ball-created callbacks run.
    Ball(const Vector2D &centre, double radius, uint32_t id, uint8_t hertzFlag, int32_t periodic,
         double density);
    // A copy of the source at another centre (periodic images): it keeps the source's id and leaves the
    // largest id alone.
    Ball(const Vector2D &centre, const Ball &source);
    ~Ball() override;

    // Disks live in the model heap in slabs, without a header each.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);
    // The generation of the ball at that address (its block's in the balls' pool); 0 for no live ball.
    static uint32_t Generation(const void *ball);

    int32_t TypeId() override { return BallTypeId; }
    int32_t KindId() override { return BallTypeId; }
    uint8_t Kind() const override { return kind; }
    // (x, y, 0) for a disk of kind 100, else zero.
    void Position(Vector3D &out) const override;
    // The centre and the cycle's fields, read and written as the sphere's are (the shared templates
    // use them).
    Vector2D &Position() { return position; }
    const Vector2D &Position() const { return position; }
    Vector2D &Velocity() { return velocity; }
    const Vector2D &Velocity() const { return velocity; }
    double &Spin() { return spin; }
    double Spin() const { return spin; }
    Vector2D &Force() { return force; }
    const Vector2D &Force() const { return force; }
    double &Moment() { return moment; }
    double Moment() const { return moment; }
    Vector2D &MapShift() { return mapShift; }
    const Vector2D &MapShift() const { return mapShift; }
    Vector2D &Displacement() { return displacement; }
    const Vector2D &Displacement() const { return displacement; }
    double &ForceScale() { return forceScale; }
    double ForceScale() const { return forceScale; }
    double &Radius() { return radius; }
    const double &Radius() const { return radius; }

    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;

    // Lists the disk in every cell its box touches and clears the map shift; true, listing it nowhere,
    // when the box widened by the tolerance leaves the grid (or there is none).
    bool MapToCells() override;
    // Leaves the cells the disk was listed in.
    void UnmapFromCells() override;
    // Drops the first far, force-free, unbonded disk contact (one a call), then asks every body listed
    // in the cells within reach and, unless walls are listed in cells, every wall but line walls.
    void DetectContacts() override;
    // Runs on the disk of a cell entry with the searching disk as other: a contact within reach is
    // made (other its first end), one out of reach dropped unless bonded.
    void CreateContact(Body &other) override;
    // Whether the other disk is near enough for a contact; coincident centres never are.
    bool InContactRange(const Ball &other) const;
    // The disk-disk law, on the contact's second end.
    void ForceDisplacement(Contact &contact) override;
    // A restored entry lists the disk in the cell: the box of its cells grows to hold it.
    void ListedIn(int32_t cell);

    // Takes the disk out of the model before it is freed: the ball-deleted callbacks run, then it leaves
    // its cells, its partition image, its contacts (with the bending pairs that name them), the ball
    // list and its group.
    void Remove();

    // Mass and inertia from radius, density and the model state's disk thickness: the mass is the
    // volume (a disk's, or a sphere's without a thickness) times the density.
    void SetMassFromDensity();
    double Volume() const;

    // Periodic space: an image is a copy of its source shifted across the box, moved with it.
    bool IsImage() const;
    // Whether the disk's flags make it a periodic image, which lies in its source's chain also after
    // periodic mode is switched off, and goes only with its source.
    bool IsChainedImage() const;
    // A source's images deleted with it.
    void DeleteImages();
    // A source re-maps each of its images in the cells.
    void RemapImages();
    // A source makes and drops images to match its direction bits; shift is +1 near a low side, -1
    // near a high one.
    void MaintainImages(const Vector2D &shift);
    // Among this disk's contacts, the one between the same two ids as the other contact; it takes that
    // contact's normal and shear force.
    Contact *CopyContactForces(const Contact &other);
    // True when one of this source's images has a contact with a source of that disk's id.
    bool ImageTouchesBall(const Ball &ball) const;

    // Value 0 deletes the bending pairs; otherwise existing pairs take the new stiffness, or pairs are
    // made from the bonded contacts; true when the disk has pairs (with 0: had).
    bool SetBending(double value);
    // The step's bending moments of the pairs, pushing the disk and its two neighbours; a pair whose
    // contacts lost their bonds is freed.
    void ApplyBending();
    // Deletes every bending pair that names the contact.
    void DropBendingOf(const Contact *contact);
    // A member of a clump is held in x, y and spin (1) while the clump moves it, freed (0) when it
    // leaves.
    void SetAllFixities(uint8_t flag);
    // In a clump: the skip flag of each contact with another disk of the same clump.
    void SetClumpContactsSkipped(uint8_t flag);
    // The disk's stress (xx, xy, yx, yy) from the forces of its disk contacts over its area.
    void Stress(double sigma[4]) const;

    double radius = 0.0;
    // Bit 0 a periodic source with images, bits 1 and 2 crossing in x and in y.
    int32_t periodicFlags = 0;
    // Of a periodic image: the direction bits it was made for.
    int32_t imageInfo = 0;
    // The next periodic image of this source.
    Ball *images = nullptr;
    // The sum of the force magnitudes on the free axes, the reference force of the solve ratio.
    double forceScale = 0.0;
    BendingPair *bending = nullptr;
    Ball *nextInClump = nullptr;
    Clump *clump = nullptr;
    BallThermal *thermal = nullptr;
    uint8_t clumpMark = 0;
    // The first and last cell (low and high corner) of the box of cells the disk is listed in; -1 when
    // listed nowhere: unmapping walks exactly this box, wherever the disk has since moved.
    int32_t firstCell = -1;
    int32_t lastCell = -1;

    // The steps every new disk takes once placed: the tolerance, the cells (the grid remade when it
    // lies outside), its contacts, and when announced the callbacks.
    void Enter(bool announce = true);

private:
    Ball();
    void FreeBendingPairs();
};

} // namespace model2d
