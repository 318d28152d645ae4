/*
 * Gives the plug-in tests their common ground: it loads the plug-ins once, clones working models
 * from the registered prototypes, reaches properties by name, and imitates the host's save and its
 * data for a step. Prototype triggers the loading and NewModel goes through it, so a test that
 * starts with either finds the models registered.
 */
#include "tests/plugins/PluginHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void LoadPlugins() {
    for (const char *name : {"creeplink", "dashlink", "looplink"}) {
        const std::string path = std::string(PLUGIN_DIR) + "/" + name + ".so";
        // Load can change this flag; a text that leaves it true is tolerated, and only a fatal one
        // ends the run.
        bool nonFatal = true;
        const char *text = ContactModel::Load(path.c_str(), nonFatal);
        if (text && !nonFatal) {
            ADD_FAILURE() << text;
            std::abort();
        }
    }
}

} // namespace

ContactModel &Prototype(uint32_t type) {
    // The comma expression runs the loading once, on the first call, and gives the static its
    // value.
    static const bool loaded = (LoadPlugins(), true);
    (void)loaded;
    ContactModel *prototype = ContactModel::FindByType(type);
    if (!prototype) {
        ADD_FAILURE() << "no prototype of type " << type;
        std::abort();
    }
    return *prototype;
}

std::unique_ptr<ContactModel> NewModel(uint32_t type, const PropBlock *block) {
    return std::unique_ptr<ContactModel>(Prototype(type).Clone(block));
}

void SetProps(ContactModel &model, const Props &values) {
    for (const auto &[name, value] : values) {
        const int index = model.NameToIndex(name);
        // This does not stop the loop, so an unknown name still reaches AcceptProp, with a
        // negative index.
        EXPECT_GE(index, 0) << name;
        model.AcceptProp(index, value);
    }
}

double GetProp(const ContactModel &model, const char *name) {
    return model.ReturnProp(model.NameToIndex(name));
}

std::unique_ptr<ModelSaveObject> Saved(ContactModel &model) {
    auto saved = std::make_unique<ModelSaveObject>(true);
    EXPECT_EQ(model.SaveRestore(saved.get()), nullptr);
    return saved;
}

std::unique_ptr<ContactModel> SaveAndRestore(ContactModel &model) {
    const auto saved = Saved(model);
    ModelSaveObject restore(false);
    restore.type = saved->type;
    restore.secondWord = saved->secondWord;
    // The counts must be given before the copies below fill the arrays.
    restore.Initialize(saved->numDoubles, saved->numInts, saved->numBools);
    std::copy(saved->doubles, saved->doubles + saved->numDoubles, restore.doubles);
    std::copy(saved->ints, saved->ints + saved->numInts, restore.ints);
    std::copy(saved->bools, saved->bools + saved->numBools, restore.bools);
    std::unique_ptr<ContactModel> copy(ContactModel::FindByType(restore.type)->Clone(nullptr));
    EXPECT_EQ(copy->SaveRestore(&restore), nullptr);
    return copy;
}

HostBlock::HostBlock(double overlap, double timestep) {
    block.overlap = overlap;
    block.timestep = timestep;
    // The block points into this very object, so a copy would share its source's vectors; copying
    // is deleted for that reason.
    block.shearVelocity = &shearVelocity;
    block.spin = &spin;
    block.shearForce = &shearForce;
    block.totalShearForce = &totalShearForce;
    block.moment = &moment;
}

void HostBlock::NextStep() {
    block.totalShearForce2D = 0.0;
    block.moment2D = 0.0;
    moment.Fill(0.0);
    // The normal and shear forces and the bonded flag are left alone, because they carry over from
    // step to step.
    block.noForce = block.normalBreak = block.shearBreak = block.slipped = false;
}
