/*
 * Runs modal dialogs from start to finish and checks their keyboard handling, results and
 * clean-up. Run() blocks in the dialog's own loop, so a test first queues its steps in script, and
 * the host's idle callback then plays one step per call. The steps press keys or change windows,
 * and TestDialogProc records the resulting commands through the global seen pointer. A step must
 * lead to EndDialog or an exception before the script runs out, since only that lets Run() return.
 */
#include "platform/ui/controls/Dialog.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

using namespace ui;

namespace {

// What the dialog's procedure saw, and how it answers.
struct Seen {
    // Id and the class of the window that sent it.
    std::vector<std::pair<std::uint32_t, std::string>> commands;
    // Id of the control with the focus at each command.
    std::vector<std::uintptr_t> focus;
    bool throwOnCommand = false;
};
// The dialog procedure is a plain function with no access to the fixture, so it reaches the record
// through this pointer. It is valid only while a DialogTest exists.
Seen *seen = nullptr;

// Builds the controls on WM_INITDIALOG and logs each WM_COMMAND. IDOK ends the dialog with 10 and
// IDCANCEL with 20, values unlike the ids, so a result shows that it came through EndDialog.
LResult TestDialogProc(WindowId dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    switch (message) {
    case WM_INITDIALOG: {
        auto child = [&](const char *className, std::uint32_t style, std::int32_t y, std::uintptr_t id,
                         const char *text) {
            // In the order of creation, as the dialog manager takes its items.
            desktop.SendToBack(desktop.CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, 10, y, 80,
                                                    20, dialog, id));
        };
        // The creation order sets the tab order 1, 3, 5, 2. The static text 4 and the edit 6 lack
        // WS_TABSTOP and are passed over.
        child(ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 1, "&OK");
        child(ButtonClass, BS_CHECKBOX | WS_TABSTOP, 25, 3, "&Check");
        child(StaticClass, SS_LEFT, 50, 4, "&Name");
        child(ButtonClass, BS_CHECKBOX | WS_TABSTOP, 75, 5, "Other");
        child(ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 100, 2, "Cancel");
        // Off the tab order; the tests that type into it focus it themselves.
        child(EditClass, 0, 125, 6, "");
        return 1;
    }
    case WM_COMMAND:
        seen->commands.emplace_back(LowWord(wParam), desktop.ClassName(WindowId(lParam)));
        // Read before EndDialog, while the focus is still inside the dialog.
        seen->focus.push_back(desktop.ChildId(desktop.GetFocus()));
        // Thrown after the command is logged but before EndDialog, so the dialog has to be taken
        // down by the error path.
        if (seen->throwOnCommand)
            throw std::runtime_error("handler");
        if (LowWord(wParam) == IDOK || LowWord(wParam) == IDCANCEL)
            EndDialog(dialog, LowWord(wParam) == IDOK ? 10 : 20);
        return 1;
    default:
        return 0;
    }
}

struct DialogTest : ::testing::Test {
    gdi::FontConfigSystem fonts;
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    WindowId owner = 0;
    WindowId dialog = 0;
    Seen record;
    std::deque<std::function<void()>> script;
    DialogTemplate base{WS_CAPTION | DS_MODALFRAME, 10, 10, 100, 100, "", "Dialog", 0, ""};

    DialogTest() {
        seen = &record;
        desktop.RegisterClass({"Owner", 0, DefWindowProc, std::nullopt});
        owner = desktop.CreateWindow("Owner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
        // Gives the owner the focus beforehand, so that the tests can see it come back after the
        // dialog.
        desktop.SetFocus(owner);
        host->SetIdle([this] {
            // Looked up again at each idle because every Run() creates a new window. It is 0 when
            // no dialog is open.
            dialog = 0;
            for (WindowId top : desktop.Children(0))
                if (desktop.ClassName(top) == DialogClass)
                    dialog = top;
            // On failure this returns from the callback only, before front() is called on an empty
            // queue.
            ASSERT_FALSE(script.empty());
            // The step leaves the queue before it runs, so one that throws or leads to another
            // idle is not played twice.
            auto step = std::move(script.front());
            script.pop_front();
            step();
        });
    }
    ~DialogTest() override {
        // The callback captures this, and script and record are destroyed before the desktop that
        // owns the host. Clearing it keeps a late idle from touching dead members.
        host->SetIdle(nullptr);
        seen = nullptr;
    }

    LResult Run() { return DialogBoxIndirectParam(desktop, base, owner, TestDialogProc, 0); }
    void Key(std::uint32_t keysym, std::uint32_t modifiers = 0) {
        // Captures by value, since the step runs inside Run(), long after this call has returned.
        script.push_back([=, this] { host->Key(keysym, modifiers); });
    }
    // Checks the focus (by control id), then presses the key.
    void KeyFrom(std::uintptr_t focused, std::uint32_t keysym, std::uint32_t modifiers = 0) {
        script.push_back([=, this] {
            EXPECT_EQ(desktop.ChildId(desktop.GetFocus()), focused) << "before key " << keysym;
            host->Key(keysym, modifiers);
        });
    }
};

} // namespace

