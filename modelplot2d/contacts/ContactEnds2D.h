#pragma once

#include "kernel/maths/Vector2D.h"

#include <cstdint>

class FieldBuffer;

namespace model2d {
class Ball;
class Contact;
} // namespace model2d

namespace plot2d {

// How the plane's items draw a contact: from its first disk's centre to the second disk's centre or,
// against a wall, to the first centre mirrored through the contact point, with the two radii (the
// first disk's twice against a wall). Clients send it as a 48-byte record.
struct ContactEnds2D {
    static constexpr std::uint32_t Bytes = 48;

    static ContactEnds2D Of(const model2d::Contact &contact);
    static ContactEnds2D Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;
    Vector2D Middle() const { return (end1 + end2) * 0.5; }

    Vector2D end1;
    Vector2D end2;
    double radius1 = 0.0;
    double radius2 = 0.0;
};

// The contact joins two disks.
bool JoinsTwoDisks(const model2d::Contact &contact);
const model2d::Ball &FirstDisk(const model2d::Contact &contact);
// Only for a contact that joins two disks.
const model2d::Ball &SecondDisk(const model2d::Contact &contact);

} // namespace plot2d
