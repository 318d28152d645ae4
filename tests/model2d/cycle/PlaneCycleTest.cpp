#include "kernel/console/Console.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/hotpath/BallMotion.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model2d/cycle/CriticalTimestep.h"
#include "model2d/cycle/CyclePasses.h"
#include "model2d/cycle/DiskMotion.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/Wall.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model2d/PlaneFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

namespace model2d {

namespace {

// Counts the firings of a notifier.
class FireCounter : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++fired; }
    int fired = 0;
};

// A terminal whose key arrives at the given key test (the cycle asks for ESC, then space, each step).
class KeyAtTest : public FakeTerminal {
public:
    KeyAtTest(int key, int test) : key_(key), remaining_(test) {}
    bool KeyPressed(int key) override {
        if (remaining_ > 0 && --remaining_ == 0)
            keys.push_back(key_);
        return FakeTerminal::KeyPressed(key);
    }

private:
    int key_;
    int remaining_;
};

// The plane's cycle, run from the model as grn2d's assembly will give it.
class PlaneCycleTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        SetCyclePhases(PlaneCyclePhases());
    }
    void TearDown() override {
        SetCyclePhases(SpaceCyclePhases());
        PlaneFixture::TearDown();
    }

    // A disk of radius 1 and density 1000, undamped.
    static Ball &Disk(double x, double y) {
        Ball *disk = new Ball(Vector2D(x, y), 1.0, 0, 0, 0, 1000.0);
        disk->damping = 0.0;
        return *disk;
    }

    // The time step fixed (density scaling leaves the masses while the step is stable).
    static void GivenStep(double dt) {
        ModelState &state = ModelState::Instance();
        state.timestepMode = 1;
        state.givenTimestep = dt;
    }

    static void Timestep(bool due = true) {
        ModelState::Instance().dtDue = due ? 1 : 0;
        CriticalTimestep();
    }

    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

// Damping counts only when it keeps the old velocity's sign; a disk at rest starts undamped.
TEST_F(PlaneCycleTest, LocalDampingKeepsTheSignOfTheVelocity) {
    struct Case {
        double v, push, expected;
    };
    ModelState::Instance().timestep = 1.0;
    for (const Case &c : {Case{1.0, 3.0, 1.9}, Case{1.0, -3.0, -2.0}, Case{0.0, 3.0, 3.0}}) {
        SCOPED_TRACE(c.push);
        Ball &disk = Disk(0, 0);
        disk.damping = 0.7;
        disk.scaledMass = 1.0;
        disk.velocity = Vector2D(c.v, c.v);
        disk.force = Vector2D(c.push, c.push);
        double sum = 0.0;
        int32_t count = 0;
        BallsLawOfMotion(sum, count);
        EXPECT_NEAR(disk.velocity.x, c.expected, 1e-15);
        EXPECT_NEAR(disk.velocity.y, c.expected, 1e-15);
        EXPECT_EQ(count, 2);
        EXPECT_NEAR(sum, 2 * std::fabs(c.push), 1e-12);
        BallList::Instance().Reset();
        CellSpace::Instance().Clear();
    }
}

// y_N = y0 - g dt² N(N+1)/2 for the explicit scheme.
TEST_F(PlaneCycleTest, ADiskFallsUnderGravityAsTheSchemeSays) {
    ModelState::Instance().gravity = Vector3D(0, -10, 0);
    GivenStep(1e-3);
    Ball &disk = Disk(0, 10);
    RunCycles(1000, console, nullptr);
    EXPECT_NEAR(disk.position.y, 4.995, 4.995 * 1e-12);
    EXPECT_NEAR(disk.velocity.y, -10.0, 10.0 * 1e-12);
    EXPECT_EQ(disk.position.x, 0.0);
    EXPECT_NEAR(disk.displacement.y, 4.995 - 10.0, 1e-11);
    EXPECT_NEAR(ModelState::Instance().time, 1.0, 1e-12);
    EXPECT_EQ(ModelState::Instance().stepCount, 1000);
}

