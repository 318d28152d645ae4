#pragma once

#include "graph/modelitems/ModelPlotItem.h"

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include <vector>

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
    // The arrows as their tails and heads; the header's value is the longest arrow sent, -1 when
    // none was. Arrows of length 0 and discs are not sent. Answers Failed when the call failed.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    float LengthScale() const { return lengthScale_; }
    float Largest() const { return largest_; }
    float HeadRatio() const { return headRatio_; }

protected:
    // A disc of radius value at the point.
    void DrawDisc(const Vector3D &point, float value);
    // An arrow from the point along the vector, with its head's two barbs; while the item is sent
    // to a client, kept for the picture instead.
    void DrawArrow(const Vector3D &point, const Vector3D &vector);
    // The arrow of the plane: the same arrow in the plane z = 0.
    void DrawArrow2D(const Vector2D &point, const Vector2D &vector);
    bool Sending() const { return sending_ != nullptr; }

private:
    struct SentArrows {
        std::vector<GeometryVertex> points;
        double longest = -1.0;
    };

    SentArrows *sending_ = nullptr;
    float lengthScale_ = 0.0f;
    float largest_ = 0.0f;
    float headRatio_ = 0.25f;
};
