/*
 * Tests the settings menu and the pages it opens. The system page turns its changes into command
 * lines, read back here with Posted, while the cycle display dialog writes displayKind,
 * displayTarget and plotInterval straight into the model state on OK. Steps are queued before a
 * dialog runs and are used up in the order in which dialogs come to the front, including a picker
 * opened from within another dialog.
 */
#include "durv/histories/HistoryHandler.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "gui/controls/ListBox.h"
#include "kernel/commands/Command.h"
#include "kernel/console/InputStack.h"
#include "modelgui/CycleDisplayDialog.h"
#include "modelgui/GenerateSettingsPage.h"
#include "modelgui/ModelMenuHandler.h"
#include "tests/graph/charts/HistoryTestKit.h"
#include "tests/modelgui/ModelGuiFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ModelMenuTest : ModelGuiFixture {
    // Declared before command, which takes its address.
    InputStack input{&console};
    Command command{&input};

    // Symbols left behind would enable the symbol mode in the tests that expect none.
    ~ModelMenuTest() override { TheDurvState().Clear(); }
    void AddHistories() {
        AddHistory(*state.histories, 1, "xvel", [](std::int32_t) { return 0.0; });
        AddHistory(*state.histories, 2, "yvel", [](std::int32_t) { return 0.0; });
    }
    // Runs the dialog with the steps, then OK or Cancel.
    bool RunDisplay(std::function<void()> steps, std::int32_t end = 1) {
        // A new dialog for each call, so a second call shows what the first one stored in the
        // state.
        CycleDisplayDialog dialog(state);
        Then(std::move(steps));
        // Queued after the steps so that it closes the dialog last: 1 is OK, 2 is Cancel.
        Then([end] { Press(end); });
        return dialog.Run(&console, input, nullptr);
    }
};

} // namespace

TEST_F(ModelMenuTest, TheGenerateCheckBoxSitsBelowTheSystemPageAndQueuesItsLineLast) {
    // Set before the page is built, so that the box opens unchecked and pressing it counts as a
    // change.
    state.genError = 0;
    GenerateSettingsPage page(state);
    Then([&] {
        const DeviceRect bounds = page.ControlBounds();
        for (const auto &d : page.Body().descriptors)
            if (d->id == 200) {
                // Left, top and width; the width is taken as right minus left.
                EXPECT_EQ((std::vector<int>{d->left, d->top, d->right - d->left}),
                          (std::vector<int>{0, 125, 470}));
            }
        EXPECT_EQ(bounds.right, 550);
        EXPECT_EQ(Text(200), "Error if generate fewer balls than specified");
        EXPECT_EQ(Open().GetInt(200), 0);
        Press(200);
        Press(110);
        // Box 200 was pressed before 110, yet its line comes last: the page fixes the order of the
        // lines, not the user. The two lines of this text later arrive as two queue entries.
        EXPECT_EQ(std::string(page.CommandText().Text()), "set safe_conversion on\nset gen_error on\n");
        Press(1);
    });
    EXPECT_TRUE(page.Run(&console, nullptr));
    EXPECT_EQ(Posted(), (Lines{{"set safe_conversion on", 0}, {"set gen_error on", 0}}));
}

TEST_F(ModelMenuTest, WithNothingToShowTheCycleDisplayCannotBeSwitchedOn) {
    EXPECT_TRUE(RunDisplay([] {
        EXPECT_FALSE(Enabled(200));
        for (std::int32_t id : {201, 202, 203})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(Open().GetInt(204), 20);
        // The interval has a lower limit of 1, so -4 becomes 1, and OK stores it even though no
        // display can be chosen.
        Type(204, "-4");
        EXPECT_EQ(Text(204), "1");
    }));
    EXPECT_EQ(state.displayKind, 0);
    EXPECT_EQ(state.plotInterval, 1);
}

