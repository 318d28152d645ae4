/*
 * Carries the cement between two disks through its life: creation, loading, breakage, saving and
 * listing. In each step ForceDisplacement finds the cross-section, lets Advance update forces,
 * moment and stresses, and then either breaks the bond or has Apply load the disks. The forces are
 * accumulated from step to step, so the stored values are the bond's state and cannot be worked
 * out again from positions. Stiffnesses are per unit area, which is why the section multiplies
 * them throughout.
 */
#include "model2d/contacts/ParallelBond.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/bodies/ModelKind.h"
#include "model/contacts/ContactServices.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/SavedIndex.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ContactLaw.h"
#include "model2d/partition/PlanePartition.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace model2d {

namespace {

constexpr int BondCreatedEvent = 10;
constexpr int BondBrokenEvent = 11;

bool IsBall(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

Ball &AsBall(Body *body) { return static_cast<Ball &>(*body); }

// The stiffness sums the time step needs, for one disk of the bond (and its image record when its
// neighbour lacks the other disk).
void AddStiffness(Ball &ball, const Ball &other, const Vector2D &n, const BondSection &section, double kn,
                  double ks) {
    // Diagonal terms of the bond's stiffness turned into the global axes. With n = (1, 0), x
    // receives area * kn and y receives area * ks.
    const double normalArea = section.area * kn;
    const double shearArea = section.area * ks;
    const Vector2D stiffness(n.y * n.y * shearArea + n.x * n.x * normalArea,
                             n.x * n.x * shearArea + n.y * n.y * normalArea);
    // Shear acts at the disk's radius, hence the square; the bending part comes from the section's
    // inertia.
    const double rotation = shearArea * ball.radius * ball.radius + section.inertia * kn;
    ball.stiffnessSum += stiffness;
    ball.rotStiffnessSum += rotation;
    ShareStiffnessWithImage(ball, other, stiffness, rotation);
}

} // namespace

// The bond is attached before the callbacks run, so they find it on the contact.
ParallelBond::ParallelBond(Contact *owner, bool restoring) : contact(owner) {
    if (contact != nullptr)
        contact->AttachParallelBond(this);
    if (restoring)
        return;
    if (contact != nullptr)
        RunContactCallbackOf(BondCreatedEvent, contact, Contact::KindCode);
    FireParallelBondsChanged();
}

void *ParallelBond::operator new(std::size_t size) { return ModelAlloc(size); }

void ParallelBond::operator delete(void *block) { ModelFree(block); }

// Ends that are not both disks yield an empty section, which callers that divide by its area or
// inertia have to exclude.
BondSection ParallelBond::Section() const {
    if (contact == nullptr || !IsBall(contact->end1) || !IsBall(contact->end2))
        return {};
    return BondSectionOf(radiusMultiplier, AsBall(contact->end1).radius, AsBall(contact->end2).radius,
                         ModelState::Instance().diskThickness);
}

// Area and inertia must be nonzero, as both divide. With area 2, kn 100, separation at 0.1 and a
// timestep of 0.01, the normal force drops by 0.2 and the tensile stress rises by 0.1.
BondBreak ParallelBond::Advance(const PlaneBondStep &step, const BondSection &section, double relativeSpin,
                                double timestep) {
    normalForce -= section.area * kn * step.normalVelocity * timestep;
    shearForce -= section.area * ks * step.shearVelocity * timestep;
    moment -= section.inertia * kn * relativeSpin * timestep;
    // Bending adds tension at the rim whichever way it turns, hence the absolute value; a
    // compressive normal force counts against it.
    normalStress = std::abs(moment) * section.radius / section.inertia - normalForce / section.area;
    shearStress = std::abs(shearForce) / section.area;
    // Reaching the strength is enough, so a bond with zero strengths breaks at its first step,
    // even unloaded.
    if (normalStress >= normalStrength)
        return BondBreak::Tension;
    if (shearStress >= shearStrength)
        return BondBreak::Shear;
    return BondBreak::None;
}

void ParallelBond::ForceDisplacement(const PlaneBondStep &step) {
    const BondSection section = Section();
    // Both ends must be disks here; the spin is end2's relative to end1, the same sense as the
    // velocities in the step.
    const double relativeSpin = contact->end2->spin - contact->end1->spin;
    const BondBreak mode = Advance(step, section, relativeSpin, ModelState::Instance().timestep);
    if (mode != BondBreak::None) {
        // This destroys the bond, so no member may be touched afterwards. The breaking step puts
        // no bond load on the disks.
        BreakParallelBond(*contact, mode);
        return;
    }
    Apply(step, section);
}

void ParallelBond::Apply(const PlaneBondStep &step, const BondSection &section) {
    Ball &ball1 = AsBall(contact->end1);
    Ball &ball2 = AsBall(contact->end2);
    const Vector2D &n = contact->normal;
    // Turns the normal and tangential parts into global axes. For n = (0, 1), normal force 5 and
    // shear force 2 the result is (-2, 5).
    const Vector2D force(normalForce * n.x - shearForce * n.y, normalForce * n.y + shearForce * n.x);
    // The lever arm ends in the middle of the overlap: radius 1 and overlap 0.2 give 0.9. The
    // shear force turns both disks the same way, while the bond's own moment acts on them in
    // opposite senses.
    const double moment1 = moment + shearForce * (ball1.radius - step.overlap / 2.0);
    const double moment2 = shearForce * (ball2.radius - step.overlap / 2.0) - moment;
    const double share = step.half != 0 ? 0.5 : 1.0;
    ball1.force -= share * force;
    ball2.force += share * force;
    ball1.moment -= share * moment1;
    ball2.moment -= share * moment2;
    // The image sharing gets the same signed shares as the disks themselves, so the two must be
    // changed together.
    if (ball1.image != nullptr || ball2.image != nullptr) {
        ShareWithImage(ball1, ball2, -share * force, -share * moment1);
        ShareWithImage(ball2, ball1, share * force, -share * moment2);
    }
    // The reference force takes the full force, even when only half of it was applied.
    AddForceScale(ball1, force);
    AddForceScale(ball2, force);
    // The stiffness sums are needed only in steps that ask for them; the loads above are due in
    // each step.
    if (!ModelState::Instance().stiffnessDue)
        return;
    AddStiffness(ball1, ball2, n, section, kn, ks);
    AddStiffness(ball2, ball1, n, section, kn, ks);
}

// The increment is a displacement, positive for more compression: 0.001 with kn 100 and area 2
// adds 0.2.
void ParallelBond::AddNormalForce(double increment) { normalForce += increment * kn * Section().area; }

void ParallelBond::Save(File &stream) const {
    stream.WriteI32(contact != nullptr ? contact->Index() : 0);
    for (double value :
         {radiusMultiplier, kn, ks, normalStrength, shearStrength, normalForce, normalStress, shearStress})
        stream.WriteF64(value);
    // Holds the place of the spare word, which Restore reads and discards to stay in step.
    stream.WriteI32(0);
    stream.WriteF64(shearForce);
    stream.WriteF64(moment);
}

void ParallelBond::Restore(File &stream) {
    // Only an index in pointer form; it is not to be followed until the owning contact relinks and
    // sets itself here.
    contact = IndexAsPointer<Contact>(stream.ReadI32());
    for (double *value : {&radiusMultiplier, &kn, &ks, &normalStrength, &shearStrength, &normalForce,
                          &normalStress, &shearStress})
        *value = stream.ReadF64();
    stream.ReadI32();
    shearForce = stream.ReadF64();
    moment = stream.ReadF64();
}

void BreakParallelBond(Contact &contact, BondBreak mode) {
    if (contact.GetParallelBond() == nullptr)
        return;
    // The callbacks and the notifier run while the bond is still attached, so its last forces and
    // stresses can be read; deletion comes last.
    RunContactCallbackOf(BondBrokenEvent, &contact, Contact::KindCode, static_cast<int32_t>(mode));
    FireParallelBondsChanged();
    contact.DeleteParallelBond();
}

double BondStrainEnergy() {
    double energy = 0.0;
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        const ParallelBond *bond = c->GetParallelBond();
        if (bond == nullptr)
            continue;
        const BondSection section = bond->Section();
        // Without a cross-section there is no area or inertia to divide by, so the bond counts for
        // nothing.
        if (section.radius <= 0.0)
            continue;
        // Elastic energy is force squared over twice the stiffness: shear force 2, area 2 and ks 1
        // give 4 / 4 = 1. Zero stiffness is left out to avoid dividing by it.
        if (bond->ks > 0.0)
            energy += bond->shearForce * bond->shearForce / (2.0 * section.area * bond->ks);
        // Without normal stiffness the bond stores no bending energy either.
        if (bond->kn > 0.0)
            energy += bond->normalForce * bond->normalForce / (2.0 * section.area * bond->kn) +
                      bond->moment * bond->moment / (2.0 * section.inertia * bond->kn);
    }
    ModelState::Instance().bondEnergy = energy;
    return energy;
}

