#pragma once

#include "fluid/FluidModelOf.h"
#include "model/cycle/FluidDrawSinks.h"

#include <algorithm>
#include <span>

// What the views read of the grid: its lines, its cells' velocities and their largest speed.

namespace fluiddisplay {

inline Vec3f Point(const double (&at)[3]) {
    return Vec3f(static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2]));
}

} // namespace fluiddisplay

// The planes from the stored centres, lines along z (x planes outer), then x (y outer), then y (z
// outer); then the twelve edges of each nonactive cell's box. In the plane the lines along y (the x
// planes), then along x; then the four edges of each nonactive cell.
template <class D> void FluidModelOf<D>::DrawGrid(FluidGridSink &sink, bool &nothingDrawn) {
    nothingDrawn = cells.empty() || !FluidSetupDone;
    if (nothingDrawn)
        return;
    std::vector<double> planes[3];
    for (int a = 0; a < Axes; ++a) {
        int32_t at[3] = {0, 0, 0};
        for (at[a] = 0; at[a] <= count[a] + 1; ++at[a])
            planes[a].push_back(At(at).centre.Component(a) - size[a] / 2.0);
        at[a] = count[a] + 1;
        planes[a].push_back(At(at).centre.Component(a) + size[a] / 2.0);
    }
    if constexpr (Axes == 2)
        planes[2].push_back(0.0);
    static constexpr int spaceOrder[] = {2, 0, 1}, planeOrder[] = {1, 0};
    const std::span<const int> alongs = Axes == 3 ? std::span<const int>(spaceOrder) : planeOrder;
    for (int along : alongs) {
        const int outer = (along + 1) % 3, inner = (along + 2) % 3;
        for (double o : planes[outer])
            for (double n : planes[inner]) {
                double from[3] = {}, to[3] = {};
                from[outer] = to[outer] = o;
                from[inner] = to[inner] = n;
                from[along] = planes[along].front();
                to[along] = planes[along].back();
                sink.AddLine(fluiddisplay::Point(from), fluiddisplay::Point(to), false);
            }
    }
    for (const Cell &cell : cells) {
        if (cell.type != FluidCellNonactive)
            continue;
        double low[3] = {}, high[3] = {};
        for (int a = 0; a < Axes; ++a) {
            low[a] = cell.centre.Component(a) - size[a] / 2.0;
            high[a] = low[a] + size[a];
        }
        // Along each axis, an edge at every corner of the other axes (in the plane the one other).
        for (int along = 0; along < Axes; ++along) {
            int others[2], n = 0;
            for (int step = 1; step <= 2; ++step)
                if ((along + step) % 3 < Axes)
                    others[n++] = (along + step) % 3;
            for (int corner = 0; corner < 1 << n; ++corner) {
                double from[3] = {}, to[3] = {};
                for (int o = 0; o < n; ++o)
                    from[others[o]] = to[others[o]] = corner >> o & 1 ? high[others[o]] : low[others[o]];
                from[along] = low[along];
                to[along] = high[along];
                sink.AddLine(fluiddisplay::Point(from), fluiddisplay::Point(to), true);
            }
        }
    }
}

template <class D> int FluidModelOf<D>::ForEachCellVelocity(FluidArrowSink &sink) {
    if (cells.empty())
        return 0;
    int32_t at[3];
    for (at[0] = 1; at[0] <= LastIndex(0); ++at[0])
        for (at[1] = 1; at[1] <= LastIndex(1); ++at[1])
            for (at[2] = Axes == 3 ? 1 : 0; at[2] <= LastIndex(2); ++at[2]) {
                const Cell &cell = At(at);
                Vector3D mean;
                for (int a = 0; a < Axes; ++a)
                    mean.Component(a) =
                        (Near(cell, a, -1).velocity.Component(a) + cell.velocity.Component(a)) / 2.0;
                Vector3D centre;
                for (int a = 0; a < Axes; ++a)
                    centre.Component(a) = cell.centre.Component(a);
                sink.DrawArrow(centre, mean);
            }
    return 1;
}

// The centre from the region's corner, so that an allocated grid shows before its set-up.
template <class D> bool FluidModelOf<D>::ForEachInteriorCell(FluidCellValueSink &sink) {
    if (!FluidGridReady || cells.empty())
        return false;
    FluidCellValue value;
    for (int a = 0; a < Axes; ++a)
        value.halfSize.Component(a) = size[a] / 2.0;
    int32_t at[3];
    for (at[0] = 1; at[0] <= LastIndex(0); ++at[0])
        for (at[1] = 1; at[1] <= LastIndex(1); ++at[1])
            for (at[2] = Axes == 3 ? 1 : 0; at[2] <= LastIndex(2); ++at[2]) {
                const Cell &cell = At(at);
                for (int a = 0; a < Axes; ++a)
                    value.centre.Component(a) = lower.Component(a) + (at[a] - 0.5) * size[a];
                value.porosity = cell.porosity;
                value.pressure = cell.pressure;
                sink.Cell(value);
            }
    return true;
}

// Over the faces 0..n in space, over every cell in the plane.
template <class D> double FluidModelOf<D>::MaxCellSpeed() const {
    if (!FluidSetupDone || cells.empty())
        return 0.0;
    double largest = 0.0;
    const int32_t beyond = Axes == 2 ? 1 : 0;
    int32_t at[3] = {0, 0, 0};
    for (at[2] = 0; at[2] <= LastIndex(2); ++at[2])
        for (at[1] = 0; at[1] <= LastIndex(1) + beyond; ++at[1])
            for (at[0] = 0; at[0] <= LastIndex(0) + beyond; ++at[0])
                largest = std::max(largest, cells[CellIndex(at[0], at[1], at[2])].velocity.Length());
    return largest;
}
