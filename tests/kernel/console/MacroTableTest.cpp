/*
 * Checks the table of macros that a command expands while it splits a line into tokens. Define,
 * Delete and Lookup work on names without regard to case, and a leading # forces a lookup that
 * must succeed. Expansion through Command::Tokenize is limited in depth, and that depth must be
 * back at its start after each line. Saving, restoring and listing go in name order.
 */
#include "kernel/console/MacroTable.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/kernel/RecordingTerminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Tokenize expands the macros; the tokens are copied out so that they outlast the command's next
// line.
std::vector<std::string> Tokens(Command &command, const char *line) {
    command.Tokenize(String(line));
    std::vector<std::string> tokens;
    for (int i = 0; i < command.TokenCount(); ++i)
        tokens.emplace_back(command.Token(i).Text());
    return tokens;
}

// Lookup returns null for an unknown name, which is shown as a text of its own.
std::string LookupText(const MacroTable &table, const char *token) {
    const String *text = table.Lookup(String(token));
    return text ? text->Text() : "<none>";
}
} // namespace

TEST(MacroTable, ExpandsInsideACommandLine) {
    Command command(nullptr);
    command.Macros().Define(String("m1"), String("ball x 1"));
    EXPECT_EQ(Tokens(command, "m1 y 2"), (std::vector<std::string>{"ball", "x", "1", "y", "2"}));
}

TEST(MacroTable, DefineReplaceAndDelete) {
    MacroTable table;
    table.Define(String("abc"), String("one"));
    table.Define(String("zz"), String("two"));
    // Names ignore case, so this replaces the text of abc and the count stays at 2.
    table.Define(String("ABC"), String("three"));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(LookupText(table, "Abc"), "three");
    // An empty name is ignored, while an empty text, as for zz below, deletes the macro.
    table.Define(String(), String("ignored"));
    EXPECT_EQ(table.Count(), 2);
    table.Define(String("zz"), String());
    EXPECT_EQ(LookupText(table, "zz"), "<none>");
    // Deleting an unknown name does nothing.
    table.Delete(String("never"));
    table.Delete(String("ABC"));
    EXPECT_EQ(table.Count(), 0);
}

TEST(MacroTable, SafeConversionAndForcedLookup) {
    MacroTable table;
    table.Define(String("m1"), String("ball"));
    // With safe conversion on, a bare name is not expanded; it needs the # in front.
    table.SetSafeConversion(true);
    EXPECT_EQ(LookupText(table, "m1"), "<none>");
    EXPECT_EQ(LookupText(table, "#m1"), "ball");
    EXPECT_EQ(LookupText(table, ""), "<none>");
    // In both modes an unknown name raises an error when forced with # and gives null when bare.
    for (bool safe : {true, false}) {
        table.SetSafeConversion(safe);
        EXPECT_THROW(table.Lookup(String("#m2")), TVRExcept);
        EXPECT_STREQ(LastErrorText(), "Macro m2 not found");
        EXPECT_EQ(LookupText(table, "m2"), "<none>");
    }
    table.SetSafeConversion(true);
    table.Clear();
    // Clear drops the macros and also switches safe conversion off.
    EXPECT_FALSE(table.SafeConversion());
    EXPECT_EQ(table.Count(), 0);
}

TEST(MacroTable, ForcedNamesAreCutAt256Characters) {
    MacroTable table;
    // The name fills the limit exactly. The token's name has 260 characters after the #, and
    // cutting it to 256 drops "tail" and leaves the defined name.
    std::string name(256, 'n');
    table.Define(String(name.c_str()), String("long"));
    EXPECT_EQ(LookupText(table, ("#" + name + "tail").c_str()), "long");
}

