/*
 * Checks a contact model whose normal force rises along one straight line and falls along a
 * steeper one, so that a loading cycle dissipates energy. Contact supplies the contact's values,
 * NewModel clones a model from them, and Press runs one step on a HostBlock and returns the normal
 * force. The model remembers the turning points of the path, while the HostBlock carries the shear
 * force and the bond flags, so successive presses need the same pair and their order matters.
 */
#include "tests/plugins/PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// d = 0.8 and kn = 9 give kL = 8 and kU = 10.
PropBlock Contact(uint8_t endKind = 100) {
    // The damping factor is not part of the block, so it stays at the model's own 0.8. The two
    // stiffnesses then satisfy kL / kU = 8 / 10 = d and have kn as their mean, (8 + 10) / 2 = 9.
    PropBlock block;
    block.kn = 9;
    block.ks = 3;
    block.friction = 0.5;
    block.normalStrength = 4;
    block.shearStrength = 6;
    block.endKind = endKind;
    return block;
}

// The overlap is absolute, not an increment, so the model has to tell loading from unloading by
// comparing it with what it remembers. Dimension 3 selects the vector shear fields.
double Press(ContactModel &model, HostBlock &host, double overlap) {
    host.NextStep();
    host.block.overlap = overlap;
    model.FDlaw(host.block, 3);
    return host.block.normalForce;
}

TEST(CM_HysDamp, CloneTakesTheContactsValues) {
    const PropBlock block = Contact();
    auto model = NewModel(hysdampType, &block);
    EXPECT_EQ(GetProp(*model, "hys_knm"), 9);
    EXPECT_EQ(GetProp(*model, "hys_ks"), 3);
    EXPECT_EQ(GetProp(*model, "hys_fric"), 0.5);
    EXPECT_EQ(GetProp(*model, "hys_nstr"), 4);
    EXPECT_EQ(GetProp(*model, "hys_sstr"), 6);
    EXPECT_EQ(GetProp(*model, "hys_dampn"), 0.8);
    // The normal estimate is kU, the steeper of the two lines, rather than hys_knm.
    EXPECT_EQ(model->KnEstimate(), 10.0);
    EXPECT_EQ(model->KsEstimate(), 3.0);

    auto restored = NewModel(hysdampType);
    EXPECT_EQ(GetProp(*restored, "hys_knm"), 0);
    EXPECT_EQ(GetProp(*restored, "hys_dampn"), 0.8);
}

TEST(CM_HysDamp, LoadingUnloadingAndReloading) {
    const PropBlock block = Contact();
    auto model = NewModel(hysdampType, &block);
    HostBlock host;
    EXPECT_EQ(Press(*model, host, 1.0), 8.0); // loading line kL u
    // From the point (1, 8) the force falls with kU: 8 - 10 x 0.5 = 3.
    EXPECT_EQ(Press(*model, host, 0.5), 3.0); // unloading line from the turning point u = 1
    EXPECT_EQ(host.block.kn, 10.0);
    // A line of slope 8 through (0.5, 3) meets zero force at 0.5 - 3 / 8 = 0.125. Reloading
    // follows it, also beyond the earlier maximum of 1.
    EXPECT_EQ(Saved(*model)->doubles[9], 0.125); // the zero-force overlap of the new loading line
    EXPECT_DOUBLE_EQ(Press(*model, host, 0.9), 8 * (0.9 - 0.125));
    EXPECT_DOUBLE_EQ(Press(*model, host, 1.1), 8 * (1.1 - 0.125));
}

