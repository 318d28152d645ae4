/*
 * Builds the plane's fluid maps. BuildDisplayList copies the interior cells out of the fluid, asks
 * the derived item for the range of its quantity, makes a FluidColourScale from that range and the
 * item's colours, and adds one filled rectangle per cell. The cells are gathered first because the
 * range must be known before the first one can be coloured. The scale turns a value into a bin a
 * tenth of a unit wide, and the bin into a mix of two neighbouring colours.
 */
#include "modelplot2d/fluid/FluidScalarPlotItem.h"

#include "fluid/FluidState.h"
#include "graph/charts/AxisScale.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model/cycle/FluidDrawSinks.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "modelplot/ModelItemKeyword.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plot2d {

namespace {

const Keyword KwFluidPorosity("fluidporosity", ModelItemCategory);
const Keyword KwFluidPressure("fluidpressure", ModelItemCategory);
const GeneralMessage FluidPorosityName("Fluid Porosity");
const GeneralMessage FluidPressureName("Fluid Pressure");
const GeneralMessage ScanningText("<< Scanning fluid cell>>");

// A bin index as a 64-bit integer: beyond the axis scale's limit (or not finite) it is held at the
// limit, so that sums of indices stay exact.
std::int64_t Index(double index) {
    // The comparison is negated so that a NaN, which fails it, goes to the lower limit and does
    // not reach the integer cast.
    if (!(index >= -AxisScale::TickIndexLimit))
        return std::int64_t(-AxisScale::TickIndexLimit);
    return std::int64_t(std::min(index, AxisScale::TickIndexLimit));
}

class CellCollector : public FluidCellValueSink {
public:
    void Cell(const FluidCellValue &cell) override { cells.push_back(cell); }
    std::vector<FluidCellValue> cells;
};

} // namespace

// The maximum is raised to the minimum when it lies below it, because std::clamp in Bin needs
// ordered bounds. For the range 0 .. 1 the first tick is 0 and the last is 10, so the bins run
// from -1 to 11; two colours get the breakpoints -1 and 11, three get -1, 5 and 11.
FluidColourScale::FluidColourScale(double minimum, double maximum, std::vector<::Color> colours)
    : minimum_(minimum), maximum_(std::max(minimum, maximum)), colours_(std::move(colours)) {
    if (colours_.size() > MaxColours)
        colours_.resize(MaxColours);
    AxisScale axis(minimum_, maximum_);
    axis.step = Step;
    axis.Ticks();
    lowest_ = Index(axis.first) - 1;
    highest_ = Index(std::floor(maximum_ / Step)) + 1;
    const std::int64_t span = highest_ - lowest_;
    const std::size_t n = colours_.size();
    // A single colour has no interval, and n - 1 would be a division by 0, so its breakpoint is
    // simply the lowest bin.
    for (std::size_t i = 0; i < n; ++i)
        breakpoints_.push_back(n == 1 ? lowest_
                                      : lowest_ + std::int64_t(double(span) / double(n - 1) * double(i)));
}

// Truncation gives a first guess and the loop steps down until the bin's tick lies below the
// value. On 0 .. 1, the value 0.5 starts at 5, whose tick equals it, and ends at 4; 0 ends at -1.
// Truncation rounds a negative value up, so -0.25, in a range that holds it, starts at -2 and ends
// at -3.
std::int64_t FluidColourScale::Bin(double value) const {
    const double v = std::isnan(value) ? minimum_ : std::clamp(value, minimum_, maximum_);
    std::int64_t f = Index(std::trunc(v / Step));
    while (f > lowest_ && double(f) * Step >= v)
        --f;
    return std::clamp(f, lowest_, highest_ - 1);
}

::Color FluidColourScale::ColourOf(double value) const {
    if (colours_.empty())
        return ::Color();
    if (colours_.size() == 1)
        return colours_.front();
    const std::int64_t f = Bin(value);
    std::size_t i = 0;
    // The search stops at the last interval without testing it, so i + 1 stays a valid index. A
    // bin on a shared breakpoint takes the lower interval with t = 1, which is the same colour as
    // the upper one with t = 0.
    while (i + 2 < colours_.size() && !(breakpoints_[i] <= f && f <= breakpoints_[i + 1]))
        ++i;
    // With more colours than bins, neighbouring breakpoints can coincide; a zero width takes the
    // lower colour instead of dividing by 0. For 0.5 on 0 .. 1 with two colours, bin 4 lies 5 of
    // 12 bins along, so t is about 0.42.
    const std::int64_t width = breakpoints_[i + 1] - breakpoints_[i];
    const float t = width == 0 ? 0.0f : float(double(f - breakpoints_[i]) / double(width));
    const ::Color &a = colours_[i], &b = colours_[i + 1];
    const auto channel = [t](std::uint8_t from, std::uint8_t to) {
        return (float(from) + (float(to) - float(from)) * t) / 255.0f;
    };
    return ::Color::Make(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
                         channel(a.gray, b.gray));
}

