#pragma once

// What the measurement histories of both programs share, over the regions of a dimension D: the
// target named after the quantity, and the value of a code.

#include "kernel/commands/Command.h"
#include "model/measures/MeasureListOf.h"

#include <cstdint>

// Reads "id"; raises "Must specify circle ID number" without it.
void RequireHistoryMeasureId(Command &command);
[[noreturn]] void RaiseNoHistoryMeasure(int32_t id);

// "id" n and the region with that id; raises "Measure %1 does not exist" for an id no region has.
template <class D> typename D::Measure &HistoryMeasureOf(Command &command) {
    RequireHistoryMeasureId(command);
    const int32_t id = command.Int();
    typename D::Measure *measure = FindMeasureOf<D>(id);
    if (measure == nullptr)
        RaiseNoHistoryMeasure(id);
    return *measure;
}

namespace measurehistory {

enum Code { Porosity = 1, Coordination, Sliding, FirstStress, FirstStrainRate = 13, FirstStrain = 22 };

// Row and column of the nine stress codes and of the nine strain-rate codes, in code order; the
// plane's tables hold the first four of each.
struct Component {
    int row;
    int column;
};
inline constexpr Component StressComponents[] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 2},
                                                 {1, 2}, {2, 1}, {0, 2}, {2, 0}};
inline constexpr Component StrainRateComponents[] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 2},
                                                     {2, 1}, {1, 2}, {0, 2}, {2, 0}};

inline double TensorAt(const double (&tensor)[3][3], const Component &c) { return tensor[c.row][c.column]; }
inline double TensorAt(const double (&tensor)[4], const Component &c) { return tensor[2 * c.row + c.column]; }

} // namespace measurehistory

// The quantity of the code, each computed first (a stress with the porosity it needs); the strain
// codes and codes of no table give 0.
template <class M> double SampleMeasure(M &measure, int32_t code) {
    using namespace measurehistory;
    switch (code) {
    case Porosity:
        measure.ComputePorosity();
        return measure.porosity;
    case Coordination:
        measure.ComputeCoordination();
        return measure.coordination;
    case Sliding:
        measure.ComputeSlidingFraction();
        return measure.slidingFraction;
    default:
        break;
    }
    if (code >= FirstStress && code < FirstStrainRate) {
        measure.ComputePorosity();
        measure.ComputeStress();
        return TensorAt(measure.stress, StressComponents[code - FirstStress]);
    }
    if (code >= FirstStrainRate && code < FirstStrain) {
        measure.ComputeStrainRate();
        return TensorAt(measure.strainRate, StrainRateComponents[code - FirstStrainRate]);
    }
    return 0.0;
}