TEST(CM_HysDamp, UnloadingPastZeroForce) {
    const PropBlock block = Contact();
    auto tension = NewModel(hysdampType, &block);
    auto noTension = NewModel(hysdampType, &block);
    SetProps(*noTension, {{"hys_notension", 1}});
    HostBlock a, b;
    Press(*tension, a, 1.0);
    Press(*noTension, b, 1.0);
    // Unloading from (1, 8) reaches zero at 1 - 8 / 10 = 0.2, so at 0.1 the plain unloading line
    // would give -1; without tension the force stops at zero.
    EXPECT_EQ(Press(*noTension, b, 0.1), 0.0);
    // With tension the sign change starts a loading line through u0 = (kL (uR - uT) + kU uT) / kU.
    EXPECT_DOUBLE_EQ(Press(*tension, a, 0.1), 8 * (0.1 - 0.2));
    // With uT = 1 and uR = 0 the formula gives (-8 + 10) / 10 = 0.2.
    EXPECT_DOUBLE_EQ(Saved(*tension)->doubles[9], 0.2);
}

TEST(CM_HysDamp, OpeningForgetsTheHistory) {
    const PropBlock block = Contact();
    auto model = NewModel(hysdampType, &block);
    HostBlock host;
    Press(*model, host, 1.0);
    Press(*model, host, 0.5);
    host.shearForce = UMdvect3(1, 2, 3);
    // An overlap of exactly zero already counts as open.
    Press(*model, host, 0.0);
    EXPECT_TRUE(host.block.noForce);
    EXPECT_EQ(host.shearForce | host.shearForce, 0.0);
    // A first loading gives 8 x 0.5 = 4; the old line through 0.125 would give 3.
    EXPECT_EQ(Press(*model, host, 0.5), 4.0);
}

TEST(CM_HysDamp, OnlyABallBallBondBreaks) {
    const struct {
        uint8_t endKind;
        double overlap;
        bool normalBreak;
    } cases[] = {{100, -1.0, true}, {101, -1.0, false}, {101, -100.0, false}};
    for (const auto &c : cases) {
        const PropBlock block = Contact(c.endKind);
        auto model = NewModel(hysdampType, &block);
        HostBlock host;
        host.block.bonded = true;
        // The shear force becomes 3 x 1 x 1 = 3, below the shear strength of 6, so only the normal
        // bond is under test.
        host.shearVelocity = UMdvect3(0, 1, 0);
        Press(*model, host, c.overlap);
        // The cast is needed because a uint8_t would be printed as a character.
        EXPECT_EQ(host.block.normalBreak, c.normalBreak) << int(c.endKind) << " " << c.overlap;
        EXPECT_EQ(host.block.bondBroken, c.normalBreak);
        EXPECT_EQ(host.block.bonded, !c.normalBreak);
        EXPECT_FALSE(host.block.slipped) << "no friction on a bonded contact";
        if (c.normalBreak) {
            EXPECT_EQ(host.block.normalForce, 0.0);
            EXPECT_EQ(host.shearForce | host.shearForce, 0.0);
        }
    }
}

TEST(CM_HysDamp, ShearBondBreaksAndFrictionLimitsUnbondedContacts) {
    const PropBlock block = Contact();
    auto bonded = NewModel(hysdampType, &block);
    HostBlock host;
    host.block.bonded = true;
    host.block.shearVelocity2D = -2.5; // S = 3 x 2.5 x 1 = 7.5 >= 6
    host.block.overlap = 0.1;
    bonded->FDlaw(host.block, 2);
    EXPECT_TRUE(host.block.shearBreak);
    EXPECT_FALSE(host.block.bonded);
    // The step that breaks the bond keeps the full shear force; the friction limit would be only
    // 0.5 x 8 x 0.1 = 0.4.
    EXPECT_EQ(host.block.shearForce2D, 7.5);

    auto loose = NewModel(hysdampType, &block);
    HostBlock slide;
    slide.block.shearVelocity2D = -2.5;
    slide.block.overlap = 1.0;
    loose->FDlaw(slide.block, 2);
    EXPECT_TRUE(slide.block.slipped);
    EXPECT_EQ(slide.block.shearForce2D, 4.0); // |0.5 x 8|
}

