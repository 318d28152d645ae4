/*
 * Runs the same checks over three contact plug-ins: identity, treatment of property indexes,
 * cloning, save layout, and whether a restored model continues exactly like the one it was saved
 * from. Cases holds the expected values, and the parameterized tests receive an index into it. For
 * the restart check Step plays the host, prescribing the motion and calling FDlaw; CopyContact
 * hands over the host's share of the state, and ExpectSameStep compares the two runs.
 */
#include "tests/plugins/PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The three counts describe the save object, not the property list: visdamp lists 15 names but
// saves 17 doubles, 1 int and 2 booleans, because state without a property is saved too. The names
// must stand in index order, since the tests take the length of the list as the first invalid
// index.
struct PluginCase {
    uint32_t type;
    const char *name;
    uint32_t version;
    std::vector<std::string> propNames;
    uint32_t numDoubles, numInts, numBools;
    Props props;
};

// The list is built on the first call, so it exists whenever a test or the name generator asks for
// it, whatever the order of static initialization.
const std::vector<PluginCase> &Cases() {
    static const std::vector<PluginCase> cases = {
        {burgerType,
         "burger",
         4,
         {"bur_knk", "bur_cnk", "bur_knm", "bur_cnm", "bur_ksk", "bur_csk", "bur_ksm", "bur_csm", "bur_fric",
          "bur_notension", "bur_n_bond", "bur_s_bond"},
         27,
         0,
         2,
         {{"bur_knk", 1e4},
          {"bur_cnk", 1e3},
          {"bur_knm", 2e4},
          {"bur_cnm", 5e3},
          {"bur_ksk", 5e3},
          {"bur_csk", 1e3},
          {"bur_ksm", 1e4},
          {"bur_csm", 5e3},
          {"bur_fric", 0.5}}},
        {visdampType,
         "visdamp",
         1,
         {"visd_kn", "visd_ks", "visd_fric", "visd_cn", "visd_cs", "visd_n_bond", "visd_s_bond", "visd_udotn",
          "visd_udots", "visd_tdot", "visd_edn", "visd_eds", "visd_edf", "visd_nt", "visd_mode"},
         17,
         1,
         2,
         {{"visd_kn", 1e4},
          {"visd_ks", 5e3},
          {"visd_fric", 0.3},
          {"visd_cn", 20},
          {"visd_cs", 10},
          {"visd_mode", 1}}},
        {hysdampType,
         "hysdamp",
         4,
         {"hys_knm", "hys_dampn", "hys_ks", "hys_fric", "hys_nstr", "hys_sstr", "hys_notension",
          "hys_inheritprop"},
         13,
         0,
         3,
         {{"hys_knm", 1e4}, {"hys_dampn", 0.6}, {"hys_ks", 5e3}, {"hys_fric", 0.3}}},
    };
    return cases;
}

class PluginContract : public ::testing::TestWithParam<size_t> {
protected:
    const PluginCase &Case() const { return Cases()[GetParam()]; }
};

TEST_P(PluginContract, IdentityAndPropertyNames) {
    const ContactModel &prototype = Prototype(Case().type);
    EXPECT_STREQ(prototype.Name(), Case().name);
    EXPECT_EQ(prototype.Version(), Case().version);
    std::vector<std::string> names;
    // The list of names ends with a null pointer.
    for (const char *const *name = prototype.PropNames(); *name; ++name)
        names.emplace_back(*name);
    EXPECT_EQ(names, Case().propNames);
    for (const auto &name : names)
        EXPECT_TRUE(ContactModel::IsCprop(name.c_str())) << name;
}

TEST_P(PluginContract, IndexBeyondTheListReadsZeroAndIsIgnored) {
    auto model = NewModel(Case().type);
    SetProps(*model, Case().props);
    // Taken after the properties are set, so a stray write shows up against real values, including
    // state that has no property.
    const auto before = Saved(*model);
    const int beyond = static_cast<int>(Case().propNames.size());
    for (int index : {beyond, beyond + 10, -1})
        model->AcceptProp(index, 123.0);
    EXPECT_EQ(model->ReturnProp(beyond), 0.0);
    EXPECT_EQ(model->ReturnProp(-1), 0.0);
    const auto after = Saved(*model);
    for (uint32_t i = 0; i < before->numDoubles; ++i) {
        const bool coefficientStep = Case().type == burgerType && i == 20; // any write resets it
        EXPECT_TRUE(coefficientStep || after->doubles[i] == before->doubles[i]) << i;
    }
}

TEST_P(PluginContract, CloneIsAFreshWorkingModel) {
    ContactModel &prototype = Prototype(Case().type);
    auto model = NewModel(Case().type);
    ASSERT_TRUE(model);
    EXPECT_NE(model.get(), &prototype);
    EXPECT_EQ(model->Type(), Case().type);
    EXPECT_TRUE(model->OKtoDelete());
    // Read after the first clone, so the comparison at the end shows that making another one does
    // not change the count.
    const int count = ContactModel::NumModels();
    SetProps(*model, Case().props);
    auto fresh = NewModel(Case().type);
    // The reference is a second clone rather than zero, because defaults can differ from zero:
    // hys_dampn starts at 0.8.
    for (int i = 0; i < static_cast<int>(Case().propNames.size()); ++i)
        EXPECT_EQ(prototype.ReturnProp(i), fresh->ReturnProp(i)) << "the prototype changed at " << i;
    EXPECT_EQ(ContactModel::NumModels(), count);
}

