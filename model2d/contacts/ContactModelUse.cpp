/*
 * Settles which model describes a contact: the user model it owns if it has one, else a built-in
 * record picked by name from the ends' laws, the strengths and the parallel bond. Installing looks
 * up the prototype of that name, creates a record from the contact's current values and then
 * refreshes it with the Hertz data. The block methods copy values between the contact and the
 * structures a user model's calls work on.
 */
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "model/contacts/contactmodels/ContactProperties.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"

// The contact's models: the user model it owns, the built-in model's record made from it, and the
// blocks a user model's calls read and fill.

namespace model2d {

namespace {

const ModelErrorMessage NoDefaultModel("No default contact model");

bool IsBall(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

// A wall or a missing end counts as radius 0, and a user model's property block shows it that way.
double Radius(const Body *body) { return IsBall(body) ? static_cast<const Ball &>(*body).radius : 0.0; }

} // namespace

// Leaves both arguments as they were unless the contact has law kind 1 and both ends. Two disks
// give the mean, so shear moduli 2 and 4 give 3; with another kind of end2, end1's values stand
// alone.
void Contact::HertzMaterial(double &shearModulus, double &poisson) const {
    if (lawKind != 1 || end1 == nullptr || end2 == nullptr)
        return;
    shearModulus = end1->Rare().shearModulus;
    poisson = end1->Rare().poisson;
    if (!IsBall(end2))
        return;
    shearModulus = (shearModulus + end2->Rare().shearModulus) / 2.0;
    poisson = (poisson + end2->Rare().poisson) / 2.0;
}

// A missing end is treated as a mixed law, so null covers both cases. One nonzero strength, normal
// or shear, is enough to set the strength flag.
const char *Contact::DefaultModelNameOrNull() const {
    const ContactLaw law = end1 != nullptr && end2 != nullptr
                               ? ContactLawOf(end1->hertz, end2->hertz, IsBall(end2))
                               : ContactLaw::Mixed;
    if (law == ContactLaw::Mixed)
        return nullptr;
    return DefaultModelNameOf(law == ContactLaw::Hertz, Rare().n_bond != 0.0 || Rare().s_bond != 0.0,
                              GetParallelBond() != nullptr);
}

const DefaultContactModel *Contact::DefaultModelPrototype() const {
    const char *name = DefaultModelNameOrNull();
    return name != nullptr ? DefaultModelRegistry::Instance().LastNamed(name) : nullptr;
}

// A user model displaces the built-in record. Without one, a mixed law throws before the old
// record is touched, and a name that has no prototype leaves that record in place.
void Contact::InstallDefaultModel() {
    if (GetUserModel() != nullptr) {
        defaultModel.Reset(nullptr);
        return;
    }
    if (DefaultModelNameOrNull() == nullptr)
        throw TVRExcept(NoDefaultModel.Text());
    if (const DefaultContactModel *prototype = DefaultModelPrototype())
        UseDefaultModel(*prototype);
}

void Contact::UseDefaultModel(const DefaultContactModel &prototype) {
    const DefaultModelSource source = ModelSource();
    DefaultContactModel *record = prototype.Create(&source);
    // The source given to Create lacks the Hertz flag and the material; they arrive with this
    // refresh.
    record->Refresh(RefreshSource());
    defaultModel.Reset(record);
}

DefaultModelSource Contact::RefreshSource() const {
    DefaultModelSource source = ModelSource();
    source.hertz = lawKind == 1;
    HertzMaterial(source.shearModulus, source.poisson);
    return source;
}

const char *Contact::ModelName() const {
    if (const ContactModel *userModel = GetUserModel())
        return userModel->Name();
    return defaultModel.Get() != nullptr ? defaultModel.Get()->Name() : "";
}

DefaultModelSource Contact::ModelSource() const {
    DefaultModelSource source;
    source.kn = kn;
    source.ks = ks;
    source.friction = friction;
    source.normalStrength = Rare().n_bond;
    source.shearStrength = Rare().s_bond;
    CopyBondValues(GetParallelBond(), source);
    return source;
}

void Contact::FillPropBlock(PropBlock &block) const {
    block.kn = kn;
    block.ks = ks;
    block.friction = friction;
    block.normalStrength = Rare().n_bond;
    block.shearStrength = Rare().s_bond;
    // With end2 unset, the kind kept in end2Kind stands in for it.
    block.endKind = end2 != nullptr ? end2->Kind() : end2Kind;
    block.active = IsTouching();
    block.thickness = ModelState::Instance().diskThickness;
    block.radius1 = Radius(end1);
    block.radius2 = Radius(end2);
}

void Contact::FillFdBlock(FdBlock &block) const {
    block.normalForce = normalForce;
    block.bonded = bonded;
    block.bondBroken = broken;
}

void Contact::ReadFdBlock(const FdBlock &block) {
    normalForce = block.normalForce;
    shearForce = block.shearForce2D;
    bonded = block.bonded;
    broken = block.bondBroken;
}

} // namespace model2d
