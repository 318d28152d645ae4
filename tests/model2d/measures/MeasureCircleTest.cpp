/*
 * Checks the porosity, stress, coordination, sliding fraction, strain rate and saved form of a
 * measurement circle against values worked out by hand for small disk layouts. A test places
 * disks, whose contacts arise as overlapping disks are made, lays a circle over them, runs a
 * computation and reads the result from the circle's fields. Porosity, stress and strain rate also
 * carry a stamp of the step they were computed at. Disks, contacts, circles and the restored-file
 * setting are shared by the whole process, so the fixture resets them after each test.
 */
#include "model2d/measures/MeasureCircle.h"

#include "kernel/core/TVRExcept.h"
#include "model/clumps/ClumpCommandOf.h"
#include "model/measures/MeasureWalksOf.h"
#include "model/module/ModelServices.h"
#include "model2d/measures/MeasureList.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace model2d {

namespace {

constexpr double Pi = std::numbers::pi;

class MeasureCircleTest : public PlaneFixture {
protected:
    void TearDown() override {
        MeasureList::Instance().Reset();
        // The save test sets these numbers to 300 and 42; putting them back keeps a later test
        // from restoring in the old layout.
        SetRestoredFile(310, 258);
        PlaneFixture::TearDown();
    }

    static MeasureCircle &Circle(double x, double y, double radius) {
        MeasureList &list = MeasureList::Instance();
        // The id is raised before use, so several circles made in one test get different ids.
        auto *circle = new MeasureCircle(++list.highestId);
        circle->center = Vector2D(x, y);
        circle->radius = radius;
        return *circle;
    }

    static Ball &Disk(double x, double y, double radius = 1.0, double kn = 0.0) {
        Ball *disk = new Ball(Vector2D(x, y), radius, 0, 0, 0, 1000);
        disk->kn = kn;
        return *disk;
    }

    static double Porosity(MeasureCircle &circle) {
        // ComputePorosity keeps a value stamped at the current step, so without this a second
        // reading in the same test would miss the disks added since the first.
        circle.Invalidate();
        circle.ComputePorosity();
        return circle.porosity;
    }

    // Every contact's properties from its disks, and its force from the linear law.
    static void LoadContacts() {
        ContactList::Instance().ForEach([](Contact &contact) {
            contact.UpdateProperties();
            contact.end2->ForceDisplacement(contact);
        });
    }

    // Three disks of radius 1 along x, 1.9 apart, pressed at 100 in both contacts.
    static void StressedChain() {
        // Neighbours overlap by 2 - 1.9 = 0.1. Two stiffnesses of 2000 in series make 1000, and
        // 1000 · 0.1 gives the force of 100. The end disks are 3.8 apart and do not touch.
        for (const double x : {-1.9, 0.0, 1.9})
            Disk(x, 0, 1.0, 2000.0);
        LoadContacts();
    }
};

} // namespace

TEST_F(MeasureCircleTest, TheLensOfTwoCirclesIsTheirSharedArea) {
    EXPECT_NEAR(LensArea(1, 2, 2), 1.403066, 1e-6);
    EXPECT_NEAR(LensArea(2, 1, 2), 1.403066, 1e-6) << "symmetric";
    EXPECT_EQ(LensArea(1, 1, 2), 0.0) << "touching";
    // The result jumps at distance zero: coincident centres give 0, while a distance of 1e-9 gives
    // the whole disk, Pi.
    EXPECT_EQ(LensArea(1, 1, 0), 0.0) << "one centre";
    EXPECT_NEAR(LensArea(1, 1, 1e-9), Pi, 1e-6) << "nearly one disk";
}

