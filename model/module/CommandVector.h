#pragma once

#include "kernel/commands/Command.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

// A vector of the dimension from the line: "(x,y,z)" in space, "(x,y)" in the plane.
inline void ReadCommandVector(Command &command, Vector3D &v) {
    double p[3];
    command.Vec3(p);
    v = Vector3D(p[0], p[1], p[2]);
}

inline void ReadCommandVector(Command &command, Vector2D &v) {
    double p[2];
    command.Vec2(p);
    v = Vector2D(p[0], p[1]);
}
