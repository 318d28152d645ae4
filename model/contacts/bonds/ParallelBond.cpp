/*
 * Computes the forces and moments that a parallel bond carries between two balls, and breaks,
 * saves, restores and lists such bonds. In a step, Update takes the section from the ball radii,
 * lets Advance bring forces and stresses up to date, and then either breaks the bond or has Apply
 * load the balls. Breaking a bond, or making one that is not quiet, runs a contact callback and
 * notifies the listeners. After a restore the bond's contact is only an index until Relink has
 * run, so nothing that follows that pointer may be called before then.
 */
#include "model/contacts/bonds/ParallelBond.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/contactmodels/ContactProperties.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/ContactShare.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallImage.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>

namespace {

// Built on the first call, so a listener that subscribes during static initialisation already
// finds it constructed.
Notifier &BondsNotifier() {
    static Notifier notifier;
    return notifier;
}

// v - v x r: a vector of the previous contact plane carried by a small rotation r.
void Rotate(Vector3D &v, const Vector3D &r) { v -= Vector3D::Cross(v, r); }

bool IsBall(const Body *body) { return body && body->Kind() == BallKind; }

// The cast is unchecked: the body must be known to be a ball, as Section tests with IsBall before
// it casts.
Ball &AsBall(Body *body) { return static_cast<Ball &>(*body); }

// Between a restore and the relink the contact field holds the saved 1-based list index.
uint32_t LinkAsIndex(const Contact *link) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(link)); }

// The stiffness sums the time step needs, of one ball of the bond (of radius `radius`): the ball's own,
// or its image record's.
void AddStiffness(Vector3D &stiffness, Vector3D &rotation, double radius, const Vector3D &n,
                  const BondSection &section, double kn, double ks) {
    const double shearArea = section.area * ks;
    const double normalArea = section.area * kn;
    const double r2 = radius * radius;
    const double squares = n.Dot(n);
    for (int i = 0; i < 3; ++i) {
        const double ni2 = n.Component(i) * n.Component(i);
        // The squared normal component splits each axis between the two stiffnesses: with n = (1,
        // 0, 0), x gets normalArea while y and z get shearArea.
        stiffness.Component(i) += (1.0 - ni2) * shearArea + ni2 * normalArea;
        // The ball's own radius arm about axis i takes the normal's other two components.
        rotation.Component(i) += shearArea * r2 * (squares - ni2);
        // Turning about the normal twists the section (polar, ks), turning across it bends the
        // section (inertia, kn); with n = (1, 0, 0) the x axis gets only the twist term.
        rotation.Component(i) += (1.0 - ni2) * section.inertia * kn + ni2 * section.polar * ks;
    }
}

void AddStiffness(Ball &ball, bool toImage, const Vector3D &n, const BondSection &section, double kn,
                  double ks) {
    AddStiffness(ball.StiffnessSum(), ball.RotStiffnessSum(), ball.Radius(), n, section, kn, ks);
    // A bond that reaches the image adds the same sums to the image record too; a ball without a
    // record is passed over.
    if (BallImage *image = ball.image; toImage && image != nullptr)
        AddStiffness(image->stiffness, image->rotStiffness, ball.Radius(), n, section, kn, ks);
}

} // namespace

BondSection BondSectionOf(double radiusMultiplier, double r1, double r2, double diskThickness) {
    BondSection section;
    // The smaller ball sets the size: multiplier 0.5 with radii 2 and 3 gives radius 1.
    section.radius = radiusMultiplier * std::min(r1, r2);
    section.area = BondArea(radiusMultiplier, r1, r2, diskThickness);
    const double r = section.radius;
    // A positive thickness t means a rectangular section of depth t and height 2r, where t(2r)^3 /
    // 12 = 2/3 t r^3; otherwise the section is a full circle with pi r^4 / 4.
    section.inertia =
        diskThickness > 0.0 ? 2.0 / 3.0 * diskThickness * r * r * r : std::numbers::pi * r * r * r * r / 4.0;
    section.polar = 2.0 * section.inertia;
    return section;
}

// Attaches the bond before the callback runs, so the callback already finds it on the contact. A
// quiet bond skips the callback and the notification but still raises the law revision.
ParallelBond::ParallelBond(Contact *owner, bool quiet) : contact(owner) {
    if (contact)
        contact->AttachParallelBond(this);
    ++ContactLawRevision();
    if (quiet)
        return;
    if (contact)
        RunContactCallback(10, *contact);
    FireParallelBondsChanged();
}