TEST(MacroTable, NineNestedExpansionsPassTheTenthFails) {
    Command command(nullptr);
    // m1 -> m2 -> ... -> m9 -> end: the line is level 1, m9's text level 10.
    for (int i = 1; i <= 9; ++i) {
        std::string next = i == 9 ? "end" : "m" + std::to_string(i + 1);
        command.Macros().Define(String(("m" + std::to_string(i)).c_str()), String(next.c_str()));
    }
    EXPECT_EQ(Tokens(command, "m1"), std::vector<std::string>{"end"});
    // One more link puts m10's text on level 11, past the limit of 10.
    command.Macros().Define(String("m9"), String("m10"));
    command.Macros().Define(String("m10"), String("end"));
    EXPECT_THROW(command.Tokenize(String("m1")), RecursionExcept);
    EXPECT_STREQ(LastErrorText(), "Macro recursion error");

    // A macro that names itself has no end of its own; the depth limit is what stops it.
    command.Macros().Define(String("self"), String("self"));
    EXPECT_THROW(command.Tokenize(String("self")), RecursionExcept);
}

TEST(MacroTable, MacrosEndingInACommentLeaveTheDepthBalanced) {
    Command command(nullptr);
    command.Macros().Define(String("c"), String("print ; note"));
    // Twenty rounds are more than the depth limit, so losing one level per line would show as a
    // recursion error.
    for (int i = 0; i < 20; ++i)
        EXPECT_NO_THROW(command.Tokenize(String("c balls")));
    // A leftover level would make this chain of nine fail.
    Command fresh(nullptr);
    for (int i = 1; i <= 8; ++i)
        fresh.Macros().Define(String(("m" + std::to_string(i)).c_str()),
                              String(("m" + std::to_string(i + 1)).c_str()));
    // The chain uses the full depth and ends in a comment, so a single level left over from an
    // earlier round would make the next one fail.
    fresh.Macros().Define(String("m9"), String("x ; end"));
    for (int i = 0; i < 20; ++i)
        fresh.Tokenize(String("m1"));
    EXPECT_EQ(fresh.Token(0).Compare("x"), 0);
}

TEST(MacroTable, SaveAndRestoreInNameOrder) {
    MacroTable table;
    table.Define(String("b"), String("two"));
    table.Define(String("A"), String("one"));
    File file(String(), File::ModeTemporary);
    file.OpenOrThrow();
    table.Save(file);
    // The file is read back through the same object, so it must be wound back to the start first.
    file.Seek(0);
    // The saved form is the count followed by a name and a text for each macro; A comes first
    // although b was defined first.
    EXPECT_EQ(file.ReadI32(), 2);
    String name, text;
    ReadStringFromStream(file, name);
    ReadStringFromStream(file, text);
    EXPECT_STREQ(name.Text(), "A");
    EXPECT_STREQ(text.Text(), "one");

    file.Seek(0);
    MacroTable restored;
    // Restore replaces the old contents but leaves the safe conversion switch alone, which is why
    // b is looked up with # below.
    restored.Define(String("old"), String("gone"));
    restored.SetSafeConversion(true);
    restored.Restore(file);
    EXPECT_EQ(restored.Count(), 2);
    EXPECT_TRUE(restored.SafeConversion());
    EXPECT_EQ(LookupText(restored, "#b"), "two");

    MacroTable empty;
    File emptyFile(String(), File::ModeTemporary);
    emptyFile.OpenOrThrow();
    empty.Save(emptyFile);
    emptyFile.Seek(0);
    // An empty table is saved as a bare zero count, and restoring that empties the target.
    EXPECT_EQ(emptyFile.ReadI32(), 0);
    emptyFile.Seek(0);
    restored.Restore(emptyFile);
    EXPECT_EQ(restored.Count(), 0);
}

TEST(MacroTable, Listing) {
    RecordingTerminal terminal;
    Console console(&terminal);
    MacroTable table;
    table.List(console);
    const std::string header = "List of All Macros ...\nName                 Contents\n"
                               "-------------------- ------------------\n";
    EXPECT_EQ(terminal.output, header);
    terminal.output.clear();
    table.Define(String("mb"), String("ball radius 1"));
    // This name has 24 characters and the column 20: it is not cut but pushes its text to the
    // right.
    table.Define(String("a_very_long_macro_name_x"), String("x"));
    table.List(console);
    EXPECT_EQ(terminal.output, header + "a_very_long_macro_name_x 'x'\n"
                                        "mb                   'ball radius 1'\n");
}
