/*
 * Hands x, y and z, in that order, to WriteComponents.
 */
#include "kernel/maths/Vector3D.h"

#include "kernel/maths/VectorText.h"

std::ostream &WriteVec3(std::ostream &out, const Vector3D &v) {
    const double components[] = {v.x, v.y, v.z};
    return WriteComponents(out, components, 3);
}
