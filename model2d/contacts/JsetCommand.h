#pragma once

#include "kernel/maths/Vector2D.h"

class Command;
class Console;
class Range;

namespace model2d {

// True when the box has a corner on each side of the line through point with the unit normal (a corner
// on the line counts for both).
bool JointCrossesBox(const Vector2D &low, const Vector2D &high, const Vector2D &point,
                     const Vector2D &normal);

// "jset" of the plane: gives the joint-set id to every touching or bonded disk-disk contact in the range
// whose disks lie on opposite sides of a line of the family the keywords describe; lines are unbounded,
// or made of segments covering a share of the box's diagonal when a half-length ("radius") is given.
void JsetCommand(Command &command, Console &console, const Range *range);

} // namespace model2d
