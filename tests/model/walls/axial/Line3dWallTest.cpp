/*
 * Checks a wall that is a straight line in space, either a segment between two ends or an endless
 * line. The tests build the wall from a command, and those on geometry add a ball, look up the
 * contact between the two and ask the wall for normal and overlap. The contact records which kind
 * of element is touched, and the geometry call rewrites that record as the ball moves, so the
 * order of steps within a test matters. The last test covers cell mapping, motion, and saving and
 * restoring.
 */
#include "model/walls/axial/Line3dWall.h"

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
#include <string>

namespace {

class Line3dWallTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
        ModelState::Instance().timestep = 1e-3;
        ModelState::Instance().tolerance = 0.01;
    }
    void TearDown() override { ClearAll(); }

    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        SetRestoredFile(310, 258);
    }

    // A segment along x from 0 to 2: local z is model x - 1.
    static Line3dWall &Segment() { return WallLine<Line3dWall>("type line3d id 1 end1 0 0 0 end2 2 0 0"); }

    // The id comes from a counter that runs on across the tests, so no two balls of this fixture
    // share one.
    static Ball &MakeBall(const Vector3D &centre, double radius = 0.5) {
        auto *ball = new Ball(centre, radius, ++ballIds, 0, 0, 1000.0);
        ball->Mass() = 1.0;
        return *ball;
    }

    // The normal is compared in the wall's local frame and points from the ball towards the wall.
    // The call can also change the contact's element kind, which checks after it rely on.
    static void ExpectGeometry(Line3dWall &wall, Contact &contact, double overlap, const Vector3D &normal) {
        Vector3D n;
        double u = 0.0;
        wall.ContactGeometry(contact, n, u);
        EXPECT_NEAR(u, overlap, 1e-12);
        EXPECT_NEAR((n - normal).Length(), 0.0, 1e-12);
    }

    static inline int32_t ballIds = 0;
};

} // namespace

TEST_F(Line3dWallTest, ValidationPlacesTheSegmentOrRefuses) {
    Line3dWall &wall = Segment();
    EXPECT_EQ(wall.origin, Vector3D(1, 0, 0));
    EXPECT_EQ(wall.length, 2.0);
    EXPECT_EQ(wall.axis, Vector3D(1, 0, 0));
    // A direction and a point in place of two ends give an endless line. The direction 0 3 4 has
    // length 5 and is stored as 0, 0.6, 0.8.
    Line3dWall &line = WallLine<Line3dWall>("type line3d id 2 norm 0 3 4 xc 1 1 1 edgeAcheck off", 2);
    EXPECT_EQ(line.infinite, 1);
    EXPECT_NEAR((line.axis - Vector3D(0, 0.6, 0.8)).Length(), 0.0, 1e-15);
    EXPECT_EQ(line.origin, Vector3D(1, 1, 1));
    EXPECT_EQ(line.edgeACheck, 1);

    // With neither ends nor a point, the ends are asked for. A point given with xc selects the
    // endless form, so there the direction is what is missing.
    const struct {
        const char *words;
        const char *message;
    } cases[] = {
        {"edgecheck off", "Must specify two different point : ra & rb "},
        {"end1 1 2 3 end2 1 2 3", "Must specify two different point : ra & rb "},
        {"xc 1 2 3", "Must specify normal vector : norm "},
    };
    for (const auto &c : cases) {
        try {
            WallLine<Line3dWall>(std::string("type line3d id 3 ") + c.words, 3);
            ADD_FAILURE() << c.words;
        } catch (const TVRExcept &) {
            EXPECT_STREQ(LastErrorText(), c.message) << c.words;
        }
        EXPECT_EQ(FindWall(3), nullptr) << c.words;
    }
}

TEST_F(Line3dWallTest, AlongTheLineAndAtItsEnds) {
    Line3dWall &wall = Segment();
    Ball &ball = MakeBall({0.5, 0, 0.3});
    Contact *contact = FindContact(ball, wall);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->Rare().wallElementKind, Line3dWall::LineContact);
    // In local terms the line is the z axis: a ball 0.3 above it along y of the local frame.
    const Vector3D up = Matrix3::Apply(wall.toLocal, Vector3D(0, 0, -1));
    ExpectGeometry(wall, *contact, 0.2, up);
    EXPECT_NEAR(wall.BallOverlap(ball, false), 0.2, 1e-12);

    // Past the end at x = 2 the end point is touched; across the end plane the type switches.
    ball.Position() = Vector3D(2.3, 0, 0.3);
    // The nearest point is the end itself, 0.3 away in both x and z: the distance is sqrt(0.18),
    // about 0.424, which leaves an overlap of about 0.076.
    ExpectGeometry(wall, *contact, 0.5 - std::sqrt(0.18),
                   Vector3D::Unit(Matrix3::Apply(wall.toLocal, {-0.3, 0, -0.3})));
    EXPECT_EQ(contact->Rare().wallElementKind, Line3dWall::EndContact);
    EXPECT_NEAR(wall.BallOverlap(ball, false), 0.5 - std::sqrt(0.18), 1e-12);
    // On the line beyond the end: straight along it.
    ball.Position() = Vector3D(2.3, 0, 0);
    ExpectGeometry(wall, *contact, 0.2, {0, 0, -1});
    ball.Position() = Vector3D(-0.3, 0, 0);
    ExpectGeometry(wall, *contact, 0.2, {0, 0, 1});

    // The end's contact carries no force without "edgecheck" or that end's flag.
    const struct {
        Vector3D centre;
        uint8_t edgeCheck;
        uint8_t edgeA;
        uint8_t edgeB;
        double overlap;
    } gates[] = {{{2.3, 0, 0}, 0, 1, 1, 0.0},
                 {{2.3, 0, 0}, 1, 1, 0, 0.0},
                 {{2.3, 0, 0}, 1, 0, 1, 0.2},
                 {{-0.3, 0, 0}, 1, 0, 1, 0.0}};
    // x = 2.3 lies past end B and x = -0.3 past end A, so a force needs edgeCheck together with
    // the flag of the end that is touched. Only the third case has both. The kind stays EndContact
    // even when the force is held back.
    for (const auto &g : gates) {
        ball.Position() = g.centre;
        wall.edgeCheck = g.edgeCheck;
        wall.edgeACheck = g.edgeA;
        wall.edgeBCheck = g.edgeB;
        Vector3D n;
        double overlap = 0.0;
        wall.ContactGeometry(*contact, n, overlap);
        EXPECT_EQ(contact->Rare().wallElementKind, Line3dWall::EndContact);
        EXPECT_NEAR(overlap, g.overlap, 1e-12);
    }

    // Back along the line, and a centre on it: no force.
    ball.Position() = Vector3D(1, 0, 0);
    // The centre is at distance zero from the line, which leaves no direction to push in: the wall
    // reports a negative overlap and a zero normal.
    ExpectGeometry(wall, *contact, -1.0, Vector3D());
    EXPECT_EQ(contact->Rare().wallElementKind, Line3dWall::LineContact);

    contact->MakeRare().wallElementKind = 5;
    Vector3D n;
    double overlap = 0.0;
    EXPECT_THROW(wall.ContactGeometry(*contact, n, overlap), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Not specified contact object type in F.D. Law");
}

