#pragma once

#include "graph/style/Color.h"
#include "model2d/ModelDrawList2D.h"

class DrawList2D;

// A drawing list of the plane as its walls and cell space draw into it, with the colour of one Draw
// call for every shape they add.
class ModelDrawing2D : public ModelDrawList2D {
public:
    ModelDrawing2D(DrawList2D &list, const Color &colour) : list_(list), colour_(colour) {}

    void AddLine(const Point2f &first, const Point2f &second, std::int32_t id) override;
    void AddCircle(const Point2f &centre, float radius, std::int32_t id) override;
    void AddArc(const Point2f &centre, float radius, float startAngle, float endAngle,
                std::int32_t id) override;
    void AddGrid(const Vector2D &origin, std::int32_t nx, std::int32_t ny, double size,
                 std::int32_t id) override;

private:
    DrawList2D &list_;
    Color colour_;
};
