#include "graph/charts/TablePlotItem.h"

#include "durv/tables/Table.h"
#include "durv/tables/Table2List.h"
#include "graph/style/NamedColors.h"
#include "tests/graph/charts/ChartTestKit.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TablePlotItemTest : public ::testing::Test {
protected:
    TablePlotItemTest() {
        Table &squares = tables.FindOrCreate(String("Squares"));
        for (int i = 0; i < 12; ++i)
            squares.Append(i, i * i);
        Table &tee = tables.FindOrCreate(String("Tee"));
        for (int i = 1; i <= 3; ++i)
            tee.Append(i, i * i);
    }
    // A new item from the plot-item keyword and options of the line; answers the code that ended
    // the options.
    int Read(const char *line) {
        CommandLine input(line);
        int position = 0;
        std::unique_ptr<PlotItem> made = prototype.CreateFromKeyword(input.command, &position, &view);
        EXPECT_NE(made, nullptr);
        const int code = made->ParseOptions(input.command, &position);
        item.reset(static_cast<TablePlotItem *>(made.release()));
        return code;
    }
    TablePlotItem &Make(const char *line) {
        EXPECT_EQ(Read(line), ReadMissing) << line;
        return *item;
    }
    static std::string Listing(PlotItem &plot) {
        CommandLine out("");
        plot.List(out.console);
        out.console.flush();
        return out.terminal.output;
    }
    // The device calls that draw the data, for a fresh drawing of the item.
    std::vector<std::string> DrawData(PlotItem &plot) {
        view.TakeLog();
        view.caption.lines.clear();
        plot.Draw();
        return DataLog(view.TakeLog());
    }
    static std::string At(const char *call, std::int32_t x, std::int32_t y) {
        return std::string(call) + " " + std::to_string(x) + " " + std::to_string(y);
    }

    Table2List tables;
    // Asked as a prototype is; a real one would stay in the registry after the test.
    TablePlotItem prototype{tables, nullptr};
    ChartView view;
    std::unique_ptr<TablePlotItem> item;
};

} // namespace

TEST_F(TablePlotItemTest, ANewPlotDrawsCrossesAtThePointsFromBeginToEnd) {
    CommandLine other("history 1");
    int position = 0;
    EXPECT_EQ(prototype.CreateFromKeyword(other.command, &position, &view), nullptr);
    TablePlotItem &plot = Make("table 1 begin 5 end 10");
    const std::vector<std::string> data = DrawData(plot);
    // Points 5 to 10 only, two strokes each and no segment between them.
    EXPECT_EQ(CountCalls(data, "LineTo"), 6 * 2);
    // The frame is 1000 x 800, so the mark's half size is min(1000 / 200, 800 / 200).
    const DeviceRect &in = plot.Inner();
    const auto first = std::find(data.begin(), data.end(), At("MoveTo", in.left - 4, in.bottom - 4));
    ASSERT_NE(first, data.end()) << "point 5, (4, 16), is the lower left corner";
    EXPECT_EQ(first[1], At("LineTo", in.left + 4, in.bottom + 4));
    EXPECT_EQ(first[2], At("MoveTo", in.left - 4, in.bottom + 4));
    EXPECT_EQ(first[3], At("LineTo", in.left + 4, in.bottom - 4));
    EXPECT_EQ(data.back(), At("LineTo", in.right + 4, in.top - 4)) << "point 10, (9, 81), the upper right";
    EXPECT_EQ(view.caption.lines.back(), "      1.600e+01 <->   8.100e+01");

    EXPECT_EQ(CountCalls(DrawData(Make("table 1 line")), "LineTo"), 11) << "a polyline through 12 points";
}

TEST_F(TablePlotItemTest, EndZeroDrawsNoPointButKeepsTheHeadingAndTheLegend) {
    TablePlotItem &plot = Make("table 1 end 0");
    EXPECT_EQ(CountCalls(DrawData(plot), "LineTo"), 0);
    EXPECT_EQ(CountCalls(DrawData(plot), "MoveTo"), 0);
    ASSERT_FALSE(view.headings.empty());
    EXPECT_EQ(view.headings.back().substr(view.headings.back().find(' ')), " Table");
    ASSERT_EQ(view.caption.lines.size(), 3u);
    EXPECT_EQ(view.caption.lines[0], "  1 Squares");
    EXPECT_EQ(view.caption.lines[1].rfind("sample ", 0), 0u);
    EXPECT_EQ(view.caption.lines[2], "      1.000e+20 <->  -1.000e+20");
    Make("table 1 end 0 alias Curve").Draw();
    EXPECT_EQ(view.headings.back().substr(view.headings.back().find(' ')), " Curve");
}

