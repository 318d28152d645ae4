#include "model/hotpath/BallMotion.h"

#include "kernel/console/Console.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/ClumpList.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/CycleThreads.h"
#include "model/hotpath/ContactShare.h"
#include "model/space/CellSpace.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/ModelFixture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A ball of unit mass and inertia far from any other.
Ball *UnitBall(uint32_t id, double x = 0.0) {
    Ball *ball = new Ball(Vector3D(x, 0, 0), 1.0, id, 0, 0, 1000.0);
    ball->Mass() = ball->ScaledMass() = 1.0;
    ball->Inertia() = ball->ScaledInertia() = 1.0;
    return ball;
}

// The walk on one thread, which the model makes fail.
void ExpectTheWalkToThrow() {
    double sum = 0.0;
    int32_t count = 0;
    RatioSums sums;
    double maxUnbalanced = 0.0;
    double maxRatio = 0.0;
    EXPECT_ANY_THROW(BallsMoveAndGatherRatios(sum, count, sums, maxUnbalanced, maxRatio));
}

struct DampingCase {
    double velocity;
    double force;
    double damping;
    double expected;
};

class BallMotionTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ModelState::Instance().timestep = 0.1;
    }
};

} // namespace

TEST_F(BallMotionTest, DampingNeverStartsOrReversesAMotion) {
    const DampingCase cases[] = {
        {0.0, 10.0, 0.7, 1.0},    // from rest: no damping
        {1.0, 10.0, 0.7, 1.3},    // speeding up: 0.7 of the increment removed
        {-1.0, -10.0, 0.7, -1.3}, // the same to the other side
        {1.0, -10.0, 0.7, 0.0},   // the damped value would reverse: the undamped one stands
        {1.0, -5.0, 1.0, 0.5},    // the damped value would stop the ball
        {1.0, -30.0, 0.7, -2.0},  // the force reverses the motion, damping does not add to it
    };
    for (const DampingCase &c : cases) {
        Clear();
        ModelState::Instance().timestep = 0.1;
        Ball *ball = UnitBall(1);
        ball->Velocity().x = c.velocity;
        ball->Spin().y = c.velocity;
        ball->AppliedForce().x = c.force;
        ball->AppliedMoment().y = c.force;
        ball->Damping() = c.damping;
        double sum = 0.0;
        int32_t count = 0;
        BallsLawOfMotion(sum, count);
        EXPECT_DOUBLE_EQ(ball->Velocity().x, c.expected) << c.velocity << " " << c.force;
        EXPECT_DOUBLE_EQ(ball->Spin().y, c.expected) << c.velocity << " " << c.force;
        EXPECT_DOUBLE_EQ(ball->Position().x, 0.1 * c.expected);
        EXPECT_DOUBLE_EQ(sum, std::fabs(c.force));
        EXPECT_EQ(count, 3);
    }
}

