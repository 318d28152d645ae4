/*
 * Checks the text, caret, selection and scrolling of a single-line edit without any window. An
 * EditLine holds an anchor and a caret, and the editing calls act on the span between them or, if
 * it is empty, beside the caret. The cases start from a known text and selection, apply edits and
 * compare the outcome.
 */
#include "platform/ui/controls/EditLine.h"

#include <gtest/gtest.h>

namespace {

ui::EditLine Line(const std::string &text, long start, long end) {
    ui::EditLine line;
    line.SetText(text);
    line.Select(start, end);
    return line;
}

TEST(EditLine, TheSelectionMessageSelectsAllOrDropsTheSelectionKeepingTheCaret) {
    // An end of -1 means the end of the text, so the anchor is 0 and the caret 2.
    ui::EditLine line = Line("42", 0, -1);
    EXPECT_EQ(line.Anchor(), 0u);
    EXPECT_EQ(line.Caret(), 2u);
    // A start of -1 drops the selection where the caret stands; the 0 is not taken as a position.
    line.Select(-1, 0);
    EXPECT_FALSE(line.HasSelection());
    EXPECT_EQ(line.Caret(), 2u);
    // The end is clamped to the text length, 99 to 2.
    line.Select(1, 99);
    EXPECT_EQ(line.SelectionStart(), 1u);
    EXPECT_EQ(line.SelectionEnd(), 2u);
}

TEST(EditLine, EditingKeysWorkOnTheSelectionOrBesideTheCaret) {
    struct Case {
        const char *name;
        long start, end;
        // A plain function pointer suffices because the lambdas capture nothing.
        void (*edit)(ui::EditLine &);
        std::string text;
        std::size_t caret;
    };
    const Case cases[] = {
        {"type over all", 0, -1, [](ui::EditLine &l) { l.Type('7'); }, "7", 1},
        {"left then type", 0, -1,
         [](ui::EditLine &l) {
             // The caret stays at 2, Left moves it to 1, and the 7 goes between the digits.
             l.Select(-1, 0);
             l.Left(false);
             l.Type('7');
         },
         "472", 2},
        {"left collapses to the start", 0, -1,
         [](ui::EditLine &l) {
             // With a selection, Left goes to its start, 0, rather than one step back from the
             // caret at 2.
             l.Left(false);
             l.Type('7');
         },
         "742", 1},
        {"backspace at the start", 0, 0, [](ui::EditLine &l) { l.Backspace(); }, "42", 0},
        {"backspace at the end", 2, 2, [](ui::EditLine &l) { l.Backspace(); }, "4", 1},
        {"delete at the end", 2, 2, [](ui::EditLine &l) { l.Delete(); }, "42", 2},
        {"delete the selection", 0, 1, [](ui::EditLine &l) { l.Delete(); }, "2", 0},
        {"home and end", 1, 1,
         [](ui::EditLine &l) {
             l.Home(false);
             l.Type('a');
             l.End(false);
             l.Type('z');
         },
         "a42z", 4},
        {"shift extends", 0, 0,
         [](ui::EditLine &l) {
             l.End(true);
             l.Type('x');
         },
         "x", 1},
    };
    for (const Case &c : cases) {
        ui::EditLine line = Line("42", c.start, c.end);
        c.edit(line);
        EXPECT_EQ(line.Text(), c.text) << c.name;
        EXPECT_EQ(line.Caret(), c.caret) << c.name;
    }
}

TEST(EditLine, TypingStopsAtTheLimitButASetTextMayBeLonger) {
    ui::EditLine line;
    for (int i = 0; i < 1100; ++i)
        line.Type('x');
    // Characters beyond the limit are refused and leave the text as it was.
    EXPECT_EQ(line.Text().size(), ui::EditLine::TypedLimit);
    line.Select(0, 1);
    EXPECT_TRUE(line.Type('y')) << "replacing a selection keeps the length";
    line.SetText(std::string(2000, 'z'));
    EXPECT_EQ(line.Text().size(), 2000u);
    EXPECT_FALSE(line.Type('z'));
}

TEST(EditLine, TheScrollKeepsTheCaretInside) {
    const auto width = [](const std::string &text) { return int(text.size()) * 10; };
    ui::EditLine line;
    line.SetText("abcdefghij");
    line.End(false);
    line.Scroll(width, 50);
    // From character 6 the caret lies at (10 - 6) * 10 = 40, inside the width of 50. From 5 it
    // would lie at 50, just outside.
    EXPECT_EQ(line.FirstVisible(), 6u);
    line.Home(false);
    line.Scroll(width, 50);
    EXPECT_EQ(line.FirstVisible(), 0u);
}

} // namespace
