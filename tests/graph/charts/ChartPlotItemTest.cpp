/*
 * Drives a ChartPlotItem through a test subclass that makes its drawing steps public, and reads
 * the result from the device log and caption lines of a recording view. A drawing test parses its
 * options first, then calls SetupFrame(), DrawAxes(), AddSeries() and DrawPoint() in that order,
 * as each builds on the state the earlier ones leave in the chart. TakeLog() empties the log, so
 * where it is called decides which device calls a check sees. Other tests cover the option parser,
 * the listing, and saving, restoring and copying.
 */
#include "graph/charts/ChartPlotItem.h"

#include "graph/style/NamedColors.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/charts/ChartTestKit.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

// A chart whose drawing steps the tests call one by one.
class TestChart : public ChartPlotItem {
public:
    explicit TestChart(ModelView *view) : ChartPlotItem(view, false) {}
    std::int32_t TypeId() override { return 999; }
    String Name() override { return String("Test chart"); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestChart>(view);
    }

    using ChartPlotItem::AddSeries;
    using ChartPlotItem::DrawAxes;
    using ChartPlotItem::DrawLegend;
    using ChartPlotItem::DrawPoint;
    using ChartPlotItem::SetupFrame;
    using ChartPlotItem::ToDevice;
    using ChartPlotItem::WithFixedLimits;
    using ChartPlotItem::WriteXRange;
};

class ChartPlotItemTest : public ::testing::Test {
protected:
    // Options add up: the chart keeps what earlier lines set, so a later line changes only the
    // settings it names.
    int Options(const char *line) {
        CommandLine input(line);
        return chart.ParseOptions(input.command);
    }
    std::string OptionError(const char *line) {
        try {
            Options(line);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "(nothing raised)";
    }
    // Frames the range, draws the axes and starts one series of the style.
    void Frame(ChartPlotItem::Range range, std::uint8_t style = ChartPlotItem::StyleLine) {
        chart.Draw();
        chart.SetupFrame(chart.WithFixedLimits(range));
        chart.DrawAxes(0);
        chart.AddSeries(String("s"), style, 0x123456, LineStyle::Predefined(0), 0);
        // Throws away the calls of the frame and axes, so that a test finds only the drawing of
        // its points in the log.
        view.TakeLog();
    }
    std::string Device(double x, double y) {
        DevicePoint point;
        EXPECT_TRUE(chart.ToDevice(x, y, true, point));
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }

    // Stands before the chart, which is built with its address and is destroyed first.
    ChartView view;
    TestChart chart{&view};
};

} // namespace

TEST_F(ChartPlotItemTest, ColoursComeBeforeTheChartKeywords) {
    // ReadMissing means the words ran out with everything understood. The letters y, d and n are
    // taken as colours because they stand before the first chart keyword.
    EXPECT_EQ(Options("y d n xmin 2 ymax automatic xlog on xlabel 'Time' default mark"), ReadMissing);
    EXPECT_EQ(chart.ColorCount(), 3);
    const char *const fullNames[] = {"yellow", "dgray", "none"};
    for (int i = 0; i < 3; ++i) {
        CommandLine word(fullNames[i]);
        EXPECT_TRUE(chart.Color(i).IsClose(ReadColor(word.command))) << fullNames[i];
    }
    EXPECT_EQ(chart.DefaultStyle(), ChartPlotItem::StyleMark);
    EXPECT_TRUE(chart.XLog());
    // After "default" a wrong word raises an error, whereas an unknown word in keyword position,
    // such as "bogus", only returns ReadUnrecognized. The listing below shows that the failed
    // lines changed nothing: the style is still mark and the X maximum still automatic.
    EXPECT_EQ(OptionError("default d"), "Unrecognized parameter 1 (d)");
    EXPECT_EQ(OptionError("xmaximum"), "Missing parameter 1");
    EXPECT_EQ(Options("bogus"), ReadUnrecognized);
    CommandLine out("");
    chart.List(out.console);
    out.console.flush();
    EXPECT_EQ(out.terminal.output, "   X Minimum : 2.00000e+00\n"
                                   "   X Maximum : Auto\n"
                                   "   Y Minimum : Auto\n"
                                   "   Y Maximum : Auto\n"
                                   " X Log Scale : On\n"
                                   " Y Log Scale : Off\n"
                                   "     X Label : Time\n"
                                   "     Y Label : \n"
                                   "  X Position : (0.00,1.00)\n"
                                   "  Y Position : (0.00,1.00)\n"
                                   "  Def. Style : mark\n");
}