TEST_F(ModelMenuTest, TheCycleDisplayTakesAHistoryFromThePickerAndIsStoredOnlyOnOk) {
    AddHistories();
    // Cancel drops both changes: the kind stays 0 and the interval keeps its 20 instead of the
    // typed 7.
    EXPECT_FALSE(RunDisplay(
        [] {
            Press(200);
            Type(204, "7");
        },
        2));
    EXPECT_EQ(state.displayKind, 0);
    EXPECT_EQ(state.plotInterval, 20);

    CycleDisplayDialog dialog(state);
    Then([] {
        EXPECT_TRUE(Enabled(200));
        EXPECT_FALSE(Enabled(201));
        // Switching the display on selects the history mode and the first history at once, so
        // there is a target before the picker is used.
        Press(200);
        EXPECT_EQ(Open().GetInt(201), 1);
        EXPECT_TRUE(Enabled(201));
        EXPECT_FALSE(Enabled(202)) << "no DURV symbol";
        EXPECT_EQ(Text(203), "1 xvel");
        // Opens the picker from inside this step. The next queued step therefore acts on the
        // picker, and the one after it on this dialog again.
        Press(203);
    });
    // The history picker, scripted to the second line.
    Then([] {
        auto *list = dynamic_cast<ListBox *>(Open().Control(10));
        ASSERT_NE(list, nullptr);
        // The index counts from 0, so 1 is the line of history 2. Setting it does not go through
        // the command handler; the press after it does.
        list->SetInt(1);
        Press(10);
        Press(1);
    });
    Then([] {
        EXPECT_EQ(Text(203), "2 yvel");
        Type(204, "7");
        Press(1);
    });
    EXPECT_TRUE(dialog.Run(&console, input, nullptr));
    EXPECT_EQ(state.displayKind, 1);
    EXPECT_EQ(state.displayTarget, state.histories->FindById(2));
    EXPECT_EQ(state.plotInterval, 7);
}

TEST_F(ModelMenuTest, TheSymbolModeTakesTheFirstDurvSymbol) {
    AddHistories();
    Symbol *s1 = Durv::LookupSymbol("s1", 2, true);
    EXPECT_TRUE(RunDisplay([] {
        Press(200);
        EXPECT_TRUE(Enabled(202));
        Press(202);
        EXPECT_EQ(Open().GetInt(201), 0);
        EXPECT_EQ(Text(203), "s1");
    }));
    EXPECT_EQ(state.displayKind, 2);
    // displayTarget holds a history or a symbol, and displayKind tells which: 1 for a history, 2
    // for a symbol, 0 with a null target for none.
    EXPECT_EQ(state.displayTarget, s1);
    // Opened again, the symbol is shown; switching off stores no target.
    EXPECT_TRUE(RunDisplay([] {
        EXPECT_EQ(Open().GetInt(202), 1);
        EXPECT_EQ(Text(203), "s1");
        Press(200);
        EXPECT_FALSE(Enabled(203));
    }));
    EXPECT_EQ(state.displayKind, 0);
    EXPECT_EQ(state.displayTarget, nullptr);
}

TEST_F(ModelMenuTest, TheSettingsMenuOffersModelAndRunsTheModelsPages) {
    ModelMenuHandler menu(&console, nullptr);
    menu.Build();
    ASSERT_NE(menu.Bar().Find(404), nullptr);
    EXPECT_EQ(std::string(menu.Bar().Find(404)->text.Text()), "Model...");
    const ui::MenuId settings = menu.Bar().SubmenuHandle(400);
    // The entries are 401, 402 and 404, so Model... stands last, at position 2 counted from 0.
    ASSERT_EQ(desktop.GetMenuItemCount(settings), 3);
    EXPECT_EQ(desktop.GetMenuString(settings, 2), "Model...");
    std::vector<std::string> titles;
    const auto closeWithCancel = [&](std::int32_t probe) {
        // The step runs after this helper has returned, so probe is captured by value; titles
        // outlives the steps and can be a reference. The probe is the id of a control that the
        // expected page must have.
        Then([&titles, probe] {
            titles.emplace_back(Open().Window()->Title().Text());
            EXPECT_NE(Open().Control(probe), nullptr) << probe;
            Press(2);
        });
    };
    closeWithCancel(115);
    EXPECT_TRUE(menu.OnCommand(404));
    closeWithCancel(200);
    EXPECT_TRUE(menu.OnCommand(401));
    closeWithCancel(204);
    EXPECT_TRUE(menu.OnCommand(402));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Model Settings", "System Settings", "System Output Settings"}));
    EXPECT_EQ(Posted(), Lines{});
}

TEST_F(ModelMenuTest, ThePlanesMenuOpensThePlanesModelSettings) {
    std::unique_ptr<MainMenu> menu(NewPlaneMenuHandler(&console, nullptr));
    menu->Build();
    Then([] {
        // The same command 404 opens the plane's form here: it has no third gravity component,
        // 103, but does have the disk box, 104.
        EXPECT_EQ(Open().Control(103), nullptr);
        EXPECT_NE(Open().Control(104), nullptr);
        Press(2);
    });
    EXPECT_TRUE(menu->OnCommand(404));
    EXPECT_EQ(Posted(), Lines{});
}
