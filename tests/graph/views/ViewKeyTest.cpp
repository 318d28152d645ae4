/*
 * Checks how view keys are parsed from a command word, printed, compared and saved. A key holds an
 * optional number and an optional name, each with its own flag, so a missing part differs from a
 * zero or empty one. Matching is one-sided: the wanted key decides which parts are compared.
 */
#include "graph/views/ViewKey.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The position stored in after is 1 when the key took exactly one word.
ViewKey ParseLine(const char *line, int *after = nullptr) {
    CommandLine input(line);
    const ViewKey key = ViewKey::Parse(input.command);
    if (after)
        *after = input.command.Position();
    return key;
}

struct CaseSensitivity {
    // The old value is saved before the global flag changes, and the destructor restores it even
    // when a failed assertion leaves the test early.
    explicit CaseSensitivity(std::uint8_t on) : saved(CaseSensitive) { CaseSensitive = on; }
    ~CaseSensitivity() { CaseSensitive = saved; }
    std::uint8_t saved;
};

} // namespace

TEST(ViewKeyTest, ParsesCountsNamesAndTheBackslashFormAndPrintsThem) {
    // Numbers follow the C prefixes and print in decimal: "010" is octal 8 and "0x1F" is 31. "3\"
    // holds a name that is present but empty, while "-3" counts as a name because of its sign.
    const struct {
        const char *token;
        bool hasNumber;
        std::int32_t number;
        bool hasName;
        const char *name;
        const char *text;
    } cases[] = {
        {"7", true, 7, false, "", "7"},
        {"foo", false, 0, true, "foo", "foo"},
        {"010\\foo", true, 8, true, "foo", "8\\foo"},
        {"0x1F\\bar", true, 31, true, "bar", "31\\bar"},
        {"3\\", true, 3, true, "", "3\\"},
        {"-3", false, 0, true, "-3", "-3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        int after = 0;
        const ViewKey key = ParseLine(c.token, &after);
        EXPECT_EQ(key.HasNumber(), c.hasNumber);
        EXPECT_EQ(key.HasName(), c.hasName);
        if (c.hasNumber) {
            EXPECT_EQ(key.Number(), c.number);
        }
        EXPECT_STREQ(key.Name().Text(), c.name);
        EXPECT_STREQ(key.Text().Text(), c.text);
        EXPECT_EQ(after, 1);
    }
}

TEST(ViewKeyTest, ParseCutsALongNameAndRaisesWhenNothingIsLeft) {
    // The name is 12000 characters long and is cut to 10000 without an error.
    const std::string line = "1\\" + std::string(12000, 'n');
    EXPECT_EQ(ParseLine(line.c_str()).Name().Length(), 10000);
    EXPECT_THROW(ParseLine(""), MissingExcept);
}

TEST(ViewKeyTest, TheEmptyKeyPrintsAsZeroAndMatchesOnlyItself) {
    const ViewKey empty;
    EXPECT_STREQ(empty.Text().Text(), "0");
    EXPECT_TRUE(empty.Matches(ViewKey()));
    // Number 0 and the empty key have the same text, so Matches has to go by the flags.
    EXPECT_FALSE(ViewKey(0).Matches(ViewKey()));
    EXPECT_FALSE(empty.Matches(ViewKey(0)));
}

TEST(ViewKeyTest, MatchesByWhatTheWantedKeyHolds) {
    const ViewKey stress(3, String("stress"));
    const struct {
        ViewKey wanted;
        bool matches;
    } cases[] = {
        {ViewKey(3), true},
        {ViewKey(String("stress")), true},
        {ViewKey(String("STRESS")), true},
        {ViewKey(3, String("stress")), true},
        {ViewKey(3, String("other")), false},
        {ViewKey(4, String("stress")), false},
        {ViewKey(4), false},
    };
    // Parts the wanted key leaves out are ignored: 3\stress matches plain 3, but 3\other fails on
    // the name although the number agrees.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted.Text().Text());
        EXPECT_EQ(stress.Matches(c.wanted), c.matches);
    }
    // A part that is wanted but absent from the key is a mismatch.
    EXPECT_FALSE(ViewKey(String("stress")).Matches(ViewKey(3, String("stress"))));
    EXPECT_FALSE(ViewKey(3).Matches(ViewKey(String("stress"))));
}

TEST(ViewKeyTest, NamesFoldUnlessCaseSensitivityIsOn) {
    const ViewKey key(String("Stress"));
    EXPECT_TRUE(key.Matches(ViewKey(String("sTRESS"))));
    CaseSensitivity on(1);
    EXPECT_FALSE(key.Matches(ViewKey(String("sTRESS"))));
    EXPECT_TRUE(key.Matches(ViewKey(String("Stress"))));
}

TEST(ViewKeyTest, SavesNameNumberAndFlagsAndRestoresThem) {
    MemoryStream stream;
    ViewKey(3, String("ab")).Save(stream);
    ViewKey(String("n")).Save(stream);
    // The record is a four-byte length, the name's characters, a four-byte number with its low
    // byte first, and two flag bytes: 4 + 2 + 4 + 2 = 12.
    const std::vector<std::uint8_t> first = {2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 1, 1};
    EXPECT_EQ(std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.begin() + 12), first);
    // Key b starts with a number, so its restore has to clear that flag as well as set the name.
    ViewKey a, b(9);
    a.Restore(stream);
    b.Restore(stream);
    EXPECT_STREQ(a.Text().Text(), "3\\ab");
    EXPECT_TRUE(b.HasName());
    EXPECT_FALSE(b.HasNumber());
    EXPECT_STREQ(b.Text().Text(), "n");
    EXPECT_TRUE(stream.AtEnd());
}
