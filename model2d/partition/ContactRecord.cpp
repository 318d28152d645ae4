/*
 * Packs the state of one contact into a fixed record and applies such a record to the matching
 * contact of the receiving process. Write and Receive are the two entrances; Put and Get, and
 * PutBond and GetBond, are pairs that have to walk the same fields in the same order, because the
 * record carries no field names. Receive decodes the contact's state first, then looks for the
 * contact by its ids through Matching, and changes the model only when it has found one.
 */
#include "model2d/partition/ContactRecord.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/file/FieldBuffer.h"
#include "model/bodies/ModelKind.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallRecord.h"
#include "model2d/bodies/Body.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/walls/LineWall.h"

#include <cstring>

namespace model2d::ContactRecord {

namespace {

// Offsets from the start of the record. Write pads up to them and Receive skips by their
// differences, so a changed offset moves both sides together, but both processes must run with the
// same values.
constexpr int BondFlagAt = 44;
constexpr int SegmentAt = 56;
constexpr int StateAt = 68;
constexpr int BondAt = 280;

// Both wall kinds count as a wall; a missing body does not.
bool IsWallEnd(const Body *body) {
    return body != nullptr && (body->Kind() == WallKind || body->Kind() == FlatWallKind);
}

// Adds nothing when the buffer is already at or past the offset, so a block must fit its slot: one
// that grows too long pushes every later field out of place.
void PadTo(FieldBuffer &out, int offset) {
    while (out.Size() < offset)
        out.PutU8(0);
}

// The contact's state that the neighbour's copy of it takes over, from the law kind on.
struct State {
    int32_t lawKind = 0;
    int32_t dampingMode = 0;
    uint8_t normalNoTension = 0;
    // Normal force, friction work, shear force, kn, ks, friction, the two damping coefficients.
    double values[8] = {};
    Vector2D normal;
    Vector2D point;
    double normalDampingRatio = 0.0;
    double shearDampingRatio = 0.0;
    double rare[4] = {}; // Hertz normal and shear, contact-bond normal and shear strengths
    int32_t jointSet = 0;
    int32_t durvType = 0; // 0 none, else the plain value's type
    int32_t durvInteger = 0;
    double durvReal = 0.0;
};

// Get reads these fields back in the same order, so a field added here needs its counterpart
// there.
void Put(FieldBuffer &out, const Contact &c) {
    const ContactRare &rare = c.Rare();
    out.PutI32(c.lawKind);
    out.PutI32(c.dampingMode);
    out.PutU8(c.normalNoTension);
    // The two integers and the flag take 9 bytes; three zero bytes bring the first real to 68 + 12
    // = 80, a multiple of 8. Get skips the same three.
    PadTo(out, StateAt + 12);
    for (double value : {c.normalForce, c.frictionWork, c.shearForce, c.kn, c.ks, c.friction,
                         c.normalDampingCoeff, c.shearDampingCoeff})
        out.PutF64(value);
    PutValue(out, c.normal);
    PutValue(out, c.point);
    out.PutF64(c.NormalDampingRatio());
    out.PutF64(c.ShearDampingRatio());
    for (double value : {rare.hertzNormalCoeff, rare.hertzShearCoeff, rare.n_bond, rare.s_bond})
        out.PutF64(value);
    out.PutI32(rare.jointSet);
    // A value that cannot travel is sent as type 0, which Take reads as "leave the receiver's own
    // value alone".
    const bool plain = BallRecord::PlainDurvValue(rare.durvValue) && !rare.durvValue.AsConstructed();
    out.PutI32(plain ? rare.durvValue.type : 0);
    out.PutI32(plain && rare.durvValue.type == DurvValue::TypeInt ? rare.durvValue.payload.i : 0);
    // Fills the three integers before it up to 16 bytes, ahead of the real; Get skips these four.
    out.PutI32(0);
    out.PutF64(plain && rare.durvValue.type == DurvValue::TypeFloat ? rare.durvValue.payload.f : 0.0);
}

State Get(FieldReader &in) {
    State s;
    s.lawKind = in.GetI32();
    s.dampingMode = in.GetI32();
    s.normalNoTension = in.GetU8();
    in.Skip(3);
    for (int i = 0; i < 8; ++i)
        s.values[i] = in.GetF64();
    GetValue(in, s.normal);
    GetValue(in, s.point);
    s.normalDampingRatio = in.GetF64();
    s.shearDampingRatio = in.GetF64();
    for (double &value : s.rare)
        value = in.GetF64();
    s.jointSet = in.GetI32();
    s.durvType = in.GetI32();
    s.durvInteger = in.GetI32();
    in.Skip(4);
    s.durvReal = in.GetF64();
    return s;
}

// The receiver keeps its own extras, thermal pipe, models and any DURV value but a plain one.
void Take(Contact &c, const State &s) {
    c.lawKind = s.lawKind;
    c.dampingMode = s.dampingMode;
    c.normalNoTension = s.normalNoTension;
    // The pointers stand in the order in which Put writes the values: values[3], for example, is
    // kn in both. Reordering one list alone would swap properties without any error.
    double *const fields[] = {&c.normalForce, &c.frictionWork, &c.shearForce,         &c.kn,
                              &c.ks,          &c.friction,     &c.normalDampingCoeff, &c.shearDampingCoeff};
    for (int i = 0; i < 8; ++i)
        *fields[i] = s.values[i];
    c.normal = s.normal;
    c.point = s.point;
    c.SetDampingRatios(s.normalDampingRatio, s.shearDampingRatio);
    const bool rareValues = s.rare[0] != 0.0 || s.rare[1] != 0.0 || s.rare[2] != 0.0 || s.rare[3] != 0.0 ||
                            s.jointSet != 0 || s.durvType != 0;
    // The rare block is made only when there is something to store. Zeros from the sender still
    // have to be written when the receiver holds a non-zero value: with n_bond 5 here and 0 in the
    // record the test fails, and the 5 is overwritten below.
    if (!rareValues && c.Rare().hertzNormalCoeff == 0.0 && c.Rare().hertzShearCoeff == 0.0 &&
        c.Rare().n_bond == 0.0 && c.Rare().s_bond == 0.0 && c.Rare().jointSet == 0)
        return;
    ContactRare &rare = c.MakeRare();
    rare.hertzNormalCoeff = s.rare[0];
    rare.hertzShearCoeff = s.rare[1];
    rare.n_bond = s.rare[2];
    rare.s_bond = s.rare[3];
    rare.jointSet = s.jointSet;
    if (s.durvType == DurvValue::TypeFloat)
        rare.durvValue.SetFloat(s.durvReal);
    else if (s.durvType == DurvValue::TypeInt)
        rare.durvValue.SetInt(s.durvInteger);
}

// Eight zero bytes hold the place of the contact reference, which means nothing in another
// process. With ten reals the bond takes 8 + 80 = 88 bytes, exactly the 368 - 280 left in the
// record.
void PutBond(FieldBuffer &out, const ParallelBond &bond) {
    out.PutI32(0);
    out.PutI32(0);
    for (double value : {bond.radiusMultiplier, bond.kn, bond.ks, bond.normalStrength, bond.shearStrength,
                         bond.normalForce, bond.normalStress, bond.shearStress, bond.shearForce, bond.moment})
        out.PutF64(value);
}

// Skips the contact reference, so the bond keeps the contact it was made for.
void GetBond(FieldReader &in, ParallelBond &bond) {
    in.Skip(8);
    for (double *value :
         {&bond.radiusMultiplier, &bond.kn, &bond.ks, &bond.normalStrength, &bond.shearStrength,
          &bond.normalForce, &bond.normalStress, &bond.shearStress, &bond.shearForce, &bond.moment})
        *value = in.GetF64();
}

// The first contact of the list that joins the ids: in the record's order (the second end a wall
// exactly when the record says so, and of a disk's contacts with one wall the one on the same segment
// when there is one), or swapped between two disks.
Contact *Matching(int32_t first, int32_t second, int32_t segment, bool &swapped) {
    // The sign tells the kind of the second end: -7 is wall 7, 7 is disk 7. Disks and walls may
    // share an id, so the kind is compared as well as the number.
    const bool wall = second < 0;
    const int32_t other = wall ? -second : second;
    Contact *sameWall = nullptr;
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        if (c->end1 == nullptr || c->end2 == nullptr || IsWallEnd(c->end1))
            continue;
        if (c->end1->id == first && c->end2->id == other && IsWallEnd(c->end2) == wall) {
            swapped = false;
            // With a disk's contacts on segments 1 and 2 of one wall, a record for segment 2
            // passes over the first contact and returns the second; a record for segment 3 matches
            // neither and gets the first, remembered below.
            if (!wall || SegmentIndex(c->segment) == segment)
                return c;
            sameWall = sameWall != nullptr ? sameWall : c;
            continue;
        }
        if (!wall && !IsWallEnd(c->end2) && c->end1->id == other && c->end2->id == first) {
            swapped = true;
            return c;
        }
    }
    return sameWall;
}

} // namespace

