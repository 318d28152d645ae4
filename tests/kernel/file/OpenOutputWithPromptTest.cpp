/*
 * Checks how an output file is opened when its name may already be taken: quietly if it is new,
 * otherwise by asking the terminal or by a default that depends on text or binary mode. The choice
 * ends up in the file's mode flags, and the recording terminal supplies the answer and keeps what
 * was asked and printed.
 */
#include "kernel/file/OpenOutputWithPrompt.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

class OpenOutputWithPromptTest : public ::testing::Test {
protected:
    // Creates the file with known content, so that a later read shows whether it was kept,
    // extended or erased.
    String Existing(const char *name) { return String(dir.Write(name, "old\n").c_str()); }

    ScratchDirectory dir;
    RecordingTerminal terminal;
    // Declared after the terminal because it holds the terminal's address; members are destroyed
    // in reverse order, so the console goes first.
    Console console{&terminal};
};

TEST_F(OpenOutputWithPromptTest, NewFileOpensSilently) {
    File file(String((dir / "new.txt").c_str()), File::ModeWrite);
    OpenOutputWithPrompt(file, &console, true);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(terminal.output, "");
}

TEST_F(OpenOutputWithPromptTest, WithoutAskingTextAppendsAndBinaryOverwrites) {
    File text(Existing("t.txt"), File::ModeWrite);
    OpenOutputWithPrompt(text, &console, false);
    text.Write("new\n", 4);
    text.Close();
    EXPECT_EQ(dir.Read("t.txt"), "old\nnew\n");
    EXPECT_EQ(terminal.output, "+++ File already exists!\n\r--- Appended to previous file           \n");

    // Cleared so that the second message is compared alone.
    terminal.output.clear();
    File binary(Existing("b.sav"), File::ModeWrite | File::ModeBinary);
    OpenOutputWithPrompt(binary, &console, false);
    binary.Close();
    EXPECT_EQ(dir.Read("b.sav"), "");
    EXPECT_EQ(terminal.output, "+++ File already exists!\n\r--- Previous file has been erased       \n");
}

TEST_F(OpenOutputWithPromptTest, AskingOffersOnlyOverwriteForBinaryFiles) {
    File binary(Existing("b.sav"), File::ModeWrite | File::ModeBinary);
    // Answer 2 selects overwriting, 1 appending and 0 cancelling.
    terminal.fileAnswer = 2;
    OpenOutputWithPrompt(binary, &console, true);
    EXPECT_TRUE(terminal.askedNoAppend);
    EXPECT_EQ(terminal.askedFile, dir / "b.sav");
    EXPECT_TRUE(binary.Mode() & File::ModeTruncate);

    File text(Existing("t.txt"), File::ModeWrite);
    terminal.fileAnswer = 1;
    OpenOutputWithPrompt(text, &console, true);
    EXPECT_FALSE(terminal.askedNoAppend);
    EXPECT_TRUE(text.IsAppend());
}

TEST_F(OpenOutputWithPromptTest, CancelRaisesASilentInterruptAndLeavesTheFileClosed) {
    File file(Existing("t.txt"), File::ModeWrite);
    terminal.fileAnswer = 0;
    try {
        OpenOutputWithPrompt(file, &console, true);
        FAIL();
    } catch (const ESCInterrupt &interrupt) {
        EXPECT_FALSE(interrupt.Report());
    }
    EXPECT_FALSE(file.IsOpen());
    // The old content survives because the cancel takes effect before the file is opened for
    // writing.
    EXPECT_EQ(dir.Read("t.txt"), "old\n");
    EXPECT_EQ(terminal.output, "+++ File already exists!\n\r+++ File operation canceled.              \n");
}

TEST_F(OpenOutputWithPromptTest, KeepExistingSkipsThePromptAndFails) {
    File file(Existing("t.txt"), File::ModeWrite | File::ModeKeepExisting);
    // If the prompt did appear, this answer would cancel with an ESCInterrupt instead of the
    // expected OpenExcept.
    terminal.fileAnswer = 0;
    EXPECT_THROW(OpenOutputWithPrompt(file, &console, true), File::OpenExcept);
    EXPECT_EQ(terminal.askedFile, "");
}

TEST_F(OpenOutputWithPromptTest, AskingWithoutATerminalKeepsTheFlags) {
    Console bare;
    File file(Existing("t.txt"), File::ModeWrite);
    OpenOutputWithPrompt(file, &bare, true);
    file.Close();
    // Nobody can be asked, so plain write mode applies and empties the file. This differs from the
    // call without asking, which appends to a text file.
    EXPECT_EQ(dir.Read("t.txt"), "");
}
