#pragma once

#include "modelplot/vectors/VectorKindOf.h"
#include "modelplot2d/vectors/ModelVectorPlotItem.h"

#include <cstdint>

namespace plot2d {

// "velocity": the disks' velocities and the velocities of the walls' nodes.
class VelocityPlotItem : public VectorKindOf<VelocityPlotItem, ModelVectorPlotItem, VelocityKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector2D NodeVector(const model2d::WallNode &node) override;
    Vector2D BallVector(const model2d::Ball &ball) override;
};

// "displacement": the disks' displacements.
class DisplacementPlotItem
    : public VectorKindOf<DisplacementPlotItem, ModelVectorPlotItem, DisplacementKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector2D BallVector(const model2d::Ball &ball) override;
};

// "extra i j": two of each disk's extra values as x and y.
class ExtraVectorPlotItem : public ExtraVectorKindOf<ExtraVectorPlotItem, ModelVectorPlotItem, 2> {
public:
    ExtraVectorPlotItem(ModelView *view, bool prototype = false, std::int32_t i = 0, std::int32_t j = 0)
        : ExtraVectorKindOf(view, prototype, {i, j}) {}

    Vector2D BallVector(const model2d::Ball &ball) override;
};

// A disk without a thermal record has the value 0.
// "temperature": each disk's temperature as a disc.
class TemperaturePlotItem : public VectorKindOf<TemperaturePlotItem, ModelVectorPlotItem, TemperatureKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector2D BallVector(const model2d::Ball &ball) override;
};

// "pob": each disk's net heat flow as a disc; the walls' nodes add discs of 0.
class PobPlotItem : public VectorKindOf<PobPlotItem, ModelVectorPlotItem, PobKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector2D BallVector(const model2d::Ball &ball) override;
};

} // namespace plot2d
