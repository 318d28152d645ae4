#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Contact;
class FieldBuffer;

// How the plot items draw a contact: from its first ball's centre to the second ball's centre or,
// for any other second body, to the first centre mirrored through the contact point, with the two
// radii (the first ball's twice for a wall). Clients send it as a 64-byte record.
struct ContactEnds {
    static constexpr std::uint32_t Bytes = 64;

    static ContactEnds Of(const Contact &contact);
    static ContactEnds Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;

    Vector3D end1;
    Vector3D end2;
    double radius1 = 0.0;
    double radius2 = 0.0;
};
