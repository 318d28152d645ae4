#pragma once

#include "model2d/space/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace model2d {

namespace raster {

// The grid line at or below the coordinate; -1 for one below the grid's range of lines or no number, the
// largest line for one above it (a wall driven far away stays a number the walk leaves out).
inline int32_t Line(double at, double low, double size) {
    const double line = std::floor((at - low) / size);
    if (!(line >= -1.0))
        return -1;
    return line < 2147483646.0 ? static_cast<int32_t>(line) : 2147483646;
}

} // namespace raster

// The cells of the grid a segment's line crosses (A to B, of some length): along a flat segment column
// by column, along a steep one row by row, the cross line at the lower edge and at most one more from
// the upper edge; cells past the grid are left out. The cells at the two end lines may lie just beyond
// the end points. Walks the columns (major axis 0) or rows (major axis 1) the segment spans, entering at each
// the cross line of the segment's line at its lower edge and, from its upper edge, at most one more.
template <class Enter>
void RasterSegment(const CellGrid &grid, const Vector2D &a, const Vector2D &b, Enter enter) {
    const double s = grid.cellSize;
    const Vector2D d = b - a;
    const int major = std::abs(d.y) <= std::abs(d.x) ? 0 : 1;
    const int minor = 1 - major;
    const double lowAt[2] = {grid.low.x, grid.low.y};
    const int32_t count[2] = {grid.nx, grid.ny};
    const double from[2] = {a.x, a.y};
    const double to[2] = {b.x, b.y};
    const double slope = (minor == 1 ? d.y : d.x) / (major == 0 ? d.x : d.y);
    int32_t low = raster::Line(from[major], lowAt[major], s);
    int32_t high = raster::Line(to[major], lowAt[major], s);
    if (low > high)
        std::swap(low, high);
    if (high < 0 || low >= count[major])
        return;
    low = std::max(low, 0);
    high = std::min(high, count[major] - 1);
    const auto cross = [&](int32_t line) {
        const double edge = lowAt[major] + line * s;
        return raster::Line((edge - from[major]) * slope + from[minor], lowAt[minor], s);
    };
    const auto cell = [&](int32_t line, int32_t across) {
        return major == 0 ? line + grid.nx * across : across + grid.nx * line;
    };
    for (int32_t line = low; line <= high; ++line) {
        const int32_t first = cross(line);
        if (first < 0 || first >= count[minor])
            continue;
        enter(cell(line, first));
        const int32_t atUpper = cross(line + 1);
        const int32_t second = first + 1 < atUpper ? first + 1 : atUpper;
        if (second >= 0 && second < count[minor])
            enter(cell(line, second));
    }
}

} // namespace model2d
