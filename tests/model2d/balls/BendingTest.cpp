#include "kernel/core/TVRExcept.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>
#include <numbers>

namespace model2d {

namespace {

class DiskBendingTest : public PlaneFixture {
protected:
    // A disk of radius 1 at the centre, far from the others.
    static Ball &Disk(double x, double y, int32_t id) {
        return *new Ball(Vector2D(x, y), 1.0, id, 0, 0, 1000);
    }

    // A bonded contact of the centre disk (its first end) with the other, its normal given.
    static Contact &Bond(Ball &centre, Ball &other, const Vector2D &normal) {
        Contact *contact = Contact::Link(centre, other);
        contact->normal = normal;
        contact->kn = 1e6;
        contact->bonded = 1;
        return *contact;
    }

    static int Pairs(const Ball &disk) {
        int count = 0;
        for (const BendingPair *pair = disk.bending; pair != nullptr; pair = pair->next)
            ++count;
        return count;
    }
};

} // namespace

// Bonds at 90 degrees make no pair (g = 0); at 180 degrees one pair with k = 0 (g = -1); 0 frees it.
TEST_F(DiskBendingTest, PairsOfBondsAtObtuseAngles) {
    Ball &centre = Disk(0, 0, 1);
    Ball &right = Disk(10, 0, 2);
    Ball &up = Disk(0, 10, 3);
    Ball &left = Disk(-10, 0, 4);
    Bond(centre, right, Vector2D(1, 0));
    Contact &upward = Bond(centre, up, Vector2D(0, 1));
    EXPECT_FALSE(centre.SetBending(1.0));
    EXPECT_EQ(Pairs(centre), 0);

    Contact &leftward = Bond(centre, left, Vector2D(-1, 0));
    EXPECT_TRUE(centre.SetBending(1.0));
    ASSERT_EQ(Pairs(centre), 1);
    EXPECT_EQ(centre.bending->stiffness, 0.0);

    // At 120 degrees the existing pair takes x R² kn |g| sqrt(1 - g²) = 2 · 1 · 1e6 · 0.5 · sqrt(0.75).
    const double c = std::cos(2 * std::numbers::pi / 3);
    const double s = std::sin(2 * std::numbers::pi / 3);
    leftward.normal = Vector2D(c, s);
    EXPECT_TRUE(centre.SetBending(2.0));
    EXPECT_NEAR(centre.bending->stiffness, 2e6 * 0.5 * std::sqrt(0.75), 1e-6);

    // A pair goes with either contact.
    Contact::Delete(&upward, true);
    EXPECT_EQ(Pairs(centre), 1);
    Contact::Delete(&leftward, true);
    EXPECT_EQ(Pairs(centre), 0);
    EXPECT_FALSE(centre.SetBending(0.0));
}

// A deleted disk leaves the model with its contacts: the neighbour's pair that named one goes, and a
// disk deleted with pairs of its own leaves its neighbours without contacts.
TEST_F(DiskBendingTest, ADeletedDiskTakesItsContactsAndTheirPairsAlong) {
    Ball &centre = Disk(0, 0, 1);
    Ball &right = Disk(10, 0, 2);
    Ball &left = Disk(-10, 0, 3);
    Bond(centre, right, Vector2D(1, 0));
    Bond(centre, left, Vector2D(-1, 0));
    ASSERT_TRUE(centre.SetBending(1.0));
    left.Remove();
    delete &left;
    EXPECT_EQ(Pairs(centre), 0);
    EXPECT_EQ(ContactList::Instance().Count(), 1);
    EXPECT_EQ(BallList::Instance().Count(), 2);

    Ball &other = Disk(-10, 0, 4);
    Bond(centre, other, Vector2D(-1, 0));
    ASSERT_TRUE(centre.SetBending(1.0));
    centre.Remove();
    delete &centre;
    EXPECT_EQ(right.contacts, nullptr);
    EXPECT_EQ(other.contacts, nullptr);
    EXPECT_EQ(ContactList::Instance().Count(), 0);
    EXPECT_EQ(BallList::Instance().Count(), 2);
}

// Only the first 50 bonded contacts of the chain count: the 51st, opposite all others, makes no pair.
TEST_F(DiskBendingTest, TheFiftyFirstBondIsNotConsidered) {
    Ball &centre = Disk(0, 0, 1);
    Bond(centre, Disk(-10, 0, 2), Vector2D(-1, 0));
    for (int32_t i = 0; i < 50; ++i)
        Bond(centre, Disk(10 + 3 * i, 0, 3 + i), Vector2D(1, 0));
    EXPECT_FALSE(centre.SetBending(1.0));
    EXPECT_EQ(Pairs(centre), 0);
}

// A contact of the chain that does not name the disk is a damaged structure.
TEST_F(DiskBendingTest, AForeignContactInTheChainIsCorrupt) {
    Ball &centre = Disk(0, 0, 1);
    Ball &a = Disk(10, 0, 2);
    Ball &b = Disk(20, 0, 3);
    Contact &foreign = Bond(a, b, Vector2D(1, 0));
    Contact *own = centre.contacts;
    centre.contacts = &foreign;
    EXPECT_THROW(centre.SetBending(1.0), TVRExcept);
    centre.contacts = own;
}

// Two neighbours at 180 degrees moving opposite ways across the bonds turn the line and do not bend
// it; moving the same way they do, and the pushes balance.
TEST_F(DiskBendingTest, ApplyBendingPushesTheNeighboursAcross) {
    ModelState::Instance().timestep = 1e-3;
    Ball &centre = Disk(0, 0, 1);
    Ball &right = Disk(10, 0, 2);
    Ball &left = Disk(-10, 0, 3);
    Bond(centre, right, Vector2D(1, 0));
    Bond(centre, left, Vector2D(-1, 0));
    ASSERT_TRUE(centre.SetBending(1.0));
    centre.bending->stiffness = 1e4;
    right.velocity = Vector2D(0, 1);
    left.velocity = Vector2D(0, -1);
    centre.ApplyBending();
    EXPECT_EQ(centre.bending->force, 0.0);

    left.velocity = Vector2D(0, 1);
    centre.ApplyBending();
    // The pair's first contact is the later bond (the chain's front): P the left disk, u = (-1, 0),
    // w = (1, 0). M = k dt (-1/2 - 1/2) = -10; P gets M/2 (0, 1), Q M/2 (0, 1).
    EXPECT_DOUBLE_EQ(centre.bending->force, -10.0);
    EXPECT_DOUBLE_EQ(right.force.y, -5.0);
    EXPECT_DOUBLE_EQ(left.force.y, -5.0);
    EXPECT_DOUBLE_EQ(centre.force.y, 10.0);

    // A pair whose bonds are gone is freed at the next step.
    right.contacts->bonded = 0;
    centre.ApplyBending();
    EXPECT_EQ(Pairs(centre), 0);
}

// The middle disk of a straight chain along x, 100 at both contacts at their points 0.95 from it:
// σxx = -2 · 0.95 · 100 / π, the rest 0.
TEST_F(DiskBendingTest, StressOfTheMiddleDiskOfAChain) {
    Disk(-1.9, 0, 1);
    Ball &middle = Disk(0, 0, 2);
    Disk(1.9, 0, 3);
    int contacts = 0;
    for (Contact *c = middle.contacts; c != nullptr; c = c->NextAt(&middle)) {
        c->normalForce = 100;
        c->point = Vector2D(c->OtherEnd(&middle)->position.x / 2.0, 0);
        ++contacts;
    }
    ASSERT_EQ(contacts, 2);
    double sigma[4];
    middle.Stress(sigma);
    EXPECT_NEAR(sigma[0], -60.47888, 1e-5);
    EXPECT_NEAR(sigma[0], -2 * 0.95 * 100 / std::numbers::pi, 1e-12);
    EXPECT_EQ(sigma[1], 0.0);
    EXPECT_EQ(sigma[2], 0.0);
    EXPECT_EQ(sigma[3], 0.0);
}

} // namespace model2d
