#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/maths/Vector3D.h"
#include "model/contacts/DampingRatioTable.h"
#include "model/contacts/StoredContactList.h"
#include "model/contacts/contactmodels/DefaultModelRecords.h"
#include "model/dimension/Dim3.h"
#include "model/hotpath/ContactStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Body;
class Command;
class Console;
class ContactModel;
class DefaultContactModel;
class File;
class ParallelBond;
class Range;
struct DefaultModelSource;
struct FdBlock;
struct PropBlock;
struct ThermalPipe;

// The fields of a contact that only some features use: Hertz coefficients, contact-bond strengths,
// wall elements, joint sets, the DURV value and extras, the thermal pipe, the parallel bond and the
// user model. Most contacts of a model use none of them and have no block: so a contact's own
// record holds little more than what the force pass reads (a contact costs 80 bytes in its slab,
// a 96-byte state record in the contact store and its share of a property set; the block 136 more
// and the heap's header).
struct ContactRare {
    explicit ContactRare(int32_t extraCount) : extras(extraCount) {}
    ~ContactRare();
    ContactRare(const ContactRare &) = delete;
    ContactRare &operator=(const ContactRare &) = delete;

    // In the model heap, as the contact.
    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    bool Unused() const;

    double hertzNormalCoeff = 0.0;
    double hertzShearCoeff = 0.0;
    double n_bond = 0.0;
    double s_bond = 0.0;
    void *wallElement = nullptr;
    int32_t wallElementKind = 0;
    int32_t jointSet = 0;
    ThermalPipe *thermalPipe = nullptr;
    // Owned by the contact, which sets them through Contact::AttachParallelBond and AttachUserModel.
    ParallelBond *parallelBond = nullptr;
    ContactModel *model = nullptr;
    // The damping ratios of a contact whose pair found no room in the table.
    double normalDampingRatio = 0.0;
    double shearDampingRatio = 0.0;
    DurvValue durvValue;
    ExtraArray extras;
};

// Two bodies that touch or are bonded: a ball and a ball, a wall, an old faceted wall or a flat
// wall. The contact keeps the force-displacement law's state between steps (in its state record, which
// the contact store keeps), owns its user
// contact model, parallel bond and thermal pipe and holds a shared default-model record. It sits in the
// contact list and in the contact chains of both bodies (pushed at the head of each).
class Contact : public ListItem {
public:
    static constexpr uint8_t KindCode = 102;

    Contact();
    ~Contact() override;

