#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class Command;
class Console;
class Contact;
class File;
class Listener;
class Message;
class Range;

// What the ball-ball law hands a contact's parallel bond for one step.
struct BondStep {
    double normalVelocity = 0.0; // of end2 relative to end1, along the normal
    double overlap = 0.0;
    uint8_t toImage1 = 0; // also add the bond's action on end1 / end2 to its partition image record
    uint8_t toImage2 = 0;
    uint8_t half = 0; // apply half of the force and moment to each ball
    // The small rotations that carry vectors of the previous contact plane into the current one.
    Vector3D rotation1;
    Vector3D rotation2;
    Vector3D shearVelocity;
    Vector3D normal; // unit, from end1 to end2
    Vector3D arm1;   // from end1's centre to the contact point
    Vector3D arm2;   // from the contact point to end2's centre
};

// The bond's cross-section: radius, area A, moment of inertia I and polar moment J = 2 I.
struct BondSection {
    double radius = 0.0;
    double area = 0.0;
    double inertia = 0.0;
    double polar = 0.0;
};

// Radius multiplier x the smaller ball radius; a strip of the disk thickness t when t > 0
// (A = 2 R t, I = 2/3 t R^3), else a circle (A = pi R^2, I = pi R^4 / 4).
BondSection BondSectionOf(double radiusMultiplier, double r1, double r2, double diskThickness);

enum class BondBreak : int32_t { None = -1, Tension = 0, Shear = 1 };

// A finite piece of cement between the two balls of a contact, acting in parallel with it: it
// carries a normal and a shear force, a twisting and a bending moment, and breaks when the largest
// normal or shear stress on its rim reaches its strength. The contact owns it.
class ParallelBond {
public:
    // Every value 0. With a contact, the bond becomes the contact's parallelBond. Unless quiet, a
    // bond with a contact runs the bond-created callbacks, and every bond fires the bond notifier.
    ParallelBond(Contact *owner, bool quiet);

    // Bonds live in the model heap.
    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    // One step of the bond: increments, the break test (which destroys the bond), and the force and
    // moment on both balls. The contact's ends are balls.
    void Update(const BondStep &step);
    // The increments and the stress test over plain inputs: rotates the stored vectors with the
    // contact plane, adds the step's increments, stores both stresses and answers the break mode
    // (tension tested first).
    BondBreak Advance(const BondStep &step, const BondSection &section, const Vector3D &relativeSpin,
                      double timestep);
    // Fn += kn A dU: the thermal expansion of the bond.
    void AddNormalForce(double increment);
    // The cross-section from the contact's balls and the model's disk thickness; zero without them.
    BondSection Section() const;

    // 128 bytes: the contact's list index, eight doubles, a zero word, the shear force, the
    // twisting moment and the bending moment. Restore keeps the index in contact until Relink.
    void Save(File &stream) const;
    void Restore(File &stream);
    void Relink();

    Contact *contact = nullptr;
    double radiusMultiplier = 0.0;
    double kn = 0.0;
    double ks = 0.0;
    double normalStrength = 0.0;
    double shearStrength = 0.0;
    double normalForce = 0.0; // positive in compression
    double maxNormalStress = 0.0;
    double maxShearStress = 0.0;
    Vector3D shearForce;
    double twistMoment = 0.0;
    Vector3D bendMoment;

private:
    // Steps 6 to 8 of an update: the loads on both balls, their image records, the stiffness sums.
    void Apply(const BondStep &step, const BondSection &section);
};

// Runs the bond-broken callbacks with the mode (0 tension, 1 shear), fires the bond notifier and
// destroys the contact's bond; nothing when the contact has none.
void BreakParallelBond(Contact &contact, BondBreak mode);

// PRINT pbond position|force|moment|stress.
void PrintParallelBonds(Command &command, Console &console, const Range *range);

// The listings of PRINT pbond, in the order their keywords are matched.
enum BondListing { ListPosition = 1, ListForce, ListMoment, ListStress };

// PRINT pbond's frame, one for both dimensions: the title, the table the keyword chooses (position
// without one), its header headers[listing - 1], then rows(listing) in the listing's number format.
void PrintBondListing(Command &command, Console &console, const Message *const (&headers)[4],
                      const std::function<void(int listing)> &rows);

void SubscribeParallelBondsChanged(Listener &listener, int32_t datum);
// Bonds were created, broken or deleted.
void FireParallelBondsChanged();

// The strain energy stored in the parallel bonds; kept in the model state's bondEnergy.
double BondStrainEnergy();