// The angle advances by dt times the new spin, whether the spin is free or fixed.
TEST_F(PlaneCycleTest, TheAngleFollowsTheSpinFreeOrFixed) {
    GivenStep(1e-3);
    Ball &free = Disk(0, 0);
    Ball &held = Disk(10, 0);
    free.spin = held.spin = 2.0;
    held.spinFixed = 1;
    held.appliedMoment = 1e6;
    RunCycles(500, console, nullptr);
    EXPECT_NEAR(free.angle, 1.0, 1e-12);
    EXPECT_EQ(free.spin, 2.0);
    EXPECT_EQ(held.spin, 2.0);
    EXPECT_NEAR(held.angle, 1.0, 1e-12);
    EXPECT_EQ(free.position.x, 0.0);
}

// A disk held by a bonded contact to a fixed disk swings with the period 2 pi sqrt(m / k).
TEST_F(PlaneCycleTest, ABondedPairOscillatesWithTheSpringsPeriod) {
    Ball &anchor = Disk(0, 0);
    anchor.velocityFixed[0] = anchor.velocityFixed[1] = anchor.spinFixed = 1;
    Ball &swinging = Disk(1.99, 0);
    anchor.kn = swinging.kn = 2e6;
    Contact &contact = *ContactList::Instance().First();
    contact.UpdateProperties();
    ASSERT_TRUE(contact.SetBond(1e20));
    contact.MakeRare().n_bond = contact.MakeRare().s_bond = 1e20;
    const double period = 2.0 * std::numbers::pi * std::sqrt(swinging.mass / 1e6);
    const double dt = 1e-4;
    GivenStep(dt);
    const uint32_t half = static_cast<uint32_t>(std::lround(period / dt / 2));
    RunCycles(half, console, nullptr);
    EXPECT_NEAR(swinging.position.x, 2.01, 1e-5);
    RunCycles(half, console, nullptr);
    EXPECT_NEAR(swinging.position.x, 1.99, 1e-5);
    EXPECT_EQ(anchor.position.x, 0.0);
    EXPECT_NEAR(swinging.position.y, 0.0, 1e-12);
}

// The cycle applies the bending springs after clearing the force sums: one neighbour of a chain's
// middle disk moving across at 1 gives the pair k dt (-1/2) and pushes the disks.
TEST_F(PlaneCycleTest, TheCycleAppliesTheBendingSprings) {
    Ball &left = Disk(-1.99, 0);
    Ball &centre = Disk(0, 0);
    Ball &right = Disk(1.99, 0);
    int bonds = 0;
    ContactList::Instance().ForEach([&bonds](Contact &contact) {
        bonds += contact.SetBond(1e20);
        // Made by detection, the contacts get their normals at their first force pass.
        contact.normal = Vector2D(contact.End2()->position.x > contact.End1()->position.x ? 1 : -1, 0);
    });
    ASSERT_EQ(bonds, 2);
    ASSERT_TRUE(centre.SetBending(1.0));
    centre.bending->stiffness = 1e4;
    right.velocity = Vector2D(0, 1);
    GivenStep(1e-3);
    RunCycles(1, console, nullptr);
    EXPECT_DOUBLE_EQ(std::abs(centre.bending->force), 5.0);
    EXPECT_NE(left.force.y, 0.0);
    EXPECT_NE(centre.force.y, 0.0);
}

TEST_F(PlaneCycleTest, WithoutStiffnessTheStepIsTheDefaultOrTheMovingDisksCap) {
    ModelState &state = ModelState::Instance();
    state.defaultTimestep = 1e-3;
    Ball &disk = Disk(0, 0);
    Timestep();
    EXPECT_EQ(state.timestep, 1e-3);
    state.timestep = 0.0;
    disk.velocity = Vector2D(60, 80);
    Timestep();
    EXPECT_DOUBLE_EQ(state.timestep, 5e-4);
}

// e = S sqrt(m / k); the step takes e at once when it is smaller, else grows 5 % a computation.
TEST_F(PlaneCycleTest, TheStepFromTheStiffnessSumsGrowsAtMostFivePercent) {
    ModelState &state = ModelState::Instance();
    Ball &disk = Disk(0, 0);
    disk.mass = 1.0;
    disk.stiffnessSum = Vector2D(1e6, 0);
    Timestep();
    EXPECT_DOUBLE_EQ(state.timestep, 8e-4);
    state.timestep = 1e-5;
    Timestep();
    EXPECT_DOUBLE_EQ(state.timestep, 1.05e-5);
    Timestep();
    EXPECT_DOUBLE_EQ(state.timestep, 1.1025e-5);
    // A step not due only clears the sums.
    Timestep(false);
    EXPECT_DOUBLE_EQ(state.timestep, 1.1025e-5);
    EXPECT_EQ(disk.stiffnessSum.x, 0.0);
}

