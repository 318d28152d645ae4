/*
 * Checks how a stack of input sources feeds lines to a console: pushed text is read before the
 * terminal's keyboard, and lines are echoed after their prompt and told to line listeners. The
 * fixture wires a fake terminal, a console and the stack together. A test puts typed lines in
 * terminal.lines, reads through Read and compares terminal.output.
 */
#include "kernel/console/InputStack.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputSource.h"
#include "kernel/core/Notifier.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class LineRecorder : public Listener {
public:
    void OnNotify(Notifier &, std::int32_t, std::int32_t, void *pointer) override {
        // The notification's pointer is the line as C text; it is copied so that the record does
        // not depend on the sender's buffer.
        lines.emplace_back(static_cast<const char *>(pointer));
    }
    std::vector<std::string> lines;
};

class InputStackTest : public ::testing::Test {
protected:
    InputStackTest() : console(&terminal), input(&console) {}

    std::string Read() {
        String line;
        bool end = false;
        input.ReadText(line, String("P>"), &end);
        return line.Text();
    }

    // Construction order counts: the console takes the terminal's address and the stack the
    // console's.
    FakeTerminal terminal;
    Console console;
    InputStack input;
};

} // namespace

TEST_F(InputStackTest, EmptyStackAnswers) {
    EXPECT_EQ(input.TopKind(), 0);
    EXPECT_FALSE(input.TopHoldsAtEnd());
    EXPECT_TRUE(input.IsInteractive());
}

TEST_F(InputStackTest, PushedTextRunsBeforeTheKeyboardAndIsEchoed) {
    terminal.lines = {"typed"};
    input.PushText(String("first\nsecond"));
    EXPECT_FALSE(console.InteractiveInput());
    EXPECT_EQ(Read(), "first");
    EXPECT_EQ(Read(), "second");
    // Both pushed lines are used up, so this read falls through to the keyboard.
    EXPECT_EQ(Read(), "typed");
    EXPECT_TRUE(console.InteractiveInput());
    EXPECT_EQ(terminal.output, "P>first\nP>second\nP>typed\n");
}

TEST_F(InputStackTest, EmptyTypedLineIsALineFeed) {
    terminal.lines = {""};
    EXPECT_EQ(Read(), "\n");
}

TEST_F(InputStackTest, LineListenersHearEveryLine) {
    LineRecorder recorder;
    input.SubscribeLine(recorder, 0);
    input.SetEcho(false);
    input.PushText(String("a\nb"));
    Read();
    Read();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(terminal.output, "");
}

TEST_F(InputStackTest, ResetToConsoleDropsEverySource) {
    input.PushText(String("a"));
    input.PushKeyboard();
    input.PushText(String("b"));
    EXPECT_EQ(input.Depth(), 3);
    input.ResetToConsole();
    EXPECT_EQ(input.Depth(), 0);
    EXPECT_TRUE(console.InteractiveInput());
}

TEST_F(InputStackTest, SetConsoleSourceReplacesOnlyTheBottom) {
    terminal.lines = {"typed"};
    Read();
    input.PushText(String("top"));
    input.SetConsoleSource(new TextInput(String("unused")));
    // The depth is the bottom source plus the pushed text above it, which is still read first.
    EXPECT_EQ(input.Depth(), 2);
    EXPECT_EQ(input.TopKind(), InputSource::TextKind);
    EXPECT_EQ(Read(), "top");
}