TEST_F(BallMotionTest, FixedAxesMoveWithTheirVelocityAndCountNothing) {
    ModelState &state = ModelState::Instance();
    state.gravity = Vector3D(0, 0, -10);
    Ball *two = UnitBall(1);
    two->VelocityFixed()[0] = two->VelocityFixed()[2] = 1;
    two->Velocity() = Vector3D(2, 0, 3);
    Ball *all = UnitBall(2, 10.0);
    all->SetAllFixities(1);
    all->Velocity() = Vector3D(1, 1, 1);
    all->Moment() = Vector3D(5, 5, 5);
    double sum = 0.0;
    int32_t count = 0;
    BallsLawOfMotion(sum, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(two->Velocity(), Vector3D(2, 0, 3));
    EXPECT_DOUBLE_EQ(two->Position().x, 0.2);
    EXPECT_DOUBLE_EQ(two->Position().z, 0.3);
    EXPECT_DOUBLE_EQ(all->Position().x, 10.1);
    EXPECT_EQ(all->Moment(), Vector3D());
    EXPECT_EQ(all->Spin(), Vector3D());
    EXPECT_EQ(state.kineticEnergy, 0.0) << "energy tracking is off";

    // Only the free y axis counts; the ball fixed in every direction is left out.
    two->AppliedForce() = Vector3D(4, -3, 7);
    RatioSums sums;
    double maxUnbalanced = 0.0;
    double maxRatio = 0.0;
    two->ForceScale() = 6.0;
    BallRatioSums(sums, maxUnbalanced, maxRatio);
    EXPECT_EQ(sums.count, 1);
    EXPECT_DOUBLE_EQ(sums.unbalanced, 3.0);
    EXPECT_DOUBLE_EQ(maxRatio, 0.5);
    two->ForceScale() = 9e-15;
    BallRatioSums(sums, maxUnbalanced, maxRatio = 0.0);
    EXPECT_EQ(maxRatio, 0.0) << "a force scale below 1e-14 gives no ratio";
}

TEST_F(BallMotionTest, EnergyAndForceScaleOfAFallingBall) {
    ModelState &state = ModelState::Instance();
    state.gravity = Vector3D(0, 0, -10);
    state.energyOn = 1;
    Ball *ball = UnitBall(1);
    ball->Damping() = 0.0;
    ball->AppliedForce().x = -2.0;
    double sum = 0.0;
    int32_t count = 0;
    BallsLawOfMotion(sum, count);
    EXPECT_DOUBLE_EQ(ball->Velocity().z, -1.0);
    EXPECT_DOUBLE_EQ(ball->ForceScale(), 12.0);
    EXPECT_DOUBLE_EQ(state.kineticEnergy, 0.5 * (1.0 + 0.04));
    EXPECT_DOUBLE_EQ(state.bodyWork, 0.1 * (10.0 + 0.4));
    ResetBallForceSums();
    EXPECT_EQ(ball->ForceScale(), 0.0);
}

TEST_F(BallMotionTest, ABallThatMovedAToleranceIsListedAgain) {
    Ball *ball = UnitBall(1);
    const double tolerance = ModelState::Instance().tolerance;
    ball->Velocity().x = 0.9 * tolerance / 0.1;
    double sum = 0.0;
    int32_t count = 0;
    BallsLawOfMotion(sum, count);
    EXPECT_DOUBLE_EQ(ball->MapShift().x, 0.9 * tolerance);
    BallsLawOfMotion(sum, count);
    EXPECT_EQ(ball->MapShift(), Vector3D()) << "re-mapped after a tolerance";
    EXPECT_DOUBLE_EQ(ball->Displacement().x, 1.8 * tolerance);
}

TEST_F(BallMotionTest, AFreeAxisMovesTheSameWhicheverOtherAxesAreFixed) {
    ModelState &state = ModelState::Instance();
    state.gravity = Vector3D(0.3, -9.81, 1.7);
    // Each row fixes some velocity axes and some spin axes; 1 is fixed.
    const uint8_t patterns[][6] = {
        {1, 0, 0, 0, 1, 0}, {0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 1, 0}, {0, 1, 1, 0, 1, 1},
    };
    auto awkward = [](uint32_t id, double x) {
        Ball *ball = UnitBall(id, x);
        ball->Mass() = ball->ScaledMass() = 2.7e-3;
        ball->Inertia() = ball->ScaledInertia() = 3.1e-7;
        ball->Damping() = 0.7;
        ball->Velocity() = Vector3D(0.11, -0.37, 1.0 / 3.0);
        ball->Spin() = Vector3D(-2.3, 0.9, 1.0 / 7.0);
        ball->Force() = Vector3D(0.013, 0.029, -0.0071);
        ball->AppliedForce() = Vector3D(-0.021, 0.0047, 0.033);
        ball->ExtraForce() = Vector3D(1e-4, -3e-5, 7e-6);
        ball->Moment() = Vector3D(1e-6, -2e-7, 3e-6);
        ball->AppliedMoment() = Vector3D(-4e-7, 5e-6, -6e-8);
        return ball;
    };
    Ball *free = awkward(1, 0.0);
    std::vector<Ball *> fixed;
    for (const auto &pattern : patterns) {
        Ball *ball =
            awkward(static_cast<uint32_t>(fixed.size() + 2), 10.0 * static_cast<double>(fixed.size() + 1));
        for (int i = 0; i < 3; ++i) {
            ball->VelocityFixed()[i] = pattern[i];
            ball->SpinFixed()[i] = pattern[3 + i];
        }
        fixed.push_back(ball);
    }
    double sum = 0.0;
    int32_t count = 0;
    BallsLawOfMotion(sum, count);
    for (size_t row = 0; row < fixed.size(); ++row) {
        const Ball &ball = *fixed[row];
        for (int i = 0; i < 3; ++i) {
            if (patterns[row][i] == 0) {
                EXPECT_EQ(ball.Velocity().Component(i), free->Velocity().Component(i)) << row << " " << i;
                EXPECT_EQ(ball.Displacement().Component(i), free->Displacement().Component(i))
                    << row << " " << i;
            }
            if (patterns[row][3 + i] == 0) {
                EXPECT_EQ(ball.Spin().Component(i), free->Spin().Component(i)) << row << " " << i;
            }
        }
    }
}

TEST_F(BallMotionTest, TheOneWalkGivesTheSumsAndForcesOfTheTwoWalks) {
    ModelState &state = ModelState::Instance();
    state.gravity = Vector3D(0.3, -9.81, 1.7);
    auto build = [] {
        for (uint32_t id = 1; id <= 4; ++id) {
            Ball *ball = UnitBall(id, 10.0 * id);
            ball->Mass() = ball->ScaledMass() = 1.3 * id;
            ball->Damping() = 0.7;
            ball->Velocity() = Vector3D(0.1 * id, -0.37, 1.0 / 3.0);
            ball->Force() = Vector3D(0.013 * id, 0.029, -1.0 / id);
            ball->AppliedForce() = Vector3D(-0.021, 0.0047 * id, 0.033);
            ball->ForceScale() = 0.5 * id;
            ball->VelocityFixed()[id % 3] = id == 2 ? 1 : 0;
        }
    };
    struct Outcome {
        double sum = 0.0;
        int32_t count = 0;
        RatioSums sums;
        double maxUnbalanced = 0.0;
        double maxRatio = 0.0;
        std::vector<Vector3D> velocities;
    };
    auto velocities = [](Outcome &out) {
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
            EXPECT_EQ(ball->Force(), Vector3D());
            EXPECT_EQ(ball->ForceScale(), 0.0);
            out.velocities.push_back(ball->Velocity());
        }
    };
    Outcome two;
    build();
    BallsLawOfMotion(two.sum, two.count);
    BallRatioSumsAndReset(two.sums, two.maxUnbalanced, two.maxRatio);
    velocities(two);
    Clear();
    state.timestep = 0.1;
    state.gravity = Vector3D(0.3, -9.81, 1.7);
    Outcome one;
    build();
    BallsMoveAndGatherRatios(one.sum, one.count, one.sums, one.maxUnbalanced, one.maxRatio);
    velocities(one);
    EXPECT_EQ(one.sum, two.sum);
    EXPECT_EQ(one.count, two.count);
    EXPECT_EQ(one.sums.count, two.sums.count);
    EXPECT_EQ(one.sums.unbalanced, two.sums.unbalanced);
    EXPECT_EQ(one.sums.forceScale, two.sums.forceScale);
    EXPECT_EQ(one.maxUnbalanced, two.maxUnbalanced);
    EXPECT_EQ(one.maxRatio, two.maxRatio);
    EXPECT_EQ(one.velocities, two.velocities);
}

