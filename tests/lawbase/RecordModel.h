/*
 * Keeps its state in public members so that a test can set and read them directly, and passes that
 * state through one SaveRestore for both directions. The force law does nothing and the stiffness
 * estimates are zero, so it suits tests of naming, cloning and saving, not of forces.
 */
#pragma once

#include "lawbase/ContactModel.h"

#include <vector>

// A contact model built inside the test program, for the registry and the save record. It saves
// three doubles, one integer and two flags.
class RecordModel : public ContactModel {
public:
    // The list must end with nullptr, as PropNames hands out the bare array without a length. Only
    // the pointers are kept, so the texts must outlive the model.
    RecordModel(uint32_t type, bool prototype, std::vector<const char *> propNames = {nullptr})
        : ContactModel(type, prototype), names(std::move(propNames)) {}
    const char *Name() const override { return "record"; }
    const char *const *PropNames() const override { return names.data(); }
    ContactModel *Clone(const PropBlock *) const override { return new RecordModel(type, false, names); }
    double ReturnProp(int index) const override { return index >= 0 && index < 3 ? values[index] : 0.0; }
    double KsEstimate() const override { return 0.0; }
    double KnEstimate() const override { return 0.0; }
    uint32_t Version() const override { return 9; }
    void AcceptProp(int index, double value) override {
        if (index >= 0 && index < 3)
            values[index] = value;
    }
    const char *PreCycle(const PropBlock &) override { return nullptr; }
    void FDlaw(FdBlock &, char) override {}
    const char *SaveRestore(ModelSaveObject *save) override {
        // A text from the base class ends the call before any of this model's values are touched.
        if (const char *text = ContactModel::SaveRestore(save))
            return text;
        // The counts match the Save calls below; doubles, integers and flags are each numbered
        // from 0.
        save->Initialize(3, 1, 2);
        for (uint32_t i = 0; i < 3; ++i)
            save->Save(i, values[i]);
        save->Save(0, count);
        save->Save(0, deleteOK);
        save->Save(1, flag);
        return nullptr;
    }

    double values[3] = {};
    int32_t count = 0;
    bool flag = false;

private:
    std::vector<const char *> names;
};
