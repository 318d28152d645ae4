#pragma once

#include "kernel/core/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class File;

// What a default-model record copies from its contact.
struct DefaultModelSource {
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    double normalStrength = 0.0;
    double shearStrength = 0.0;
    // The parallel bond's radius multiplier, kn, ks, normal and shear strength; 0 without a bond.
    double bond[5] = {};
    // Set for a Hertz contact, whose material the two values below then hold.
    bool hertz = false;
    double shearModulus = 0.0;
    double poisson = 0.0;
};

// A built-in model description: names a contact that has no user model and keeps a copy of its
// values. Changing a record never changes the contact.
class DefaultContactModel {
public:
    // A prototype adds itself to the default-model registry.
    explicit DefaultContactModel(bool prototype);
    virtual ~DefaultContactModel() = default;
    DefaultContactModel(const DefaultContactModel &) = delete;
    // A contact listing makes a record for every contact: they come from the record pool.
    static void *operator new(std::size_t size);
    static void operator delete(void *record, std::size_t size);
    DefaultContactModel &operator=(const DefaultContactModel &) = delete;

    // 0-based position of the first property name that name abbreviates; -1 when none.
    virtual int NameToIndex(const String &name) const;
    virtual const char *Name() const = 0;
    virtual int32_t TypeId() const = 0;
    // Blank-separated property names.
    virtual const char *PropNames() const = 0;
    // A new record of the same class with the values of source; all 0 without one.
    virtual DefaultContactModel *Create(const DefaultModelSource *source) const = 0;
    // A new record of the same class and values.
    DefaultContactModel *Duplicate() const;
    virtual double GetProp(int index) const; // 0 outside the list
    virtual double &PropRef(int index);      // a copy of the value, in the scratch double
    virtual void SetProp(int index, double value);
    virtual void Save(File &stream) const;
    virtual void Restore(File &stream);
    virtual void Refresh(const DefaultModelSource &) {}

    String GetPropName(int index) const; // empty beyond the last name
    int NumProps() const;

protected:
    // The stored value at index, null outside the list.
    virtual double *Value(int index) = 0;
    const double *Value(int index) const { return const_cast<DefaultContactModel *>(this)->Value(index); }

private:
    double scratch = 0.0;
};

// The five parallel-bond values of the "+pb" records. Deleting a record through this part
// destroys the whole record.
class BondPropertySet {
public:
    virtual ~BondPropertySet() = default;

protected:
    void CopyBond(const DefaultModelSource &source);
    double *BondValue(int index) { return index >= 0 && index < 5 ? &bond[index] : nullptr; }

    double bond[5] = {};
};

class DefaultLinearModel : public DefaultContactModel {
public:
    explicit DefaultLinearModel(bool prototype = false) : DefaultContactModel(prototype) {}
    const char *Name() const override { return "default:linear"; }
    int32_t TypeId() const override { return 1001; }
    const char *PropNames() const override { return "kn ks fric"; }
    DefaultContactModel *Create(const DefaultModelSource *source) const override;
    void Copy(const DefaultModelSource &source);

protected:
    double *Value(int index) override { return index >= 0 && index < 3 ? &values[index] : nullptr; }

    double values[3] = {};
};

class DefaultLinearPbModel : public DefaultLinearModel, public BondPropertySet {
public:
    explicit DefaultLinearPbModel(bool prototype = false) : DefaultLinearModel(prototype) {}
    ~DefaultLinearPbModel() override = default;
    const char *Name() const override { return "default:linear+pb"; }
    int32_t TypeId() const override { return 1002; }
    const char *PropNames() const override { return "kn ks fric pb_rad pb_kn pb_ks pb_nstr pb_sstr"; }
    DefaultContactModel *Create(const DefaultModelSource *source) const override;
    void Copy(const DefaultModelSource &source);

protected:
    double *Value(int index) override {
        return index < 3 ? DefaultLinearModel::Value(index) : BondValue(index - 3);
    }
};