TEST_F(TablePlotItemTest, TableReferencesAndEntryKeywords) {
    struct Case {
        const char *line;
        const char *tables;
    };
    const Case cases[] = {
        {"table 1 begin 3 end -1", "1 Squares default begin 3\n"},
        // Before any table "begin" is passed over with no argument read: 2 names a table.
        {"table begin 2 end 2", "2 Tee default end 2\n"},
        // An id no table has is consumed; the keyword after it has no entry to act on.
        {"table 7 line 2 both", "2 Tee both\n"},
        {"table Tee line 1 mark end 1000000000", "2 Tee line\n               1 Squares mark\n"},
        {"table 1 2 new 2", "2 Tee default\n"},
        {"table", "\n"},
    };
    for (const Case &c : cases) {
        const std::string listing = Listing(Make(c.line));
        EXPECT_EQ(listing.substr(listing.find("      Tables : ") + 15), c.tables) << c.line;
    }
    EXPECT_EQ(CountCalls(DrawData(Make("table 1 end -1")), "LineTo"), 12 * 2) << "every point";
    // A name no table has is left to the keywords, and no keyword takes it.
    EXPECT_EQ(Read("table -2"), ReadUnrecognized);
    EXPECT_EQ(item->EntryCount(), 0);
}

TEST_F(TablePlotItemTest, ColoursAreTriedBeforeTheEntryKeywords) {
    struct Case {
        const char *line;
        NamedColors::Index color;
        std::uint8_t style;
    };
    // An item starts with black as its first colour.
    const Case cases[] = {{"table 1 ma", NamedColors::Magenta, ChartPlotItem::StyleDefault},
                          {"table 1 mar", NamedColors::Black, ChartPlotItem::StyleMark},
                          {"table 1 bo", NamedColors::Black, ChartPlotItem::StyleBoth},
                          {"table 1 b", NamedColors::Black, ChartPlotItem::StyleDefault}};
    for (const Case &c : cases) {
        TablePlotItem &plot = Make(c.line);
        EXPECT_EQ(plot.EntryStyle(0), c.style) << c.line;
        EXPECT_TRUE(plot.Color(0).IsClose(NamedColors::At(c.color))) << c.line;
    }
}

TEST_F(TablePlotItemTest, ARestoredNegativeIdAndItsCopyPlotTheTableNegated) {
    TablePlotItem &plot = Make("table 2 both begin 2");
    MemoryStream saved;
    plot.Save(saved);
    // Commands read "-2" as a name: only a record gives an entry a negative id.
    std::vector<std::uint8_t> record = saved.bytes;
    const std::size_t id = record.size() - 13;
    record[id] = 0xFE;
    record[id + 1] = record[id + 2] = record[id + 3] = 0xFF;
    MemoryStream stream;
    stream.Load(record);
    TablePlotItem restored(tables, &view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    restored.Relink();
    TablePlotItem copy(tables, &view);
    copy.CopyFrom(restored);
    for (TablePlotItem *negated : {&restored, &copy}) {
        EXPECT_EQ(negated->EntryId(0), -2);
        EXPECT_EQ(CountCalls(DrawData(*negated), "LineTo"), 1 + 2 * 2);
        ASSERT_EQ(view.caption.lines.size(), 3u);
        EXPECT_EQ(view.caption.lines[0], "  2 Tee");
        EXPECT_EQ(view.caption.lines[2], "     -9.000e+00 <->  -4.000e+00");
        EXPECT_EQ(Listing(*negated), Listing(plot));
    }
    view.ClearRedrawNeeded();
    tables.Find(2).Append(4, 16);
    EXPECT_TRUE(view.RedrawNeeded()) << "the restored entry observes its table";
}

TEST_F(TablePlotItemTest, ADeletedTableStopsTheDrawingAndTheListing) {
    TablePlotItem &plot = Make("table 1 2");
    view.ClearRedrawNeeded();
    tables.Reset();
    EXPECT_TRUE(view.RedrawNeeded());
    EXPECT_EQ(plot.EntryCount(), 2) << "the entries stay";
    EXPECT_THROW(plot.Draw(), Table2List::TableNotFoundExcept);
    EXPECT_THROW(Listing(plot), Table2List::TableNotFoundExcept);
    EXPECT_THROW(plot.Relink(), Table2List::TableNotFoundExcept);
}
