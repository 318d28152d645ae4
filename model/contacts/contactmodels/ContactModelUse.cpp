/*
 * Connects contacts to their contact models: it saves and restores model records, derives a
 * contact's properties from its two bodies, picks and builds its default model, and runs a user
 * model's force-displacement law. UpdateProperties comes first, because it stores the stiffnesses,
 * friction and law kind that the damping, Hertz, default-model and block-filling methods read
 * back. A contact works with a user model or a default record, and the user model takes
 * precedence. Errors, including texts returned by models, leave as TVRExcept or as a file read
 * error.
 */
#include "model/contacts/contactmodels/ContactModelUse.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "lawbase/BuiltinModels.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/ContactModelsPreCycle.h"
#include "model/contacts/contactmodels/ContactProperties.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

const ModelErrorMessage ModelNotAvailable("Contact model not available");

void RaiseModelText(const char *text) {
    if (text)
        throw TVRExcept(text);
}

// Values are read one by one, so a count beyond the end of the file is a read error rather than
// an allocation of that size.
template <typename T, typename Read> std::vector<T> ReadArray(uint32_t count, Read read) {
    std::vector<T> values;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(read());
    return values;
}

} // namespace

// The model fills the block before anything is written, so a refusal adds no bytes to the stream.
// The counts precede the arrays because RestoreModelBlock needs them to know how far to read; both
// must keep the same order. With 3 doubles, 1 integer and 2 flags the block takes 20 + 24 + 4 + 2
// = 50 bytes.
void SaveModelBlock(File &stream, ContactModel &model) {
    ModelSaveObject block(true);
    RaiseModelText(model.SaveRestore(&block));
    stream.WriteU32(block.type);
    stream.WriteU32(block.secondWord);
    stream.WriteU32(block.numDoubles);
    stream.WriteU32(block.numInts);
    stream.WriteU32(block.numBools);
    for (uint32_t i = 0; i < block.numDoubles; ++i)
        stream.WriteF64(block.doubles[i]);
    for (uint32_t i = 0; i < block.numInts; ++i)
        stream.WriteI32(block.ints[i]);
    for (uint32_t i = 0; i < block.numBools; ++i)
        stream.WriteU8(block.bools[i]);
}

ContactModel *RestoreModelBlock(File &stream) {
    ModelSaveObject block(false);
    block.type = stream.ReadU32();
    block.secondWord = stream.ReadU32();
    const uint32_t numDoubles = stream.ReadU32();
    const uint32_t numInts = stream.ReadU32();
    const uint32_t numBools = stream.ReadU32();
    const auto doubles = ReadArray<double>(numDoubles, [&] { return stream.ReadF64(); });
    const auto ints = ReadArray<int32_t>(numInts, [&] { return stream.ReadI32(); });
    const auto bools = ReadArray<uint8_t>(numBools, [&] { return stream.ReadU8(); });
    // Sizes the block's arrays, so it must precede the copies. By now the counts are known to be
    // backed by values in the file.
    block.Initialize(numDoubles, numInts, numBools);
    std::copy(doubles.begin(), doubles.end(), block.doubles);
    std::copy(ints.begin(), ints.end(), block.ints);
    std::copy(bools.begin(), bools.end(), block.bools);

    const ContactModel *prototype = ContactModel::FindByType(block.type);
    if (!prototype)
        throw TVRExcept(ModelNotAvailable.Text());
    // Cloned without a property block, since the saved values supply the model's state.
    ContactModel *model = prototype->Clone(nullptr);
    if (const char *text = model->SaveRestore(&block)) {
        // The exception is built before the delete because the text may belong to the model.
        const TVRExcept error(text);
        delete model;
        throw error;
    }
    return model;
}

void SaveDefaultModelRecord(File &stream, const DefaultContactModel *record) {
    stream.WriteU8(record ? 1 : 0);
    if (!record)
        return;
    stream.WriteI32(record->TypeId());
    record->Save(stream);
}

DefaultContactModel *RestoreDefaultModelRecord(File &stream, const DefaultModelSource &source) {
    // Any byte other than 1 counts as no record.
    if (stream.ReadU8() != 1)
        return nullptr;
    const DefaultContactModel *prototype = DefaultModelRegistry::Instance().FindByType(stream.ReadI32());
    if (!prototype)
        throw File::ReadExcept(stream);
    // Held by a unique_ptr so that a read error in Restore frees the half-restored record.
    std::unique_ptr<DefaultContactModel> record(prototype->Create(&source));
    record->Restore(stream);
    return record.release();
}

