/*
 * Tests the contact between two disks in the plane: its force laws, friction limit, bond breakage,
 * touching and active checks, the dropping of far contacts and the strain energy. A disk enters
 * the model and finds its contacts while it is constructed, so its stiffness is set afterwards and
 * the contact has to be renewed before a law runs. The tests run the law directly, without a
 * cycle, so a disk moves only where a test moves it.
 */
#include "model2d/contacts/Contact.h"

#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>

namespace model2d {

namespace {

class PlaneContactTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        // No cycle runs here to choose a time step, and the sliding test needs one: its shear
        // grows by stiffness times velocity times this step.
        ModelState::Instance().timestep = 1e-3;
    }

    static int32_t ContactCount() { return ContactList::Instance().Count(); }

    // The one contact of the model, its properties renewed from its disks.
    static Contact &OnlyContact() {
        // A fatal ASSERT can stand only in a function returning void, so the count is checked with
        // EXPECT.
        EXPECT_EQ(ContactCount(), 1);
        Contact &contact = *ContactList::Instance().First();
        contact.UpdateProperties();
        return contact;
    }

    static void RunLaw(Contact &contact) { contact.end2->ForceDisplacement(contact); }

    // Two disks of radius 1 at (0, 0) and (x, 0), each of the normal and shear stiffness given.
    static void TwoDisks(double x, double kn, double ks = 0.0, uint8_t hertz = 0) {
        for (const Vector2D &centre : {Vector2D(0, 0), Vector2D(x, 0)}) {
            // The second disk makes the contact here, before its own kn and ks are set below.
            Ball *disk = new Ball(centre, 1.0, 0, hertz, 0, 1000);
            disk->kn = kn;
            disk->ks = ks;
        }
    }
};

// Exact comparison works because callers pass the very literal the disk was placed with; once a
// disk is moved, its old x no longer finds it.
Ball &DiskAt(double x) {
    for (Ball *b = BallList::Instance().First(); b != nullptr; b = BallList::Next(b))
        if (b->position.x == x)
            return *b;
    throw 0;
}

} // namespace

TEST_F(PlaneContactTest, TheLinearLawPushesTheDisksApart) {
    TwoDisks(1.9, 2e6);
    Contact &contact = OnlyContact();
    // Two springs of 2e6 in series give 1e6, and the overlap 2 - 1.9 = 0.1 then gives the force
    // 1e5.
    EXPECT_EQ(contact.kn, 1e6);
    RunLaw(contact);
    EXPECT_NEAR(contact.normalForce, 1e5, 1e-6);
    EXPECT_NEAR(DiskAt(1.9).force.x, 1e5, 1e-6);
    EXPECT_NEAR(DiskAt(0).force.x, -1e5, 1e-6);
    EXPECT_EQ(DiskAt(0).force.y, 0.0);
    EXPECT_NEAR(contact.point.x, 0.95, 1e-12);
    EXPECT_NEAR(contact.point.y, 0.0, 1e-12);

    // Apart, unbonded: the forces are cleared and nothing reaches the disks.
    Ball &moved = DiskAt(1.9);
    moved.position = Vector2D(2.0, 0);
    moved.force = DiskAt(0).force = Vector2D();
    RunLaw(contact);
    EXPECT_EQ(contact.normalForce, 0.0);
    EXPECT_EQ(moved.force, Vector2D());
    EXPECT_EQ(DiskAt(0).force, Vector2D());
}

TEST_F(PlaneContactTest, TheHertzLaw) {
    TwoDisks(1.99, 0.0, 0.0, 1);
    for (Ball *b = BallList::Instance().First(); b != nullptr; b = BallList::Next(b)) {
        b->MakeRare().shearModulus = 1e8;
        b->MakeRare().poisson = 0.25;
    }
    Contact &contact = OnlyContact();
    EXPECT_EQ(contact.lawKind, 1);
    // With G = 1e8, Poisson's ratio 0.25 and both radii 1, this is 2 G sqrt(2) / (3 (1 - 0.25)) =
    // 1.257079e8.
    EXPECT_NEAR(contact.Rare().hertzNormalCoeff / 1.257079e8, 1.0, 1e-6);
    EXPECT_NEAR(contact.Rare().hertzShearCoeff / 3.226409e5, 1.0, 1e-6);
    RunLaw(contact);
    // The overlap is 0.01, so Fn = 1.257079e8 * 0.01^1.5. The stiffness kn is the tangent, 1.5 *
    // 1.257079e8 * sqrt(0.01), and ks is the shear coefficient times the cube root of Fn, about
    // 50.1.
    EXPECT_NEAR(contact.normalForce / 1.257079e5, 1.0, 1e-5);
    EXPECT_NEAR(contact.kn / 1.885618e7, 1.0, 1e-5);
    EXPECT_NEAR(contact.ks / 1.616244e7, 1.0, 1e-5);
}

