/*
 * Takes a HistoryPlotItem from its keyword through parsing to its two outputs, the drawing on a
 * device and the chart record sent to a client. The fixture samples two histories at steps 10 to
 * 60, one of them switched off at 30 and 40, so a test can tell whether missing samples are left
 * out. Make() asks the prototype for a new item and parses the rest of the line into it; the tests
 * then read the device log, the caption or the client's copy.
 */
#include "graph/charts/HistoryPlotItem.h"

#include "kernel/app/PlotClient.h"
#include "tests/graph/charts/ChartTestKit.h"
#include "tests/graph/charts/HistoryTestKit.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A client that keeps a copy of the chart it was sent.
class ChartClient : public PlotClient {
public:
    // Copies the record into containers of its own, so the tests can compare it after the call has
    // returned. The series lists only grow, so one client serves one send.
    std::int32_t SendChart(PlotHandles *, const ItemRecord &item, const ChartRecord &chart) override {
        kind = item.kind;
        colorCount = item.colorCount;
        xLabel = chart.xLabel;
        range = {chart.xMin, chart.yMin, chart.xMax, chart.yMax};
        xValues.assign(chart.xValues, chart.xValues + chart.sampleCount);
        for (std::int32_t s = 0; s < chart.seriesCount; ++s) {
            const ChartSeriesRecord &series = chart.series[s];
            labels.emplace_back(series.label);
            styles.push_back(series.style);
            // A series has a value count of its own, which may be smaller than the number of x
            // values.
            values.emplace_back(series.values, series.values + series.valueCount);
        }
        return 0;
    }

    std::uint16_t kind = 0;
    std::int32_t colorCount = 0;
    std::string xLabel;
    std::vector<double> range;
    std::vector<double> xValues;
    std::vector<std::string> labels;
    std::vector<int> styles;
    std::vector<std::vector<double>> values;
};

class HistoryPlotItemTest : public ::testing::Test {
protected:
    HistoryPlotItemTest() {
        AddHistory(handler, 1, "Rise", [](std::int32_t step) { return double(step); });
        gappy = &AddHistory(handler, 2, "Gappy", [](std::int32_t step) { return step / 10.0; });
        for (std::int32_t step = 10; step <= 60; step += 10) {
            // Set before sampling, because a record keeps whether the history was on at that step.
            // The valid values of Gappy are thus 1, 2, 5 and 6.
            gappy->on = step != 30 && step != 40;
            Sample(handler, step, step, 10);
        }
    }
    // A new item from the plot-item keyword and options of the line.
    HistoryPlotItem &Make(const char *line) {
        CommandLine input(line);
        int position = 0;
        std::unique_ptr<PlotItem> made = prototype.CreateFromKeyword(input.command, &position, &view);
        EXPECT_NE(made, nullptr);
        // The position carries on from the keyword, so the options start at the word behind it.
        EXPECT_EQ(made->ParseOptions(input.command, &position), ReadMissing);
        // Destroys the item of an earlier call, so a reference from that call no longer holds.
        item.reset(static_cast<HistoryPlotItem *>(made.release()));
        return *item;
    }

    HistoryHandler handler;
    StepHistory *gappy = nullptr;
    // Asked as a prototype is; a real one would stay in the registry after the test.
    HistoryPlotItem prototype{handler, nullptr};
    ChartView view;
    std::unique_ptr<HistoryPlotItem> item;
};

} // namespace

TEST_F(HistoryPlotItemTest, OptionsSetEntriesAndTheirStyles) {
    CommandLine other("table 1");
    int position = 0;
    // Another item's keyword gives no item and no error.
    EXPECT_EQ(prototype.CreateFromKeyword(other.command, &position, &view), nullptr);
    HistoryPlotItem &plot = Make("hist 1 mark -2 both vs step m ylog on");
    EXPECT_EQ(plot.Set().Count(), 2);
    EXPECT_TRUE(plot.YLog());
    CommandLine out("");
    plot.List(out.console);
    out.console.flush();
    const std::string listing = out.terminal.output;
    EXPECT_NE(listing.find("   Histories : 1 Rise\n               -2 Reversed Gappy\n"), std::string::npos)
        << listing;
    // "m" is the colour magenta, not "mark": the last entry keeps "both".
    EXPECT_NE(listing.find("      Styles : mark both \n"), std::string::npos) << listing;
}

