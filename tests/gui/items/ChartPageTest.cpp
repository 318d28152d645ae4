/*
 * Tests the pages that edit charts: the axes block, the table list with its picker, and the
 * history editor placed below the axes. Modify opens a page on a chart, runs the given steps and
 * then presses OK. Checks inside the steps therefore see the open page, while those after the call
 * see what reached the chart.
 */
#include "durv/tables/Table2List.h"
#include "graph/charts/HistoryPlotItem.h"
#include "graph/charts/TablePlotItem.h"
#include "gui/controls/ListBox.h"
#include "gui/items/HistoryPlotItemPage.h"
#include "gui/items/TablePlotItemPage.h"
#include "tests/graph/charts/HistoryTestKit.h"
#include "tests/gui/items/PlotItemPageFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct ChartPageTest : PlotItemPageFixture {
    Table2List tables;
    TablePlotItemPage tablePage;

    // Looks in the dialog opened last, so an id depends on what is open: 100 is the list in the
    // table picker but a radio on the table page.
    static ListBox &List(std::int32_t id) { return *dynamic_cast<ListBox *>(Open().Control(id)); }
    static std::string Line(std::int32_t id, std::int32_t line) { return List(id).ItemText(line).Text(); }
};

} // namespace

TEST_F(ChartPageTest, TheAxesBlockMakesLimitsAutomaticClampsTheFrameAndSetsTheStyle) {
    TablePlotItem chart(tables, view);
    EXPECT_TRUE(Modify(tablePage, chart, [] {
        EXPECT_EQ(Open().GetInt(20), 0);
        EXPECT_FALSE(Enabled(21));
        // Switch 20 fixes the minimum by hand; field 21 can be edited only while it is on.
        Press(20);
        EXPECT_TRUE(Enabled(21));
        // A minimum this far out counts as automatic: the field goes to -AutoLimit and switch 20
        // turns itself off.
        Type(21, "-1e21");
        EXPECT_EQ(Open().GetFloat(21), -ChartPlotItem::AutoLimit);
        EXPECT_EQ(Open().GetInt(20), 0);
        // Typing a maximum turns its switch on without a press of 24.
        Type(25, "5");
        EXPECT_EQ(Open().GetInt(24), 1);
        // Frame positions are fractions held between 0 and 1, so -0.5 becomes 0 here and 2 becomes
        // 1 below.
        Type(35, "-0.5");
        EXPECT_EQ(Open().GetFloat(35), 0.0);
        Type(38, "2");
        EXPECT_EQ(Open().GetFloat(38), 1.0);
        // A table chart marks its points unless told otherwise.
        EXPECT_EQ(Open().GetInt(33), 1);
        // 33 and 34 exclude each other: choosing 34 clears 33 and ends up as StyleBoth, while 33
        // stands for StyleMark.
        Press(34);
        EXPECT_EQ(Open().GetInt(33), 0);
        EXPECT_EQ(Open().GetInt(34), 1);
        Press(29);
        Type(30, "time");
    }));
    EXPECT_FALSE(chart.LimitFixed(ChartPlotItem::XMin));
    EXPECT_EQ(chart.LimitValue(ChartPlotItem::XMin), -ChartPlotItem::AutoLimit);
    EXPECT_TRUE(chart.LimitFixed(ChartPlotItem::XMax));
    EXPECT_EQ(chart.LimitValue(ChartPlotItem::XMax), 5.0);
    EXPECT_EQ(chart.Frame().x0, 0.0f);
    EXPECT_EQ(chart.Frame().y1, 1.0f);
    EXPECT_EQ(chart.DefaultStyle(), ChartPlotItem::StyleBoth);
    EXPECT_FALSE(chart.XLog());
    EXPECT_TRUE(chart.YLog());
    EXPECT_STREQ(chart.XLabel().Text(), "time");
    // A minimum typed again fixes it.
    EXPECT_TRUE(Modify(tablePage, chart, [] {
        EXPECT_FALSE(Enabled(21));
        // Type sets the text and sends the command itself, so it works even on a disabled field.
        Type(21, "5");
        EXPECT_EQ(Open().GetInt(20), 1);
        Press(33);
        EXPECT_EQ(Open().GetInt(34), 0);
    }));
    EXPECT_EQ(chart.DefaultStyle(), ChartPlotItem::StyleMark);
    EXPECT_TRUE(chart.LimitFixed(ChartPlotItem::XMin));
    EXPECT_EQ(chart.LimitValue(ChartPlotItem::XMin), 5.0);
}

