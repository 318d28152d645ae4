/*
 * Creates, classifies, updates and destroys the contacts that join two bodies of the plane. Link
 * puts a new record on the contact list and on both bodies' chains, Announce derives its
 * properties from the two ends, and Delete takes it out again. Properties flow from the bodies
 * into the contact: friction first, then either Hertz coefficients or linear stiffnesses with
 * their dashpots. Seldom-used values sit in a separately allocated block that is made on demand,
 * and the owns bits must agree with the bond and model pointers in it.
 */
#include "model2d/contacts/Contact.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/ModelMemory.h"
#include "kernel/system/ModelSlabPool.h"
#include "lawbase/ContactModel.h"
#include "model/bodies/ModelKind.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/contactmodels/ContactProperties.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/walls/Wall.h"

#include <bit>
#include <exception>

// The header declares this instantiation extern, so the list template's members are compiled here
// for every includer.
template class ContactListOf<Dim2>;

namespace model2d {

namespace {

// The single-precision value of 5e-7: the gap, relative to the radii, that still counts as touching.
constexpr double TouchTolerance = 4.999999987376214e-07;

constexpr int ContactCreatedEvent = 6;
constexpr int ContactDeletedEvent = 7;
constexpr int BondBrokenEvent = 9;

const ModelErrorMessage CannotMixLaws("Cannot mix Hertz & linear models");

bool IsBall(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

// The old walls of early files among the walls.
bool IsWall(const Body *body) {
    return body != nullptr &&
           (body->Kind() == WallKind || body->Kind() == FlatWallKind || body->Kind() == OldWallKind);
}

// An old wall answers false before the cast, so its maxFriction is not read.
bool TakesMaxFriction(const Body *body) {
    return IsWall(body) && body->Kind() != OldWallKind && static_cast<const Wall *>(body)->maxFriction != 0;
}

// An unchecked downcast: the caller must already know that the body is a disk and not null.
const Ball &AsBall(const Body *body) { return static_cast<const Ball &>(*body); }

double CentreDistance(const Body &a, const Body &b) { return (b.position - a.position).Length(); }

// Built on first use, so it exists whenever the first contact is allocated. Allocation, freeing
// and Generation must all go through this one pool.
ModelSlabPool &ContactPool() {
    static ModelSlabPool pool(sizeof(Contact), 256);
    return pool;
}

} // namespace

// Deletes whatever the three pointers still hold, so a bond or model that is handed elsewhere must
// be detached first.
ContactRare::~ContactRare() {
    delete parallelBond;
    delete thermalPipe;
    delete model;
}

void *ContactRare::operator new(std::size_t size) { return ModelAlloc(size); }

void ContactRare::operator delete(void *block) { ModelFree(block); }

// As constructed: the bits of every number zero (a restored -0.0 is a value), the DURV value empty.
bool ContactRare::Unused() const {
    const auto zero = [](double value) { return std::bit_cast<uint64_t>(value) == 0; };
    return zero(hertzNormalCoeff) && zero(hertzShearCoeff) && zero(n_bond) && zero(s_bond) &&
           zero(normalDampingRatio) && zero(shearDampingRatio) && jointSet == 0 && thermalPipe == nullptr &&
           parallelBond == nullptr && model == nullptr && durvValue.AsConstructed() && extras.Count() == 0;
}

Contact::Contact() {
    // With extra values in use the block is needed from the start, since MakeRare sizes its extras
    // to the list's count.
    if (ContactList::Instance().ExtraCount() != 0)
        MakeRare();
    const ModelState &state = ModelState::Instance();
    SetDampingRatios(state.viscousNormal, state.viscousShear);
    normalNoTension = state.viscousNoTension;
    dampingMode = state.viscousMode;
    if (CurrentThermalModel() != nullptr)
        MakeRare().thermalPipe = new ThermalPipe{state.pipeResistance, 0};
}

Contact::~Contact() {
    delete rare;
}

void *Contact::operator new(std::size_t size) { return ContactPool().AllocateObject(size); }

void Contact::operator delete(void *block, std::size_t size) { ContactPool().FreeObject(block, size); }

uint32_t Contact::Generation(const void *contact) { return ContactPool().Generation(contact); }

// One constant block of default values, shared by the contacts without their own, lets Rare()
// answer reads without allocating.
const ContactRare &Contact::NoRare() {
    static const ContactRare none(0);
    return none;
}

ContactRare &Contact::MakeRare() {
    if (rare == nullptr)
        rare = new ContactRare(ContactList::Instance().ExtraCount());
    return *rare;
}

// References taken earlier from MakeRare or Rare dangle once this deletes the block. A block that
// holds a bond or model is never dropped, so a set owns bit implies that rare is not null.
void Contact::DropRareIfUnused() {
    if (rare != nullptr && rare->Unused()) {
        delete rare;
        rare = nullptr;
    }
}

void Contact::AttachParallelBond(ParallelBond *bond) {
    // Storing null needs no block, so none is made for it.
    if (bond == nullptr && rare == nullptr)
        return;
    MakeRare().parallelBond = bond;
    // Only the bond's bit changes: with a bond and a user model owns is 3, and detaching the bond
    // leaves 2.
    owns = bond != nullptr ? owns | OwnsParallelBond : owns & ~OwnsParallelBond;
    DropRareIfUnused();
}

void Contact::DeleteParallelBond() {
    delete GetParallelBond();
    // Clears the pointer and its owns bit, so that the block's destructor does not meet the
    // deleted bond.
    AttachParallelBond(nullptr);
}

// Only the sign of the value matters here; its size is not stored. An existing bond keeps its
// radius multiplier, as 0.25 goes to a new bond alone.
bool Contact::SetParallelBond(double value) {
    if (!IsBall(end2))
        return false;
    if (GetParallelBond() == nullptr && !IsTouching())
        return false;
    if (value <= 0.0) {
        DeleteParallelBond();
        return false;
    }
    if (GetParallelBond() == nullptr)
        (new ParallelBond(this, false))->radiusMultiplier = 0.25;
    return true;
}

double Contact::ParallelBondNormalStiffness() const {
    const ParallelBond *bond = GetParallelBond();
    return bond != nullptr ? bond->kn * bond->Section().area : 0.0;
}

void Contact::AttachUserModel(ContactModel *userModel) {
    if (userModel == nullptr && rare == nullptr)
        return;
    MakeRare().model = userModel;
    owns = userModel != nullptr ? owns | OwnsUserModel : owns & ~OwnsUserModel;
    DropRareIfUnused();
}

void Contact::SetDampingRatios(double normalRatio, double shearRatio) {
    dampingRatios = DampingRatioTable::Instance().IndexOf(normalRatio, shearRatio);
    // A full table sends the ratios to the block. Once the pair has a table index, the block's
    // copies go back to zero, or they would keep Unused from ever answering true.
    if (dampingRatios == DampingRatioTable::Full) {
        MakeRare().normalDampingRatio = normalRatio;
        rare->shearDampingRatio = shearRatio;
    } else if (rare != nullptr) {
        rare->normalDampingRatio = 0.0;
        rare->shearDampingRatio = 0.0;
    }
}

Contact *Contact::Link(Body &asking, Body &maker) {
    auto *contact = new Contact;
    ContactList::Instance().Append(contact);
    contact->end1 = &asking;
    contact->end2 = &maker;
    contact->end2Kind = maker.Kind();
    // Each old chain head is saved in the contact before the head is overwritten; otherwise the
    // rest of that body's chain would be lost.
    contact->nextAtEnd1 = asking.contacts;
    asking.contacts = contact;
    contact->nextAtEnd2 = maker.contacts;
    maker.contacts = contact;
    return contact;
}

void Contact::Announce() {
    lawKind = end1->hertz || end2->hertz ? 1 : 0;
    // Comes before the callback, which therefore sees finished properties. If it raises for a
    // mixed pair, the callback does not run.
    UpdateProperties();
    RunContactCallbackOf(ContactCreatedEvent, this, KindCode);
}

void Contact::Delete(Contact *contact, bool forced) {
    // A refusal returns before the callback, so no deletion is announced that does not happen.
    if (ContactModel *userModel = contact->GetUserModel();
        userModel != nullptr && !forced && !userModel->OKtoDelete())
        return;
    // A forced deletion completes even when the callback raises: its caller is taking the ends apart
    // and must not be left with half of them.
    std::exception_ptr raised;
    try {
        // Runs while the contact is still linked at both ends. Unforced, an exception leaves from
        // here with nothing taken apart.
        RunContactCallbackOf(ContactDeletedEvent, contact, KindCode);
    } catch (...) {
        if (!forced)
            throw;
        raised = std::current_exception();
    }
    // A bending pair must not outlive its contact.
    for (Body *end : {contact->end1, contact->end2})
        if (IsBall(end))
            static_cast<Ball *>(end)->DropBendingOf(contact);
    // Must precede the delete, because the chains run through the contact's own links.
    for (Body *end : {contact->end1, contact->end2})
        if (end != nullptr)
            end->UnlinkContact(contact);
    ContactList::Instance().Remove(contact);
    delete contact;
    // The contact is already gone here, so a caller that catches this must not use its pointer.
    if (raised)
        std::rethrow_exception(raised);
}

bool Contact::IsTouching() const {
    if (normalForce != 0.0)
        return true;
    if (!IsBall(end1) || end2 == nullptr)
        return false;
    const Ball &ball = AsBall(end1);
    if (IsBall(end2)) {
        const Ball &other = AsBall(end2);
        // Disks whose periodic flags differ are not judged by distance in this mode; only a normal
        // force makes them touch.
        if (ModelState::Instance().brickOn && ball.periodicFlags != other.periodicFlags)
            return false;
        const double radii = ball.radius + other.radius;
        // For radii 1 and 1 the tolerance is about 1e-6: centres 2.0000005 apart touch, centres
        // 2.000002 apart do not. An overlap gives a negative gap and passes.
        return radii * TouchTolerance > CentreDistance(ball, other) - radii;
    }
    if (end2->Kind() == FlatWallKind)
        return ball.radius * TouchTolerance > CentreDistance(ball, *end2) - ball.radius;
    // Other kinds of wall count as touched only through the normal force tested at the top.
    return false;
}

// Stricter than IsTouching for unbonded disks, as no tolerance applies: radii 1 and 1 at distance
// 2.0000005 touch but are not active. A bond or user model makes the contact active at any
// distance.
bool Contact::IsActive() const {
    if (bonded || HasBondOrUserModel())
        return true;
    if (!IsBall(end1))
        return false;
    if (IsBall(end2))
        return BallsOverlap();
    return IsWall(end2) && normalForce != 0.0;
}

bool Contact::BallsOverlap() const {
    if (!IsBall(end1) || !IsBall(end2))
        return false;
    return CentreDistance(*end1, *end2) - (AsBall(end1).radius + AsBall(end2).radius) <= 0.0;
}

bool Contact::TouchesHeatedWall() const {
    return IsBall(end1) && IsWall(end2) && static_cast<const Wall *>(end2)->temperatureGiven != 0 &&
           normalForce != 0.0;
}

// The strength is tested for its sign and not stored. A pair that is apart and unbonded stays so,
// and unbonding leaves the broken flag as it was.
bool Contact::SetBond(double strength) {
    if (IsWall(end2))
        return false;
    if (IsTouching() || bonded) {
        if (strength <= 0.0) {
            bonded = 0;
        } else {
            bonded = 1;
            broken = 0;
        }
    }
    return bonded;
}

void Contact::BreakBond(int32_t mode) {
    // The callback still sees the contact as bonded; if it raises, the bond stays.
    RunContactCallbackOf(BondBrokenEvent, this, KindCode, mode);
    bonded = 0;
    broken = 1;
}

void Contact::UpdateProperties() {
    if (end1 == nullptr || end2 == nullptr)
        return;
    friction = ContactFriction(end1->friction, end2->friction, TakesMaxFriction(end2));
    const ContactLaw law = ContactLawOf(end1->hertz, end2->hertz, IsBall(end2));
    if (law == ContactLaw::Mixed)
        throw TVRExcept(CannotMixLaws.Text());
    lawKind = static_cast<int32_t>(law);
    if (law == ContactLaw::Hertz) {
        // A contact bond is refused under the Hertz law with the same message; friction and
        // lawKind have already been written by then.
        if (bonded)
            throw TVRExcept(CannotMixLaws.Text());
        double shearModulus = 0.0;
        double poisson = 0.0;
        HertzMaterial(shearModulus, poisson);
        const double r1 = AsBall(end1).radius;
        // Against a wall the disk's own radius serves for the pair.
        const double radius = IsBall(end2) ? HertzRadius(r1, AsBall(end2).radius) : r1;
        const HertzCoefficients coefficients = HertzCoefficientsOf(shearModulus, poisson, radius);
        ContactRare &fields = MakeRare();
        fields.hertzNormalCoeff = coefficients.normal;
        fields.hertzShearCoeff = coefficients.shear;
        // The Hertz branch leaves kn, ks and the dashpot coefficients untouched.
        return;
    }
    // Both stiffnesses must be set before SetDamping, which reads them.
    kn = SeriesStiffness(end1->kn, end2->kn);
    ks = SeriesStiffness(end1->ks, end2->ks);
    if (NormalDampingRatio() == 0.0 && ShearDampingRatio() == 0.0)
        return;
    SetDamping(true, true);
}

// Against a disk the reduced mass of the two, against a wall the disk's own.
void Contact::SetDamping(bool normalPart, bool shearPart) {
    if (!IsBall(end1))
        return;
    double mass = AsBall(end1).mass;
    if (IsBall(end2))
        mass = ReducedMass(mass, AsBall(end2).mass);
    // A parallel bond stiffens the pair the dashpots damp.
    double normalStiffness = kn;
    double shearStiffness = ks;
    if (const ParallelBond *bond = GetParallelBond()) {
        const double area = bond->Section().area;
        // With a contact kn of 100 and a bond of kn 20 over area 2, the dashpot is computed for
        // 140.
        normalStiffness += area * bond->kn;
        shearStiffness += area * bond->ks;
    }
    if (normalPart)
        normalDampingCoeff = DampingCoefficient(NormalDampingRatio(), normalStiffness, mass);
    if (shearPart)
        shearDampingCoeff = DampingCoefficient(ShearDampingRatio(), shearStiffness, mass);
}

double ContactStrainEnergy() {
    double energy = 0.0;
    ContactList::Instance().ForEach([&energy](const Contact &c) {
        AddSpringEnergy(energy, c.normalForce, c.shearForce * c.shearForce, c.kn, c.ks);
    });
    ModelState::Instance().strainEnergy = energy;
    return energy;
}

// Walks the first body's chain only, so passing the body with fewer contacts is cheaper. Link
// pushes at the head, so newer contacts are met first.
Contact *FindContact(const Body &body, const Body &other) {
    for (Contact *contact = body.contacts; contact != nullptr; contact = contact->NextAt(&body))
        if (contact->OtherEnd(&body) == &other)
            return contact;
    return nullptr;
}

// If one contact raises for mixed laws, those earlier in the chain are already updated and the
// later ones are not.
void UpdateContactProperties(const Body &body) {
    for (Contact *contact = body.contacts; contact != nullptr; contact = contact->NextAt(&body))
        contact->UpdateProperties();
}

} // namespace model2d
