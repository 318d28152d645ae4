#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Command;

// A thermal property value: [add] [multiply] value [gradient gx gy gz] (gx gy in the plane). Either word may
// be given, "add" before "multiply". With v the value plus the gradient at the object's position, c is v plus
// the old value under "add", and the new value is the old one times c under "multiply", else c.
struct ThermalValueModifier {
    uint8_t add = 0;
    uint8_t multiply = 0;
    double value = 0.0;
    Vector3D gradient;

    // The gradient has a component for each of the axes.
    void Parse(Command &command, int axes);
    void Apply(double &target, const Vector3D &position) const;
};
