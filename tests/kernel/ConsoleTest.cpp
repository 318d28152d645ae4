/*
 * Checks how the console cuts streamed text into pieces, marks and silences message lines, and
 * behaves without a terminal. The fixture connects a console to a recording terminal, whose pieces
 * show the single writes and whose output shows the joined text.
 */
#include "kernel/Console.h"
#include "kernel/TVRExcept.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : console(&terminal) {}

    int Prompts() const {
        int n = 0;
        // The comparison adds 0 or 1, so a piece counts once however often it holds the prompt.
        for (const std::string &piece : terminal.pieces)
            n += piece.find("Press Any Key") != std::string::npos;
        return n;
    }

    // Declared before the console, which keeps its address: members are built in this order and
    // destroyed in reverse.
    FakeTerminal terminal;
    Console console;
};

} // namespace

TEST_F(ConsoleTest, StreamTextArrivesLineByLine) {
    console << "one" << 2 << '\n' << "three";
    // "three" has no line end yet, so it is held back until the flush.
    EXPECT_EQ(terminal.pieces, (std::vector<std::string>{"one2\n"}));
    console.flush();
    EXPECT_EQ(terminal.pieces.back(), "three");
    EXPECT_STREQ(console.LastText().Text(), "three");
}

TEST_F(ConsoleTest, LongStreamTextArrivesIn255CharacterPieces) {
    console << std::string(300, 'x');
    console.flush();
    ASSERT_EQ(terminal.pieces.size(), 2u);
    // 300 characters split into 255 and the remaining 45.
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
    console.WriteErrorLine("always");
    EXPECT_EQ(terminal.output, "*** bad\n+++ careful\n--- note\n*** always\n");
}

TEST_F(ConsoleTest, WithoutTerminalNothingIsShown) {
    // Built without a terminal, unlike the fixture's console.
    Console silent;
    silent.Write("lost");
    EXPECT_EQ(silent.GetKey(), 0);
    EXPECT_FALSE(silent.EscPressed());
    int status = 0;
    EXPECT_TRUE(silent.ReadLine(String("p"), String(), 80, &status).IsEmpty());
}

TEST_F(ConsoleTest, InstanceIsTheFirstConsole) {
    // The fixture's console already exists here, so a second one must not replace it as the
    // instance.
    Console later;
    EXPECT_EQ(Console::Instance(), &console);
}
