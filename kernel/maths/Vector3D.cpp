#include "kernel/maths/Vector3D.h"

std::ostream &WriteVec3(std::ostream &out, const Vector3D &v) {
    const std::streamsize width = out.width();
    out.width(1);
    out << '(';
    out.width(width);
    out << v.x << ',';
    out.width(width);
    out << v.y << ',';
    out.width(width);
    out << v.z;
    out.width(1);
    return out << ')';
}
