#pragma once

#include "lawbase/ContactModel.h"

// "burger": in the normal and in the shear direction a Kelvin element (spring and dashpot in
// parallel) in series with a Maxwell element (spring and dashpot in series), so contact forces
// creep and relax; friction limits the shear force of unbonded contacts, a bond breaks in tension
// or shear. Each step is the trapezoidal rule over the element equations.
class CM_Burger : public ContactModel {
public:
    explicit CM_Burger(bool prototype = false);

    const char *Name() const override { return "burger"; }
    const char *const *PropNames() const override;
    ContactModel *Clone(const PropBlock *block) const override;
    double ReturnProp(int index) const override;
    double KsEstimate() const override { return prop[KSM]; }
    double KnEstimate() const override { return prop[KNM]; }
    uint32_t Version() const override { return 4; }
    void AcceptProp(int index, double value) override;
    const char *PreCycle(const PropBlock &block) override;
    void FDlaw(FdBlock &block, char dimension) override;
    const char *SaveRestore(ModelSaveObject *save) override;

private:
    enum Prop { KNK, CNK, KNM, CNM, KSK, CSK, KSM, CSM, FRIC, NUM_DOUBLE_PROPS };

    // Step coefficients of one direction; rate = dt / (2 A ck) advances the Kelvin displacement.
    struct Coefficients {
        double A = 0.0, B = 0.0, C = 0.0, D = 0.0, rate = 0.0;
    };

    static bool Compute(double kk, double ck, double km, double cm, double dt, Coefficients &out);
    static double KelvinRate(double dt, double A, double ck);
    // False while no usable coefficients exist: then the contact carries nothing.
    bool UpdateCoefficients(double dt);
    template <typename V> void ShearStep(double dt, V &force, const V &velocity, V &kelvin);
    template <typename V> void BondOrFriction(FdBlock &block, V &force) const;

    double prop[NUM_DOUBLE_PROPS] = {};
    bool noTension = false;
    double normalBond = 0.0;
    double shearBond = 0.0;
    double previousForce = 0.0;
    double previousOverlap = 0.0;
    double kelvinNormal = 0.0;
    double kelvinShear2D = 0.0;
    UMdvect3 kelvinShear;
    Coefficients normal, shear;
    double coefficientStep = 0.0; // the time step the coefficients hold for; 0 to recompute
};
