/*
 * Lays out and draws an x-y chart inside part of a plot window, and parses, lists, saves and
 * copies its settings. A drawing starts with Draw, which empties the series list; series are then
 * added, and SetupFrame turns the data range into the pixel frame and the axis ranges. DrawAxes
 * follows, because it fixes the inner rectangle and the mark size that clipping, coordinate
 * conversion and point drawing rely on. DrawPoint then takes one data point at a time and
 * remembers per series where the last one was. The legend and x range come last, as they print
 * extremes gathered from those points.
 */
#include "graph/charts/ChartPlotItem.h"

#include "graph/charts/AxisScale.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/GrayToDash.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwXMinimum("xminimum", ViewCategory);
const Keyword KwXMaximum("xmaximum", ViewCategory);
const Keyword KwYMinimum("yminimum", ViewCategory);
const Keyword KwYMaximum("ymaximum", ViewCategory);
const Keyword KwXLog("xlog", ViewCategory);
const Keyword KwYLog("ylog", ViewCategory);
const Keyword KwXLabel("xlabel", ViewCategory);
const Keyword KwYLabel("ylabel", ViewCategory);
const Keyword KwPosition("position", ViewCategory);
const Keyword KwDefault("default", ViewCategory);
const Keyword KwAutomatic("automatic", ViewCategory);
const Keyword KwLine("line", ViewCategory);
const Keyword KwMark("mark", ViewCategory);
const Keyword KwBoth("both", ViewCategory);

const GeneralMessage XMinimumLabel("   X Minimum : ");
const GeneralMessage XMaximumLabel("   X Maximum : ");
const GeneralMessage YMinimumLabel("   Y Minimum : ");
const GeneralMessage YMaximumLabel("   Y Maximum : ");
const GeneralMessage XLogLabel(" X Log Scale : ");
const GeneralMessage YLogLabel(" Y Log Scale : ");
const GeneralMessage XLabelLabel("     X Label : ");
const GeneralMessage YLabelLabel("     Y Label : ");
const GeneralMessage XPositionLabel("  X Position : ");
const GeneralMessage YPositionLabel("  Y Position : ");
const GeneralMessage StyleLabel("  Def. Style : ");
const GeneralMessage AutoText("Auto");
const GeneralMessage DefaultText("default");
const GeneralMessage PowerText("x10^");
const GeneralMessage LogarithmicText("(Logarithmic)");
const GeneralMessage RangeSeparator(" <-> ");

// The values are the 1-based places of the words in ChartWords, so the two must change together.
// "default", the tenth word, has no enumerator and falls to the default branch of the switch in
// Parse.
enum ChartKeyword {
    KeyXMin = 1,
    KeyXMax,
    KeyYMin,
    KeyYMax,
    KeyXLog,
    KeyYLog,
    KeyXLabel,
    KeyYLabel,
    KeyPosition
};

const Message *const ChartWords[] = {&KwXMinimum, &KwXMaximum, &KwYMinimum, &KwYMaximum, &KwXLog, &KwYLog,
                                     &KwXLabel,   &KwYLabel,   &KwPosition, &KwDefault,  nullptr};
// The order follows StyleLine, StyleMark and StyleBoth (1, 2, 3), so the place of the chosen word
// is stored directly as the style.
const Message *const StyleWords[] = {&KwLine, &KwMark, &KwBoth, nullptr};

// Set a little under 1e20 so that both the double 1e20 and the single-precision one behind
// AutoLimit lie beyond it.
constexpr double NoData = 9.9e19;
// An axis whose span reaches this gets no ticks. The range without data, -1e20 to 1e20, spans 2e20
// and so keeps only its line and caption.
constexpr double FarTicks = 1e20;

