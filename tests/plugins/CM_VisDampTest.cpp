/*
 * Checks a spring and dashpot contact model with a friction limit in its two modes: mode 0 limits
 * the spring force and damps afterwards, mode 1 limits the damped total. VisDamp builds a model
 * with round numbers, and SlidingStep feeds it one step whose forces can be worked by hand. The
 * spring force S and the total T come back in the HostBlock, while the energies and the previous
 * total stay in the model. The last test integrates a whole impact and compares it with the closed
 * formula.
 */
#include "tests/plugins/PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::unique_ptr<ContactModel> VisDamp(int mode) {
    auto model = NewModel(visdampType);
    SetProps(*model, {{"visd_kn", 100},
                      {"visd_ks", 50},
                      {"visd_fric", 0.5},
                      {"visd_cn", 10},
                      {"visd_cs", 4},
                      {"visd_mode", double(mode)}});
    return model;
}

// One closing step that slides: Fe = 10, S = -10 before the friction test, v = 20, vn = -1.
void SlidingStep(ContactModel &model, HostBlock &host, char dimension) {
    host.NextStep();
    // The normal spring gives 100 x 0.1 = 10 and the dashpot adds 10 x 1 because the contact is
    // closing, so Fn = 20. The shear spring changes by -50 x 20 x 0.01 = -10.
    host.block.overlap = 0.1;
    host.block.timestep = 0.01;
    host.block.normalVelocity = -1;
    // The scalar and the vector describe the same motion along x, so the step can be run in either
    // dimension.
    host.block.shearVelocity2D = 20;
    host.shearVelocity = UMdvect3(20, 0, 0);
    model.FDlaw(host.block, dimension);
}

TEST(CM_VisDamp, ModeZeroLimitsTheUndampedForceThenDamps) {
    auto model = VisDamp(0);
    HostBlock host;
    SlidingStep(*model, host, 2);
    EXPECT_EQ(host.block.normalForce, 20.0);
    EXPECT_EQ(host.block.shearForce2D, -5.0); // limit 0.5 x 10
    EXPECT_TRUE(host.block.slipped);
    EXPECT_EQ(host.block.totalShearForce2D, -5.0) << "no shear damping while sliding";
    EXPECT_EQ(host.block.kn, 100.0);
    EXPECT_EQ(host.block.ks, 50.0);
    // The normal damping work is cn vn^2 dt = 10 x 1 x 0.01 = 0.1.
    EXPECT_DOUBLE_EQ(GetProp(*model, "visd_edn"), 0.1);
    EXPECT_EQ(GetProp(*model, "visd_eds"), 0.0);
    // With S0 = 0 and S = -5 this is 2.5 x (-5 / 50 + 20 x 0.01) = 0.25.
    EXPECT_DOUBLE_EQ(GetProp(*model, "visd_edf"), 0.25); // -(S0 + S)/2 . ((S - S0)/ks + v dt)
}

TEST(CM_VisDamp, ModeOneLimitsTheDampedForce) {
    auto model = VisDamp(1);
    HostBlock host;
    SlidingStep(*model, host, 2);
    EXPECT_EQ(host.block.normalForce, 20.0);
    EXPECT_EQ(host.block.totalShearForce2D, -10.0); // limit 0.5 x 20 on T = -10 - 4 x 20
    // The dashpot's share, -4 x 20 = -80, is taken back out of the limited total: -10 + 80 = 70.
    EXPECT_EQ(host.block.shearForce2D, 70.0);       // S = T + cs v
    EXPECT_TRUE(host.block.slipped);
    // In numbers, 5 x (70 / 50 + 0.2) = 8.
    EXPECT_DOUBLE_EQ(GetProp(*model, "visd_edf"), 8.0); // -(0 + T)/2 . ((S - S0)/ks + v dt)
}

