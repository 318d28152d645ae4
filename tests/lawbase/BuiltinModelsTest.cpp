/*
 * Checks the three built-in contact laws, maxwell, linear and kelvin, by feeding them properties
 * and a hand-filled contact block and comparing the forces they write back. Properties are set by
 * position, then a law reads overlap, velocities and timestep from the block and stores forces and
 * flags in it. The two-dimensional cases use scalar shear fields, and the three-dimensional ones
 * go through pointers to vectors. A save and restore round trip closes the set.
 */
#include "lawbase/BuiltinModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Holds a block together with the vectors it points to. A copy would still point into the
// original, so a Step is used where it was built.
struct Step {
    UMdvect3 shearVelocity, spin, shearForce, totalShearForce, moment;
    FdBlock block;

    Step(double overlap, double timestep) {
        block.overlap = overlap;
        block.timestep = timestep;
        block.shearVelocity = &shearVelocity;
        block.spin = &spin;
        block.shearForce = &shearForce;
        block.totalShearForce = &totalShearForce;
        block.moment = &moment;
    }
};

// Values go to indices 0, 1, 2 and so on, so their order must match the property order of the
// model.
void SetProps(ContactModel &model, std::initializer_list<double> values) {
    int index = 0;
    for (double value : values)
        model.AcceptProp(index++, value);
}

TEST(BuiltinModels, Identities) {
    CM2 maxwell;
    CM3 linear;
    CM4 kelvin;
    const struct {
        const ContactModel &model;
        const char *name;
        uint32_t type, version;
    } cases[] = {{maxwell, "maxwell", 2, 2}, {linear, "linear", 3, 3}, {kelvin, "kelvin", 4, 2}};
    for (const auto &c : cases) {
        EXPECT_STREQ(c.model.Name(), c.name);
        EXPECT_EQ(c.model.Type(), c.type);
        EXPECT_EQ(c.model.Version(), c.version);
        std::unique_ptr<ContactModel> clone(c.model.Clone(nullptr));
        EXPECT_EQ(clone->Type(), c.type);
    }
}

TEST(BuiltinModels, StiffnessEstimates) {
    CM2 maxwell;
    SetProps(maxwell, {10, 20, 30, 0.5});
    CM3 linear;
    SetProps(linear, {10, 0.25, 0.5});
    CM4 kelvin;
    SetProps(kelvin, {10, 1, 30, 2, 0.5});
    EXPECT_EQ(maxwell.KnEstimate(), 10);
    EXPECT_EQ(maxwell.KsEstimate(), 20);
    // The linear model derives its shear stiffness as a ratio of the normal one: 10 * 0.25 = 2.5.
    // The other two take it directly as a property.
    EXPECT_EQ(linear.KsEstimate(), 2.5);
    EXPECT_EQ(kelvin.KsEstimate(), 30);
    EXPECT_EQ(linear.ReturnProp(3), 0.0);
}

TEST(BuiltinModels, OpenContactCarriesNothing) {
    CM2 maxwell;
    CM3 linear;
    CM4 kelvin;
    for (ContactModel *model : {static_cast<ContactModel *>(&maxwell), static_cast<ContactModel *>(&linear),
                                static_cast<ContactModel *>(&kelvin)}) {
        SetProps(*model, {10, 1, 1, 1, 1});
        Step step(0.0, 1e-3);
        // A nonzero stiffness is planted so that the zero expected below proves the law clears it
        // when the overlap is zero.
        step.block.kn = 5;
        model->FDlaw(step.block, 3);
        EXPECT_TRUE(step.block.noForce) << model->Name();
        EXPECT_EQ(step.block.kn, 0.0) << model->Name();
    }
}

TEST(BuiltinModels, MaxwellShearRelaxesAtTheTrapezoidalRate) {
    CM2 maxwell;
    SetProps(maxwell, {1e6, 100, 50, 10});
    // PreCycle is called once the properties are in place and before the law runs.
    maxwell.PreCycle(PropBlock());
    const double dt = 0.1, c1 = 1.0 / 100, c2 = 1.0 / 100;

    Step step(1e-3, dt);
    step.block.shearForce2D = 0.0;
    step.block.shearVelocity2D = 1.0;
    maxwell.FDlaw(step.block, 2);
    const double first = step.block.shearForce2D;
    // With c1 = c2 = 0.01 and dt = 0.1 the force is -0.1 / 0.011, about -9.09.
    EXPECT_NEAR(first, -dt / (c1 + dt * c2), 1e-12);
    EXPECT_EQ(step.block.normalForce, 1e3);

    step.block.shearVelocity2D = 0.0;
    maxwell.FDlaw(step.block, 2);
    // Without shear velocity the force only relaxes: the factor 0.009 / 0.011 = 0.8182 lies within
    // 0.001 of the exact decay exp(-0.2) = 0.8187.
    EXPECT_NEAR(step.block.shearForce2D / first, (c1 - dt * c2) / (c1 + dt * c2), 1e-12);
    EXPECT_NEAR(step.block.shearForce2D / first, std::exp(-100 * dt / 50), 1e-3);
}