// Must stay paired with the operator delete below, since a block from ModelAlloc goes back through
// ModelFree.
void *ParallelBond::operator new(std::size_t size) { return ModelAlloc(size); }

void ParallelBond::operator delete(void *block) { ModelFree(block); }

BondSection ParallelBond::Section() const {
    // Without two balls there are no radii to take a section from, so the caller gets a default
    // one.
    if (!contact || !IsBall(contact->End1()) || !IsBall(contact->End2()))
        return {};
    return BondSectionOf(radiusMultiplier, AsBall(contact->End1()).Radius(), AsBall(contact->End2()).Radius(),
                         ModelState::Instance().diskThickness);
}

BondBreak ParallelBond::Advance(const BondStep &step, const BondSection &section,
                                const Vector3D &relativeSpin, double timestep) {
    // The old shear force and bending moment are carried into the present contact plane before the
    // increments, which are given in that plane, are added. The second rotation acts on the result
    // of the first.
    for (const Vector3D *rotation : {&step.rotation1, &step.rotation2}) {
        Rotate(shearForce, *rotation);
        Rotate(bendMoment, *rotation);
    }
    const Vector3D &n = step.normal;
    // Splits the relative spin: the part along the normal twists the bond, the remainder bends it.
    const double spinAlong = relativeSpin.Dot(n);
    // The increments are stiffness times section times movement, subtracted: area 2, kn 100,
    // timestep 0.01 and normal velocity 3 lower normalForce by 6. A positive normalForce is
    // therefore compression.
    normalForce -= section.area * kn * timestep * step.normalVelocity;
    shearForce -= section.area * ks * timestep * step.shearVelocity;
    twistMoment -= section.polar * ks * timestep * spinAlong;
    bendMoment -= section.inertia * kn * timestep * (relativeSpin - spinAlong * n);

    // Bending stress at the section's edge less the mean compression, so tension is positive:
    // normalForce 4 on area 2 without bending gives -2. The section needs a non-zero radius,
    // because its area, inertia and polar value are divisors here.
    maxNormalStress = section.radius * bendMoment.Length() / section.inertia - normalForce / section.area;
    maxShearStress =
        shearForce.Length() / section.area + section.radius * std::fabs(twistMoment) / section.polar;
    // Reaching the strength exactly is enough to break. Tension is tested first, so it is the mode
    // reported when both limits are reached in one step.
    if (maxNormalStress >= normalStrength)
        return BondBreak::Tension;
    if (maxShearStress >= shearStrength)
        return BondBreak::Shear;
    return BondBreak::None;
}

void ParallelBond::Update(const BondStep &step) {
    const BondSection section = Section();
    // End 2 relative to end 1, the same sense in which Apply adds the force to ball 2 and takes it
    // from ball 1.
    const Vector3D relativeSpin = contact->End2()->Spin() - contact->End1()->Spin();
    const BondBreak mode = Advance(step, section, relativeSpin, ModelState::Instance().timestep);
    if (mode != BondBreak::None) {
        // Deletes this very bond, so no member may be touched afterwards and Apply must not run.
        BreakParallelBond(*contact, mode);
        return;
    }
    Apply(step, section);
}

void ParallelBond::Apply(const BondStep &step, const BondSection &section) {
    Ball &ball1 = AsBall(contact->End1());
    Ball &ball2 = AsBall(contact->End2());
    const Vector3D &n = step.normal;
    const Vector3D force = shearForce + normalForce * n;
    const Vector3D moment = bendMoment + twistMoment * n;
    const Vector3D turn1 = Vector3D::Cross(step.arm1, force);
    const Vector3D turn2 = Vector3D::Cross(step.arm2, force);
    // Halving affects only what the balls themselves receive; the force scales and the image
    // records below take the full force.
    const double share = step.half ? 0.5 : 1.0;
    ball1.Force() -= share * force;
    ball2.Force() += share * force;
    ball1.AddForceScale(force);
    ball2.AddForceScale(force);
    // Both balls subtract their own turn, while the bond moment enters with opposite signs: ball 1
    // gets -(turn1 + moment), ball 2 gets moment - turn2. The image records use the same signs.
    ball1.Moment() -= share * (turn1 + moment);
    ball2.Moment() -= share * (turn2 - moment);
    if (step.toImage1)
        AddToImageRecord(ball1, force * -1.0, (turn1 + moment) * -1.0);
    if (step.toImage2)
        AddToImageRecord(ball2, force, moment - turn2);
    // The stiffness sums are needed only in steps that ask for them, so the other steps end here.
    if (!ModelState::Instance().stiffnessDue)
        return;
    AddStiffness(ball1, step.toImage1, n, section, kn, ks);
    AddStiffness(ball2, step.toImage2, n, section, kn, ks);
}

