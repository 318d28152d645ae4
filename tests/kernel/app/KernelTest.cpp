/*
 * Checks how the protected command loop deals with errors, blank lines and help requests. Scripted
 * words make a registered processor throw, accept or refuse a command, and the tests then look at
 * the message boxes, the printed text and the count of after-command calls. The processor is one
 * static object for all tests, so the fixture sets its count to zero first.
 */
#include "kernel/app/Kernel.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputSource.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/TestKernel.h"

#include <cerrno>
#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace {

// Raises by its command word; counts the after-command hooks.
class Thrower : public CommandProcessor {
public:
    const char *Name() override { return "Thrower"; }
    int ProcessCommand(Command &command, InputStack &, Console &) override {
        const std::string word = command.Token().Text();
        if (word == "win")
            throw WinExcept(ENOENT, 10, "mod");
        if (word == "win0")
            throw WinExcept(0, 11, "mod");
        if (word == "fail")
            throw TVRExcept("failed");
        if (word == "esc")
            throw ESCInterrupt(false);
        if (word == "escr")
            throw ESCInterrupt(true);
        // Other words are refused without an exception, so xyz ends up as a bad command message.
        // The tests use that message as a sign that the line was still read.
        return word == "ok" ? ReadOk : ReadUnrecognized;
    }
    void AfterCommand() override { ++afterCommands; }
    int afterCommands = 0;
};

Thrower &TheThrower() {
    static Thrower thrower;
    // The comma expression registers the processor within the initializer of a static, so later
    // calls do not register it again.
    static const bool registered = (RegisterProcessor(thrower), true);
    (void)registered;
    return thrower;
}

class KernelTest : public ::testing::Test {
protected:
    KernelTest() : console(&terminal), input(&console), command(&input), kernel(&command) {
        input.SetEcho(false);
        input.SetConsoleSource(new ScriptSource({}));
        TheThrower().afterCommands = 0;
    }

    // Runs the lines through the protected command loop until they are used up.
    void Run(std::deque<std::string> lines) {
        input.Push(new ScriptSource(std::move(lines)));
        EXPECT_FALSE(kernel.RunProtected(String("P>"), nullptr, nullptr, nullptr));
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    DurvCommand command;
    TestKernel kernel;
};

} // namespace

TEST_F(KernelTest, WindowsErrorsShowABoxAndKeepTheInput) {
    // The bad command message for xyz can appear only if the input survived both errors before it.
    Run({"win", "win0", "xyz"});
    ASSERT_EQ(terminal.boxes.size(), 2u);
    const std::string system = SystemErrorText(ENOENT).Text();
    // The system's text is asked for and not written out, since it differs between platforms. With
    // a nonzero code it appears twice and with code 0 once.
    EXPECT_EQ(terminal.boxes[0], "Windows Error Line 10 File " + system + " File mod Line 10: " + system);
    EXPECT_EQ(terminal.boxes[1],
              "Windows Error: " + std::string(SystemErrorText(0).Text()) + " File mod Line 11");
    EXPECT_EQ(terminal.output, "*** Bad command (xyz)\n");
}

// Each failing word is followed by xyz, whose message is missing from the expected output: the
// rest of the script was dropped. The flag of ESCInterrupt decides whether the halt message is
// printed.
TEST_F(KernelTest, OtherErrorsAreReportedAndDropTheInput) {
    const struct {
        const char *word;
        const char *output;
    } cases[] = {{"fail", "*** failed\n"}, {"esc", ""}, {"escr", "*** ESC key pressed to halt\n"}};
    for (const auto &c : cases) {
        terminal.output.clear();
        Run({c.word, "xyz"});
        EXPECT_EQ(terminal.output, c.output) << c.word;
    }
}

TEST_F(KernelTest, AfterCommandRunsOnlyAfterErrorFreeLines) {
    Run({"ok", "ok", "fail"});
    EXPECT_EQ(TheThrower().afterCommands, 2);
    Run({" ", "xyz"}); // a blank line is a command that does nothing
    // The count goes on from the first run: the blank line raises it from 2 to 3 and the refused
    // xyz adds nothing.
    EXPECT_EQ(TheThrower().afterCommands, 3);
}

TEST_F(KernelTest, HelpRequestsPrintTheKeywordHelp) {
    Run({"?"});
    // A search from the back that starts at position 0 can match only at the front, so this
    // compares the beginning and lets more keywords follow.
    EXPECT_EQ(terminal.output.rfind("Checked against keywords...\nquit stop macro", 0), 0u)
        << terminal.output;
    terminal.output.clear();
    Run({"pause ?"});
    // The DURV-aware number reader also reads the token as a text, hence its help too.
    EXPECT_EQ(terminal.output,
              "Checking for Number\nChecking for String\nChecked against keywords...\nkey\n");
}
