/*
 * Exercises two plot item pages, one choosing history locations and one choosing a DURV function.
 * Steps passed as lambdas act on the page while its dialog is open, and the item is checked once
 * the dialog has closed. The locations test carries one item through several openings, so each
 * opening starts from what the previous one stored. The function tests fill the shared symbol
 * table before the picker opens and clear it afterwards.
 */
#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "graph/charts/HistLocPlotItem.h"
#include "graph/durvplot/DurvFunctionPlotItem.h"
#include "gui/controls/ListBox.h"
#include "gui/items/DurvFunctionPlotItemPage.h"
#include "gui/items/HistLocPlotItemPage.h"
#include "kernel/commands/Command.h"
#include "kernel/console/InputStack.h"
#include "tests/gui/items/PlotItemPageFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A history sampled at a place, or at none.
class PlacedHistory : public History {
public:
    PlacedHistory(std::int32_t number, const char *label, bool placed) : placed_(placed) {
        id = number;
        name = String(label);
    }
    std::int32_t TypeId() override { return 952; }
    double Value() override { return 0.0; }
    History *Create(Command &, Console &) override { return nullptr; }
    // A clone keeps the placement but neither the number nor the label.
    History *Clone() override { return new PlacedHistory(0, "", placed_); }
    // The return value decides, not the coordinates: history 3 answers false and so gets no line
    // in the list.
    bool Position(double place[3]) override {
        place[0] = place[1] = place[2] = 0.0;
        return placed_;
    }

private:
    bool placed_;
};

struct ScaledKindPagesTest : PlotItemPageFixture {
    HistoryHandler histories;
    HistLocPlotItemPage locationsPage;

    ScaledKindPagesTest() {
        histories.Add(new PlacedHistory(1, "xvel", true));
        histories.Add(new PlacedHistory(2, "yvel", true));
        histories.Add(new PlacedHistory(3, "time", false));
    }
    // Looked up afresh on every call, since each opening has its own controls. The cast is
    // dereferenced unchecked, so a dialog must be open and its control 102 must be a MultiListBox.
    static MultiListBox &Lines() { return *dynamic_cast<MultiListBox *>(Open().Control(102)); }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < Lines().Count(); ++i)
            texts.emplace_back(Lines().ItemText(i).Text());
        return texts;
    }
    static std::vector<std::int32_t> Selected() { return Lines().SelectedItems(); }
};

} // namespace

TEST_F(ScaledKindPagesTest, HistoryLocationsListPlacedHistoriesAndSwitchBetweenAllAndASelection) {
    HistLocPlotItem item(histories, view);
    EXPECT_TRUE(Modify(locationsPage, item, [] {
        EXPECT_EQ(Texts(), (std::vector<std::string>{"1- xvel", "2- yvel"}));
        EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(Open().GetInt(100), 1);
        EXPECT_FALSE(Enabled(101));
        EXPECT_FALSE(Enabled(102));
        // Switching off "all" leaves both lines selected, so the item ends up with the explicit
        // numbers 1 and 2.
        Press(100);
        EXPECT_EQ(Open().GetInt(100), 0);
        EXPECT_TRUE(Enabled(102));
    }));
    EXPECT_EQ(item.Selection(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(Modify(locationsPage, item, [] {
        EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 1}));
        Lines().Select(1, false);
        Press(102, 1, 3);
    }));
    EXPECT_EQ(item.Selection(), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(Modify(locationsPage, item, [] {
        EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0}));
        Press(101);
        EXPECT_TRUE(Selected().empty());
    }));
    EXPECT_TRUE(item.Selection().empty());
    EXPECT_TRUE(Modify(locationsPage, item, [&] {
        EXPECT_EQ(locationsPage.HistoryOfLine(String("2- yvel")), histories.FindById(2));
        // An empty stored selection opens as "all", so the check goes 1, 0, 1 over the two
        // presses. Both lines are selected again, yet the item still stores an empty selection.
        Press(100);
        Press(100);
        EXPECT_EQ(Open().GetInt(100), 1);
        EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 1}));
    }));
    EXPECT_TRUE(item.Selection().empty());
}

struct DurvFunctionPageTest : PlotItemPageFixture {
    // Declaration order matters here: the command is built on the address of the input.
    InputStack input{&console};
    Command command{&input};
    // The symbol table gets plain pointers to these two statements, so they must outlive their use
    // there.
    DurvStatement plotting{DurvStatement::Header};
    DurvStatement plain{DurvStatement::Header};
    DurvFunctionPlotItemPage page;

    DurvFunctionPageTest() {
        plotting.SetFunctionKind(DurvStatement::PlotItem);
        plain.SetFunctionKind(DurvStatement::Function);
        Durv::LookupSymbol("pic", 3, true)->code = &plotting;
        Durv::LookupSymbol("calc", 4, true)->code = &plain;
        // This symbol gets no code, so the picker has to pass over it as well as over the ordinary
        // function.
        Durv::LookupSymbol("x", 1, true);
    }
    ~DurvFunctionPageTest() override {
        command.Macros().SetSafeConversion(false);
        // The code pointers lead to members of this fixture, so they are dropped before the shared
        // table is cleared.
        for (Symbol *symbol = TheDurvState().symbols.First(); symbol; symbol = symbol->Next())
            symbol->code = nullptr;
        TheDurvState().Clear();
    }
    static ListBox &List() { return *dynamic_cast<ListBox *>(Open().Control(100)); }
};

TEST_F(DurvFunctionPageTest, ThePickerOffersPlotItemFunctionsAndANewItemRunsTheOneChosen) {
    Then([] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Select a DURV function");
        ASSERT_EQ(List().Count(), 1);
        EXPECT_STREQ(List().ItemText(0).Text(), "pic");
        EXPECT_FALSE(Enabled(1));
        List().SetInt(0);
        // This list event closes the picker by itself; no press of button 1 follows, although that
        // button was disabled until a line was chosen.
        Press(100, 0, 2);
    });
    // CreateItem runs the picker, so the steps had to be queued before this call.
    std::unique_ptr<PlotItem> item = page.CreateItem(view, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->TypeId(), 3);
    EXPECT_EQ(static_cast<DurvFunctionPlotItem &>(*item).FunctionSymbol(),
              Durv::LookupSymbol("pic", 3, false));
    EXPECT_EQ(item->View(), view);
}

TEST_F(DurvFunctionPageTest, WithSafeConversionNothingCanBeChosenAndCancelMakesNoItem) {
    command.Macros().SetSafeConversion(true);
    Then([] {
        List().SetInt(0);
        Press(100, 0, 1);
        EXPECT_FALSE(Enabled(1));
    });
    // With button 1 still disabled the picker has to be left by Escape, and CreateItem then
    // returns null.
    Key(XK_Escape);
    EXPECT_EQ(page.CreateItem(view, 0), nullptr);
}
