/*
 * Follows a parallel bond from its cross-section to its listing. BondSectionOf gives the area and
 * moments of inertia, Advance uses them to add up forces and judge a break, and Update passes the
 * surviving loads on to the two balls. Further tests cover creation and removal through the
 * contact, saving and relinking, strain energy and the printed tables. The contact list and
 * ModelState are singletons shared by the tests, so the fixture resets the list before and after
 * each test and sets the timestep that Update relies on.
 */
#include "model/contacts/bonds/ParallelBond.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// The tolerance is absolute, which suits expected values that are small multiples of pi and lets
// exact zeros be compared too.
void ExpectNear(const Vector3D &actual, const Vector3D &expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

class CountingListener : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++count; }
    int count = 0;
};

// A circular bond of radius 1 (A = pi, I = pi/4, J = pi/2), as between two unit balls with radius
// multiplier 1.
BondSection UnitSection() { return BondSectionOf(1.0, 1.0, 1.0, -1.0); }

TEST(BondSectionTest, CircleOrStripByDiskThickness) {
    // The radius is the multiplier times the smaller ball radius, 0.5 x 1 = 0.5, and a negative
    // thickness selects the circle.
    const BondSection circle = BondSectionOf(0.5, 2.0, 1.0, -1.0);
    EXPECT_DOUBLE_EQ(circle.radius, 0.5);
    EXPECT_DOUBLE_EQ(circle.area, Pi * 0.25);
    EXPECT_DOUBLE_EQ(circle.inertia, Pi * 0.0625 / 4.0);
    EXPECT_DOUBLE_EQ(circle.polar, 2.0 * circle.inertia);
    // A positive thickness t selects a strip of width 2R: area 2 x 0.5 x 0.2 = 0.2 and inertia 2/3
    // x t x R^3, about 0.0167.
    const BondSection strip = BondSectionOf(0.5, 2.0, 1.0, 0.2);
    EXPECT_DOUBLE_EQ(strip.area, 2.0 * 0.5 * 0.2);
    EXPECT_DOUBLE_EQ(strip.inertia, 2.0 / 3.0 * 0.2 * 0.125);
    EXPECT_DOUBLE_EQ(strip.polar, 2.0 * strip.inertia);
}

// Increments over dt = 0.01 with kn = 100, ks = 50: vn = -0.1 compresses (Fn = 0.1 pi), Vs along y
// shears (Fs = -0.1 pi y), the relative spin (0.4, 0, 0.8) twists (Mn = -0.1 pi) and bends
// (Ms = -0.2 pi z). Then sigma = 1 x 0.2 pi / (pi/4) - 0.1 pi / pi = 0.7 and
// tau = 0.1 pi / pi + 1 x 0.1 pi / (pi/2) = 0.3.
struct BreakCase {
    double normalStrength;
    double shearStrength;
    BondBreak expected;
};

TEST(ParallelBondAdvanceTest, IncrementsStressesAndTheBreakOrder) {
    // With sigma = 0.7 and tau = 0.3, a stress that reaches its strength breaks the bond (rows two
    // and three), tension wins when both are exceeded (row four), and strengths slightly above
    // both stresses hold (row five).
    const BreakCase cases[] = {
        {1.0, 1.0, BondBreak::None},    {0.7, 1.0, BondBreak::Tension}, {1.0, 0.3, BondBreak::Shear},
        {0.5, 0.1, BondBreak::Tension}, {0.71, 0.31, BondBreak::None},
    };
    for (const BreakCase &c : cases) {
        // A null contact and a quiet bond are enough here, because Advance works from its
        // arguments and the bond's own fields.
        ParallelBond bond(nullptr, true);
        bond.kn = 100.0;
        bond.ks = 50.0;
        bond.normalStrength = c.normalStrength;
        bond.shearStrength = c.shearStrength;
        BondStep step;
        step.normal = {1, 0, 0};
        step.normalVelocity = -0.1;
        step.shearVelocity = {0, 0.2, 0};
        EXPECT_EQ(bond.Advance(step, UnitSection(), {0.4, 0, 0.8}, 0.01), c.expected) << c.normalStrength;
        // These values are the same for all rows: a break is only reported by the return value,
        // and the forces and stresses of the step stay in the bond.
        EXPECT_NEAR(bond.normalForce, 0.1 * Pi, 1e-12);
        ExpectNear(bond.shearForce, {0, -0.1 * Pi, 0});
        EXPECT_NEAR(bond.twistMoment, -0.1 * Pi, 1e-12);
        ExpectNear(bond.bendMoment, {0, 0, -0.2 * Pi});
        EXPECT_NEAR(bond.maxNormalStress, 0.7, 1e-12);
        EXPECT_NEAR(bond.maxShearStress, 0.3, 1e-12);
    }
}

