#pragma once

#include "lawbase/ContactModel.h"

#include <memory>
#include <utility>
#include <vector>

constexpr uint32_t burgerType = 1001;
constexpr uint32_t visdampType = 1002;
constexpr uint32_t hysdampType = 5;

// The prototype of a plug-in model; the three plug-ins are loaded from the programs' plugins
// folder on first use.
ContactModel &Prototype(uint32_t type);

// A working model as the host makes one: a clone of the prototype.
std::unique_ptr<ContactModel> NewModel(uint32_t type, const PropBlock *block = nullptr);

using Props = std::vector<std::pair<const char *, double>>;

// Sets properties by name, as the PROPERTY command does.
void SetProps(ContactModel &model, const Props &values);
double GetProp(const ContactModel &model, const char *name);

// Saves the model and restores it, as the host does, into a fresh clone of its prototype.
std::unique_ptr<ContactModel> SaveAndRestore(ContactModel &model);

// The doubles a model saves, to look at state that has no property.
std::unique_ptr<ModelSaveObject> Saved(ContactModel &model);

// An FdBlock with the vectors the host owns for one call.
struct HostBlock {
    UMdvect3 shearVelocity, spin, shearForce, totalShearForce, moment;
    FdBlock block;

    explicit HostBlock(double overlap = 0.0, double timestep = 1.0);
    HostBlock(const HostBlock &) = delete;
    HostBlock &operator=(const HostBlock &) = delete;

    // Clears what the host clears before each call.
    void NextStep();
};
