#include "model2d/contacts/ParallelBond.h"

#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace model2d {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr double Pi = std::numbers::pi;

class PlaneParallelBondTest : public PlaneFixture {
protected:
    void TearDown() override {
        SetRestoredFile(310, 258);
        PlaneFixture::TearDown();
    }

    // Two touching disks of the radii, the first at the origin, the second on the x axis; their contact.
    static Contact &Pair(double r1, double r2) {
        new Ball(Vector2D(0, 0), r1, 0, 0, 0, 1000);
        new Ball(Vector2D(r1 + r2, 0), r2, 0, 0, 0, 1000);
        Contact *contact = ContactList::Instance().First();
        EXPECT_NE(contact, nullptr);
        contact->normal = Vector2D(1, 0);
        return *contact;
    }

    static ParallelBond &Bond(Contact &contact, double kn, double ks) {
        EXPECT_TRUE(contact.SetParallelBond(1.0));
        ParallelBond &bond = *contact.GetParallelBond();
        bond.kn = kn;
        bond.ks = ks;
        bond.normalStrength = 1e20;
        bond.shearStrength = 1e20;
        return bond;
    }

    static Ball &End(const Contact &contact, int which) {
        return static_cast<Ball &>(which == 1 ? *contact.end1 : *contact.end2);
    }
};

} // namespace

// R = lambda min(r1, r2); a strip 2 R t for a thickness t > 0, else the circle.
TEST_F(PlaneParallelBondTest, SectionFollowsTheDiskThickness) {
    ParallelBond &bond = Bond(Pair(1, 2), 1, 1);
    bond.radiusMultiplier = 0.5;
    struct Case {
        double thickness, area, inertia;
    } cases[] = {{-1.0, Pi / 4, Pi * 0.0625 / 4}, {2.0, 2.0, 2.0 / 3.0 * 2.0 * 0.125}};
    for (const Case &c : cases) {
        ModelState::Instance().diskThickness = c.thickness;
        const BondSection section = bond.Section();
        EXPECT_DOUBLE_EQ(section.radius, 0.5);
        EXPECT_DOUBLE_EQ(section.area, c.area);
        EXPECT_DOUBLE_EQ(section.inertia, c.inertia);
    }
}

// SetParallelBond: none between disks apart, 0.25 by default with the created callback, deleted by 0.
TEST_F(PlaneParallelBondTest, SetParallelBondCreatesAndDeletes) {
    Contact &contact = Pair(1, 1);
    Ball &second = End(contact, contact.end1->position.x == 0 ? 2 : 1);
    second.position.x = 2.5;
    EXPECT_FALSE(contact.SetParallelBond(1.0));
    EXPECT_EQ(contact.GetParallelBond(), nullptr);
    second.position.x = 2.0;
    CallbacksRun().clear();
    EXPECT_TRUE(contact.SetParallelBond(1e6));
    ASSERT_NE(contact.GetParallelBond(), nullptr);
    EXPECT_EQ(contact.GetParallelBond()->radiusMultiplier, 0.25);
    EXPECT_EQ(contact.GetParallelBond()->contact, &contact);
    ASSERT_EQ(CallbacksRun().size(), 1u);
    EXPECT_EQ(CallbacksRun()[0].point, 10);
    EXPECT_EQ(CallbacksRun()[0].contact, &contact);
    EXPECT_TRUE(contact.IsActive());
    // A bonded pair apart keeps its bond until it is deleted.
    second.position.x = 2.5;
    EXPECT_TRUE(contact.SetParallelBond(2e6));
    EXPECT_FALSE(contact.SetParallelBond(0.0));
    EXPECT_EQ(contact.GetParallelBond(), nullptr);
}