TEST(ParallelBondAdvanceTest, ZeroStrengthsBreakInTensionOnceTheNormalStressReachesZero) {
    ParallelBond bond(nullptr, true);
    bond.kn = bond.ks = 100.0;
    BondStep step;
    step.normal = {0, 0, 1};
    // Nothing moves, so both stresses are 0 and meet both zero strengths; tension is tested first
    // and is the answer.
    EXPECT_EQ(bond.Advance(step, UnitSection(), {}, 0.01), BondBreak::Tension);
    EXPECT_EQ(bond.maxNormalStress, 0.0);
}

TEST(ParallelBondAdvanceTest, PureCompressionNeverBreaksInTension) {
    ParallelBond bond(nullptr, true);
    bond.kn = bond.ks = 100.0;
    // Only the shear strength is raised, since a shear stress of 0 would already break a zero
    // strength. The tensile strength stays at zero, so the negative normal stress alone keeps the
    // bond whole.
    bond.shearStrength = 1.0;
    BondStep step;
    step.normal = {0, 0, 1};
    step.normalVelocity = -5.0;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bond.Advance(step, UnitSection(), {}, 0.01), BondBreak::None);
    EXPECT_LT(bond.maxNormalStress, 0.0);
    // One step adds kn x A x dt x 5 = 5 pi, so 100 steps give 500 pi; the wider tolerance allows
    // for rounding in the repeated sum.
    EXPECT_NEAR(bond.normalForce, 100 * Pi * 100.0 * 0.01 * 5.0, 1e-6);
}

// v := v - v x r with rotation1 first: (1,0,0) by (0,1,0) gives (1,0,-1), then by (1,0,0) gives
// (1,1,-1); the other order would give (1,0,-1).
TEST(ParallelBondAdvanceTest, StoredVectorsTurnWithRotationOneThenTwo) {
    ParallelBond bond(nullptr, true);
    // The velocities are zero, so the step adds no force and only the rotations act; the high
    // strengths keep the bond from breaking.
    bond.normalStrength = bond.shearStrength = 1e9;
    bond.shearForce = {1, 0, 0};
    bond.bendMoment = {1, 0, 0};
    BondStep step;
    step.normal = {1, 0, 0};
    step.rotation1 = {0, 1, 0};
    step.rotation2 = {1, 0, 0};
    bond.Advance(step, UnitSection(), {}, 0.01);
    // The x component along the contact normal survives, so Advance turns the shear force without
    // projecting it back onto the contact plane.
    ExpectNear(bond.shearForce, {1, 1, -1});
    ExpectNear(bond.bendMoment, {1, 1, -1});
}

// Two touching unit balls on the x axis, with their contact at (1, 0, 0) and a timestep of 0.01,
// so the expected loads stay simple multiples of pi.
class ParallelBondTest : public ModelFixture {
protected:
    void SetUp() override {
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        a = MakeBall(1, {0, 0, 0});
        b = MakeBall(2, {2, 0, 0});
        contact = Contact::Link(*a, *b);
        contact->Announce();
        contact->Point() = {1, 0, 0};
        ModelState::Instance().timestep = 0.01;
    }
    void TearDown() override {
        // Contacts point at their balls, so the list is emptied before the base fixture takes the
        // model down.
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
    }

