/*
 * Checks the functions that combine the properties of two touching bodies into those of their
 * contact: law kind, friction, stiffness, Hertz coefficients, damping and bond area. They are
 * called with plain numbers and need no model or fixture.
 */
#include "model/contacts/contactmodels/ContactProperties.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(ContactPropertiesTest, LawKindTable) {
    // With a wall at end 2 the table is not symmetric: a Hertz ball on a linear wall gives Hertz,
    // a linear ball on a Hertz wall gives Mixed. Between two balls unequal kinds are Mixed in
    // either order.
    struct Case {
        uint8_t hertz1, hertz2;
        bool end2IsBall;
        ContactLaw law;
    };
    const Case cases[] = {
        {0, 0, true, ContactLaw::Linear}, {0, 0, false, ContactLaw::Linear},
        {1, 1, true, ContactLaw::Hertz},  {1, 1, false, ContactLaw::Hertz},
        {1, 0, false, ContactLaw::Hertz}, // a Hertz ball on a linear wall
        {1, 0, true, ContactLaw::Mixed},  {0, 1, true, ContactLaw::Mixed},
        {0, 1, false, ContactLaw::Mixed}, // a linear ball on a Hertz wall
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContactLawOf(c.hertz1, c.hertz2, c.end2IsBall), c.law)
            << int(c.hertz1) << " " << int(c.hertz2) << " " << c.end2IsBall;
}

TEST(ContactPropertiesTest, FrictionIsTheSmallerUnlessTheWallAsksForTheLarger) {
    EXPECT_EQ(ContactFriction(0.5, 0.2, false), 0.2);
    EXPECT_EQ(ContactFriction(0.5, 0.2, true), 0.5);
}

TEST(ContactPropertiesTest, SeriesStiffness) {
    EXPECT_EQ(SeriesStiffness(0.0, 1e8), 0.0);
    // Two zero stiffnesses must give 0, where the plain quotient k1 k2 / (k1 + k2) would be 0 / 0.
    EXPECT_EQ(SeriesStiffness(0.0, 0.0), 0.0);
    EXPECT_EQ(SeriesStiffness(1e8, 1e8), 5e7);
    // 1e6 x 3e6 / 4e6 = 7.5e5.
    EXPECT_DOUBLE_EQ(SeriesStiffness(1e6, 3e6), 7.5e5);
}

TEST(ContactPropertiesTest, HertzCoefficientsAgainstHandValues) {
    const HertzCoefficients h = HertzCoefficientsOf(1e9, 0.3, 1.0);
    EXPECT_NEAR(h.normal, 1346870059.4029477, 1e-3); // 2e9 sqrt(2) / 2.1
    EXPECT_NEAR(h.shear, 1506563.723514698, 1e-6);   // 2 (2.1e18)^(1/3) / 1.7
    EXPECT_DOUBLE_EQ(HertzRadius(1.0, 1.0), 1.0);
    // 2 x 1 x 3 / (1 + 3) = 1.5; equal radii give the radius itself.
    EXPECT_DOUBLE_EQ(HertzRadius(1.0, 3.0), 1.5);
}

TEST(ContactPropertiesTest, DampingCoefficientIsTwoBetaRootKm) {
    EXPECT_DOUBLE_EQ(DampingCoefficient(0.2, 1e6, 2.0), 565.685424949238); // 0.4 sqrt(2e6)
    EXPECT_EQ(DampingCoefficient(0.0, 1e6, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(ReducedMass(2.0, 2.0), 1.0);
}

TEST(ContactPropertiesTest, BondAreaUsesTheSmallerRadius) {
    // The first argument multiplies the smaller radius. With a thickness of zero or less the bond
    // is a disc: 0.25 x 1 squared, times pi.
    EXPECT_DOUBLE_EQ(BondArea(0.25, 1.0, 2.0, -1.0), std::numbers::pi * 0.0625);
    EXPECT_DOUBLE_EQ(BondArea(1.0, 1.0, 1.0, 0.0), std::numbers::pi);
    // A positive thickness makes it a rectangle: the bond radius is 0.5 x 2 = 1, so the area is 2
    // x 1 x 0.1 = 0.2.
    EXPECT_DOUBLE_EQ(BondArea(0.5, 3.0, 2.0, 0.1), 2.0 * 1.0 * 0.1);
}