    // Contacts live in the model heap, in slabs (80 bytes a contact, no header).
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);
    // The generation of the contact at that address (its block's in the contacts' pool); 0 for no
    // live contact.
    static uint32_t Generation(const void *contact);

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return KindCode; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    uint8_t Kind() const { return KindCode; }
    void Position(Vector3D &out) const { out = Record().point; }
    bool IsBodyQuery() const { return false; }

    // Making a contact, in the order the rest of the system relies on: Link (allocate, append to
    // the list, set the ends, push on both chains), then the maker sets the geometry it knows, then
    // Announce (law kind, properties, the contact-created callbacks).
    static Contact *Link(Body &asking, Body &maker);
    void Announce();

    // Unlinks, destroys and announces the contact. Unless forced, a user model that refuses
    // deletion keeps the contact as it is.
    static void Delete(Contact *contact, bool forced);

    // The link to follow after this contact in body's chain.
    Contact *NextAt(const Body *body) const { return body == end1 ? nextAtEnd1 : nextAtEnd2; }
    Contact *&NextLinkAt(const Body *body) { return body == end1 ? nextAtEnd1 : nextAtEnd2; }
    // Null when the contact does not name the body.
    Body *OtherEnd(const Body *body) const { return body == end1 ? end2 : body == end2 ? end1 : nullptr; }

    void ClearForces() { Record().ClearForces(); }
    void ClearSetForces() { Record().ClearSetForces(); }
    bool IsTouching() const;
    bool IsActive() const;
    bool BallsOverlap() const;
    bool TouchesHeatedWall() const;
    bool HasBond() const { return bonded != 0; }
    bool SetBond(double strength);
    bool SetParallelBond(double value);
    double ParallelBondNormalStiffness() const;

    // Properties from the two bodies; raises "Cannot mix Hertz & linear models".
    void UpdateProperties();
    void UpdateNormalDamping();
    void UpdateShearDamping();
    // For a Hertz contact the mean of both balls' material, or the ball's own; nothing otherwise.
    void HertzMaterial(double &shearModulus, double &poisson) const;
    // "default:..." by the bodies' laws and the bonds; raises "No default contact model".
    const char *DefaultModelName() const;
    // The same, null for bodies that mix the two laws.
    const char *DefaultModelNameOrNull() const;
    // The built-in model's prototype of that name, which the contact's record is made from; null
    // when the bodies mix the laws or no prototype has the name. Makes no record.
    const DefaultContactModel *DefaultModelPrototype() const;
    void InstallDefaultModel();
    // Replaces the default-model record by one of the prototype's class made from this contact.
    void UseDefaultModel(const DefaultContactModel &prototype);
    // The name PRINT contacts shows: the user model's, else the default record's.
    const char *ModelName() const;
    DefaultModelSource ModelSource() const;

    void FillPropBlock(PropBlock &block) const;
    void FillFdBlock(FdBlock &block) const;
    void ReadFdBlock(const FdBlock &block);

    // The fields only some features use; reading them never makes the block.
    const ContactRare &Rare() const { return rare != nullptr ? *rare : NoRare(); }
    // The block, made on the first call.
    ContactRare &MakeRare();
    // The extra values resized, the block made for them when there are any.
    void ResizeExtras(int32_t n) {
        if (n != 0 || rare != nullptr)
            MakeRare().extras.Resize(n);
    }
    void SetWallElement(int32_t kind, void *element);
    void SetJointSet(int32_t id);

    // The owned parallel bond and user model, or null; the bits of `owns` tell whether the rare
    // block holds one, so that the force pass tests one byte for both.
    ParallelBond *GetParallelBond() const {
        return (owns & OwnsParallelBond) != 0 ? rare->parallelBond : nullptr;
    }
    ContactModel *GetUserModel() const { return (owns & OwnsUserModel) != 0 ? rare->model : nullptr; }
    bool HasBondOrUserModel() const { return owns != 0; }
    // Takes the object (null for none) without deleting the one it had.
    void AttachParallelBond(ParallelBond *bond);
    void AttachUserModel(ContactModel *userModel);
    // Destroys the parallel bond, if any, without callbacks; the laws' cached pass is renewed.
    void DeleteParallelBond();

    // The critical-damping ratios of the viscous damping, kept in the table of ratio pairs.
    double NormalDampingRatio() const {
        return dampingRatios != DampingRatioTable::Full ? DampingRatioTable::Normal(dampingRatios)
                                                        : rare->normalDampingRatio;
    }
    double ShearDampingRatio() const {
        return dampingRatios != DampingRatioTable::Full ? DampingRatioTable::Shear(dampingRatios)
                                                        : rare->shearDampingRatio;
    }
    void SetDampingRatios(double normal, double shear);

    // The state of the force-displacement law and the pair's properties, read and written through
    // these accessors so that where they are kept can change without their users. Taking a field to
    // write takes away the force pass's marks of the contact (ContactStore), so the pass reads the
    // contact again instead of running it from its pair record.
    Body *&End1() {
        Forget();
        return end1;
    }
    Body *const &End1() const { return end1; }
    Body *&End2() {
        Forget();
        return end2;
    }
    Body *const &End2() const { return end2; }
    uint8_t &End2Kind() {
        Forget();
        return end2Kind;
    }
    const uint8_t &End2Kind() const { return end2Kind; }
    uint8_t &Bonded() {
        Forget();
        return bonded;
    }
    const uint8_t &Bonded() const { return bonded; }
    uint8_t &Skip() {
        Forget();
        return skip;
    }
    const uint8_t &Skip() const { return skip; }
    const int32_t &LawKind() const { return lawKind; }
    // The Hertz law (1) gives the contact a property set of its own, which its law rewrites each step.
    void SetLawKind(int32_t kind);
    double &NormalForce() {
        Forget();
        return Record().normalForce;
    }
    const double &NormalForce() const { return Record().normalForce; }
    double &FrictionWork() {
        Forget();
        return Record().frictionWork;
    }
    const double &FrictionWork() const { return Record().frictionWork; }
    Vector3D &ShearForce() {
        Forget();
        return Record().shearForce;
    }
    const Vector3D &ShearForce() const { return Record().shearForce; }
    // The properties, in a set the contact may share with others (PropertySets): read through these,
    // written only through the setters.
    const PropertySet &Properties() const { return PropertySets::At(propertySlot); }
    double Kn() const { return Properties().kn; }
    double Ks() const { return Properties().ks; }
    double Friction() const { return Properties().friction; }
    double NormalDampingCoeff() const { return Properties().normalDampingCoeff; }
    double ShearDampingCoeff() const { return Properties().shearDampingCoeff; }
    int32_t DampingMode() const { return Properties().dampingMode; }
    uint8_t NormalNoTension() const { return Properties().normalNoTension; }
    void SetProperties(const PropertySet &values);
    // The fields the force pass reads of the contact itself, its ends to its property set, for
    // fetching them ahead: [begin, end).
    const void *PassFieldsBegin() const { return &end1; }
    const void *PassFieldsEnd() const { return &propertySlot + 1; }
    void SetKn(double value) { SetProperty(&PropertySet::kn, value); }
    void SetKs(double value) { SetProperty(&PropertySet::ks, value); }
    void SetFriction(double value) { SetProperty(&PropertySet::friction, value); }
    void SetNormalDampingCoeff(double value) { SetProperty(&PropertySet::normalDampingCoeff, value); }
    void SetShearDampingCoeff(double value) { SetProperty(&PropertySet::shearDampingCoeff, value); }
    void SetDampingMode(int32_t value) { SetProperty(&PropertySet::dampingMode, value); }
    void SetNormalNoTension(uint8_t value) { SetProperty(&PropertySet::normalNoTension, value); }
    Vector3D &Normal() {
        Forget();
        return Record().normal;
    }
    const Vector3D &Normal() const { return Record().normal; }
    Vector3D &Point() {
        Forget();
        return Record().point;
    }
    const Vector3D &Point() const { return Record().point; }
    // The whole state record, and where it and the property set are in the contact store.
    StateRecord &State() {
        Forget();
        return Record();
    }
    const StateRecord &State() const { return Record(); }
    uint32_t StateSlot() const { return stateSlot; }
    uint32_t PropertySlot() const { return propertySlot; }

    uint8_t &Broken() {
        Forget();
        return broken;
    }
    const uint8_t &Broken() const { return broken; }
    uint8_t &Owns() {
        Forget();
        return owns;
    }
    const uint8_t &Owns() const { return owns; }
    uint16_t &DampingRatioIndex() {
        Forget();
        return dampingRatios;
    }
    const uint16_t &DampingRatioIndex() const { return dampingRatios; }
    Contact *&NextAtEnd1() { return nextAtEnd1; }
    Contact *const &NextAtEnd1() const { return nextAtEnd1; }
    Contact *&NextAtEnd2() { return nextAtEnd2; }
    Contact *const &NextAtEnd2() const { return nextAtEnd2; }
    // The default-model record, shared with the contacts whose records have the same values.
    const DefaultContactModel *DefaultModel() const { return defaultModel.Get(); }
    DefaultModelHandle &DefaultModelRecord() { return defaultModel; }

    static constexpr uint8_t OwnsParallelBond = 1;
    static constexpr uint8_t OwnsUserModel = 2;