FluidScalarPlotItem::FluidScalarPlotItem(ModelView *view, bool prototype, const ::Color &low,
                                         const ::Color &high)
    : Item3D(view, prototype) {
    // A prototype gets neither the colours nor the listener, so this class does not tie it to the
    // fluid's changes.
    if (prototype)
        return;
    SetColor(0, low);
    SetColor(1, high);
    SetOutline(true);
    AddFluidCellListener(ChangeListener(), 0);
}

void FluidScalarPlotItem::BuildDisplayList() {
    // Clearing comes before the early return, so a missing or empty grid leaves no rectangles from
    // an earlier build.
    PlaneList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    FluidModel *fluid = ModelState::Instance().fluidModel;
    CellCollector collected;
    if (!fluid || !fluid->ForEachInteriorCell(collected) || collected.cells.empty())
        return;
    double minimum = 0.0, maximum = 0.0;
    ValueRange(collected.cells, minimum, maximum);
    std::vector<::Color> colours;
    for (std::int32_t i = 0; i < ColorCount(); ++i)
        colours.push_back(Color(i));
    const FluidColourScale scale(minimum, maximum, std::move(colours));
    for (const FluidCellValue &cell : collected.cells) {
        const float x = float(cell.centre.x), y = float(cell.centre.y);
        const float hx = float(cell.halfSize.x), hy = float(cell.halfSize.y);
        const Point2f corners[4] = {{x - hx, y - hy}, {x + hx, y - hy}, {x + hx, y + hy}, {x - hx, y + hy}};
        PlaneList().AddPolygon(corners, 4, scale.ColourOf(CellValue(cell)), 0);
    }
}

FluidPorosityPlotItem::FluidPorosityPlotItem(ModelView *view, bool prototype)
    : FluidScalarPlotItem(view, prototype, NamedColors::At(NamedColors::Green),
                          NamedColors::At(NamedColors::Yellow)) {}

String FluidPorosityPlotItem::Name() { return String(FluidPorosityName.Text()); }

std::unique_ptr<PlotItem> FluidPorosityPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                   ModelView *view) {
    return MatchesKeyword(KwFluidPorosity, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> FluidPorosityPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<FluidPorosityPlotItem>(view);
}

double FluidPorosityPlotItem::CellValue(const FluidCellValue &cell) { return cell.porosity; }

// The range is fixed and the cells are ignored, so with the same colours a given porosity looks
// the same at every build.
void FluidPorosityPlotItem::ValueRange(const std::vector<FluidCellValue> &, double &minimum,
                                       double &maximum) {
    minimum = 0.0;
    maximum = 1.0;
}

FluidPressurePlotItem::FluidPressurePlotItem(ModelView *view, bool prototype)
    : FluidScalarPlotItem(view, prototype, NamedColors::At(NamedColors::Yellow),
                          NamedColors::At(NamedColors::Red)) {}

String FluidPressurePlotItem::Name() { return String(FluidPressureName.Text()); }

std::unique_ptr<PlotItem> FluidPressurePlotItem::CreateFromKeyword(Command &command, int *position,
                                                                   ModelView *view) {
    return MatchesKeyword(KwFluidPressure, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> FluidPressurePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<FluidPressurePlotItem>(view);
}

double FluidPressurePlotItem::CellValue(const FluidCellValue &cell) { return cell.pressure; }

// A cell whose pressure is not a number leaves the range as it is.
void FluidPressurePlotItem::ValueRange(const std::vector<FluidCellValue> &cells, double &minimum,
                                       double &maximum) {
    // The range starts inverted so that the first pressure, if within these bounds, replaces both
    // ends. The running value must stay the first argument of std::min and std::max, since they
    // return the first when a comparison with NaN fails. If every pressure is NaN the range stays
    // inverted, which the colour scale's constructor puts right.
    minimum = 1e20;
    maximum = -1e20;
    for (const FluidCellValue &cell : cells) {
        minimum = std::min(minimum, CellValue(cell));
        maximum = std::max(maximum, CellValue(cell));
    }
}

} // namespace plot2d