class DefaultHertzModel : public DefaultContactModel {
public:
    explicit DefaultHertzModel(bool prototype = false) : DefaultContactModel(prototype) {}
    const char *Name() const override { return "default:Hertz"; }
    int32_t TypeId() const override { return 1003; }
    const char *PropNames() const override { return "shear poiss fric"; }
    DefaultContactModel *Create(const DefaultModelSource *source) const override;
    // The material comes only from here, never from Create.
    void Refresh(const DefaultModelSource &source) override;
    void Copy(const DefaultModelSource &source);

protected:
    double *Value(int index) override { return index >= 0 && index < 3 ? &values[index] : nullptr; }

    double values[3] = {};
};

class DefaultHertzPbModel : public DefaultHertzModel, public BondPropertySet {
public:
    explicit DefaultHertzPbModel(bool prototype = false) : DefaultHertzModel(prototype) {}
    ~DefaultHertzPbModel() override = default;
    const char *Name() const override { return "default:Hertz+pbond"; }
    int32_t TypeId() const override { return 1004; }
    const char *PropNames() const override { return "shear poiss fric pb_rad pb_kn pb_ks pb_nstr pb_sstr"; }
    DefaultContactModel *Create(const DefaultModelSource *source) const override;
    void Copy(const DefaultModelSource &source);

protected:
    double *Value(int index) override {
        return index < 3 ? DefaultHertzModel::Value(index) : BondValue(index - 3);
    }
};

class DefaultCbondModel : public DefaultContactModel {
public:
    explicit DefaultCbondModel(bool prototype = false) : DefaultContactModel(prototype) {}
    const char *Name() const override { return "default:cbond"; }
    int32_t TypeId() const override { return 1005; }
    const char *PropNames() const override { return "kn ks fric cb_nstr cb_sstr"; }
    DefaultContactModel *Create(const DefaultModelSource *source) const override;
    void Copy(const DefaultModelSource &source);

protected:
    double *Value(int index) override { return index >= 0 && index < 5 ? &values[index] : nullptr; }

    double values[5] = {};
};

class DefaultCbondPbModel : public DefaultCbondModel, public BondPropertySet {
public:
    explicit DefaultCbondPbModel(bool prototype = false) : DefaultCbondModel(prototype) {}
    ~DefaultCbondPbModel() override = default;
    const char *Name() const override { return "default:cbond+pbond"; }
    int32_t TypeId() const override { return 1006; }
    const char *PropNames() const override {
        return "kn ks fric cb_nstr cb_sstr pb_rad pb_kn pb_ks pb_nstr pb_sstr";
    }
    DefaultContactModel *Create(const DefaultModelSource *source) const override;
    void Copy(const DefaultModelSource &source);

protected:
    double *Value(int index) override {
        return index < 5 ? DefaultCbondModel::Value(index) : BondValue(index - 5);
    }
};

// The prototypes of the built-in models, in registration order.
class DefaultModelRegistry {
public:
    static DefaultModelRegistry &Instance();

    int Count() const { return static_cast<int>(models.size()); }
    DefaultContactModel *At(int index) const; // 0-based; null outside
    DefaultContactModel *FindByType(int32_t typeId) const;
    // The last prototype of that name wins, as each replaces the record the one before made.
    const DefaultContactModel *LastNamed(const char *name) const;
    void Add(DefaultContactModel *model) { models.push_back(model); }

private:
    std::vector<DefaultContactModel *> models;
};

// The parallel bond's values in the order of the "+pb" models' properties; the source keeps its zeros
// without a bond.
template <class ParallelBond> void CopyBondValues(const ParallelBond *bond, DefaultModelSource &source) {
    if (bond == nullptr)
        return;
    const double values[] = {bond->radiusMultiplier, bond->kn, bond->ks, bond->normalStrength,
                             bond->shearStrength};
    std::copy(std::begin(values), std::end(values), source.bond);
}

// The built-in model's name for a contact of either law (never one that mixes them), with or without
// contact-bond strengths and a parallel bond.
const char *DefaultModelNameOf(bool hertz, bool bondStrengths, bool parallelBond);

// Builds the six prototypes once, in registry order: linear, Hertz, cbond, linear+pb,
// Hertz+pbond, cbond+pbond. The program assembly calls it at start-up.
void RegisterDefaultContactModels();
