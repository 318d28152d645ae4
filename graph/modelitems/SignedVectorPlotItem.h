#pragma once

#include "graph/modelitems/Item3D.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

// The base of the items that draw one bar per model object whose width follows a signed value along
// it: positive parts in colour 0, negative ones in colour 1. It draws directly, without its display
// list; the derived item finds the maximum and draws its segments through DrawSegment.
class SignedVectorPlotItem : public Item3D {
public:
    explicit SignedVectorPlotItem(ModelView *view, bool prototype = false, float scale = DefaultScale);

    // Older files hold the model-space record alone.
    void Restore(File &stream) override;
    std::int32_t MaxColors() override;
    void Draw() override;
    bool HasScale() override;
    bool HasMaximum() override;
    void BuildDisplayList() override;

    virtual float FindMaximum() = 0;
    virtual String PositiveLabel();
    virtual String NegativeLabel();
    virtual void DrawSegments() = 0;

    float WidthScale() const { return widthScale_; }
    float Largest() const { return largest_; }

protected:
    // A bar from a to b whose half-width is the value at each end; where the value changes sign the
    // bar becomes two triangles meeting at the zero.
    void DrawSegment(const Vector3D &a, const Vector3D &b, float valueA, float valueB);
    // The bar of the plane, one value along it: a quadrilateral in the plane z = 0, kept as wide as
    // the value at zero length.
    void DrawBar2D(const Vector2D &a, const Vector2D &b, float value);

private:
    // The colour of a value's sign, set on the plot window.
    void SetSignColor(float value);

    float widthScale_ = 0.0f;
    float largest_ = 0.0f;
};