TEST_P(PluginContract, SaveLayoutAndBaseCheck) {
    auto model = NewModel(Case().type);
    // A clone starts out deletable, so the 0 expected in boolean 0 has to come from this call.
    model->SetDelete(false);
    const auto saved = Saved(*model);
    EXPECT_EQ(saved->type, Case().type);
    EXPECT_EQ(saved->numDoubles, Case().numDoubles);
    EXPECT_EQ(saved->numInts, Case().numInts);
    EXPECT_EQ(saved->numBools, Case().numBools);
    EXPECT_EQ(saved->bools[0], 0) << "boolean 0 is the delete permission";

    // The counts are the right ones, which leaves the wrong type as the reason to refuse.
    ModelSaveObject foreign(false);
    foreign.type = Case().type + 1;
    foreign.Initialize(Case().numDoubles, Case().numInts, Case().numBools);
    EXPECT_NE(model->SaveRestore(&foreign), nullptr);
}

// The host's side of one contact: the forces and bond state it stores between steps.
void Step(ContactModel &model, HostBlock &host, int k, char dimension) {
    host.NextStep();
    const double dt = 1e-3;
    host.block.timestep = dt;
    // The overlap swings between -0.5e-3 and 1.5e-3 with a period of about 17 steps, so the
    // contact is open for roughly a third of the time. The normal velocity is minus the overlap's
    // rate of change, 1e-3 x 0.37 cos(0.37 k) / dt, and so is negative while closing.
    host.block.overlap = 1e-3 * (0.5 + std::sin(0.37 * k));
    host.block.normalVelocity = -0.37 * std::cos(0.37 * k);
    host.block.shearVelocity2D = 0.1 * std::cos(0.2 * k);
    // The x part repeats the plane motion, while y has another period, so the direction of shear
    // turns during the run.
    host.shearVelocity = UMdvect3(0.1 * std::cos(0.2 * k), 0.05 * std::sin(0.3 * k), 0.02);
    model.FDlaw(host.block, dimension);
}

void CopyContact(const HostBlock &from, HostBlock &to) {
    // These values live in the host and not in the saved model. A law that adds to the old force
    // would part from the first run at once if one were left out. The motion needs no copy because
    // Step sets it anew.
    to.block.normalForce = from.block.normalForce;
    to.block.shearForce2D = from.block.shearForce2D;
    to.shearForce = from.shearForce;
    to.block.bonded = from.block.bonded;
    to.block.bondBroken = from.block.bondBroken;
}

void ExpectSameStep(const HostBlock &a, const HostBlock &b, int k) {
    // Exact equality is intended: the same arithmetic on the same state gives the same result, and
    // a tolerance could hide state lost in the save.
    EXPECT_EQ(a.block.normalForce, b.block.normalForce) << k;
    EXPECT_EQ(a.block.shearForce2D, b.block.shearForce2D) << k;
    EXPECT_EQ(a.block.totalShearForce2D, b.block.totalShearForce2D) << k;
    EXPECT_EQ(a.shearForce.x, b.shearForce.x) << k;
    EXPECT_EQ(a.shearForce.y, b.shearForce.y) << k;
    EXPECT_EQ(a.shearForce.z, b.shearForce.z) << k;
    EXPECT_EQ(a.totalShearForce.x, b.totalShearForce.x) << k;
    EXPECT_EQ(a.block.kn, b.block.kn) << k;
    EXPECT_EQ(a.block.ks, b.block.ks) << k;
    EXPECT_EQ(a.block.noForce, b.block.noForce) << k;
    EXPECT_EQ(a.block.slipped, b.block.slipped) << k;
}

TEST_P(PluginContract, SaveRestoreAndContinueEqualsTheUninterruptedRun) {
    for (char dimension : {char(2), char(3)}) {
        auto model = NewModel(Case().type);
        SetProps(*model, Case().props);
        // hysdamp keeps the stiffness set above, because hys_inheritprop is off and the block is
        // not taken over.
        ASSERT_EQ(model->PreCycle(PropBlock()), nullptr);
        HostBlock host;
        int k = 0;
        // The counter runs on through the save, so the motion has no jump. At k = 39 the overlap
        // is about 1.46e-3, so the save catches the contact while it is closed and has a history
        // to lose.
        for (; k < 40; ++k)
            Step(*model, host, k, dimension);

        auto restored = SaveAndRestore(*model);
        HostBlock restoredHost;
        CopyContact(host, restoredHost);
        int opened = 0, closed = 0;
        for (; k < 80; ++k) {
            Step(*model, host, k, dimension);
            Step(*restored, restoredHost, k, dimension);
            ExpectSameStep(host, restoredHost, k);
            // A bool adds 0 or 1 here. The two counts guard against a run that stays in one state
            // and would say nothing about opening and closing.
            opened += host.block.noForce;
            closed += !host.block.noForce;
        }
        EXPECT_GT(opened, 0) << "the run opens the contact";
        EXPECT_GT(closed, 0) << "and closes it";
    }
}

// The upper bound is exclusive, so cases 0, 1 and 2 run; a case added to the list is not tested
// until the bound is raised. The plug-in names become part of the test names, so they must be
// unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Plugins, PluginContract, ::testing::Range<size_t>(0, 3),
                         [](const auto &info) { return std::string(Cases()[info.param].name); });

} // namespace
