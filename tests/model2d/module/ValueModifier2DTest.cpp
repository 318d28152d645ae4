#include "model/module/ValueModifier.h"

#include "kernel/core/TVRExcept.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using PlaneModifier = ValueModifierOf<Vector2D>;

PlaneModifier Parsed(const char *text) {
    CommandLine line(text);
    PlaneModifier modifier;
    modifier.Parse(line.command);
    return modifier;
}

} // namespace

// x = V + gx·p.x + gy·p.y, then the product, sum or value.
TEST(ValueModifier2DTest, TheGradientTakesThePlanesTwoComponents) {
    double target = 1.0;
    Parsed("multiply 2 gradient 0 1").Apply(target, Vector2D(7, 3));
    EXPECT_DOUBLE_EQ(target, 5.0);
    Parsed("add 1 gradient 2 -1").Apply(target, Vector2D(1, 4));
    EXPECT_DOUBLE_EQ(target, 4.0);
    EXPECT_THROW(Parsed("1 gradient 1"), MissingExcept);
}

// The value rounds half away from zero; the byte keeps the low eight bits.
TEST(ValueModifier2DTest, BytesRoundHalvesAwayAndKeepTheLowEightBits) {
    const struct {
        const char *modifier;
        uint8_t before;
        uint8_t after;
    } cases[] = {
        {"2.5", 0, 3}, {"-2.5", 0, 253}, {"300", 0, 44}, {"multiply 2.6", 10, 30}, {"add 0.5", 255, 0}};
    for (const auto &c : cases) {
        uint8_t target = c.before;
        Parsed(c.modifier).ApplyToByte(target, Vector2D(5, 5));
        EXPECT_EQ(target, c.after) << c.modifier;
    }
}
