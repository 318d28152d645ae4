/*
 * Drives the history picker and the history plot editor through their control ids. A modal run
 * does not return until its dialog ends, so each test first queues its steps, keys and clicks and
 * then starts the run. The page passes its commands to the shared editor, which changes a
 * HistoryPlotSet, and the steps compare the controls with that set.
 */
#include "graph/charts/HistoryPlotSet.h"
#include "gui/controls/Control.h"
#include "gui/controls/ListBox.h"
#include "gui/history/HistoryListDialog.h"
#include "gui/history/HistoryPlotEditor.h"
#include "tests/graph/charts/HistoryTestKit.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A history chart's page as far as the editor is concerned: some controls of its own above the
// editor's, and the editor's commands first.
class HistoryPage : public DialogPage {
public:
    explicit HistoryPage(HistoryPlotSet &set) : DialogPage(String("History")), set_(set) {}

    DialogBody &Build() override {
        AddControl(KindStaticText, 0, 0, 0, 300, 40, String("Chart"), 0);
        // The editor's controls follow the single static text, which makes its first control
        // descriptor 1. The editor test relies on that index and on the text ending at 40.
        TheHistoryPlotEditor().Build(*this);
        AddControl(KindPushButton, 1, 0, 150, 80, 20, String("~OK"), 131);
        AddControl(KindPushButton, 2, 100, 150, 80, 20, String("~Cancel"), 0);
        return DialogPage::Build();
    }
    void SetValues() override {
        TheHistoryPlotEditor().SetValues(set_);
        DialogPage::SetValues();
    }
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override {
        // The base page sees a command only when the editor declines it, because the right side of
        // the or is skipped otherwise.
        return TheHistoryPlotEditor().OnCommand(id, control) ||
               DialogPage::OnCommand(id, control, value2, value4);
    }

private:
    HistoryPlotSet &set_;
};

struct HistoryDialogsTest : DialogFixture {
    // Must stay above the set, which is built from it; members are initialised in the order of
    // their declaration.
    HistoryHandler handler;
    HistoryPlotSet set{handler};

    HistoryDialogsTest() {
        AddHistory(handler, 1, "xvel", [](std::int32_t) { return 0.0; });
        AddHistory(handler, 2, "yvel", [](std::int32_t) { return 0.0; });
    }
    // The dialog opened last.
    static DialogPage &Open() { return OpenDialogList().back()->Page(); }
    static ListBox &List(DialogPage &page, std::int32_t id) {
        return *dynamic_cast<ListBox *>(page.Control(id));
    }
    static std::vector<std::string> Lines(DialogPage &page, std::int32_t id) {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < List(page, id).Count(); ++i)
            lines.emplace_back(List(page, id).ItemText(i).Text());
        return lines;
    }
    static bool Enabled(DialogPage &page, std::int32_t id) { return page.Control(id)->IsEnabled(); }
    // Calls the page's handler directly instead of simulating a mouse click, with both extra
    // values 0.
    static void Press(DialogPage &page, std::int32_t id) { page.OnCommand(id, page.Control(id), 0, 0); }
};

} // namespace

TEST_F(HistoryDialogsTest, ThePickerListsIdAndNameAndADoubleClickChooses) {
    History *chosen = nullptr;
    Then([&] {
        DialogPage &picker = Open();
        EXPECT_EQ(std::string(picker.Window()->Title().Text()), "Get History from List");
        EXPECT_EQ(Lines(picker, 10), (std::vector<std::string>{"1 xvel", "2 yvel"}));
        // Nothing is selected yet, so OK is not available.
        EXPECT_FALSE(Enabled(picker, 1));
        List(picker, 10).SetInt(1);
        picker.OnCommand(10, picker.Control(10), 1, 2);
    });
    EXPECT_TRUE(RunHistoryList(nullptr, handler, chosen));
    EXPECT_EQ(chosen, handler.HistoryByPosition(1));
    // The pointer is also an input. The second run starts with the history chosen before, so its
    // line is selected and OK is available at once.
    Then([&] {
        DialogPage &picker = Open();
        EXPECT_EQ(List(picker, 10).GetInt(), 1);
        EXPECT_TRUE(Enabled(picker, 1));
    });
    Key(0xFF1B);
    EXPECT_FALSE(RunHistoryList(nullptr, handler, chosen));
}