TEST(CM_VisDamp, BothFormsAgreeAlongOneAxis) {
    for (int mode : {0, 1}) {
        auto planar = VisDamp(mode);
        auto spatial = VisDamp(mode);
        HostBlock plane, space;
        SlidingStep(*planar, plane, 2);
        SlidingStep(*spatial, space, 3);
        // With y and z at zero the vector form comes down to the same arithmetic, so exact
        // equality is expected.
        EXPECT_EQ(space.shearForce.x, plane.block.shearForce2D);
        EXPECT_EQ(space.totalShearForce.x, plane.block.totalShearForce2D);
        EXPECT_EQ(GetProp(*spatial, "visd_edf"), GetProp(*planar, "visd_edf"));
    }
}

TEST(CM_VisDamp, FlagAndModeAreTruncatedIndependently) {
    auto model = NewModel(visdampType);
    // The rows run in order on one model and state both properties, so a write that disturbed the
    // other one would show. The mode is cut toward zero and saturates at the int limits, with NaN
    // giving 0. The flag is on when its truncated value is not zero, so 0.5 is off and -3 is on.
    const struct {
        const char *name;
        double value;
        double mode, nt;
    } cases[] = {{"visd_mode", 1.7, 1, 0},
                 {"visd_nt", 1, 1, 1},
                 {"visd_nt", 0.5, 1, 0},
                 {"visd_mode", -0.9, 0, 0},
                 {"visd_nt", -3, 0, 1},
                 {"visd_mode", 1e300, 2147483647, 1},
                 {"visd_mode", -1e300, -2147483648.0, 1},
                 {"visd_mode", std::nan(""), 0, 1}};
    for (const auto &c : cases) {
        SetProps(*model, {{c.name, c.value}});
        EXPECT_EQ(GetProp(*model, "visd_mode"), c.mode) << c.name << " " << c.value;
        EXPECT_EQ(GetProp(*model, "visd_nt"), c.nt) << c.name << " " << c.value;
    }
}

TEST(CM_VisDamp, OnlyTheFirstFiveDoublesCanBeSet) {
    auto model = NewModel(visdampType);
    // These indexes run from visd_n_bond to visd_edf. They can be read, but a write is dropped:
    // the bonds come in through PreCycle, and the energies are summed by FDlaw.
    for (int index = 5; index <= 12; ++index)
        model->AcceptProp(index, 3.0);
    for (int index = 5; index <= 12; ++index)
        EXPECT_EQ(model->ReturnProp(index), 0.0) << index;
}

TEST(CM_VisDamp, PreCycleRefusesOtherModesBeforeTakingTheBonds) {
    auto model = VisDamp(2);
    PropBlock block;
    block.normalStrength = 3;
    block.shearStrength = 4;
    // Mode 2 can be set, since the check is made in PreCycle. The refusal comes before the
    // strengths are stored, so the bond still reads zero.
    EXPECT_STREQ(model->PreCycle(block), "visd_mode should be ZERO or ONE");
    EXPECT_EQ(GetProp(*model, "visd_n_bond"), 0.0);
    SetProps(*model, {{"visd_mode", 0}});
    EXPECT_EQ(model->PreCycle(block), nullptr);
    EXPECT_EQ(GetProp(*model, "visd_n_bond"), 3.0);
    EXPECT_EQ(GetProp(*model, "visd_s_bond"), 4.0);
}

TEST(CM_VisDamp, OpeningClearsEnergiesForcesAndThePreviousTotal) {
    auto model = VisDamp(1);
    HostBlock host;
    SlidingStep(*model, host, 3);
    host.NextStep();
    host.block.overlap = -0.01;
    model->FDlaw(host.block, 3);
    EXPECT_TRUE(host.block.noForce);
    EXPECT_EQ(host.block.normalForce, 0.0);
    EXPECT_EQ(host.shearForce | host.shearForce, 0.0);
    EXPECT_EQ(host.totalShearForce | host.totalShearForce, 0.0);
    for (const char *energy : {"visd_edn", "visd_eds", "visd_edf"})
        EXPECT_EQ(GetProp(*model, energy), 0.0) << energy;

    // Touching again starts from T0 = 0, as a new model does.
    auto fresh = VisDamp(1);
    HostBlock freshHost;
    // The friction work averages the previous and the present total, so a T0 of -10 left over from
    // the first slide would double visd_edf from 8 to 16.
    SlidingStep(*model, host, 3);
    SlidingStep(*fresh, freshHost, 3);
    EXPECT_EQ(GetProp(*model, "visd_edf"), GetProp(*fresh, "visd_edf"));
}