// Pixel sums are done in 64 bits and narrowed here, so an extreme coordinate stops at the 32-bit
// limit instead of wrapping.
std::int32_t Saturate(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// log10 of the absolute value; 0 lies far below every axis.
double LogOfMagnitude(double value) { return value == 0.0 ? -1e20 : std::log10(std::fabs(value)); }

// The axis range for a data range: no data spans everything, equal ends are pulled apart.
void AxisRange(double low, double high, bool log, double &axisLow, double &axisHigh) {
    // Extremes that have met no value are still inverted, minimum 1e20 and maximum -1e20; that is
    // how missing data is recognised.
    if (high < -NoData && low > NoData) {
        low = -1e20;
        high = 1e20;
    } else if (high <= low) {
        // Keeps the span from being zero, since DeviceX and DeviceY divide by it: 5 to 5 becomes 5
        // to 5.000005, and 0 to 0 becomes 0 to 1e-10. A reversed range also collapses to a narrow
        // one at low.
        high = low + std::max(low, 1e-4) * 1e-6;
    }
    // A logarithmic axis is kept in log10 units from here on: 100 to 1000 becomes 2 to 3. An end
    // at 0 becomes -1e20, which widens the span to FarTicks and so suppresses the ticks.
    axisLow = log ? LogOfMagnitude(low) : low;
    axisHigh = log ? LogOfMagnitude(high) : high;
}

String RangeNumber(double value) { return RealToString(value, 1, 3, 11); }

// Calls action with each tick value of the scale.
template <class Action> void ForEachTick(const AxisScale &scale, const Action &action) {
    if (!scale.HasTicks())
        return;
    // first and last are tick indices, not axis values, and both ends count: first 2, last 5 and
    // step 0.5 give four ticks, 1, 1.5, 2 and 2.5.
    const auto count = std::int64_t(scale.last - scale.first) + 1;
    // Each value is computed afresh from its index, so rounding errors do not add up along the
    // axis.
    for (std::int64_t i = 0; i < count; ++i)
        action((scale.first + double(i)) * scale.step);
}

// Label "Time" with exponent 3 on a logarithmic axis gives "Time x10^3 (Logarithmic)". An exponent
// of 0 is left out, and an empty label adds no leading space before the power.
String AxisCaption(const String &label, std::int32_t exponent, bool log) {
    String text = label;
    if (!label.IsEmpty())
        text = text + " ";
    if (exponent != 0)
        text = text + PowerText.Text() + IntToString(exponent);
    if (log)
        text = text + " " + LogarithmicText.Text();
    return text;
}

// Dividing by the scale's power leaves the common factor to the caption: with power 1000 the tick
// at 2500 is written from 2.5. The same digits value sets the room DrawAxes reserves for labels.
String TickLabel(double value, const AxisScale &scale) {
    return RealToString(value / scale.power, 0, scale.digits - 3, scale.digits);
}

} // namespace

ChartPlotItem::ChartPlotItem(ModelView *view, bool prototype, std::uint8_t defaultStyle)
    : PlotItem(view, prototype), defaultStyle_(defaultStyle) {
    SetAutoColors(true);
}

Color ChartPlotItem::FirstColor() {
    return View() ? View()->Foreground() : NamedColors::At(NamedColors::Black);
}

// "automatic" is tried first, and anything else is read as a number. It also overwrites the stored
// limit with the automatic value, so the earlier number is lost, unlike when SetLimitFixed clears
// the flag.
void ChartPlotItem::ReadLimit(Command &command, int *position, double &limit, std::uint8_t &fixed,
                              double automatic) {
    static const Message *const words[] = {&KwAutomatic, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) == ReadOk) {
        limit = automatic;
        fixed = 0;
        return;
    }
    limit = command.Real(position);
    fixed = 1;
}

// The base class has the first try, and any result of its own but ReadUnrecognized, errors
// included, is final. If no chart word matches either, ReadUnrecognized goes back to the caller,
// which can still try other words.
int ChartPlotItem::Parse(Command &command, int *position) {
    const int code = PlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    int which = 0;
    if (command.MatchKeywordList(ChartWords, &which, position) != ReadOk)
        return code;
    switch (which) {
    case KeyXMin:
        ReadLimit(command, position, xMin_, xMinFixed_, -AutoLimit);
        break;
    case KeyXMax:
        ReadLimit(command, position, xMax_, xMaxFixed_, AutoLimit);
        break;
    case KeyYMin:
        ReadLimit(command, position, yMin_, yMinFixed_, -AutoLimit);
        break;
    case KeyYMax:
        ReadLimit(command, position, yMax_, yMaxFixed_, AutoLimit);
        break;
    case KeyXLog:
        xLog_ = command.Bool(position);
        break;
    case KeyYLog:
        yLog_ = command.Bool(position);
        break;
    case KeyXLabel:
        xLabel_ = command.Text(position);
        break;
    case KeyYLabel:
        yLabel_ = command.Text(position);
        break;
    // Two vectors follow: first the x0, y0 corner, then the x1, y1 corner, both as fractions of
    // the plot window.
    case KeyPosition: {
        double corner[2];
        command.Vec2(corner, position);
        frameX0_ = float(corner[0]);
        frameY0_ = float(corner[1]);
        command.Vec2(corner, position);
        frameX1_ = float(corner[0]);
        frameY1_ = float(corner[1]);
        break;
    }
    // Reached by the word "default", which a style word follows; a result of 0 leaves the style as
    // it was.
    default:
        if (const int style = command.ChooseFromList(StyleWords, position))
            defaultStyle_ = std::uint8_t(style);
        break;
    }
    MarkViewChanged();
    return ReadOk;
}