TEST_F(HistoryDialogsTest, TheEditorShowsStylesRemovesEntriesAndSwitchesTheXAxis) {
    // One history may be entered several times. Style 2 shows on radio 101, style 0 on 103 and
    // style 3 on 102.
    for (std::int32_t style : {2, 0, 3}) {
        set.Add(*handler.HistoryByPosition(0));
        set.SetEntryStyle(set.Count() - 1, style);
    }
    HistoryPage page(set);
    Then([&] {
        // Below the page's own controls, which end at 40.
        EXPECT_EQ(page.Body().descriptors[1]->top, 45);
        EXPECT_EQ(List(page, 106).GetInt(), 0);
        EXPECT_EQ(page.GetInt(101), 1);
        EXPECT_EQ(page.GetInt(103), 0);
        List(page, 106).SetInt(2);
        page.OnCommand(106, page.Control(106), 2, 1);
        EXPECT_EQ(page.GetInt(102), 1);
        // Removing the last line moves the selection to the new last one, here from 2 to 1, and
        // the radios follow to its style 0.
        Press(page, 107);
        EXPECT_EQ(List(page, 106).GetInt(), 1);
        EXPECT_EQ(page.GetInt(103), 1);
        Press(page, 107);
        Press(page, 107);
        EXPECT_EQ(set.Count(), 0);
        for (std::int32_t id : {100, 101, 102, 103, 105, 106, 107})
            EXPECT_FALSE(Enabled(page, id)) << id;
        // Pressed once more with no entry left; the page must come through this unharmed.
        Press(page, 107);
        EXPECT_FALSE(Enabled(page, 111));
        // No history was chosen for the x axis before, so the first in the list is taken.
        Press(page, 109);
        EXPECT_EQ(set.Versus(), handler.HistoryByPosition(0));
        EXPECT_STREQ(page.GetText(111).Text(), set.VersusLabel().Text());
        EXPECT_EQ(std::string(page.GetText(111).Text()), "1 xvel");
        Press(page, 112);
        EXPECT_EQ(std::string(page.GetText(111).Text()), "Rev 1 xvel");
        // This clears the versus history but leaves the reversed flag set, which is why the label
        // starts with "Rev" again after the next press of 109.
        Press(page, 108);
        EXPECT_EQ(set.Versus(), nullptr);
        EXPECT_TRUE(set.VersusReversed());
        EXPECT_FALSE(Enabled(page, 111));
        Press(page, 109);
        EXPECT_EQ(std::string(page.GetText(111).Text()), "Rev 1 xvel");
    });
    // "Add" and Cancel in the picker: nothing added.
    Then([&] { Press(page, 104); });
    Key(0xFF1B);
    // Runs after the picker has closed, when the editor's page is on top again.
    Then([&] { EXPECT_EQ(set.Count(), 0); });
    Click(page, 2);
    EXPECT_EQ(page.RunModal(nullptr), 0);
}

TEST_F(HistoryDialogsTest, WithoutHistoriesAddAndHistoryAreDisabled) {
    HistoryHandler none;
    HistoryPlotSet empty{none};
    HistoryPage page(empty);
    Then([&] {
        // With an empty handler there is nothing to pick, so both controls that need a history are
        // disabled, and 108 stays the chosen x axis.
        EXPECT_FALSE(Enabled(page, 104));
        EXPECT_FALSE(Enabled(page, 109));
        EXPECT_EQ(page.GetInt(108), 1);
    });
    Click(page, 2);
    EXPECT_EQ(page.RunModal(nullptr), 0);
}