// Both ends must be set, and a wall may only be the second: the first id is written without a
// sign, and Matching passes over contacts whose first end is a wall. The record needs room for
// Bytes bytes.
void Write(const Contact &contact, uint8_t *record) {
    FieldBuffer out;
    out.PutI32(contact.end1->id);
    out.PutI32(IsWallEnd(contact.end2) ? -contact.end2->id : contact.end2->id);
    out.PutU8(contact.bonded);
    out.PutU8(contact.broken);
    const ParallelBond *bond = contact.GetParallelBond();
    PadTo(out, BondFlagAt);
    out.PutI32(bond != nullptr ? 1 : 0);
    PadTo(out, SegmentAt);
    out.PutI32(SegmentIndex(contact.segment));
    PadTo(out, StateAt);
    Put(out, contact);
    PadTo(out, BondAt);
    if (bond != nullptr)
        PutBond(out, *bond);
    // Without a bond the buffer ends at 280 here; the padding gives the copy below its full 368
    // bytes to read.
    PadTo(out, Bytes);
    std::memcpy(record, out.Data(), Bytes);
}

void Receive(const uint8_t *record) {
    FieldReader in(record, Bytes);
    const int32_t first = in.GetI32();
    const int32_t second = in.GetI32();
    const uint8_t bonded = in.GetU8();
    const uint8_t broken = in.GetU8();
    // Ten bytes are read so far, two ids and two flags, so this skips 34 to reach 44.
    in.Skip(BondFlagAt - 10);
    const bool hasBond = in.GetI32() != 0;
    in.Skip(SegmentAt - BondFlagAt - 4);
    const int32_t segment = in.GetI32();
    in.Skip(StateAt - SegmentAt - 4);
    const State state = Get(in);
    bool swapped = false;
    Contact *contact = Matching(first, second, segment, swapped);
    if (contact == nullptr)
        return;
    contact->bonded = bonded;
    contact->broken = broken;
    Take(*contact, state);
    if (!hasBond)
        return;
    ParallelBond *bond = contact->GetParallelBond();
    // The receiver's contact may not have a bond yet. A record without one has already returned
    // above and leaves an existing bond as it is.
    if (bond == nullptr)
        bond = new ParallelBond(contact, false);
    // A second reader starts at the bond's own offset, since the first one stands wherever the
    // state ended.
    FieldReader bondFields(record + BondAt, Bytes - BondAt);
    GetBond(bondFields, *bond);
    if (swapped)
        bond->moment = -bond->moment;
}

} // namespace model2d::ContactRecord
