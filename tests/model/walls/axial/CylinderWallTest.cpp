/*
 * Checks the cylinder and cone wall from its command line through to its save file. Each test
 * builds walls from command words, so parsing and validation run before any geometry is examined.
 * Balls placed at chosen centres then give contacts, whose kind, overlap, normal and force are
 * compared with values worked out by hand. Contacts, walls, cells, timestep and tolerance live in
 * shared singletons, which the fixture clears before and after each test. Clearing also resets the
 * file version that restoring depends on, so a test that changes it does not affect the next one.
 */
#include "model/walls/axial/CylinderWall.h"

#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class CylinderWallTest : public ModelFixture {
protected:
    // The timestep and tolerance are set after ClearAll, so each test starts from these values
    // whatever the clearing does to the model state. Expected contact reach and radius growth are
    // computed from them.
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
        ModelState::Instance().timestep = 1e-3;
        ModelState::Instance().tolerance = 0.01;
    }
    void TearDown() override { ClearAll(); }

    // Also called inside tests that build a wall with the same id again on each pass of a loop.
    // The ball counter is not reset here, so ball ids stay distinct for the whole run.
    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        SetRestoredFile(310, 258);
    }

    // A straight cylinder of radius 1 from z = 0 to z = 4: local z is model z - 2.
    static CylinderWall &Upright() {
        return WallLine<CylinderWall>("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 1 1");
    }

    // The mass is set to 1 after construction, so it is the same for every radius a test asks for.
    // The default radius of 0.5 is the one behind most of the expected overlaps below.
    static Ball &MakeBall(const Vector3D &centre, double radius = 0.5) {
        auto *ball = new Ball(centre, radius, ++ballIds, 0, 0, 1000.0);
        ball->Mass() = 1.0;
        return *ball;
    }

    // The contact the ball found with the wall, with a stiffness.
    static Contact &ContactOf(Ball &ball, Wall &wall) {
        // The contact comes from the search and is not built by hand, so a test using this helper
        // also checks that the ball is detected. With a normal stiffness of 1e6, an overlap of 0.2
        // should give a normal force of 2e5.
        Contact *contact = FindContact(ball, wall);
        EXPECT_NE(contact, nullptr);
        contact->SetKn(1e6);
        contact->SetKs(1e6);
        contact->SetFriction(0.5);
        return *contact;
    }

    static inline int32_t ballIds = 0;
};

