#pragma once

#include "kernel/app/PlotClient.h"
#include "kernel/maths/Vector3D.h"

// The model's points and shapes in the layouts an automation client reads.
namespace ClientGeometry {

inline GeometryVertex Vertex(const Vector3D &p) { return GeometryVertex{{p.x, p.y, p.z}}; }

inline GeometryCircle Sphere(const Vector3D &centre, double radius) {
    return GeometryCircle{{centre.x, centre.y, centre.z}, radius};
}

inline GeometryBar Bar(const Vector3D &first, const Vector3D &second, double value) {
    return GeometryBar{{first.x, first.y, first.z}, {second.x, second.y, second.z}, value};
}

} // namespace ClientGeometry
