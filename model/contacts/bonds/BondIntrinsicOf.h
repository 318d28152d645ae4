#pragma once

#include "model/bodies/ModelKind.h"
#include "model/intrinsics/ModelIntrinsic.h"

#include <memory>

namespace bondintrinsic {

inline const char *const Category = "GRN Bond DURV Intrinsic";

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

inline const ModelIntrinsicRow Rows[] = {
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

} // namespace bondintrinsic

// The double of the dimension's parallel bond that an id names, defined beside the dimension's
// handlers: static double &Field(ParallelBond &, int32_t id, const IntrinsicRequest &).
template <class D> struct BondIntrinsicSteps;

// The state of a contact's parallel bond (ids 5000 to 5018); the first argument is a contact that
// has one. Every name reads and assigns one double of the bond.
template <class D> class BondIntrinsicOf : public ModelRowIntrinsic {
public:
    explicit BondIntrinsicOf(const ModelIntrinsicRow &row)
        : ModelRowIntrinsic(row, bondintrinsic::Category) {}

    // Builds the group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup() { return MakeIntrinsicGroup<BondIntrinsicOf>(bondintrinsic::Rows); }

    void Get(IntrinsicRequest &request) override { request.value.SetFloat(Field(request)); }
    void Set(IntrinsicRequest &request) override { Field(request) = request.value.GetFloat(); }

private:
    double &Field(IntrinsicRequest &request) const {
        auto &contact = ModelIntrinsic::Object<typename D::Contact>(request, ContactKindCode, *this);
        if (contact.GetParallelBond() == nullptr)
            ModelIntrinsic::BadArgument(1, *this);
        return BondIntrinsicSteps<D>::Field(*contact.GetParallelBond(), id, request);
    }
};