// Each end is judged by itself: 0 and 1e20 fix the minimum at 0 and leave the maximum automatic. A
// NaN fails the comparison and so counts as automatic too.
void ChartPlotItem::SetXLimits(double min, double max) {
    xMinFixed_ = min >= -NoData;
    xMin_ = xMinFixed_ ? min : -AutoLimit;
    xMaxFixed_ = max <= NoData;
    xMax_ = xMaxFixed_ ? max : AutoLimit;
}

void ChartPlotItem::SetYLimits(double min, double max) {
    yMinFixed_ = min >= -NoData;
    yMin_ = yMinFixed_ ? min : -AutoLimit;
    yMaxFixed_ = max <= NoData;
    yMax_ = yMaxFixed_ ? max : AutoLimit;
}

// Each end is held on its outer side only, so the caller has to keep x0 below x1 and y0 below y1
// to get a frame with an area.
void ChartPlotItem::SetFrame(float x0, float y0, float x1, float y1) {
    frameX0_ = std::max(x0, 0.0f);
    frameY0_ = std::max(y0, 0.0f);
    frameX1_ = std::min(x1, 1.0f);
    frameY1_ = std::min(y1, 1.0f);
}

double ChartPlotItem::LimitValue(Limit limit) const {
    // The order must match the Limit enumeration, which is both minima and then both maxima; the
    // flag tables in the next two methods follow it as well.
    const double values[] = {xMin_, yMin_, xMax_, yMax_};
    return values[limit];
}

bool ChartPlotItem::LimitFixed(Limit limit) const {
    const std::uint8_t flags[] = {xMinFixed_, yMinFixed_, xMaxFixed_, yMaxFixed_};
    return flags[limit] != 0;
}

void ChartPlotItem::SetLimitFixed(Limit limit, bool fixed) {
    std::uint8_t *const flags[] = {&xMinFixed_, &yMinFixed_, &xMaxFixed_, &yMaxFixed_};
    *flags[limit] = fixed;
    MarkViewChanged();
}

void ChartPlotItem::SetLog(bool x, bool y) {
    xLog_ = x;
    yLog_ = y;
    MarkViewChanged();
}

void ChartPlotItem::SetXLabel(const String &label) {
    xLabel_ = label;
    MarkViewChanged();
}

void ChartPlotItem::SetYLabel(const String &label) {
    yLabel_ = label;
    MarkViewChanged();
}

void ChartPlotItem::SetDefaultStyle(std::uint8_t style) {
    defaultStyle_ = style;
    MarkViewChanged();
}

// Indices from AddSeries and references from Series end here, since the list is emptied. The seen
// range starts inverted so that the first point sets both ends, and NoSeries makes the first point
// drawn select its pen style.
void ChartPlotItem::Draw() {
    PlotItem::Draw();
    seenXMin_ = 1e20;
    seenXMax_ = -1e20;
    currentSeries_ = NoSeries;
    penAway_ = true;
    series_.clear();
}

// The default style is resolved now, so changing it later does not affect a series already added.
// The index answered is the series' place in the list and holds until the next Draw.
std::int32_t ChartPlotItem::AddSeries(const String &name, std::uint8_t style, std::uint32_t color,
                                      const LineStyle &lineStyle, std::int32_t width) {
    ChartSeries series;
    series.name = name;
    series.style = EffectiveStyle(style);
    series.color = color;
    series.lineStyle = lineStyle;
    series.width = width;
    series_.push_back(series);
    return SeriesCount() - 1;
}

// Needs a view. On a monochrome one the entry's grey is scaled by 255, so a grey of 51 becomes
// 0.2, and GrayToDash fills in the dash and answers the width that tell the entries apart in
// black.
std::int32_t ChartPlotItem::AddEntrySeries(std::int32_t n, const String &name, std::uint8_t style) {
    if (View()->IsColor())
        return AddSeries(name, style, DrawColor(n), LineStyle::Predefined(0), 0);
    LineStyle dash;
    const std::int32_t width = GrayToDash(Color(n).gray / 255.0f, dash);
    return AddSeries(name, style, DeviceColorOf(NamedColors::At(NamedColors::Black)), dash, width);
}

// Limits are in data units here even for a logarithmic axis, because SetupFrame takes the
// logarithm afterwards: a minimum of 100 is given as 100, not 2.
ChartPlotItem::Range ChartPlotItem::WithFixedLimits(Range range) const {
    if (xMinFixed_)
        range.xMin = xMin_;
    if (xMaxFixed_)
        range.xMax = xMax_;
    if (yMinFixed_)
        range.yMin = yMin_;
    if (yMaxFixed_)
        range.yMax = yMax_;
    return range;
}