TEST_F(BallMotionTest, AnErrorInTheOneWalkLeavesTheForcesUncleared) {
    // A contact between a Hertz ball and a linear one cannot be made: the mover's detection fails.
    Ball *mover = UnitBall(2);
    const double tolerance = ModelState::Instance().tolerance;
    mover->Velocity().x = 15.0 * tolerance;
    new Ball(Vector3D(2.0 + 4.0 * tolerance, 0, 0), 1.0, 1, 1, 0, 1000.0);
    Ball *loaded = UnitBall(3, -10.0);
    loaded->Force() = Vector3D(1, 2, 3);
    loaded->ForceScale() = 4.0;
    ExpectTheWalkToThrow();
    EXPECT_EQ(BallList::Instance().First(), loaded) << "walked first";
    EXPECT_EQ(loaded->Force(), Vector3D(1, 2, 3));
    EXPECT_EQ(loaded->ForceScale(), 4.0);
}

// Every ball re-maps, as in a bed that falls as one, and the last walked fails: each takes its step on its
// own, and what the walk keeps of its forces for the error must not be a quad of lanes a ball.
TEST_F(BallMotionTest, AnErrorAfterBallsThatReMappedOneByOneLeavesTheirForcesUnclearedAndLittleKept) {
    Ball *failing = UnitBall(1);
    const double tolerance = ModelState::Instance().tolerance;
    failing->Velocity().x = 15.0 * tolerance;
    constexpr uint32_t movers = 20000;
    std::vector<Ball *> loaded;
    for (uint32_t i = 0; i < movers; ++i) {
        Ball *ball = UnitBall(10 + i, -10.0 - 3.0 * i);
        ball->Velocity().x = 15.0 * tolerance;
        ball->Force() = Vector3D(i, 1, 2);
        ball->ForceScale() = 3.0 + i;
        loaded.push_back(ball);
    }
    // Made last, so that no re-listing of every ball meets it before the walk.
    new Ball(Vector3D(2.0 + 4.0 * tolerance, 0, 0), 1.0, 2, 1, 0, 1000.0);
    const struct mallinfo2 before = mallinfo2();
    ExpectTheWalkToThrow();
    const struct mallinfo2 after = mallinfo2();
    for (uint32_t i = 0; i < movers; ++i) {
        ASSERT_EQ(loaded[i]->Force(), Vector3D(i, 1, 2)) << "ball " << 10 + i;
        ASSERT_EQ(loaded[i]->ForceScale(), 3.0 + i) << "ball " << 10 + i;
    }
    const double grown = static_cast<double>(after.uordblks + after.hblkhd) -
                         static_cast<double>(before.uordblks + before.hblkhd);
    EXPECT_LT(grown / movers, 250.0) << "bytes kept a ball";
}

