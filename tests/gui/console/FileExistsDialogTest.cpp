/*
 * Asks the overwrite question through the terminal, with the dialog's answer played from a script
 * queued beforehand. The call returns 2 for overwrite, 1 for append and 0 for cancel. Whether
 * appending is allowed decides which button is the default and thus what Enter means.
 */
#include "gui/console/FileExistsDialog.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

// The question asked through the command window's terminal.
struct FileExistsDialogTest : DialogFixture {
    FileExistsDialog &dialog = TheFileExistsDialog();

    FileExistsDialogTest() { manager.CreateCommandWindow(); }
    int Ask(bool noAppend) { return console.GetTerminal()->AskFileExists("x.dat", noAppend); }
    bool Enabled(std::int32_t id) { return desktop.IsWindowEnabled(dialog.Control(id)->Hwnd()); }
};

TEST_F(FileExistsDialogTest, EnterOverwritesWhenAppendingIsNotAllowed) {
    Then([&] {
        EXPECT_STREQ(dialog.GetText(12).Text(), "File x.dat Already Exists!");
        // With appending ruled out its button is disabled, so focus and default move to button 10.
        EXPECT_FALSE(Enabled(11));
        EXPECT_TRUE(dialog.Control(10)->HasFocus());
        EXPECT_TRUE(dialog.Control(10)->IsDefault());
        EXPECT_FALSE(dialog.Control(11)->IsDefault());
    });
    Key(XK_Return);
    EXPECT_EQ(Ask(true), 2);
    // An empty script shows that the queued checks and keys were really carried out.
    EXPECT_TRUE(script.empty());
}

TEST_F(FileExistsDialogTest, EnterAppendsWhenAppendingIsAllowedAndCancelAnswersZero) {
    Then([&] {
        EXPECT_TRUE(Enabled(11));
        EXPECT_TRUE(dialog.Control(11)->HasFocus());
        EXPECT_TRUE(dialog.Control(11)->IsDefault());
    });
    Key(XK_Return);
    EXPECT_EQ(Ask(false), 1);
    Click(dialog, 2);
    EXPECT_EQ(Ask(false), 0);
    Click(dialog, 10);
    EXPECT_EQ(Ask(false), 2);
    EXPECT_TRUE(script.empty());
}

} // namespace