// A shear stiffness of zero would make the term 1 / ks infinite, so this case must still give a
// finite result, namely no shear at all.
TEST(BuiltinModels, MaxwellWithoutShearSpringCarriesNoShear) {
    CM2 maxwell;
    SetProps(maxwell, {1e6, 0, 50, 10});
    maxwell.PreCycle(PropBlock());
    Step step(1e-3, 0.1);
    step.shearVelocity = UMdvect3(1, 2, 3);
    maxwell.FDlaw(step.block, 3);
    EXPECT_EQ(step.shearForce | step.shearForce, 0.0);
}

// The normal force is 1e5 * 1e-3 = 100 and the shear stiffness 0.5 * 1e5 = 5e4. One step would
// give a shear of 50, but friction allows 0.1 * 100 = 10. A bonded contact keeps the full 50 and
// does not slip.
TEST(BuiltinModels, LinearShearIsLimitedByFriction) {
    CM3 linear;
    SetProps(linear, {1e5, 0.5, 0.1});
    Step step(1e-3, 1e-3);
    step.shearVelocity = UMdvect3(1, 0, 0);
    linear.FDlaw(step.block, 3);
    EXPECT_EQ(step.block.normalForce, 100.0);
    EXPECT_EQ(step.shearForce.x, -10.0);
    EXPECT_TRUE(step.block.slipped);
    EXPECT_EQ(step.block.ks, 5e4);

    Step bonded(1e-3, 1e-3);
    bonded.block.bonded = true;
    bonded.shearVelocity = UMdvect3(1, 0, 0);
    linear.FDlaw(bonded.block, 3);
    EXPECT_EQ(bonded.shearForce.x, -50.0);
    EXPECT_FALSE(bonded.block.slipped);
}

TEST(BuiltinModels, KelvinDashpotsInBothDirections) {
    CM4 kelvin;
    SetProps(kelvin, {1000, 10, 500, 4, 1});
    Step step(0.01, 1e-3);
    step.block.normalVelocity = -0.5; // closing
    step.block.shearVelocity2D = 2.0;
    kelvin.FDlaw(step.block, 2);
    // The spring gives 1000 * 0.01 = 10 and the dashpot 10 * 0.5 = 5, since closing adds to the
    // force.
    EXPECT_EQ(step.block.normalForce, 15.0);
    EXPECT_EQ(step.block.shearForce2D, -1.0);
    // The stored shear force holds the spring part alone, -500 * 2 * 0.001 = -1. The dashpot's -4
    // * 2 = -8 goes into the total only, so it does not build up from step to step.
    EXPECT_EQ(step.block.totalShearForce2D, -9.0);
    EXPECT_FALSE(step.block.noForce);
}

TEST(BuiltinModels, SaveRestoreRoundTrip) {
    CM2 maxwell;
    SetProps(maxwell, {1, 2, 3, 4});
    maxwell.PreCycle(PropBlock());
    maxwell.SetDelete(false);
    ModelSaveObject saved(true);
    ASSERT_EQ(maxwell.SaveRestore(&saved), nullptr);

    ModelSaveObject restore(false);
    restore.type = saved.type;
    // Initialize must come before the copies, as it is given the counts that the arrays have to
    // hold.
    restore.Initialize(saved.numDoubles, saved.numInts, saved.numBools);
    std::copy(saved.doubles, saved.doubles + saved.numDoubles, restore.doubles);
    std::copy(saved.bools, saved.bools + saved.numBools, restore.bools);
    std::unique_ptr<ContactModel> copy(maxwell.Clone(nullptr));
    ASSERT_EQ(copy->SaveRestore(&restore), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy->ReturnProp(i), maxwell.ReturnProp(i));
    EXPECT_FALSE(copy->OKtoDelete());

    CM3 linear;
    // The saved type belongs to the maxwell model, so another model refuses it. Null means
    // success, and anything else is the error text.
    EXPECT_NE(linear.SaveRestore(&restore), nullptr);
}

} // namespace
