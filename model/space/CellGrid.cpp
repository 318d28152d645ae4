#include "model/space/CellGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Along a box far longer than it is wide the quotient can pass any integer; a thin axis then counts
// 0, and the long one is counted again.
int32_t Count(double length, double size) {
    return static_cast<int32_t>(
        std::min(std::floor(length / size), double(std::numeric_limits<int32_t>::max())));
}

} // namespace

int32_t CellListCount(int32_t maxBalls) { return maxBalls != 0 ? std::max(maxBalls / 5, 16) : 500; }

bool LayOutGrid(const Vector3D &low, const Vector3D &high, double tolerance, int32_t listCount,
                CellGrid &grid) {
    const Vector3D size = high - low;
    if (size.x < 0.0 || size.y < 0.0 || size.z < 0.0)
        return false;
    if (size.x * size.y * size.z <= 0.0 || tolerance <= 0.0)
        return false;
    const double lx = 1.1 * (size.x + 2.0 * tolerance);
    const double ly = 1.1 * (size.y + 2.0 * tolerance);
    const double lz = 1.1 * (size.z + 2.0 * tolerance);
    if (!std::isfinite(lx) || !std::isfinite(ly) || !std::isfinite(lz))
        return false;
    // The product may overflow where the lengths do not: then the roots are taken first.
    const double volume = lx * ly * lz;
    double s = std::isfinite(volume) ? std::cbrt(volume / listCount)
                                     : std::cbrt(lx) * std::cbrt(ly) * std::cbrt(lz / listCount);
    int32_t nx = Count(lx, s);
    int32_t ny = Count(ly, s);
    int32_t nz = Count(lz, s);
    if (nx == 0) {
        s = std::sqrt(ly * lz / listCount);
        nx = 1;
        ny = Count(ly, s);
        nz = Count(lz, s);
    } else if (ny == 0) {
        s = std::sqrt(lx * lz / listCount);
        ny = 1;
        nx = Count(lx, s);
        nz = Count(lz, s);
    } else if (nz == 0) {
        s = std::sqrt(lx * ly / listCount);
        nz = 1;
        nx = Count(lx, s);
        ny = Count(ly, s);
    }
    if (nx == 0 || ny == 0 || nz == 0) {
        // Still a count of 0: the box is thin in two directions. One cell across both thin axes and
        // the lists along the long one keep every body inside the grid instead of forever outside.
        const double lengths[3] = {lx, ly, lz};
        const int longAxis = lx >= ly && lx >= lz ? 0 : ly >= lz ? 1 : 2;
        s = lengths[longAxis] / listCount;
        const int32_t along = std::clamp(Count(lengths[longAxis], s), 1, listCount);
        nx = longAxis == 0 ? along : 1;
        ny = longAxis == 1 ? along : 1;
        nz = longAxis == 2 ? along : 1;
    }
    grid.nx = nx;
    grid.ny = ny;
    grid.nz = nz;
    grid.cellCount = nx * ny * nz;
    grid.cellSize = s * std::max({lx / (nx * s), ly / (ny * s), lz / (nz * s)});
    grid.extent = Vector3D(nx, ny, nz) * grid.cellSize;
    const Vector3D centre = (low + high) * 0.5;
    grid.low = centre - grid.extent * 0.5;
    grid.high = centre + grid.extent * 0.5;
    return true;
}