TEST_F(Line3dWallTest, AnInfiniteLineHasNoEnds) {
    Line3dWall &line = WallLine<Line3dWall>("type line3d id 1 norm 1 0 0 xc 0 0 0");
    Ball &ball = MakeBall({50, 0, 0.4});
    Contact *contact = FindContact(ball, line);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->Rare().wallElementKind, Line3dWall::LineContact);
    // The wrong kind is planted here so that the geometry call has to put LineContact back; an
    // endless line has no end to touch.
    contact->MakeRare().wallElementKind = Line3dWall::EndContact;
    Vector3D n;
    double overlap = 0.0;
    line.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, Line3dWall::LineContact);
    EXPECT_NEAR(overlap, 0.1, 1e-12);
    Vector3D low(-7, -7, -7);
    Vector3D high(7, 7, 7);
    line.Extent(low, high);
    EXPECT_EQ(low, Vector3D(-7, -7, -7));
    int outside = 0;
    int beyond = 0;
    line.ClassifyCorner(0, 0, 1e6, outside, beyond);
    EXPECT_EQ(beyond, 0);
}

TEST_F(Line3dWallTest, CellsExtentMotionAndSaveData) {
    Line3dWall &wall = Segment();
    int outside = 0;
    int beyond = 0;
    // The counters add up over calls. Half the length is 1, so local z 0.9 is within the segment
    // and 1.1 beyond it, while a distance from the axis, here 9 in both directions, does not count
    // as outside.
    wall.ClassifyCorner(9, 9, 0.9, outside, beyond);
    wall.ClassifyCorner(0, 0, 1.1, outside, beyond);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(beyond, 1);
    EXPECT_TRUE(wall.CrossesCell(8, 7));
    EXPECT_FALSE(wall.CrossesCell(0, 8));
    Vector3D low;
    Vector3D high;
    wall.Extent(low, high);
    // The box is a cube about the centre (1, 0, 0) whose half side is 1.2, the half length 1
    // enlarged by a fifth.
    EXPECT_NEAR((low - Vector3D(-0.2, -1.2, -1.2)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((high - Vector3D(2.2, 1.2, 1.2)).Length(), 0.0, 1e-12);

    // The ends follow the moved centre and the turned axis.
    wall.Spin() = Vector3D(0, 0, 3);
    wall.Velocity() = Vector3D(0, 1, 0);
    // Fifty steps of 1e-3 shift the centre by 0.05 and turn the wall by 0.15 radians. The
    // tolerance is set far above that, so the motion does not reach the limit for mapping the wall
    // to cells again.
    ModelState::Instance().tolerance = 100.0;
    for (int i = 0; i < 50; ++i)
        wall.Move();
    EXPECT_NE(wall.axis, Vector3D(1, 0, 0));
    EXPECT_NEAR((wall.end1 - (wall.origin - wall.axis)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((wall.end2 - (wall.origin + wall.axis)).Length(), 0.0, 1e-12);

    wall.edgeBCheck = 0;
    TempSaveFile file("line3d_wall.sav");
    {
        auto out = file.Writer();
        wall.Save(*out);
    }
    Line3dWall restored(0, false);
    {
        auto in = file.Reader();
        restored.Restore(*in);
        char rest;
        // No byte may be left over: Restore has to read exactly as much as Save wrote.
        EXPECT_FALSE(in->TryRead(&rest, 1));
    }
    EXPECT_EQ(restored.end1, wall.end1);
    EXPECT_EQ(restored.end2, wall.end2);
    EXPECT_EQ(restored.length, 2.0);
    EXPECT_EQ(restored.edgeACheck, 1);
    EXPECT_EQ(restored.edgeBCheck, 0);
    EXPECT_EQ(restored.infinite, 0);
}
