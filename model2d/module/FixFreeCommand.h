#pragma once

#include <cstdint>

class Command;
class Range;

namespace model2d {

// "fix" (value 1) and "free" (value 0) of the plane: one direction a keyword ("x", "y", "spin") to the
// end of the line, for every disk in the range.
void FixFreeCommand(Command &command, const Range *range, uint8_t value);

} // namespace model2d
