#include "model/clumps/Clump.h"

#include "kernel/core/TVRExcept.h"
#include "model/bodies/LiveObjects.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/cycle/CriticalTimestep.h"
#include "model/hotpath/BallMotion.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Tight = 1e-12;

void ExpectVector(const Vector3D &actual, const Vector3D &expected, double tolerance = Tight) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ClumpTest : public ModelFixture {
protected:
    // Two balls 1.5 apart, so that they touch: the second finds its contact with the first.
    void TouchingPair() {
        a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        b = new Ball(Vector3D(1.5, 0, 0), 1.0, 2, 0, 0, 1000.0);
        ASSERT_NE(a->contacts, nullptr);
        contact = a->contacts;
    }

    static bool AllFixed(const Ball &ball, uint8_t flag) {
        for (int i = 0; i < 3; ++i)
            if (ball.VelocityFixed()[i] != flag || ball.SpinFixed()[i] != flag)
                return false;
        return true;
    }

    Ball *a = nullptr;
    Ball *b = nullptr;
    Contact *contact = nullptr;
};

} // namespace

TEST_F(ClumpTest, IdsAndCreationValues) {
    ClumpList &list = ClumpList::Instance();
    list.SetExtraCount(2);
    Clump *first = new Clump(0);
    Clump *fifth = new Clump(5);
    Clump *sixth = new Clump(0);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(fifth->id, 5);
    EXPECT_EQ(sixth->id, 6);
    EXPECT_EQ(list.highestId, 6);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(FindClump(5), fifth);
    EXPECT_EQ(first->updateInterval, 10);
    EXPECT_EQ(first->rotation[1], Vector3D(0, 1, 0));
    EXPECT_EQ(first->extras.Count(), 2);
    list.SetExtraCount(4);
    EXPECT_EQ(sixth->extras.Count(), 4);
    EXPECT_TRUE(IsLiveObject(Clump::KindCode, fifth));
    EXPECT_TRUE(DeleteClump(5));
    EXPECT_FALSE(DeleteClump(5));
    EXPECT_FALSE(IsLiveObject(Clump::KindCode, fifth));
    EXPECT_EQ(list.Count(), 2);
}

// A at the origin moves at (0, 1, 0); B, as heavy, rests at (3, 0, 0). The pair moves at half the
// speed, and A's angular momentum about the new centre, -1.5 m, turns it about z with the inertia
// 2 (m 1.5^2 + 0.4 m r^2) = 5.3 m.
TEST_F(ClumpTest, AddingABallKeepsMomentumAndAngularMomentum) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    b = LoneBall(Vector3D(3, 0, 0), 1.0, 2);
    a->Velocity() = Vector3D(0, 1, 0);
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    EXPECT_EQ(clump->velocity, Vector3D(0, 1, 0));
    EXPECT_EQ(clump->mass, a->Mass());
    clump->AddBall(*b);
    ExpectVector(clump->velocity, Vector3D(0, 0.5, 0));
    ExpectVector(clump->centre, Vector3D(1.5, 0, 0));
    ExpectVector(clump->spin, Vector3D(0, 0, -1.5 / 5.3));
    EXPECT_EQ(clump->firstBall, b);
    EXPECT_EQ(b->nextInClump, a);
    EXPECT_TRUE(AllFixed(*b, 1));
}

TEST_F(ClumpTest, AddingToASingularTensorKeepsTheSpin) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    b = LoneBall(Vector3D(3, 0, 0), 1.0, 2);
    a->ScaledInertia() = b->ScaledInertia() = 0.0;
    b->Velocity() = Vector3D(0, 2, 0);
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->spin = Vector3D(0, 0, 2);
    // Both members on the x axis without inertia of their own: the tensor's first row is zero.
    clump->AddBall(*b);
    EXPECT_EQ(clump->spin, Vector3D(0, 0, 2));
    ExpectVector(clump->velocity, Vector3D(0, 1, 0));
}