// Pure rotation of the second disk turns only the moment, by -I kn dt a step.
TEST_F(PlaneParallelBondTest, RotationChangesOnlyTheMoment) {
    Contact &contact = Pair(1, 2);
    ParallelBond &bond = Bond(contact, 1e6, 1e6);
    bond.radiusMultiplier = 0.5;
    ModelState::Instance().timestep = 1e-3;
    const BondSection section = bond.Section();
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(bond.Advance(PlaneBondStep{}, section, 1.0, 1e-3), BondBreak::None);
        EXPECT_DOUBLE_EQ(bond.moment, -step * section.inertia * 1e6 * 1e-3);
        EXPECT_EQ(bond.normalForce, 0.0);
        EXPECT_EQ(bond.shearForce, 0.0);
    }
}

// The tensile stress reaching the normal strength breaks the bond in tension, tested before shear,
// and the broken bond applies nothing that step.
TEST_F(PlaneParallelBondTest, TensionAtTheStrengthBreaksFirst) {
    Contact &contact = Pair(1, 1);
    ParallelBond &bond = Bond(contact, 1e6, 1e6);
    bond.normalForce = -Pi / 16 * 1000;
    bond.shearForce = 1e6;
    bond.normalStrength = -bond.normalForce / bond.Section().area;
    bond.shearStrength = 1;
    CallbacksRun().clear();
    End(contact, 2).ForceDisplacement(contact);
    EXPECT_EQ(contact.GetParallelBond(), nullptr);
    ASSERT_EQ(CallbacksRun().size(), 1u);
    EXPECT_EQ(CallbacksRun()[0].point, 11);
    EXPECT_EQ(CallbacksRun()[0].value, 0);
    EXPECT_EQ(End(contact, 1).force, Vector2D(0, 0));
    EXPECT_EQ(End(contact, 2).force, Vector2D(0, 0));
}

// With the half flag each disk gets half of the force and moments, its force scale the full force.
TEST_F(PlaneParallelBondTest, HalfFlagHalvesTheLoadsButNotTheScale) {
    Contact &contact = Pair(1, 1);
    contact.normal = Vector2D(0.6, 0.8);
    ParallelBond &bond = Bond(contact, 1e6, 1e6);
    bond.normalForce = 10;
    bond.shearForce = 5;
    bond.moment = 2;
    ModelState::Instance().timestep = 0.0;
    bond.ForceDisplacement(PlaneBondStep{0, 0, 0, 1});
    const Vector2D force(10 * 0.6 - 5 * 0.8, 10 * 0.8 + 5 * 0.6);
    Ball &first = End(contact, 1);
    Ball &second = End(contact, 2);
    EXPECT_DOUBLE_EQ(first.force.x, -force.x / 2);
    EXPECT_DOUBLE_EQ(second.force.y, force.y / 2);
    EXPECT_DOUBLE_EQ(first.moment, -(2 + 5 * 1.0) / 2);
    EXPECT_DOUBLE_EQ(second.moment, -(5 * 1.0 - 2) / 2);
    EXPECT_DOUBLE_EQ(first.forceScale, std::abs(force.x) + std::abs(force.y));
    EXPECT_DOUBLE_EQ(second.forceScale, std::abs(force.x) + std::abs(force.y));
}

// Two disks pulled apart at 1 per second: Fn = -A kn t, tensile stress 1000 after ten steps of 1e-4,
// broken in the eleventh against a strength of 1050; with disks of thickness 2, A = 1.
TEST_F(PlaneParallelBondTest, PulledPairBreaksAtItsStrength) {
    for (double thickness : {-1.0, 2.0}) {
        Clear();
        ModelState::Instance().diskThickness = thickness;
        ModelState::Instance().timestep = 1e-4;
        Contact &contact = Pair(1, 1);
        ParallelBond &bond = Bond(contact, 1e6, 1e6);
        bond.normalStrength = 1050;
        const double area = bond.Section().area;
        Ball &first = End(contact, 1);
        Ball &second = End(contact, 2);
        first.velocity = Vector2D(first.position.x < second.position.x ? -0.5 : 0.5, 0);
        second.velocity = -1.0 * first.velocity;
        for (int step = 0; step < 10; ++step)
            second.ForceDisplacement(contact);
        EXPECT_NEAR(bond.normalForce, -area * 1e6 * 1e-3, 1e-9) << thickness;
        EXPECT_NEAR(bond.normalStress, 1000, 1e-9) << thickness;
        second.ForceDisplacement(contact);
        EXPECT_EQ(contact.GetParallelBond(), nullptr) << thickness;
    }
}