// Sets the outer frame and the axis ranges only. The inner rectangle depends on the font and the
// tick labels and is left to DrawAxes, so points cannot be converted yet.
void ChartPlotItem::SetupFrame(const Range &range) {
    GraphicsWindow *window = PlotWindow();
    const DeviceRect area = window ? window->GetClientRect() : DeviceRect{};
    const float width = float(std::int64_t(area.right) - area.left);
    const float height = float(std::int64_t(area.bottom) - area.top);
    // Fractions apply to the client area: with 800 pixels starting at 0, x fractions 0.25 and 0.5
    // give left 200 and right 400.
    framePx_.left = Saturate(area.left + std::int64_t(TruncateToDevice(double(width * frameX0_))));
    framePx_.top = Saturate(area.top + std::int64_t(TruncateToDevice(double(height * frameY0_))));
    framePx_.right = Saturate(area.left + std::int64_t(TruncateToDevice(double(width * frameX1_))));
    framePx_.bottom = Saturate(area.top + std::int64_t(TruncateToDevice(double(height * frameY1_))));
    AxisRange(range.xMin, range.xMax, XLog(), axes_.xMin, axes_.xMax);
    AxisRange(range.yMin, range.yMax, YLog(), axes_.yMin, axes_.yMax);
}

namespace {

// A device coordinate, when it is finite and inside the 32-bit range.
bool Placed(double value, std::int32_t &coordinate) {
    // The test is written as a negation so that NaN, for which both comparisons are false, is
    // refused along with infinities. Converting such a value to an integer would be undefined. On
    // refusal the coordinate is left alone.
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()))
        return false;
    coordinate = std::int32_t(value);
    return true;
}

} // namespace

// Maps the axis range linearly onto the inner rectangle: with pixels 100 to 500 and an axis from 0
// to 10, 2.5 lands on 200. applyLog is for data values; tick values are already in axis units and
// pass false. On a logarithmic axis 0 gives minus infinity and a negative value NaN, and Placed
// refuses both.
bool ChartPlotItem::DeviceX(double x, bool applyLog, std::int32_t &deviceX) const {
    if (applyLog && XLog())
        x = std::log10(x);
    return Placed(inner_.left +
                      (double(inner_.right) - inner_.left) * (x - axes_.xMin) / (axes_.xMax - axes_.xMin),
                  deviceX);
}

// Device y grows downwards, so the distance is taken off the bottom: with pixels 20 to 220 and an
// axis from 0 to 10, 2.5 lands on 170.
bool ChartPlotItem::DeviceY(double y, bool applyLog, std::int32_t &deviceY) const {
    if (applyLog && YLog())
        y = std::log10(y);
    return Placed(inner_.bottom -
                      (double(inner_.bottom) - inner_.top) * (y - axes_.yMin) / (axes_.yMax - axes_.yMin),
                  deviceY);
}

bool ChartPlotItem::ToDevice(double x, double y, bool applyLog, DevicePoint &point) const {
    // Converted into a local first, so the caller's point stays untouched when only one coordinate
    // can be placed.
    DevicePoint placed;
    if (!DeviceX(x, applyLog, placed.x) || !DeviceY(y, applyLog, placed.y))
        return false;
    point = placed;
    return true;
}

// Character width is a hundredth of the frame's width and height a fiftieth of its height, at
// least 5 and 7. A 1000 by 700 frame gives 10 by 14, large enough for the named face; 800 by 600
// gives 8 by 12, which is not. The font stays selected in the window, and the axis texts are drawn
// with it.
ChartPlotItem::Fonts ChartPlotItem::SelectAxisFont() {
    GraphicsWindow &window = *PlotWindow();
    std::int32_t w = Saturate((std::int64_t(framePx_.right) - framePx_.left) / 100);
    std::int32_t h = Saturate((std::int64_t(framePx_.bottom) - framePx_.top) / 50);
    if (w <= 5)
        w = 5;
    if (h <= 7)
        h = 7;
    FontSpec font(std::uint32_t(w), h, FontSpec::AnyFamily, FontSpec::Italic);
    if (w > 9 && h > 12)
        font.face = String("Arial Thin");
    const FontMetrics metrics = window.SetFont(font);
    GraphicsDevice *device = window.Device();
    return {metrics.height, metrics.averageWidth, device ? device->TextExtent(String("0")) : 0};
}