TEST_F(MeasureCircleTest, PorosityCountsTheDiskAreasInsideTheCircle) {
    MeasureCircle &circle = Circle(0, 0, 2);
    EXPECT_EQ(Porosity(circle), 1.0) << "empty";
    Disk(3, 0);
    EXPECT_EQ(Porosity(circle), 1.0) << "a disk touching from outside adds nothing";
    Disk(2, 0);
    // The disks at x = 2 and x = 3 overlap too, but their contact point (2.5, 0) is outside the
    // circle, so nothing is taken off for it.
    EXPECT_NEAR(Porosity(circle), 1.0 - 1.403066 / (4 * Pi), 1e-7);
    EXPECT_NEAR(Porosity(circle), 0.8883, 5e-5);
    Disk(-0.5, 0, 0.5);
    EXPECT_NEAR(Porosity(circle), 1.0 - (1.403066 + Pi / 4) / (4 * Pi), 1e-7) << "a disk all inside";
}

// The walk stops at a disk holding the whole circle; its neighbour's overlap is not taken off it.
TEST_F(MeasureCircleTest, ACircleInsideOneDiskIsAllSolid) {
    Disk(0, 0);
    Disk(1.5, 0);
    ASSERT_EQ(ContactList::Instance().Count(), 1);
    MeasureCircle &circle = Circle(0, 0, 0.9);
    // The contact point (0.75, 0) is inside the radius of 0.9, so the overlap would qualify to be
    // taken off; only the early stop makes the porosity exactly 0.
    ASSERT_TRUE(circle.HoldsStrictly(ContactList::Instance().First()->Point()));
    EXPECT_EQ(Porosity(circle), 0.0);
}

TEST_F(MeasureCircleTest, OverlapsAreTakenOffOnlyForContactPointsStrictlyInside) {
    Disk(0, 0);
    Disk(1.5, 0);
    const double lens = LensArea(1, 1, 1.5);
    // The contact point (0.75, 0) on the rim of a circle of radius 2 about (0.75, 2), and inside it
    // once the circle grows.
    MeasureCircle &circle = Circle(0.75, 2, 2);
    // Both disk centres are at this distance from the circle's centre, about 2.136, so one lens
    // area counts twice.
    const double d = std::hypot(0.75, 2.0);
    EXPECT_NEAR(Porosity(circle), 1.0 - 2 * LensArea(1, 2, d) / (4 * Pi), 1e-12) << "on the rim";
    circle.radius = 2.5;
    // The whole lens comes off, not just its part inside: it reaches down to y = -0.661, while the
    // circle ends at y = -0.5.
    EXPECT_NEAR(Porosity(circle), 1.0 - (2 * LensArea(1, 2.5, d) - lens) / (6.25 * Pi), 1e-12);
    // A permanent clump's members have no contact; the midpoint of their centres stands for it.
    Clump *clump = new Clump(0);
    for (Ball *disk : Disks())
        clump->AddBall(*disk);
    // The flag is set before the removal, which takes out contacts between members of permanent
    // clumps.
    clump->permanent = 1;
    RemovePermanentContacts<Dim2>();
    ASSERT_EQ(ContactList::Instance().Count(), 0);
    EXPECT_NEAR(Porosity(circle), 1.0 - (2 * LensArea(1, 2.5, d) - lens) / (6.25 * Pi), 1e-12);
    // The disk counts with its full area Pi although it sticks out of the circle, since 2.136 + 1
    // is more than 2.5.
    EXPECT_NEAR(MeasureWalksOf<Dim2>::SolidInside(circle, *Disks()[0]), Pi - lens, 1e-12);
    EXPECT_NEAR(MeasureWalksOf<Dim2>::PairOverlapInside(circle, *Disks()[1], *Disks()[0]), lens, 1e-12);
}

