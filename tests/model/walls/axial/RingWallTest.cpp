/*
 * Checks a ring-shaped tube wall that a ball can touch from inside or outside. The tests build the
 * ring by command, place balls that gain a contact when they are within reach, and compare the
 * wall's normal and overlap with values worked out by hand. What decides both is the distance from
 * the ball's centre to the tube's centre circle, set against the tube radius. Further tests cover
 * refused commands, unknown contact kinds, lost contacts, cell mapping, and saving and restoring.
 */
#include "model/walls/axial/RingWall.h"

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

class RingWallTest : public ModelFixture {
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

    // A tube of radius 0.2 round the unit circle about the z axis at height 1.
    static RingWall &Ring() {
        // The normal is given with length 2 to show that the stored axis is scaled to a unit
        // vector.
        return WallLine<RingWall>("type ring id 1 xc 0 yc 0 zc 1 normal 0 0 2 rad 0.2 radring 1");
    }

    static Ball &MakeBall(const Vector3D &centre, double radius) {
        auto *ball = new Ball(centre, radius, ++ballIds, 0, 0, 1000.0);
        ball->Mass() = 1.0;
        return *ball;
    }

    static inline int32_t ballIds = 0;
};

} // namespace

TEST_F(RingWallTest, KeywordsAtEveryCommandAndValidationInOrder) {
    RingWall &ring = Ring();
    EXPECT_EQ(ring.origin, Vector3D(0, 0, 1));
    EXPECT_EQ(ring.axis, Vector3D(0, 0, 1));
    // The keywords change an existing ring too.
    WallLine<RingWall>("id 1 rad 0.3 zc 2");
    EXPECT_EQ(ring.tubeRadius, 0.3);
    EXPECT_EQ(ring.origin.z, 2.0);
    // Equal radii are accepted.
    WallLine<RingWall>("id 1 rad 1");

    // The order of the checks is normal, tube radius, ring radius, then the comparison of the two.
    // The first case shows it: its tube radius 2 also exceeds the ring radius 1, yet the missing
    // normal is what gets reported.
    const struct {
        const char *words;
        const char *message;
    } cases[] = {
        {"rad 2 radring 1", "Must specify normal vector : norm "},
        {"normal 0 0 1 radring 1", "Must specify radius : rad "},
        {"normal 0 0 1 rad 1", "Must specify ring radius : radring "},
        {"normal 0 0 1 rad 1.5 radring 1", "Ring radius : radring should be larger than radius : rad "},
    };
    for (const auto &c : cases) {
        try {
            WallLine<RingWall>(std::string("type ring id 2 ") + c.words, 2);
            ADD_FAILURE() << c.words;
        } catch (const TVRExcept &) {
            EXPECT_STREQ(LastErrorText(), c.message) << c.words;
        }
        EXPECT_EQ(FindWall(2), nullptr) << c.words;
    }
}

TEST_F(RingWallTest, InsideTheTubeTowardsTheCentreCircleOutsideAwayFromIt) {
    RingWall &ring = Ring();
    // The overlap is the ball's radius less the gap to the tube's surface. At (1.1, 0, 1) the
    // centre is 0.1 from the circle, the gap is 0.2 - 0.1 and the overlap 0.15 - 0.1 = 0.05. At
    // (1.3, 0, 1.4) the offset (0.3, 0.4) has length 0.5, so the gap is 0.5 - 0.2 = 0.3.
    const struct {
        Vector3D centre;
        double radius;
        double overlap;
        Vector3D normal; // from the ball's centre towards the tube's surface
    } cases[] = {
        // Inside the tube, outside and inside the centre circle, and straight above it.
        {{1.1, 0, 1}, 0.15, 0.05, {1, 0, 0}},
        {{0, 0.9, 1}, 0.15, 0.05, {0, -1, 0}},
        {{1, 0, 1.1}, 0.15, 0.05, {0, 0, 1}},
        // Outside the tube: towards the centre circle.
        {{1.3, 0, 1}, 0.15, 0.05, {-1, 0, 0}},
        {{0, -0.7, 1}, 0.15, 0.05, {0, -1, 0}},
        {{1, 0, 0.7}, 0.15, 0.05, {0, 0, 1}},
        {{1.3, 0, 1.4}, 0.35, 0.35 - 0.3, {-0.6, 0, -0.8}},
        // On the ring's axis, where every point of the circle is as near: along the axis.
        {{0, 0, 1.2}, 1.0, 1.0 - (std::sqrt(1.04) - 0.2), {0, 0, -1}},
    };
    for (const auto &c : cases) {
        Ball &ball = MakeBall(c.centre, c.radius);
        Contact *contact = FindContact(ball, ring);
        ASSERT_NE(contact, nullptr) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
        Vector3D n;
        double overlap = 0.0;
        ring.ContactGeometry(*contact, n, overlap);
        EXPECT_NEAR(overlap, c.overlap, 1e-12) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
        EXPECT_NEAR((n - c.normal).Length(), 0.0, 1e-12)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z;
        EXPECT_NEAR(ring.BallOverlap(ball, false), c.overlap, 1e-12);
    }
    // Out of reach on either side of the surface: no contact.
    EXPECT_EQ(FindContact(MakeBall({1, 0, 1}, 0.15), ring), nullptr);
    // Both centres are 0.2 from the surface, one on the centre circle and one 0.4 away from it,
    // which a radius of 0.15 does not bridge even with the tolerance of 0.01.
    EXPECT_EQ(FindContact(MakeBall({1.4, 0, 1}, 0.15), ring), nullptr);
}