// Forward the focus goes 1, 3, 5, 2 and round to 1; backward it goes 2, 5, 3. Enter on check box 3
// then triggers the default button 1, hence the result 10.
TEST_F(DialogTest, TabAndShiftTabGoRoundTheTabStopsAndEnterIsTheDefaultButtonsCommand) {
    KeyFrom(1, XK_Tab);
    KeyFrom(3, XK_Tab);
    KeyFrom(5, XK_Tab);
    KeyFrom(2, XK_Tab);
    KeyFrom(1, XK_Tab, ModShift);
    KeyFrom(2, XK_Tab, ModShift);
    KeyFrom(5, XK_Tab, ModShift);
    KeyFrom(3, XK_Return);
    EXPECT_EQ(Run(), 10);
    ASSERT_EQ(record.commands.size(), 1u);
    EXPECT_EQ(record.commands[0].first, 1u);
    EXPECT_EQ(record.commands[0].second, ButtonClass);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndGetsTheFocusBack) {
    script.push_back([this] {
        EXPECT_FALSE(desktop.IsWindowEnabled(owner));
        EXPECT_TRUE(desktop.IsWindowVisible(dialog));
        host->Key(XK_Escape);
    });
    EXPECT_EQ(Run(), 20);
    EXPECT_TRUE(desktop.IsWindowEnabled(owner));
    EXPECT_EQ(desktop.GetFocus(), owner);
    // dialog still holds the id found at the last idle, which by now names a destroyed window.
    EXPECT_FALSE(desktop.IsWindow(dialog));
}

TEST_F(DialogTest, EnterOnAPushButtonIsItsCommandAndTheCloseBoxIsCancel) {
    // The focus starts on 1, so Shift+Tab wraps round to the Cancel button, whose own command wins
    // over the default button's on Enter.
    Key(XK_Tab, ModShift);
    KeyFrom(2, XK_Return);
    EXPECT_EQ(Run(), 20);
    script.push_back([this] { host->Close(desktop.HostOf(dialog)); });
    EXPECT_EQ(Run(), 20);
    // The record is not cleared between the two runs, so entry 1 belongs to the close box.
    ASSERT_EQ(record.commands.size(), 2u);
    EXPECT_EQ(record.commands[1].first, 2u);
}

TEST_F(DialogTest, MnemonicsClickButtonsAndMoveOnFromStaticTexts) {
    // Alt+C clicks check box 3 and focuses it; "Cancel" has no ampersand and does not compete.
    // Alt+N names static text 4, which passes the focus to 5 without a command, so only Check and
    // Escape are logged.
    Key(XK_c, ModAlt);
    KeyFrom(3, XK_n, ModAlt);
    KeyFrom(5, XK_Escape);
    EXPECT_EQ(Run(), 20);
    ASSERT_EQ(record.commands.size(), 2u);
    EXPECT_EQ(record.commands[0].first, 3u);
}

TEST_F(DialogTest, AMnemonicWorksFromAnEditWhichTypesOnlyPlainKeys) {
    script.push_back([this] {
        desktop.SetFocus(GetDlgItem(desktop, dialog, 6));
        host->Key(XK_x);
    });
    // No control has the letter z: the edit does not get it as a character either.
    KeyFrom(6, XK_z, ModAlt);
    // Typed after Alt+Z to show that the edit still takes plain keys: the text ends as "xy", with
    // no z between.
    KeyFrom(6, XK_y);
    script.push_back([this] {
        EXPECT_EQ(GetWindowText(desktop, GetDlgItem(desktop, dialog, 6)), "xy");
        host->Key(XK_o, ModAlt);
    });
    EXPECT_EQ(Run(), 10);
    ASSERT_EQ(record.commands.size(), 1u);
    EXPECT_EQ(record.commands[0].first, 1u);
    EXPECT_EQ(record.commands[0].second, ButtonClass);
    // The click came from the button, as a mouse click's would.
    EXPECT_EQ(record.focus, std::vector<std::uintptr_t>{1});
}

TEST_F(DialogTest, AnErrorInTheProcedureDestroysTheDialogAndGoesOn) {
    record.throwOnCommand = true;
    script.push_back([this] { host->Key(XK_Escape); });
    // The exception travels from the procedure through the modal loop and out of Run().
    EXPECT_THROW(Run(), std::runtime_error);
    EXPECT_FALSE(desktop.IsWindow(dialog));
    EXPECT_EQ(desktop.GetFocus(), owner);
}

TEST_F(DialogTest, ItemsAreFoundByIdAndADialogOfOneWindowTabsToItself) {
    script.push_back([this] {
        EXPECT_EQ(desktop.ChildId(GetDlgItem(desktop, dialog, 4)), 4u);
        EXPECT_EQ(GetDlgItem(desktop, dialog, 99), 0u);
        const WindowId other = GetDlgItem(desktop, dialog, 5);
        desktop.EnableWindow(GetDlgItem(desktop, dialog, 1), false);
        desktop.EnableWindow(GetDlgItem(desktop, dialog, 2), false);
        desktop.EnableWindow(GetDlgItem(desktop, dialog, 3), false);
        // With 1, 2 and 3 disabled, and 4 and 6 no tab stops, 5 is the only candidate left and
        // follows itself.
        EXPECT_EQ(GetNextDlgTabItem(desktop, dialog, other, false), other);
        // The owner is not a dialog, so the call is refused and the running dialog is unaffected.
        EXPECT_FALSE(EndDialog(owner, 1));
        EXPECT_TRUE(EndDialog(dialog, 7));
        // Input and a message arriving after EndDialog must not keep the loop going or change the
        // result 7.
        host->Move(desktop.HostOf(dialog), {1, 1});
        desktop.PostMessage(0, WM_NULL, 0, 0);
    });
    EXPECT_EQ(Run(), 7);
}