// The increment is a length, turned into force by stiffness and area: kn 100, area 2 and increment
// 0.01 add 2.
void ParallelBond::AddNormalForce(double increment) { normalForce += kn * Section().area * increment; }

void ParallelBond::Save(File &stream) const {
    // Writes the contact's list index, so the contacts must have been numbered before the save; 0
    // means no contact.
    stream.WriteI32(contact ? contact->Index() : 0);
    for (double value : {radiusMultiplier, kn, ks, normalStrength, shearStrength, normalForce,
                         maxNormalStress, maxShearStress})
        stream.WriteF64(value);
    // Fills a place in the record that Restore reads and drops; the two methods must keep the same
    // fields in the same order.
    stream.WriteI32(0);
    WriteVector(stream, shearForce);
    stream.WriteF64(twistMoment);
    WriteVector(stream, bendMoment);
}

void ParallelBond::Restore(File &stream) {
    // Going through uint32_t keeps a negative number from being sign-extended to pointer width, so
    // LinkAsIndex gets back the same 32 bits.
    contact = reinterpret_cast<Contact *>(static_cast<uintptr_t>(static_cast<uint32_t>(stream.ReadI32())));
    for (double *value : {&radiusMultiplier, &kn, &ks, &normalStrength, &shearStrength, &normalForce,
                          &maxNormalStress, &maxShearStress})
        *value = stream.ReadF64();
    stream.ReadI32();
    shearForce = ReadVector(stream);
    twistMoment = stream.ReadF64();
    bendMoment = ReadVector(stream);
}

void ParallelBond::Relink() {
    // Works once per restore, while the list's index table still stands: after it the field is a
    // real pointer, and a second run would take the address for an index.
    contact = static_cast<Contact *>(ContactList::Instance().At(LinkAsIndex(contact)));
}

void BreakParallelBond(Contact &contact, BondBreak mode) {
    if (!contact.GetParallelBond())
        return;
    // The callback and the listeners run while the bond is still attached, so they can read its
    // last forces and stresses; the deletion has to come last.
    RunContactCallback(11, contact, static_cast<int32_t>(mode));
    FireParallelBondsChanged();
    contact.DeleteParallelBond();
}

void SubscribeParallelBondsChanged(Listener &listener, int32_t datum) {
    BondsNotifier().Subscribe(listener, datum);
}

void FireParallelBondsChanged() { BondsNotifier().Fire(0, nullptr); }

// Sums force squared over twice the stiffness for the four loads of each bond between balls:
// normalForce 4 with kn 100 and area 2 adds 16 / 400 = 0.04. The total is also left in ModelState.
double BondStrainEnergy() {
    double energy = 0.0;
    for (const Contact *c = ContactList::Instance().First(); c; c = ContactList::Next(c)) {
        const ParallelBond *bond = c->GetParallelBond();
        if (!bond || !IsBall(c->End1()) || !IsBall(c->End2()))
            continue;
        const double r = bond->radiusMultiplier * std::min(static_cast<const Ball *>(c->End1())->Radius(),
                                                           static_cast<const Ball *>(c->End2())->Radius());
        // Area and inertia are divisors below, so a bond without a radius is left out; a zero ks
        // or kn likewise drops just its own terms.
        if (r <= 0.0)
            continue;
        const double area = std::numbers::pi * r * r;
        const double inertia = r * r * area / 4.0;
        // The twist term has 4 where the bending term has 2, because the polar value is twice the
        // inertia.
        if (bond->ks > 0.0)
            energy += bond->shearForce.Dot(bond->shearForce) / (2.0 * bond->ks * area) +
                      bond->twistMoment * bond->twistMoment / (4.0 * bond->ks * inertia);
        if (bond->kn > 0.0)
            energy += bond->normalForce * bond->normalForce / (2.0 * bond->kn * area) +
                      bond->bendMoment.Dot(bond->bendMoment) / (2.0 * bond->kn * inertia);
    }
    ModelState::Instance().bondEnergy = energy;
    return energy;
}

