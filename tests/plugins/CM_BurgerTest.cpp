/*
 * Exercises the Burgers contact model, a Kelvin part and a Maxwell part in series, in both the
 * normal and the shear direction. Properties go in through SetProps, PreCycle checks them and
 * takes the bond strengths, and FDlaw then turns the overlap and shear velocity of a HostBlock
 * into forces step by step. The model carries its state and step coefficients between calls, and
 * Saved() exposes them. The forces are compared with an independent integration of the equations,
 * or with a second model fed the same input.
 */
#include "tests/plugins/PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Saved doubles that show the step coefficients.
constexpr int normalA = 12, normalB = 13, normalC = 14, normalD = 15, shearA = 16, shearB = 17,
              coefficientStep = 20;

// Gives a model that passes PreCycle's viscosity checks. The Kelvin stiffnesses are parameters
// because zero is a legal value for them. Normal and shear constants differ, so mixing the
// directions shows up.
std::unique_ptr<ContactModel> Burger(double knk = 1e4, double ksk = 5e3) {
    auto model = NewModel(burgerType);
    SetProps(*model, {{"bur_knk", knk},
                      {"bur_cnk", 1e3},
                      {"bur_knm", 2e4},
                      {"bur_cnm", 5e3},
                      {"bur_ksk", ksk},
                      {"bur_csk", 1e3},
                      {"bur_ksm", 1e4},
                      {"bur_csm", 5e3},
                      {"bur_fric", 10}});
    return model;
}

TEST(CM_Burger, PreCycleTakesTheBondsThenChecksTheViscositiesInOrder) {
    auto model = NewModel(burgerType);
    PropBlock block;
    block.normalStrength = 5;
    block.shearStrength = 6;
    const std::pair<const char *, const char *> order[] = {
        {"bur_cnk", "need to set bur_cnk non-zero value"}, {"bur_csk", "need to set bur_csk non-zero value"},
        {"bur_knm", "need to set bur_knm non-zero value"}, {"bur_ksm", "need to set bur_ksm non-zero value"},
        {"bur_cnm", "need to set bur_cnm non-zero value"}, {"bur_csm", "need to set bur_csm non-zero value"}};
    // PreCycle answers with the first value still unset, so each round expects one message and
    // then supplies that property. The Kelvin stiffnesses are never set, yet the final call
    // succeeds.
    for (const auto &[property, text] : order) {
        const char *answer = model->PreCycle(block);
        ASSERT_NE(answer, nullptr);
        EXPECT_STREQ(answer, text);
        SetProps(*model, {{property, 1.0}});
    }
    EXPECT_EQ(model->PreCycle(block), nullptr);
    EXPECT_EQ(GetProp(*model, "bur_n_bond"), 5);
    EXPECT_EQ(GetProp(*model, "bur_s_bond"), 6);
}

TEST(CM_Burger, BondStrengthsAreOnlyReportedAndAnyWriteForcesNewCoefficients) {
    auto model = Burger();
    HostBlock host(1e-4, 1e-3);
    model->FDlaw(host.block, 3);
    EXPECT_EQ(Saved(*model)->doubles[coefficientStep], 1e-3);

    // The strengths come in only through PreCycle, so the written 7 is ignored and reads back as
    // 0. The flag reads back as 1 for any non-zero value such as 0.5.
    SetProps(*model, {{"bur_n_bond", 7}, {"bur_notension", 0.5}});
    EXPECT_EQ(GetProp(*model, "bur_n_bond"), 0);
    EXPECT_EQ(GetProp(*model, "bur_notension"), 1);
    // The coefficients are kept together with the time step they were made for. A stored step of 0
    // differs from the 1e-3 in use, so the next FDlaw has to compute them again.
    EXPECT_EQ(Saved(*model)->doubles[coefficientStep], 0.0);
    // The estimates are the Maxwell springs bur_knm and bur_ksm, not the softer Kelvin ones.
    EXPECT_EQ(model->KnEstimate(), 2e4);
    EXPECT_EQ(model->KsEstimate(), 1e4);
}

TEST(CM_Burger, WithoutKelvinSpringsTheKelvinPartsArePureDashpots) {
    auto model = Burger(0.0, 0.0);
    HostBlock host(1e-4, 1e-3);
    model->FDlaw(host.block, 3);
    const auto saved = Saved(*model);
    EXPECT_EQ(saved->doubles[normalA], 1.0);
    EXPECT_EQ(saved->doubles[normalB], 1.0);
    EXPECT_EQ(saved->doubles[shearA], 1.0);
    EXPECT_EQ(saved->doubles[shearB], 1.0);
    // The three terms are the Maxwell spring, the Kelvin dashpot and the Maxwell dashpot: 5e-5 +
    // 5e-7 + 1e-7 = 5.06e-5. In D the spring term changes sign, giving -4.94e-5.
    EXPECT_DOUBLE_EQ(saved->doubles[normalC], 1 / 2e4 + 1e-3 / 2e3 + 1e-3 / 1e4);
    EXPECT_DOUBLE_EQ(saved->doubles[normalD], 1e-3 / 2e3 - 1 / 2e4 + 1e-3 / 1e4);
    EXPECT_EQ(host.block.kn, 0.0) << "kn is the Kelvin stiffness";
}

