#pragma once

#include "graph/style/Color.h"
#include "kernel/maths/Vec3f.h"

#include <cstdint>

class DisplayList3D;
class Window3D;

// One drawing primitive of a three-dimensional display list: its colour, the depth range it covers
// as seen from the window of its last depth computation, and the list that made it, whose shading
// and settings draw it (also after it moved into another list).
class DisplayPrimitive {
public:
    // One numbering for both programs: the plane's kinds are odd or above the sweep, and the grid of
    // either is 11.
    enum Kind : std::uint8_t {
        DiskKind = 1,
        SphereKind = 2,
        PlanePolygonKind = 3,
        PolygonKind = 4,
        PlaneLineKind = 5,
        LineKind = 6,
        ConeKind = 7,
        SweepKind = 8,
        CircleKind = 9,
        ArcKind = 10,
        CellGridKind = 11
    };

    DisplayPrimitive(DisplayList3D &list, const Color &colour) : colour(colour), list(&list) {}
    virtual ~DisplayPrimitive() = default;
    DisplayPrimitive(const DisplayPrimitive &) = delete;
    DisplayPrimitive &operator=(const DisplayPrimitive &) = delete;

    virtual std::uint8_t Kind() const = 0;
    virtual void Draw(Window3D &window) = 0;
    // Stores the window and the near and far depth.
    virtual void ComputeDepth(Window3D &window) = 0;
    // True when this primitive is to be drawn after the other: plane tests between spheres and
    // polygons and between polygons, else the middle depths.
    bool InFrontOf(const DisplayPrimitive &other) const;
    float MiddleDepth() const { return (nearDepth + farDepth) / 2.0f; }

    Color colour;
    float nearDepth = 0.0f;
    float farDepth = 0.0f;
    DisplayList3D *list;
    Window3D *window = nullptr;

protected:
    // The depth range of the points, from the window; empty (1e20, -1e20) without points.
    void DepthOfPoints(Window3D &window, const Vec3f *points, int count);
    // Widens the depth range by the points.
    void WidenDepth(const Vec3f *points, int count);
};
