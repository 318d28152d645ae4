/*
 * Maps a table of named intrinsics to the numbers held in a contact's parallel bond.
 * MakeBondIntrinsics turns each row into an object that carries the row's id. Get and Set then
 * both go through Field, which finds the contact and its bond from the request and returns a
 * reference to the double to read or overwrite.
 */
#include "model/contacts/BondIntrinsic.h"

#include "model/bodies/Body.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ParallelBond.h"

namespace {

const char *const Category = "GRN Bond DURV Intrinsic";

enum BondId : int32_t {
    PbRad = 5000,
    PbKn,
    PbKs,
    PbNstrength,
    PbSstrength,
    PbNstress,
    PbSstress,
    PbNforce,
    PbXsforce,
    PbYsforce,
    PbZsforce,
    PbSforce,
    PbTmom,
    PbXbmom,
    PbYbmom,
    PbZbmom,
    PbMom,
    PbVsforce,
    PbVmom,
};

// The 2 in the last two rows goes with the component argument that Field reads for them in
// addition to the contact.
const ModelIntrinsicRow Rows[] = {
    {"pb_rad", PbRad, 1, 0, 0},
    {"pb_kn", PbKn, 1, 0, 0},
    {"pb_ks", PbKs, 1, 0, 0},
    {"pb_nstrength", PbNstrength, 1, 0, 0},
    {"pb_sstrength", PbSstrength, 1, 0, 0},
    {"pb_nstress", PbNstress, 1, 0, 0},
    {"pb_sstress", PbSstress, 1, 0, 0},
    {"pb_nforce", PbNforce, 1, 0, 0},
    {"pb_xsforce", PbXsforce, 1, 0, 3},
    {"pb_ysforce", PbYsforce, 1, 0, 3},
    {"pb_zsforce", PbZsforce, 1, 0, 3},
    {"pb_sforce", PbSforce, 1, 0, 2},
    {"pb_tmom", PbTmom, 1, 0, 3},
    {"pb_xbmom", PbXbmom, 1, 0, 3},
    {"pb_ybmom", PbYbmom, 1, 0, 3},
    {"pb_zbmom", PbZbmom, 1, 0, 3},
    {"pb_mom", PbMom, 1, 0, 2},
    {"pb_vsforce", PbVsforce, 2, 0, 3},
    {"pb_vmom", PbVmom, 2, 0, 3},
};

struct BondReal {
    int32_t id;
    double ParallelBond::*field;
};

// Ids that stand for a plain double member. Those of vector components are absent, so Field works
// them out once its search here finds nothing.
const BondReal BondReals[] = {
    {PbRad, &ParallelBond::radiusMultiplier},
    {PbKn, &ParallelBond::kn},
    {PbKs, &ParallelBond::ks},
    {PbNstrength, &ParallelBond::normalStrength},
    {PbSstrength, &ParallelBond::shearStrength},
    {PbNstress, &ParallelBond::maxNormalStress},
    {PbSstress, &ParallelBond::maxShearStress},
    {PbNforce, &ParallelBond::normalForce},
    {PbTmom, &ParallelBond::twistMoment},
};

} // namespace

BondIntrinsic::BondIntrinsic(const ModelIntrinsicRow &row)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", Category, row.dimension) {}

IntrinsicGroup MakeBondIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<BondIntrinsic>(row));
    return group;
}

// Every bond intrinsic reads and assigns one double of the bond.
double &BondIntrinsic::Field(IntrinsicRequest &request) const {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    // Checked before the reference below is formed, since dereferencing the pointer needs a bond.
    if (contact.GetParallelBond() == nullptr)
        ModelIntrinsic::BadArgument(1, *this);
    ParallelBond &bond = *contact.GetParallelBond();
    for (const BondReal &real : BondReals)
        if (real.id == id)
            return bond.*real.field;
    // The component ids are consecutive, so the difference is the component: pb_ysforce gives 5009
    // - 5008 = 1. Reordering the enum would break this and the bending range below.
    if (id >= PbXsforce && id <= PbZsforce)
        return bond.shearForce.Component(id - PbXsforce);
    if (id >= PbXbmom && id <= PbZbmom)
        return bond.bendMoment.Component(id - PbXbmom);
    const int32_t component = ModelIntrinsic::Component(request, 1);
    return id == PbVsforce ? bond.shearForce.Component(component) : bond.bendMoment.Component(component);
}

void BondIntrinsic::Get(IntrinsicRequest &request) { request.value.SetFloat(Field(request)); }

void BondIntrinsic::Set(IntrinsicRequest &request) { Field(request) = request.value.GetFloat(); }
