/*
 * Exercises the ball to wall contact law as free functions, without a model, a ball or a wall. An
 * input of normal, overlap and velocities goes through the kinematics to give a step; the built-in
 * law turns the step and the contact into forces, and the tail then applies damping and the
 * tension limit and leaves the result in the contact. The law functions take the contact type as
 * it comes, so a plain structure with the same accessors can stand for a contact.
 */
#include "model/walls/WallLaw.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The contact fields the law reads and writes.
struct LawContact {
    Vector3D shearForce;
    double normalForce = 0.0;
    double kn = 1e6;
    double ks = 5e5;
    double friction = 0.5;
    int32_t lawKind = 0;
    // The Hertz coefficients, which a contact keeps among its rare fields.
    struct {
        double hertzNormalCoeff = 0.0;
        double hertzShearCoeff = 0.0;
    } rare;
    double normalDampingRatio = 0.0;
    double shearDampingRatio = 0.0;
    uint8_t normalNoTension = 0;
    double normalDampingCoeff = 0.0;
    double shearDampingCoeff = 0.0;
    int32_t dampingMode = 0;
    // The accessors must keep the names and return types the law calls. Those that return
    // references are how it writes back, as with the stiffnesses of the Hertz law.
    const decltype(rare) &Rare() const { return rare; }
    double NormalDampingRatio() const { return normalDampingRatio; }
    double ShearDampingRatio() const { return shearDampingRatio; }
    Vector3D &ShearForce() { return shearForce; }
    double &NormalForce() { return normalForce; }
    double &Kn() { return kn; }
    double &Ks() { return ks; }
    double &Friction() { return friction; }
    int32_t &LawKind() { return lawKind; }
    uint8_t NormalNoTension() const { return normalNoTension; }
    double NormalDampingCoeff() const { return normalDampingCoeff; }
    double &NormalDampingCoeff() { return normalDampingCoeff; }
    double &ShearDampingCoeff() { return shearDampingCoeff; }
    int32_t &DampingMode() { return dampingMode; }
    void SetKn(double value) { kn = value; }
    void SetKs(double value) { ks = value; }
    void SetNormalDampingCoeff(double value) { normalDampingCoeff = value; }
    void SetShearDampingCoeff(double value) { shearDampingCoeff = value; }
};

// A ball of radius 1 at the origin pressed down onto a floor below it.
WallLawInput Pressed(double overlap) {
    // The normal points from the ball to the wall. Velocities and spins stay at their defaults,
    // and a test sets those it needs.
    WallLawInput in;
    in.normal = Vector3D(0, 0, -1);
    in.overlap = overlap;
    in.radius = 1.0;
    in.mass = 2.0;
    in.dt = 1e-3;
    return in;
}

} // namespace

TEST(WallLawTest, KinematicsOfTheContactPoint) {
    WallLawInput in = Pressed(0.02);
    in.velocity = Vector3D(1, 0, -0.5);
    in.wallVelocity = Vector3D(0, 2, 0);
    in.spin = Vector3D(0, 3, 0);
    // Passing the current normal as the old one means that the contact plane has not turned, and
    // the zero vector means no shear force is carried over.
    const WallLawStep s = WallLawKinematics(in, in.normal, Vector3D());
    // The contact point lies in the middle of the overlap: 1 - 0.02 / 2 = 0.99 from the centre.
    EXPECT_NEAR(s.arm.z, -0.99, 1e-15);
    EXPECT_NEAR(s.point.z, -0.99, 1e-15);
    // V = v_W - (v + w x a), w x a = (3 * -0.99, 0, 0).
    EXPECT_NEAR(s.normalSpeed, -0.5, 1e-15);
    // V is (1.97, 2, 0.5). Its part along the normal is -0.5, and taking that away leaves (1.97,
    // 2, 0) as shear.
    EXPECT_NEAR(s.shearVelocity.x, -1.0 + 2.97, 1e-12);
    EXPECT_NEAR(s.shearVelocity.y, 2.0, 1e-15);
    EXPECT_EQ(s.shearVelocity.z, 0.0);
}

TEST(WallLawTest, ShearForceFollowsATiltedNormalAndTheMeanSpin) {
    WallLawInput in = Pressed(0.01);
    in.normal = Vector3D::Unit({0.1, 0, -1});
    // Spin about the normal turns the carried force by dt/2 n.(w + w_W) about n.
    const WallLawStep still = WallLawKinematics(in, in.normal, {0, 4, 0});
    EXPECT_NEAR((still.carriedShear - Vector3D(0, 4, 0)).Length(), 0.0, 1e-15);
    in.spin = 10.0 * in.normal;
    const WallLawStep turned = WallLawKinematics(in, in.normal, {0, 4, 0});
    const double theta = in.dt / 2.0 * 10.0;
    // The turn is of first order: it adds a part of 4 * theta across the force, so with theta =
    // 0.005 the length grows by sqrt(1 + theta^2) instead of staying at 4.
    EXPECT_NEAR(turned.carriedShear.Length(), 4.0 * std::sqrt(1.0 + theta * theta), 1e-12);
    // A new normal takes the force off the old contact plane.
    in.spin = Vector3D();
    const WallLawStep tilted = WallLawKinematics(in, {0, 0, -1}, {4, 0, 0});
    // Left as it was, the force would have 4 * 0.1 / sqrt(1.01), about 0.4, along the new normal.
    // The bound of 0.04 asks for less than a tenth of that.
    EXPECT_LT(std::fabs(tilted.carriedShear.Dot(in.normal)), 4.0 * 0.1 / 10.0);
}