    static Ball *MakeBall(int32_t id, Vector3D centre) {
        auto *ball = LoneBall(centre, 1.0, id);
        ball->kn = ball->ks = 1e6;
        return ball;
    }

    // A bond of radius multiplier 1 with kn = ks = 100 and strengths that hold.
    ParallelBond &Bond() {
        EXPECT_TRUE(contact->SetParallelBond(1.0));
        ParallelBond &bond = *contact->GetParallelBond();
        // A new bond gets the multiplier 0.25 whatever value is passed to SetParallelBond, so 1 is
        // written here to match UnitSection.
        bond.radiusMultiplier = 1.0;
        bond.kn = bond.ks = 100.0;
        // Zero strengths would break the bond at its first step.
        bond.normalStrength = bond.shearStrength = 1e9;
        return bond;
    }

    // Approach along x at 0.1 and shear along y at 0.1 over one step of 0.01: Fn = 0.1 pi and
    // Fs = -0.1 pi y on ball 2.
    static BondStep Step() {
        BondStep step;
        step.normal = {1, 0, 0};
        step.normalVelocity = -0.1;
        step.shearVelocity = {0, 0.1, 0};
        // Both arms point along +x: from the centre of ball 1 to the contact, and from the contact
        // to the centre of ball 2.
        step.arm1 = {1, 0, 0};
        step.arm2 = {1, 0, 0};
        return step;
    }

    Ball *a = nullptr;
    Ball *b = nullptr;
    Contact *contact = nullptr;
};

TEST_F(ParallelBondTest, SetParallelBondRules) {
    CountingListener listener;
    SubscribeParallelBondsChanged(listener, 0);
    EXPECT_FALSE(contact->SetParallelBond(0.0));
    EXPECT_EQ(contact->GetParallelBond(), nullptr);
    // A positive value only asks for a bond to exist: 5.0 is not kept as the multiplier, and a
    // second call on a bonded contact succeeds without another notice.
    EXPECT_TRUE(contact->SetParallelBond(5.0));
    ASSERT_NE(contact->GetParallelBond(), nullptr);
    EXPECT_EQ(contact->GetParallelBond()->contact, contact);
    EXPECT_EQ(contact->GetParallelBond()->radiusMultiplier, 0.25);
    EXPECT_EQ(listener.count, 1);
    EXPECT_TRUE(contact->SetParallelBond(2.0));
    EXPECT_EQ(listener.count, 1);
    // Zero or a negative value removes the bond and returns false, and this removal sends no
    // notice, unlike a break.
    EXPECT_FALSE(contact->SetParallelBond(-1.0));
    EXPECT_EQ(contact->GetParallelBond(), nullptr);
    EXPECT_EQ(listener.count, 1);

    Ball *far = MakeBall(3, {0, 5, 0});
    Contact *apart = Contact::Link(*a, *far);
    apart->Announce();
    // The centres are 5 apart and the radii add up to 2, so the gap rules out a bond.
    EXPECT_FALSE(apart->SetParallelBond(1.0));
    EXPECT_EQ(apart->GetParallelBond(), nullptr);
    // A quiet bond (a contact moved between processes) is owned at once and announced nowhere.
    auto *quiet = new ParallelBond(apart, true);
    EXPECT_EQ(apart->GetParallelBond(), quiet);
    EXPECT_EQ(listener.count, 1);
}

