/*
 * Checks how a Console hands text to its terminal: buffered stream output, direct writes, marked
 * message lines and paging. Paging works while a PaginationScope is open, counts the rows and
 * stops for a key at the foot of a page; the escape key there throws ESCInterrupt through the code
 * that is writing. The fake terminal keeps the single pieces as well as the joined output and
 * answers with keys queued beforehand. The last test covers the terminal's own questions and
 * progress display.
 */
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : console(&terminal) {}

    // Counts the pieces that hold the prompt's words; the comparison adds 0 or 1.
    int Prompts() const {
        int n = 0;
        for (const std::string &piece : terminal.pieces)
            n += piece.find("Press Any Key") != std::string::npos;
        return n;
    }

    FakeTerminal terminal;
    Console console;
};

} // namespace

TEST_F(ConsoleTest, StreamTextArrivesLineByLine) {
    console << "one" << 2 << '\n' << "three";
    // The line end sends the buffered text on as one piece, while "three" waits for the flush.
    EXPECT_EQ(terminal.pieces, (std::vector<std::string>{"one2\n"}));
    console.flush();
    EXPECT_EQ(terminal.pieces.back(), "three");
    EXPECT_STREQ(console.LastText().Text(), "three");
}

TEST_F(ConsoleTest, LongStreamTextArrivesIn255CharacterPieces) {
    console << std::string(300, 'x');
    console.flush();
    ASSERT_EQ(terminal.pieces.size(), 2u);
    // A full buffer is sent without waiting for a line end: 300 = 255 + 45.
    EXPECT_EQ(terminal.pieces[0].size(), 255u);
    EXPECT_EQ(terminal.pieces[1].size(), 45u);
}

TEST_F(ConsoleTest, MessageLinesAndTheirSwitches) {
    console.WriteErrorLine("bad");
    console.WriteWarningLine("careful");
    console.WriteNoticeLine("note");
    console.SetWarnings(false);
    console.SetNotices(false);
    console.WriteWarningLine("hidden");
    console.WriteNoticeLine("hidden");
    // The two switches hide warnings and notices; errors still appear.
    console.WriteErrorLine("always");
    EXPECT_EQ(terminal.output, "*** bad\n+++ careful\n--- note\n*** always\n");
}

TEST_F(ConsoleTest, WithoutTerminalNothingIsShown) {
    Console silent;
    silent.Write("lost");
    // Without a terminal the calls return at once with a zero or empty answer instead of waiting
    // for input.
    EXPECT_EQ(silent.GetKey(), 0);
    EXPECT_FALSE(silent.EscPressed());
    int status = 0;
    EXPECT_TRUE(silent.ReadLine(String("p"), String(), 80, &status).IsEmpty());
}

TEST_F(ConsoleTest, InstanceIsTheFirstConsole) {
    Console later;
    // A console made later does not take the place of the first one.
    EXPECT_EQ(Console::Instance(), &console);
}

TEST_F(ConsoleTest, PagePromptAfterTheTwentyFourthLineAndHeaderAgain) {
    console.SetPageHeader(String("Heading\n"));
    // Any key but escape turns the page.
    terminal.keys = {'x'};
    {
        PaginationScope scope(console);
        for (int i = 1; i <= 30; ++i)
            console << String(("line " + std::to_string(i) + "\n").c_str());
    }
    ASSERT_EQ(Prompts(), 1);
    const std::string &text = terminal.output;
    const std::size_t prompt = text.find(" --- Press Any Key to Continue (ESC to Exit) ---\r");
    EXPECT_EQ(text.substr(0, prompt).find("line 24\n") + 8, prompt);
    EXPECT_EQ(text.substr(prompt).find(std::string(48, ' ') + "\rHeading\nline 25\n"),
              std::string(" --- Press Any Key to Continue (ESC to Exit) ---\r").size());
}

// A terminal that shows so many lines at once gets pages of that many, the prompt's line among them
// (at least one row and the prompt); a page length the user gave stays whatever the terminal shows.
TEST_F(ConsoleTest, APageFitsTheTerminalsLinesUnlessTheUserGaveItsLength) {
    // Counts the rows written before the escape at the first prompt; the bound of 60 ends the loop
    // if no prompt comes.
    const auto rowsBeforeThePrompt = [&] {
        terminal.output.clear();
        terminal.keys = {Terminal::EscKey};
        int rows = 0;
        try {
            PaginationScope scope(console);
            for (; rows < 60; ++rows)
                console << "row\n";
        } catch (const ESCInterrupt &) {
        }
        return rows;
    };
    // Row 24 reaches the prompt and throws before it is counted, which leaves 23.
    EXPECT_EQ(rowsBeforeThePrompt(), 23);
    // The rows written whole before the ESC: the row that reaches the prompt is left.
    const std::pair<int, int> fits[] = {{17, 15}, {40, 38}, {1, 0}};
    for (const auto &[lines, rows] : fits) {
        // Of 17 lines one is for the prompt, so the page has 16 rows and the sixteenth is
        // interrupted: 15. With a single line the page still has one row, and none is completed.
        console.FitPageLength(lines);
        EXPECT_EQ(rowsBeforeThePrompt(), rows) << lines;
    }
    console.SetPageLength(30);
    console.FitPageLength(12);
    EXPECT_EQ(console.PageLength(), 30);
    // The given length includes the prompt's line as well: 30 gives 29 rows, the last of them
    // interrupted.
    EXPECT_EQ(rowsBeforeThePrompt(), 28);
}

