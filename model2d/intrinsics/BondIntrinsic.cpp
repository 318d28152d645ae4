/*
 * Gives the shared BondIntrinsicOf template the plane's way from an id to a field of a parallel
 * bond, then instantiates it to make the group. The field comes back as a reference into the bond
 * itself.
 */
#include "model/contacts/bonds/BondIntrinsicOf.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"

using namespace bondintrinsic;

// The plane's bond: a scalar shear force and moment, and the stresses its break test last found.
template <> struct BondIntrinsicSteps<Dim2> {
    static double &Field(model2d::ParallelBond &bond, int32_t id, const IntrinsicRequest &) {
        switch (id) {
        case PbRad:
            return bond.radiusMultiplier;
        case PbKn:
            return bond.kn;
        case PbKs:
            return bond.ks;
        case PbNstrength:
            return bond.normalStrength;
        case PbSstrength:
            return bond.shearStrength;
        case PbNstress:
            return bond.normalStress;
        case PbSstress:
            return bond.shearStress;
        case PbNforce:
            return bond.normalForce;
        case PbSforce:
            return bond.shearForce;
        default:
            // The moment answers for every id without a case above; a reference has no null to
            // report an unknown id.
            return bond.moment;
        }
    }
};

template class BondIntrinsicOf<Dim2>;

IntrinsicGroup model2d::MakeBondIntrinsics() { return BondIntrinsicOf<Dim2>::MakeGroup(); }
