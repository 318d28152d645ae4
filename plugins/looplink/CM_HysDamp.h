#pragma once

#include "lawbase/ContactModel.h"

// "hysdamp": the normal force follows a stiffer line while the overlap decreases than while it
// increases (loading stiffness kL, unloading kU, mean kn, ratio d), so every loading loop
// dissipates energy; a linear shear spring with friction; a bond between two balls breaks in
// tension or shear.
class CM_HysDamp : public ContactModel {
public:
    explicit CM_HysDamp(bool prototype = false);

    const char *Name() const override { return "hysdamp"; }
    const char *const *PropNames() const override;
    ContactModel *Clone(const PropBlock *block) const override;
    double ReturnProp(int index) const override;
    double KsEstimate() const override { return prop[KS]; }
    double KnEstimate() const override { return unloadingStiffness; }
    uint32_t Version() const override { return 4; }
    void AcceptProp(int index, double value) override;
    const char *PreCycle(const PropBlock &block) override;
    void FDlaw(FdBlock &block, char dimension) override;
    const char *SaveRestore(ModelSaveObject *save) override;

private:
    enum Prop { KNM, DAMPN, KS, FRIC, NSTR, SSTR, NUM_DOUBLE_PROPS };

    void TakeFromContact(const PropBlock &block);
    void UpdateStiffnesses();
    double NormalForce(double overlap);
    template <typename V> void Shear(FdBlock &block, V &force, const V &velocity) const;
    void Forget();

    double prop[NUM_DOUBLE_PROPS] = {0.0, 0.8, 0.0, 0.0, 0.0, 0.0};
    bool noTension = false;
    bool inheritProps = false;
    double loadingStiffness = 0.0;
    double unloadingStiffness = 0.0;
    uint8_t endKind = 100;
    double previousOverlap = 0.0;
    double zeroForceOverlap = 0.0;   // u0 of the present loading line
    double turningZeroOverlap = 0.0; // uR: u0 of the loading line at the last turning point
    double turningOverlap = 0.0;     // uT
    double previousForce = 0.0;      // Fp, followed only while tension is allowed
};