// The Burgers equations for a total displacement rate v: Kelvin F = kk uk + ck uk', and
// v = uk' + F'/km + F/cm. State (uk, F), classical fourth-order Runge-Kutta.
struct BurgersOde {
    double kk, ck, km, cm, v;

    void Rates(double uk, double force, double &dUk, double &dForce) const {
        // The Kelvin equation solved for uk'. It comes first because the force rate below needs
        // it.
        dUk = (force - kk * uk) / ck;
        dForce = km * (v - dUk - force / cm);
    }

    // Moves uk and force forward by h in place. Both are changed only after all four slopes are
    // known, since every slope starts from the old values.
    void Advance(double &uk, double &force, double h) const {
        double k1u, k1f, k2u, k2f, k3u, k3f, k4u, k4f;
        Rates(uk, force, k1u, k1f);
        Rates(uk + h / 2 * k1u, force + h / 2 * k1f, k2u, k2f);
        Rates(uk + h / 2 * k2u, force + h / 2 * k2f, k3u, k3f);
        Rates(uk + h * k3u, force + h * k3f, k4u, k4f);
        uk += h / 6 * (k1u + 2 * k2u + 2 * k3u + k4u);
        force += h / 6 * (k1f + 2 * k2f + 2 * k3f + k4f);
    }
};

TEST(CM_Burger, ConstantOverlapRateFollowsTheBurgersEquations) {
    const double dt = 1e-3, rate = 1e-3;
    auto model = Burger();
    const BurgersOde ode{1e4, 1e3, 2e4, 5e3, rate};
    double uk = 0.0, force = 0.0;
    HostBlock host(0.0, dt);
    for (int step = 1; step <= 1000; ++step) {
        host.NextStep();
        // Computed from the step number rather than summed, so rounding does not build up over the
        // 1000 steps.
        host.block.overlap = rate * dt * step;
        // Approach is a negative velocity, while the overlap grows.
        host.block.normalVelocity = -rate;
        model->FDlaw(host.block, 3);
        // One hundred substeps of 1e-5 make the reference's own error negligible beside the
        // tolerance of one part in a thousand.
        for (int i = 0; i < 100; ++i)
            ode.Advance(uk, force, dt / 100);
        if (step % 100 == 0) {
            ASSERT_NEAR(host.block.normalForce, force, 1e-3 * force) << "step " << step;
        }
    }
    // Guards the relative tolerance above: two forces stuck at zero would agree as well.
    EXPECT_GT(force, 1.0);
}

TEST(CM_Burger, ShearFollowsTheSameLawInBothForms) {
    const double dt = 1e-3, rate = 2e-3;
    auto planar = Burger();
    auto spatial = Burger();
    HostBlock plane(1e-3, dt), space(1e-3, dt);
    // The shear constants bur_ksk, bur_csk, bur_ksm and bur_csm, in the order of the struct's
    // fields.
    const BurgersOde ode{5e3, 1e3, 1e4, 5e3, rate};
    double uk = 0.0, force = 0.0;
    for (int step = 1; step <= 500; ++step) {
        plane.NextStep();
        space.NextStep();
        plane.block.shearVelocity2D = rate;
        space.shearVelocity = UMdvect3(0, rate, 0);
        planar->FDlaw(plane.block, 2);
        spatial->FDlaw(space.block, 3);
        for (int i = 0; i < 100; ++i)
            ode.Advance(uk, force, dt / 100);
    }
    // The contact force opposes the shear velocity, hence the minus sign.
    EXPECT_NEAR(plane.block.shearForce2D, -force, 1e-3 * force);
    // Motion along a single axis must give the same arithmetic in both forms, so the match is
    // exact and not just near.
    EXPECT_EQ(space.shearForce.y, plane.block.shearForce2D);
    EXPECT_EQ(space.shearForce.x, 0.0);
}

TEST(CM_Burger, ReclosedContactResumesFromItsStoredState) {
    auto interrupted = Burger();
    auto continuous = Burger();
    HostBlock a(0.0, 1e-3), b(0.0, 1e-3);
    for (int step = 1; step <= 50; ++step) {
        a.block.overlap = b.block.overlap = 1e-5 * step;
        interrupted->FDlaw(a.block, 3);
        continuous->FDlaw(b.block, 3);
    }
    const auto before = Saved(*interrupted);
    // An overlap of exactly 0 counts as open, just like a real gap.
    for (double gap : {0.0, -1e-4}) {
        a.NextStep();
        a.block.overlap = gap;
        interrupted->FDlaw(a.block, 3);
        EXPECT_TRUE(a.block.noForce);
        EXPECT_EQ(a.block.kn, 0.0);
    }
    const auto after = Saved(*interrupted);
    // The open steps must not touch the stored state, neither the old overlap nor the forces.
    for (uint32_t i = 0; i < before->numDoubles; ++i)
        EXPECT_EQ(after->doubles[i], before->doubles[i]) << i;

    a.NextStep();
    // Both models last stored 5e-4, so both see the same increment of 1e-4 and must give identical
    // forces.
    a.block.overlap = b.block.overlap = 6e-4;
    interrupted->FDlaw(a.block, 3);
    continuous->FDlaw(b.block, 3);
    EXPECT_EQ(a.block.normalForce, b.block.normalForce);
}