TEST_F(ChartPageTest, TheTablePageAddsATableThroughThePickerAndRemovesIt) {
    tables.FindOrCreate(3).SetName(String("rates"));
    tables.FindOrCreate(7).SetName(String("loads"));
    TablePlotItem chart(tables, view);
    // The picker runs inside the page's step, so its step comes next.
    Then([] {
        // Without a selected entry there is nothing to remove or to style.
        EXPECT_FALSE(Enabled(106));
        for (std::int32_t radio = 100; radio <= 103; ++radio)
            EXPECT_FALSE(Enabled(radio));
        Press(104);
    });
    Then([] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Select a Table");
        EXPECT_EQ(Line(100, 0), "3 rates");
        EXPECT_FALSE(Enabled(1));
        List(100).SetInt(1);
        Press(100, 1, 1);
        Press(1);
    });
    EXPECT_TRUE(Modify(tablePage, chart, [] {
        EXPECT_EQ(List(105).Count(), 1);
        EXPECT_EQ(Line(105, 0), "7 loads");
        EXPECT_EQ(List(105).GetInt(), 0);
        // A new entry starts on radio 100; pressing 102 moves it to StyleMark, which is checked on
        // the chart below.
        EXPECT_EQ(Open().GetInt(100), 1);
        EXPECT_TRUE(Enabled(106));
        Press(102);
        EXPECT_EQ(Open().GetInt(100), 0);
        EXPECT_EQ(Open().GetInt(102), 1);
    }));
    // Stops the test here if no entry was added, because the next lines read entry 0.
    ASSERT_EQ(chart.EntryCount(), 1);
    EXPECT_EQ(chart.EntryId(0), 7);
    EXPECT_EQ(chart.EntryStyle(0), ChartPlotItem::StyleMark);
    // The page opened again must load the entry and its style from the chart and select the first
    // line by itself.
    EXPECT_TRUE(Modify(tablePage, chart, [] {
        EXPECT_EQ(List(105).GetInt(), 0);
        EXPECT_EQ(Open().GetInt(102), 1);
        Press(106);
        EXPECT_EQ(List(105).Count(), 0);
        // -1 means no selection, and with it the remove button and the radios are disabled again.
        EXPECT_EQ(List(105).GetInt(), -1);
        EXPECT_FALSE(Enabled(106));
        EXPECT_FALSE(Enabled(100));
    }));
    EXPECT_EQ(chart.EntryCount(), 0);
}

TEST_F(ChartPageTest, TheHistoryPageEditsTheChartsHistoriesBelowItsAxes) {
    HistoryHandler histories;
    AddHistory(histories, 1, "xvel", [](std::int32_t) { return 0.0; });
    HistoryPlotItem chart(histories, view);
    HistoryPlotItemPage page;
    Then([] {
        std::int32_t axesBottom = 0;
        // Starts above any coordinate on the page, so the first matching control replaces it.
        std::int32_t editorTop = 1 << 30;
        for (const auto &d : Open().Body().descriptors) {
            // Ids 20 to 38 belong to the axes and 100 to 112 to the history editor, which must
            // begin 5 below the lowest axes control.
            if (d->id >= 20 && d->id <= 38)
                axesBottom = std::max(axesBottom, d->bottom);
            if (d->id >= 100 && d->id <= 112)
                editorTop = std::min(editorTop, d->top);
        }
        EXPECT_EQ(editorTop, axesBottom + 5);
        Press(104);
    });
    Then([] {
        List(10).SetInt(0);
        Press(10, 0, 1);
        Press(1);
    });
    // Two steps are queued already, so this one runs third, after the picker has added the history
    // and closed.
    EXPECT_TRUE(Modify(page, chart, [] { Type(31, "speed"); }));
    EXPECT_EQ(chart.Set().Count(), 1);
    EXPECT_STREQ(chart.YLabel().Text(), "speed");
}
