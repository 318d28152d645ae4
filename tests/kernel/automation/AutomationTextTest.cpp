/*
 * Checks UTF-8 validation of whole strings, and prefixes limited by both a character count and a
 * byte count, which must end between two characters.
 */
#include "kernel/automation/AutomationText.h"

#include <gtest/gtest.h>

TEST(AutomationText, CommandTextsMustBeUtf8) {
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"print balls", true},
        {"r\xC3\xA9sum\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xFF", false},
        {"\xC3", false},
        {"\xC0\xAF", false}, // overlong
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"a\x80", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(AutomationText, PrefixesNeverSplitACharacter) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC"; // a, e acute, euro sign
    EXPECT_EQ(Utf8Prefix(text, 2, 100), "a\xC3\xA9");
    // The characters take 1, 2 and 3 bytes, so five bytes would split the euro sign and the prefix
    // falls back to three.
    EXPECT_EQ(Utf8Prefix(text, 100, 5), "a\xC3\xA9");
    EXPECT_EQ(Utf8Prefix(text, 100, 6), text);
    EXPECT_EQ(Utf8Prefix(text, 0, 100), "");
}