namespace {

// Loaded balls far apart, each moving less than a tolerance, made before the mover so that they follow
// it in the list (a ball joins the list's head) while their store slots run the other way; the mover
// moves a tolerance and is re-mapped first. With a Hertz ball in its way its re-mapping fails.
void ThreadedErrorModel(bool hertzInTheWay) {
    for (uint32_t i = 0; i < 700; ++i) {
        Ball *ball = UnitBall(10 + i, -10.0 - 3.0 * i);
        const double tolerance = ModelState::Instance().tolerance;
        ball->Velocity() = Vector3D(0.01 * tolerance * (i % 5), 0.0, -0.02 * tolerance);
        ball->Force() = Vector3D(1e-3 * tolerance * (i % 3), -1e-3 * tolerance, 0.0);
        ball->ForceScale() = 1.0 + i;
    }
    const double tolerance = ModelState::Instance().tolerance;
    if (hertzInTheWay)
        new Ball(Vector3D(2.0 + 4.0 * tolerance, 0, 0), 1.0, 2, 1, 0, 1000.0);
    UnitBall(1)->Velocity().x = 15.0 * tolerance;
}

// Every ball's position, velocity, force and force scale by id, on the team of two.
std::map<int32_t, std::array<double, 10>> ThreadedWalkLeaves(bool hertzInTheWay, bool &threw) {
    ThreadedErrorModel(hertzInTheWay);
    threw = false;
    RunWithCycleTeam([&] {
        EXPECT_TRUE(InCycleTeam()) << "the tests run with OMP_NUM_THREADS=2";
        double sum = 0.0;
        int32_t count = 0;
        RatioSums sums;
        double maxUnbalanced = 0.0;
        double maxRatio = 0.0;
        try {
            BallsMoveAndGatherRatios(sum, count, sums, maxUnbalanced, maxRatio);
        } catch (...) {
            threw = true;
        }
    });
    std::map<int32_t, std::array<double, 10>> leaves;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const Vector3D &p = ball->Position();
        const Vector3D &v = ball->Velocity();
        const Vector3D &f = ball->Force();
        leaves[ball->id] = {p.x, p.y, p.z, v.x, v.y, v.z, f.x, f.y, f.z, ball->ForceScale()};
    }
    return leaves;
}

} // namespace