TEST_F(PlaneContactTest, AHertzDiskMayNotTouchALinearOne) {
    new Ball(Vector2D(0, 0), 1.0, 0, 1, 0, 1000);
    EXPECT_THROW(new Ball(Vector2D(1.9, 0), 1.0, 0, 0, 0, 1000), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Cannot mix Hertz & linear models");
    // The failed constructor must leave nothing behind: no second disk in the list, no contact,
    // and no link to one in the first disk.
    EXPECT_EQ(BallList::Instance().Count(), 1);
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_EQ(BallList::Instance().First()->contacts, nullptr);
}

// Friction 0.5 and a normal force of 100 hold the shear force at 50, with the shear's sign; the slip
// work is counted only while energy is tracked.
TEST_F(PlaneContactTest, ASlidingContactKeepsItsFrictionLimit) {
    // The contact's kn is 1000, so the overlap of 0.1 gives 100. Its ks is 1e6, so a slip of 1 *
    // 1e-3 adds 1000 a step, far over the limit of 50: it slides from the first step.
    TwoDisks(1.9, 2000.0, 2e6);
    for (Ball *b = BallList::Instance().First(); b != nullptr; b = BallList::Next(b))
        b->friction = 0.5;
    Contact &contact = OnlyContact();
    static_cast<Ball *>(contact.end2)->velocity = Vector2D(0, 1);
    // The untracked pass must come first: frictionWork accumulates, so after a tracked pass it
    // would already be above zero.
    for (const uint8_t energy : {0, 1}) {
        ModelState::Instance().energyOn = energy;
        for (int step = 0; step < 3; ++step) {
            RunLaw(contact);
            EXPECT_NEAR(contact.normalForce, 100.0, 1e-9);
            EXPECT_NEAR(std::abs(contact.shearForce), 50.0, 1e-9);
        }
        EXPECT_EQ(contact.frictionWork > 0.0, energy == 1);
    }
    EXPECT_GT(ModelState::Instance().frictionEnergy, 0.0);
}

TEST_F(PlaneContactTest, ABondPulledToItsStrengthBreaks) {
    TwoDisks(1.9, 2e6, 2e6);
    Contact &contact = OnlyContact();
    ASSERT_TRUE(contact.SetBond(1.0));
    // With the shear strength out of reach, only tension can break the bond.
    contact.MakeRare().s_bond = 1e9;
    Ball &end1 = static_cast<Ball &>(*contact.end1);
    ASSERT_EQ(contact.end2->position, Vector2D(0, 0));
    // Apart by 0.01: a normal force of -1e4, exactly the strength.
    contact.MakeRare().n_bond = -((1.0 + 1.0) - Vector2D(2.01, 0).Length()) * 1e6;
    // The gap of 0.0099 pulls with 9900, just under the strength of 1e4.
    end1.position = Vector2D(2.0099, 0);
    RunLaw(contact);
    EXPECT_TRUE(contact.bonded) << "-Fn below the strength";
    EXPECT_LT(contact.normalForce, -9000.0);
    // The strength was computed from this same 2.01 rather than written as 1e4, so rounding does
    // not separate it from the force; reaching it is enough to break the bond.
    end1.position = Vector2D(2.01, 0);
    CallbacksRun().clear();
    RunLaw(contact);
    EXPECT_FALSE(contact.bonded);
    EXPECT_TRUE(contact.broken);
    EXPECT_EQ(contact.normalForce, 0.0);
    EXPECT_EQ(contact.shearForce, 0.0);
    ASSERT_EQ(CallbacksRun().size(), 1u);
    EXPECT_EQ(CallbacksRun()[0].point, 9);
    EXPECT_EQ(CallbacksRun()[0].contact, &contact);
    EXPECT_EQ(CallbacksRun()[0].value, 0);
}

TEST_F(PlaneContactTest, TouchingAndActive) {
    struct Case {
        double gap;
        bool touching, active;
    };
    for (const Case &c : {Case{0.0, true, true}, Case{2.0 * 4e-7, true, false}, Case{-0.1, true, true}}) {
        Clear();
        // Without stiffness there is no force, so geometry alone decides. A gap of 8e-7 still
        // counts as touching, but active allows no gap.
        TwoDisks(2.0 + c.gap, 0.0);
        Contact &contact = OnlyContact();
        EXPECT_EQ(contact.IsTouching(), c.touching) << c.gap;
        EXPECT_EQ(contact.IsActive(), c.active) << c.gap;
    }
    // Coincident centres never make a contact.
    Clear();
    new Ball(Vector2D(0, 0), 1.0, 0, 0, 0, 1000);
    new Ball(Vector2D(0, 0), 2.0, 0, 0, 0, 1000);
    EXPECT_EQ(ContactCount(), 0);
}

// Each detection drops at most one far, force-free contact.
TEST_F(PlaneContactTest, FarContactsGoOneADetection) {
    new Ball(Vector2D(20, 20), 1.0, 0, 0, 0, 1000);
    Ball *a = new Ball(Vector2D(0, 0), 1.0, 0, 0, 0, 1000);
    Ball *b = new Ball(Vector2D(1.9, 0), 1.0, 0, 0, 0, 1000);
    Ball *c = new Ball(Vector2D(-1.9, 0), 1.0, 0, 0, 0, 1000);
    ASSERT_EQ(ContactCount(), 2);
    b->position = Vector2D(10, 0);
    c->position = Vector2D(0, 10);
    // The positions were assigned directly, so the cells must be told before the next detection.
    CellSpace::Instance().Relist(*b);
    CellSpace::Instance().Relist(*c);
    a->DetectContacts();
    EXPECT_EQ(ContactCount(), 1);
    a->DetectContacts();
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_EQ(a->contacts, nullptr);
}

// Fs²/2ks + Fn²/2kn of each contact with a normal force: 100²/2e4 + 20²/2e3.
TEST_F(PlaneContactTest, StrainEnergyOfTheSprings) {
    TwoDisks(1.9, 2e4, 2e3);
    Contact &contact = OnlyContact();
    contact.normalForce = 100;
    contact.shearForce = -20;
    EXPECT_DOUBLE_EQ(ContactStrainEnergy(), 0.7);
    EXPECT_DOUBLE_EQ(ModelState::Instance().strainEnergy, 0.7);
    // The shear force is still -20, yet without a normal force its energy is not counted either.
    contact.normalForce = 0;
    EXPECT_EQ(ContactStrainEnergy(), 0.0);
}

} // namespace model2d
