/*
 * Checks how the console terminal turns bytes into key codes and how it polls for waiting keys.
 * Polling is tried with standard input replaced by a pseudo-terminal, where keys count, and by a
 * pipe, where they do not.
 */
#include "platform/console/ConsoleTerminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Both line ends give 13. The control bytes 1, 7, 18 and 26 gain 0x10000, while backspace, tab,
// escape and 0 keep their own value.
TEST(ConsoleTerminalTest, BytesBecomeTheKeyCodesOfTheWindowedInterface) {
    const struct {
        unsigned char byte;
        int code;
    } cases[] = {{'\n', 13}, {'\r', 13}, {7, 0x10007}, {18, 0x10012}, {1, 0x10001}, {26, 0x1001A}, {8, 8},
                 {9, 9},     {27, 27},   {'q', 'q'},   {' ', ' '},    {0, 0},       {127, 127}};
    for (const auto &c : cases)
        EXPECT_EQ(ConsoleTerminal::KeyCode(c.byte), c.code) << int(c.byte);
}

namespace {

// Standard input replaced by another descriptor while the object lives.
class StandardInput {
public:
    // Saves a duplicate of the old descriptor first, because dup2 closes what standard input
    // referred to.
    explicit StandardInput(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StandardInput() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    StandardInput(const StandardInput &) = delete;
    StandardInput &operator=(const StandardInput &) = delete;

private:
    int saved_;
};

} // namespace

TEST(ConsoleTerminalTest, OnATerminalAnyWaitingKeyAnswersTheAnyKeyTest) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    {
        StandardInput input(slave);
        ConsoleTerminal terminal;
        EXPECT_FALSE(terminal.KeyPressed(Terminal::AnyKey));
        ASSERT_EQ(write(master, "a", 1), 1);
        // Gives the byte time to pass from the master side to the slave.
        usleep(50000);
        EXPECT_TRUE(terminal.KeyPressed(Terminal::AnyKey));
        // Still true after the AnyKey test, so polling does not consume the key.
        EXPECT_TRUE(terminal.KeyPressed('a'));
        EXPECT_FALSE(terminal.KeyPressed(Terminal::EscKey));
    }
    close(slave);
    close(master);
}

TEST(ConsoleTerminalTest, PipedInputIsNeverAKey) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // An escape byte is waiting too, so the Escape test below fails on the kind of input, not for
    // lack of a match.
    ASSERT_EQ(write(fds[1], "a\x1b\n", 3), 3);
    {
        StandardInput input(fds[0]);
        ConsoleTerminal terminal;
        EXPECT_FALSE(terminal.KeyPressed(Terminal::AnyKey));
        EXPECT_FALSE(terminal.KeyPressed(Terminal::EscKey));
    }
    close(fds[0]);
    close(fds[1]);
}