TEST_F(ChartPlotItemTest, SettingsSurviveSaveRestoreAndCopy) {
    Options("xmin -3 ymax 7.5 ylog on ylabel 'Force' position 0.1 0.2 0.9 0.8 default both");
    // The limit -1e20 stands for automatic, so this takes back the xmin -3 set above and fixes
    // only the X maximum, at 5.
    chart.SetXLimits(-1e20, 5);
    MemoryStream stream;
    chart.Save(stream);
    TestChart restored(&view);
    restored.Restore(stream);
    TestChart copy(&view);
    copy.CopyFrom(restored);
    for (ChartPlotItem *item :
         {static_cast<ChartPlotItem *>(&restored), static_cast<ChartPlotItem *>(&copy)}) {
        CommandLine a(""), b("");
        chart.List(a.console);
        item->List(b.console);
        a.console.flush();
        b.console.flush();
        EXPECT_EQ(a.terminal.output, b.terminal.output);
    }
    // Range holds xMin, yMin, xMax, yMax. Fixed limits replace the values given, 3 by 5 and 4 by
    // 7.5, while an automatic one lets its value through.
    const ChartPlotItem::Range range = copy.WithFixedLimits({1, 2, 3, 4});
    EXPECT_EQ(range.xMin, 1) << "made automatic again";
    EXPECT_EQ(range.xMax, 5);
    EXPECT_EQ(range.yMax, 7.5);
}

TEST_F(ChartPlotItemTest, AChartWithoutDataDrawsAxesAndCaptionsButNoTicks) {
    chart.Draw();
    view.TakeLog();
    // A minimum of 1e20 above a maximum of -1e20 is the range of a chart without values.
    // SetupFrame() puts the ends in order, and DrawAxes() then draws the axis line but no ticks.
    chart.SetupFrame({1e20, 1e20, -1e20, -1e20});
    EXPECT_EQ(chart.Axes().xMin, -1e20);
    EXPECT_EQ(chart.Axes().yMax, 1e20);
    chart.DrawAxes(0);
    const std::vector<std::string> log = view.TakeLog();
    EXPECT_EQ(CountCalls(log, "Polyline 3 0"), 1);
    EXPECT_EQ(CountCalls(log, "LineTo"), 0);
    EXPECT_EQ(CountCalls(log, "Text"), 2);
    ASSERT_FALSE(view.device.fontRequests.empty());
    const FontSpec &font = view.device.fontRequests.back();
    EXPECT_EQ(font.width, 10u);
    EXPECT_EQ(font.height, 16);
    EXPECT_EQ(font.flags, FontSpec::Italic);
    EXPECT_STREQ(font.face.Text(), "Arial Thin");
}

TEST_F(ChartPlotItemTest, TicksLabelsAndCaptionsOfARange) {
    Options("xlabel Time");
    chart.Draw();
    chart.SetupFrame({0, -1, 50, 1});
    view.TakeLog();
    chart.DrawAxes(0);
    const std::vector<std::string> log = view.TakeLog();
    std::ostringstream all;
    for (const std::string &entry : log)
        if (entry.rfind("Text", 0) == 0)
            all << entry << "\n";
    // x: 0 to 50 by 10, labelled in tens with the power in the caption; y: -1 to 1 by 0.2.
    EXPECT_NE(all.str().find(" 0.0\n"), std::string::npos) << all.str();
    EXPECT_NE(all.str().find(" 5.0\n"), std::string::npos) << all.str();
    EXPECT_NE(all.str().find("Time x10^1\n"), std::string::npos) << all.str();
    // Six x labels for 0 to 50, eleven y labels for -1 to 1, and one caption for each axis,
    // written even when its label is empty, as for y here.
    EXPECT_EQ(CountCalls(log, "Text"), 6 + 1 + 11 + 1) << all.str();
    const DeviceRect inner = chart.Inner();
    EXPECT_EQ(inner.top, 32) << "two character heights";
    EXPECT_EQ(inner.left, 8 * 4 + 4 * 5);
}

