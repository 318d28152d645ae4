/*
 * Works out where a sheet of paper and the plot on it fall inside a window area, then draws both.
 * The drawing routine takes the area's client rectangle, has the geometry fitted to it and paints
 * the result, paper before plot so that the fill does not cover the outline.
 */
#include "gui/devices/PagePreview.h"

#include "graph/style/Color.h"
#include "graph/style/LineStyle.h"
#include "gui/windows/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Edge plus a truncated offset, kept inside 32 bits for any typed size.
std::int32_t Offset(std::int32_t edge, double offset) {
    // The sum is formed in 64 bits, so it cannot overflow before the clamp.
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(edge) + TruncateToDevice(offset),
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
} // namespace

PreviewRects PreviewGeometry(const DeviceRect &area, double width, double height, const PlotInches &plot) {
    const std::int32_t w = area.right - area.left;
    const std::int32_t h = area.bottom - area.top;
    std::int32_t paperWidth = w;
    std::int32_t paperHeight = h;
    // An area of 320 x 225 is wider (1.42) than paper of 8.5 x 11 (0.77), so the height stays 225
    // and the width becomes 225 * 8.5 / 11, rounded to 174.
    if (double(w) / h > width / height)
        paperWidth = std::int32_t(std::lround(h * width / height));
    else
        paperHeight = std::int32_t(std::lround(w * height / width));
    const DevicePoint centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const DeviceRect paper{centre.x - paperWidth / 2, centre.y - paperHeight / 2,
                           centre.x - paperWidth / 2 + paperWidth, centre.y - paperHeight / 2 + paperHeight};
    const auto x = [&](double inches) { return Offset(paper.left, inches * paperWidth / width); };
    // Inches count up from the paper's bottom while device rows count down, hence the minus.
    const auto y = [&](double inches) { return Offset(paper.bottom, -(inches * paperHeight / height)); };
    return {paper, {x(plot.left), y(plot.top), x(plot.right), y(plot.bottom)}};
}

void DrawPagePreview(Window &area, double width, double height, const PlotInches &plot) {
    area.ClearBackground();
    // Written as a negated test so that a NaN size is refused too.
    if (!(width > 0 && height > 0))
        return;
    const PreviewRects rects = PreviewGeometry(area.GetClientRect(), width, height, plot);
    area.SetColor(Color::Make(1.0f, 1.0f, 1.0f, 1.0f));
    area.FillRect(rects.paper);
    area.SetLineWidth(0);
    area.SetDashPattern(LineStyle::Predefined(0));
    area.SetColor(Color::Make(0.0f, 0.0f, 0.0f, 0.0f));
    area.Rectangle(rects.plot);
}
