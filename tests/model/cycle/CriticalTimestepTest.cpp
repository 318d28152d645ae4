/*
 * Checks how the time step is chosen from the stiffness sums of one ball, and how its mass is
 * scaled when the step is imposed instead. A test fills the sums, calls CriticalTimestep and reads
 * the step from the shared ModelState and the scaled mass and inertia from the ball. The sums are
 * used up by the call, so Sum has to run again before the next one.
 */
#include "model/cycle/CriticalTimestep.h"

#include "model/balls/Ball.h"
#include "tests/model/ModelFixture.h"

namespace {

class CriticalTimestepTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        state.defaultTimestep = 1e-3;
        state.safetyFactor = 0.5;
        ball = LoneBall(Vector3D(), 1.0, 1);
        // Scaled and real values start equal, so a later difference comes from scaling. The
        // inertia is that of a sphere: 0.4 x 4 x 1 squared = 1.6.
        ball->Mass() = ball->ScaledMass() = 4.0;
        ball->Inertia() = ball->ScaledInertia() = 1.6;
    }

    // The stiffness sums of one force pass.
    void Sum(double k) {
        state.dtDue = 1;
        ball->StiffnessSum() = Vector3D(k, k, k);
    }

    ModelState &state = ModelState::Instance();
    Ball *ball = nullptr;
};

} // namespace

TEST_F(CriticalTimestepTest, WithoutStiffnessTheDefaultStepIsTakenAndKept) {
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 1e-3);
    // A step already set is not put back to the default while there is no stiffness.
    state.timestep = 2e-3;
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 2e-3);
}

TEST_F(CriticalTimestepTest, AFreeBallTravelsAtMostFivePercentOfItsRadius) {
    ball->Velocity() = Vector3D(0, 300, 400);
    CriticalTimestep();
    // The speed is sqrt(300² + 400²) = 500, so the limit is 0.05 x 1 / 500 = 1e-4, below the
    // default step of 1e-3.
    EXPECT_DOUBLE_EQ(state.timestep, 0.05 / 500.0);
}

TEST_F(CriticalTimestepTest, TheStepGrowsFivePercentAndDropsAtOnce) {
    Sum(4.0); // sqrt(4 / 4) x 0.5
    CriticalTimestep();
    EXPECT_DOUBLE_EQ(state.timestep, 0.5);
    // The stable step is now 0.5 x sqrt(4 / 2), about 0.707, but growth is held to 5 percent: 0.5
    // x 1.05 = 0.525.
    Sum(2.0);
    CriticalTimestep();
    EXPECT_DOUBLE_EQ(state.timestep, 0.525);
    // The stable step falls to about 0.354 and is taken at once, since a longer step would be
    // unstable.
    Sum(8.0);
    CriticalTimestep();
    EXPECT_DOUBLE_EQ(state.timestep, 0.5 * std::sqrt(0.5));
    state.maxTimestep = 0.1;
    Sum(8.0);
    CriticalTimestep();
    EXPECT_DOUBLE_EQ(state.timestep, 0.1);
}

TEST_F(CriticalTimestepTest, SumsAreClearedWhenTheStepIsNotDue) {
    Sum(4.0);
    state.timestep = 0.3;
    state.dtDue = 0;
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 0.3);
    // The sums go even when unused, otherwise those of the next force pass would add to them.
    EXPECT_EQ(ball->StiffnessSum(), Vector3D());
}

TEST_F(CriticalTimestepTest, AFullyFixedBallAddsNothing) {
    // Were the ball free, a stiffness of 4 would give a step of 0.5; the default shows that it was
    // left out.
    ball->SetAllFixities(1);
    Sum(4.0);
    ball->RotStiffnessSum() = Vector3D(9, 9, 9);
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 1e-3);
}

TEST_F(CriticalTimestepTest, AutomaticScalingStartsAtOneWithTheGoverningStiffness) {
    state.timestepMode = 2;
    Sum(100.0);
    ball->RotStiffnessSum() = Vector3D(10, 10, 10);
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 1.0);
    // The mass that makes a step of 1 stable is k / 0.5² = 400. Translation governs because 100 /
    // 4 = 25 exceeds 10 / 1.6 = 6.25, and the inertia follows as 0.4 x 400.
    EXPECT_DOUBLE_EQ(ball->ScaledMass(), 100.0 / 0.25);
    EXPECT_DOUBLE_EQ(ball->ScaledInertia(), 0.4 * 100.0 / 0.25);
    EXPECT_EQ(ball->StiffnessSum(), Vector3D());
    EXPECT_EQ(ball->RotStiffnessSum(), Vector3D());
    // Rotation governs when kr / j is larger.
    Sum(1.0);
    // Now 4 / 1.6 = 2.5 exceeds 1 / 4, so the inertia is set to 4 / 0.25 = 16 and the mass follows
    // as 16 / 0.4 = 40.
    ball->RotStiffnessSum() = Vector3D(4, 0, 0);
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 1.0);
    EXPECT_DOUBLE_EQ(ball->ScaledMass(), 4.0 / 0.4 / 0.25);
    EXPECT_DOUBLE_EQ(ball->ScaledInertia(), 4.0 / 0.25);
}

TEST_F(CriticalTimestepTest, GivenStepScalesOnlyUnstableBalls) {
    state.timestepMode = 1;
    state.givenTimestep = 0.1;
    Sum(4.0); // critical 0.5 with sf: stable
    CriticalTimestep();
    EXPECT_EQ(state.timestep, 0.1);
    EXPECT_EQ(ball->ScaledMass(), 4.0);
    state.givenTimestep = 2.0;
    Sum(4.0);
    CriticalTimestep();
    // A step of 2 needs a mass of 4 x 2² / 0.5² = 64, which is 16 times the real one; the inertia
    // grows by the same factor to 25.6.
    EXPECT_DOUBLE_EQ(ball->ScaledMass(), 4.0 * 4.0 / 0.25);
    EXPECT_DOUBLE_EQ(ball->ScaledInertia(), 1.6 * 4.0 / 0.25);
}
