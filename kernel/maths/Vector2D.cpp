#include "kernel/maths/Vector2D.h"

std::ostream &WriteVec2(std::ostream &out, const Vector2D &v) {
    const std::streamsize width = out.width();
    out.width(1);
    out << '(';
    out.width(width);
    out << v.x << ',';
    out.width(width);
    out << v.y;
    out.width(1);
    return out << ')';
}