// Needs a plot window and a preceding SetupFrame. It changes colour, dash and width without
// resetting currentSeries_, so it belongs before the first DrawPoint of a drawing.
void ChartPlotItem::DrawAxes(std::uint32_t color) {
    GraphicsWindow &window = *PlotWindow();
    const Fonts fonts = SelectAxisFont();
    const std::int64_t frameWidth = std::int64_t(framePx_.right) - framePx_.left;
    const std::int64_t frameHeight = std::int64_t(framePx_.bottom) - framePx_.top;
    AxisScale x(axes_.xMin, axes_.xMax);
    // A first scale with about five steps serves only to learn how wide the labels are; the step
    // is then chosen again for the number that fits.
    x.ChooseStep(5, false);
    x.Ticks();
    // A device that measures no width must not divide by zero.
    const std::int64_t labelWidth = std::max<std::int64_t>(1, std::int64_t(fonts.zeroWidth) * x.digits);
    // Allows each label about its own width as a gap: a frame of 200 pixels with labels of 40
    // gives 200 / 40 / 2 = 2 steps. The lower bound of 1 keeps the step count from reaching 0 in a
    // narrow frame.
    x.ChooseStep(std::int32_t(std::clamp<std::int64_t>(frameWidth / labelWidth / 2, 1, 5)), false);
    x.Ticks();
    AxisScale y(axes_.yMin, axes_.yMax);
    // Two text heights per line and the further halving below leave about four text heights per
    // step: 240 pixels with a height of 12 give 5 steps.
    const std::int64_t lineHeight = std::max<std::int64_t>(1, 2 * std::int64_t(fonts.height));
    y.ChooseStep(std::int32_t(std::clamp<std::int64_t>(frameHeight / lineHeight / 2, 1, 8)), false);
    y.Ticks();
    // The units for tick lengths and gaps, a two-hundredth of the frame but at least one pixel so
    // that ticks do not vanish in a small chart.
    const std::int32_t u = Saturate(std::max<std::int64_t>(frameWidth / 200, 1));
    const std::int32_t v = Saturate(std::max<std::int64_t>(frameHeight / 200, 1));
    markSize_ = std::min(u, v);
    const std::int64_t zero = fonts.zeroWidth;
    // The margins hold the texts: y labels and ticks on the left, the y caption on top, the
    // overhanging half of the last x label on the right, x labels and caption below. With frame
    // left 0, zero width 8, 5 digits and u = 4 the axis starts at 40 + 16 = 56. DeviceX and
    // DeviceY use this rectangle, so it must be set before ticks are drawn.
    inner_.left = Saturate(framePx_.left + zero * y.digits + 4 * std::int64_t(u));
    inner_.top = Saturate(framePx_.top + 2 * std::int64_t(fonts.height));
    inner_.right = Saturate(framePx_.right - zero * (x.digits / 2 + 1));
    inner_.bottom = Saturate(framePx_.bottom - 4 * std::int64_t(v) - 3 * std::int64_t(fonts.height));
    // Ticks and texts lie outside the inner rectangle, so a clip left from ClipToAxes would cut
    // them off.
    window.SetClip(nullptr);
    SurfaceStyle::SetColor(window, color);
    SurfaceStyle::SetDashPattern(window, LineStyle::Predefined(0));
    SurfaceStyle::SetLineWidth(window, 1);
    // One open line down the left side and along the bottom; the top and right sides stay open.
    const DevicePoint axes[3] = {
        {inner_.left, inner_.top}, {inner_.left, inner_.bottom}, {inner_.right, inner_.bottom}};
    window.Polyline(axes, 3, false);
    // Too wide a span or too large a tick index skips the ticks and labels, while the caption
    // below is still drawn.
    if (axes_.xMax - axes_.xMin < FarTicks && std::fabs(x.last) < AxisScale::TickIndexLimit)
        DrawXAxis(x, v);
    const std::int64_t h = fonts.height;
    SurfaceStyle::SetTextAlign(window, DrawingStyle::AlignTop, DrawingStyle::AlignMiddle);
    // Tick labels begin 3v below the axis, so the caption starts one and a half text heights under
    // their top.
    window.Text({Saturate((std::int64_t(inner_.left) + inner_.right) / 2),
                 Saturate(inner_.bottom + 3 * h / 2 + 3 * std::int64_t(v))},
                AxisCaption(xLabel_, x.exponent, XLog()));
    if (axes_.yMax - axes_.yMin < FarTicks && std::fabs(y.last) < AxisScale::TickIndexLimit)
        DrawYAxis(y, u);
    SurfaceStyle::SetTextAlign(window, DrawingStyle::AlignBottom, DrawingStyle::AlignLeft);
    window.Text({Saturate(std::int64_t(framePx_.left) + fonts.averageWidth), Saturate(inner_.top - h / 2)},
                AxisCaption(yLabel_, y.exponent, YLog()));
}

