#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/items/PlotItem.h"
#include "graph/style/LineStyle.h"

#include <cstdint>
#include <vector>

class AxisScale;

// One plotted table or history of the drawing in progress.
struct ChartSeries {
    String name;
    std::uint32_t color = 0;
    LineStyle lineStyle;
    std::int32_t width = 0;
    // Bit 0 line, bit 1 mark.
    std::uint8_t style = 1;
    // A previous point exists.
    std::uint8_t started = 0;
    double lastX = 0.0;
    double lastY = 0.0;
    double yMin = 1e20;
    double yMax = -1e20;
};

// The base of the x-y charts: axis limits, logarithmic axes, labels, the chart's frame inside the
// plot window and the default style; it lays out and draws the axes and draws the points of its
// series, clipped to the axes. Charts draw in the plot window's device coordinates.
class ChartPlotItem : public PlotItem {
public:
    // A limit left automatic: the single-precision 1e20, negated for minima.
    static constexpr double AutoLimit = double(1e20f);
    static constexpr std::int32_t NoSeries = 0xFFFF;
    enum Style : std::uint8_t { StyleDefault = 0, StyleLine = 1, StyleMark = 2, StyleBoth = 3 };
    enum PointFlags : int { DrawLine = 1, DrawMark = 2 };

    struct Range {
        double xMin;
        double yMin;
        double xMax;
        double yMax;
    };
    enum Limit : int { XMin, YMin, XMax, YMax };
    // The chart's place in the plot window, fractions of it.
    struct FrameFractions {
        float x0;
        float y0;
        float x1;
        float y1;
    };

    // Series without a style of their own take the default style.
    ChartPlotItem(ModelView *view, bool prototype, std::uint8_t defaultStyle = StyleLine);

    ::Color FirstColor() override;
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void List(Console &console) override;
    void CopyFrom(PlotItem &other) override;
    // The base drawing, then the series and the seen x range are cleared.
    void Draw() override;
    // The base options, then the chart's; 3 when the token is neither.
    int Parse(Command &command, int *position) override;

    // A minimum below -9.9e19 or a maximum above 9.9e19 makes that limit automatic.
    void SetXLimits(double min, double max);
    void SetYLimits(double min, double max);
    // Fractions of the plot window, the lower ends raised to 0 and the upper lowered to 1.
    void SetFrame(float x0, float y0, float x1, float y1);
    // The limit's value is kept: a limit fixed again keeps where it was.
    void SetLimitFixed(Limit limit, bool fixed);
    void SetLog(bool x, bool y);
    void SetXLabel(const String &label);
    void SetYLabel(const String &label);
    void SetDefaultStyle(std::uint8_t style);

    double LimitValue(Limit limit) const;
    bool LimitFixed(Limit limit) const;
    FrameFractions Frame() const { return {frameX0_, frameY0_, frameX1_, frameY1_}; }

    bool XLog() const { return xLog_ != 0; }
    bool YLog() const { return yLog_ != 0; }
    const String &XLabel() const { return xLabel_; }
    const String &YLabel() const { return yLabel_; }
    std::uint8_t DefaultStyle() const { return defaultStyle_; }
    // The ranges of the drawing in progress (log10 values on a logarithmic axis).
    const Range &Axes() const { return axes_; }
    const DeviceRect &FramePx() const { return framePx_; }
    const DeviceRect &Inner() const { return inner_; }
    std::int32_t SeriesCount() const { return std::int32_t(series_.size()); }
    const ChartSeries &Series(std::int32_t s) const { return series_[std::size_t(s)]; }

protected:
    // Style 0 takes the default style; answers the series' index.
    std::int32_t AddSeries(const String &name, std::uint8_t style, std::uint32_t color,
                           const LineStyle &lineStyle, std::int32_t width);
    // The series of the item's entry n: in colour n, or on a monochrome view in black with the dash
    // pattern and width of colour n's grey.
    std::int32_t AddEntrySeries(std::int32_t n, const String &name, std::uint8_t style);
    // The range with the fixed limits in place of its ends.
    Range WithFixedLimits(Range range) const;
    void SetupFrame(const Range &range);
    void DrawAxes(std::uint32_t color);
    void ClipToAxes();
    void RemoveClip();
    void DrawPoint(std::int32_t s, double x, double y, int flags);
    // The next point of the series starts a new polyline.
    void BreakSeries(std::int32_t s);
    void DrawLegend();
    void WriteXRange();
    // False when the point has no finite device position inside the 32-bit range: it is then
    // outside the drawing.
    bool ToDevice(double x, double y, bool applyLog, DevicePoint &point) const;
    bool DeviceX(double x, bool applyLog, std::int32_t &deviceX) const;
    bool DeviceY(double y, bool applyLog, std::int32_t &deviceY) const;
    // The series' style, or the default style when it has none.
    std::uint8_t EffectiveStyle(std::uint8_t style) const { return style ? style : defaultStyle_; }

private:
    struct Fonts {
        std::int32_t height;
        std::int32_t averageWidth;
        std::int32_t zeroWidth;
    };
    // "automatic" or a real, into one limit.
    static void ReadLimit(Command &command, int *position, double &limit, std::uint8_t &fixed,
                          double automatic);
    Fonts SelectAxisFont();
    // Zero line, minor and major ticks and labels of one axis.
    void DrawXAxis(const AxisScale &scale, std::int32_t v);
    void DrawYAxis(const AxisScale &scale, std::int32_t u);
    // True when the segment's bounding box lies wholly outside the axis ranges.
    bool SegmentOutside(double x0, double y0, double x1, double y1) const;
    void SelectSeriesStyle(const ChartSeries &series);
    void Cross(DevicePoint at);
    void ListLimit(Console &console, const char *label, double limit, std::uint8_t fixed);

    std::vector<ChartSeries> series_;
    String xLabel_;
    String yLabel_;
    std::uint8_t xMinFixed_ = 0;
    std::uint8_t xMaxFixed_ = 0;
    std::uint8_t yMinFixed_ = 0;
    std::uint8_t yMaxFixed_ = 0;
    std::uint8_t xLog_ = 0;
    std::uint8_t yLog_ = 0;
    double xMin_ = -AutoLimit;
    double yMin_ = -AutoLimit;
    double xMax_ = AutoLimit;
    double yMax_ = AutoLimit;
    Range axes_{0.0, 0.0, 0.0, 0.0};
    float frameX0_ = 0.0f;
    float frameY0_ = 0.0f;
    float frameX1_ = 1.0f;
    float frameY1_ = 1.0f;
    DeviceRect framePx_;
    DeviceRect inner_;
    std::int32_t currentSeries_ = NoSeries;
    // The pen is not at the last point of the current series: the next segment moves it first.
    bool penAway_ = true;
    std::int32_t markSize_ = 1;
    std::uint8_t defaultStyle_;
    double seenXMin_ = 1e20;
    double seenXMax_ = -1e20;
};