// An error in the re-mapping after the team moved the balls: every ball at its new position and with its
// new velocity, as without the error, and its force sums as the walk found them, uncleared.
TEST_F(BallMotionTest, AnErrorInTheThreadedWalkLeavesTheBallsMovedAndTheirForcesUncleared) {
    bool threw = false;
    const std::map<int32_t, std::array<double, 10>> moved = ThreadedWalkLeaves(false, threw);
    ASSERT_FALSE(threw);
    Clear();
    ModelState::Instance().timestep = 0.1;
    ThreadedErrorModel(true);
    std::map<int32_t, std::array<double, 3>> found;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        found[ball->id] = {ball->Force().x, ball->Force().y, ball->ForceScale()};
    Clear();
    ModelState::Instance().timestep = 0.1;
    const std::map<int32_t, std::array<double, 10>> failed = ThreadedWalkLeaves(true, threw);
    ASSERT_TRUE(threw);
    ASSERT_EQ(failed.size(), moved.size() + 1);
    for (const auto &[id, leaves] : moved) {
        if (id == 1)
            continue; // the mover's velocity and force are its own business once its re-mapping failed
        const std::array<double, 10> &left = failed.at(id);
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(left[k], leaves[k]) << "ball " << id << " value " << k;
        ASSERT_EQ(left[6], found.at(id)[0]) << id;
        ASSERT_EQ(left[7], found.at(id)[1]) << id;
        ASSERT_EQ(left[9], found.at(id)[2]) << id;
        EXPECT_EQ(leaves[9], 0.0) << "cleared without the error";
    }
}

