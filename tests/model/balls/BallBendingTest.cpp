/*
 * Checks how a ball pairs its bonded contacts for bending, how stiff the pairs are, what forces
 * they give in one step and when they disappear. Build makes a three-ball model with a chosen
 * angle at the middle ball b; the tests then call SetBending on b to make or change pairs and
 * ApplyBending to load them. The expected numbers are worked out by hand from the same geometry.
 * BendingPairCount is checked alongside b's list, since the two have to agree on whether pairs are
 * left.
 */
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Ball b (radius 1) at the origin with two bonded neighbours: A (radius 0.5) along x and C (radius
// 0.8) at the given angle from x in the xy plane. b's chain holds the contact with C first.
class BallBendingTest : public ModelFixture {
protected:
    // The distances 1.5 and 1.8 are the sums of the radii, so both neighbours just touch b at
    // whatever angle is given. No contact is linked here: FindContact has to find those that came
    // with making the balls, and the asserts stop the build if one is absent.
    void Build(double degrees) {
        b = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        a = new Ball(Vector3D(1.5, 0, 0), 0.5, 2, 0, 0, 1000.0);
        const double angle = degrees * Pi / 180.0;
        c = new Ball(Vector3D(1.8 * std::cos(angle), 1.8 * std::sin(angle), 0), 0.8, 3, 0, 0, 1000.0);
        toA = FindContact(*b, *a);
        toC = FindContact(*b, *c);
        ASSERT_NE(toA, nullptr);
        ASSERT_NE(toC, nullptr);
        for (Contact *contact : {toA, toC}) {
            contact->Bonded() = 1;
            contact->SetKn(1e6);
            // Taken from End1 to End2 so that the direction is right whichever ball is the first
            // end.
            contact->Normal() = Vector3D::Unit(contact->End2()->Position() - contact->End1()->Position());
        }
    }
    static int Pairs(const Ball &ball) {
        int n = 0;
        for (const BendingPair *pair = ball.bending; pair != nullptr; pair = pair->next)
            ++n;
        return n;
    }

    Ball *a = nullptr;
    Ball *b = nullptr;
    Ball *c = nullptr;
    Contact *toA = nullptr;
    Contact *toC = nullptr;
};

// R counts the radii of the second contact's balls (b and A) and b's again: (1 + 0.5 + 1) / 3.
const double R = 2.5 / 3.0;
// About 150352: 0.5 * 0.69444 * 1e6 is 347222, halved and multiplied by sqrt(0.75), the sine of
// 120 degrees. The sine is also why the 180-degree case below expects a pair with zero stiffness.
const double StiffnessAt120 = 0.5 * R * R * 1e6 * 0.5 * std::sqrt(0.75);

} // namespace

TEST_F(BallBendingTest, PairsOfBondedContactsBeyondARightAngle) {
    const struct {
        double degrees;
        int pairs;
        double stiffness;
    } cases[] = {{180.0, 1, 0.0}, {120.0, 1, StiffnessAt120}, {90.0, 0, 0.0}, {60.0, 0, 0.0}};
    for (const auto &k : cases) {
        // The previous case's balls use the same ids and positions, so they have to go before the
        // next build.
        Clear();
        Build(k.degrees);
        EXPECT_EQ(b->SetBending(0.5), k.pairs != 0) << k.degrees;
        ASSERT_EQ(Pairs(*b), k.pairs) << k.degrees;
        // Without a pair b->bending is null, and the checks below would dereference it.
        if (k.pairs == 0)
            continue;
        EXPECT_EQ(b->bending->first, toC);
        EXPECT_EQ(b->bending->second, toA);
        EXPECT_EQ(b->bending->force, 0.0);
        // The tolerance is scaled by the 120-degree value because the straight case expects 0, and
        // a tolerance relative to that would be zero too.
        EXPECT_NEAR(b->bending->stiffness, k.stiffness, 1e-9 * StiffnessAt120) << k.degrees;
    }
}

TEST_F(BallBendingTest, OnlyContactsWithABondCount) {
    Build(120.0);
    toA->Bonded() = 0;
    EXPECT_FALSE(b->SetBending(0.5));
    EXPECT_EQ(b->bending, nullptr);
}

