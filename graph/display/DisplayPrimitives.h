/*
 * Holds the geometry of the shapes in a three-dimensional display list, one class for each shape.
 * Spheres, polygons, lines and cell grids bring their own drawing and depth computation. Cones,
 * spirals and tori share those of DisplaySweep, and supply only their facets and the point of
 * their label. The constructors take just the list and the colour, so the geometry fields have to
 * be filled in before an item is drawn or its depth is computed.
 */
#pragma once

#include "graph/display/DisplayPrimitive.h"
#include "kernel/maths/Matrix3.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <functional>
#include <vector>

class DisplaySphere : public DisplayPrimitive {
public:
    DisplaySphere(DisplayList3D &list, const Color &colour) : DisplayPrimitive(list, colour) {}
    std::uint8_t Kind() const override { return SphereKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override;

    Vec3f centre;
    float radius = 0.0f;
    std::uint8_t shadeRow = 0;
    std::int32_t id = 0;
};

class DisplayPolygon : public DisplayPrimitive {
public:
    DisplayPolygon(DisplayList3D &list, const Color &colour) : DisplayPrimitive(list, colour) {}
    std::uint8_t Kind() const override { return PolygonKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override;

    // Owned by the item, so the points stay valid whatever becomes of the array they were filled
    // from.
    std::vector<Vec3f> vertices;
    std::int32_t id = 0;
    std::uint8_t noFill = 0;
};

class DisplayLine : public DisplayPrimitive {
public:
    DisplayLine(DisplayList3D &list, const Color &colour) : DisplayPrimitive(list, colour) {}
    std::uint8_t Kind() const override { return LineKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override;

    Vec3f first;
    Vec3f second;
    std::int32_t id = 0;
};

// The primitives drawn as a run of facets generated from local coordinates: a local point
// (a, b, c) lies at origin + orientation x (a, b, c).
class DisplaySweep : public DisplayPrimitive {
public:
    DisplaySweep(DisplayList3D &list, const Color &colour) : DisplayPrimitive(list, colour) {}
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override;

    Matrix3 orientation;
    std::uint8_t shadeRow = 0;
    std::int32_t id = 0;
    std::uint8_t noFill = 0;

protected:
    // Four vertices.
    using FacetVisitor = std::function<void(const Vec3f *facet)>;
    // Calls visit with every facet in drawing order.
    virtual void ForEachFacet(const FacetVisitor &visit) const = 0;
    // Each sweep answers from its own fields: cones and tori with their centre, spirals with a
    // point stored for this purpose.
    virtual Vector3D LabelPoint() const = 0;
    // With the identity as orientation and the origin at (1, 0, 0), the local point (0, 0, 2) lies
    // at (1, 0, 2).
    Vec3f ToWorld(const Vector3D &origin, double a, double b, double c) const;
};

// A cylinder is the case of equal radii: the walls' cylinders reach the list as cones with two
// radii.
class DisplayCone : public DisplaySweep {
public:
    DisplayCone(DisplayList3D &list, const Color &colour) : DisplaySweep(list, colour) {}
    std::uint8_t Kind() const override { return ConeKind; }

    Vector3D centre;
    double length = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0;
    double startAngle = 0.0;

protected:
    void ForEachFacet(const FacetVisitor &visit) const override;
    Vector3D LabelPoint() const override { return centre; }
};

class DisplaySpiral : public DisplaySweep {
public:
    // The most positions a spiral is drawn with.
    static constexpr int MaxSteps = 1000000;

    DisplaySpiral(DisplayList3D &list, const Color &colour) : DisplaySweep(list, colour) {}
    std::uint8_t Kind() const override { return SweepKind; }

    // Kept apart from the origin, since a wall's spiral has its label at the wall's origin but
    // starts its ribbon at the wall's first end.
    Vector3D labelPoint;
    Vector3D origin;
    double length = 0.0;
    // The walls pass the outer radius before the inner one, the reverse of the order here, so the
    // two have to be matched by name and not by place.
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    double pitch = 0.0;
    double startAngle = 0.0;
    std::int32_t direction = 1;

protected:
    void ForEachFacet(const FacetVisitor &visit) const override;
    Vector3D LabelPoint() const override { return labelPoint; }
};

class DisplayTorus : public DisplaySweep {
public:
    DisplayTorus(DisplayList3D &list, const Color &colour) : DisplaySweep(list, colour) {}
    // The same kind as a spiral's, so the kind alone does not tell the two apart.
    std::uint8_t Kind() const override { return SweepKind; }

    Vector3D centre;
    double tubeRadius = 0.0;
    double ringRadius = 0.0;
    double startAngle = 0.0;

protected:
    void ForEachFacet(const FacetVisitor &visit) const override;
    Vector3D LabelPoint() const override { return centre; }
};

class DisplayCellGrid : public DisplayPrimitive {
public:
    DisplayCellGrid(DisplayList3D &list, const Color &colour) : DisplayPrimitive(list, colour) {}
    std::uint8_t Kind() const override { return CellGridKind; }
    void Draw(Window3D &window) override;
    void ComputeDepth(Window3D &window) override;

    Vector3D origin;
    std::int32_t counts[3] = {0, 0, 0};
    // One edge length for all three directions. Corner 5 (binary 101) of cell (1, 0, 0) steps x
    // and z, and so lies at origin + (2, 0, 1) x size.
    double size = 0.0;
    std::uint8_t shadeRow = 0;
    std::int32_t id = 0;

private:
    // The corners of cell (i, j, k): bit 0 of the index steps x, bit 1 y, bit 2 z.
    void CellCorners(std::int32_t i, std::int32_t j, std::int32_t k, Vec3f (&corners)[8]) const;
};