// Compares component by component with an absolute tolerance, for vectors that went through square
// roots or rotations. Results expected to be exact are compared with EXPECT_EQ instead.
void ExpectNear(const Vector3D &a, const Vector3D &b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

// Each row leaves out or spoils one part of the definition and names the message expected for it.
// Coincident ends count as missing points, a zero normal as a missing normal, and a zero or
// negative radius as a missing radius. Two different radii with only a centre and a normal are
// refused too, because a cone needs two ends to fix its slope.
TEST_F(CylinderWallTest, ValidationRefusesIncompleteCylindersAndRemovesThem) {
    const struct {
        const char *words;
        const char *message;
    } cases[] = {
        {"rad 1 1", "Must specify two different point : ra & rb "},
        {"end1 1 1 1 end2 1 1 1 rad 1 1", "Must specify two different point : ra & rb "},
        {"xc 0 0 0 norm 0 0 1 rad 1 2", "Must specify two different point : ra & rb "},
        {"xc 0 0 0 rad 1 1", "Must specify normal vector : norm "},
        {"norm 0 0 0 rad 1 1", "Must specify normal vector : norm "},
        {"end1 0 0 0 end2 0 0 4", "Must specify radius : rad "},
        {"end1 0 0 0 end2 0 0 4 rad 1 -1", "Must specify radius : rad "},
        {"end1 0 0 0 end2 0 0 4 rad 0 0", "Must specify radius : rad "},
    };
    for (const auto &c : cases) {
        try {
            WallLine<CylinderWall>(std::string("type cylinder ") + c.words);
            ADD_FAILURE() << c.words;
        } catch (const TVRExcept &) {
            EXPECT_STREQ(LastErrorText(), c.message) << c.words;
        }
        // Checked after every row: a refused wall must not stay in the list, where the next row or
        // a model cycle would find it half defined.
        EXPECT_EQ(WallList::Instance().Count(), 0) << c.words;
    }
}

TEST_F(CylinderWallTest, ValidationDerivesTheGeometry) {
    // The ends differ by (0, 3, 4), which gives length 5, axis (0, 0.6, 0.8) and the midpoint (0,
    // 1.5, 3) as origin.
    CylinderWall &cone =
        WallLine<CylinderWall>("type cylinder id 1 end1 0 0 1 end2 0 3 5 rad 2 edgeAcheck off");
    EXPECT_EQ(cone.origin, Vector3D(0, 1.5, 3));
    EXPECT_DOUBLE_EQ(cone.length, 5.0);
    ExpectNear(cone.axis, Vector3D(0, 0.6, 0.8));
    // One radius makes a cone ending at radius 0.
    EXPECT_EQ(cone.radius2, 0.0);
    EXPECT_EQ(cone.meanRadius, 1.0);
    // The radius falls by 2 over a length of 5, so the surface line has length sqrt(25 + 4). The
    // rotation entries are therefore the cosine 5/sqrt(29) and the sine 2/sqrt(29) of the lean,
    // the sine appearing with both signs.
    const double q = 1.0 / std::sqrt(29.0);
    EXPECT_DOUBLE_EQ(cone.coneRotation[0], 5 * q);
    EXPECT_DOUBLE_EQ(cone.coneRotation[1], 2 * q);
    EXPECT_DOUBLE_EQ(cone.coneRotation[2], -2 * q);
    // The end flags follow "edgecheck" whatever was given for them.
    EXPECT_EQ(cone.edgeACheck, 1);
    EXPECT_EQ(cone.edgeBCheck, 1);
    // The second end lies half the length from the origin along the axis, so its local coordinates
    // are (0, 0, 2.5).
    ExpectNear(cone.LocalPoint(Vector3D(0, 3, 5)), Vector3D(0, 0, 2.5));

    // Given by centre and normal, the wall has no ends and becomes infinite. The normal (0, 0, 2)
    // is scaled to unit length, and the centre is taken as the origin unchanged.
    CylinderWall &tube =
        WallLine<CylinderWall>("type cylinder id 2 xc 1 2 3 norm 0 0 2 rad 1 1 edgecheck off", 2);
    EXPECT_EQ(tube.infinite, 1);
    EXPECT_EQ(tube.axis, Vector3D(0, 0, 1));
    EXPECT_EQ(tube.origin, Vector3D(1, 2, 3));
    EXPECT_EQ(tube.edgeCheck, 0);
    EXPECT_EQ(tube.edgeACheck, 0);
    EXPECT_EQ(tube.edgeBCheck, 0);
    // A straight cylinder leaves the cone rotation unset.
    EXPECT_EQ(tube.coneRotation[0], 0.0);
}

TEST_F(CylinderWallTest, ExtentReachAndCells) {
    CylinderWall &wall = Upright();
    // The bounds start wider than the wall. Since they come back narrower, Extent replaces what it
    // is given and does not merge with it.
    Vector3D low(-9, -9, -9);
    Vector3D high(9, 9, 9);
    wall.Extent(low, high);
    // Half the length is 2 and the radius is 1, so a sphere of radius sqrt(5) about the origin
    // holds the wall. Enlarged by 1.2 this gives about 2.68 on each side of (0, 0, 2), whichever
    // way the axis points.
    const double f = 1.2 * std::sqrt(4.0 + 1.0);
    ExpectNear(low, Vector3D(-f, -f, 2 - f));
    ExpectNear(high, Vector3D(f, f, 2 + f));
    EXPECT_DOUBLE_EQ(wall.ReachDistance(), std::sqrt(17.0));

    // Corners in local coordinates: outside beyond the radius, beyond past an end.
    const struct {
        Vector3D corner;
        int outside;
        int beyond;
    } corners[] = {{{0.5, 0, 0}, 0, 0}, {{1.5, 0, 0}, 1, 0}, {{0.5, 0, 2.5}, 0, 1}, {{0, 1.5, -3}, 1, 1}};
    for (const auto &c : corners) {
        int outside = 0;
        int beyond = 0;
        wall.ClassifyCorner(c.corner.x, c.corner.y, c.corner.z, outside, beyond);
        EXPECT_EQ(outside, c.outside);
        EXPECT_EQ(beyond, c.beyond);
    }
    // The arguments count how many of a cell's eight corners are outside the radius and past an
    // end. Three outside and five inside means the surface passes through. Eight or zero outside
    // puts the cell wholly on one side, and eight past an end puts it clear of the wall even with
    // the radius split 4 to 4.
    EXPECT_TRUE(wall.CrossesCell(3, 7));
    EXPECT_FALSE(wall.CrossesCell(8, 0));
    EXPECT_FALSE(wall.CrossesCell(0, 0));
    EXPECT_FALSE(wall.CrossesCell(4, 8));

    // An infinite cylinder counts no corner, so it is in no cell, and has no extent.
    CylinderWall &tube = WallLine<CylinderWall>("type cylinder id 2 xc 0 0 0 norm 0 0 1 rad 1 1", 2);
    int outside = 0;
    int beyond = 0;
    tube.ClassifyCorner(5, 0, 100, outside, beyond);
    EXPECT_EQ(outside + beyond, 0);
    EXPECT_FALSE(tube.CrossesCell(outside, beyond));
    low = Vector3D(-9, -9, -9);
    tube.Extent(low, high);
    EXPECT_EQ(low, Vector3D(-9, -9, -9));

    // A cone's corners are classified across and along its surface line.
    CylinderWall &cone = WallLine<CylinderWall>("type cylinder id 3 end1 0 0 -2 end2 0 0 2 rad 2 1", 3);
    // ClassifyCorner adds to the counters and does not set them, so three calls can share one
    // pair. The radius at local z = 0 is 1.5: 1.4 is inside and 1.6 outside. The third point is
    // past the end but still inside the surface line, so it raises only the second counter.
    outside = beyond = 0;
    cone.ClassifyCorner(1.4, 0, 0, outside, beyond);
    cone.ClassifyCorner(1.6, 0, 0, outside, beyond);
    cone.ClassifyCorner(0.5, 0, 2.2, outside, beyond);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(beyond, 1);
}

// The normal points from the ball towards the surface: outward for a ball inside, inward for one
// outside. At (0.7, 0, 2) the gap to the surface is 0.3, so a radius of 0.5 overlaps by 0.2. The
// third centre lies exactly on the surface, at distance 1, and is treated as outside: full overlap
// of 0.5 and an inward normal.
TEST_F(CylinderWallTest, LateralContactsFromEitherSide) {
    CylinderWall &wall = Upright();
    const struct {
        Vector3D centre;
        double overlap;
        Vector3D normal;
    } cases[] = {
        {{0.7, 0, 2}, 0.2, {1, 0, 0}},
        {{0, -1.3, 3}, 0.2, {0, 1, 0}},
        {{0.6, 0.8, 1}, 0.5, {-0.6, -0.8, 0}},
    };
    for (const auto &c : cases) {
        Ball &ball = MakeBall(c.centre);
        Contact &contact = ContactOf(ball, wall);
        EXPECT_EQ(contact.Rare().wallElementKind, CylinderWall::LateralContact);
        Vector3D n;
        double overlap = 0.0;
        wall.ContactGeometry(contact, n, overlap);
        EXPECT_NEAR(overlap, c.overlap, 1e-12);
        ExpectNear(n, c.normal);
        EXPECT_NEAR(wall.BallOverlap(ball, false), c.overlap, 1e-12);
    }
    // Out of reach: no contact; just within 3.47 tolerances: a contact.
    EXPECT_EQ(FindContact(MakeBall({0.46, 0, 2}), wall), nullptr);
    // With a tolerance of 0.01 the reach is 0.0347. A centre at 0.47 leaves a gap of 0.03 and is
    // found, while 0.46 leaves 0.04 and is not.
    EXPECT_NE(FindContact(MakeBall({0.47, 0, 2}), wall), nullptr);
}

// The ball is large enough to be found, but a centre on the axis has no radial direction to push
// along. The geometry reports this with an overlap of -1 and a zero normal, and the force law must
// turn that into no force instead of dividing by a zero distance.
TEST_F(CylinderWallTest, ABallCentredOnTheAxisGetsNoLateralForce) {
    CylinderWall &wall = Upright();
    Ball &ball = MakeBall({0, 0, 2}, 1.5);
    Contact &contact = ContactOf(ball, wall);
    Vector3D n;
    double overlap = 0.0;
    wall.ContactGeometry(contact, n, overlap);
    EXPECT_EQ(overlap, -1.0);
    EXPECT_EQ(n, Vector3D());
    wall.ForceDisplacement(contact);
    EXPECT_EQ(contact.NormalForce(), 0.0);
    EXPECT_EQ(ball.Force(), Vector3D());
}

TEST_F(CylinderWallTest, ConeSurfaceNormalAndOverlap) {
    // Radius 2 at z = 0 and 1 at z = 4: the surface line leans in by 1 over 4.
    CylinderWall &cone = WallLine<CylinderWall>("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 2 1");
    // At z = 2 the cone's radius is 1.5, so a centre at 1.2 is 0.3 away horizontally. Measured
    // square to the leaning surface this is 0.3 * 4 / sqrt(17), or 1.2 / root. The outside ball at
    // 1.8 has the same distance and the opposite sense of normal.
    const double root = std::sqrt(17.0);
    Ball &inside = MakeBall({1.2, 0, 2});
    Contact &c = ContactOf(inside, cone);
    Vector3D n;
    double overlap = 0.0;
    cone.ContactGeometry(c, n, overlap);
    EXPECT_NEAR(overlap, 0.5 - 1.2 / root, 1e-12);
    ExpectNear(n, Vector3D(4 / root, 0, 1 / root));

    Ball &outside = MakeBall({0, 1.8, 2});
    Contact &d = ContactOf(outside, cone);
    cone.ContactGeometry(d, n, overlap);
    EXPECT_NEAR(overlap, 0.5 - 1.2 / root, 1e-12);
    ExpectNear(n, Vector3D(0, -4 / root, -1 / root));
}

// The cone's own cases: a centre on the axis within the surface's extent, and rims seen from a
// centre off the axis, on it, and past the point of a cone that ends at radius 0. The overlaps of
// the centres on the axis are scaled as built (areas rather than lengths).
TEST_F(CylinderWallTest, ConeRimsAndCentresOnTheAxis) {
    // c and s are the cosine and sine of the surface's lean. m is the distance square to the
    // surface from the axis at mid-height, where the radius is 1.5. l is the distance from (0, 0,
    // 4.3) to the upper rim of radius 1: sqrt(1 + 0.09).
    const double c = 4 / std::sqrt(17.0);
    const double s = 1 / std::sqrt(17.0);
    const double m = 1.5 * c;
    const double l = std::sqrt(1.09);
    const struct {
        const char *radii;
        Vector3D centre;
        double radius;
        int32_t type;
        double overlap;
        Vector3D normal;
    } cases[] = {
        {"2 1",
         {0, 0, 2},
         2.0,
         CylinderWall::LateralContact,
         s * (2 - m) * ((2 + m) * c / 2) * 2 * M_PI,
         {0, 0, 1}},
        {"1 2",
         {0, 0, 2},
         2.0,
         CylinderWall::LateralContact,
         s * (2 - m) * ((2 + m) * c / 2) * 2 * M_PI,
         {0, 0, -1}},
        {"2 1",
         {0.8, 0, 4.3},
         0.5,
         CylinderWall::RimContact,
         0.5 - std::sqrt(0.13),
         Vector3D(0.2, 0, -0.3) * (1 / std::sqrt(0.13))},
        {"2 1",
         {0, 0, 4.3},
         1.2,
         CylinderWall::RimContact,
         (0.3 / l) * (1.2 - l) * ((1 / l) * (l + 1.2) / 2) * 2 * M_PI,
         {0, 0, -1}},
        {"2", {0, 0, 4.3}, 0.5, CylinderWall::RimContact, 0.2, {0, 0, -1}},
    };
    // In the first two rows the sideways parts cancel around the axis, leaving a normal along it
    // towards the narrow end, so swapping the radii flips its sign. The expected overlap there is
    // about 1.39. In the last row the rim has shrunk to the point (0, 0, 4), so the overlap is the
    // plain 0.5 - 0.3, with no scaling.
    for (const auto &k : cases) {
        CylinderWall &cone =
            WallLine<CylinderWall>(std::string("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad ") + k.radii);
        Ball &ball = MakeBall(k.centre, k.radius);
        Contact &contact = ContactOf(ball, cone);
        EXPECT_EQ(contact.Rare().wallElementKind, k.type) << k.radii << " " << k.centre.z;
        Vector3D n;
        double overlap = 0.0;
        cone.ContactGeometry(contact, n, overlap);
        EXPECT_NEAR(overlap, k.overlap, 1e-12) << k.radii << " " << k.centre.z;
        ExpectNear(n, k.normal);
        // Every row reuses wall id 1, so the previous wall, ball and contact must go first. The
        // tolerance is set again so that all rows search with the same reach.
        ClearAll();
        ModelState::Instance().tolerance = 0.01;
    }
}

TEST_F(CylinderWallTest, RimContactsFollowTheEndFlagsAndSwitchWithTheEndPlane) {
    CylinderWall &wall = Upright();
    // Beyond the upper end, 0.2 inside the radius and 0.3 past the end: the rim point is
    // (0.2, -0.3) away in the plane of the axis.
    Ball &ball = MakeBall({0.8, 0, 4.3});
    Contact &contact = ContactOf(ball, wall);
    EXPECT_EQ(contact.Rare().wallElementKind, CylinderWall::RimContact);
    const double distance = std::sqrt(0.13);
    Vector3D n;
    double overlap = 0.0;
    wall.ContactGeometry(contact, n, overlap);
    EXPECT_NEAR(overlap, 0.5 - distance, 1e-12);
    ExpectNear(n, Vector3D(0.2 / distance, 0, -0.3 / distance));

    // A rim force only while "edgecheck" and the flag of that end are on; the lower end is end1.
    const struct {
        Vector3D centre;
        uint8_t edgeCheck;
        uint8_t edgeA;
        uint8_t edgeB;
        bool force;
    } cases[] = {
        {{0.8, 0, 4.3}, 1, 0, 1, true},  {{0.8, 0, 4.3}, 1, 1, 0, false},  {{0.8, 0, 4.3}, 0, 1, 1, false},
        {{0.8, 0, -0.3}, 1, 1, 0, true}, {{0.8, 0, -0.3}, 1, 0, 1, false},
    };
    for (const auto &c : cases) {
        ball.Position() = c.centre;
        wall.edgeCheck = c.edgeCheck;
        wall.edgeACheck = c.edgeA;
        wall.edgeBCheck = c.edgeB;
        // A stale force is planted first. Where the end is switched off, the force law must
        // actively clear it; merely returning early would leave 1.0 and fail the check below.
        contact.NormalForce() = 1.0;
        wall.ForceDisplacement(contact);
        // The kind stays that of a rim even when the flags suppress the force: the flags decide
        // whether the rim pushes, not how the contact is classified.
        EXPECT_EQ(contact.Rare().wallElementKind, CylinderWall::RimContact);
        EXPECT_EQ(contact.NormalForce() > 0.0, c.force) << c.centre.z << int(c.edgeA) << int(c.edgeB);
    }
    // A command validates the wall again: both end flags follow "edgecheck".
    WallLine<CylinderWall>("id 1 edgecheck on edgeBcheck off");
    EXPECT_EQ(wall.edgeACheck, 1);
    EXPECT_EQ(wall.edgeBCheck, 1);

    // Across the end plane the contact becomes lateral, and back again.
    ball.Position() = Vector3D(0.8, 0, 3.9);
    wall.ContactGeometry(contact, n, overlap);
    EXPECT_EQ(contact.Rare().wallElementKind, CylinderWall::LateralContact);
    EXPECT_NEAR(overlap, 0.3, 1e-12);
    ball.Position() = Vector3D(0.8, 0, 4.1);
    wall.ContactGeometry(contact, n, overlap);
    EXPECT_EQ(contact.Rare().wallElementKind, CylinderWall::RimContact);

    // Straight above the rim, and on the axis past an end (overlap scaled by 2 pi R, as built).
    ball.Position() = Vector3D(0, 1, 4.3);
    wall.ContactGeometry(contact, n, overlap);
    EXPECT_NEAR(overlap, 0.2, 1e-12);
    EXPECT_EQ(n, Vector3D(0, 0, -1));
    ball.Radius() = 1.2;
    ball.Position() = Vector3D(0, 0, -0.1);
    wall.ContactGeometry(contact, n, overlap);
    EXPECT_NEAR(overlap, 2 * M_PI * (1.2 - std::sqrt(1.01)), 1e-12);
    EXPECT_EQ(n, Vector3D(0, 0, 1));
}

// A kind that is neither lateral nor rim must stop the calculation with an error, not be
// reclassified silently from the position.
TEST_F(CylinderWallTest, AContactTypeOfAnotherWallIsRefused) {
    CylinderWall &wall = Upright();
    Ball &ball = MakeBall({0.7, 0, 2});
    Contact &contact = ContactOf(ball, wall);
    contact.MakeRare().wallElementKind = 5;
    Vector3D n;
    double overlap = 0.0;
    EXPECT_THROW(wall.ContactGeometry(contact, n, overlap), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Not specified contact object type in F.D. Law");
}

TEST_F(CylinderWallTest, TheRadialForceSumsTheContactsOfAStraightCylinderOnly) {
    CylinderWall &wall = Upright();
    Ball &inside = MakeBall({0.7, 0, 2});
    Ball &outside = MakeBall({0, -1.4, 2});
    wall.ForceDisplacement(ContactOf(inside, wall));
    wall.ForceDisplacement(ContactOf(outside, wall));
    // Overlaps of 0.2 and 0.1 give 2e5 and 1e5. The balls press on the wall from opposite sides,
    // yet the magnitudes add up to 3e5 instead of cancelling.
    EXPECT_NEAR(wall.radialForce, 1e6 * 0.2 + 1e6 * 0.1, 1e-6);
    // A normal along the axis adds nothing.
    wall.AddRadialForce(Vector3D(0, 0, 5), Vector3D(0, 0, 1));
    EXPECT_NEAR(wall.radialForce, 3e5, 1e-6);
    // Clearing must reset the radial sum along with the force vector, since every later contact
    // adds to it.
    wall.ClearForces();
    EXPECT_EQ(wall.radialForce, 0.0);
    EXPECT_EQ(wall.Force(), Vector3D());

    CylinderWall &cone = WallLine<CylinderWall>("type cylinder id 2 end1 5 0 0 end2 5 0 4 rad 2 1", 2);
    cone.AddRadialForce(Vector3D(1, 0, 0), Vector3D(1, 0, 0));
    EXPECT_EQ(cone.radialForce, 0.0);
}

TEST_F(CylinderWallTest, RadiiGrowAtTheRateAndTheEndsFollowTheMotion) {
    CylinderWall &wall =
        WallLine<CylinderWall>("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 2 1 zspin 1 yspin 0.5 "
                               "xvelocity 3");
    // The rotation is copied before moving. Both radii grow by the same amount, so the slope, and
    // with it the rotation, must not change.
    const double cone[4] = {wall.coneRotation[0], wall.coneRotation[1], wall.coneRotation[2],
                            wall.coneRotation[3]};
    wall.radiusRate = 0.25;
    const double dt = ModelState::Instance().timestep;
    ModelState::Instance().tolerance = 100.0;
    // Forty steps at rate 0.25 and timestep 1e-3 add 0.01 to each radius and to their mean.
    for (int i = 0; i < 40; ++i)
        wall.Move();
    EXPECT_NEAR(wall.radius1, 2 + 40 * 0.25 * dt, 1e-12);
    EXPECT_NEAR(wall.radius2, 1 + 40 * 0.25 * dt, 1e-12);
    EXPECT_NEAR(wall.meanRadius, 1.5 + 40 * 0.25 * dt, 1e-12);
    // The spin about y must have tilted the axis, otherwise the end checks below would hold even
    // for ends that never turned. Both ends stay half the length, 2, from the moving origin.
    EXPECT_NE(wall.axis, Vector3D(0, 0, 1));
    ExpectNear(wall.end1, wall.origin - 2.0 * wall.axis);
    ExpectNear(wall.end2, wall.origin + 2.0 * wall.axis);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wall.coneRotation[i], cone[i]);
}

TEST_F(CylinderWallTest, SaveRestoreRoundTripAndVersionGates) {
    CylinderWall &wall =
        WallLine<CylinderWall>("type cylinder id 1 end1 1 0 0 end2 1 0 4 rad 2 1 edgecheck off");
    wall.radiusRate = 0.5;
    wall.radialForce = 7.0;
    TempSaveFile file("cylinder_wall.sav");
    {
        auto out = file.Writer();
        wall.Save(*out);
    }
    CylinderWall restored(0, false);
    {
        auto in = file.Reader();
        restored.Restore(*in);
    }
    EXPECT_EQ(restored.end1, wall.end1);
    EXPECT_EQ(restored.end2, wall.end2);
    EXPECT_EQ(restored.length, 4.0);
    EXPECT_EQ(restored.meanRadius, 1.5);
    EXPECT_EQ(restored.radius1, 2.0);
    EXPECT_EQ(restored.radius2, 1.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(restored.coneRotation[i], wall.coneRotation[i]);
    EXPECT_EQ(restored.edgeACheck, 0);
    EXPECT_EQ(restored.edgeBCheck, 0);
    EXPECT_EQ(restored.radiusRate, 0.5);
    EXPECT_EQ(restored.radialForce, 7.0);
    EXPECT_EQ(restored.infinite, 0);
    EXPECT_EQ(restored.axis, Vector3D(0, 0, 1));

    // Older files lack the temperature (9 bytes), the radial force (8) and the infinite flag (1).
    const struct {
        int32_t version;
        int32_t build;
        int unread;
    } gates[] = {{310, 163, 9}, {310, 162, 10}, {300, 160, 9}, {300, 159, 10}, {310, 117, 18}};
    // The file always holds the full current layout. Restoring it as an older version skips the
    // newer fields, so that many bytes are left over: 9 + 1 = 10 without the infinite flag, and 9
    // + 8 + 1 = 18 without the radial force as well. Reading exactly that many and then failing on
    // one more proves the count; the restored values are not checked.
    for (const auto &g : gates) {
        SetRestoredFile(g.version, g.build);
        auto in = file.Reader();
        CylinderWall old(0, false);
        old.Restore(*in);
        char rest[32];
        EXPECT_TRUE(in->TryRead(rest, g.unread)) << g.version << " " << g.build;
        EXPECT_FALSE(in->TryRead(rest, 1)) << g.version << " " << g.build;
    }
}

// Before, the angle was wrapped by whole turns one at a time: a fast spin hung the cycle.
TEST_F(CylinderWallTest, AFastSpinKeepsTheAngleAndTheRotationWithinATurn) {
    for (const char *spin : {"zspin 1e4", "zspin -1e4", "zspin 1e20"}) {
        ClearAll();
        ModelState::Instance().timestep = 1e-3;
        CylinderWall &wall =
            WallLine<CylinderWall>(std::string("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 1 1 ") + spin);
        // Guards against a spin word that was parsed as zero, with which the range checks below
        // would pass without testing anything. The asserts stop at the first bad step.
        ASSERT_NE(wall.Spin(), Vector3D()) << spin;
        for (int i = 0; i < 1000; ++i) {
            wall.Move();
            ASSERT_GE(wall.axialAngle, 0.0) << spin;
            ASSERT_LE(wall.axialAngle, 2 * M_PI) << spin;
            ASSERT_LE(std::fabs(wall.rotation.z), 2 * M_PI) << spin;
        }
    }
}

// A damaged save file: a motion field that is not finite is a read error; a huge angle is wrapped.
TEST_F(CylinderWallTest, RestoreRefusesMotionThatIsNotFinite) {
    CylinderWall &wall =
        WallLine<CylinderWall>("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 1 1 zspin 3.25");
    // The angle, the rotation and the spin get three different values that binary doubles hold
    // exactly, so each can be located in the file by its eight bytes.
    wall.axialAngle = 1.125;
    wall.rotation = Vector3D(0, 0, 2.375);
    TempSaveFile file("damaged_wall.sav");
    {
        auto out = file.Writer();
        wall.Save(*out);
    }
    std::string saved;
    {
        std::ifstream in(file.path, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Each call starts from the undamaged bytes, so only one field is bad at a time. The
    // replacement has the same size, which keeps all the following fields in place. The temporary
    // stream closes at the end of its statement, before the file is read back.
    const auto withValue = [&](double original, double damaged) {
        std::string bytes = saved;
        const std::string from(reinterpret_cast<const char *>(&original), 8);
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << original;
        if (at != std::string::npos)
            bytes.replace(at, 8, std::string(reinterpret_cast<const char *>(&damaged), 8));
        std::ofstream(file.path, std::ios::binary | std::ios::trunc) << bytes;
    };
    for (const double original : {1.125, 2.375, 3.25})
        for (const double damaged : {double(NAN), double(INFINITY), -double(INFINITY)}) {
            withValue(original, damaged);
            CylinderWall restored(0, false);
            auto in = file.Reader();
            EXPECT_THROW(restored.Restore(*in), File::ReadExcept) << original << " " << damaged;
        }
    // 1e300 is finite, so it is accepted, but it must come back reduced to a single turn.
    withValue(1.125, 1e300);
    CylinderWall restored(0, false);
    restored.Restore(*file.Reader());
    EXPECT_GE(restored.axialAngle, 0.0);
    EXPECT_LE(restored.axialAngle, 2 * M_PI);
}