private:
    friend class StateRecords;

    // First, in the list item's padding. No slot until the constructor's last step takes one: a write
    // before it forgets no pair. The record is found from the slot, as the property set from its slot:
    // the store's tables cost less than a pointer in every contact.
    uint32_t stateSlot = UINT32_MAX;
    // The rest in the order of their use: a contact whose balls do not touch reads its ends and kinds,
    // and its state record's forces; one that touches, its property set and the whole state record.
    Body *end1 = nullptr;
    Body *end2 = nullptr;
    uint8_t end2Kind = 0;
    uint8_t bonded = 0;
    uint8_t broken = 0;
    uint8_t skip = 0;
    int32_t lawKind = 0;
    uint8_t owns = 0;
    uint16_t dampingRatios = 0;
    // The properties, in the contact store's sets; none before the constructor shares one.
    uint32_t propertySlot = NoPropertySet;
    Contact *nextAtEnd1 = nullptr;
    Contact *nextAtEnd2 = nullptr;
    DefaultModelHandle defaultModel;

    static constexpr uint32_t NoPropertySet = UINT32_MAX;

    // The forces, normal and point, in the contact store; moved only by its compaction.
    StateRecord &Record() const { return StateRecords::At(stateSlot); }
    void Forget() const { ContactStore::Forget(stateSlot); }
    template <class Field> void SetProperty(Field PropertySet::*field, Field value) {
        PropertySet values = Properties();
        values.*field = value;
        SetProperties(values);
    }
    void UseProperties(uint32_t slot);
    static const ContactRare &NoRare();
    // A restore reads the rare fields into a block and drops it when they all kept their
    // constructed values.
    void DropRareIfUnused();
    void SetDamping(bool normalPart, bool shearPart);
    // The damping coefficients of the parts asked for, from the values' stiffnesses.
    void Damping(PropertySet &values, bool normalPart, bool shearPart) const;
    // What a default-model record takes from the contact again after a restore: the source with the
    // Hertz material.
    DefaultModelSource RefreshSource() const;
    void RestoreBondItem(File &stream);
    void RestoreModelItem(File &stream);
    void RestorePipeItem(File &stream, bool saved);
    void RelinkWallElement();

    ContactRare *rare = nullptr;
};

