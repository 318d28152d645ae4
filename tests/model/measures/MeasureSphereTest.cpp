/*
 * Checks the geometry and averages of a measurement sphere against values worked out by hand:
 * porosity, coordination, sliding fraction, stress and strain rate. Tests place balls with
 * LoneBall, join them with Touch where a contact matters, make a sphere with Sphere and then call
 * a Compute method. The later tests cover how results are cached by step stamp, how a bad radius
 * is reported and which fields a save file holds.
 */
#include "model/measures/MeasureSphere.h"

#include "kernel/app/SaveHeader.h"
#include "kernel/core/TVRExcept.h"
#include "model/measures/MeasureList.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

double SphereVolume(double r) { return 4.0 / 3.0 * Pi * r * r * r; }

class MeasureSphereTest : public ModelFixture {
protected:
    // The save test lowers the restored build number, which is global, so it is put back before
    // the next test runs.
    void TearDown() override {
        SetRestoredGates(310, 258);
        ModelFixture::TearDown();
    }

    // Takes the next id above the largest and records it by hand, so repeated calls in one test
    // give distinct ids. The caller gets a reference and does not delete the sphere.
    static MeasureSphere &Sphere(const Vector3D &centre, double radius) {
        auto *sphere = new MeasureSphere(MeasureList::Instance().highestId + 1);
        MeasureList::Instance().highestId = sphere->id;
        sphere->position = centre;
        sphere->radius = radius;
        return *sphere;
    }

    // A contact between two balls with its point halfway between the surfaces, as detection puts it.
    static Contact &Touch(Ball &a, Ball &b, double normalForce = 0.0) {
        Contact *contact = Contact::Link(a, b);
        const Vector3D n = Vector3D::Unit(b.Position() - a.Position());
        // The gap is negative when the balls overlap. Unit balls 1.8 apart have gap -0.2, which
        // puts the point 1 - 0.1 = 0.9 from the centre of a.
        const double gap = (b.Position() - a.Position()).Length() - a.Radius() - b.Radius();
        contact->Point() = a.Position() + (a.Radius() + 0.5 * gap) * n;
        contact->NormalForce() = normalForce;
        contact->SetFriction(0.5);
        return *contact;
    }
};

TEST_F(MeasureSphereTest, LensIsTheSharedVolume) {
    // The lens of two unit spheres at distance d is pi (4 + d)(2 - d)^2 / 12, which is 5 pi / 12
    // at d = 1.
    EXPECT_NEAR(Lens(1, 1, 1), 5.0 * Pi / 12.0, 1e-12) << "two unit spheres one radius apart";
    EXPECT_EQ(Lens(1, 1, 2), 0.0) << "touching";
    EXPECT_EQ(Lens(1, 2, 3.5), 0.0) << "apart";
    EXPECT_NEAR(Lens(1, 2, 2.5) + Lens(2, 1, 2.5), 2 * Lens(1, 2, 2.5), 1e-15) << "symmetric";
}

TEST_F(MeasureSphereTest, PorosityOfTwoBallsInASphereOfRadiusTwo) {
    struct Case {
        double second;    // centre x of the second ball
        bool withContact; // the balls overlap and have their contact
        double porosity;
    };
    // 1 - (4/3 pi + lens(1, 2, d) - overlap) / (4/3 pi 8).
    const Case cases[] = {{2.5, false, 0.8607421875}, {1.8, true, 0.8078125}, {1.8, false, 0.806}};
    // Worked in units of pi, with 32/3 for the sphere. At d = 2.5 the lens is 0.15208, so 1 -
    // 1.48542 / 10.66667 = 0.86074. At d = 1.8 the lens is 0.736, giving 0.806; the contact takes
    // off the doubly counted 0.01933 and raises that to 0.8078125.
    for (const Case &c : cases) {
        Clear();
        Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        Ball *b = LoneBall(Vector3D(c.second, 0, 0), 1.0, 2);
        if (c.withContact)
            Touch(*a, *b);
        MeasureSphere &sphere = Sphere(Vector3D(0, 0, 0), 2.0);
        sphere.ComputePorosity();
        EXPECT_NEAR(sphere.porosity, c.porosity, 1e-12) << c.second;
        EXPECT_EQ(sphere.PorosityNow(), sphere.porosity);
    }
}

TEST_F(MeasureSphereTest, PorosityOfOneBallAndOfASphereInsideABall) {
    LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    MeasureSphere &around = Sphere(Vector3D(0, 0, 0), 2.0);
    EXPECT_DOUBLE_EQ(around.PorosityNow(), 0.875);
    // The farthest point of this sphere lies 0.05 + 0.9 = 0.95 from the ball's centre, so it is
    // wholly inside the unit ball.
    MeasureSphere &inside = Sphere(Vector3D(0.05, 0, 0), 0.9);
    EXPECT_EQ(inside.PorosityNow(), 0.0);
    // A neighbour overlapping the ball with its contact point inside the sphere: the sphere is
    // still all solid (subtracting the overlap would give 0.1179).
    Ball *neighbour = LoneBall(Vector3D(1.5, 0, 0), 1.0, 2);
    // Last() has to give the first ball here, although the neighbour was made after it. The
    // contact point lands at x = 0.75, which is 0.7 from the sphere's centre.
    Contact &contact = Touch(*static_cast<Ball *>(BallList::Instance().Last()), *neighbour);
    ASSERT_TRUE(inside.HoldsStrictly(contact.Point()));
    EXPECT_EQ(inside.PorosityNow(), 0.0);
}

