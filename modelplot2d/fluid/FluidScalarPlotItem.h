#pragma once

#include "graph/modelitems/Item3D.h"

#include <cstdint>
#include <vector>

struct FluidCellValue;

namespace plot2d {

// The colour scale of a fluid map: bins of a tenth of a unit from one below the first tick at or
// above the range's minimum to one above its maximum, the colours' breakpoints spread evenly over the
// bins, and a value's colour interpolated between the two colours about its bin (grey as well). Values
// are clamped into the range (a NaN takes the minimum) and bins are 64-bit, so that no value, however
// large, leaves the scale; with one colour every value takes it. A maximum below the minimum (a range
// of no cell with a value) is the minimum.
class FluidColourScale {
public:
    static constexpr double Step = 0.1;
    static constexpr std::size_t MaxColours = 16;

    FluidColourScale(double minimum, double maximum, std::vector<::Color> colours);

    std::int64_t Lowest() const { return lowest_; }
    std::int64_t Highest() const { return highest_; }
    const std::vector<std::int64_t> &Breakpoints() const { return breakpoints_; }
    // The bin f with f Step < v, within Lowest .. Highest - 1.
    std::int64_t Bin(double value) const;
    ::Color ColourOf(double value) const;

private:
    double minimum_;
    double maximum_;
    std::vector<::Color> colours_;
    std::int64_t lowest_ = 0;
    std::int64_t highest_ = 0;
    std::vector<std::int64_t> breakpoints_;
};

// The base of the plane's fluid maps: every interior cell of an allocated fluid grid as a filled
// rectangle, x outer, in the colour of its value on the item's colour scale (at most 16 colours),
// outlined. The scale is made again at every build; only the display-list item's record is saved.
// The item rebuilds when the fluid's cells change.
class FluidScalarPlotItem : public Item3D {
public:
    FluidScalarPlotItem(ModelView *view, bool prototype, const ::Color &low, const ::Color &high);

    std::uint8_t Dimension() override { return 2; }
    std::int32_t MaxColors() override { return std::int32_t(FluidColourScale::MaxColours); }
    bool HasScale() override { return false; }
    bool HasMaximum() override { return false; }
    bool HasRange() override { return false; }
    bool HasId() override { return false; }
    bool HasWireframe() override { return false; }
    bool HasTransparency() override { return false; }
    bool HasCuttingPlane() override { return false; }
    bool HasShade() override { return false; }
    bool HasNumShade() override { return false; }
    bool HasOutline() override { return false; }
    void BuildDisplayList() override;

    // The shown quantity of a cell, and the range of the colour scale over the cells.
    virtual double CellValue(const FluidCellValue &cell) = 0;
    virtual void ValueRange(const std::vector<FluidCellValue> &cells, double &minimum, double &maximum) = 0;
};

// "fluidporosity": the relaxed porosity the fluid's equations use, on the scale 0 .. 1, green to yellow.
class FluidPorosityPlotItem : public FluidScalarPlotItem {
public:
    static constexpr std::int32_t Type = 125;

    explicit FluidPorosityPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    double CellValue(const FluidCellValue &cell) override;
    void ValueRange(const std::vector<FluidCellValue> &cells, double &minimum, double &maximum) override;
};

// "fluidpressure": the cells' pressure, on the scale of its smallest to its largest, yellow to red.
class FluidPressurePlotItem : public FluidScalarPlotItem {
public:
    static constexpr std::int32_t Type = 126;

    explicit FluidPressurePlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    double CellValue(const FluidCellValue &cell) override;
    void ValueRange(const std::vector<FluidCellValue> &cells, double &minimum, double &maximum) override;
};

} // namespace plot2d
