/*
 * Tests the dialog that names a new view and the one that picks the target of a view copy, both
 * directly and through the main menu's commands. The views made in each fixture decide which
 * numbers and names are taken. Dialog steps and the closing button are queued first, then a menu
 * command or a direct run plays them. An empty script afterwards shows that the command really
 * opened the dialog and used up every queued step.
 */
#include "gui/views/ViewNameDialog.h"
#include "graph/ModelViewList.h"
#include "graph/ViewList1.h"
#include "graph/charts/AxesPlotItem.h"
#include "graph/items/PlotItemList.h"
#include "graph/views/ModelView.h"
#include "gui/controls/Control.h"
#include "gui/controls/ListBox.h"
#include "gui/menus/MainMenu.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace {

struct ViewNameDialogTest : DialogFixture {
    ViewList1 views;
    ViewNameDialog &dialog = TheViewNameDialog();

    ViewNameDialogTest() {
        views.Reset();
        // The gap at 3 makes the first free number differ from one past the highest, which would
        // be 5.
        for (std::int32_t n : {1, 2, 4})
            views.CreateView(ViewKey(n));
    }
    // The text typed into the edit, then the edit's own event.
    void Type(std::int32_t id, const char *text) {
        dialog.Control(id)->SetText(String(text));
        dialog.OnCommand(id, dialog.Control(id), 0, 0);
    }
    bool Enabled(std::int32_t id) { return dialog.Control(id)->IsEnabled(); }
};

} // namespace

TEST_F(ViewNameDialogTest, ItProposesTheFirstFreeNumberRefusesATakenOneAndTheMenuCreatesTheView) {
    MainMenu menu(&console, &views);
    menu.Build();
    Then([&] {
        EXPECT_EQ(dialog.GetInt(11), 3);
        EXPECT_EQ(dialog.GetInt(10), 1);
        EXPECT_EQ(dialog.GetInt(12), 0);
        EXPECT_FALSE(Enabled(13));
        auto *list = dynamic_cast<ListBox *>(dialog.Control(14));
        ASSERT_NE(list, nullptr);
        // One line more than the three views created here; view 4 is the last.
        ASSERT_EQ(list->Count(), 4);
        EXPECT_EQ(std::string(list->ItemText(3).Text()), "4");
        EXPECT_TRUE(Enabled(1));
        // View 2 exists, so the edit goes back to the proposed 3 and takes the focus. The focused
        // window is a child of the control, hence the comparison through its parent.
        Type(11, "2");
        EXPECT_EQ(dialog.GetInt(11), 3);
        EXPECT_EQ(desktop.Parent(desktop.GetFocus()), dialog.Control(11)->Hwnd());
        // Neither number nor name: no view can be made.
        dialog.OnCommand(10, dialog.Control(10), 0, 0);
        EXPECT_FALSE(Enabled(1));
        dialog.OnCommand(10, dialog.Control(10), 0, 0);
        EXPECT_TRUE(Enabled(1));
    });
    Click(dialog, 1);
    EXPECT_TRUE(menu.OnCommand(201));
    EXPECT_NE(views.Find(ViewKey(3)), nullptr);
    EXPECT_TRUE(script.empty());
}

TEST_F(ViewNameDialogTest, ANameOfAnotherViewIsPutBackAndCancelCreatesNothing) {
    views.CreateView(ViewKey(String("walls")));
    Then([&] {
        // The name box starts off with its edit disabled; this press turns it on. The number box
        // stays on, so the key below has both parts.
        dialog.OnCommand(12, dialog.Control(12), 0, 0);
        EXPECT_TRUE(Enabled(13));
        // The refused name is replaced by the edit's former text, which was empty.
        Type(13, "walls");
        EXPECT_EQ(std::string(dialog.GetText(13).Text()), "");
        Type(13, "balls");
        EXPECT_EQ(std::string(dialog.Key().Name().Text()), "balls");
        EXPECT_TRUE(dialog.Key().HasName() && dialog.Key().HasNumber());
    });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.Run(nullptr, &views));
    EXPECT_EQ(views.Find(ViewKey(String("balls"))), nullptr);
}

namespace {

struct CopyViewDialogTest : DialogFixture {
    ModelViewList views;
    ViewSettingsDialog &dialog = TheViewSettingsDialog();
    ModelView *source = nullptr;

    CopyViewDialogTest() {
        views.Reset();
        source = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
        views.CreateView(ViewKey(2, String("walls")));
        views.CreateView(ViewKey(3, String("balls")));
        // Gives the copy something to carry over; the test looks for item 1 in the new view.
        source->Items().Add(new AxesPlotItem(source));
    }
    void Type(std::int32_t id, const char *text) {
        dialog.Control(id)->SetText(String(text));
        dialog.OnCommand(id, dialog.Control(id), 0, 0);
    }
    bool OkEnabled() { return dialog.Control(1)->IsEnabled(); }
};

} // namespace

TEST_F(CopyViewDialogTest, ATargetMustBeOneViewOrNoneAndNotTheSourceAndTheCopyMakesIt) {
    MainMenu menu(&console, &views);
    menu.Build();
    // The popup is opened before its per-view command is sent further down. In 0xC000 + 5 + 3 the
    // 5 skips the base view's block of ids and the 3 picks Copy... within the block of view 1.
    menu.OnPopup(200);
    Then([&] {
        EXPECT_EQ(std::string(dialog.Window()->Title().Text()), "Copy View 1 to ...");
        EXPECT_EQ(dialog.GetInt(20), 1);
        EXPECT_EQ(dialog.GetInt(21), 1);
        // A line of the list gives number and name.
        auto *list = dynamic_cast<ListBox *>(dialog.Control(14));
        list->SetInt(list->FindExact(String("2\\walls")));
        dialog.OnCommand(14, list, 0, 0);
        EXPECT_EQ(dialog.GetInt(11), 2);
        EXPECT_EQ(std::string(dialog.GetText(13).Text()), "walls");
        EXPECT_TRUE(OkEnabled());
        // Number 2 and name "balls" now point to two different views, 2 and 3, so there is no
        // single target.
        Type(13, "balls");
        EXPECT_FALSE(OkEnabled());
        // Turns the name off, so the number alone decides: 1 is the source and is refused, 9
        // belongs to no view and is accepted.
        dialog.OnCommand(12, dialog.Control(12), 0, 0);
        Type(11, "1");
        EXPECT_FALSE(OkEnabled());
        Type(11, "9");
        EXPECT_TRUE(OkEnabled());
        // With both boxes off there is nothing to copy, and OK is disabled. Turning 21 back on is
        // enough to allow it, and the copy made with only that box on still receives the source's
        // items.
        dialog.OnCommand(20, dialog.Control(20), 0, 0);
        dialog.OnCommand(21, dialog.Control(21), 0, 0);
        EXPECT_FALSE(OkEnabled());
        dialog.OnCommand(21, dialog.Control(21), 0, 0);
        EXPECT_TRUE(OkEnabled());
    });
    Click(dialog, 1);
    // The view popup of view 1 (the base view is the first): its Copy... command.
    EXPECT_TRUE(menu.OnCommand(0xC000 + 5 + 3));
    auto *copy = dynamic_cast<ModelView *>(views.Find(ViewKey(9)));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Items().FindByNumber(1), nullptr);
    EXPECT_TRUE(script.empty());
    // The next run shows both boxes on again.
    Then([&] {
        EXPECT_EQ(dialog.GetInt(20), 1);
        EXPECT_EQ(dialog.GetInt(21), 1);
    });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.RunCopy(nullptr, *source));
}