void ChartPlotItem::DrawXAxis(const AxisScale &scale, std::int32_t v) {
    GraphicsWindow &window = *PlotWindow();
    const std::int32_t bottom = inner_.bottom;
    std::int32_t x = 0;
    // With the logarithm applied, 0 has no position on a logarithmic axis, and DeviceX then
    // answers false and no line is drawn.
    if (axes_.xMin <= 0.0 && 0.0 <= axes_.xMax && DeviceX(0.0, true, x)) {
        window.MoveTo({x, bottom});
        window.LineTo({x, inner_.top});
    }
    // The copy keeps the axis ends and only takes a finer step, about sixteen to the axis. Minor
    // ticks are v long, major ones 2v, and labels start at 3v.
    AxisScale minor = scale;
    minor.ChooseStep(16, true);
    minor.Ticks();
    SurfaceStyle::SetLineWidth(window, 0);
    ForEachTick(minor, [&](double value) {
        if (!DeviceX(value, false, x))
            return;
        window.MoveTo({x, bottom});
        window.LineTo({x, Saturate(std::int64_t(bottom) + v)});
    });
    SurfaceStyle::SetLineWidth(window, 1);
    SurfaceStyle::SetTextAlign(window, DrawingStyle::AlignTop, DrawingStyle::AlignMiddle);
    // Tick values are in axis units, so on a logarithmic axis the label is the exponent: the tick
    // for 1000 is labelled from 3.
    ForEachTick(scale, [&](double value) {
        if (!DeviceX(value, false, x))
            return;
        window.MoveTo({x, bottom});
        window.LineTo({x, Saturate(std::int64_t(bottom) + 2 * std::int64_t(v))});
        window.Text({x, Saturate(std::int64_t(bottom) + 3 * std::int64_t(v))}, TickLabel(value, scale));
    });
}

// Counterpart of DrawXAxis with ticks pointing left: u for minor and 2u for major ticks, with
// labels ending 3u from the axis.
void ChartPlotItem::DrawYAxis(const AxisScale &scale, std::int32_t u) {
    GraphicsWindow &window = *PlotWindow();
    const std::int32_t left = inner_.left;
    std::int32_t y = 0;
    if (axes_.yMin <= 0.0 && 0.0 <= axes_.yMax && DeviceY(0.0, false, y)) {
        SurfaceStyle::SetLineWidth(window, 1);
        window.MoveTo({left, y});
        window.LineTo({inner_.right, y});
    }
    AxisScale minor = scale;
    minor.ChooseStep(16, true);
    minor.Ticks();
    SurfaceStyle::SetLineWidth(window, 0);
    ForEachTick(minor, [&](double value) {
        if (!DeviceY(value, false, y))
            return;
        window.MoveTo({left, y});
        window.LineTo({Saturate(std::int64_t(left) - u), y});
    });
    SurfaceStyle::SetLineWidth(window, 1);
    SurfaceStyle::SetTextAlign(window, DrawingStyle::AlignCentre, DrawingStyle::AlignRight);
    ForEachTick(scale, [&](double value) {
        if (!DeviceY(value, false, y))
            return;
        window.MoveTo({left, y});
        window.LineTo({Saturate(std::int64_t(left) - 2 * std::int64_t(u)), y});
        window.Text({Saturate(std::int64_t(left) - 3 * std::int64_t(u)), y}, TickLabel(value, scale));
    });
}

// Uses the inner rectangle set by DrawAxes, which also removes any clip, so it has to be called
// after it.
void ChartPlotItem::ClipToAxes() {
    if (GraphicsWindow *window = PlotWindow())
        window->SetClip(&inner_);
}

void ChartPlotItem::RemoveClip() {
    if (GraphicsWindow *window = PlotWindow())
        window->SetClip(nullptr);
}

// Tests the bounding box only, so a segment that passes just beyond a corner still counts as
// inside. With both axes 0 to 10, the one from (-8, 5) to (2, 15) misses the area but is not
// rejected; the clip hides it.
bool ChartPlotItem::SegmentOutside(double x0, double y0, double x1, double y1) const {
    double left = std::min(x0, x1);
    double right = std::max(x0, x1);
    double low = std::min(y0, y1);
    double high = std::max(y0, y1);
    if (XLog()) {
        left = LogOfMagnitude(left);
        right = LogOfMagnitude(right);
    }
    if (YLog()) {
        low = low == 0.0 ? -1e20 : std::log10(low);
        high = LogOfMagnitude(high);
    }
    return right < axes_.xMin || left > axes_.xMax || high < axes_.yMin || low > axes_.yMax;
}

