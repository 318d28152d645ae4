#include "graph/display/WallDrawing.h"

#include "graph/display/DisplayList3D.h"

void WallDrawing::AddCylinder(const Vector3D &origin, double length, double radius1, double radius2,
                              double axialAngle, const Matrix3 &toModel, std::int32_t id) {
    list_.AddCone(origin, length, radius1, radius2, axialAngle, toModel, colour_, id, noFill_);
}

// The spiral's arguments go to the list place by place: the wall's origin is where the label goes,
// the first end is where the ribbon starts, and the outer radius comes first.
void WallDrawing::AddSpiral(const Vector3D &origin, const Vector3D &end1, double length, double outerRadius,
                            double innerRadius, double pitch, double axialAngle, std::int32_t handedness,
                            const Matrix3 &toModel, std::int32_t id) {
    list_.AddSpiral(origin, end1, length, outerRadius, innerRadius, pitch, axialAngle, handedness, toModel,
                    colour_, id, noFill_);
}

// A line's width of 0 takes the place of the id.
void WallDrawing::AddLine(const Vec3f &first, const Vec3f &second) {
    list_.AddLine(first, second, colour_, 0);
}

void WallDrawing::AddRing(const Vector3D &centre, double tubeRadius, double ringRadius, double axialAngle,
                          const Matrix3 &toModel, std::int32_t id) {
    list_.AddTorus(centre, tubeRadius, ringRadius, axialAngle, toModel, colour_, id, noFill_);
}

void WallDrawing::AddPolygon(const Vec3f *corners, std::int32_t count, std::int32_t id) {
    list_.AddPolygon(corners, count, colour_, id, noFill_);
}
