#pragma once

#include "graph/style/Color.h"
#include "model/walls/WallDrawList.h"

class DisplayList3D;

// A display list as the walls draw into it, with the drawing arguments of one Draw call: the
// colour and the no-fill flag of every shape the walls add.
class WallDrawing : public WallDrawList {
public:
    WallDrawing(DisplayList3D &list, const Color &colour, bool noFill)
        : list_(list), colour_(colour), noFill_(noFill) {}

    void AddCylinder(const Vector3D &origin, double length, double radius1, double radius2, double axialAngle,
                     const Matrix3 &toModel, std::int32_t id) override;
    void AddSpiral(const Vector3D &origin, const Vector3D &end1, double length, double outerRadius,
                   double innerRadius, double pitch, double axialAngle, std::int32_t handedness,
                   const Matrix3 &toModel, std::int32_t id) override;
    void AddLine(const Vec3f &first, const Vec3f &second) override;
    void AddRing(const Vector3D &centre, double tubeRadius, double ringRadius, double axialAngle,
                 const Matrix3 &toModel, std::int32_t id) override;
    void AddPolygon(const Vec3f *corners, std::int32_t count, std::int32_t id) override;

private:
    DisplayList3D &list_;
    Color colour_;
    bool noFill_;
};
