/*
 * Runs the life of a contact between a ball and another body: Link puts it into the chains of both
 * ends, Announce gives it its law and properties, and Delete takes it out again and tells the
 * listeners. Seldom used fields live in a separate block that is made on demand, while properties,
 * damping ratios and state records sit in shared stores reached by slot. Loading takes two passes:
 * Restore leaves list indices in the pointers, and Relink, run once the lists are filled, turns
 * them into addresses. Until then no end or chain link may be followed.
 */
#include "model/contacts/Contact.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "kernel/system/ModelSlabPool.h"
#include "lawbase/ContactModel.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/RestoredContactChecks.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/ContactShare.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"

#include <bit>
#include <cstdint>
#include <exception>

namespace {

// The single-precision value of 5e-7: the gap, relative to the radii, that still counts as touching.
constexpr double TouchTolerance = 4.999999987376214e-07;

const ModelErrorMessage CorruptData("Corrupt data structure");

// Built at first use, like the two below, so that a subscriber running during static
// initialisation finds a constructed notifier.
Notifier &ContactsDeletedNotifier() {
    static Notifier notifier;
    return notifier;
}

Notifier &BondsChangedNotifier() {
    static Notifier notifier;
    return notifier;
}

Notifier &JointSetsNotifier() {
    static Notifier notifier;
    return notifier;
}

// A null body is neither ball nor wall, so an end that is not set can be passed here and to
// IsWall.
bool IsBall(const Body *body) { return body && body->Kind() == BallKind; }

bool IsWall(const Body *body) { return body && (body->Kind() == WallKind || body->Kind() == FlatWallKind); }

// The cast is unchecked: call it only after IsBall has said yes.
const Ball &AsBall(const Body *body) { return static_cast<const Ball &>(*body); }

// The distance from the ball's centre to a point.
double CentreDistance(const Ball &a, const Vector3D &b) { return (b - a.Position()).Length(); }

// Between a restore and the relink, links hold the saved 1-based list indices.
template <class T> T *IndexAsLink(uint32_t index) {
    return reinterpret_cast<T *>(static_cast<uintptr_t>(index));
}

template <class T> uint32_t LinkAsIndex(T *link) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(link));
}

// Indices start at 1, which leaves 0 free to mean no link; read back through IndexAsLink it
// becomes a null pointer.
int32_t IndexOf(ListItem *node) { return node ? node->Index() : 0; }

Body *BodyFromList(uint8_t kind, uint32_t index) {
    switch (kind) {
    case BallKind:
        return static_cast<Ball *>(BallList::Instance().At(index));
    case WallKind:
        // Files up to build 154 number these walls by the old list: build 154 looks there, build
        // 155 in the current one. RelinkWallElement draws the same border.
        return RestoredFileBuild() > 154 ? WallListAt(index) : OldWallListAt(index);
    case OldWallKind:
        return OldWallListAt(index);
    case FlatWallKind:
    case 255:
        return WallListAt(index);
    default:
        return nullptr;
    }
}

// The element kinds for which Save writes a number and RelinkWallElement looks one up.
bool ElementKind(int32_t kind) { return kind >= 3 && kind <= 5; }

ModelSlabPool &ContactPool() {
    static ModelSlabPool pool(sizeof(Contact), 256);
    return pool;
}

} // namespace

// Only the pipe belongs to the block. The bond and the user model whose pointers it holds are
// freed by the contact.
ContactRare::~ContactRare() { delete thermalPipe; }

void *ContactRare::operator new(std::size_t size) { return ModelAlloc(size); }

void ContactRare::operator delete(void *block) { ModelFree(block); }

// As constructed: the bits of every number zero (a restored -0.0 is a value), the DURV value empty.
bool ContactRare::Unused() const {
    const auto zero = [](double value) { return std::bit_cast<uint64_t>(value) == 0; };
    // Each field of the block has to be tested here: DropRareIfUnused frees the block on this
    // answer, and the value of an untested field would be lost with it.
    return zero(hertzNormalCoeff) && zero(hertzShearCoeff) && zero(n_bond) && zero(s_bond) &&
           zero(normalDampingRatio) && zero(shearDampingRatio) && wallElement == nullptr &&
           wallElementKind == 0 && jointSet == 0 && thermalPipe == nullptr && parallelBond == nullptr &&
           model == nullptr && durvValue.AsConstructed() && extras.Count() == 0;
}

