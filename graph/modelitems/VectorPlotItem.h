#pragma once

#include "graph/modelitems/ModelPlotItem.h"
#include "kernel/maths/Vector3D.h"

// The base of the items that draw one arrow or disc per model object, scaled so that the largest
// value (or the fixed maximum) has the chosen fraction of the visible width. The derived item finds
// the maximum and draws its vectors through DrawArrow and DrawDisc.
class VectorPlotItem : public ModelPlotItem {
public:
    explicit VectorPlotItem(ModelView *view, bool prototype = false, float scale = DefaultScale);

    void Restore(File &stream) override;
    void Save(File &stream) override;
    std::int32_t MaxColors() override;
    // Drawn in model space of three dimensions: the window fits the model.
    std::uint8_t Dimension() override { return 3; }
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    bool HasScale() override;
    bool HasMaximum() override;

    virtual float FindMaximum() = 0;
    virtual void DrawVectors() = 0;

    float LengthScale() const { return lengthScale_; }
    float Largest() const { return largest_; }
    float HeadRatio() const { return headRatio_; }

protected:
    // A disc of radius value at the point.
    void DrawDisc(const Vector3D &point, float value);
    // An arrow from the point along the vector, with its head's two barbs.
    void DrawArrow(const Vector3D &point, const Vector3D &vector);

private:
    float lengthScale_ = 0.0f;
    float largest_ = 0.0f;
    float headRatio_ = 0.25f;
};
