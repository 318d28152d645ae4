#pragma once

#include <cstdint>

// Values of one contact handed to a contact model's Clone, PreCycle and remap.
struct PropBlock {
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    double normalStrength = 0.0;
    double shearStrength = 0.0;
    uint8_t endKind = 0; // kind code of the contact's second body (100 ball, 101 wall, ...)
    bool active = false;
    double thickness = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0; // 0 unless the second body is a ball
};
