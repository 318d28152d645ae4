#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Command;

// A property value that may vary linearly in space and that replaces, multiplies or adds to the
// old value: [multiply | add] value [gradient gx gy gz].
struct ValueModifier {
    double base = 0.0;
    Vector3D gradient;
    uint8_t multiply = 0;
    uint8_t add = 0;

    // Reads from the command's current token; a missing or bad value raises the parameter error.
    void Parse(Command &command);
    // The value at the position.
    double ValueAt(const Vector3D &position) const { return base + gradient.Dot(position); }
    void Apply(double &target, const Vector3D &position) const;
    // The value rounded and taken as a signed byte; multiply and add keep the low 8 bits.
    void ApplyToByte(uint8_t &target, const Vector3D &position) const;
};