TEST(WallLawTest, LinearAndHertzNormalForces) {
    LawContact c;
    const WallLawInput in = Pressed(0.002);
    const WallLawStep s = WallLawKinematics(in, in.normal, Vector3D());
    EXPECT_DOUBLE_EQ(BuiltinWallLaw(c, s, in.overlap, in.mass, in.dt).normalForce, 1e6 * 0.002);
    // Kind 1 selects the Hertz law, which takes its coefficients from the rare fields and no
    // longer from kn and ks.
    c.lawKind = 1;
    c.rare.hertzNormalCoeff = 3e9;
    c.rare.hertzShearCoeff = 2e5;
    const WallLawForces f = BuiltinWallLaw(c, s, in.overlap, in.mass, in.dt);
    // The law works on twice the overlap, 2 * 0.002 = 0.004, as between two spheres.
    EXPECT_DOUBLE_EQ(f.normalForce, 3e9 * std::pow(0.004, 1.5));
    // The tangent stiffness is the derivative of C * d^1.5 at d = 0.004, and it replaces the kn
    // stored in the contact. The shear stiffness needs the new normal force, so it comes after it.
    EXPECT_DOUBLE_EQ(c.kn, 1.5 * 3e9 * std::sqrt(0.004));
    EXPECT_DOUBLE_EQ(c.ks, 2e5 * std::cbrt(f.normalForce));
    EXPECT_EQ(f.knUsed, c.kn);
}

TEST(WallLawTest, NoFrictionMeansNoShearAndSliding) {
    LawContact c;
    c.friction = 0.0;
    WallLawInput in = Pressed(0.001);
    in.velocity = Vector3D(0.5, 0, 0);
    const WallLawStep s = WallLawKinematics(in, in.normal, Vector3D());
    for (int mode : {0, 2}) {
        c.dampingMode = mode;
        WallLawForces f = BuiltinWallLaw(c, s, in.overlap, in.mass, in.dt);
        EXPECT_EQ(f.shearForce, Vector3D());
        // The friction limit is 0, so the contact counts as sliding and its shear force is cut to
        // nothing.
        EXPECT_TRUE(f.sliding);
        // The tail must not bring a shear force back in either damping mode.
        WallLawTail(c, s, in.normal, f);
        EXPECT_EQ(f.appliedShear, Vector3D());
    }
}

TEST(WallLawTest, DampingModesAndTheNoTensionClamp) {
    // A ball leaving the wall fast: the damping term outweighs the spring.
    WallLawInput in = Pressed(1e-6);
    in.velocity = Vector3D(0, 0, 10.0);
    const WallLawStep s = WallLawKinematics(in, in.normal, Vector3D());
    for (int mode : {0, 1}) {
        for (uint8_t noTension : {0, 1}) {
            LawContact c;
            c.dampingMode = mode;
            c.normalNoTension = noTension;
            c.normalDampingCoeff = 100.0;
            WallLawForces f = BuiltinWallLaw(c, s, in.overlap, in.mass, in.dt);
            WallLawTail(c, s, in.normal, f);
            // The spring gives 1e6 * 1e-6 = 1 and the damping 100 * 10 = 1000, so the sum is -999,
            // a pull that the no-tension flag turns into 0.
            const double damped = 1e6 * 1e-6 - 100.0 * s.normalSpeed;
            EXPECT_DOUBLE_EQ(c.normalForce, noTension ? 0.0 : damped) << mode;
        }
    }
}

TEST(WallLawTest, SlidingLimitsTheShearForceAndFrictionWorkIsPositive) {
    LawContact c;
    c.friction = 0.1;
    WallLawInput in = Pressed(0.001);
    in.velocity = Vector3D(2.0, 0, 0);
    const WallLawStep s = WallLawKinematics(in, in.normal, Vector3D(50.0, 0, 0));
    WallLawForces f = BuiltinWallLaw(c, s, in.overlap, in.mass, in.dt);
    EXPECT_TRUE(f.sliding);
    // The slip of this step alone is worth 5e5 * 2 * 1e-3 = 1000, well past the limit of 0.1 *
    // 1000 = 100, whichever way the carried 50 points.
    EXPECT_NEAR(f.shearForce.Length(), 0.1 * 1e3, 1e-9);
    EXPECT_GT(WallFrictionWork(f, s, in.dt), 0.0);

    // A contact that sticks does no friction work.
    LawContact sticking;
    // The limit is now 10 * 1000 = 10000, above the shear force of the very same step.
    sticking.friction = 10.0;
    WallLawForces g = BuiltinWallLaw(sticking, s, in.overlap, in.mass, in.dt);
    EXPECT_FALSE(g.sliding);
    EXPECT_NEAR(WallFrictionWork(g, s, in.dt), 0.0, 1e-9);
}

TEST(WallLawTest, StiffnessSumsByTheNormal) {
    Vector3D sum;
    Vector3D rotational;
    AddWallStiffness({0, 0, -1}, 2.0, 100.0, 10.0, sum, rotational);
    // The normal is along z, so z takes the normal stiffness 100 and the other two axes the shear
    // stiffness 10.
    EXPECT_EQ(sum, Vector3D(10.0, 10.0, 100.0));
    // Shear stiffness times the radius squared, 10 * 2^2 = 40, about the two axes in the wall's
    // plane; turning about the normal meets no stiffness.
    EXPECT_EQ(rotational, Vector3D(40.0, 40.0, 0.0));
}
