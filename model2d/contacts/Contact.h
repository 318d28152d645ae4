#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/contacts/ContactList.h"
#include "model/contacts/DampingRatioTable.h"
#include "model/contacts/contactmodels/DefaultModelRecords.h"
#include "model2d/Dim2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Command;
class Console;
class ContactModel;
class DefaultContactModel;
class File;
class Range;
struct DefaultModelSource;
struct FdBlock;
struct PropBlock;
struct ThermalPipe;

namespace model2d {

class Body;
class ParallelBond;
struct WallNode;

// The fields of a contact of the plane that only some features use: the Hertz coefficients, the
// contact-bond strengths, the joint set, the thermal pipe, the user model, the DURV value and extras,
// and the damping ratios of a pair the ratio table has no room for. Most contacts use none of them and
// have no block.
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
    int32_t jointSet = 0;
    ThermalPipe *thermalPipe = nullptr;
    // Owned by the contact, which sets them through Contact::AttachParallelBond and AttachUserModel.
    ParallelBond *parallelBond = nullptr;
    ContactModel *model = nullptr;
    double normalDampingRatio = 0.0;
    double shearDampingRatio = 0.0;
    DurvValue durvValue;
    ExtraArray extras;
};

// Two bodies of the plane that touch or are bonded: a disk and a disk or a wall. The contact keeps the
// force-displacement law's state between steps; its shear force is one double along the tangent
// (-n.y, n.x). It sits in the contact list and at the head of the contact chains of both bodies.
//
// The record is plain: the fields the law reads every step come first, in the order of their use (a
// pair apart reads and clears those up to the shear force), the rare ones sit in the block. Its
// members carry the names of the three-dimensional contact's, so that the code written once over the
// dimension reads both.
class Contact : public ListNode {
public:
    static constexpr uint8_t KindCode = 102;

    Contact();
    ~Contact() override;

    // Contacts live in the model heap, in slabs.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);
    // The generation of the contact at that address (its block's in the contacts' pool); 0 for no
    // live contact.
    static uint32_t Generation(const void *contact);

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return KindCode; }
    void Save(File &stream) override;
    void Restore(File &stream) override;
    // After a restore: the ends and chain links from the saved indices, the models' properties.
    void Relink() override;
    bool IsNode() override { return true; }
    uint8_t Kind() const { return KindCode; }
    // The contact point as (x, y, 0).
    void Position(Vector3D &out) const { out = Vector3D(point.x, point.y, 0.0); }

    // Making a contact: Link (allocate, append to the list, set the ends, push on both chains), then
    // the maker sets the geometry it knows, then Announce (law kind, properties, callback 6).
    static Contact *Link(Body &asking, Body &maker);
    void Announce();
    // Unlinks, destroys and announces the contact (callback 7 first). Unless forced, a user model
    // that refuses deletion keeps the contact as it is.
    static void Delete(Contact *contact, bool forced = false);

    // The link to follow after this contact in body's chain.
    Contact *NextAt(const Body *body) const { return body == end1 ? nextAtEnd1 : nextAtEnd2; }
    Contact *&NextLinkAt(const Body *body) { return body == end1 ? nextAtEnd1 : nextAtEnd2; }
    // Null when the contact does not name the body.
    Body *OtherEnd(const Body *body) const { return body == end1 ? end2 : body == end2 ? end1 : nullptr; }

    void ClearForces() {
        normalForce = 0.0;
        frictionWork = 0.0;
        shearForce = 0.0;
    }
    bool IsTouching() const;
    bool IsActive() const;
    bool BallsOverlap() const;
    // A disk touching a wall whose temperature is given.
    bool TouchesHeatedWall() const;
    bool HasBond() const { return bonded != 0; }
    // Bonds a touching or bonded contact with a positive strength, unbonds it with 0 or less; answers
    // whether it is bonded.
    bool SetBond(double strength);
    // The bond breaks in mode 0 (normal) or 1 (shear): callback 9 with the contact and the mode.
    void BreakBond(int32_t mode);

    // Properties from the two bodies; raises "Cannot mix Hertz & linear models".
    void UpdateProperties();
    // For a Hertz contact the mean of both disks' material, or the disk's own; nothing otherwise.
    void HertzMaterial(double &shearModulus, double &poisson) const;

    // The built-in model: "default:..." by the bodies' laws and the bonds (null for bodies that mix
    // the two laws), its prototype, and the record made from the contact.
    const char *DefaultModelNameOrNull() const;
    const DefaultContactModel *DefaultModelPrototype() const;
    // Raises "No default contact model" for bodies that mix the laws; a contact with a user model
    // keeps no built-in one.
    void InstallDefaultModel();
    void UseDefaultModel(const DefaultContactModel &prototype);
    // The user model's name, else the built-in model's; empty without either.
    const char *ModelName() const;
    DefaultModelSource ModelSource() const;

    // The exchange with a user model: the properties, and the law's state before and after its step.
    void FillPropBlock(PropBlock &block) const;
    void FillFdBlock(FdBlock &block) const;
    void ReadFdBlock(const FdBlock &block);

    // The owned parallel bond and user model, or null; `owns` tells whether the rare block holds
    // them, so that the law tests one byte.
    ParallelBond *GetParallelBond() const {
        return (owns & OwnsParallelBond) != 0 ? rare->parallelBond : nullptr;
    }
    ContactModel *GetUserModel() const { return (owns & OwnsUserModel) != 0 ? rare->model : nullptr; }
    bool HasBondOrUserModel() const { return owns != 0; }
    // Take the bond or model (null for none) without deleting the one the contact had.
    void AttachParallelBond(ParallelBond *bond);
    void AttachUserModel(ContactModel *userModel);
    void DeleteParallelBond();
    // Between two disks: a touching contact or one with a bond gets a bond of radius multiplier 0.25
    // for a positive value and loses it for 0 or less. Answers whether the contact has a bond.
    bool SetParallelBond(double value);
    static constexpr uint8_t OwnsParallelBond = 1;
    static constexpr uint8_t OwnsUserModel = 2;

    // The fields under the names the code written once for both programs reads them by.
    Body *End1() const { return end1; }
    Body *End2() const { return end2; }
    uint8_t End2Kind() const { return end2Kind; }
    uint8_t Bonded() const { return bonded; }
    uint8_t Broken() const { return broken; }
    uint8_t Skip() const { return skip; }
    int32_t LawKind() const { return lawKind; }
    Contact *NextAtEnd1() const { return nextAtEnd1; }
    Contact *NextAtEnd2() const { return nextAtEnd2; }
    double NormalForce() const { return normalForce; }
    uint8_t NormalNoTension() const { return normalNoTension; }
    int32_t DampingMode() const { return dampingMode; }
    const DefaultContactModel *DefaultModel() const { return defaultModel.Get(); }
    DefaultModelHandle &DefaultModelRecord() { return defaultModel; }
    const Vector2D &Normal() const { return normal; }
    const Vector2D &Point() const { return point; }
    double Kn() const { return kn; }
    // The parallel bond's share of the normal stiffness, A kn of the bond; 0 without one.
    double ParallelBondNormalStiffness() const;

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
    // The dashpot of one direction recomputed from its ratio.
    void UpdateNormalDamping() { SetDamping(true, false); }
    void UpdateShearDamping() { SetDamping(false, true); }
    void SetNormalNoTension(uint8_t flag) { normalNoTension = flag; }
    void SetDampingMode(int32_t mode) { dampingMode = mode; }

    // A contact keeps no block for the joint set 0 alone.
    void SetJointSet(int32_t id) {
        if (rare != nullptr || id != 0)
            MakeRare().jointSet = id;
    }

    // The fields only some features use; reading them never makes the block.
    const ContactRare &Rare() const { return rare != nullptr ? *rare : NoRare(); }
    // The block, made on the first call.
    ContactRare &MakeRare();
    // The extra values resized, the block made for them when there are any.
    void ResizeExtras(int32_t n) {
        if (n != 0 || rare != nullptr)
            MakeRare().extras.Resize(n);
    }

    // The law's state and the pair's properties, in the order of their use.
    Body *end1 = nullptr;
    Body *end2 = nullptr;
    uint8_t end2Kind = 0;
    uint8_t bonded = 0;
    uint8_t broken = 0;
    // The force pass passes over the contact.
    uint8_t skip = 0;
    // 0 linear, 1 Hertz.
    int32_t lawKind = 0;
    int32_t dampingMode = 0;
    uint8_t normalNoTension = 0;
    // OwnsUserModel when the rare block holds a user model.
    uint8_t owns = 0;
    uint16_t dampingRatios = 0;
    double normalForce = 0.0;
    double frictionWork = 0.0;
    double shearForce = 0.0;
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    double normalDampingCoeff = 0.0;
    double shearDampingCoeff = 0.0;
    // The unit normal from end1 towards end2, and the contact point.
    Vector2D normal;
    Vector2D point;
    Contact *nextAtEnd1 = nullptr;
    Contact *nextAtEnd2 = nullptr;
    // The wall feature the disk touches (0 for a disk), and of a line wall the node its segment starts
    // at, as found and as followed along the wall.
    int32_t featureKind = 0;
    WallNode *segment = nullptr;
    WallNode *segment2 = nullptr;
    // The built-in model's record, made from the contact for listings; shared with the contacts whose
    // records have the same values.
    DefaultModelHandle defaultModel;