Contact::Contact() {
    // Extras have no other place than the block, so while the list defines some, a contact has a
    // block from the start.
    if (ContactList::Instance().ExtraCount() != 0)
        MakeRare();
    const ModelState &model = ModelState::Instance();
    SetDampingRatios(model.viscousNormal, model.viscousShear);
    PropertySet values;
    values.dampingMode = model.viscousMode;
    values.normalNoTension = model.viscousNoTension;
    UseProperties(PropertySets::Instance().Share(values));
    if (CurrentThermalModel())
        MakeRare().thermalPipe = new ThermalPipe{model.pipeResistance, 0};
    // Last: a constructor that throws leaves no record owned by a contact that never was.
    stateSlot = StateRecords::Instance().Take(this);
}

// One constant block without extras, shared by the contacts that have none of their own, so that
// reading a rare field allocates nothing.
const ContactRare &Contact::NoRare() {
    static const ContactRare none(0);
    return none;
}

// The reference holds only until DropRareIfUnused runs, which both Attach methods call.
ContactRare &Contact::MakeRare() {
    if (rare == nullptr)
        rare = new ContactRare(ContactList::Instance().ExtraCount());
    return *rare;
}

void Contact::DropRareIfUnused() {
    if (rare != nullptr && rare->Unused()) {
        delete rare;
        rare = nullptr;
    }
}

// Clearing the id of a contact without a block is already done, so nothing is allocated for it.
void Contact::SetJointSet(int32_t id) {
    if (rare != nullptr || id != 0)
        MakeRare().jointSet = id;
}

void Contact::SetWallElement(int32_t kind, void *element) {
    if (rare == nullptr && kind == 0 && element == nullptr)
        return;
    ContactRare &fields = MakeRare();
    fields.wallElementKind = kind;
    fields.wallElement = element;
}

// Does not free the bond it replaces; the caller does that first. The ownership bit follows the
// pointer, and with no block there is neither to clear. Passing null may free the block.
void Contact::AttachParallelBond(ParallelBond *bond) {
    if (bond == nullptr && rare == nullptr)
        return;
    MakeRare().parallelBond = bond;
    Forget();
    owns = bond != nullptr ? owns | OwnsParallelBond : owns & ~OwnsParallelBond;
    DropRareIfUnused();
}

// Works like AttachParallelBond: the former model is the caller's to delete, and the bit changes
// together with the pointer.
void Contact::AttachUserModel(ContactModel *userModel) {
    if (userModel == nullptr && rare == nullptr)
        return;
    MakeRare().model = userModel;
    Forget();
    owns = userModel != nullptr ? owns | OwnsUserModel : owns & ~OwnsUserModel;
    DropRareIfUnused();
}

void Contact::SetDampingRatios(double normal, double shear) {
    dampingRatios = DampingRatioTable::Instance().IndexOf(normal, shear);
    // When the table takes no more pairs, the contact keeps its two ratios in its own block, and
    // the index Full marks that case.
    if (dampingRatios == DampingRatioTable::Full) {
        MakeRare().normalDampingRatio = normal;
        rare->shearDampingRatio = shear;
    } else if (rare != nullptr) {
        // Back to plain zeros, since leftover ratios would keep Unused false and the block alive.
        rare->normalDampingRatio = 0.0;
        rare->shearDampingRatio = 0.0;
    }
}

// Takes over a slot the caller has already obtained and gives up the former one.
void Contact::UseProperties(uint32_t slot) {
    PropertySets &sets = PropertySets::Instance();
    if (propertySlot != NoPropertySet)
        sets.Release(propertySlot);
    propertySlot = slot;
}

// Law kind 1 gets a set of its own that is changed in place; other kinds share one set among
// contacts with equal values, so a shared set must not be written to. The new slot is obtained
// before UseProperties releases the old one, because SetLawKind passes in the contact's present
// values.
void Contact::SetProperties(const PropertySet &values) {
    Forget();
    PropertySets &sets = PropertySets::Instance();
    if (lawKind != 1) {
        // An own set left from law kind 1 is exchanged for a shared one even when the values are
        // the same.
        if (!values.SameBits(Properties()) || sets.IsOwn(propertySlot))
            UseProperties(sets.Share(values));
        return;
    }
    if (sets.IsOwn(propertySlot))
        sets.At(propertySlot) = values;
    else
        UseProperties(sets.Own(values));
}

void Contact::SetLawKind(int32_t kind) {
    Forget();
    lawKind = kind;
    // Stores the same values again under the new kind: going from 0 to 1 makes an own set, going
    // from 1 to 0 returns to a shared one.
    SetProperties(Properties());
}