// A bond loads the disk's stress though its contact carries no force, and stiffens the pair its
// dashpot damps: 2 beta sqrt((A kn_b + kn) m*).
TEST_F(PlaneParallelBondTest, BondEntersStressAndDamping) {
    Contact &contact = Pair(1, 1);
    ParallelBond &bond = Bond(contact, 1e6, 0);
    bond.normalForce = 10;
    contact.point = Vector2D(1, 0);
    double sigma[4];
    Ball &origin = End(contact, contact.end1->position.x == 0 ? 1 : 2);
    origin.Stress(sigma);
    EXPECT_DOUBLE_EQ(sigma[0], -10 / Pi);
    EXPECT_EQ(sigma[3], 0.0);

    contact.SetDampingRatios(0.1, 0.0);
    contact.UpdateProperties();
    const double reduced = origin.mass / 2;
    EXPECT_DOUBLE_EQ(contact.normalDampingCoeff, 0.2 * std::sqrt((Pi / 16 * 1e6 + contact.kn) * reduced));
}

// R 0.25, Fn 10, Fs 0, M 1 on kn_b 1e6: the energy by hand for both sections; no normal stiffness, no
// normal or bending energy.
TEST_F(PlaneParallelBondTest, StrainEnergyByHand) {
    Contact &contact = Pair(1, 1);
    ParallelBond &bond = Bond(contact, 1e6, 0);
    bond.normalForce = 10;
    bond.moment = 1;
    struct Case {
        double thickness, kn, energy;
    } cases[] = {{-1.0, 1e6, 4.176226e-4}, {2.0, 1e6, 7.4e-5}, {-1.0, 0.0, 0.0}};
    for (const Case &c : cases) {
        ModelState::Instance().diskThickness = c.thickness;
        bond.kn = c.kn;
        EXPECT_NEAR(BondStrainEnergy(), c.energy, 1e-10);
        EXPECT_EQ(ModelState::Instance().bondEnergy, BondStrainEnergy());
    }
}

// Save, restore, save: the same bytes, the bond back on its contact without the created callback;
// the spare word is not read.
TEST_F(PlaneParallelBondTest, SaveRestoreSaveIsByteIdentical) {
    Contact &contact = Pair(1, 2);
    ParallelBond &bond = Bond(contact, 1e6, 2e6);
    bond.radiusMultiplier = 0.5;
    bond.normalStrength = 3e3;
    bond.shearStrength = 4e3;
    bond.normalForce = -12.5;
    bond.normalStress = 7.25;
    bond.shearStress = 1.5;
    bond.shearForce = 3.75;
    bond.moment = -0.125;
    const Bytes saved = SavedBallsAndContacts();
    CallbacksRun().clear();
    RestoreBallsAndContacts(saved);
    EXPECT_TRUE(CallbacksRun().empty());
    Contact &restored = *ContactList::Instance().First();
    ASSERT_NE(restored.GetParallelBond(), nullptr);
    EXPECT_EQ(restored.GetParallelBond()->contact, &restored);
    EXPECT_EQ(restored.GetParallelBond()->moment, -0.125);
    EXPECT_EQ(SavedBallsAndContacts(), saved);

    // The spare word follows the contact index and the eight reals of the bond's record.
    Bytes spare = saved;
    const Bytes word = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 8 <= spare.size(); ++i) {
        double value = 0;
        std::memcpy(&value, &spare[i], 8);
        if (value == 1.5) {
            at = i + 8;
            break;
        }
    }
    ASSERT_NE(at, 0u);
    spare[at] = 7;
    RestoreBallsAndContacts(spare);
    EXPECT_EQ(SavedBallsAndContacts(), saved);
}

} // namespace model2d