TEST_F(MeasureSphereTest, PorosityIsClampedToZero) {
    // Three coincident balls without contacts fill more than the sphere.
    for (uint32_t id = 1; id <= 3; ++id)
        LoneBall(Vector3D(5, 5, 5), 1.0, id);
    // The balls fill 3 / 1.728 = 1.74 of the sphere, so the plain formula would give about -0.74.
    EXPECT_EQ(Sphere(Vector3D(5, 5, 5), 1.2).PorosityNow(), 0.0);
}

TEST_F(MeasureSphereTest, CoordinationAndSlidingFraction) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(1.9, 0, 0), 1.0, 2);
    Ball *c = LoneBall(Vector3D(-1.9, 0, 0), 1.0, 3);
    Ball *far = LoneBall(Vector3D(0, 2.5, 0), 1.0, 4); // in contact range, not touching
    Contact &ab = Touch(*a, *b, 10.0);
    Contact &ac = Touch(*a, *c, 10.0);
    // This contact has a gap of 0.5 and no normal force, so it adds nothing to the coordination.
    // The two forced contacts have 4 ends on 3 balls, hence 4/3.
    Contact &afar = Touch(*a, *far);
    MeasureSphere &sphere = Sphere(Vector3D(0, 0, 0), 1.95);
    sphere.ComputeCoordination();
    EXPECT_DOUBLE_EQ(sphere.coordination, 4.0 / 3.0) << "balls 1, 2, 3 inside, 4 forced contact ends";

    // |Fn| mu = 5: ab slides (|Fs| = 5), ac sticks (|Fs| = 4.9); afar is inactive (no overlap).
    ab.ShearForce() = Vector3D(0, 3, 4);
    ac.ShearForce() = Vector3D(0, 4.9, 0);
    sphere.ComputeSlidingFraction();
    EXPECT_DOUBLE_EQ(sphere.slidingFraction, 0.5);
    // The tolerance is 0.001 * 5 = 0.005, so 5.004 counts as sliding while the earlier 4.9 did
    // not.
    ac.ShearForce() = Vector3D(0, 5.004, 0);
    // Same step and no InvalidateMeasures, yet the new force counts, unlike a porosity already
    // cached.
    sphere.ComputeSlidingFraction();
    EXPECT_DOUBLE_EQ(sphere.slidingFraction, 1.0) << "within 0.001 |Fn| mu of the limit";
    ac.Bonded() = 1;
    sphere.ComputeSlidingFraction();
    // The bonded contact still counts in the total: one sliding contact out of two.
    EXPECT_DOUBLE_EQ(sphere.slidingFraction, 0.5) << "a bonded contact does not slide";
    EXPECT_FALSE(afar.IsActive());
}

TEST_F(MeasureSphereTest, StressOfTheMiddleBallOfACompressedChain) {
    const double r = 1.0, overlap = 0.02, force = 300.0;
    Ball *left = LoneBall(Vector3D(-(2 * r - overlap), 0, 0), r, 1);
    Ball *middle = LoneBall(Vector3D(0, 0, 0), r, 2);
    Ball *right = LoneBall(Vector3D(2 * r - overlap, 0, 0), r, 3);
    Touch(*left, *middle, force);
    Touch(*middle, *right, force);
    // The sphere lies wholly within the middle ball, so its stress must be that ball's own and its
    // porosity zero.
    MeasureSphere &sphere = Sphere(middle->Position(), r / 2);
    ComputeMeasure(sphere);
    EXPECT_EQ(sphere.porosity, 0.0);
    double sigma[3][3];
    middle->Stress(sigma);
    const double branch = r - overlap / 2;
    // Each contact point is 0.99 from the centre, so the value is -2 * 0.99 * 300 / 4.18879, about
    // -141.8. Compression is negative.
    EXPECT_NEAR(sigma[0][0], -2 * branch * force / SphereVolume(r), 1e-9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(sphere.stress[i][j], sigma[i][j], 1e-9) << i << j;
            if (i != 0 || j != 0) {
                EXPECT_EQ(sigma[i][j], 0.0) << i << j;
            }
        }
}