TEST_F(ParallelBondTest, NormalStiffnessAndThermalForceUseTheBondArea) {
    EXPECT_EQ(contact->ParallelBondNormalStiffness(), 0.0);
    ParallelBond &bond = Bond();
    EXPECT_DOUBLE_EQ(contact->ParallelBondNormalStiffness(), 100.0 * Pi);
    // The argument is scaled by kn and the area: 0.5 x 100 x pi = 50 pi.
    bond.AddNormalForce(0.5);
    EXPECT_DOUBLE_EQ(bond.normalForce, 50.0 * Pi);
    // The thickness is read at the time of the call, so the existing bond turns into a strip of
    // area 2 x 1 x 0.5 = 1 without being rebuilt.
    ModelState::Instance().diskThickness = 0.5;
    EXPECT_DOUBLE_EQ(contact->ParallelBondNormalStiffness(), 100.0 * 2.0 * 0.5);
}

TEST_F(ParallelBondTest, UpdateLoadsBothBallsAndTheStiffnessSums) {
    Bond();
    // Stiffness is added to the balls only while this flag is set.
    ModelState::Instance().stiffnessDue = 1;
    contact->GetParallelBond()->Update(Step());
    const double f = 0.1 * Pi;
    ExpectNear(b->Force(), {f, -f, 0});
    ExpectNear(a->Force(), {-f, f, 0});
    // The shear couple turns both balls the same way: arm x F = (0, 0, -f) for each.
    ExpectNear(a->Moment(), {0, 0, f});
    ExpectNear(b->Moment(), {0, 0, f});
    // The scale adds the sizes of the normal and shear forces, f + f, rather than taking the
    // length of their resultant.
    EXPECT_NEAR(a->ForceScale(), 2 * f, 1e-12);
    // A kn = A ks = 100 pi, I kn = 25 pi, J ks = 50 pi, unit radii.
    for (Ball *ball : {a, b}) {
        ExpectNear(ball->StiffnessSum(), {100 * Pi, 100 * Pi, 100 * Pi});
        ExpectNear(ball->RotStiffnessSum(), {50 * Pi, 125 * Pi, 125 * Pi});
    }
}

TEST_F(ParallelBondTest, HalfLoadsAndNoStiffnessSumsWithoutANewTimestep) {
    Bond();
    ModelState::Instance().stiffnessDue = 0;
    BondStep step = Step();
    step.half = 1;
    contact->GetParallelBond()->Update(step);
    // Half of the 0.1 pi that the bond itself carries.
    const double f = 0.05 * Pi;
    ExpectNear(b->Force(), {f, -f, 0});
    ExpectNear(a->Moment(), {0, 0, f});
    // The force scale is not halved: it stays at 0.1 pi + 0.1 pi.
    EXPECT_NEAR(b->ForceScale(), 0.2 * Pi, 1e-12);
    ExpectNear(a->StiffnessSum(), {});
    ExpectNear(b->RotStiffnessSum(), {});
}

TEST_F(ParallelBondTest, BreakingDestroysTheBondAndLeavesTheBallsUnloaded) {
    ParallelBond &bond = Bond();
    bond.normalStrength = 0.0;
    CountingListener listener;
    SubscribeParallelBondsChanged(listener, 0);
    BondStep step = Step();
    // Opening at 0.1 gives Fn = -0.1 pi and sigma = 0.1, which is above the zero strength.
    step.normalVelocity = 0.1; // opening: tension
    // Update destroys the bond when it breaks, so the reference must not be used after this call.
    bond.Update(step);
    EXPECT_EQ(contact->GetParallelBond(), nullptr);
    EXPECT_EQ(listener.count, 1);
    ExpectNear(a->Force(), {});
    ExpectNear(b->Force(), {});
    // Without a bond the call does nothing, and listeners hear nothing.
    BreakParallelBond(*contact, BondBreak::Shear);
    EXPECT_EQ(listener.count, 1);
}