// Mode 2 scales each disk's mass for a step of 1 by the stiffer of translation and rotation, with
// the inertia share 0.4 r² of a sphere or 0.5 r² of a disk.
TEST_F(PlaneCycleTest, ScaledDensityFollowsTheDiskMode) {
    struct Case {
        double thickness, mass, inertia;
    };
    ModelState &state = ModelState::Instance();
    for (const Case &c : {Case{-1.0, 78125.0, 125000.0}, Case{0.5, 62500.0, 125000.0}}) {
        SCOPED_TRACE(c.thickness);
        state.Reset();
        state.timestepMode = 2;
        state.diskThickness = c.thickness;
        Ball *disk = new Ball(Vector2D(0, 0), 2.0, 0, 0, 0, 1000.0);
        disk->kn = disk->ks = 1e4;
        Timestep();
        EXPECT_EQ(state.timestep, 1.0);
        EXPECT_DOUBLE_EQ(disk->scaledMass, c.mass);
        EXPECT_DOUBLE_EQ(disk->scaledInertia, c.inertia);
        BallList::Instance().Reset();
        CellSpace::Instance().Clear();
    }
}

// With dtcalc 10 the step is computed in the steps i = 0, 9, 19, 29 of each run.
TEST_F(PlaneCycleTest, TheStepIsComputedAtTheRunsFirstStepAndEveryIntervalAfter) {
    ModelState &state = ModelState::Instance();
    state.timestepMode = 2;
    state.timestep = 1e-3;
    state.dtInterval = 10;
    double dt = 1e-3;
    double time = 0.0;
    for (int run = 0; run < 2; ++run)
        for (int i = 0; i < 30; ++i) {
            if (i == 0 || (i + 1) % 10 == 0)
                dt *= 1.05;
            time += dt;
        }
    RunCycles(30, console, nullptr);
    RunCycles(30, console, nullptr);
    EXPECT_EQ(state.timestep, dt);
    EXPECT_EQ(state.time, time);
}

TEST_F(PlaneCycleTest, ZeroStepsPrepareAndNotifyButTakeNoStep) {
    FireCounter balls;
    SubscribeBallsChanged(balls, 0);
    ModelState::Instance().gravity = Vector3D(0, -10, 0);
    Ball &disk = Disk(0, 0);
    RunCycles(0, console, nullptr);
    EXPECT_EQ(balls.fired, 1);
    EXPECT_EQ(ModelState::Instance().stepCount, 0);
    EXPECT_EQ(disk.position.y, 0.0);
    // The preparation checks the densities even so.
    new Ball(Vector2D(5, 0), 1.0, 0, 0, 0, 0.0);
    EXPECT_THROW(RunCycles(0, console, nullptr), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Ball with zero or negative density");
}

// ESC read in the fifth step: the closing notifiers fire before the interrupt leaves the run.
TEST_F(PlaneCycleTest, EscapeInTheFifthStepStillFiresTheClosingNotifiers) {
    FireCounter balls;
    SubscribeBallsChanged(balls, 0);
    Disk(0, 0);
    KeyAtTest escaped(27, 9);
    Console keyed(&escaped);
    EXPECT_THROW(RunCycles(100, keyed, nullptr), ESCInterrupt);
    EXPECT_EQ(ModelState::Instance().stepCount, 5);
    EXPECT_EQ(balls.fired, 2);
}

// Each wall moves, pays the work of its forces into the boundary work and starts the next step clear.
TEST_F(PlaneCycleTest, WallsMoveAndPayTheirForcesWork) {
    ModelState &state = ModelState::Instance();
    state.timestep = 0.1;
    state.energyOn = 1;
    Wall *wall = new Wall(1, false);
    wall->velocity = Vector2D(1, 0);
    wall->force = Vector2D(2, 5);
    wall->spin = 0.5;
    wall->moment = 3.0;
    WallsMove();
    EXPECT_DOUBLE_EQ(state.boundaryWork, -0.1 * (0.5 * 3.0 + 2.0));
    EXPECT_DOUBLE_EQ(wall->origin.x, 0.1);
    EXPECT_DOUBLE_EQ(wall->rotation, 0.05);
    EXPECT_EQ(wall->force.x, 0.0);
    EXPECT_EQ(wall->force.y, 0.0);
    EXPECT_EQ(wall->moment, 0.0);
}

// The pass counts every contact and averages the loaded ones' normal forces.
TEST_F(PlaneCycleTest, TheForcePassGathersTheContactForceStatistics) {
    ModelState &state = ModelState::Instance();
    state.timestep = 1e-3;
    for (double x : {0.0, 1.9, 3.7})
        Disk(x, 0).kn = 2e6;
    Disk(5.75, 0).kn = 2e6;
    ContactList::Instance().ForEach([](Contact &contact) { contact.UpdateProperties(); });
    ASSERT_EQ(ContactList::Instance().Count(), 3);
    ContactForcePass();
    EXPECT_EQ(state.contactCount, 3);
    EXPECT_NEAR(state.maxContactForce, 2e5, 1e-6);
    EXPECT_NEAR(state.meanContactForce, 1.5e5, 1e-6);
}

// Energy: the kinetic energy of the new velocities, and the work of gravity.
TEST_F(PlaneCycleTest, TheBodyWorkOfGravityBecomesKineticEnergy) {
    ModelState &state = ModelState::Instance();
    state.energyOn = 1;
    state.gravity = Vector3D(0, -10, 0);
    GivenStep(1e-3);
    Ball &disk = Disk(0, 10);
    RunCycles(1000, console, nullptr);
    const double kinetic = 0.5 * disk.mass * 100.0;
    EXPECT_NEAR(state.kineticEnergy, kinetic, kinetic * 1e-12);
    EXPECT_NEAR(state.bodyWork, disk.mass * 10.0 * (10.0 - disk.position.y), kinetic * 2e-3);
}

} // namespace model2d