namespace {

const ModelGeneralMessage
    PositionHeader("ball-1 ball-2    pb_kn       pb_ks     pb_radius   Position\n"
                   "------ ------ ----------- ----------- -----------  ---------------------");
const ModelGeneralMessage ForceHeader("ball-1 ball-2   Normal       Shear\n"
                                      "------ ------ -----------  -----------");
const ModelGeneralMessage MomentHeader("ball-1 ball-2   Moment\n"
                                       "------ ------ -----------");
const ModelGeneralMessage StressHeader("ball-1 ball-2   n-stress    s-stress    pb_nstr     pb_sstr\n"
                                       "------ ------ ----------- ----------- ----------- -----------");
// Kept in the order of the cases in WriteBondLine: position, force, moment, stress.
const Message *const BondHeaders[] = {&PositionHeader, &ForceHeader, &MomentHeader, &StressHeader};

int32_t IdOf(const Body *body) { return body != nullptr ? body->id : 0; }

void WriteBondLine(Console &console, const Contact &contact, int listing) {
    const ParallelBond &bond = *contact.GetParallelBond();
    // Precision, alignment and notation stay set on the stream, but a width holds for one item, so
    // it is repeated before each column.
    console << std::setprecision(3) << std::right << std::scientific << std::setw(6) << IdOf(contact.end1)
            << ' ' << std::setw(6) << IdOf(contact.end2) << ' ';
    switch (listing) {
    case ListPosition:
        console << std::setw(11) << bond.kn << ' ' << std::setw(11) << bond.ks << ' ' << std::setw(11)
                << bond.radiusMultiplier << ' ' << std::setw(11);
        WriteVec2(console, contact.point);
        break;
    case ListForce:
        console << std::setw(11) << bond.normalForce << ' ' << std::setw(11) << bond.shearForce;
        break;
    case ListMoment:
        console << std::setw(11) << bond.moment;
        break;
    default:
        console << std::setw(11) << bond.normalStress << ' ' << std::setw(11) << bond.shearStress << ' '
                << std::setw(11) << bond.normalStrength << ' ' << std::setw(11) << bond.shearStrength;
        break;
    }
    console << '\n';
}

} // namespace

void PrintParallelBonds(Command &command, Console &console, const Range *range) {
    PrintBondListing(command, console, BondHeaders, [&](int listing) {
        // The test for a bond comes first because WriteBondLine dereferences it unchecked.
        for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c))
            if (c->GetParallelBond() != nullptr && RangeContains(range, *c))
                WriteBondLine(console, *c, listing);
    });
}

} // namespace model2d