TEST_F(BallBendingTest, NewValuesReweightAndZeroDeletes) {
    Build(120.0);
    EXPECT_FALSE(a->SetBending(0.0)) << "nothing to delete";
    ASSERT_TRUE(b->SetBending(0.5));
    // A mark to tell reweighting from rebuilding: a new pair starts with force 0, so finding 3
    // afterwards shows that the old pair was kept and just its stiffness doubled.
    b->bending->force = 3.0;
    EXPECT_TRUE(b->SetBending(1.0));
    EXPECT_EQ(Pairs(*b), 1);
    EXPECT_NEAR(b->bending->stiffness, 2.0 * StiffnessAt120, 1e-9 * StiffnessAt120);
    EXPECT_EQ(b->bending->force, 3.0);
    EXPECT_TRUE(b->SetBending(0.0));
    EXPECT_EQ(b->bending, nullptr);
    EXPECT_FALSE(BendingPairCount::AnyLive()) << "the walks take the count for every ball's pairs";
}

TEST_F(BallBendingTest, AContactThatDoesNotNameTheBallIsACorruptChain) {
    Build(120.0);
    // Its ends are set directly instead of through Link, so it joins A and C without entering
    // their chains, and neither end is b.
    Contact stray;
    stray.End1() = a;
    stray.End2() = c;
    Contact *chain = b->contacts;
    b->contacts = &stray;
    EXPECT_THROW(b->SetBending(0.5), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
    // The real chain goes back before stray leaves scope; otherwise b would keep a pointer to a
    // dead local.
    b->contacts = chain;
}

// One step by hand: the pair's first contact leads to C (P, radius 0.8), its second to A (Q, radius
// 0.5); dvP = vC - vb = (0.2, 0, -0.1), dvQ = vA - vb = (-0.1, 0.2, 0).
TEST_F(BallBendingTest, OneStepOfBendingForces) {
    Build(120.0);
    ASSERT_TRUE(b->SetBending(0.5));
    ModelState::Instance().timestep = 0.01;
    b->Velocity() = Vector3D(0.1, 0, 0);
    a->Velocity() = Vector3D(0, 0.2, 0);
    c->Velocity() = Vector3D(0.3, 0, -0.1);
    // Cleared so that the sums checked below hold nothing but the bending forces.
    for (Ball *ball : {a, b, c})
        ball->Force() = Vector3D();
    b->ApplyBending();
    const double k1 = 1.0 / 1.8;
    const double k2 = 1.0 / 1.5;
    // The two numbers are dot products: dvP.dvQ = -0.02 and dvQ.dvQ = 0.05. With k1 = 0.5556 and
    // k2 = 0.6667 the bracket is -0.04444, so the force after a step of 0.01 is about -66.8.
    const double f = StiffnessAt120 * 0.01 * (k1 * -0.02 - k2 * 0.05);
    EXPECT_NEAR(b->bending->force, f, 1e-9 * std::fabs(f));
    const Vector3D dvQ(-0.1, 0.2, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c->Force().Component(i), -k1 * f * dvQ.Component(i), 1e-9);
        EXPECT_NEAR(a->Force().Component(i), k2 * f * dvQ.Component(i), 1e-9);
        // The middle ball takes the opposite of the other two together: -k1 + k2 + (k1 - k2) = 0,
        // so bending adds no net force.
        EXPECT_NEAR(b->Force().Component(i), (k1 - k2) * f * dvQ.Component(i), 1e-9);
    }
}

TEST_F(BallBendingTest, PairsGoWithTheirBondsAndContacts) {
    Build(120.0);
    ASSERT_TRUE(b->SetBending(0.5));
    EXPECT_TRUE(BendingPairCount::AnyLive());
    toA->Bonded() = 0;
    b->ApplyBending();
    EXPECT_EQ(b->bending, nullptr) << "a lost bond frees the pair";
    EXPECT_FALSE(BendingPairCount::AnyLive());
    // The bond is restored and the pair made again, so that deleting the contact is tested apart
    // from losing the bond.
    toA->Bonded() = 1;
    ASSERT_TRUE(b->SetBending(0.5));
    Contact::Delete(toA, true);
    EXPECT_EQ(b->bending, nullptr) << "a deleted contact takes its pairs";
    EXPECT_FALSE(BendingPairCount::AnyLive());
}
