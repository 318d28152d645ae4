/*
 * Hands both components to the shared component writer, x first.
 */
#include "kernel/maths/Vector2D.h"

#include "kernel/maths/VectorText.h"

std::ostream &WriteVec2(std::ostream &out, const Vector2D &v) {
    const double components[] = {v.x, v.y};
    return WriteComponents(out, components, 2);
}
