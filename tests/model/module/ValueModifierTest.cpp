/*
 * Parses a value with an optional mode word and gradient, and checks how it changes a double or a
 * byte at a given position.
 */
#include "model/module/ValueModifier.h"

#include "durv/library/RoundToNearest.h"
#include "kernel/core/TVRExcept.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

namespace {

ValueModifier Parsed(const char *text) {
    CommandLine line(text);
    ValueModifier modifier;
    modifier.Parse(line.command);
    return modifier;
}

} // namespace

TEST(ValueModifierTest, RoundsHalvesAwayFromZero) {
    const std::pair<double, int32_t> cases[] = {{2.5, 3},  {-2.5, -3}, {2.4999, 2},
                                                {-0.4, 0}, {0.5, 1},   {7.0, 7}};
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(RoundToNearest(value), rounded) << value;
}

TEST(ValueModifierTest, ReplacesMultipliesOrAddsAtThePosition) {
    const Vector3D at(1, 2, 3);
    double target = 4.0;
    // The value at (1, 2, 3) is 2 + 1 + 3 = 6 and replaces the 4. Halving gives 3, and the last
    // line adds -1 + 2 = 1.
    Parsed("2 gradient 1 0 1").Apply(target, at);
    EXPECT_DOUBLE_EQ(target, 6.0);
    Parsed("multiply 0.5").Apply(target, at);
    EXPECT_DOUBLE_EQ(target, 3.0);
    Parsed("add -1 gradient 0 1 0").Apply(target, at);
    EXPECT_DOUBLE_EQ(target, 4.0);
}

TEST(ValueModifierTest, BytesKeepTheLowEightBits) {
    const Vector3D at;
    uint8_t color = 200;
    // 200 + 100 = 300 wraps to 300 - 256 = 44. The factor is rounded before it is used, so 2.5
    // counts as 3 and 44 becomes 132, not 110. A value of -1 wraps to 255.
    Parsed("add 100").ApplyToByte(color, at);
    EXPECT_EQ(color, 44);
    Parsed("multiply 2.5").ApplyToByte(color, at);
    EXPECT_EQ(color, 132);
    Parsed("-1").ApplyToByte(color, at);
    EXPECT_EQ(color, 255);
}

TEST(ValueModifierTest, AValueIsRequired) {
    EXPECT_THROW(Parsed("multiply"), MissingExcept);
    EXPECT_THROW(Parsed("add x"), ConvertExcept);
    EXPECT_THROW(Parsed("1 gradient 1 2"), MissingExcept);
}