// The ESC leaves the stream insertion that reached the prompt, whatever was inserted; the stream is
// usable again once the listing's scope has closed.
TEST_F(ConsoleTest, EscAtThePagePromptLeavesTheInsertionThatReachedIt) {
    // The row ends in three ways, within a String, by a single character and by std::endl, because
    // each reaches the page count through a different inserter.
    const auto insertRow = [](Console &out, int kind) {
        if (kind == 0)
            out << String("row\n");
        else if (kind == 1)
            out << "row" << '\n';
        else
            out << 7 << std::endl;
    };
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        terminal.output.clear();
        terminal.keys = {Terminal::EscKey};
        int rows = 0;
        try {
            PaginationScope scope(console);
            for (; rows < 30; ++rows)
                insertRow(console, kind);
        } catch (const ESCInterrupt &interrupt) {
            EXPECT_TRUE(interrupt.Report());
        }
        EXPECT_EQ(rows, 23);
        // Standard inserters catch an exception from the buffer and mark the stream as bad, so
        // both the escape getting out and the good state afterwards need checking.
        EXPECT_TRUE(console.good());
        console << "next\n";
        EXPECT_EQ(terminal.output.substr(terminal.output.size() - 5), "next\n");
    }
}

TEST_F(ConsoleTest, NoPromptOutsideAScopeWhenOffOrWhenNotInteractive) {
    for (int i = 0; i < 100; ++i)
        console << "row\n";
    console.SetPagination(false);
    {
        PaginationScope scope(console);
        for (int i = 0; i < 100; ++i)
            console << "row\n";
    }
    // Paging is on again here, so only the input not being interactive can hold back the prompt in
    // the last block.
    console.SetPagination(true);
    console.SetInteractiveInput(false);
    {
        PaginationScope scope(console);
        for (int i = 0; i < 100; ++i)
            console << "row\n";
    }
    EXPECT_EQ(Prompts(), 0);
}

TEST_F(ConsoleTest, InsideAScopeLongWritesArriveInPieces) {
    const std::string text(300, 'y');
    {
        PaginationScope scope(console);
        console.Write(text.c_str());
    }
    // With the scope closed, the same text goes to the terminal whole, as the third piece.
    console.Write(text.c_str());
    ASSERT_EQ(terminal.pieces.size(), 3u);
    EXPECT_EQ(terminal.pieces[0].size(), 255u);
    EXPECT_EQ(terminal.pieces[1].size(), 45u);
    EXPECT_EQ(terminal.pieces[2].size(), 300u);
}

TEST_F(ConsoleTest, ClosingTheLastScopeStartsANewPage) {
    terminal.keys = {'x', 'x'};
    // Each round writes 20 rows, fewer than the 24 of a page. Without a new count after the scopes
    // close, the second round would reach the prompt at its fourth row.
    for (int round = 0; round < 2; ++round) {
        PaginationScope outer(console);
        PaginationScope inner(console);
        for (int i = 0; i < 20; ++i)
            console << "row\n";
    }
    EXPECT_EQ(Prompts(), 0);
}

TEST_F(ConsoleTest, MessageLinesBypassPagination) {
    PaginationScope scope(console);
    // Forty lines are more than a page, yet they do not count as rows.
    for (int i = 0; i < 40; ++i)
        console.WriteNoticeLine("note");
    EXPECT_EQ(Prompts(), 0);
}

TEST(TerminalTest, DefaultPromptsAndProgress) {
    FakeTerminal terminal;
    // Append is not offered for this file, so a and x are passed over until O answers, in either
    // case of the letter.
    terminal.keys = {'a', 'x', 'O'};
    EXPECT_EQ(terminal.AskFileExists("f.sav", true), 2);
    EXPECT_EQ(terminal.output, "    O)verwrite or C)ancel ? ");
    terminal.keys = {'a'};
    // Answers are 1 for append, 2 for overwrite and 0 for cancel.
    EXPECT_EQ(terminal.AskFileExists("f.txt", false), 1);
    terminal.keys = {'c'};
    EXPECT_EQ(terminal.AskFileExists("f.txt", false), 0);
    terminal.output.clear();
    terminal.Progress(0, 1, "Saving ");
    terminal.Progress(42, 0, nullptr);
    terminal.Progress(250, 0, nullptr);
    // The six backspaces go back over the last percentage, such as "(  0%)", so the label stays in
    // place. A value of 250 is shown as 100.
    EXPECT_EQ(terminal.output, "Saving (  0%)\b\b\b\b\b\b( 42%)\b\b\b\b\b\b(100%)");
    terminal.output.clear();
    // Phase 2 wipes the line with 70 blanks and returns to its start.
    terminal.Progress(0, 2, nullptr);
    EXPECT_EQ(terminal.output, "\r" + std::string(70, ' ') + "\r");
    terminal.output.clear();
    // A phase other than 0, 1 or 2, here 7, writes nothing.
    terminal.Progress(0, 7, "x");
    EXPECT_EQ(terminal.output, "");
}