namespace {

template <class Value> void AddBytes(std::string &bytes, const Value &value) {
    bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// Every ball's position, velocity, spin, force and moment, and the cycle's totals, as bytes.
std::string ModelBytes() {
    std::string bytes;
    const auto add = [&](const auto &value) { AddBytes(bytes, value); };
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        add(ball->Position());
        add(ball->Velocity());
        add(ball->Spin());
        add(ball->Force());
        add(ball->Moment());
        add(ball->ForceScale());
    }
    const ModelState &state = ModelState::Instance();
    for (const double total : {state.meanUnbalanced, state.maxUnbalanced, state.meanBodyUnbalanced,
                               state.meanForceScale, state.maxBodyUnbalanced, state.maxLocalRatio,
                               state.kineticEnergy, state.bodyWork, state.meanContactForce})
        add(total);
    return bytes;
}

class BlockMotionTest : public ModelFixture {
protected:
    // A lattice of 12 x 10 x 6 balls, each overlapping its six neighbours, with every neighbouring pair
    // joined: the pairs carry force and moment, some balls have fixed axes, loads or damping, and a few
    // move a tolerance in a step and are re-mapped. Enough balls and contacts for a team of two.
    static void TouchingLattice() {
        ModelState &state = ModelState::Instance();
        state.timestep = 1e-3;
        state.gravity = Vector3D(0.5, -0.25, -9.81);
        state.energyOn = 1;
        std::vector<Ball *> balls;
        constexpr int nx = 12, ny = 10, nz = 6;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const int n = static_cast<int>(balls.size());
                    Ball *ball = LoneBall(Vector3D(1.9 * i, 1.9 * j + 0.01 * (i % 3), 1.9 * k), 1.0,
                                          static_cast<uint32_t>(n + 1));
                    ball->Mass() = ball->ScaledMass() = 1.0 + 0.01 * (n % 7);
                    ball->Inertia() = ball->ScaledInertia() = 0.4;
                    ball->kn = 1e4;
                    ball->ks = 5e3;
                    ball->friction = 0.5;
                    ball->Damping() = n % 4 == 0 ? 0.7 : 0.0;
                    ball->Velocity() = Vector3D(0.01 * (n % 5), -0.02 * (n % 3), 0.005 * (n % 7));
                    ball->Spin() = Vector3D(0.0, 0.1 * (n % 2), -0.05);
                    if (n % 37 == 0)
                        ball->Velocity().x = 300.0; // a tolerance a step
                    if (n % 11 == 0)
                        ball->VelocityFixed()[n % 3] = 1;
                    if (n % 13 == 0)
                        ball->AppliedForce() = Vector3D(1.5, 0.0, -2.0);
                    balls.push_back(ball);
                }
        const auto at = [&](int i, int j, int k) {
            return balls[static_cast<std::size_t>((k * ny + j) * nx + i)];
        };
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    if (i + 1 < nx)
                        Contact::Link(*at(i, j, k), *at(i + 1, j, k))->Announce();
                    if (j + 1 < ny)
                        Contact::Link(*at(i, j, k), *at(i, j + 1, k))->Announce();
                    if (k + 1 < nz)
                        Contact::Link(*at(i, j, k), *at(i, j, k + 1))->Announce();
                }
    }

    // Steps of the cycle's passes on the team, the force sums allowed to wait for the next law of motion
    // or not, then a last force pass that completes them; whether any pass left them waiting. Each step's
    // force statistics, once the motion has moved the balls, to figures.
    bool Steps(bool wait, int steps, std::string &figures) {
        ModelState &state = ModelState::Instance();
        bool waited = false;
        RunWithCycleTeam([&] {
            EXPECT_TRUE(InCycleTeam()) << "the tests run with OMP_NUM_THREADS=2";
            for (int step = 0; step < steps; ++step) {
                state.stiffnessDue = 0;
                state.forcesWaitForMotion = wait;
                ComputeForces(state, console);
                waited = BallSumsPending() || waited;
                state.forcesWaitForMotion = false;
                MotionSums sums;
                MoveBodies(state, sums, console);
                EXPECT_FALSE(BallSumsPending());
                AddBytes(figures, state.contactCount);
                AddBytes(figures, state.maxContactForce);
                AddBytes(figures, state.meanContactForce);
                state.meanUnbalanced = sums.count != 0 ? sums.sum / sums.count : 0.0;
                GatherRatioSumsAndResetForces(state);
            }
            ComputeForces(state, console);
        });
        return waited;
    }

    // The model that build makes, run steps steps with the sums gathered at once and again with them
    // allowed to wait: the same steps and the same model; whether they waited is waits.
    template <class Build> void ExpectTheSameRunWithSumsWaiting(const Build &build, int steps, bool waits) {
        build();
        std::string gatheredSteps;
        EXPECT_FALSE(Steps(false, steps, gatheredSteps));
        const std::string gathered = ModelBytes();
        Clear();
        build();
        std::string waitedSteps;
        EXPECT_EQ(Steps(true, steps, waitedSteps), waits);
        EXPECT_EQ(ModelBytes(), gathered);
        EXPECT_EQ(waitedSteps, gatheredSteps);
    }

    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

// Where nothing reads the balls between the force pass and the next law of motion, each gather block's
// balls take their sums and move in one task: the same bits as the sums added first and the balls
// moved after.
TEST_F(BlockMotionTest, BallsMovedByGatherBlockRightAfterTheirSumsMoveAsAfterTheWholeGather) {
    ExpectTheSameRunWithSumsWaiting([this] { TouchingLattice(); }, 4, true);
    EXPECT_GT(ModelState::Instance().meanContactForce, 0.0);
}

// A clump's motion reads its members' sums before the balls move: the sums do not wait.
TEST_F(BlockMotionTest, AClumpKeepsTheSumsFromWaiting) {
    ExpectTheSameRunWithSumsWaiting(
        [this] {
            TouchingLattice();
            Clump *clump = new Clump(1);
            clump->AddBall(*BallList::Instance().First());
            CheckClumpBalls();
        },
        3, false);
}