void Contact::DeleteParallelBond() {
    delete GetParallelBond();
    AttachParallelBond(nullptr);
    // Counted up even when there was no bond to delete.
    ++ContactLawRevision();
}

void *Contact::operator new(std::size_t size) { return ContactPool().AllocateObject(size); }

void Contact::operator delete(void *block, std::size_t size) { ContactPool().FreeObject(block, size); }

uint32_t Contact::Generation(const void *contact) { return ContactPool().Generation(contact); }

Contact::~Contact() {
    if (ParallelBond *bond = GetParallelBond()) {
        // Cut first, so that the bond cannot reach the dying contact through this pointer while it
        // is destroyed.
        bond->contact = nullptr;
        delete bond;
    }
    delete GetUserModel();
    // Freed after the bond and the model, because the block holds their pointers.
    delete rare;
    PropertySets::Instance().Release(propertySlot);
    StateRecords::Instance().Release(stateSlot);
}

// Puts the contact at the head of both chains. A body's chain runs through nextAtEnd1 where the
// body is the first end and through nextAtEnd2 where it is the second, so a walk must choose the
// link by end. Law, properties and callback are left to Announce.
Contact *Contact::Link(Body &asking, Body &maker) {
    auto *contact = new Contact;
    contact->end1 = &asking;
    contact->end2 = &maker;
    contact->end2Kind = maker.Kind();
    contact->nextAtEnd1 = asking.contacts;
    asking.contacts = contact;
    contact->nextAtEnd2 = maker.contacts;
    maker.contacts = contact;
    return contact;
}

// One end with the hertz flag is enough for law kind 1. The kind is set before the properties are
// updated, and the callback comes last so that it sees the finished contact.
void Contact::Announce() {
    SetLawKind(end1->hertz || end2->hertz ? 1 : 0);
    UpdateProperties();
    RunContactCallback(6, *this);
}

// Without force, the user model can refuse, and the contact then stays as it was. The callback
// runs while both ends are still linked, so an exception from it in an unforced deletion also
// leaves the contact whole.
void Contact::Delete(Contact *contact, bool forced) {
    if (contact->GetUserModel() && !forced && !contact->GetUserModel()->OKtoDelete())
        return;
    // A forced deletion completes even when the callback raises: its caller is taking the ends
    // apart and must not be left with half of them.
    std::exception_ptr raised;
    try {
        RunContactCallback(7, *contact);
    } catch (...) {
        if (!forced)
            throw;
        raised = std::current_exception();
    }
    // A bending pair must not outlive its contact.
    for (Body *end : {contact->end1, contact->end2})
        if (IsBall(end))
            static_cast<Ball *>(end)->DropBendingOf(contact);
    delete contact->GetUserModel();
    // Clears the pointer to the model just freed; otherwise the destructor would delete it a
    // second time.
    contact->AttachUserModel(nullptr);
    if (contact->end1)
        contact->end1->UnlinkContact(contact);
    if (contact->end2)
        contact->end2->UnlinkContact(contact);
    // Read now, because the contact is gone by the time the listeners are told.
    const bool wasBonded = contact->bonded;
    delete contact;
    ContactsDeletedNotifier().Fire(0, nullptr);
    if (wasBonded)
        BondsChangedNotifier().Fire(0, nullptr);
    if (raised)
        std::rethrow_exception(raised);
}

// A normal force settles it at once; without one the geometry decides. For radii 0.5 and 0.5,
// centres 1.0000004 apart still touch and centres 1.000001 apart do not. A wall that is not flat
// has no test here beyond the force.
bool Contact::IsTouching() const {
    if (Record().normalForce != 0.0)
        return true;
    if (!IsBall(end1) || !end2)
        return false;
    const Ball &ball = AsBall(end1);
    if (IsBall(end2)) {
        const Ball &other = AsBall(end2);
        if (ModelState::Instance().brickOn && ball.periodicFlags != other.periodicFlags)
            return false;
        const double radii = ball.Radius() + other.Radius();
        return CentreDistance(ball, other.Position()) - radii < TouchTolerance * radii;
    }
    if (end2->Kind() == FlatWallKind)
        return CentreDistance(ball, end2->Position()) - ball.Radius() < TouchTolerance * ball.Radius();
    return false;
}