TEST(CM_Burger, NoTensionClampsBeforeTheKelvinUpdate) {
    auto model = Burger();
    SetProps(*model, {{"bur_notension", 1}});
    HostBlock host(1e-3, 1e-3);
    model->FDlaw(host.block, 3);
    ASSERT_GT(host.block.normalForce, 0.0);
    // Still above zero, so the contact stays closed and the force really comes from the clamp, not
    // from the open-contact branch.
    host.block.overlap = 1e-6; // a fast release would pull
    model->FDlaw(host.block, 3);
    EXPECT_EQ(host.block.normalForce, 0.0);
}

TEST(CM_Burger, BondBreaksInTensionOrShearWithoutFriction) {
    auto model = Burger();
    PropBlock bond;
    bond.normalStrength = 1.0;
    bond.shearStrength = 1e9;
    model->PreCycle(bond);
    HostBlock host(0.0, 1e-3);
    // Without this flag a negative overlap would count as an open contact and carry no force.
    host.block.bonded = true;
    host.block.overlap = -1e-3; // pulled apart while bonded
    model->FDlaw(host.block, 3);
    EXPECT_FALSE(host.block.noForce);
    EXPECT_LT(host.block.normalForce, -1.0);
    EXPECT_TRUE(host.block.normalBreak);
    EXPECT_TRUE(host.block.bonded) << "burger only reports the break";

    auto sheared = Burger();
    // The strengths swap roles here, so that only the shear bond can fail.
    bond.normalStrength = 1e9;
    bond.shearStrength = 1e-3;
    sheared->PreCycle(bond);
    HostBlock slide(1e-6, 1e-3);
    slide.block.bonded = true;
    slide.shearVelocity = UMdvect3(1, 0, 0);
    sheared->FDlaw(slide.block, 3);
    EXPECT_TRUE(slide.block.shearBreak);
    // The friction limit is not applied while the contact is bonded, even though the shear
    // strength is exceeded.
    EXPECT_FALSE(slide.block.slipped);
}

TEST(CM_Burger, NegativeFrictionLimitKeepsTheSignInThePlaneAndTurnsTheVector) {
    // The dimension is passed as the number 2 or 3 in a char, not as a digit character.
    for (char dimension : {char(2), char(3)}) {
        auto model = Burger();
        HostBlock host(1e-3, 1e-3);
        model->FDlaw(host.block, dimension);
        host.block.overlap = 1e-6; // tension: the limit turns negative
        host.block.shearVelocity2D = -1.0;
        host.shearVelocity = UMdvect3(-1, 0, 0);
        model->FDlaw(host.block, dimension);
        ASSERT_LT(host.block.normalForce, 0.0);
        // With friction 10 the limit is 10 times a negative normal force. The velocity of -1 calls
        // for a positive shear force: the planar form keeps that sign and takes the limit's size,
        // while scaling the vector by the negative limit turns it round.
        const double limit = std::fabs(10 * host.block.normalForce);
        EXPECT_TRUE(host.block.slipped);
        if (dimension == 2)
            EXPECT_DOUBLE_EQ(host.block.shearForce2D, limit);
        else
            EXPECT_DOUBLE_EQ(host.shearForce.x, -limit);
    }
}

TEST(CM_Burger, ZeroViscosityWhileCyclingKeepsTheLastCoefficients) {
    auto fresh = NewModel(burgerType);
    HostBlock none(1e-3, 1e-3);
    // Makes the contact count as active even without overlap, so noForce can only come from the
    // lack of coefficients.
    none.block.bonded = true;
    fresh->FDlaw(none.block, 3);
    EXPECT_TRUE(none.block.noForce) << "no coefficients yet: nothing is carried";

    auto changed = Burger();
    auto steady = Burger();
    HostBlock a(0.0, 1e-3), b(0.0, 1e-3);
    for (int step = 1; step <= 20; ++step) {
        // The write asks for new coefficients, but none can be formed with a zero viscosity. The
        // set from steps 1 to 9 stays in use, so the forces still match the untouched model
        // exactly.
        if (step == 10)
            SetProps(*changed, {{"bur_cnk", 0.0}});
        a.block.overlap = b.block.overlap = 1e-5 * step;
        changed->FDlaw(a.block, 3);
        steady->FDlaw(b.block, 3);
        ASSERT_TRUE(std::isfinite(a.block.normalForce));
        EXPECT_EQ(a.block.normalForce, b.block.normalForce) << step;
    }
}

} // namespace
