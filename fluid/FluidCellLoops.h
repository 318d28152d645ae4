#pragma once

#include "fluid/FluidModelOf.h"
#include "model/cycle/CycleThreads.h"

// The per-cell loops of the solve. An operation given to ForCells writes only its own cell and reads
// nothing another call writes, so sharing its lines among the cycle's threads changes no value.

// Products left to right from 1, which changes no bit: dx dy dz, and dy dz, dx dz, dx dy.
template <class D> double FluidModelOf<D>::CellVolume() const {
    double volume = 1.0;
    for (int axis = 0; axis < Axes; ++axis)
        volume *= size[axis];
    return volume;
}

template <class D> double FluidModelOf<D>::FaceArea(int axis) const {
    double area = 1.0;
    for (int b = 0; b < Axes; ++b)
        if (b != axis)
            area *= size[b];
    return area;
}

template <class D>
template <class Operation>
void FluidModelOf<D>::ForCells(FluidCellRange range, Operation operation, bool shared) {
    const int32_t from = range == FluidCellRange::Interior ? 1 : 0;
    const int32_t beyond = range == FluidCellRange::All ? 1 : 0;
    int32_t first[3] = {0, 0, 0}, last[3] = {0, 0, 0};
    for (int axis = 0; axis < Axes; ++axis) {
        first[axis] = from;
        last[axis] = count[axis] + beyond;
    }
    const int32_t rows = last[1] - first[1] + 1;
    const int64_t lines = int64_t(rows) * (last[2] - first[2] + 1);
    const auto line = [&](int64_t n) {
        const int32_t j = first[1] + static_cast<int32_t>(n % rows),
                      k = first[2] + static_cast<int32_t>(n / rows);
        for (int32_t i = first[0]; i <= last[0]; ++i)
            operation(i, j, k);
    };
    const std::size_t total =
        static_cast<std::size_t>(lines) * static_cast<std::size_t>(last[0] - first[0] + 1);
    if (shared && InCycleTeam() && PassThreads(total) > 1) {
#pragma omp taskloop num_tasks(TaskloopTasks(static_cast <std::size_t>(lines), 1)) default(shared)
        for (int64_t n = 0; n < lines; ++n)
            line(n);
    } else {
        for (int64_t n = 0; n < lines; ++n)
            line(n);
    }
}