TEST_F(MeasureSphereTest, StrainRateIsTheVelocityGradient) {
    // v = L x about the mean position, with L of every kind of entry.
    const double L[3][3] = {{0.1, -0.2, 0.05}, {0.3, 0.0, -0.1}, {0.02, 0.4, -0.3}};
    const Vector3D corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    MeasureSphere &sphere = Sphere(Vector3D(0.25, 0.25, 0.25), 5.0);
    for (int n = 0; n < 4; ++n) {
        Ball *ball = LoneBall(corners[n], 0.1, uint32_t(n + 1));
        // The added 7 is a common drift that must drop out of the gradient. The ball at (1, 0, 0)
        // gets (7.1, 7.3, 7.02), the first column of L plus the drift.
        for (int i = 0; i < 3; ++i)
            ball->Velocity().Component(i) =
                L[i][0] * corners[n].x + L[i][1] * corners[n].y + L[i][2] * corners[n].z + 7.0;
        if (n == 2) {
            sphere.ComputeStrainRate();
            EXPECT_EQ(sphere.strainRate[1][0], 0.0) << "three balls give no strain rate";
            // Leaving the stamp unset lets the call after the fourth ball compute in this same
            // step.
            EXPECT_EQ(sphere.strainRateStamp, MeasureSphere::NoStamp);
        }
    }
    sphere.ComputeStrainRate();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(sphere.strainRate[i][j], L[i][j], 1e-12) << i << j;

    Clear();
    for (int n = 0; n < 4; ++n)
        LoneBall(Vector3D(n, 2.0 * n, 0), 0.1, uint32_t(n + 1)); // all in the plane z = 0
    MeasureSphere &flat = Sphere(Vector3D(0, 0, 0), 50.0);
    // With no spread in z, the velocities cannot determine how they change along z, so the call
    // throws instead of returning numbers.
    EXPECT_THROW(flat.ComputeStrainRate(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "singular matrix");
}

TEST_F(MeasureSphereTest, ValuesAreComputedOncePerStep) {
    Ball *ball = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    MeasureSphere &sphere = Sphere(Vector3D(0, 0, 0), 2.0);
    sphere.ComputePorosity();
    EXPECT_DOUBLE_EQ(sphere.porosity, 0.875);
    EXPECT_EQ(sphere.porosityStamp, 0);
    // Writing the radius directly does not drop the cached porosity; that takes InvalidateMeasures
    // or a new step.
    ball->Radius() = 2.0;
    sphere.ComputePorosity();
    EXPECT_DOUBLE_EQ(sphere.porosity, 0.875) << "the cached value of this step";
    InvalidateMeasures();
    EXPECT_EQ(sphere.porosityStamp, MeasureSphere::NoStamp);
    sphere.ComputePorosity();
    // The ball now has the sphere's radius and centre, so it fills the sphere exactly.
    EXPECT_EQ(sphere.porosity, 0.0);
    ball->Radius() = 1.0;
    ModelState::Instance().stepCount = 1;
    sphere.ComputePorosity();
    EXPECT_DOUBLE_EQ(sphere.porosity, 0.875) << "a new step";
    EXPECT_EQ(sphere.porosityStamp, 1);
}

TEST_F(MeasureSphereTest, ABadRadiusFailsAtTheFirstEvaluation) {
    // NaN is listed because it compares false with everything, so a plain "radius <= 0" test would
    // let it through.
    for (double radius : {0.0, -1.0, std::nan("")}) {
        MeasureSphere &sphere = Sphere(Vector3D(), radius);
        EXPECT_THROW(ComputeMeasure(sphere), TVRExcept) << radius;
        EXPECT_STREQ(LastErrorText(), "Bad radius of measurement-circle");
    }
}

TEST_F(MeasureSphereTest, TensorsAreSavedFromBuild43On) {
    MeasureSphere &sphere = Sphere(Vector3D(1, 2, 3), 4.0);
    sphere.porosity = 0.25;
    sphere.stress[1][2] = -7.0;
    sphere.strainRate[2][0] = 0.5;
    sphere.porosityStamp = 12;
    TempSaveFile file("sphere.bin");
    {
        // The inner scope closes the writer, so the file is complete before its size is taken and
        // it is read.
        auto stream = file.Writer();
        sphere.Save(*stream);
        // A marker after the record shows whether Restore stopped exactly at the record's end.
        stream->WriteI32(0x7e57);
    }
    // Position takes 24 bytes, then come four doubles, four 32-bit integers, two 3 x 3 tensors of
    // doubles and the marker: 24 + 32 + 16 + 144 + 4 = 220.
    EXPECT_EQ(file.Size(), 24u + 4 * 8 + 4 * 4 + 18 * 8 + 4);
    for (std::int32_t build : {43, 42}) {
        // The build must be set before Restore, which uses it to decide whether to read the
        // tensors. The bytes are the same in both passes.
        SetRestoredGates(310, build);
        MeasureSphere copy;
        auto stream = file.Reader();
        copy.Restore(*stream);
        EXPECT_EQ(copy.position, sphere.position);
        EXPECT_EQ(copy.radius, 4.0);
        EXPECT_EQ(copy.porosity, 0.25);
        EXPECT_EQ(copy.id, sphere.id);
        EXPECT_EQ(copy.porosityStamp, 12);
        EXPECT_EQ(copy.stress[1][2], build == 43 ? -7.0 : 0.0) << build;
        EXPECT_EQ(copy.strainRate[2][0], build == 43 ? 0.5 : 0.0) << build;
        // At build 42 the tensors stay unread in the stream, so the marker is not next.
        if (build == 43) {
            EXPECT_EQ(stream->ReadI32(), 0x7e57);
        }
    }
}

} // namespace
