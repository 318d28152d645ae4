#pragma once

#include "modelplot2d/vectors/ModelVectorPlotItem.h"

#include <cstdint>

namespace plot2d {

// "velocity": the disks' velocities and the velocities of the walls' nodes.
class VelocityPlotItem : public ModelVectorPlotItem {
public:
    static constexpr std::int32_t Type = 104;

    explicit VelocityPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    Vector2D NodeVector(const model2d::WallNode &node) override;
    Vector2D BallVector(const model2d::Ball &ball) override;
};

// "displacement": the disks' displacements.
class DisplacementPlotItem : public ModelVectorPlotItem {
public:
    static constexpr std::int32_t Type = 114;

    explicit DisplacementPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    Vector2D BallVector(const model2d::Ball &ball) override;
};

// "extra i j": two of each disk's extra values (numbered from 1) as x and y. An item made without
// numbers (from the prototype's 0, 0) draws nothing.
class ExtraVectorPlotItem : public ModelVectorPlotItem {
public:
    static constexpr std::int32_t Type = 115;

    ExtraVectorPlotItem(ModelView *view, bool prototype = false, std::int32_t i = 0, std::int32_t j = 0);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    // Refuses a number below 1 as a bad conversion of that number.
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    float FindMaximum() override;
    void DrawVectors() override;
    // Raises the extra array's errors: a number beyond the disk's count, a value not a number.
    Vector2D BallVector(const model2d::Ball &ball) override;

private:
    bool NumbersSet() const { return numbers_[0] > 0 && numbers_[1] > 0; }

    std::int32_t numbers_[2];
};

// The scalar kinds of the thermal model, offered as keywords only while it exists; a disk without a
// thermal record has the value 0.
// "temperature": each disk's temperature as a disc.
class TemperaturePlotItem : public ModelVectorPlotItem {
public:
    static constexpr std::int32_t Type = 118;

    explicit TemperaturePlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasRange() override { return false; }
    Vector2D BallVector(const model2d::Ball &ball) override;
};

// "pob": each disk's net heat flow as a disc; the walls' nodes add discs of 0.
class PobPlotItem : public ModelVectorPlotItem {
public:
    static constexpr std::int32_t Type = 120;

    explicit PobPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasRange() override { return false; }
    Vector2D BallVector(const model2d::Ball &ball) override;
};

} // namespace plot2d
