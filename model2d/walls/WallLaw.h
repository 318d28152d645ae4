#pragma once

#include "kernel/maths/Vector2D.h"

namespace model2d {

class Ball;
class Contact;
class Wall;

// The geometry of one step of a disk-wall contact: the unit normal from the disk into the wall, the
// overlap, the contact point, and the relative velocity (wall minus disk at the point) along the
// normal and along the tangent (-n.y, n.x).
struct WallContactStep {
    Vector2D normal;
    double overlap = 0.0;
    Vector2D point;
    double normalVelocity = 0.0;
    double shearVelocity = 0.0;
};

// The disk-wall law on the contact's geometry: the force on the wall and its opposite on the disk,
// the moments, the slip work and the time-step sums. A line wall sums its stiffnesses as the disk-disk
// law does, counts no slip work of a bonded contact and keeps no radial force.
void ApplyWallLaw(Contact &contact, Ball &ball, Wall &wall, const WallContactStep &step, bool lineWall);

} // namespace model2d
