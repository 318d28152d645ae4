/*
 * Checks when a ball gains and loses contacts through DetectContacts and CreateContact. Balls are
 * placed at distances on either side of the range limit, or moved past it, and the contact list is
 * examined after each call. Bonded contacts are put beside unbonded ones because a bond keeps a
 * contact that distance alone would drop.
 */
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "tests/model/ModelFixture.h"

namespace {

class BallContactDetectionTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
    }
};

} // namespace

TEST_F(BallContactDetectionTest, RangeIsThreeAndAHalfTolerancesOfGap) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    // Exactly at the limit: two radii of 1 plus 3.47 * 0.25 = 0.8675 of gap. The ball at 2.87 is
    // 0.0025 further out and has to be missed.
    Ball *near = LoneBall(Vector3D(2.8675, 0, 0), 1.0, 2);
    Ball *far = LoneBall(Vector3D(0, 2.87, 0), 1.0, 3);
    Ball *same = LoneBall(Vector3D(0, 0, 0), 1.0, 4);
    EXPECT_EQ(ModelState::Instance().tolerance, 0.25);
    EXPECT_TRUE(a->InRange(*near));
    EXPECT_FALSE(a->InRange(*far));
    EXPECT_FALSE(a->InRange(*same)) << "coincident centres never touch";
    a->DetectContacts();
    EXPECT_NE(FindContact(*a, *near), nullptr);
    EXPECT_EQ(FindContact(*a, *far), nullptr);
    EXPECT_EQ(FindContact(*a, *same), nullptr);
    const Contact *contact = FindContact(*a, *near);
    EXPECT_EQ(contact->End1(), a) << "the asking ball is the first end";
    // The gap runs from the surface at x = 1 to the other surface at 1.8675, so its middle is
    // 1.43375.
    EXPECT_DOUBLE_EQ(contact->Point().x, 1.0 + 0.8675 / 2) << "the middle of the gap";
}

TEST_F(BallContactDetectionTest, OneStaleContactIsDroppedPerDetection) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(0, 10, 0), 1.0, 2);
    Ball *c = LoneBall(Vector3D(0, -10, 0), 1.0, 3);
    Ball *d = LoneBall(Vector3D(10, 0, 0), 1.0, 4);
    Contact::Link(*a, *b);
    Contact::Link(*a, *c);
    // Linked by hand at a gap of 8, far out of range, so nothing but the bond tells this contact
    // from the two before it.
    Contact::Link(*a, *d)->Bonded() = 1;
    // Out of the cells, the other balls are never asked: only the stale rule can drop the contacts.
    for (Ball *other : {b, c, d})
        other->UnmapFromCells();
    a->DetectContacts();
    // Three contacts, two of them stale: the first call leaves 2, the second leaves 1, and the
    // third finds just the bonded one.
    EXPECT_EQ(ContactList::Instance().Count(), 2);
    a->DetectContacts();
    EXPECT_EQ(ContactList::Instance().Count(), 1);
    a->DetectContacts();
    EXPECT_NE(FindContact(*a, *d), nullptr) << "a bonded contact stays";
}

TEST_F(BallContactDetectionTest, AContactOutOfRangeGoesWhenItsBallIsAskedUnlessBonded) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(2.5, 0, 0), 1.0, 2);
    b->CreateContact(*a);
    Contact *contact = FindContact(*a, *b);
    ASSERT_NE(contact, nullptr);
    contact->NormalForce() = 5.0;
    // The distance of 3.0 is beyond the limit of 2.8675, so from here on the bond flag decides
    // whether the contact stays.
    b->Position().x = 3.0;
    contact->Bonded() = 1;
    b->CreateContact(*a);
    EXPECT_EQ(FindContact(*a, *b), contact);
    contact->Bonded() = 0;
    b->CreateContact(*a);
    EXPECT_EQ(FindContact(*a, *b), nullptr) << "whatever its normal force";
}
