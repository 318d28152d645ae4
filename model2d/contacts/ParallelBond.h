#pragma once

#include "model/contacts/bonds/ParallelBond.h"

#include <cstddef>
#include <cstdint>

class Command;
class Console;
class File;
class Range;

namespace model2d {

class Contact;

// What the disk-disk law hands a contact's parallel bond for one step.
struct PlaneBondStep {
    double normalVelocity = 0.0; // of end2 relative to end1, along the normal
    double shearVelocity = 0.0;  // along the tangent (-n.y, n.x)
    double overlap = 0.0;
    uint8_t half = 0; // apply half of the force and moments to each disk
};

// The cement between two disks of a contact, in parallel with it: a normal force, a shear force along
// the tangent and a moment about the axis out of the plane. It breaks when the tensile stress on its
// rim or its shear stress reaches the strength. The contact owns it.
class ParallelBond {
public:
    // Every value 0. With a contact, the bond becomes the contact's. Unless restoring, a bond with a
    // contact runs the bond-created callbacks and fires the bond notifier.
    ParallelBond(Contact *owner, bool restoring);

    // Bonds live in the model heap.
    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    // One step: the increments, the break test (which destroys the bond) and the loads on both disks.
    void ForceDisplacement(const PlaneBondStep &step);
    // The increments and the stress test over plain inputs; answers the break mode (tension first).
    BondBreak Advance(const PlaneBondStep &step, const BondSection &section, double relativeSpin,
                      double timestep);
    // Fn += kn A dU: the thermal expansion of the bond.
    void AddNormalForce(double increment);
    // The cross-section from the contact's disks and the model's disk thickness; zero without them.
    BondSection Section() const;

    // The contact's list index, eight doubles, a spare word, the shear force and the moment. The
    // restoring contact sets itself as the bond's contact when it relinks.
    void Save(File &stream) const;
    void Restore(File &stream);

    Contact *contact = nullptr;
    double radiusMultiplier = 0.0;
    double kn = 0.0;
    double ks = 0.0;
    double normalStrength = 0.0;
    double shearStrength = 0.0;
    double normalForce = 0.0; // positive in compression
    double normalStress = 0.0;
    double shearStress = 0.0;
    double shearForce = 0.0;
    double moment = 0.0;

private:
    void Apply(const PlaneBondStep &step, const BondSection &section);
};

// Runs the bond-broken callbacks with the mode, fires the bond notifier and destroys the contact's
// bond; nothing when the contact has none.
void BreakParallelBond(Contact &contact, BondBreak mode);

// PRINT pbond position|force|moment|stress.
void PrintParallelBonds(Command &command, Console &console, const Range *range);

// The strain energy stored in the bonds; kept in the model state's bondEnergy.
double BondStrainEnergy();

} // namespace model2d