TEST_F(ClumpTest, MembershipHoldsAndFreesBallsAndTheirInternalContacts) {
    TouchingPair();
    Clump *first = new Clump(0);
    first->AddBall(*a);
    first->AddBall(*b);
    EXPECT_EQ(contact->Skip(), 1);
    EXPECT_TRUE(AllFixed(*b, 1));
    // A ball of another clump leaves it first; the clump it leaves empty is destroyed.
    Clump *second = new Clump(0);
    second->AddBall(*a);
    EXPECT_EQ(contact->Skip(), 0);
    EXPECT_TRUE(AllFixed(*a, 0)); // a clump's first ball is held only by the preparation
    EXPECT_EQ(a->clump, second);
    EXPECT_EQ(first->firstBall, b);
    EXPECT_FALSE(first->RemoveBall(*a));
    EXPECT_TRUE(first->RemoveBall(*b));
    EXPECT_FALSE(IsLiveObject(Clump::KindCode, first));
    EXPECT_EQ(ClumpList::Instance().Count(), 1);
    EXPECT_TRUE(AllFixed(*b, 0));
    EXPECT_EQ(b->clump, nullptr);
    // Deleting a clump releases its members and leaves the balls.
    second->AddBall(*b);
    EXPECT_TRUE(DeleteClump(second->id));
    EXPECT_EQ(a->clump, nullptr);
    EXPECT_EQ(b->nextInClump, nullptr);
    EXPECT_TRUE(AllFixed(*b, 0));
    EXPECT_EQ(BallList::Instance().Count(), 2);
}

TEST_F(ClumpTest, DeletingAMemberReleasesItAndTheLastOneTheClump) {
    TouchingPair();
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->AddBall(*b);
    b->Remove();
    delete b;
    EXPECT_EQ(clump->firstBall, a);
    a->Remove();
    delete a;
    EXPECT_EQ(ClumpList::Instance().Count(), 0);
}

// The clump turned a quarter about z since the update (rows of twice the length, which the update
// normalises): the stored forces of its internal contact turn back by R^T.
TEST_F(ClumpTest, MassPropertiesUpdateTheInternalContacts) {
    TouchingPair();
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->AddBall(*b);
    b->Position() = Vector3D(0, 1.5, 0);
    b->ScaledMass() = 3.0 * a->ScaledMass();
    contact->ShearForce() = Vector3D(1, 0, 0);
    contact->AttachParallelBond(new ParallelBond(contact, true));
    contact->GetParallelBond()->shearForce = Vector3D(0, 1, 0);
    contact->GetParallelBond()->bendMoment = Vector3D(0, 0, 2);
    clump->rotation[0] = Vector3D(0, -2, 0);
    clump->rotation[1] = Vector3D(2, 0, 0);
    clump->rotation[2] = Vector3D(0, 0, 2);
    clump->stepsSinceUpdate = 7;
    EXPECT_FALSE(clump->ComputeMassProperties());
    const double m = a->ScaledMass();
    EXPECT_DOUBLE_EQ(clump->scaledMass, 4.0 * m);
    EXPECT_DOUBLE_EQ(clump->mass, 2.0 * a->Mass());
    ExpectVector(clump->centre, Vector3D(0, 1.125, 0));
    const double i = a->ScaledInertia();
    const double ixx = m * 1.125 * 1.125 + 3.0 * m * 0.375 * 0.375 + 2.0 * i;
    EXPECT_NEAR(clump->inertia[0], ixx, 1e-9);
    EXPECT_NEAR(clump->inertia[1], 2.0 * i, 1e-9);
    EXPECT_NEAR(clump->inertia[2], ixx, 1e-9);
    EXPECT_EQ(clump->inertia[3], 0.0);
    EXPECT_EQ(clump->stepsSinceUpdate, 0);
    const Ball &first = static_cast<const Ball &>(*contact->End1());
    const double side = contact->End1() == a ? 1.0 : -1.0;
    ExpectVector(contact->Normal(), Vector3D(0, side, 0));
    ExpectVector(contact->Point(), first.Position() + Vector3D(0, side * 0.75, 0));
    ExpectVector(contact->ShearForce(), Vector3D(0, -1, 0));
    ExpectVector(contact->GetParallelBond()->shearForce, Vector3D(1, 0, 0));
    ExpectVector(contact->GetParallelBond()->bendMoment, Vector3D(0, 0, 2));
    EXPECT_EQ(clump->rotation[0], Vector3D(1, 0, 0));
    // A permanent clump's contacts are not its business.
    clump->permanent = 1;
    clump->rotation[0] = Vector3D(0, -1, 0);
    clump->rotation[1] = Vector3D(1, 0, 0);
    clump->ComputeMassProperties();
    ExpectVector(contact->ShearForce(), Vector3D(0, -1, 0));
}