TEST_F(MeasureCircleTest, StressOfTheMiddleDiskOfAStressedChain) {
    StressedChain();
    MeasureCircle &circle = Circle(0, 0, 0.5);
    ComputeMeasure(circle);
    EXPECT_EQ(circle.porosity, 0.0);
    // Each of the two contacts adds its force of 100 times the arm of 0.95 from the disk's centre
    // to the contact point; the sum is divided by the disk's area Pi. Compression is negative.
    EXPECT_NEAR(circle.stress[0], -2 * 0.95 * 100 / Pi, 1e-9);
    EXPECT_NEAR(circle.stress[0], -60.48, 5e-3);
    EXPECT_EQ(circle.stress[1], 0.0);
    EXPECT_EQ(circle.stress[2], 0.0);
    EXPECT_EQ(circle.stress[3], 0.0);
    EXPECT_EQ(circle.stressStamp, 0);
}

TEST_F(MeasureCircleTest, CoordinationAndSlidingFractionOfAStressedChain) {
    StressedChain();
    MeasureCircle &circle = Circle(0, 0, 2);
    circle.ComputeCoordination();
    // The end disks have one contact each and the middle one has two: (1 + 2 + 1) / 3.
    EXPECT_DOUBLE_EQ(circle.coordination, 4.0 / 3.0) << "the middle disk counts both contacts";
    ContactList::Instance().ForEach([](Contact &contact) { contact.friction = 0.5; });
    circle.ComputeSlidingFraction();
    EXPECT_EQ(circle.slidingFraction, 0.0);
    // The limit is 0.5 · 100 = 50, and 50.02 is within 0.05 of it. The sign of the shear force
    // does not matter. One sliding contact of two gives 0.5, and the new value shows at once,
    // without invalidating anything.
    ContactList::Instance().First()->shearForce = -50.02;
    circle.ComputeSlidingFraction();
    EXPECT_EQ(circle.slidingFraction, 0.5) << "at the friction limit to one part in a thousand";
    ContactList::Instance().First()->bonded = 1;
    circle.ComputeSlidingFraction();
    EXPECT_EQ(circle.slidingFraction, 0.0) << "a bonded contact does not slide";
    MeasureCircle &empty = Circle(9, 9, 1);
    empty.ComputeCoordination();
    empty.ComputeSlidingFraction();
    EXPECT_EQ(empty.coordination + empty.slidingFraction, 0.0) << "nothing inside";
}

TEST_F(MeasureCircleTest, StrainRateByLeastSquares) {
    const Vector2D places[] = {{0, 0}, {1, 0}, {0, 1}};
    // The velocities are exactly linear in position, so the fit must return the four coefficients
    // row by row; the disk at (0, 1), for example, moves at (0.2, 0.4).
    for (const Vector2D &p : places)
        Disk(p.x, p.y, 0.1).velocity = Vector2D(0.1 * p.x + 0.2 * p.y, 0.3 * p.x + 0.4 * p.y);
    // Two of the three centres lie exactly on the rim and still have to count, as a fit needs
    // three disks.
    MeasureCircle &circle = Circle(0, 0, 1);
    circle.ComputeStrainRate();
    const double expected[] = {0.1, 0.2, 0.3, 0.4};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(circle.strainRate[k], expected[k], 1e-12) << k;
    EXPECT_EQ(circle.strainRateStamp, 0);
}

TEST_F(MeasureCircleTest, StrainRateNeedsThreeDisksOffOneLine) {
    struct Case {
        const char *name;
        std::vector<Vector2D> places;
    };
    // For the three on a line, the offsets from the mean give sums xx = xy = yy = 0.5, so the
    // determinant is 0 and no gradient can be solved for.
    const Case cases[] = {{"two disks", {{0, 0}, {1, 0}}}, {"three on a line", {{0, 0}, {0.5, 0.5}, {1, 1}}}};
    for (const Case &c : cases) {
        Clear();
        for (const Vector2D &p : c.places)
            Disk(p.x, p.y, 0.1).velocity = Vector2D(p.y, p.x);
        MeasureCircle &circle = Circle(0, 0, 2);
        // A leftover value shows that a refused fit clears the tensor instead of leaving the old
        // one.
        circle.strainRate[1] = 7.0;
        circle.ComputeStrainRate();
        for (const double value : circle.strainRate)
            EXPECT_EQ(value, 0.0) << c.name;
        EXPECT_EQ(circle.strainRateStamp, MeasureCircle::NoStamp) << c.name;
    }
}

