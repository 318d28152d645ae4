/*
 * Checks what is derived from a ball's contact chain: the neighbour listing, the clean-up when a
 * ball is removed, unlinking, stress and strain energy. Join links two balls by hand and puts the
 * contact point midway between them, so the tests choose the contacts and forces themselves. New
 * contacts go to the head of a ball's chain, and several of the expected orders rest on that.
 */
#include "model/balls/Ball.h"

#include "kernel/console/Console.h"
#include "model/balls/BallListings.h"
#include "model/contacts/Contact.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/ModelFixture.h"

#include <string>

namespace {

class BallContactsTest : public ModelFixture {
protected:
    static Ball *MakeBall(double x, uint32_t id) { return LoneBall(Vector3D(x, 0, 0), 0.5, id); }

    // A contact made by hand: `asking` is its first body.
    static Contact *Join(Ball &asking, Ball &maker) {
        Contact *contact = Contact::Link(asking, maker);
        contact->Point() = (asking.Position() + maker.Position()) * 0.5;
        return contact;
    }

    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

TEST_F(BallContactsTest, NeighbourListingWrapsAfterTenIds) {
    Ball *centre = MakeBall(0, 1);
    // Spaced 10 apart with radius 0.5, so the balls have no contacts beyond those joined here.
    for (uint32_t id = 2; id <= 13; ++id)
        Join(*centre, *MakeBall(10.0 * id, id));
    PrintBallNeighbours(console, nullptr);
    // The chain runs from the newest contact to the oldest, so ids fall from 13 to 2: ten on the
    // first row, the last two on a continuation row.
    std::string expected = " Ball   Neighors...\n"
                           "------  ------ ------ ------ ------ ------ ------ ------ ------ ------ ------\n"
                           "     1      13     12     11     10      9      8      7      6      5      4 \n"
                           "             3      2 \n";
    // Each neighbour has a single contact, the one with ball 1; the padding keeps one-digit and
    // two-digit ids in the same column.
    for (int id = 2; id <= 13; ++id)
        expected += std::string(id < 10 ? "     " : "    ") + std::to_string(id) + "       1 \n";
    EXPECT_EQ(terminal.output, expected);
}

TEST_F(BallContactsTest, RemovingABallDeletesItsContactsAndTheirBendingPairs) {
    Ball *a = MakeBall(0, 1);
    Ball *b = MakeBall(1, 2);
    Ball *c = MakeBall(2, 3);
    Contact *ab = Join(*a, *b);
    Contact *bc = Join(*b, *c);
    // The pair hangs on b, which survives, but it needs the contact with a, so removing a has to
    // reach into b's list.
    b->bending = new BendingPair{nullptr, ab, bc, 0.0, 1.0};
    a->Remove();
    delete a;
    EXPECT_EQ(ContactList::Instance().Count(), 1);
    EXPECT_EQ(b->contacts, bc);
    EXPECT_EQ(b->bending, nullptr);
    EXPECT_EQ(FindBall(1), nullptr);
}

TEST_F(BallContactsTest, UnlinkingKeepsTheRestOfTheChain) {
    Ball *a = MakeBall(0, 1);
    Contact *first = Join(*a, *MakeBall(1, 2));
    Contact *second = Join(*a, *MakeBall(2, 3));
    Contact *third = Join(*a, *MakeBall(3, 4));
    a->UnlinkContact(second);
    EXPECT_EQ(a->contacts, third);
    // The chain was third, second, first; taking out the middle one must join its neighbours.
    EXPECT_EQ(third->NextAt(a), first);
    a->UnlinkContact(second);
    EXPECT_EQ(third->NextAt(a), first) << "a contact not in the chain changes nothing";
    a->UnlinkContact(third);
    a->UnlinkContact(first);
    EXPECT_EQ(a->contacts, nullptr);
    // The contacts stay in the list; the chains of the other ends still hold them.
}

TEST_F(BallContactsTest, StressOfACompressedPair) {
    Ball *a = MakeBall(0, 1);
    Ball *b = MakeBall(1, 2);
    Contact *contact = Join(*a, *b);
    contact->NormalForce() = 10;
    double sigma[3][3];
    a->Stress(sigma);
    const double volume = 4.1887902047863905 * 0.125;
    // The arm from the centre to the contact point is 0.5 and the volume about 0.5236, so a normal
    // force of 10 gives about -9.55: compression is negative.
    EXPECT_DOUBLE_EQ(sigma[0][0], -0.5 / volume * 10);
    EXPECT_EQ(sigma[1][1], 0.0);
    b->Stress(sigma);
    EXPECT_DOUBLE_EQ(sigma[0][0], -0.5 / volume * 10) << "seen from the other ball the normal turns too";
}

TEST_F(BallContactsTest, StrainEnergyOfTheLoadedContacts) {
    Contact *loaded = Join(*MakeBall(0, 1), *MakeBall(1, 2));
    loaded->NormalForce() = 4;
    loaded->SetKn(2);
    loaded->SetKs(1);
    loaded->ShearForce() = Vector3D(1, 1, 0);
    Contact *idle = Join(*MakeBall(5, 3), *MakeBall(6, 4));
    idle->SetKn(1);
    idle->ShearForce() = Vector3D(3, 0, 0);
    // Normal part 4 * 4 / (2 * 2) = 4, shear part 2 / (2 * 1) = 1. The idle contact carries shear
    // but no normal force and adds nothing.
    EXPECT_EQ(ContactStrainEnergy(), 5.0);
    EXPECT_EQ(ModelState::Instance().strainEnergy, 5.0);
}