namespace {

const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwForce("force");
const ModelCommandKeyword KwMoment("moment");
const ModelCommandKeyword KwStress("stress");

// The order must match BondHeaders and the List constants: the match is 1-based, so "force" gives
// 2 and takes BondHeaders[1].
const Message *const BondListingTable[] = {&KwPosition, &KwForce, &KwMoment, &KwStress, nullptr};

const ModelGeneralMessage BondHeading("  Bond data ...");
const ModelGeneralMessage
    PositionHeader("ball-1 ball-2    pb_kn       pb_ks     pb_radius   Position\n"
                   "------ ------ ----------- ----------- -----------  ---------------------");
const ModelGeneralMessage ForceHeader("ball-1 ball-2   Normal       Shear\n"
                                      "------ ------ -----------  -----------");
const ModelGeneralMessage MomentHeader("ball-1 ball-2                Moment                    T-Mom\n"
                                       "------ ------  ----------- ----------- -----------  -----------");
const ModelGeneralMessage StressHeader("ball-1 ball-2   n-stress    s-stress    pb_nstr     pb_sstr\n"
                                       "------ ------ ----------- ----------- ----------- -----------");

const Message *const BondHeaders[] = {&PositionHeader, &ForceHeader, &MomentHeader, &StressHeader};

void WriteBondLine(Console &console, const Contact &contact, int listing) {
    // The caller must have checked that the contact has a parallel bond, as PrintParallelBonds
    // does.
    const ParallelBond &bond = *contact.GetParallelBond();
    console << std::setprecision(3) << std::right << std::scientific << std::setw(6)
            << (contact.End1() ? contact.End1()->id : 0) << ' ' << std::setw(6)
            << (contact.End2() ? contact.End2()->id : 0) << ' ';
    switch (listing) {
    case ListPosition:
        // A width holds for one output only, so it is set again for each number; the last one is
        // left for what WriteVec3 writes first.
        console << std::setw(11) << bond.kn << ' ' << std::setw(11) << bond.ks << ' ' << std::setw(11)
                << bond.radiusMultiplier << ' ' << std::setw(11);
        WriteVec3(console, contact.Point());
        break;
    case ListForce:
        console << std::setw(11) << bond.normalForce << ' ' << std::setw(11);
        WriteVec3(console, bond.shearForce);
        break;
    case ListMoment:
        console << std::setw(11);
        WriteVec3(console, bond.bendMoment);
        console << ' ' << std::setw(11) << bond.twistMoment;
        break;
    default:
        console << std::setw(11) << bond.maxNormalStress << ' ' << std::setw(11) << bond.maxShearStress << ' '
                << std::setw(11) << bond.normalStrength << ' ' << std::setw(11) << bond.shearStrength;
        break;
    }
    console << '\n';
}

} // namespace

void PrintBondListing(Command &command, Console &console, const Message *const (&headers)[4],
                      const std::function<void(int listing)> &rows) {
    const PaginationScope pagination(console);
    console << BondHeading.Text() << '\n';
    int listing = ListPosition;
    const int code = command.MatchKeywordList(BondListingTable, &listing);
    // A command without a keyword lists positions; any other code goes to CheckParameters before
    // the listing number is used as an index.
    if (code == ReadMissing)
        listing = ListPosition;
    else
        command.CheckParameters(code);
    console << headers[listing - 1]->Text() << '\n';
    const StreamFormat format(console);
    rows(listing);
}

void PrintParallelBonds(Command &command, Console &console, const Range *range) {
    // The bond is tested before the range, so contacts without one cost no range test and never
    // reach WriteBondLine.
    PrintBondListing(command, console, BondHeaders, [&](int listing) {
        for (Contact *c = ContactList::Instance().First(); c; c = ContactList::Next(c))
            if (c->GetParallelBond() && RangeContains(range, *c))
                WriteBondLine(console, *c, listing);
    });
}
