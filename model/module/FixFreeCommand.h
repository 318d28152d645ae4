#pragma once

#include <cstdint>

class Command;
class Range;

// "fix" (value 1) and "free" (value 0): one direction a keyword ("x", "y", "z", "xspin", "yspin",
// "zspin") to the end of the line, for every ball in the range; a member of a clump passes the
// flag on to its clump, and the brick model's nodes in the range take the translations.
void FixFreeCommand(Command &command, const Range *range, uint8_t value);
