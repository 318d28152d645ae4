/*
 * Checks the label KeyCodeText gives a key code, by a table of codes and expected texts. Codes
 * without a label must give an empty string, not an error.
 */
#include "kernel/console/KeyCodeText.h"

#include <gtest/gtest.h>

#include <string>

TEST(KeyCodeTextTest, LabelsByTable) {
    // Lower-case codes give the bare letter and upper-case ones add Shft+. In the large codes the
    // upper half picks the group and the lower half the key: 0x10020075 has 0x1002 for Alt+ and
    // 0x75, five past F1's 0x70, for F6.
    const struct {
        std::int32_t code;
        const char *label;
    } cases[] = {
        {32, "SPACE"},
        {97, "A"},
        {122, "Z"},
        {65, "Shft+A"},
        {90, "Shft+Z"},
        {33, "!"},
        {64, "@"},
        {91, "["},
        {96, "`"},
        {123, "{"},
        {0x10001, "Ctrl+A"},
        {0x10003, "Ctrl+C"},
        {0x1001A, "Ctrl+Z"},
        {0x10000070, "F1"},
        {0x10000079, "F10"},
        {0x1000007A, "F11"},
        {0x1000007B, "F12"},
        {0x10010070, "Ctrl+F1"},
        {0x1001007B, "Ctrl+F12"},
        {0x1001002D, "Ctrl+Ins"},
        {0x10020030, "Alt+0"},
        {0x10020039, "Alt+9"},
        {0x10020041, "Alt+A"},
        {0x10020042, "Alt+B"},
        {0x10020052, "Alt+R"},
        {0x10020053, "Alt+S"},
        {0x1002005A, "Alt+Z"},
        {0x10020075, "Alt+F6"},
        {0x1002007B, "Alt+F12"},
        // No label.
        {0, ""},
        {31, ""},
        {128, ""},
        {0x10000, ""},
        {0x1001B, ""},
        {0x1000002D, ""},
        {0x1000007C, ""},
        {0x10010041, ""},
        {0x10020061, ""},
        {0x10030070, ""},
        {0x10040070, ""},
        {0x20000070, ""},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(KeyCodeText(c.code).Text(), c.label) << std::hex << c.code;
}