void ChartPlotItem::SelectSeriesStyle(const ChartSeries &series) {
    GraphicsWindow &window = *PlotWindow();
    SurfaceStyle::SetColor(window, series.color);
    SurfaceStyle::SetDashPattern(window, series.lineStyle);
    SurfaceStyle::SetLineWidth(window, series.width);
}

// Draws two diagonals: size 3 at (50, 40) joins (47, 37) to (53, 43) and (47, 43) to (53, 37). The
// pen ends on a corner of the cross, so a line going on from here has to move it first.
void ChartPlotItem::Cross(DevicePoint at) {
    GraphicsWindow &window = *PlotWindow();
    const std::int64_t size = markSize_;
    window.MoveTo({Saturate(at.x - size), Saturate(at.y - size)});
    window.LineTo({Saturate(at.x + size), Saturate(at.y + size)});
    window.MoveTo({Saturate(at.x - size), Saturate(at.y + size)});
    window.LineTo({Saturate(at.x + size), Saturate(at.y - size)});
}

// A segment wholly outside the axes is not drawn: the series moves on to the point, and the next
// segment starts there. A point without a device position draws neither mark nor segment.
void ChartPlotItem::DrawPoint(std::int32_t s, double x, double y, int flags) {
    ChartSeries &series = series_[std::size_t(s)];
    // The caller's flags are cut down to what the series' style allows: line and mark asked of a
    // line-only series leave the line.
    flags &= series.style;
    // Points outside the axes or without a device position count as well, in data units. A NaN
    // leaves the extremes unchanged, because std::min and std::max keep their first argument when
    // the comparison is false.
    seenXMin_ = std::min(seenXMin_, x);
    seenXMax_ = std::max(seenXMax_, x);
    series.yMin = std::min(series.yMin, y);
    series.yMax = std::max(series.yMax, y);
    const bool outside = SegmentOutside(series.lastX, series.lastY, x, y);
    // From here on the last point equals the new one, so the start position computed below is that
    // of the new point as well.
    if (outside) {
        series.started = 1;
        series.lastX = x;
        series.lastY = y;
    }
    GraphicsWindow &window = *PlotWindow();
    DevicePoint to;
    DevicePoint from;
    const bool toPlaced = ToDevice(x, y, true, to);
    const bool fromPlaced = ToDevice(series.lastX, series.lastY, true, from);
    if (flags & DrawMark) {
        if (s != currentSeries_)
            SelectSeriesStyle(series);
        currentSeries_ = s;
        if (toPlaced)
            Cross(to);
        penAway_ = true;
        // The cross has moved the pen, so it is put back at the last point for the segment that
        // may follow.
        if ((flags & DrawLine) && fromPlaced) {
            window.MoveTo(from);
            penAway_ = false;
        }
    }
    if ((flags & DrawLine) && series.started) {
        // A point that cannot be placed leaves a gap on both sides: the segment to it is skipped
        // here, and so is the next one, whose start it is.
        if (outside || !toPlaced || !fromPlaced) {
            penAway_ = true;
        } else {
            // Another series has used the window since, so both its style and its pen position are
            // of no use to this one.
            if (s != currentSeries_) {
                SelectSeriesStyle(series);
                penAway_ = true;
            }
            // Joined segments need only one move. For points A, B and C inside the axes of a
            // line-only series, A is just stored, B moves to A and draws to B, and C only draws on
            // from B.
            if (penAway_)
                window.MoveTo(from);
            window.LineTo(to);
            penAway_ = false;
            currentSeries_ = s;
        }
    }
    series.started = 1;
    series.lastX = x;
    series.lastY = y;
}

void ChartPlotItem::BreakSeries(std::int32_t s) { series_[std::size_t(s)].started = 0; }

// Call it after the points: the y range printed is what DrawPoint has gathered, not the axis
// range, and a series without points would show its inverted starting values.
void ChartPlotItem::DrawLegend() {
    CaptionWindow *caption = Caption();
    if (!caption)
        return;
    for (const ChartSeries &series : series_) {
        caption->SetOverrideColor(series.color);
        caption->WriteLine(String("  ") + series.name);
        caption->LineStyleEntry(series.lineStyle, series.width, series.color);
        caption->WriteLine(String("    ") + RangeNumber(series.yMin) + RangeSeparator.Text() +
                           RangeNumber(series.yMax));
    }
}

// Prints the x extremes of the points of all series since Draw, so it too belongs after them.
void ChartPlotItem::WriteXRange() {
    if (CaptionWindow *caption = Caption())
        caption->WriteLine(String("    ") + RangeNumber(seenXMin_) + RangeSeparator.Text() +
                           RangeNumber(seenXMax_));
}

