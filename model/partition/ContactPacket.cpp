/*
 * Carries the state of one contact to the neighbour process that holds its own copy of it. Write
 * lays out the end ids, flags, geometry, forces, properties, wall element and bond at fixed
 * offsets. Receive decodes them, finds the local contact by its ids through FindShared, and
 * overwrites its state through TakeState and, if one was sent, its bond. The local copy may hold
 * the two balls in the opposite order, so a reversed flag travels from the search to the steps
 * that turn vectors round.
 */
#include "model/partition/ContactPacket.h"

#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/module/VectorFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the parts of the packet begin: the two ids, the contact's record, the wall element it touches,
// the bond's values.
constexpr int ContactAt = 8;
// The state ends exactly here: 16 bytes of ids and flags, ten vector and force components of 8
// bytes, then ten scalars, so 16 + 80 + 80 = 176. Receive relies on this and reads the element
// without a skip.
constexpr int ElementAt = 176;
// The element ends at 184 and zeros fill the gap up to here, which Receive passes by opening a
// second reader at this offset.
constexpr int BondAt = 312;

bool IsWallBody(const Body *body) {
    return body != nullptr && (body->Kind() == WallKind || body->Kind() == FlatWallKind);
}

// Pads the buffer with zeros up to the offset.
void PadTo(FieldBuffer &out, int offset) {
    // A buffer already at or past the offset is left alone, so a part that outgrows its room
    // shifts everything after it.
    while (out.Size() < offset)
        out.PutU8(0);
}

// The contact's state that the neighbour's copy of it takes over.
struct ContactState {
    uint8_t bonded = 0;
    uint8_t broken = 0;
    uint8_t normalNoTension = 0;
    // Nonzero when the packet carries bond values; otherwise the bytes at BondAt are only padding.
    uint8_t hasBond = 0;
    Vector3D point;
    Vector3D normal;
    double normalForce = 0.0;
    Vector3D shearForce;
    double frictionWork = 0.0;
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    double normalDamping = 0.0;
    double shearDamping = 0.0;
    double hertzNormal = 0.0;
    double hertzShear = 0.0;
    double normalBond = 0.0;
    double shearBond = 0.0;
};

// Fifteen f64, 120 bytes from offset 312 to 432, in the order GetBond reads them.
void PutBond(FieldBuffer &out, const ParallelBond &bond) {
    for (double value : {bond.radiusMultiplier, bond.kn, bond.ks, bond.normalStrength, bond.shearStrength,
                         bond.normalForce, bond.maxNormalStress, bond.maxShearStress})
        out.PutF64(value);
    PutVector(out, bond.shearForce);
    out.PutF64(bond.twistMoment);
    PutVector(out, bond.bendMoment);
}

void GetBond(FieldReader &in, ParallelBond &bond) {
    for (double *value :
         {&bond.radiusMultiplier, &bond.kn, &bond.ks, &bond.normalStrength, &bond.shearStrength,
          &bond.normalForce, &bond.maxNormalStress, &bond.maxShearStress})
        *value = in.GetF64();
    bond.shearForce = GetVector(in);
    bond.twistMoment = in.GetF64();
    bond.bendMoment = GetVector(in);
}

// Whether the contact joins the two ids in this order, the second end a wall exactly when the
// packet says so.
bool Joins(const Contact &contact, int32_t first, int32_t second, bool wall) {
    // Both ends are checked for null before their ids are read. The kind of each end counts as
    // well as the id, so a ball and a wall with the same number are not confused.
    return contact.End1() != nullptr && contact.End2() != nullptr && contact.End1()->id == first &&
           contact.End2()->id == second && IsWallBody(contact.End1()) == false &&
           IsWallBody(contact.End2()) == wall;
}

// The element of its wall that a ball's contact with a wall touches: its kind and its number in the
// wall's surface (0 for a wall of one element), the same on every process.
struct WallElement {
    int32_t kind = 0;
    int32_t number = 0;
    bool operator==(const WallElement &) const = default;
};

// Only for a contact whose second end is a wall, since that end is passed on as the wall that owns
// the element.
WallElement ElementOf(const Contact &contact) {
    const ContactRare &rare = contact.Rare();
    return {rare.wallElementKind, WallElementNumber(*contact.End2(), rare.wallElementKind, rare.wallElement)};
}

// The contact that joins the ids in either order; reversed tells which.
Contact *Matching(Contact *contact, int32_t first, int32_t second, bool wall, bool &reversed) {
    if (Joins(*contact, first, second, wall)) {
        reversed = false;
        return contact;
    }
    // A wall is expected as the second end, so only ball pairs are tried the other way round. For
    // ids 7 and 12, a local contact from 12 to 7 matches here and sets reversed.
    if (!wall && Joins(*contact, second, first, false)) {
        reversed = true;
        return contact;
    }
    return nullptr;
}

// The contact that joins the ids, searched first in the hint's chain; of a ball's contacts with one wall
// the one on the element, else the first.
Contact *FindShared(Ball *hint, int32_t first, int32_t second, bool wall, const WallElement &element,
                    bool &reversed) {
    Contact *sameWall = nullptr;
    // Matching sets reversed as a side effect, so when the search stops the flag belongs to the
    // contact that ended it.
    const auto found = [&](Contact *c) {
        if (Matching(c, first, second, wall, reversed) == nullptr)
            return false;
        // Ids settle a ball pair, but a ball can touch several elements of one wall, so a wall
        // contact must agree on the element too.
        if (!wall || ElementOf(*c) == element)
            return true;
        // Keeps the first contact with the right wall but another element, as the fallback if no
        // exact match turns up.
        sameWall = sameWall != nullptr ? sameWall : c;
        return false;
    };
    // A hint that is neither end is ignored. A miss in its chain still leads to the search of the
    // whole list, which can find the exact element even after a fallback was noted.
    if (hint != nullptr && (hint->id == first || hint->id == second))
        for (Contact *c = hint->contacts; c != nullptr; c = NextInChain(c, hint))
            if (found(c))
                return c;
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c))
        if (found(c))
            return c;
    // Only a wall contact can be the fallback, and those never match reversed; the result is null
    // when nothing joins the ids.
    reversed = false;
    return sameWall;
}