TEST(CM_HysDamp, PreCycleDampingRanges) {
    // Setting a property does not check its range. PreCycle does, and returns a text, or null when
    // the value is accepted. The lower bound is 0.05 with hys_notension and 0.4 without it, and
    // both bounds themselves pass.
    const struct {
        bool noTension;
        double d;
        const char *text;
    } cases[] = {{true, 0.05, nullptr},
                 {true, 1.0, nullptr},
                 {true, 0.04, "range of damping factor : 0.05 <= damp_hysdamp <= 1"},
                 {false, 0.4, nullptr},
                 {false, 0.3, "range of damping factor : 0.4 <= damp_hysdamp <= 1"},
                 {false, 1.01, "range of damping factor : 0.4 <= damp_hysdamp <= 1"}};
    for (const auto &c : cases) {
        auto model = NewModel(hysdampType);
        SetProps(*model, {{"hys_notension", c.noTension ? 1.0 : 0.0}, {"hys_dampn", c.d}});
        const char *text = model->PreCycle(Contact());
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.d;
        else
            EXPECT_EQ(text, nullptr) << c.d;
    }
}

TEST(CM_HysDamp, InheritTakesTheContactAtPreCycle) {
    auto model = NewModel(hysdampType);
    SetProps(*model, {{"hys_knm", 100}});
    model->PreCycle(Contact());
    EXPECT_EQ(GetProp(*model, "hys_knm"), 100);
    // The flag is not truncated: 0.5 reads back as 1, where visd_nt turns the same value into 0.
    SetProps(*model, {{"hys_inheritprop", 0.5}});
    EXPECT_EQ(GetProp(*model, "hys_inheritprop"), 1);
    model->PreCycle(Contact());
    EXPECT_EQ(GetProp(*model, "hys_knm"), 9);
    EXPECT_EQ(model->KnEstimate(), 10);
}

TEST(CM_HysDamp, EveryWriteRecomputesTheStiffnesses) {
    const PropBlock block = Contact();
    auto model = NewModel(hysdampType, &block);
    // With d = 1 both lines have the slope kn = 9; stiffnesses left over from the clone would
    // still give 8 in the first press.
    SetProps(*model, {{"hys_dampn", 1.0}});
    HostBlock host;
    EXPECT_EQ(Press(*model, host, 1.0), 9.0);
    EXPECT_EQ(Press(*model, host, 0.5), 4.5) << "d = 1: one line, nothing dissipated";
}

TEST(CM_HysDamp, RestoredModelHasTheBallKind) {
    const PropBlock block = Contact(101);
    auto wallContact = NewModel(hysdampType, &block);
    auto restored = SaveAndRestore(*wallContact);
    HostBlock a, b;
    a.block.bonded = b.block.bonded = true;
    Press(*wallContact, a, -1.0);
    Press(*restored, b, -1.0);
    EXPECT_FALSE(a.block.normalBreak);
    EXPECT_TRUE(b.block.normalBreak);
}

// Head-on impact without tension: the unloading line is stiffer by 1/d, so e = sqrt(d).
TEST(CM_HysDamp, RestitutionWithoutTension) {
    // Loading stores kL u^2 / 2 and unloading returns only the fraction kL / kU = d of it, so the
    // speeds are in the ratio sqrt(0.64) = 0.8.
    const double m = 1.0, dt = 1e-6, d = 0.64;
    auto model = NewModel(hysdampType);
    SetProps(*model, {{"hys_knm", 1e4}, {"hys_dampn", d}, {"hys_notension", 1}});
    HostBlock host(0.0, dt);
    double overlap = 0.0, approach = 1.0;
    // The condition comes last because the overlap starts at zero. The speed of approach turns
    // negative when the bodies separate, which is why the result is negated below.
    do {
        overlap += approach * dt;
        Press(*model, host, overlap);
        if (!host.block.noForce)
            approach -= host.block.normalForce / m * dt;
    } while (overlap > 0.0);
    EXPECT_NEAR(-approach, std::sqrt(d), 1e-3);
}

} // namespace