// Stricter than IsTouching for unbonded balls: it allows no tolerance, so a gap of 4e-7 of the
// radii sum touches but is not active. A gap of exactly zero is active.
bool Contact::IsActive() const {
    if (bonded || HasBondOrUserModel())
        return true;
    if (!IsBall(end1))
        return false;
    if (IsBall(end2))
        return BallsOverlap();
    return IsWall(end2) && Record().normalForce != 0.0;
}

bool Contact::BallsOverlap() const {
    if (!IsBall(end1) || !IsBall(end2))
        return false;
    return CentreDistance(AsBall(end1), AsBall(end2).Position()) -
               (AsBall(end1).Radius() + AsBall(end2).Radius()) <=
           0.0;
}

bool Contact::TouchesHeatedWall() const {
    return IsBall(end1) && IsWall(end2) && WallTemperatureGiven(*end2) && Record().normalForce != 0.0;
}

// Balls that neither touch nor are bonded are left alone. Otherwise a strength of zero or less
// removes the bond and a greater one makes it; the strength itself is not stored here. Listeners
// are told even if the state stays the same.
bool Contact::SetBond(double strength) {
    Forget();
    if (IsWall(end2))
        return false;
    if (IsTouching() || bonded) {
        if (strength <= 0.0) {
            bonded = 0;
        } else {
            // Called for a new bond only, and before the flag is set: if the callback raises, the
            // contact remains unbonded.
            if (!bonded)
                RunContactCallback(8, *this);
            bonded = 1;
            broken = 0;
        }
        BondsChangedNotifier().Fire(0, nullptr);
    }
    return bonded;
}

// Only the sign of the value counts. A new bond starts with the multiplier 0.25, while an existing
// one keeps its fields.
bool Contact::SetParallelBond(double value) {
    if (IsWall(end2))
        return false;
    if (!GetParallelBond() && !IsTouching())
        return false;
    if (value <= 0.0) {
        DeleteParallelBond();
        return false;
    }
    if (!GetParallelBond())
        (new ParallelBond(this, false))->radiusMultiplier = 0.25;
    return true;
}

double Contact::ParallelBondNormalStiffness() const {
    const ParallelBond *bond = GetParallelBond();
    if (!bond || !IsBall(end1) || !IsBall(end2))
        return 0.0;
    // The bond's kn is per unit of area: 1e9 on a section of 1e-4 gives 1e5.
    return bond->kn * bond->Section().area;
}

// The order and width of these writes are the file format: Restore reads them back in the same
// sequence, so a change here needs its counterpart there, with a build test for older files.
void Contact::Save(File &stream) {
    stream.WriteI32(IndexOf(end1));
    stream.WriteI32(IndexOf(end2));
    stream.WriteU8(end2 ? end2->Kind() : end2Kind);
    stream.WriteI32(IndexOf(nextAtEnd1));
    stream.WriteI32(IndexOf(nextAtEnd2));
    ParallelBond *bond = GetParallelBond();
    stream.WriteU8(bond ? 1 : 0);
    if (bond)
        bond->Save(stream);
    ContactModel *userModel = GetUserModel();
    stream.WriteU8(userModel ? 1 : 0);
    if (userModel)
        SaveModelBlock(stream, *userModel);
    const ContactRare &fields = Rare();
    stream.WriteI32(lawKind);
    WriteVector(stream, Record().point);
    const PropertySet &p = Properties();
    for (double value : {Record().normalForce, p.kn, p.ks, fields.hertzNormalCoeff, fields.hertzShearCoeff,
                         p.friction, fields.n_bond, fields.s_bond})
        stream.WriteF64(value);
    fields.durvValue.Save(stream);
    WriteVector(stream, Record().normal);
    stream.WriteF64(Record().frictionWork);
    stream.WriteI32(fields.jointSet);
    stream.WriteU8(bonded);
    stream.WriteU8(broken);
    stream.WriteU8(skip);
    fields.extras.Save(stream);
    WriteVector(stream, Record().shearForce);
    stream.WriteI32(fields.wallElementKind);
    const uint8_t kind = end2 ? end2->Kind() : end2Kind;
    // Only old and flat walls with an element of a numbered kind store a number; the rest write 0.
    // It goes out low byte first: 300 becomes 44, then 1.
    const bool numbered =
        (kind == OldWallKind || kind == FlatWallKind) && ElementKind(fields.wallElementKind);
    const uint16_t number =
        numbered ? WallElementNumber(*end2, fields.wallElementKind, fields.wallElement) : 0;
    stream.WriteU8(number & 0xff);
    stream.WriteU8(number >> 8);
    // The ratios themselves are written, not their table index, which has meaning only in the
    // running program.
    stream.WriteF64(NormalDampingRatio());
    stream.WriteF64(ShearDampingRatio());
    stream.WriteU8(p.normalNoTension);
    stream.WriteF64(p.normalDampingCoeff);
    stream.WriteF64(p.shearDampingCoeff);
    stream.WriteI32(p.dampingMode);
    SaveDefaultModelRecord(stream, defaultModel.Get());
    stream.WriteU8(fields.thermalPipe ? 1 : 0);
    if (fields.thermalPipe)
        fields.thermalPipe->Save(stream);
}