TEST_F(RingWallTest, AForeignContactTypeIsRefusedAndALostContactCleared) {
    RingWall &ring = Ring();
    Ball &ball = MakeBall({1.1, 0, 1}, 0.15);
    Contact *contact = FindContact(ball, ring);
    ASSERT_NE(contact, nullptr);
    contact->MakeRare().wallElementKind = 102;
    Vector3D n;
    double overlap = 0.0;
    EXPECT_THROW(ring.ContactGeometry(*contact, n, overlap), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Not specified contact object type in F.D. Law");
    contact->MakeRare().wallElementKind = RingWall::TubeContact;
    contact->NormalForce() = 5.0;
    // The ball is now 2 from the centre circle and so 1.8 from the surface. The geometry call
    // itself has to wipe the old normal force, since no force step runs here.
    ball.Position() = Vector3D(3, 0, 1);
    ring.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(overlap, 0.0);
    EXPECT_EQ(contact->NormalForce(), 0.0);
}

TEST_F(RingWallTest, CellsExtentAndSaveData) {
    RingWall &ring = Ring();
    int outside = 0;
    int beyond = 0;
    // The coordinates are local, with the ring's centre at the origin. The first corner lies on
    // the centre circle and counts as neither; 0.7 and 1.3 are 0.3 from the circle, more than the
    // tube radius, and count as outside. The last one reaches the tube's height of 0.2 exactly,
    // which already counts as beyond.
    ring.ClassifyCorner(1, 0, 0, outside, beyond);
    ring.ClassifyCorner(0.7, 0, 0, outside, beyond);
    ring.ClassifyCorner(1.3, 0, 0, outside, beyond);
    ring.ClassifyCorner(1, 0, 0.2, outside, beyond);
    EXPECT_EQ(outside, 2);
    EXPECT_EQ(beyond, 1);
    // A cell is left out only when all eight corners fall in the same class; seven of each still
    // leave it crossed.
    EXPECT_TRUE(ring.CrossesCell(7, 7));
    EXPECT_FALSE(ring.CrossesCell(8, 0));
    EXPECT_FALSE(ring.CrossesCell(0, 8));
    Vector3D low;
    Vector3D high;
    ring.Extent(low, high);
    // The half side is 1.2 * (1 + 0.2) = 1.44 in all three directions, although the tube rises
    // only 0.2 along the axis.
    EXPECT_NEAR((low - Vector3D(-1.44, -1.44, 1 - 1.44)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((high - Vector3D(1.44, 1.44, 2.44)).Length(), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(ring.ReachDistance(), 1.2);

    TempSaveFile file("ring_wall.sav");
    {
        auto out = file.Writer();
        ring.Save(*out);
    }
    RingWall restored(0, false);
    {
        auto in = file.Reader();
        restored.Restore(*in);
        char rest;
        EXPECT_FALSE(in->TryRead(&rest, 1));
    }
    EXPECT_EQ(restored.tubeRadius, 0.2);
    EXPECT_EQ(restored.ringRadius, 1.0);
    EXPECT_EQ(restored.origin, Vector3D(0, 0, 1));
    EXPECT_EQ(restored.axis, Vector3D(0, 0, 1));
}
