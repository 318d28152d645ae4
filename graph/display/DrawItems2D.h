#pragma once

#include "graph/display/DisplayPrimitive.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>
#include <vector>

// The primitives of the plane's drawing lists, on single-precision points of the plane (the world
// points (x, y, 0)). Their colour, depth range, list and window are the display-list primitive's.
class DrawItem2D : public DisplayPrimitive {
public:
    using DisplayPrimitive::DisplayPrimitive;

protected:
    // The colour as the view shows it, and the thinnest line.
    void SelectShown(Window3D &window) const;
    // The depth range of the points, from the window; empty (1e20, -1e20) without points.
    void DepthOfPoints(Window3D &window, const Point2f *points, int count);
    // The range of a circle about the centre.
    void DepthOfCircle(Window3D &window, const Point2f &centre, float radius);
    void WidenDepth(const Point2f &point);
};

class DrawDisk2D : public DrawItem2D {
public:
    using DrawItem2D::DrawItem2D;
    std::uint8_t Kind() const override { return DiskKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override { DepthOfCircle(window, centre, size); }

    Point2f centre;
    float size = 0.0f;
    std::uint8_t paletteIndex = 0;
    std::int32_t id = 0;
};

class DrawPolygon2D : public DrawItem2D {
public:
    using DrawItem2D::DrawItem2D;
    std::uint8_t Kind() const override { return PlanePolygonKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override { DepthOfPoints(window, points.data(), int(points.size())); }

    std::vector<Point2f> points;
    std::int32_t id = 0;
};

class DrawLine2D : public DrawItem2D {
public:
    using DrawItem2D::DrawItem2D;
    std::uint8_t Kind() const override { return PlaneLineKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override;

    Point2f first;
    Point2f second;
    std::int32_t id = 0;
};

class DrawCircle2D : public DrawItem2D {
public:
    using DrawItem2D::DrawItem2D;
    std::uint8_t Kind() const override { return CircleKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override { DepthOfCircle(window, centre, radius); }

    Point2f centre;
    float radius = 0.0f;
    std::uint8_t paletteIndex = 0;
    std::int32_t id = 0;
};

// Angles in radians.
class DrawArc2D : public DrawCircle2D {
public:
    using DrawCircle2D::DrawCircle2D;
    std::uint8_t Kind() const override { return ArcKind; }
    void Draw(Window3D &window) override;

    float startAngle = 0.0f;
    float endAngle = 0.0f;
};

// nx x ny square cells; only the geometry is kept, the lines are made while drawing.
class DrawGrid2D : public DrawItem2D {
public:
    using DrawItem2D::DrawItem2D;
    std::uint8_t Kind() const override { return CellGridKind; }
    // Cell by cell, i outer and j inner: the bottom, top, left and right edges, then the running
    // cell number at the centre.
    void Draw(Window3D &window) override;
    // Over every cell corner; a grid without cells keeps the empty range.
    void ComputeDepth(Window3D &window) override;

    Vector2D origin;
    std::int32_t nx = 0;
    std::int32_t ny = 0;
    double size = 0.0;
    std::uint8_t paletteIndex = 0;
    std::int32_t id = 0;

private:
    Point2f Corner(std::int32_t i, std::int32_t j) const;
};
