/*
 * Feeds set, title, print and parallel lines to the kernel and checks what they change: the window
 * rectangle, model memory, echo recording and the printed listing. Refused lines show as messages
 * in the terminal's output. Each test gets a new chain from terminal to kernel, but model memory
 * and the MPI state are global, so tests that change them put settings back themselves.
 */
#include "kernel/app/Kernel.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "kernel/system/ModelMemory.h"
#include "kernel/system/MpiProcess.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/ScratchDirectory.h"
#include "tests/kernel/TestKernel.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

class KernelSettingsTest : public ::testing::Test {
protected:
    // The order of the members matters: each one is handed a pointer to the one declared before
    // it.
    KernelSettingsTest() : console(&terminal), input(&console), command(&input), kernel(&command) {
        input.SetEcho(false);
        input.SetConsoleSource(new ScriptSource({}));
    }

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

// The window is placed by fractions of the desktop: a position within [0, 0.9] keeping the size, a
// size within [0.1, 1.0] from the left top corner.
TEST_F(KernelSettingsTest, MainWindowClamps) {
    // In the first row 0.95 is cut to 0.9, and the kept size of 1 puts the far edges at 1.9. In
    // the second 0.05 is raised to 0.1 and 2 cut to 1. The options act from left to right, so in
    // the last row the later position moves the half-size window without resizing it.
    const struct {
        const char *line;
        TerminalRect rect;
    } cases[] = {
        {"set mainwin position 0.95 0.95", {0.9F, 0.9F, 1.9F, 1.9F}},
        {"set mainwin size 0.05 2", {0.0F, 0.0F, 0.1F, 1.0F}},
        {"set mainwin position -1 0.5 size 0.5 0.25", {0.0F, 0.5F, 0.5F, 0.75F}},
        {"set mainwin size 0.5 0.5 position 0.25 0.125", {0.25F, 0.125F, 0.75F, 0.625F}},
    };
    for (const auto &c : cases) {
        // A position keeps the old size and a size keeps the old corner, so each row must start
        // from the same rectangle.
        terminal.SetRect(TerminalRect{});
        Run({c.line});
        TerminalRect rect;
        terminal.GetRect(&rect);
        EXPECT_FLOAT_EQ(rect.left, c.rect.left) << c.line;
        EXPECT_FLOAT_EQ(rect.top, c.rect.top) << c.line;
        EXPECT_FLOAT_EQ(rect.right, c.rect.right) << c.line;
        EXPECT_FLOAT_EQ(rect.bottom, c.rect.bottom) << c.line;
    }
    EXPECT_EQ(terminal.output, "");
}

TEST_F(KernelSettingsTest, ModelMemoryBlocksAndLock) {
    // The total is global, so the growth is measured from here and not from zero.
    const std::uint64_t total = ModelMemory::TotalBytes();
    Run({"set memory size 2", "set memory add 3", "set memory lock on"});
    EXPECT_EQ(ModelMemory::BlockSize(), 2u * 1024000u);
    if constexpr (!ModelMemory::Plain) { // the plain heap counts only the blocks it serves
        // The added amount counts in units of 1024000 bytes and not in blocks of the size just
        // set: 3 gives 3072000 bytes, where three blocks of size 2 would give 6144000.
        EXPECT_EQ(ModelMemory::TotalBytes(), total + 3u * 1024000u);
    }
    EXPECT_TRUE(ModelMemory::IsLocked());
    Run({"set memory lock off size 1"});
    // Parameters count from the word after set: memory, lock, off, size. The lock is already
    // released when the fourth is refused, so a bad line can still have an effect.
    EXPECT_EQ(terminal.output, "*** Unrecognized parameter 4 (size)\n");
    EXPECT_FALSE(ModelMemory::IsLocked());
    ModelMemory::SetBlockSize(ModelMemory::DefaultBlockSize);
}

// "off file on file name x" is one valid line: the echo goes off, the recording starts into the
// file named before and goes on in x.dat.
TEST_F(KernelSettingsTest, EchoGrammar) {
    ScratchDirectory dir;
    const std::string name = dir / "x";
    Run({"set echo file name " + (dir / "first"), "set echo off file on file name " + name, "title t",
         "set echo file off"});
    EXPECT_FALSE(input.Echo());
    EXPECT_FALSE(input.Recording());
    // The file is opened when recording starts, but the name changes later on the same line, so
    // nothing is written to it.
    EXPECT_EQ(dir.Read("first.dat"), "");
    // The line that starts the recording is not in the file, while the line that ends it is.
    EXPECT_EQ(dir.Read("x.dat"), "title t\nset echo file off\n");
    String recordName;
    EXPECT_EQ(std::string(input.RecordFileName(recordName).Text()), name + ".dat");
}

// Without a log console the listing has no log lines.
TEST_F(KernelSettingsTest, ListingOfAPlainConsole) {
    Run({"title plain", "set notice off pagelen 30", "print information"});
    // The listing is checked in two pieces, around the echo file name, whose full value is left
    // open.
    EXPECT_EQ(
        terminal.output.substr(0, terminal.output.find("   Echo File Name : ")),
        "        Job Title : plain\nGlobal Pagination : On\n      Page Length : 30\nCase Sensitivity  : Off\n"
        "             Echo : Off\n        Echo File : Off\n");
    EXPECT_NE(terminal.output.find(
                  ".dat\n        Safe Mode : Off\n Warning Messages : On\n  Notice Messages : Off\n"),
              std::string::npos)
        << terminal.output;
    Run({"set log on", "set logfile x.log", "print information"});
    // The output was not cleared, so this search covers both listings.
    EXPECT_EQ(terminal.output.find("Log File"), std::string::npos);
}

TEST_F(KernelSettingsTest, ParallelUnderMpiIsRefused) {
    const MpiProcessState saved = MpiState();
    SetMpiState({true, 0, 0});
    Run({"parallel process 1"});
    // The saved state goes back straight after the run, so that later tests do not run as if under
    // MPI.
    SetMpiState(saved);
    EXPECT_EQ(terminal.output, "*** Parallel mode is not active under MPI\n");
}
