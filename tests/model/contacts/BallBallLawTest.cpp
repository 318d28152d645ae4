/*
 * Runs the force-displacement law on one ball-ball contact and checks the forces, stiffness sums
 * and bond state it leaves. MakePair places the balls and links them by hand, a test then sets
 * velocities, bonds or damping, and Step applies the law once. The contact keeps its shear force
 * and bond from one Step to the next, while the balls' sums start afresh. Many lengths are binary
 * fractions such as 0.0625, so that results can be compared exactly.
 */
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "tests/model/ModelFixture.h"

namespace {

// Two balls of radius 1 along x with a contact of normal and shear stiffness 5e5 (two springs of
// 1e6 in series); the law runs with a step of 1e-3.
class BallBallLawTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
        state.timestep = 1e-3;
        state.stiffnessDue = 1;
    }

    // A negative overlap leaves a gap of that size, which the bond test uses to pull on the
    // contact.
    void MakePair(double overlap, double friction = 0.5) {
        a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        t = LoneBall(Vector3D(2.0 - overlap, 0, 0), 1.0, 2);
        for (Ball *ball : {a, t}) {
            ball->kn = ball->ks = 1e6;
            ball->friction = friction;
        }
        contact = Contact::Link(*a, *t);
        contact->Announce();
        contact->Normal() = Vector3D(1, 0, 0);
    }

    void Step() {
        // Cleared first, so that the sums hold this contact's share of this step alone; otherwise
        // a second Step would add to the first.
        for (Ball *ball : {a, t})
            ball->Force() = ball->Moment() = ball->StiffnessSum() = ball->RotStiffnessSum() = Vector3D();
        t->ForceDisplacement(*contact);
    }

    ModelState &state = ModelState::Instance();
    Ball *a = nullptr;
    Ball *t = nullptr;
    Contact *contact = nullptr;
};

} // namespace

TEST_F(BallBallLawTest, TouchingWithoutOverlapCarriesNoForce) {
    MakePair(0.0);
    contact->ShearForce() = Vector3D(0, 3, 0);
    Step();
    EXPECT_EQ(contact->NormalForce(), 0.0);
    EXPECT_EQ(contact->ShearForce(), Vector3D());
    EXPECT_EQ(t->Force(), Vector3D());
}

TEST_F(BallBallLawTest, PureNormalApproach) {
    MakePair(0.0625);
    t->Velocity() = Vector3D(-1, 0, 0);
    Step();
    // 0.0625 * 5e5 = 31250, pushing t along +x and a along -x. The velocity lies along the normal
    // and so adds no shear.
    EXPECT_EQ(contact->NormalForce(), 0.0625 * 5e5);
    EXPECT_EQ(contact->ShearForce(), Vector3D());
    EXPECT_EQ(t->Force(), Vector3D(31250, 0, 0));
    EXPECT_EQ(a->Force(), Vector3D(-31250, 0, 0));
    // The point lies midway through the overlap, which runs from x = 0.9375 to 1.
    EXPECT_EQ(contact->Point().x, 1.0 - 0.03125);
    EXPECT_EQ(t->StiffnessSum(), Vector3D(5e5, 5e5, 5e5)) << "kn along the normal, ks across it";
    // The x entry is 0 because the contact gives no rotational stiffness about its own normal.
    EXPECT_EQ(a->RotStiffnessSum(), Vector3D(0, 5e5, 5e5));
    EXPECT_EQ(t->ForceScale(), 31250.0);
}

TEST_F(BallBallLawTest, ARigidRotationKeepsTheShearForce) {
    MakePair(0.01);
    contact->ShearForce() = Vector3D(0, 100, 0);
    const double angle = 1e-3;
    // t swings about a at the unchanged distance 2 - 0.01 = 1.99, with both velocities zero, so
    // only the direction of the normal changes. Merely projecting the old force on the new plane
    // would cost 100 * (1 - cos 0.001) = 5e-5, which the tolerance of 1e-4 admits.
    t->Position() = Vector3D(1.99 * std::cos(angle), 1.99 * std::sin(angle), 0);
    Step();
    EXPECT_NEAR(contact->ShearForce().Length(), 100.0, 1e-4);
    EXPECT_NEAR(contact->ShearForce().Dot(contact->Normal()), 0.0, 1e-6)
        << "turned into the new contact plane";
}

TEST_F(BallBallLawTest, SlidingInViscousModeZeroAddsNoShearDamping) {
    MakePair(0.0625, 0.1);
    contact->SetDampingMode(0);
    contact->SetShearDampingCoeff(1e6);
    // One step slides 100 * 1e-3 = 0.1, which would give a shear of 5e4 against the friction limit
    // 0.1 * 31250 = 3125, so the contact slips. A damping part would be 1e6 * 100 = 1e8 and could
    // not be overlooked.
    t->Velocity() = Vector3D(0, 100, 0);
    Step();
    const Vector3D applied = t->Force() - contact->NormalForce() * contact->Normal();
    EXPECT_NEAR(contact->ShearForce().Length(), 0.1 * contact->NormalForce(), 1e-9);
    EXPECT_NEAR((applied - contact->ShearForce()).Length(), 0.0, 1e-9)
        << "the applied shear is the limited force";
}

TEST_F(BallBallLawTest, ViscousModeOneLimitsTheDampedShear) {
    MakePair(0.0625, 0.1);
    contact->SetDampingMode(1);
    contact->SetShearDampingCoeff(1e6);
    // The spring gains only 1e-3 * 5e5 = 500, below the limit of 3125; it is the damping part of
    // 1e6 * 1 that takes the sum over it.
    t->Velocity() = Vector3D(0, 1, 0);
    Step();
    const Vector3D applied = t->Force() - contact->NormalForce() * contact->Normal();
    EXPECT_NEAR(applied.Length(), 0.1 * 31250.0, 1e-6);
    EXPECT_NEAR((contact->ShearForce() - applied).y, 1e6, 1.0) << "the spring keeps the damping part";
}

TEST_F(BallBallLawTest, BondsBreakInTensionAndInShear) {
    MakePair(-1.0 / 1024);
    contact->Bonded() = 1;
    contact->MakeRare().n_bond = 600.0;
    // Out of reach, so that only the tensile strength can decide.
    contact->MakeRare().s_bond = 1e9;
    Step();
    EXPECT_EQ(contact->Bonded(), 1) << "a pull of 488 holds";
    EXPECT_EQ(contact->NormalForce(), -5e5 / 1024);
    // Twice the gap pulls with 5e5 / 512 = 977, more than the strength of 600.
    t->Position().x = 2.0 + 1.0 / 512;
    Step();
    EXPECT_EQ(contact->Bonded(), 0);
    EXPECT_EQ(contact->Broken(), 1);
    EXPECT_EQ(contact->NormalForce(), 0.0);
    EXPECT_EQ(t->Force(), Vector3D());

    Clear();
    RegisterDefaultContactModels();
    state.timestep = 1e-3;
    MakePair(0.0625);
    contact->Bonded() = 1;
    contact->MakeRare().n_bond = 1e9;
    contact->MakeRare().s_bond = 100.0;
    // A shear displacement of 1e3 * 1e-3 = 1 gives 5e5, far above the strength of 100, while the
    // overlap keeps the contact in compression.
    t->Velocity() = Vector3D(0, 1e3, 0);
    Step();
    EXPECT_EQ(contact->Bonded(), 0);
    EXPECT_EQ(contact->Broken(), 1);
    EXPECT_EQ(contact->NormalForce(), 31250.0) << "a shear break keeps the forces";
    EXPECT_GT(contact->ShearForce().Length(), 100.0);
}