void RegisterBuiltinContactModels() {
    // Function statics: the prototypes are constructed on the first call only and stay alive until
    // the program ends.
    static CM2 maxwell(true);
    static CM3 linear(true);
    static CM4 kelvin(true);
    RegisterDefaultContactModels();
}

namespace {

const ModelErrorMessage CannotMixLaws("Cannot mix Hertz & linear models");
const ModelErrorMessage NoDefaultModel("No default contact model");

// Answers false for a null body, so callers may pass a missing end.
bool IsBall(const Body *body) { return body && body->Kind() == BallKind; }

// The cast is unchecked: the body must be non-null and a ball.
const Ball &AsBall(const Body *body) { return static_cast<const Ball &>(*body); }

UMdvect3 ToModel(const Vector3D &v) { return {v.x, v.y, v.z}; }

Vector3D FromModel(const UMdvect3 &v) { return {v.x, v.y, v.z}; }

} // namespace

// Works on a copy of the property set and stores it on each path, so the new friction is kept even
// when the laws turn out to be mixed or a Hertz contact is bonded. A contact missing an end is
// left as it is. The Hertz path leaves kn and ks alone and sets the two Hertz coefficients
// instead.
void Contact::UpdateProperties() {
    if (!end1 || !end2)
        return;
    PropertySet values = Properties();
    // The last argument is true only for a wall of either kind that asks for the larger friction;
    // the kind is tested first, so WallUsesLargerFriction is called only for walls.
    values.friction = ContactFriction(end1->friction, end2->friction,
                                      (end2->Kind() == WallKind || end2->Kind() == FlatWallKind) &&
                                          WallUsesLargerFriction(*end2));
    const ContactLaw law = ContactLawOf(end1->hertz, end2->hertz, IsBall(end2));
    if (law == ContactLaw::Mixed) {
        SetProperties(values);
        throw TVRExcept(CannotMixLaws.Text());
    }
    // Must come before HertzMaterial, which leaves its outputs at 0 here unless lawKind is 1.
    SetLawKind(static_cast<int32_t>(law));
    if (law == ContactLaw::Hertz) {
        SetProperties(values);
        if (bonded)
            throw TVRExcept(CannotMixLaws.Text());
        double shearModulus = 0.0;
        double poisson = 0.0;
        HertzMaterial(shearModulus, poisson);
        const double r1 = AsBall(end1).Radius();
        // Against a wall the ball's own radius is used.
        const double radius = IsBall(end2) ? HertzRadius(r1, AsBall(end2).Radius()) : r1;
        const HertzCoefficients coefficients = HertzCoefficientsOf(shearModulus, poisson, radius);
        ContactRare &fields = MakeRare();
        fields.hertzNormalCoeff = coefficients.normal;
        fields.hertzShearCoeff = coefficients.shear;
        return;
    }
    values.kn = SeriesStiffness(end1->kn, end2->kn);
    values.ks = SeriesStiffness(end1->ks, end2->ks);
    // Damping reads values.kn and values.ks, so the stiffnesses above have to be set first.
    if (NormalDampingRatio() != 0.0 || ShearDampingRatio() != 0.0)
        Damping(values, true, true);
    SetProperties(values);
}

void Contact::UpdateNormalDamping() { SetDamping(true, false); }

void Contact::UpdateShearDamping() { SetDamping(false, true); }

// Recomputes only the chosen coefficients from the stored stiffnesses; the other properties are
// written back unchanged.
void Contact::SetDamping(bool normalPart, bool shearPart) {
    PropertySet values = Properties();
    Damping(values, normalPart, shearPart);
    SetProperties(values);
}

