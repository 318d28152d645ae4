/*
 * Checks that Reset puts the solver settings back to their defaults, and which value each force
 * ratio gives, with and without forces. The tests write the public fields of a ModelState
 * directly, so no balls or contacts are needed.
 */
#include "model/cycle/ModelState.h"

#include <gtest/gtest.h>

TEST(ModelStateTest, ResetRestoresTheSettings) {
    ModelState state(nullptr);
    state.localDamping = 0.1;
    state.stepCount = 40;
    state.solveRatioMode = 0;
    state.dtInterval = 7;
    state.mechanicalOn = 0;
    state.toleranceFactor = 1;
    state.maxBalls = 77;
    state.gravity = Vector3D(0, 0, -10);
    state.Reset();
    EXPECT_EQ(state.localDamping, 0.7);
    EXPECT_EQ(state.stepCount, 0);
    EXPECT_EQ(state.solveRatioMode, 2);
    EXPECT_EQ(state.dtInterval, 1);
    EXPECT_EQ(state.mechanicalOn, 1);
    EXPECT_EQ(state.toleranceFactor, 0.25);
    EXPECT_EQ(state.defaultTimestep, 1e-6);
    EXPECT_EQ(state.gravity, Vector3D());
    EXPECT_EQ(state.maxBalls, 77) << "the expected ball count is not reset";
}

TEST(ModelStateTest, RatiosWithoutForcesAvoidDivisionByZero) {
    ModelState state(nullptr);
    EXPECT_EQ(state.MechanicalRatio(), 1.0);
    EXPECT_EQ(state.MeanForceRatio(), 1e20);
    EXPECT_EQ(state.MaxForceRatio(), 1e20);
    state.solveRatioMode = 0;
    EXPECT_EQ(state.MechanicalRatio(), 1.0);
    // A mode outside 0 to 2 gives 0.0, unlike modes 0 and 2, which give 1.0 when there are no
    // forces.
    state.solveRatioMode = 7;
    EXPECT_EQ(state.MechanicalRatio(), 0.0);
}

TEST(ModelStateTest, RatiosByMode) {
    ModelState state(nullptr);
    // Mode 0 gives 1 / 4 = 0.25, mode 1 takes maxLocalRatio as it stands, and mode 2 gives 3 / 4 =
    // 0.75.
    state.meanBodyUnbalanced = 1;
    state.maxBodyUnbalanced = 3;
    state.meanForceScale = 4;
    state.maxLocalRatio = 0.5;
    state.meanUnbalanced = 2;
    state.meanContactForce = 8;
    state.maxUnbalanced = 1;
    state.maxContactForce = 10;
    const double expected[] = {0.25, 0.5, 0.75};
    for (int mode = 0; mode < 3; ++mode) {
        state.solveRatioMode = mode;
        EXPECT_EQ(state.MechanicalRatio(), expected[mode]);
    }
    EXPECT_EQ(state.MeanForceRatio(), 0.25);
    EXPECT_EQ(state.MaxForceRatio(), 0.1);
}
