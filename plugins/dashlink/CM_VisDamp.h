#pragma once

#include "lawbase/ContactModel.h"

// "visdamp": linear normal and shear springs, a viscous dashpot in each direction, friction, a
// contact bond and an optional no-tension rule. Mode 0 damps after the friction test, mode 1
// before it. The energies the dashpots and friction dissipate in the last step are kept as
// read-only properties.
class CM_VisDamp : public ContactModel {
public:
    explicit CM_VisDamp(bool prototype = false);

    const char *Name() const override { return "visdamp"; }
    const char *const *PropNames() const override;
    ContactModel *Clone(const PropBlock *block) const override;
    double ReturnProp(int index) const override;
    double KsEstimate() const override { return prop[KS]; }
    double KnEstimate() const override { return prop[KN]; }
    uint32_t Version() const override { return 1; }
    void AcceptProp(int index, double value) override;
    const char *PreCycle(const PropBlock &block) override;
    void FDlaw(FdBlock &block, char dimension) override;
    const char *SaveRestore(ModelSaveObject *save) override;

private:
    enum Prop { KN, KS, FRIC, CN, CS, N_BOND, S_BOND, UDOTN, UDOTS, TDOT, EDN, EDS, EDF, NUM_DOUBLE_PROPS };

    template <typename V> void Step(FdBlock &block, V &shear, const V &velocity, V &total, V &previousTotal);
    template <typename V> void Open(FdBlock &block, V &shear, V &total, V &previousTotal);
    template <typename V> void TestBond(FdBlock &block, double normalForce, const V &shear) const;

    double prop[NUM_DOUBLE_PROPS] = {};
    bool noTension = false;
    int32_t mode = 0;
    double previousTotal2D = 0.0;
    UMdvect3 previousTotal;
};