TEST_F(MeasureCircleTest, AValueIsKeptForItsStepAndComputedAgainWhenStale) {
    MeasureCircle &circle = Circle(0, 0, 2);
    circle.ComputePorosity();
    EXPECT_EQ(circle.porosity, 1.0);
    Disk(0, 0);
    circle.ComputePorosity();
    EXPECT_EQ(circle.porosity, 1.0) << "stamped at this step";
    InvalidateMeasures();
    circle.ComputePorosity();
    EXPECT_DOUBLE_EQ(circle.porosity, 0.75);
    ++ModelState::Instance().stepCount;
    Disk(5, 5);
    circle.radius = 4;
    circle.ComputePorosity();
    // The disk at (5, 5) is 7.07 away and stays outside the radius of 4, so the change comes from
    // the larger circle: 1 - 1/16 = 0.9375.
    EXPECT_NE(circle.porosity, 0.75) << "another step";
}

TEST_F(MeasureCircleTest, ARadiusNotAboveZeroRefusesTheValues) {
    // NaN fails every comparison, so a test for "zero or less" would let it through; the radius
    // has to be required to be above zero.
    for (const double radius : {0.0, -1.0, std::nan("")}) {
        MeasureCircle &circle = Circle(0, 0, radius);
        EXPECT_THROW(ComputeMeasure(circle), TVRExcept) << radius;
        EXPECT_EQ(circle.porosityStamp, MeasureCircle::NoStamp);
    }
}

TEST_F(MeasureCircleTest, SaveAndRestoreKeepEveryFieldAndOldFilesHaveNoTensors) {
    MeasureCircle &circle = Circle(1.5, -2, 3);
    for (int k = 0; k < 4; ++k) {
        circle.stress[k] = 10 + k;
        circle.strainRate[k] = 20 + k;
    }
    circle.porosity = 0.25;
    circle.slidingFraction = 0.5;
    circle.coordination = 3.5;
    circle.stressStamp = 4;
    circle.strainRateStamp = 5;
    circle.porosityStamp = 6;
    MemoryStream saved;
    circle.Save(saved);
    const Bytes bytes = saved.bytes;
    ASSERT_EQ(bytes.size(), 16u + 8 * 4 + 4 * 4 + 8 * 8);
    // σ11, L11, σ12, L12, ... after the scalar fields.
    const std::size_t tensors = 16 + 8 * 4 + 4 * 4;
    const auto doubleAt = [&](std::size_t at) {
        double value;
        std::memcpy(&value, bytes.data() + at, 8);
        return value;
    };
    EXPECT_EQ(doubleAt(tensors), 10.0);
    EXPECT_EQ(doubleAt(tensors + 8), 20.0);
    EXPECT_EQ(doubleAt(tensors + 16), 11.0);

    MeasureCircle copy;
    copy.Restore(saved);
    EXPECT_TRUE(saved.AtEnd());
    MemoryStream again;
    copy.Save(again);
    // Comparing the bytes of a second save covers each saved field without naming it.
    EXPECT_EQ(again.bytes, bytes);

    SetRestoredFile(300, 42);
    // An old file ends where the tensors would begin, so Restore must read just these 64 bytes and
    // leave both tensors at zero.
    const Bytes old(bytes.begin(), bytes.begin() + std::ptrdiff_t(tensors));
    MeasureCircle early;
    MemoryStream stream;
    stream.Load(old);
    early.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(early.id, circle.id);
    EXPECT_EQ(early.porosityStamp, 6);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(early.stress[k] + early.strainRate[k], 0.0);
}

} // namespace model2d
