#pragma once

#include "kernel/maths/Vector2D.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"

namespace model2d {

// How far beyond a disk's surface a wall contact is made: 2.83 tolerances.
inline double WallReach() { return 2.83 * ModelState::Instance().tolerance; }

// How far a disk reaches over a point of a wall (negative when it stays short of it).
inline double PointOverlap(const Ball &ball, const Vector2D &point) {
    return ball.radius - (point - ball.position).Length();
}

// Whether the disk comes within the contact reach of the point.
inline bool ReachesPoint(const Ball &ball, const Vector2D &point) {
    return PointOverlap(ball, point) + WallReach() > 0.0;
}

} // namespace model2d
