#pragma once

#include "modelplot/vectors/ModelVectorPlotItem.h"
#include "modelplot/vectors/VectorKindOf.h"

#include <cstdint>

// "velocity": the balls' velocities and, at the walls' vertices, v + w x (p - c) of each wall.
class VelocityPlotItem : public VectorKindOf<VelocityPlotItem, ModelVectorPlotItem, VelocityKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector3D WallNodeValue(const Wall &wall, const Vector3D &node) override;
    Vector3D OldWallVertexValue(const OldWall &wall, const Vector3D &vertex) override;
    Vector3D BallValue(const Ball &ball) override;
};

// "displacement": the balls' displacements.
class DisplacementPlotItem
    : public VectorKindOf<DisplacementPlotItem, ModelVectorPlotItem, DisplacementKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector3D BallValue(const Ball &ball) override;
};

// "extra i j k": three of each ball's extra values as x, y and z.
class ExtraVectorPlotItem : public ExtraVectorKindOf<ExtraVectorPlotItem, ModelVectorPlotItem, 3> {
public:
    ExtraVectorPlotItem(ModelView *view, bool prototype = false, std::int32_t i = 0, std::int32_t j = 0,
                        std::int32_t k = 0)
        : ExtraVectorKindOf(view, prototype, {i, j, k}) {}

    Vector3D BallValue(const Ball &ball) override;
};

// A ball without a thermal record has the value 0.
// "temperature": each ball's temperature as a disc.
class TemperaturePlotItem : public VectorKindOf<TemperaturePlotItem, ModelVectorPlotItem, TemperatureKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector3D BallValue(const Ball &ball) override;
};

// "pob": each ball's net heat flow as a disc; the walls' vertices add discs of 0.
class PobPlotItem : public VectorKindOf<PobPlotItem, ModelVectorPlotItem, PobKind> {
public:
    using VectorKindOf::VectorKindOf;

    Vector3D BallValue(const Ball &ball) override;
};
