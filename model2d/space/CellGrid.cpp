#include "model2d/space/CellGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model2d {

namespace {

// Along a box far longer than it is wide the quotient can pass any integer.
int32_t Count(double length, double size) {
    return static_cast<int32_t>(
        std::min(std::floor(length / size), double(std::numeric_limits<int32_t>::max())));
}

} // namespace

bool LayOutGrid(const Vector2D &low, const Vector2D &high, double tolerance, int32_t listCount, CellGrid &grid) {
    if (low.x > high.x || low.y > high.y)
        return false;
    const double h = high.y - low.y;
    const double w = high.x - low.x;
    if (h * w <= 0.0 || tolerance <= 0.0)
        return false;
    const double height = 1.1 * (h + 2.0 * tolerance);
    const double width = 1.1 * (w + 2.0 * tolerance);
    if (!std::isfinite(height) || !std::isfinite(width))
        return false;
    // The product may overflow where the lengths do not: then the roots are taken first.
    const double area = height * width;
    const double first = std::isfinite(area) ? std::sqrt(area / listCount)
                                             : std::sqrt(height) * std::sqrt(width / listCount);
    int32_t nx = Count(width, first);
    int32_t ny = Count(height, first);
    double s = 0.0;
    if (nx > 0 && ny > 0) {
        // Rounded quotients could ask for a cell more than the lists hold.
        while (static_cast<int64_t>(nx) * ny > listCount)
            (nx >= ny ? nx : ny) -= 1;
        s = std::max(width / nx, height / ny);
    } else if (nx > 0) {
        nx = listCount;
        ny = 1;
        s = width / listCount;
    } else {
        nx = 1;
        ny = listCount;
        s = height / listCount;
    }
    grid.nx = nx;
    grid.ny = ny;
    grid.cellCount = nx * ny;
    grid.cellSize = s;
    grid.extent = Vector2D(nx * s, ny * s);
    const Vector2D centre((low.x + high.x) / 2.0, (low.y + high.y) / 2.0);
    grid.low = Vector2D(centre.x - nx * s / 2.0, centre.y - ny * s / 2.0);
    grid.high = Vector2D(centre.x + nx * s / 2.0, centre.y + ny * s / 2.0);
    return true;
}

} // namespace model2d