TEST_F(ChartPlotItemTest, EqualLimitsArePulledApartAndPositionPlacesTheFrame) {
    Options("position 0.5 0 1 0.5");
    // Both axes have equal ends, 2 and 3. The upper end is raised by a millionth of its value, so
    // that the range has a width to scale by.
    chart.SetupFrame({2, 3, 2, 3});
    EXPECT_DOUBLE_EQ(chart.Axes().yMin, 3);
    EXPECT_DOUBLE_EQ(chart.Axes().yMax, 3 + 3e-6);
    EXPECT_DOUBLE_EQ(chart.Axes().xMax, 2 + 2e-6);
    const DeviceRect frame = chart.FramePx();
    EXPECT_EQ(frame.left, 500);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.right, 1000);
    EXPECT_EQ(frame.bottom, 400);
    // SetFrame() limits its fractions to 0 to 1: -1 becomes 0, and 3 becomes 1, the full 1000
    // units. The position option further down lets 1e30 through, so the conversion to pixels has
    // to saturate: in C++ a floating-point value too large for int has no defined result.
    chart.SetFrame(-1, -2, 3, 0.5f);
    chart.SetupFrame({0, 0, 1, 1});
    EXPECT_EQ(chart.FramePx().left, 0);
    EXPECT_EQ(chart.FramePx().right, 1000);
    EXPECT_EQ(chart.FramePx().bottom, 400);
    Options("position 1e30 0 2e30 1");
    chart.SetupFrame({0, 0, 1, 1});
    EXPECT_EQ(chart.FramePx().left, INT_MAX) << "saturated, not wrapped";
}

TEST_F(ChartPlotItemTest, SegmentsBeyondTheAxesDrawNothingAndTheNextStartsOutside) {
    Frame({0, 0, 10, 10});
    chart.DrawPoint(0, 5, 5, 3);
    chart.DrawPoint(0, 12, 5, 3);
    view.TakeLog();
    chart.DrawPoint(0, 15, 6, 3);
    EXPECT_EQ(CountCalls(view.TakeLog(), "LineTo"), 0);
    chart.DrawPoint(0, 5, 6, 3);
    const std::vector<std::string> log = view.TakeLog();
    // The skipped segment from (12, 5) to (15, 6) left the pen where it was, so this one has to
    // move to (15, 6) first. That start is not cut off at the axis limit of 10.
    EXPECT_EQ(log, (std::vector<std::string>{"MoveTo " + Device(15, 6), "LineTo " + Device(5, 6)}));
    EXPECT_EQ(chart.Series(0).yMin, 5);
    EXPECT_EQ(chart.Series(0).yMax, 6);
}

TEST_F(ChartPlotItemTest, PointsWithoutALogarithmDrawNothingButMoveTheSeries) {
    Options("ylog on");
    Frame({0, 1, 10, 100}, ChartPlotItem::StyleBoth);
    chart.DrawPoint(0, 1, 10, 3);
    chart.DrawPoint(0, 2, -5, 3);
    chart.DrawPoint(0, 3, 0, 3);
    // The series advances even onto points without a logarithm. That is why the segment from 3 to
    // 4 is missing: its start has no position, and joining 1 to 4 would hide the gap.
    EXPECT_EQ(chart.Series(0).lastX, 3);
    chart.DrawPoint(0, 4, 20, 3);
    chart.DrawPoint(0, 5, 30, 3);
    const std::vector<std::string> log = view.TakeLog();
    for (const std::string &entry : log) {
        std::istringstream words(entry);
        std::string call;
        long long x = 0, y = 0;
        words >> call >> x >> y;
        if (call == "MoveTo" || call == "LineTo") {
            // An infinite or undefined logarithm turned into a pixel would land far outside the
            // 1000 x 800 window; the bound of 5000 catches that.
            EXPECT_LT(std::llabs(x), 5000) << entry;
            EXPECT_LT(std::llabs(y), 5000) << entry;
        }
    }
    // Crosses at 10, 20 and 30 (two strokes each) and one segment from 20 to 30.
    EXPECT_EQ(CountCalls(log, "LineTo"), 3 * 2 + 1);
}