void TakeState(Contact &contact, const ContactState &s, bool reversed) {
    contact.Bonded() = s.bonded;
    contact.Broken() = s.broken;
    contact.Point() = s.point;
    contact.Normal() = s.normal;
    contact.NormalForce() = s.normalForce;
    // The shear force is held relative to the order of the ends, so it changes sign when the local
    // order is the opposite one.
    contact.ShearForce() = reversed ? -1.0 * s.shearForce : s.shearForce;
    contact.FrictionWork() = s.frictionWork;
    // The set is read, changed and handed back whole, so properties the packet does not carry keep
    // their local values.
    PropertySet properties = contact.Properties();
    properties.normalNoTension = s.normalNoTension;
    properties.kn = s.kn;
    properties.ks = s.ks;
    properties.friction = s.friction;
    properties.normalDampingCoeff = s.normalDamping;
    properties.shearDampingCoeff = s.shearDamping;
    contact.SetProperties(properties);
    // A contact with nothing but zeros here gets no rare block. The local bond strengths are
    // tested as well, so that zeros from the sender still overwrite strengths the contact already
    // has.
    if (s.hertzNormal != 0.0 || s.hertzShear != 0.0 || s.normalBond != 0.0 || s.shearBond != 0.0 ||
        contact.Rare().n_bond != 0.0 || contact.Rare().s_bond != 0.0) {
        ContactRare &rare = contact.MakeRare();
        rare.hertzNormalCoeff = s.hertzNormal;
        rare.hertzShearCoeff = s.hertzShear;
        rare.n_bond = s.normalBond;
        rare.s_bond = s.shearBond;
    }
}

} // namespace

namespace ContactPacket {

// Both ends must be present, and the packet must have room for Bytes bytes.
void Write(const Contact &contact, uint8_t *packet) {
    FieldBuffer out;
    const bool wall = IsWallBody(contact.End2());
    out.PutI32(contact.End1()->id);
    // The sign marks the kind of the second end: -5 is wall 5, while 5 is ball 5.
    out.PutI32(wall ? -contact.End2()->id : contact.End2()->id);
    const ParallelBond *bond = contact.GetParallelBond();
    for (uint8_t flag :
         {contact.Bonded(), contact.Broken(), contact.NormalNoTension(), uint8_t(bond != nullptr ? 1 : 0)})
        out.PutU8(flag);
    // Ids and flags take 12 bytes; the four zeros added here are the ones Receive skips.
    PadTo(out, ContactAt + 8);
    PutVector(out, contact.Point());
    PutVector(out, contact.Normal());
    out.PutF64(contact.NormalForce());
    PutVector(out, contact.ShearForce());
    const ContactRare &rare = contact.Rare();
    for (double value : {contact.FrictionWork(), contact.Kn(), contact.Ks(), contact.Friction(),
                         contact.NormalDampingCoeff(), contact.ShearDampingCoeff(), rare.hertzNormalCoeff,
                         rare.hertzShearCoeff, rare.n_bond, rare.s_bond})
        out.PutF64(value);
    const WallElement element = wall ? ElementOf(contact) : WallElement();
    PadTo(out, ElementAt);
    out.PutI32(element.kind);
    out.PutI32(element.number);
    PadTo(out, BondAt);
    if (bond != nullptr)
        PutBond(out, *bond);
    // Fills the buffer to full length whether or not a bond was written, because the copy below
    // reads Bytes bytes from it.
    PadTo(out, Bytes);
    std::memcpy(packet, out.Data(), Bytes);
}

void Receive(const uint8_t *packet, Ball *hint) {
    FieldReader in(packet, Bytes);
    const int32_t first = in.GetI32();
    const int32_t second = in.GetI32();
    const bool wall = second < 0;
    ContactState s;
    s.bonded = in.GetU8();
    s.broken = in.GetU8();
    s.normalNoTension = in.GetU8();
    s.hasBond = in.GetU8();
    in.Skip(4);
    s.point = GetVector(in);
    s.normal = GetVector(in);
    s.normalForce = in.GetF64();
    s.shearForce = GetVector(in);
    for (double *value : {&s.frictionWork, &s.kn, &s.ks, &s.friction, &s.normalDamping, &s.shearDamping,
                          &s.hertzNormal, &s.hertzShear, &s.normalBond, &s.shearBond})
        *value = in.GetF64();
    WallElement element;
    element.kind = in.GetI32();
    element.number = in.GetI32();
    bool reversed = false;
    Contact *contact = FindShared(hint, first, wall ? -second : second, wall, element, reversed);
    // A contact this process does not have is passed over; the packet never creates one.
    if (contact == nullptr)
        return;
    TakeState(*contact, s, reversed);
    if (s.hasBond == 0)
        return;
    ParallelBond *bond = contact->GetParallelBond();
    if (bond == nullptr)
        bond = new ParallelBond(contact, true);
    FieldReader bondFields(packet + BondAt, Bytes - BondAt);
    GetBond(bondFields, *bond);
    // The bond's vectors follow the order of the ends too, so they turn with the shear force.
    if (reversed) {
        bond->shearForce = -1.0 * bond->shearForce;
        bond->bendMoment = -1.0 * bond->bendMoment;
    }
}

} // namespace ContactPacket