TEST_F(ParallelBondTest, SaveWrites128BytesWithAZeroWordAndRestoreRelinksByIndex) {
    ParallelBond &bond = Bond();
    // Distinct values make a field that is swapped or skipped show up after the restore.
    bond.normalForce = 6.0;
    bond.maxNormalStress = 7.0;
    bond.maxShearStress = 8.0;
    bond.shearForce = {9, 10, 11};
    bond.twistMoment = 12.0;
    bond.bendMoment = {13, 14, 15};
    contact->SetIndex(1);
    TempSaveFile file("parallel_bond.bin");
    bond.Save(*file.Writer());
    // The index takes 4 bytes and eight doubles reach offset 68; the zero word fills 68 to 72, and
    // seven doubles for shear force, twist and bending end at 128.
    ASSERT_EQ(file.Size(), 128u);
    std::vector<char> bytes;
    {
        std::ifstream in(file.path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    int32_t index = 0;
    std::memcpy(&index, bytes.data(), 4);
    EXPECT_EQ(index, 1);
    // Starting from -1 proves that the zero was read from the file.
    int32_t zero = -1;
    std::memcpy(&zero, bytes.data() + 68, 4);
    EXPECT_EQ(zero, 0);
    double first = 0.0;
    std::memcpy(&first, bytes.data() + 72, 8);
    EXPECT_EQ(first, 9.0);

    CountingListener listener;
    SubscribeParallelBondsChanged(listener, 0);
    // The false argument makes construction notify listeners, even for a bond that has no contact
    // yet.
    ParallelBond *restored = new ParallelBond(nullptr, false);
    EXPECT_EQ(listener.count, 1);
    restored->Restore(*file.Reader());
    EXPECT_EQ(restored->radiusMultiplier, 1.0);
    EXPECT_EQ(restored->kn, 100.0);
    EXPECT_EQ(restored->ks, 100.0);
    EXPECT_EQ(restored->normalStrength, 1e9);
    EXPECT_EQ(restored->shearStrength, 1e9);
    EXPECT_EQ(restored->normalForce, 6.0);
    EXPECT_EQ(restored->maxNormalStress, 7.0);
    EXPECT_EQ(restored->maxShearStress, 8.0);
    EXPECT_EQ(restored->shearForce, Vector3D(9, 10, 11));
    EXPECT_EQ(restored->twistMoment, 12.0);
    EXPECT_EQ(restored->bendMoment, Vector3D(13, 14, 15));

    // Relink finds the contact at the saved position of the restored contact list.
    TempSaveFile listFile("parallel_bond_list.bin");
    ContactList::Instance().Save(*listFile.Writer());
    // This bond was built without a contact to own it, so the test deletes it.
    delete restored;
    // Dropping the original contact and its bond ensures that what is found next came from the
    // file.
    ContactList::Instance().Reset();
    SetRestoredFile(310, 258);
    ContactList::Instance().Restore(*listFile.Reader());
    Contact *first_contact = ContactList::Instance().First();
    ASSERT_NE(first_contact, nullptr);
    ASSERT_NE(first_contact->GetParallelBond(), nullptr);
    first_contact->GetParallelBond()->Relink();
    EXPECT_EQ(first_contact->GetParallelBond()->contact, first_contact);
    EXPECT_EQ(first_contact->GetParallelBond()->normalForce, 6.0);
    List::FreeIndexTables();
    // Only the bond was relinked, not the contact, so its ends are cleared before TearDown resets
    // the list.
    first_contact->End1() = first_contact->End2() = nullptr;
}

TEST_F(ParallelBondTest, ADamagedIndexCannotGiveTheBondToAnotherContact) {
    Contact restored;
    auto *bond = new ParallelBond(nullptr, true);
    restored.AttachParallelBond(bond);
    // The saved index names the fixture's contact, the first of the list.
    bond->contact = reinterpret_cast<Contact *>(uintptr_t{1});
    SetRestoredFile(310, 258);
    restored.Relink();
    // The contact that holds the bond wins over the index stored in it, so ownership cannot move.
    EXPECT_EQ(bond->contact, &restored);
    EXPECT_EQ(contact->GetParallelBond(), nullptr);
}

TEST_F(ParallelBondTest, StrainEnergyOfTheBondSprings) {
    ParallelBond &bond = Bond();
    bond.normalForce = 2.0;
    bond.shearForce = {0, 3, 0};
    bond.twistMoment = 4.0;
    bond.bendMoment = {0, 0, 5};
    // A = pi, I = pi/4: 9/(200 pi) + 16/(100 pi) + 4/(200 pi) + 25/(50 pi).
    const double expected = (9.0 / 200 + 16.0 / 100 + 4.0 / 200 + 25.0 / 50) / Pi;
    // Each term is load squared over twice its stiffness; twist, for example, gives 16 / (2 x 100
    // x pi/2) = 16 / (100 pi). The total is 0.725 / pi.
    EXPECT_NEAR(BondStrainEnergy(), expected, 1e-12);
    EXPECT_NEAR(ModelState::Instance().bondEnergy, expected, 1e-12);
}

class BondListingTest : public ParallelBondTest {
protected:
    // Each object takes the address of the one before it, so the members must stay declared in
    // this order: terminal, console, input, command.
    BondListingTest() : console(&terminal), input(&console), command(&input) {
        console.SetPagination(false);
        input.SetEcho(false);
    }

    std::string Print(const char *line) {
        terminal.lines.emplace_back(line);
        EXPECT_FALSE(command.ReadLine(String("P>")));
        // Clearing after the line is read drops the prompt, so the returned text holds the listing
        // alone.
        terminal.output.clear();
        PrintParallelBonds(command, console, nullptr);
        return terminal.output;
    }

    RecordingTerminal terminal;
    Console console;
    InputStack input;
    Command command;
};

TEST_F(BondListingTest, FourTablesAndThePositionTableByDefault) {
    ParallelBond &bond = Bond();
    bond.normalForce = -50.0;
    bond.shearForce = {0, 1.5, 0};
    bond.bendMoment = {0, 0, 2};
    bond.twistMoment = 3.0;
    bond.maxNormalStress = 15.9;
    const std::string heading = "  Bond data ...\n";
    const std::string position =
        heading + "ball-1 ball-2    pb_kn       pb_ks     pb_radius   Position\n"
                  "------ ------ ----------- ----------- -----------  ---------------------\n"
                  "     1      2   1.000e+02   1.000e+02   1.000e+00 (  1.000e+00,  0.000e+00,  "
                  "0.000e+00)\n";
    EXPECT_EQ(Print(""), position);
    EXPECT_EQ(Print("position"), position);
    // One letter is enough to choose a table, and the normal force is printed with its stored
    // sign, here negative for tension.
    EXPECT_EQ(Print("f"), heading + "ball-1 ball-2   Normal       Shear\n"
                                    "------ ------ -----------  -----------\n"
                                    "     1      2  -5.000e+01 (  0.000e+00,  1.500e+00,  0.000e+00)\n");
    EXPECT_EQ(Print("moment"), heading + "ball-1 ball-2                Moment                    T-Mom\n"
                                         "------ ------  ----------- ----------- -----------  -----------\n"
                                         "     1      2 (  0.000e+00,  0.000e+00,  2.000e+00)   3.000e+00\n");
    EXPECT_EQ(Print("stress"), heading + "ball-1 ball-2   n-stress    s-stress    pb_nstr     pb_sstr\n"
                                         "------ ------ ----------- ----------- ----------- -----------\n"
                                         "     1      2   1.590e+01   0.000e+00   1.000e+09   1.000e+09\n");
    EXPECT_THROW(Print("foo"), CommandExcept);
    contact->SetParallelBond(0.0);
    // The contact still exists but has no bond, so the headings are printed without a row.
    EXPECT_EQ(Print("force"), heading + "ball-1 ball-2   Normal       Shear\n"
                                        "------ ------ -----------  -----------\n");
}

} // namespace
