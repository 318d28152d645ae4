#pragma once

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Command;

// A property value that may vary linearly in space and that replaces, multiplies or adds to the
// old value: [multiply | add] value [gradient gx gy gz], with one gradient component an axis of the
// dimension's vector V (gx gy in the plane).
template <class V> struct ValueModifierOf {
    double base = 0.0;
    V gradient;
    uint8_t multiply = 0;
    uint8_t add = 0;

    // Reads from the command's current token; a missing or bad value raises the parameter error.
    void Parse(Command &command);
    // The value at the position.
    double ValueAt(const V &position) const { return base + gradient.Dot(position); }
    void Apply(double &target, const V &position) const;
    // The value rounded and taken as a signed byte; multiply and add keep the low 8 bits.
    void ApplyToByte(uint8_t &target, const V &position) const;
};

extern template struct ValueModifierOf<Vector3D>;
extern template struct ValueModifierOf<Vector2D>;

using ValueModifier = ValueModifierOf<Vector3D>;