TEST_F(ClumpTest, PreparationHoldsMembersAndAveragesDamping) {
    TouchingPair();
    a->Damping() = 0.2;
    b->Damping() = 0.6;
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->AddBall(*b);
    a->SetAllFixities(0);
    contact->Skip() = 0;
    Clump *empty = new Clump(8);
    empty->full = 1;
    empty->velocity = Vector3D(1, 2, 3);
    CheckClumpBalls();
    EXPECT_TRUE(AllFixed(*a, 1));
    EXPECT_EQ(contact->Skip(), 1);
    EXPECT_DOUBLE_EQ(clump->damping, 0.4);
    // An empty clump goes back to its creation values, id 0 included.
    EXPECT_EQ(empty->id, 0);
    EXPECT_EQ(empty->full, 0);
    EXPECT_EQ(empty->velocity, Vector3D());
    EXPECT_EQ(empty->updateInterval, 10);
}

TEST_F(ClumpTest, ZeroMassStopsTheRunAndTheTimeStep) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1, 0.0);
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    EXPECT_THROW(CheckClumpBalls(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Ball with zero or negative density");
    EXPECT_THROW(CheckClumpMasses(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Bad clump(s) ... may have zero mass");
}

// Members A at the origin and B at (2, 0, 0), true mass 1 and scaled mass 2 each, scaled inertia
// 0.5; the clump is held along y.
TEST_F(ClumpTest, ForceSumsAndOneStepOfMotion) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    b = LoneBall(Vector3D(2, 0, 0), 1.0, 2);
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->AddBall(*b);
    for (Ball *ball : {a, b}) {
        ball->Mass() = 1.0;
        ball->ScaledMass() = 2.0;
        ball->ScaledInertia() = 0.5;
    }
    clump->ComputeMassProperties();
    clump->SetFix(2, 1);
    clump->damping = 0.5;
    clump->velocity = Vector3D(1, 0, 0);
    ModelState &state = ModelState::Instance();
    state.gravity = Vector3D(0, 0, -10);
    state.timestep = 0.1;
    a->Force() = Vector3D(1, 2, 0);
    a->AppliedForce() = Vector3D(0, 0, 3);
    a->AppliedMoment() = Vector3D(0.25, 0, 0);
    b->ExtraForce() = Vector3D(0, -1, 0);
    b->Moment() = Vector3D(0, 0, 0.5);
    clump->forceScale = 0.0;
    clump->SumForces();
    EXPECT_EQ(clump->force, Vector3D(1, 1, -17));
    EXPECT_EQ(clump->forceScale, 24.0); // x: 1; z: 3 and the weight 20; y is held
    ExpectVector(clump->moment, Vector3D(0.25, 3, -2.5));

    double sum = 0.0;
    int32_t count = 0;
    state.maxUnbalanced = 0.0;
    clump->Move(sum, count);
    EXPECT_EQ(sum, 18.0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(state.maxUnbalanced, 17.0);
    // x is damped (it keeps its sign); z starts from rest, undamped; y is held.
    ExpectVector(clump->velocity, Vector3D(1.0125, 0, -0.425));
    // Per axis: Ixx = 1, Iyy = Izz = 5.
    ExpectVector(clump->spin, Vector3D(0.025, 0.06, -0.05));
    ExpectVector(clump->centre, Vector3D(1.10125, 0, -0.0425));
    // A, at r = (-1.10125, 0, 0.0425) from the new centre, moves with the clump plus spin x r.
    ExpectVector(a->Velocity(), Vector3D(1.0125 + 0.00255, 0.054, -0.425 + 0.066075));
    ExpectVector(a->Spin(), clump->spin);
    ExpectVector(clump->rotation[0], Vector3D(1, -0.005, -0.006));
    EXPECT_EQ(clump->stepsSinceUpdate, 1);
}

TEST_F(ClumpTest, MassPropertiesFollowTheUpdateInterval) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->updateInterval = 3;
    ModelState::Instance().timestep = 1e-3;
    double sum = 0.0;
    int32_t count = 0;
    for (int step = 1; step <= 4; ++step) {
        clump->forceScale = 0.0;
        clump->SumForces();
        clump->Move(sum, count);
        EXPECT_EQ(clump->stepsSinceUpdate, step % 3) << step;
    }
}

TEST_F(ClumpTest, RatioSumsLeaveOutClumpsHeldInTranslation) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    b = LoneBall(Vector3D(5, 0, 0), 1.0, 2);
    Clump *loose = new Clump(0);
    loose->AddBall(*a);
    Clump *held = new Clump(0);
    held->AddBall(*b);
    for (int k = 1; k <= 3; ++k)
        held->SetFix(k, 1);
    loose->force = Vector3D(3, -4, 0);
    loose->forceScale = 14.0;
    held->force = Vector3D(100, 100, 100);
    RatioSums sums;
    double maxUnbalanced = 1.0;
    double maxRatio = 0.0;
    ClumpRatioSums(sums, maxUnbalanced, maxRatio);
    EXPECT_EQ(sums.count, 1);
    EXPECT_EQ(sums.unbalanced, 7.0);
    EXPECT_EQ(sums.forceScale, 14.0);
    EXPECT_EQ(maxUnbalanced, 7.0);
    EXPECT_EQ(maxRatio, 0.5);
}

// Three members in the xy plane spin about z for 1000 steps without any force. The full-tensor
// rotation moves them by the implicit mid-step rule, which keeps their distances; the explicit
// per-axis rule lets them drift apart.
TEST_F(ClumpTest, FullTensorSpinKeepsTheSpinAndTheShape) {
    for (const uint8_t full : {uint8_t(1), uint8_t(0)}) {
        Clear();
        Ball *balls[3] = {LoneBall(Vector3D(2, 0, 0), 1.0, 1), LoneBall(Vector3D(-1, 2, 0), 0.5, 2),
                          LoneBall(Vector3D(-1, -3, 0), 0.8, 3)};
        Clump *clump = new Clump(0);
        for (Ball *ball : balls)
            clump->AddBall(*ball);
        CheckClumpBalls();
        clump->full = full;
        clump->updateInterval = 1;
        clump->spin = Vector3D(0, 0, 1);
        ModelState::Instance().timestep = 1e-2;
        auto distance = [&](int i, int j) { return (balls[i]->Position() - balls[j]->Position()).Length(); };
        const double d01 = distance(0, 1);
        const double d12 = distance(1, 2);
        double sum = 0.0;
        int32_t count = 0;
        for (int step = 0; step < 1000; ++step) {
            ClumpsCyclePass(sum, count);
            BallsLawOfMotion(sum, count);
            ResetBallForceSums();
        }
        const double drift = std::max(std::fabs(distance(0, 1) - d01), std::fabs(distance(1, 2) - d12));
        if (full) {
            EXPECT_NEAR(clump->spin.Length(), 1.0, 1e-9);
            EXPECT_LT(drift, 1e-9);
            // Ten radians turned: the first member has gone round more than one and a half times.
            EXPECT_LT(balls[0]->Position().x - clump->centre.x, 0.0);
        } else {
            EXPECT_GT(drift, 1e-3);
        }
    }
}

// In the density-scaling modes the clumps take up their members' scaled masses after the balls.
TEST_F(ClumpTest, DensityScalingReachesTheClumps) {
    a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    b = LoneBall(Vector3D(3, 0, 0), 1.0, 2);
    a->kn = b->kn = 1e6;
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->AddBall(*b);
    CheckClumpBalls();
    const double trueMass = clump->mass;
    ModelState &state = ModelState::Instance();
    state.timestepMode = 2;
    state.dtDue = 1;
    CriticalTimestep();
    EXPECT_NE(a->ScaledMass(), a->Mass());
    EXPECT_DOUBLE_EQ(clump->scaledMass, a->ScaledMass() + b->ScaledMass());
    EXPECT_EQ(clump->mass, trueMass);
}