private:
    static const ContactRare &NoRare();
    // A restore reads the rare fields into a block and drops it when they kept their constructed
    // values.
    void DropRareIfUnused();
    void SetDamping(bool normalPart, bool shearPart);
    // What a default-model record takes from the contact again after a restore: the source with the
    // Hertz material.
    DefaultModelSource RefreshSource() const;
    void RestoreModelItem(File &stream);
    void RestorePipeItem(File &stream, bool saved);
    void RestoreBondItem(File &stream);

    ContactRare *rare = nullptr;
};

// The contact that joins the two bodies, or null.
Contact *FindContact(const Body &body, const Body &other);
// Every contact of the body's chain takes the body's new material at once.
void UpdateContactProperties(const Body &body);
// The strain energy stored in the contacts' springs; kept in the model state's strainEnergy.
double ContactStrainEnergy();
inline bool HasParallelBond(const Contact &contact) { return contact.GetParallelBond() != nullptr; }
// True when the range accepts the contact at its point; no range accepts every contact.
bool RangeContains(const Range *range, const Contact &contact);

// The contact part of PROPERTY: contact-bond strengths and parallel-bond values with their value
// modifiers at the contacts the range accepts. 0 when handled, else the keyword reader's code.
int ContactPropertyCommand(Command &command, Console &console, const Range *range);
// "print contacts" (include inactive false) and "print zcontacts" (true).
void PrintContacts(Command &command, Console &console, const Range *range, bool includeInactive);

using ContactList = ContactListOf<Dim2>;

// After the relink of a restore, as grn3d's: a contact whose end did not resolve, or a chain of a
// body's contacts that a damaged link broke, ends the restore with "Corrupt data structure".
void CheckRestoredContactEnds();
void CheckRestoredContactChains(const std::vector<const Body *> &ends);

} // namespace model2d

extern template class ContactListOf<Dim2>;