// An automatic limit is listed by its word, whatever value is still stored behind the flag.
void ChartPlotItem::ListLimit(Console &console, const char *label, double limit, std::uint8_t fixed) {
    console << label << (fixed ? RealToString(limit, 1, 5) : String(AutoText.Text())) << "\n";
}

void ChartPlotItem::List(Console &console) {
    // Indexed by the style value, with "default" for 0.
    static const Message *const styleNames[] = {&DefaultText, &KwLine, &KwMark, &KwBoth};
    ListLimit(console, XMinimumLabel.Text(), xMin_, xMinFixed_);
    ListLimit(console, XMaximumLabel.Text(), xMax_, xMaxFixed_);
    ListLimit(console, YMinimumLabel.Text(), yMin_, yMinFixed_);
    ListLimit(console, YMaximumLabel.Text(), yMax_, yMaxFixed_);
    console << XLogLabel << OnOffText(XLog()) << "\n" << YLogLabel << OnOffText(YLog()) << "\n";
    console << XLabelLabel << xLabel_ << "\n" << YLabelLabel << yLabel_ << "\n";
    // Listed by axis, x0 with x1 and then y0 with y1, whereas the position option reads corner by
    // corner.
    console << XPositionLabel << "(" << RealToString(frameX0_, 0, 2) << "," << RealToString(frameX1_, 0, 2)
            << ")\n";
    console << YPositionLabel << "(" << RealToString(frameY0_, 0, 2) << "," << RealToString(frameY1_, 0, 2)
            << ")\n";
    // A style byte above 3, which Restore could have read, is listed as "both" instead of indexing
    // past the table.
    console << StyleLabel << *styleNames[std::min<std::uint8_t>(defaultStyle_, StyleBoth)] << "\n";
}

// The order is the file format and Restore must follow it exactly. After the base data and the two
// labels come six flag bytes, four doubles, four floats and the style byte. The flags go axis by
// axis, but the limits go minima first.
void ChartPlotItem::Save(File &stream) {
    PlotItem::Save(stream);
    WriteStringToStream(stream, xLabel_);
    WriteStringToStream(stream, yLabel_);
    for (std::uint8_t flag : {xMinFixed_, xMaxFixed_, yMinFixed_, yMaxFixed_, xLog_, yLog_})
        stream.WriteU8(flag);
    for (double limit : {xMin_, yMin_, xMax_, yMax_})
        stream.WriteF64(limit);
    for (float fraction : {frameX0_, frameY0_, frameX1_, frameY1_})
        stream.WriteF32(fraction);
    stream.WriteU8(defaultStyle_);
}

// Reads in the order Save writes; a field added, dropped or moved in only one of the two would
// shift every value after it.
void ChartPlotItem::Restore(File &stream) {
    PlotItem::Restore(stream);
    ReadStringFromStream(stream, xLabel_);
    ReadStringFromStream(stream, yLabel_);
    for (std::uint8_t *flag : {&xMinFixed_, &xMaxFixed_, &yMinFixed_, &yMaxFixed_, &xLog_, &yLog_})
        *flag = stream.ReadU8();
    for (double *limit : {&xMin_, &yMin_, &xMax_, &yMax_})
        *limit = stream.ReadF64();
    for (float *fraction : {&frameX0_, &frameY0_, &frameX1_, &frameY1_})
        *fraction = stream.ReadF32();
    defaultStyle_ = stream.ReadU8();
}

// An item that is not a chart passes on only what the base class copies. Series, pixel rectangles
// and axis ranges are not copied, since they belong to a drawing in progress. A new setting must
// be added here by hand, as well as in Save and Restore.
void ChartPlotItem::CopyFrom(PlotItem &other) {
    PlotItem::CopyFrom(other);
    auto *chart = dynamic_cast<ChartPlotItem *>(&other);
    if (!chart)
        return;
    xLabel_ = chart->xLabel_;
    yLabel_ = chart->yLabel_;
    xMinFixed_ = chart->xMinFixed_;
    xMaxFixed_ = chart->xMaxFixed_;
    yMinFixed_ = chart->yMinFixed_;
    yMaxFixed_ = chart->yMaxFixed_;
    xLog_ = chart->xLog_;
    yLog_ = chart->yLog_;
    xMin_ = chart->xMin_;
    yMin_ = chart->yMin_;
    xMax_ = chart->xMax_;
    yMax_ = chart->yMax_;
    frameX0_ = chart->frameX0_;
    frameY0_ = chart->frameY0_;
    frameX1_ = chart->frameX1_;
    frameY1_ = chart->frameY1_;
    defaultStyle_ = chart->defaultStyle_;
}