TEST_F(ChartPlotItemTest, LegendAndXRangeLines) {
    Frame({0, 0, 10, 10});
    chart.DrawPoint(0, 1, 2, 3);
    chart.DrawPoint(0, 4, -3, 3);
    // Comes after the points, because it prints the extremes they reached, y from -3 to 2. The
    // sample line ends in 1193046, which is 0x123456 in decimal.
    chart.DrawLegend();
    chart.WriteXRange();
    EXPECT_EQ(view.caption.lines,
              (std::vector<std::string>{"  s", "sample 0 0 1193046", "     -3.000e+00 <->   2.000e+00",
                                        "      1.000e+00 <->   4.000e+00"}));
}

TEST_F(ChartPlotItemTest, ZeroLinesOnLinearAndLogarithmicAxes) {
    Options("ylog on");
    chart.Draw();
    chart.SetupFrame({-5, 1, 5, 100});
    view.TakeLog();
    chart.DrawAxes(0);
    std::vector<std::string> log = view.TakeLog();
    const std::string zeroX = Device(0, 10).substr(0, Device(0, 10).find(' '));
    const std::string top = std::to_string(chart.Inner().top);
    EXPECT_NE(std::find(log.begin(), log.end(), "LineTo " + zeroX + " " + top), log.end())
        << "the x zero line of a linear x axis beside a logarithmic y axis";
    // On a logarithmic x axis the value 0 has no place: no zero line, and no coordinate runs away.
    Options("xlog on ylog off");
    chart.SetupFrame({0.1, -1, 10, 1});
    // Axes() holds logarithms now: log10(0.1) = -1 and log10(10) = 1. So 0 lies between the limits
    // as a number, and a plain comparison with them would draw a zero line at the value 1.
    EXPECT_LT(chart.Axes().xMin, 0.0);
    chart.DrawAxes(0);
    log = view.TakeLog();
    const std::string bottomEnd = " " + std::to_string(chart.Inner().bottom);
    const std::string topEnd = " " + std::to_string(chart.Inner().top);
    for (std::size_t k = 0; k < log.size(); ++k) {
        EXPECT_EQ(log[k].find("-2147483648"), std::string::npos) << log[k];
        const std::string &entry = log[k];
        // Picks a MoveTo to the bottom edge that has an entry after it; a LineTo to the top at the
        // same x would make the two a full-height line.
        if (entry.rfind("MoveTo", 0) != 0 || k + 1 == log.size() || entry.size() < bottomEnd.size() ||
            entry.substr(entry.size() - bottomEnd.size()) != bottomEnd)
            continue;
        const std::string x = entry.substr(7, entry.size() - 7 - bottomEnd.size());
        EXPECT_NE(log[k + 1], "LineTo " + x + topEnd) << "a zero line at log10(0)";
    }
}

TEST_F(ChartPlotItemTest, ASeriesStyleIsSelectedOnlyWhenTheSeriesChanges) {
    Frame({0, 0, 10, 10});
    chart.AddSeries(String("t"), ChartPlotItem::StyleLine, 0x654321, LineStyle::Predefined(2), 1);
    for (double x : {1.0, 2.0, 3.0})
        chart.DrawPoint(0, x, x, 3);
    for (double x : {1.0, 2.0})
        chart.DrawPoint(1, x, 5, 3);
    // Series 1 left its colour and its last point, (2, 5), active. Without the change back, the
    // segment to (4, 4) would start there and in the wrong colour.
    chart.DrawPoint(0, 4, 4, 3);
    const std::vector<std::string> log = view.TakeLog();
    EXPECT_EQ(CountCalls(log, "SetColor"), 3) << "series 0, then 1, then 0 again";
    EXPECT_EQ(CountCalls(log, "LineTo"), 3 + 1) << "segments 1-2, 2-3 and 3-4 of series 0, 1-2 of series 1";
    EXPECT_EQ(log.back(), "LineTo " + Device(4, 4));
    EXPECT_EQ(log[log.size() - 2], "MoveTo " + Device(3, 3)) << "back at series 0's last point";
}
