#include "kernel/console/Console.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model2d/cycle/CyclePasses.h"
#include "model2d/walls/CircleWall.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model2d/PlaneFixture.h"

namespace model2d {

namespace {

// A disk of mass 1000 (radius 1, unit thickness, kn 1e6) under gravity in the plane's cycle, against
// circle walls of kn 1e6.
class CircleWallCycleTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        SetCyclePhases(PlaneCyclePhases());
        ModelState &state = ModelState::Instance();
        state.diskThickness = 1.0;
        state.gravity = Vector3D(0, -10, 0);
    }
    void TearDown() override {
        SetCyclePhases(SpaceCyclePhases());
        PlaneFixture::TearDown();
    }

    static CircleWall &Circle(double begin = 0.0, double end = 0.0) {
        auto *wall = new CircleWall(1, false);
        wall->radius = 5;
        wall->isArc = begin != end ? 1 : 0;
        wall->beginAngle = begin;
        wall->endAngle = end;
        wall->kn = 1e6;
        String message;
        EXPECT_TRUE(wall->Validate(message));
        return *wall;
    }

    static Ball &Disk(double x, double y) {
        auto *disk = new Ball(Vector2D(x, y), 1.0, 1, 0, 0, 318.3098861837907);
        disk->kn = 1e6;
        for (Contact *c = disk->contacts; c != nullptr; c = c->NextAt(disk))
            c->UpdateProperties();
        return *disk;
    }

    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

// Inside the circle the disk sinks into the rim until the spring carries its weight.
TEST_F(CircleWallCycleTest, ADiskRestsInsideTheCircle) {
    CircleWall &wall = Circle();
    Ball &disk = Disk(0, -4);
    RunCycles(500, console, nullptr);
    EXPECT_NEAR(disk.position.y, -4.02, 1e-9);
    EXPECT_NEAR(disk.position.x, 0.0, 1e-12);
    const Contact *contact = FindContact(disk, wall);
    ASSERT_NE(contact, nullptr);
    EXPECT_NEAR(contact->normalForce, 1e4, 1e-3);
    EXPECT_NEAR(wall.force.y, -1e4, 1e-3);
    EXPECT_NEAR(wall.force.x, 0.0, 1e-9);
    EXPECT_NEAR(wall.normalForceSum, 1e4, 1e-3);
}

// Without the edge check a disk off the arc keeps its contact with the end point but gets no force
// from it: it falls through.
TEST_F(CircleWallCycleTest, AnArcEndWithoutTheEdgeCheckCarriesNothing) {
    const double quarter = 1.5707963267948966;
    CircleWall &wall = Circle(quarter + 0.2, 2 * quarter - 0.3);
    wall.edgeCheck = 0;
    const Vector2D end = wall.BeginPoint();
    Ball &disk = Disk(end.x, end.y + 0.95);
    RunCycles(1, console, nullptr);
    const Contact *contact = FindContact(disk, wall);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->featureKind, CircleWall::EndFeature);
    EXPECT_EQ(contact->normalForce, 0.0);
    EXPECT_EQ(wall.force, Vector2D());
    EXPECT_LT(disk.velocity.y, 0.0);
}

} // namespace model2d