void Contact::Restore(File &stream) {
    const int32_t version = RestoredFileVersion();
    const int32_t build = RestoredFileBuild();
    end1 = IndexAsLink<Body>(stream.ReadI32());
    end2 = IndexAsLink<Body>(stream.ReadI32());
    end2Kind = stream.ReadU8();
    nextAtEnd1 = IndexAsLink<Contact>(stream.ReadI32());
    nextAtEnd2 = IndexAsLink<Contact>(stream.ReadI32());
    RestoreBondItem(stream);
    RestoreModelItem(stream);
    // Taken only after the bond and model items: their Attach calls may free the block, which
    // would leave an earlier reference dangling.
    ContactRare &fields = MakeRare();
    // Assigned directly, not through SetLawKind; SetProperties below then picks own or shared
    // storage by the restored kind.
    lawKind = stream.ReadI32();
    // Starts from the values the contact was made with, which remain for the fields an older file
    // lacks.
    PropertySet p = Properties();
    Record().point = ReadVector(stream);
    for (double *value : {&Record().normalForce, &p.kn, &p.ks, &fields.hertzNormalCoeff,
                          &fields.hertzShearCoeff, &p.friction, &fields.n_bond, &fields.s_bond})
        *value = stream.ReadF64();
    fields.durvValue.Restore(stream);
    Record().normal = ReadVector(stream);
    Record().frictionWork = stream.ReadF64();
    fields.jointSet = stream.ReadI32();
    bonded = stream.ReadU8();
    broken = stream.ReadU8();
    skip = stream.ReadU8();
    fields.extras.Restore(stream);
    Record().shearForce = ReadVector(stream);
    fields.wallElementKind = stream.ReadI32();
    // Read in a statement of its own, because the two operands of | may be evaluated in either
    // order and the bytes could be swapped.
    const uint32_t low = stream.ReadU8();
    fields.wallElement = IndexAsLink<void>(low | static_cast<uint32_t>(stream.ReadU8()) << 8);
    // The first ratio is read beforehand for the same reason: the order in which arguments are
    // evaluated is not fixed.
    const double normalRatio = stream.ReadF64();
    SetDampingRatios(normalRatio, stream.ReadF64());
    if (build > 135)
        p.normalNoTension = stream.ReadU8();
    p.normalDampingCoeff = stream.ReadF64();
    p.shearDampingCoeff = stream.ReadF64();
    if ((version == 300 && build > 174) || (version > 300 && build > 182))
        p.dampingMode = stream.ReadI32();
    SetProperties(p);
    defaultModel.Reset(RestoreDefaultModelRecord(stream, ModelSource()));
    RestorePipeItem(stream, build > 139);
    DropRareIfUnused();
}

void Contact::RestoreBondItem(File &stream) {
    if (stream.ReadU8() != 1) {
        DeleteParallelBond();
        return;
    }
    // The new bond has no contact yet; Relink sets it. An existing bond is reused and overwritten.
    if (!GetParallelBond())
        AttachParallelBond(new ParallelBond(nullptr, false));
    GetParallelBond()->Restore(stream);
}

void Contact::RestoreModelItem(File &stream) {
    // The old model is freed and its pointer cleared before the new one is read, so a failing read
    // leaves no dangling pointer.
    delete GetUserModel();
    AttachUserModel(nullptr);
    if (stream.ReadU8() == 1)
        AttachUserModel(RestoreModelBlock(stream));
}

// Files before the pipe was saved drop the pipe the contact was made with.
void Contact::RestorePipeItem(File &stream, bool saved) {
    ThermalPipe *&pipe = MakeRare().thermalPipe;
    // An older file has no byte for the pipe. The test of saved comes first so that none is read,
    // which would shift everything after it.
    if (saved && stream.ReadU8() == 1) {
        if (!pipe)
            pipe = new ThermalPipe;
        pipe->Restore(stream);
        return;
    }
    delete pipe;
    pipe = nullptr;
}

