/*
 * Checks how the words after a thermal command change a stored value: Parse reads the number and
 * the optional add, multiply and gradient, and Apply then combines them with the old value at a
 * position.
 */
#include "model/thermal/ThermalValueModifier.h"

#include "kernel/core/TVRExcept.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The old value 4 at the position (1, 2, 3).
TEST(ThermalValueModifierTest, AddThenMultiplyInThisOrder) {
    const struct {
        const char *line;
        double expected;
    } cases[] = {
        {"5", 5.0},
        {"add 5", 9.0},
        {"multiply 5", 20.0},
        // c = 5 + 4, then 4 x c.
        {"add multiply 5", 36.0},
        {"a m 5", 36.0},
        {"5 gradient 1 10 100", 5.0 + 1.0 + 20.0 + 300.0},
        {"multiply 0.5 gradient 0 0 1", 4.0 * 3.5},
    };
    for (const auto &c : cases) {
        CommandLine line(c.line);
        ThermalValueModifier modifier;
        modifier.Parse(line.command, 3);
        double value = 4.0;
        modifier.Apply(value, Vector3D(1, 2, 3));
        EXPECT_DOUBLE_EQ(value, c.expected) << c.line;
        // Parse has to take up the whole line, or leftover words would go unnoticed.
        EXPECT_FALSE(line.command.HasMore()) << c.line;
    }
}

TEST(ThermalValueModifierTest, WordsOutOfOrderOrWithoutAValueAreRefused) {
    // The lines fail in turn because add must come before multiply, because a number is missing,
    // and because a gradient needs three components.
    for (const char *line : {"multiply add 5", "add", "5 gradient 1 2"}) {
        CommandLine command(line);
        ThermalValueModifier modifier;
        EXPECT_THROW(modifier.Parse(command.command, 3), CommandExcept) << line;
    }
}

} // namespace