namespace {

// A later ball that the mover's search meets: where it stands from the mover's new position at the
// start of the step, in tolerances beyond the reach (negative: within it), and how far it moves
// towards the mover in the step (less than a tolerance: it is not re-mapped itself); how far the mover
// moves sideways, out of the grid (every ball is then listed again); whether the two have a contact
// after the step.
struct LaterBallCase {
    const char *name;
    double beyond;
    double towards;
    double sideways;
    bool contactAfter;
};

class LaterBallTest : public BallMotionTest, public ::testing::WithParamInterface<LaterBallCase> {
protected:
    // 700 balls far apart, the later ball, then the mover (so that the later ball follows it in the
    // list); the mover moves 1.5 tolerances along x (and sideways along -y) and is re-mapped, the only one.
    Ball *Build(Ball *&later) {
        const LaterBallCase &c = GetParam();
        for (uint32_t i = 0; i < 700; ++i)
            UnitBall(10 + i, -10.0 - 3.0 * i)->Velocity().z = -0.02 * (i % 3);
        const double tolerance = ModelState::Instance().tolerance; // set by the first ball
        const double reach = 2.0 + Ball::ContactGap * tolerance;
        const double apart = reach + c.beyond * tolerance;
        later = UnitBall(2, 1.5 * tolerance + std::sqrt(apart * apart - c.sideways * c.sideways));
        later->Velocity().x = -10.0 * c.towards * tolerance;
        Ball *mover = UnitBall(1);
        mover->Velocity() = Vector3D(15.0 * tolerance, -10.0 * c.sideways, 0.0);
        return mover;
    }

    // One law of motion, on the calling thread or on the team of two: whether the two balls then have a
    // contact, and the model's bytes.
    bool Step(bool team, std::string &bytes) {
        Ball *later = nullptr;
        const Ball *mover = Build(later);
        const uint32_t relists = CellSpace::Instance().RelistCount();
        const auto step = [] {
            double sum = 0.0;
            int32_t count = 0;
            RatioSums sums;
            double maxUnbalanced = 0.0;
            double maxRatio = 0.0;
            BallsMoveAndGatherRatios(sum, count, sums, maxUnbalanced, maxRatio);
        };
        if (team)
            RunWithCycleTeam([&] {
                EXPECT_TRUE(InCycleTeam()) << "the tests run with OMP_NUM_THREADS=2";
                step();
            });
        else
            step();
        EXPECT_NE(mover->Position().x, 0.0) << "moved";
        EXPECT_EQ(CellSpace::Instance().RelistCount() != relists, GetParam().sideways != 0.0) << "left the grid";
        bytes = ModelBytes();
        return FindContact(*mover, *later) != nullptr;
    }
};

} // namespace

// The mover's re-mapping on the team sees the later ball where the one-thread walk has it, at its old
// position, though the team has already moved it across the reach: the same contact, the same model.
TEST_P(LaterBallTest, TheMoversSearchSeesTheLaterBallAtItsOldPosition) {
    std::string alone;
    const bool contactAlone = Step(false, alone);
    EXPECT_EQ(contactAlone, GetParam().contactAfter) << "one thread";
    Clear();
    ModelState::Instance().timestep = 0.1;
    std::string team;
    EXPECT_EQ(Step(true, team), contactAlone) << "team of two";
    EXPECT_EQ(team, alone);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaterBallTest,
                         ::testing::Values(LaterBallCase{"LeavesTheReach", -0.3, -0.6, 0.0, true},
                                           LaterBallCase{"EntersTheReach", 0.3, 0.6, 0.0, false},
                                           LaterBallCase{"LeavesTheReachAsTheMoverLeavesTheGrid", -0.3, -0.6, 1.0, true},
                                           LaterBallCase{"EntersTheReachAsTheMoverLeavesTheGrid", 0.3, 0.6, 1.0, false}),
                         [](const ::testing::TestParamInfo<LaterBallCase> &info) { return info.param.name; });
