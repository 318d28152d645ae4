/*
 * Checks the reference-counted string: comparing, editing, number conversion, message arguments
 * and splitting. Copies share one block until one of them is edited, and the capacity follows the
 * length except after an erase. Comparison obeys the global CaseSensitive, so a test that changes
 * it has to set it back to 0 for the tests that follow.
 */
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

#include <gtest/gtest.h>
#include <sstream>

TEST(StringTest, CompareAbbrevTable) {
    const String keyword("cycle");
    struct Case {
        const char *token;
        int caseSensitive;
        int expected;
    };
    // The result is 0 when the token is a beginning of the keyword. Otherwise the first difference
    // decides: y is above x in cx and below z in cz. A token longer than the keyword gives 1, and
    // so does an empty one.
    const Case cases[] = {{"c", 0, 0},   {"cyc", 0, 0}, {"cycle", 0, 0}, {"cycles", 0, 1}, {"cx", 0, 1},
                          {"cz", 0, -1}, {"d", 0, -1},  {"CYC", 0, 0},   {"CYC", 1, 1},    {"", 0, 1}};
    for (const Case &c : cases) {
        CaseSensitive = static_cast<std::uint8_t>(c.caseSensitive);
        EXPECT_EQ(keyword.CompareAbbrev(c.token), c.expected) << c.token << " case " << c.caseSensitive;
    }
    CaseSensitive = 0;
    // An empty keyword does match an empty token, unlike the keyword in the table.
    EXPECT_EQ(String().CompareAbbrev(""), 0);
    EXPECT_EQ(String().CompareAbbrev("a"), -1);
}

TEST(StringTest, CompareFoldsUnlessCaseSensitive) {
    EXPECT_EQ(String("ABC").Compare("abc"), 0);
    CaseSensitive = 1;
    // With case respected, A has the lower code and sorts first.
    EXPECT_EQ(String("ABC").Compare("abc"), -1);
    CaseSensitive = 0;
    EXPECT_EQ(String("ab").Compare("abc"), -1);
    // Null compares like an empty text; the cast selects the overload for C text.
    EXPECT_EQ(String("a").Compare(static_cast<const char *>(nullptr)), 1);
    // Characters from 128 sort before ASCII (signed compare).
    EXPECT_EQ(String("\xe9").Compare("a"), -1);
}

TEST(StringTest, CapacityFollowsLengthBothWays) {
    String s("1234567");
    // Seven characters and the terminator fill 8 bytes, so the eighth moves the text to a block of
    // 16.
    EXPECT_EQ(s.Capacity(), 8);
    const char *before = s.Text();
    s.Append('8');
    EXPECT_EQ(s.Capacity(), 16);
    EXPECT_NE(s.Text(), before);
    s.Resize(7);
    EXPECT_EQ(s.Capacity(), 8);
    EXPECT_STREQ(s.Text(), "1234567");
}

TEST(StringTest, EraseKeepsTheBlock) {
    String s("12345678");
    const char *block = s.Text();
    // Erase returns the new length. Seven characters would fit in 8 bytes, but unlike Resize it
    // keeps the block of 16.
    EXPECT_EQ(s.Erase(0), 7);
    EXPECT_EQ(s.Text(), block);
    EXPECT_EQ(s.Capacity(), 16);
    EXPECT_STREQ(s.Text(), "2345678");
}

TEST(StringTest, CopyOnWrite) {
    String first("abc");
    String copy(first);
    EXPECT_EQ(first.RefCount(), 2);
    // The edit gives the copy a block of its own, which brings both counts back to 1.
    copy.Append('d');
    EXPECT_STREQ(first.Text(), "abc");
    EXPECT_STREQ(copy.Text(), "abcd");
    EXPECT_EQ(first.RefCount(), 1);
    EXPECT_EQ(copy.RefCount(), 1);
}

TEST(StringTest, EditsPadWithSpaces) {
    String s("ab");
    // Positions 2 to 4 lie between the old end and the new character and are filled with spaces.
    s.SetAt(5, 'x');
    EXPECT_STREQ(s.Text(), "ab   x");
    String t("ac");
    EXPECT_EQ(t.Insert('b', 1), 3);
    EXPECT_STREQ(t.Text(), "abc");
    t.Insert('z', 5);
    EXPECT_STREQ(t.Text(), "abc  z");
    String self("ab");
    // The source is the very text being extended, so it must survive the change of block.
    self.Append(self);
    EXPECT_STREQ(self.Text(), "abab");
}