TEST_F(HistoryPlotItemTest, AColourPlotDrawsEveryValidSampleAndItsLegend) {
    HistoryPlotItem &plot = Make("history 1 2 vs 1 line");
    plot.Draw();
    // Rise against itself: 5 segments; Gappy: samples 1, 2, 5, 6 valid, so segments 1-2, 2-5, 5-6.
    EXPECT_EQ(CountCalls(DataLog(view.TakeLog()), "LineTo"), 5 + 3);
    EXPECT_EQ(view.caption.lines.front(), "  1 Rise");
    // A series takes three lines: label, line sample and y range. The "Vs." heading, the x label
    // and the x range follow.
    const std::vector<std::string> &lines = view.caption.lines;
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[2], "      1.000e+01 <->   6.000e+01");
    EXPECT_EQ(lines[3], "  2 Gappy");
    EXPECT_EQ(lines[5], "      1.000e+00 <->   6.000e+00");
    EXPECT_EQ(lines[6], "#  Vs.");
    EXPECT_EQ(lines[7], "   1 Rise");
    EXPECT_EQ(lines[8], "      1.000e+01 <->   6.000e+01");
}

TEST_F(HistoryPlotItemTest, AMonochromePlotWithGapsDrawsItsValidSamplesAndFinishes) {
    view.SetColorMode(false);
    HistoryPlotItem &plot = Make("history 2 both");
    view.TakeLog();
    plot.Draw();
    // The line pass (1-2, 2-5, 5-6), then the mark pass: two strokes for each of the 4 samples.
    EXPECT_EQ(CountCalls(DataLog(view.TakeLog()), "LineTo"), 3 + 4 * 2);
    ASSERT_EQ(view.caption.lines.size(), 6u);
    // The sample line ends in the colour number, so the text after the last space is the colour.
    EXPECT_EQ(view.caption.lines[1].substr(view.caption.lines[1].rfind(' ') + 1), "0")
        << "black on monochrome";
    EXPECT_EQ(view.caption.lines.back(), "      1.000e+01 <->   6.000e+01");
}

TEST_F(HistoryPlotItemTest, TheClientGetsEachSeriesWithItsValidValuesOnly) {
    HistoryPlotItem &plot = Make("history 1 -2 mark xlog on xlabel 'Steps taken'");
    ChartClient client;
    EXPECT_EQ(plot.SendToClient(client, 1, 2), 0);
    EXPECT_EQ(client.kind, HistoryPlotItem::ChartKind + HistoryPlotItem::XLogKind);
    EXPECT_EQ(client.xLabel, "Steps taken");
    EXPECT_EQ(client.xValues, (std::vector<double>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(client.labels, (std::vector<std::string>{"1 Rise", "Rev 2 Gappy"}));
    EXPECT_EQ(client.styles, (std::vector<int>{ChartSeriesRecord::Line, ChartSeriesRecord::Marks}));
    EXPECT_EQ(client.values[1], (std::vector<double>{-1, -2, -5, -6}));
    // The order is xMin, yMin, xMax, yMax, in data units and not logarithms although xlog is on.
    // The lowest y is the reversed Gappy at step 60, the highest is Rise there.
    EXPECT_EQ(client.range, (std::vector<double>{10, -6, 60, 60}));
}

TEST_F(HistoryPlotItemTest, DeletedHistoriesLeaveAnEmptyPlot) {
    HistoryPlotItem &plot = Make("history 1 2");
    // Cleared first, so that the flag checked below comes from the reset.
    view.ClearRedrawNeeded();
    handler.Reset();
    EXPECT_TRUE(view.RedrawNeeded());
    EXPECT_EQ(plot.Set().Count(), 0);
    view.TakeLog();
    plot.Draw();
    EXPECT_EQ(CountCalls(view.TakeLog(), "LineTo"), 0);
}