namespace model2d {

namespace {

// Disks of radius 0.5 dropped in rows onto a row of fixed disks, with friction and local damping.
void BuildBed() {
    ModelState &state = ModelState::Instance();
    state.gravity = Vector3D(0, -10, 0);
    for (int i = 0; i < 14; ++i) {
        Ball *floor = new Ball(Vector2D(i * 1.0, 0.0), 0.5, 0, 0, 0, 1000.0);
        floor->velocityFixed[0] = floor->velocityFixed[1] = floor->spinFixed = 1;
    }
    for (int row = 0; row < 12; ++row)
        for (int i = 0; i < 12; ++i)
            new Ball(Vector2D(0.5 + i * 1.02 + 0.01 * (row % 3), 1.2 + row * 1.03), 0.5, 0, 0, 0, 1000.0);
    BallList::Instance().ForEach([](Ball &disk) {
        disk.kn = disk.ks = 1e5;
        disk.friction = 0.5;
    });
}

// What the run under the named thread count printed of the bed.
std::string BedUnderThreads(int threads) {
    const std::string command =
        "OMP_NUM_THREADS=" + std::to_string(threads) + " " +
        std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_also_run_disabled_tests --gtest_filter=PlaneCycleTest.DISABLED_PrintsTheBed";
    std::string printed;
    FILE *pipe = popen(command.c_str(), "r");
    char line[512];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr)
        if (std::strncmp(line, "disk ", 5) == 0)
            printed += line;
    if (pipe != nullptr)
        pclose(pipe);
    return printed;
}

} // namespace

// Run by the test below in a process of its own, whose thread count the environment sets.
TEST_F(PlaneCycleTest, DISABLED_PrintsTheBed) {
    BuildBed();
    RunCycles(400, console, nullptr);
    ModelState &state = ModelState::Instance();
    std::printf("disk state %a %a %a %d\n", state.time, state.meanUnbalanced, state.meanContactForce,
                state.contactCount);
    BallList::Instance().ForEach([](const Ball &disk) {
        std::printf("disk %a %a %a %a %a %a\n", disk.position.x, disk.position.y, disk.velocity.x,
                    disk.velocity.y, disk.spin, disk.angle);
    });
}

TEST(PlaneCycleThreadsTest, ThreeAndEightThreadsGiveTheBitsOfOne) {
    const std::string one = BedUnderThreads(1);
    ASSERT_EQ(std::count(one.begin(), one.end(), '\n'), 1 + 14 + 144);
    EXPECT_EQ(BedUnderThreads(3), one);
    EXPECT_EQ(BedUnderThreads(8), one);
}

} // namespace model2d