TEST(StringTest, NumberParsing) {
    // The prefix chooses the base: a leading 0 means octal. In 09 the 9 is no octal digit, so
    // parsing stops after the 0.
    EXPECT_EQ(String("010").ToInt(), 8);
    EXPECT_EQ(String("09").ToInt(), 0);
    EXPECT_EQ(String("12abc").ToInt(), 12);
    EXPECT_EQ(String("0x1f").ToInt(), 31);
    EXPECT_EQ(String("abc").ToInt(), 0);
    // Too large a number is held at the largest 32-bit value instead of wrapping.
    EXPECT_EQ(String("99999999999").ToInt(), 2147483647);
    EXPECT_EQ(String("-1").ToUnsigned(), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(String("1.5e-3").ToReal(), 0.0015);
}

TEST(StringTest, NumberFormatting) {
    // The filler goes in front of the sign, not between sign and digits.
    EXPECT_STREQ(IntToString(-5, 4, '0').Text(), "00-5");
    EXPECT_STREQ(IntToString(7, 3, '0').Text(), "007");
    EXPECT_STREQ(IntToString(255, 0, ' ', 16).Text(), "ff");
    EXPECT_STREQ(UnsignedToString(4294967295u).Text(), "4294967295");
    EXPECT_STREQ(RealToString(3.1, 0, 2, 4).Text(), "3.10");
    EXPECT_STREQ(RealToString(2.5, 2, 0, 5).Text(), "  2.5");
    // A width cuts longer text as well as padding shorter text; a width of 0 does neither.
    EXPECT_STREQ(FormatText("abcdef", 3).Text(), "abc");
    EXPECT_STREQ(FormatText("ab", 4, '.').Text(), "..ab");
    EXPECT_STREQ(FormatText("ab", 0).Text(), "ab");
}

TEST(StringTest, FormatMessageArgsPercentRules) {
    EXPECT_STREQ(FormatMessageArgs("Missing parameter %1", "2").Text(), "Missing parameter 2");
    EXPECT_STREQ(FormatMessageArgs("a %2 %1", "x", "y").Text(), "a y x");
    // A percent sign without a matching argument stays in the text as it is.
    EXPECT_STREQ(FormatMessageArgs("end %").Text(), "end %");
    EXPECT_STREQ(FormatMessageArgs("%%1").Text(), "%%1");
    EXPECT_STREQ(FormatMessageArgs("%7 left", "x").Text(), "%7 left");
    EXPECT_STREQ(FormatMessageArgs(nullptr).Text(), "");
}

TEST(StringTest, SplitFirstWalksWords) {
    String s("  on  off");
    // Leading separators are skipped, but the one that ends the word stays in the rest, to be
    // skipped by the next call.
    EXPECT_STREQ(s.SplitFirst(" ").Text(), "on");
    EXPECT_STREQ(s.Text(), "  off");
    EXPECT_STREQ(s.SplitFirst(" ").Text(), "off");
    EXPECT_STREQ(s.Text(), "");
    EXPECT_STREQ(s.SplitFirst(" ").Text(), "");
}

TEST(StringTest, SubstrAndFind) {
    const String s("hello");
    EXPECT_STREQ(s.Substr(1, 3).Text(), "ell");
    // A length beyond the end is cut to what is there, and starting at the end gives an empty
    // string.
    EXPECT_STREQ(s.Substr(3, 10).Text(), "lo");
    EXPECT_STREQ(s.Substr(5, 1).Text(), "");
    EXPECT_EQ(s.Find('l'), 2);
    EXPECT_EQ(s.Find('L'), -1);
}

TEST(StringTest, LimitIsEnforced) {
    const std::string longest(String::MaxLength, 'x');
    EXPECT_EQ(String(longest.c_str()).Length(), 65527);
    const std::string tooLong(String::MaxLength + 1, 'x');
    EXPECT_THROW(String s(tooLong.c_str()), TVRExcept);
    String s(longest.c_str());
    EXPECT_THROW(s.Append('y'), TVRExcept);
    // The refused append leaves the string at its old length.
    EXPECT_EQ(s.Length(), 65527);
}