using ContactList = StoredContactList;

// The contact that joins the two bodies, or null.
Contact *FindContact(const Body &body, const Body &other);
inline bool HasParallelBond(const Contact &contact) { return contact.GetParallelBond() != nullptr; }
// Every contact of the body's chain takes the body's new material at once.
void UpdateContactProperties(const Body &body);

void SubscribeContactsDeleted(Listener &listener, int32_t datum);
// For contacts destroyed without Contact::Delete.
void NotifyContactsDeleted();
void SubscribeContactBondsChanged(Listener &listener, int32_t datum);
void SubscribeJointSetsChanged(Listener &listener, int32_t datum);
void NotifyJointSetsChanged();
void NotifyContactBondsChanged();

// "print contacts" (include inactive false) and "print zcontacts" (true).
void PrintContacts(Command &command, Console &console, const Range *range, bool includeInactive);

// After the relink of a restore: every pass takes a contact's ends as given, so one whose end did
// not resolve (a damaged index) ends the restore with "Corrupt data structure", not the next cycle.
void CheckRestoredContactEnds();
// After the relink of a restore, with the bodies that can be ends: each body's chain holds only its
// own contacts, each once, and ends; each contact lies in the chains of both its ends. Deleting a
// body unlinks its contacts through the chains: a damaged link once left a freed contact in one.
void CheckRestoredContactChains(const std::vector<const Body *> &ends);
