/*
 * Finds the double of a three-dimensional parallel bond that an intrinsic's id stands for.
 * BondIntrinsicOf checks the contact and its bond first, then reads or assigns through the
 * reference returned here. Scalars come from a table, vector parts from the id itself or from the
 * request.
 */
#include "model/contacts/bonds/BondIntrinsic.h"

#include "model/bodies/Body.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"

using namespace bondintrinsic;

namespace {

struct BondReal {
    int32_t id;
    double ParallelBond::*field;
};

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

template <> struct BondIntrinsicSteps<Dim3> {
    static double &Field(ParallelBond &bond, int32_t id, const IntrinsicRequest &request) {
        for (const BondReal &real : BondReals)
            if (real.id == id)
                return bond.*real.field;
        // The x, y and z ids are consecutive, so the difference is the component: pb_ysforce is
        // 5009, less 5008 gives 1.
        if (id >= PbXsforce && id <= PbZsforce)
            return bond.shearForce.Component(id - PbXsforce);
        if (id >= PbXbmom && id <= PbZbmom)
            return bond.bendMoment.Component(id - PbXbmom);
        const int32_t component = ModelIntrinsic::Component(request, 1);
        return id == PbVsforce ? bond.shearForce.Component(component) : bond.bendMoment.Component(component);
    }
};

template class BondIntrinsicOf<Dim3>;

IntrinsicGroup MakeBondIntrinsics() { return BondIntrinsic::MakeGroup(); }