TEST(CM_VisDamp, NoTensionClampsTheDampedForceAndItsEnergy) {
    auto model = VisDamp(0);
    SetProps(*model, {{"visd_nt", 1}});
    HostBlock host(0.01, 0.01);
    host.block.normalVelocity = 5; // separating fast: 1 - 10 x 5 < 0
    // Without the clamp the dashpot would book 10 x 25 x 0.01 = 2.5 of damping energy.
    model->FDlaw(host.block, 2);
    EXPECT_EQ(host.block.normalForce, 0.0);
    EXPECT_EQ(GetProp(*model, "visd_edn"), 0.0);
}

TEST(CM_VisDamp, NegativeLimitInModeOneKeepsTheSignInThePlaneAndTurnsTheVector) {
    for (char dimension : {char(2), char(3)}) {
        auto model = VisDamp(1);
        HostBlock host(0.01, 0.01);
        host.block.normalVelocity = 5; // Fn = 1 - 50 = -49, limit -24.5
        host.block.shearVelocity2D = -1;
        host.shearVelocity = UMdvect3(-1, 0, 0);
        // Before the limit T = 0.5 + 4 = 4.5, spring plus dashpot. The plane form gives the size
        // of the limit the sign of T; the vector form scales T by -24.5 / 4.5 and so reverses it.
        model->FDlaw(host.block, dimension);
        EXPECT_EQ(host.block.normalForce, -49.0);
        if (dimension == 2)
            EXPECT_EQ(host.block.totalShearForce2D, 24.5);
        else
            EXPECT_EQ(host.totalShearForce.x, -24.5);
    }
}

TEST(CM_VisDamp, BondedContactBreaksWithoutFriction) {
    auto model = VisDamp(0);
    PropBlock bond;
    bond.normalStrength = 1e9;
    bond.shearStrength = 2;
    // The strengths have to come in through PreCycle because AcceptProp drops them. The huge
    // normal strength leaves shear as the only way to break.
    model->PreCycle(bond);
    HostBlock host;
    host.block.bonded = true;
    SlidingStep(*model, host, 2);
    EXPECT_TRUE(host.block.shearBreak);
    EXPECT_FALSE(host.block.slipped);
    // The spring force stays whole in the breaking step, where friction would have cut it to -5.
    EXPECT_EQ(host.block.shearForce2D, -10.0);
}

// Head-on impact of two bodies of reduced mass m: a linear spring-dashpot with damping ratio beta
// returns them with e = exp(-pi beta / sqrt(1 - beta^2)).
TEST(CM_VisDamp, RestitutionOfALinearSpringDashpot) {
    const double m = 1.0, kn = 1e4, beta = 0.2, dt = 1e-6;
    auto model = NewModel(visdampType);
    // This gives cn = 2 x 0.2 x 100 = 40 and e of about 0.527. Tension must stay allowed, since
    // the formula follows the damped oscillation until the overlap is back at zero.
    SetProps(*model, {{"visd_kn", kn}, {"visd_cn", 2 * beta * std::sqrt(kn * m)}});
    HostBlock host(0.0, dt);
    double overlap = 0.0, approach = 1.0;
    do {
        overlap += approach * dt;
        host.NextStep();
        host.block.overlap = overlap;
        // The normal velocity is positive while the bodies separate, hence the change of sign.
        host.block.normalVelocity = -approach;
        model->FDlaw(host.block, 3);
        if (!host.block.noForce)
            approach -= host.block.normalForce / m * dt;
    } while (overlap > 0.0);
    EXPECT_NEAR(-approach, std::exp(-M_PI * beta / std::sqrt(1 - beta * beta)), 1e-3);
}

} // namespace