// Needs the ball, wall and contact lists to be complete. The first end is looked up among the
// balls only; the second goes by its saved kind.
void Contact::Relink() {
    end1 = static_cast<Ball *>(BallList::Instance().At(LinkAsIndex(end1)));
    end2 = BodyFromList(end2Kind, LinkAsIndex(end2));
    ContactList &list = ContactList::Instance();
    nextAtEnd1 = list.At(LinkAsIndex(nextAtEnd1));
    nextAtEnd2 = list.At(LinkAsIndex(nextAtEnd2));
    if (ParallelBond *bond = GetParallelBond()) {
        bond->Relink();
        // A damaged file's index must not hand the bond to another contact, which would break or
        // free it behind its owner's back.
        bond->contact = this;
    }
    if (ContactModel *userModel = GetUserModel()) {
        // The ends are in place by now, and the block handed to the model is filled only after the
        // properties are brought up to date.
        UpdateProperties();
        PropBlock block;
        FillPropBlock(block);
        userModel->remap(block);
    }
    if (rare != nullptr) {
        rare->durvValue.Remap();
        rare->extras.RemapAll();
    }
    RelinkWallElement();
    // Changed only after the wall element is relinked: as WallKind in a file before build 155, it
    // would be taken there for an old wall.
    if (end2Kind == 255)
        end2Kind = WallKind;
    if (defaultModel.Get() != nullptr)
        defaultModel.Refresh(RefreshSource());
}

void Contact::RelinkWallElement() {
    if (rare == nullptr)
        return;
    void *&element = rare->wallElement;
    const int32_t number = static_cast<int32_t>(LinkAsIndex(element));
    // Cleared before the early returns, so that a number never stays behind posing as an address.
    element = nullptr;
    if (!end2 || !ElementKind(rare->wallElementKind))
        return;
    const bool oldWall = end2Kind == OldWallKind || (end2Kind == WallKind && RestoredFileBuild() < 155);
    if (!oldWall && end2Kind != FlatWallKind)
        return;
    element = WallElementAt(*end2, rare->wallElementKind, number);
    // The surface's law reads the element: a damaged number ends the restore, not the next cycle.
    if (element == nullptr && WallContactsNameElements(*end2))
        throw TVRExcept(CorruptData.Text());
}

void CheckRestoredContactEnds() { CheckRestoredContactEndsOf(ContactList::Instance(), CorruptData.Text()); }

// A contact's place is its store slot, which the contact of the list owns.
void CheckRestoredContactChains(const std::vector<const Body *> &ends) {
    const std::vector<Contact *> &owners = StateRecords::Instance().Owners();
    CheckRestoredContactChainsOf<Contact>(
        ends, owners.size(),
        [&](const Contact *contact) {
            // A contact has a place only if its slot is in range and the store names it as the
            // owner. The size of the store, one past the last slot, is the answer for the others.
            const uint32_t slot = contact->StateSlot();
            return slot < owners.size() && owners[slot] == contact ? std::size_t(slot) : owners.size();
        },
        [&](std::size_t slot) { return owners[slot] != nullptr; }, CorruptData.Text());
}

// Walks the chain of the first body and returns the match nearest its head, or null. Either end of
// the pair can be given first.
Contact *FindContact(const Body &body, const Body &other) {
    for (Contact *contact = body.contacts; contact; contact = contact->NextAt(&body))
        if (contact->OtherEnd(&body) == &other)
            return contact;
    return nullptr;
}

void NotifyContactsDeleted() { ContactsDeletedNotifier().Fire(0, nullptr); }

void SubscribeContactsDeleted(Listener &listener, int32_t datum) {
    ContactsDeletedNotifier().Subscribe(listener, datum);
}

void SubscribeContactBondsChanged(Listener &listener, int32_t datum) {
    BondsChangedNotifier().Subscribe(listener, datum);
}

void SubscribeJointSetsChanged(Listener &listener, int32_t datum) {
    JointSetsNotifier().Subscribe(listener, datum);
}

// SetJointSet tells nobody, so code that changes joint sets calls this when it is done.
void NotifyJointSetsChanged() { JointSetsNotifier().Fire(0, nullptr); }

// For bond changes made elsewhere; SetBond and Delete fire this notifier themselves.
void NotifyContactBondsChanged() { BondsChangedNotifier().Fire(0, nullptr); }
