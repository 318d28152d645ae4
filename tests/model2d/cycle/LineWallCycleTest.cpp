/*
 * Drops disks onto a floor in the plane's full cycle and compares where they come to rest, and the
 * contact forces there, with the static balance worked out by hand. The fixture installs the
 * plane's cycle phases for each test and puts the space ones back afterwards, since that choice is
 * global. Disks are created just touching what lies below them.
 */
#include "kernel/console/Console.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model2d/cycle/CyclePasses.h"
#include "model2d/walls/LineWall.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model2d/PlaneFixture.h"

#include <vector>

namespace model2d {

namespace {

// Disks of mass 1000 (radius 1, unit thickness) settling on a line wall under gravity, in the plane's
// cycle: each comes to rest where the springs below it carry the weight above.
class LineWallCycleTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        SetCyclePhases(PlaneCyclePhases());
        ModelState &state = ModelState::Instance();
        state.diskThickness = 1.0;
        state.gravity = Vector3D(0, -10, 0);
        auto *floor = new LineWall(1, false);
        floor->AddNode(Vector2D(-5, 0));
        floor->AddNode(Vector2D(5, 0));
        floor->kn = 1e6;
        String message;
        EXPECT_TRUE(floor->Validate(message));
        wall = floor;
    }
    void TearDown() override {
        SetCyclePhases(SpaceCyclePhases());
        PlaneFixture::TearDown();
    }

    static Ball &Disk(double y) {
        // The density is 1000 / pi, so a disk of radius 1 and thickness 1 has mass 1000.
        auto *disk = new Ball(Vector2D(0, y), 1.0, static_cast<uint32_t>(BallList::Instance().Count() + 1), 0,
                              0, 318.3098861837907);
        disk->kn = 1e6;
        // The contacts were made in the constructor, before kn was set, and would keep the old
        // stiffness.
        for (Contact *c = disk->contacts; c != nullptr; c = c->NextAt(disk))
            c->UpdateProperties();
        return *disk;
    }

    // A missing contact reads as zero force, so the comparison fails without a null pointer being
    // followed.
    static double NormalForce(const Body &a, const Body &b) {
        const Contact *contact = FindContact(a, b);
        return contact != nullptr ? contact->normalForce : 0.0;
    }

    LineWall *wall = nullptr;
    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

TEST_F(LineWallCycleTest, ADiskRestsOnTheWall) {
    Ball &disk = Disk(1);
    EXPECT_NEAR(disk.mass, 1000, 1e-9);
    RunCycles(500, console, nullptr);
    // Disk and wall in series give 5e5; the weight 1e4 sinks the disk by 0.02.
    EXPECT_NEAR(disk.position.y, 0.98, 1e-9);
    EXPECT_NEAR(disk.position.x, 0.0, 1e-12);
    EXPECT_NEAR(NormalForce(disk, *wall), 1e4, 1e-3);
    // The wall's force of the last step, before the walls' move of the next clears it.
    EXPECT_NEAR(wall->force.y, -1e4, 1e-3);
    EXPECT_NEAR(wall->force.x, 0.0, 1e-9);
}

TEST_F(LineWallCycleTest, AStackOfThreeDisksRestsOnTheWall) {
    Ball &low = Disk(1);
    Ball &middle = Disk(3);
    Ball &high = Disk(5);
    RunCycles(1000, console, nullptr);
    // The contacts carry 3e4, 2e4 and 1e4, so they close by 0.06, 0.04 and 0.02, which add up
    // going upwards: 5 - 0.12 = 4.88 for the top disk.
    EXPECT_NEAR(low.position.y, 0.94, 1e-9);
    EXPECT_NEAR(middle.position.y, 2.90, 1e-9);
    EXPECT_NEAR(high.position.y, 4.88, 1e-9);
    EXPECT_NEAR(NormalForce(low, *wall), 3e4, 1e-3);
    EXPECT_NEAR(NormalForce(middle, low), 2e4, 1e-3);
    EXPECT_NEAR(NormalForce(high, middle), 1e4, 1e-3);
}

} // namespace model2d