// Leaves values untouched unless end2 exists and end1 is a ball. Against a wall the mass is the
// ball's own; between balls it is the reduced mass.
void Contact::Damping(PropertySet &values, bool normalPart, bool shearPart) const {
    if (!end2 || !IsBall(end1))
        return;
    double mass = AsBall(end1).Mass();
    double normalStiffness = values.kn;
    double shearStiffness = values.ks;
    if (IsBall(end2)) {
        mass = ReducedMass(mass, AsBall(end2).Mass());
        if (const ParallelBond *bond = GetParallelBond()) {
            // The bond's stiffnesses are per unit area, so they are scaled by its section before
            // being added. With values.kn = 1e6, area 0.5 and a bond kn of 4e6, the damping uses
            // 3e6, while values.kn stays 1e6.
            const double area = bond->Section().area;
            normalStiffness += area * bond->kn;
            shearStiffness += area * bond->ks;
        }
    }
    if (normalPart)
        values.normalDampingCoeff = DampingCoefficient(NormalDampingRatio(), normalStiffness, mass);
    if (shearPart)
        values.shearDampingCoeff = DampingCoefficient(ShearDampingRatio(), shearStiffness, mass);
}

// Between two balls, the plain mean of both materials: shear moduli 2 and 4 give 3. Against a
// wall, the ball's material alone. The outputs are not written when the law is not Hertz or an end
// is missing, so callers must initialise them.
void Contact::HertzMaterial(double &shearModulus, double &poisson) const {
    if (lawKind != 1 || !end1 || !end2)
        return;
    if (IsBall(end2)) {
        shearModulus = (end1->Rare().shearModulus + end2->Rare().shearModulus) / 2.0;
        poisson = (end1->Rare().poisson + end2->Rare().poisson) / 2.0;
        return;
    }
    shearModulus = end1->Rare().shearModulus;
    poisson = end1->Rare().poisson;
}

// A missing end is treated like mixed laws and gives null. A contact bond is judged by its
// strengths, either one being non-zero, and not by the bonded flag.
const char *Contact::DefaultModelNameOrNull() const {
    const ContactLaw law =
        end1 && end2 ? ContactLawOf(end1->hertz, end2->hertz, IsBall(end2)) : ContactLaw::Mixed;
    if (law == ContactLaw::Mixed)
        return nullptr;
    return DefaultModelNameOf(law == ContactLaw::Hertz, Rare().n_bond != 0.0 || Rare().s_bond != 0.0,
                              GetParallelBond() != nullptr);
}

const char *Contact::DefaultModelName() const {
    const char *name = DefaultModelNameOrNull();
    if (!name)
        throw TVRExcept(NoDefaultModel.Text());
    return name;
}

// Null when the bodies have no default model or when the registry has none of that name.
const DefaultContactModel *Contact::DefaultModelPrototype() const {
    const char *name = DefaultModelNameOrNull();
    return name ? DefaultModelRegistry::Instance().LastNamed(name) : nullptr;
}

DefaultModelSource Contact::ModelSource() const {
    DefaultModelSource source;
    source.kn = Kn();
    source.ks = Ks();
    source.friction = Friction();
    source.normalStrength = Rare().n_bond;
    source.shearStrength = Rare().s_bond;
    CopyBondValues(GetParallelBond(), source);
    return source;
}

// Adds the law and elastic constants to ModelSource. The law comes from the stored lawKind,
// whereas the model's name is chosen from the bodies' current flags, so UpdateProperties should
// have run since those flags last changed.
DefaultModelSource Contact::RefreshSource() const {
    DefaultModelSource source = ModelSource();
    source.hertz = lawKind == 1;
    HertzMaterial(source.shearModulus, source.poisson);
    return source;
}

void Contact::InstallDefaultModel() {
    // A user model replaces the default record, so the contact does not keep both.
    if (GetUserModel()) {
        defaultModel.Reset(nullptr);
        return;
    }
    // Bodies that mix the two laws have no default model: an error here.
    DefaultModelName();
    if (const DefaultContactModel *prototype = DefaultModelPrototype())
        UseDefaultModel(*prototype);
}

// The current record stays in place until the new one has been created and refreshed.
void Contact::UseDefaultModel(const DefaultContactModel &prototype) {
    const DefaultModelSource source = ModelSource();
    DefaultContactModel *record = prototype.Create(&source);
    record->Refresh(RefreshSource());
    defaultModel.Reset(record);
}

// Answers an empty text when the contact has neither kind of model.
const char *Contact::ModelName() const {
    if (const ContactModel *userModel = GetUserModel())
        return userModel->Name();
    return defaultModel.Get() ? defaultModel.Get()->Name() : "";
}

