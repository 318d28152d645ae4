#pragma once

#include "kernel/maths/Vector2D.h"

#include <optional>

namespace model2d {

class Ball;
class Body;
class Contact;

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

// The walls' forms of the law. A wall of nodes (line or old) sums its stiffnesses as the disk-disk law
// does and counts no slip work of a bonded contact; an old wall never lets a no-tension contact pull,
// with or without a dashpot.
enum class WallLawKind { Rigid, Line, Old };

// The disk-wall law on the contact's geometry: the force on the wall and its opposite on the disk,
// the moments (the wall's about the centre), the slip work and the time-step sums. Answers the force on
// the wall; none, with the wall untouched, when the law leaves the contact without force.
std::optional<Vector2D> ApplyWallLaw(Contact &contact, Ball &ball, Body &wall, const Vector2D &centre,
                                     const WallContactStep &step, WallLawKind kind);

} // namespace model2d
