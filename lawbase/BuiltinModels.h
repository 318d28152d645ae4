#pragma once

#include "lawbase/ContactModel.h"

// The contact models that come with the library. The host builds one prototype of each at
// start-up (prototype true). Each keeps its values in one array, properties first, in the order of
// its property names; a new model has all of them 0.
class BuiltinModel : public ContactModel {
public:
    BuiltinModel(uint32_t type, bool prototype) : ContactModel(type, prototype) {}
    double ReturnProp(int index) const override;
    double KnEstimate() const override { return values[0]; }
    void AcceptProp(int index, double value) override;
    const char *PreCycle(const PropBlock &block) override;
    const char *SaveRestore(ModelSaveObject *save) override;

protected:
    static constexpr int numValues = 6;
    double values[numValues] = {};

    int NumProps() const;
};

// "maxwell": a linear normal spring; in shear a spring and a dashpot in series, then friction.
class CM2 : public BuiltinModel {
public:
    explicit CM2(bool prototype = false) : BuiltinModel(2, prototype) {}
    const char *Name() const override { return "maxwell"; }
    const char *const *PropNames() const override;
    ContactModel *Clone(const PropBlock *block) const override;
    double KsEstimate() const override { return values[1]; }
    uint32_t Version() const override { return 2; }
    // Keeps the shear compliances 1/ks and 1/(2 cs) ready for the law.
    const char *PreCycle(const PropBlock &block) override;
    void FDlaw(FdBlock &block, char dimension) override;
};

// "linear": linear springs, the shear stiffness given as a ratio to the normal one, and friction.
class CM3 : public BuiltinModel {
public:
    explicit CM3(bool prototype = false) : BuiltinModel(3, prototype) {}
    const char *Name() const override { return "linear"; }
    const char *const *PropNames() const override;
    ContactModel *Clone(const PropBlock *block) const override;
    double KsEstimate() const override { return values[0] * values[1]; }
    uint32_t Version() const override { return 3; }
    void FDlaw(FdBlock &block, char dimension) override;
};

// "kelvin": a linear spring and a dashpot in parallel in each direction, and friction; the shear
// dashpot acts only while the contact sticks.
class CM4 : public BuiltinModel {
public:
    explicit CM4(bool prototype = false) : BuiltinModel(4, prototype) {}
    const char *Name() const override { return "kelvin"; }
    const char *const *PropNames() const override;
    ContactModel *Clone(const PropBlock *block) const override;
    double KsEstimate() const override { return values[2]; }
    uint32_t Version() const override { return 2; }
    void FDlaw(FdBlock &block, char dimension) override;
};
