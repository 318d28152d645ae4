/*
 * Exercises the base wall class directly, without the command parser: construction, motion over
 * time steps, and resetting. Apart from one listed wall, the walls are locals with id 0, which
 * stay out of the wall list. Move takes its time step and tolerance from the shared ModelState, so
 * the motion tests set both before the first step.
 */
#include "model2d/walls/Wall.h"

#include "kernel/core/String.h"
#include "model/cycle/ModelState.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>

namespace model2d {

namespace {

class PlainWallTest : public PlaneFixture {};

} // namespace

TEST_F(PlainWallTest, ConstructorListsWallsWithAnIdAndChecksEdges) {
    Wall *listed = new Wall(4, false);
    Wall unlisted(0, false);
    EXPECT_EQ(WallList::Instance().First(), listed);
    EXPECT_EQ(WallList::Instance().Count(), 1);
    EXPECT_EQ(listed->id, 4);
    EXPECT_EQ(listed->Kind(), WallKind);
    // Construction switches the edge check on; Reset, tested below, switches it off.
    EXPECT_EQ(listed->edgeCheck, 1);
    EXPECT_EQ(listed->TypeId(), 900);
    EXPECT_EQ(unlisted.Create(5), nullptr);
}

// A spinning wall turns its tracked point rigidly about the origin, by 2 atan(w dt / 2) a step, and
// maps no move: the turn does not count.
TEST_F(PlainWallTest, SpinningWallKeepsItsTrackedPointOnTheCircle) {
    ModelState &state = ModelState::Instance();
    state.timestep = 1e-3;
    state.tolerance = 1e-3;
    Wall wall(0, false);
    wall.trackPoint = Vector2D(1, 0);
    wall.spin = 1;
    // The many steps expose any drift in the radius: adding the plain tangential move would
    // stretch it by about 0.5e-6 a step, a factor near 1.65 at the end.
    for (int step = 0; step < 1000000; ++step)
        wall.Move();
    EXPECT_NEAR(wall.trackPoint.Length(), 1.0, 1e-12);
    // Each step turns slightly less than 1e-3, so the total trails 1000 radians by about 8.3e-5.
    // The rotation below sums spin times time step instead and does reach 1000.
    const double turned = 1e6 * 2 * std::atan(0.5e-3);
    EXPECT_NEAR(wall.trackPoint.x, std::cos(turned), 1e-9);
    EXPECT_NEAR(wall.trackPoint.x, 0.5624480, 1e-6);
    EXPECT_NEAR(wall.trackPoint.y, 0.8268327, 1e-6);
    // A million additions of 1e-3 carry their rounding: some 1e-8 off.
    EXPECT_NEAR(wall.rotation, 1000, 1e-7);
    EXPECT_EQ(wall.mapShift, Vector2D());
}

// A moving wall carries its origin and tracked point along and asks for a re-map once its
// translation reaches the tolerance.
TEST_F(PlainWallTest, TranslationIsMappedAtTheTolerance) {
    ModelState &state = ModelState::Instance();
    state.timestep = 0.1;
    state.tolerance = 0.25;
    Wall wall(0, false);
    wall.trackPoint = Vector2D(1, 1);
    wall.origin = Vector2D(0, 1);
    wall.velocity = Vector2D(1, 0);
    // The shift grows by 0.1 a step: 0.1 and 0.2 stay under 0.25, and 0.3 passes it.
    EXPECT_FALSE(wall.Move());
    EXPECT_FALSE(wall.Move());
    EXPECT_TRUE(wall.Move());
    EXPECT_NEAR(wall.origin.x, 0.3, 1e-15);
    EXPECT_EQ(wall.position, wall.origin);
    EXPECT_NEAR(wall.trackPoint.x, 1.3, 1e-15);
    EXPECT_EQ(wall.trackPoint.y, 1.0);
}

TEST_F(PlainWallTest, ResetValidateAndClearForces) {
    Wall wall(0, false);
    wall.position = Vector2D(2, 3);
    wall.trackPoint = Vector2D(1, 1);
    wall.rotation = 4;
    wall.reservedVectorA = Vector2D(1, 1);
    wall.reservedVectorB = 2;
    wall.maxFriction = wall.skipRemap = wall.centreGiven = 1;
    wall.temperatureGiven = 1;
    // Reset takes the current position as the new origin, while the temperature flag survives it.
    wall.Reset(nullptr);
    EXPECT_EQ(wall.trackPoint, Vector2D());
    EXPECT_EQ(wall.origin, Vector2D(2, 3));
    EXPECT_EQ(wall.rotation, 0.0);
    EXPECT_EQ(wall.reservedVectorA, Vector2D());
    EXPECT_EQ(wall.reservedVectorB, 0.0);
    // One sum covers four flags; edgeCheck was still 1 from the constructor.
    EXPECT_EQ(wall.edgeCheck + wall.maxFriction + wall.skipRemap + wall.centreGiven, 0);
    EXPECT_EQ(wall.temperatureGiven, 1);

    wall.origin = Vector2D(5, 6);
    String message;
    // Validate copies the other way from Reset: the origin goes into the position.
    EXPECT_TRUE(wall.Validate(message));
    EXPECT_EQ(wall.position, Vector2D(5, 6));

    wall.force = Vector2D(1, 2);
    wall.moment = 3;
    wall.ClearForces();
    EXPECT_EQ(wall.force, Vector2D());
    EXPECT_EQ(wall.moment, 0.0);

    Vector3D at;
    wall.trackPoint = Vector2D(7, 8);
    // The reported place is the tracked point with z 0, not the position (5, 6).
    wall.Position(at);
    EXPECT_EQ(at, Vector3D(7, 8, 0));
}

} // namespace model2d
