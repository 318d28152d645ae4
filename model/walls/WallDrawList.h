#pragma once

#include "kernel/maths/Matrix3.h"
#include "kernel/maths/Vec3f.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Where the walls add their shapes to be drawn: a three-dimensional display list of the graphics,
// which implements this interface above the model. The drawing arguments of one Draw call (the
// colour the plot item chose and its no-fill flag) are the same for every shape of the call, so the
// list carries them and the walls pass only their geometry and their id.
class WallDrawList {
public:
    virtual ~WallDrawList() = default;

    // A cylinder or cone about the local z axis, centred on the origin; toModel takes local points
    // into the model.
    virtual void AddCylinder(const Vector3D &origin, double length, double radius1, double radius2,
                             double axialAngle, const Matrix3 &toModel, std::int32_t id) = 0;
    // A helical ribbon from end1 along the local z axis; the origin is where its label goes.
    virtual void AddSpiral(const Vector3D &origin, const Vector3D &end1, double length, double outerRadius,
                           double innerRadius, double pitch, double axialAngle, std::int32_t handedness,
                           const Matrix3 &toModel, std::int32_t id) = 0;
    // A line of width 0.
    virtual void AddLine(const Vec3f &first, const Vec3f &second) = 0;
    virtual void AddRing(const Vector3D &centre, double tubeRadius, double ringRadius, double axialAngle,
                         const Matrix3 &toModel, std::int32_t id) = 0;
    virtual void AddPolygon(const Vec3f *corners, std::int32_t count, std::int32_t id) = 0;
};

// Appends one shape record of a wall: its id, its colour and the values.
inline void AppendWallRecord(std::vector<std::int32_t> &ids, std::vector<std::int32_t> &colours,
                             std::vector<double> &records, std::int32_t id, std::int32_t colour,
                             std::initializer_list<double> values) {
    ids.push_back(id);
    colours.push_back(colour);
    records.insert(records.end(), values);
}