void Contact::FillPropBlock(PropBlock &block) const {
    block.kn = Kn();
    block.ks = Ks();
    block.friction = Friction();
    block.normalStrength = Rare().n_bond;
    block.shearStrength = Rare().s_bond;
    // Without a second body the kind stored in the contact is used. The radii below are 0 for an
    // end that is missing or not a ball.
    block.endKind = end2 ? end2->Kind() : end2Kind;
    block.active = IsTouching();
    block.thickness = ModelState::Instance().diskThickness;
    block.radius1 = IsBall(end1) ? AsBall(end1).Radius() : 0.0;
    block.radius2 = IsBall(end2) ? AsBall(end2).Radius() : 0.0;
}

// Covers only what the contact itself holds; the kinematics and the vector pointers are set by
// RunContactModel.
void Contact::FillFdBlock(FdBlock &block) const {
    block.normalForce = Record().normalForce;
    block.bonded = bonded;
    block.bondBroken = broken;
}

void Contact::ReadFdBlock(const FdBlock &block) {
    Record().normalForce = block.normalForce;
    // The block only points to the shear force, so it must be read while the vector it points to
    // is alive. A null pointer keeps the stored force.
    if (block.shearForce)
        Record().shearForce = FromModel(*block.shearForce);
    bonded = block.bonded;
    broken = block.bondBroken;
}

// The contact must have a user model. The block holds pointers to the local vectors, which the
// model reads and writes in place, so these must outlive the call of FDlaw.
ModelStepResult RunContactModel(Contact &contact, double overlap, double normalVelocity,
                                const Vector3D &shearVelocity, const Vector3D &relativeSpin,
                                const Vector3D &rotatedShear, bool ballBall) {
    UMdvect3 velocity = ToModel(shearVelocity);
    UMdvect3 spin = ToModel(relativeSpin);
    UMdvect3 shear = ToModel(rotatedShear);
    // Models without a dashpot of their own (burger, hysdamp) never write the applied shear force:
    // it is then the new shear force, which the host only knows after the call.
    const double unset = std::numeric_limits<double>::quiet_NaN();
    UMdvect3 applied(unset, unset, unset);
    UMdvect3 moment;
    FdBlock block;
    block.overlap = overlap;
    block.normalVelocity = normalVelocity;
    block.shearVelocity = &velocity;
    block.spin = &spin;
    block.timestep = ModelState::Instance().timestep;
    block.shearForce = &shear;
    block.totalShearForce = &applied;
    block.moment = &moment;
    block.slipped = false;
    contact.FillFdBlock(block);
    contact.GetUserModel()->FDlaw(block, 3);
    // Read back before the callbacks below, so they see this step's forces.
    contact.ReadFdBlock(block);

    ModelStepResult result;
    // An x that is still NaN means the model did not write the applied force, and the new shear
    // force stands in for it.
    result.appliedShear = std::isnan(applied.x) ? FromModel(shear) : FromModel(applied);
    result.moment = FromModel(moment);
    result.kn = block.kn;
    result.ks = block.ks;
    result.noForce = block.noForce;
    result.slipped = block.slipped;
    if (!ballBall)
        return result;
    // A normal break takes precedence: with both flags set, only the callback with mode 0 runs. It
    // also clears the contact's forces, which a shear break keeps. The callback comes first, so it
    // still sees the forces.
    if (block.normalBreak) {
        RunContactCallback(9, contact, 0);
        contact.Bonded() = 0;
        contact.Broken() = 1;
        contact.ClearForces();
    } else if (block.shearBreak) {
        RunContactCallback(9, contact, 1);
        contact.Bonded() = 0;
        contact.Broken() = 1;
    }
    return result;
}

// The next contact is asked for with the body as argument, since a contact joins two bodies. An
// error from one contact, such as mixed laws, ends the walk and leaves the later contacts as they
// were.
void UpdateContactProperties(const Body &body) {
    for (Contact *contact = body.contacts; contact != nullptr; contact = contact->NextAt(&body))
        contact->UpdateProperties();
}

void ContactModelsPreCycle() { ContactModelsPreCycleOf<Dim3>(); }
