/*
 * Runs AxisScale through its two steps, ChooseStep() and then Ticks(), and compares the step, tick
 * indices, exponent and digit count with fixed values. Ticks() works from the step it finds, so a
 * test may also set the step itself. Two tests take the cases where no ticks result: an empty
 * range and indices that are too large.
 */
#include "graph/charts/AxisScale.h"

#include <gtest/gtest.h>

namespace {

struct ScaleCase {
    double min, max;
    int n;
    bool twoAndHalf;
    // The first and last tick are indices, multiples of the step: 0 to 50 by 2.5 ends at index 20,
    // not at 50.
    double step, first, last;
    int exponent, digits;
};

} // namespace

TEST(AxisScaleTest, ChoosesStepsAndTicksByTheFormula) {
    const ScaleCase cases[] = {
        {0, 50, 5, false, 10, 0, 5, 1, 4},
        {0, 50, 16, true, 2.5, 0, 20, 1, 4},
        // s = m = 2 exactly: the strict comparison keeps the factor 1.
        {0, 16, 8, false, 1, 0, 16, 1, 4},
        // m = 2.5 with 2.5 allowed gives 2; m = 5 without it gives 2 as well.
        {0, 25, 10, true, 2, 0, 12, 1, 4},
        {0, 50, 10, false, 2, 0, 25, 1, 4},
        {0, 5.5, 1, false, 5, 0, 1, 0, 4},
        // Ends given the wrong way round are sorted; the first tick is the first multiple inside.
        {7.3, -1.2, 4, false, 2, 0, 3, 0, 4},
        {1000, 1010, 5, false, 1, 1000, 1010, 3, 6},
    };
    for (const ScaleCase &c : cases) {
        AxisScale scale(c.min, c.max);
        scale.ChooseStep(c.n, c.twoAndHalf);
        scale.Ticks();
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " n " + std::to_string(c.n));
        EXPECT_DOUBLE_EQ(scale.step, c.step);
        EXPECT_DOUBLE_EQ(scale.first, c.first);
        EXPECT_DOUBLE_EQ(scale.last, c.last);
        EXPECT_EQ(scale.exponent, c.exponent);
        EXPECT_EQ(scale.digits, c.digits);
        EXPECT_TRUE(scale.HasTicks());
    }
}

TEST(AxisScaleTest, AnEmptyRangeHasNoStepAndNoTicks) {
    AxisScale scale(0, 0);
    scale.ChooseStep(5, false);
    scale.Ticks();
    EXPECT_EQ(scale.step, 0.0);
    EXPECT_EQ(scale.first, 0.0);
    EXPECT_EQ(scale.last, 0.0);
    EXPECT_EQ(scale.digits, 4);
    EXPECT_FALSE(scale.HasTicks());
}

TEST(AxisScaleTest, TickIndicesBeyondTheLimitStayUnfloored) {
    // The ends differ by 64, so a step of 4 would give 17 ticks, but the indices start at 6.25e15.
    // Both quotients are exact in a double, which allows EXPECT_EQ.
    AxisScale scale(2.5e16, 2.5e16 + 64);
    scale.step = 4.0;
    scale.Ticks();
    EXPECT_EQ(scale.first, 2.5e16 / 4.0);
    EXPECT_EQ(scale.last, (2.5e16 + 64) / 4.0);
    EXPECT_EQ(scale.exponent, 0) << "nothing more happens";
    EXPECT_FALSE(scale.HasTicks());
}
