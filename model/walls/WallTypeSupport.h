#pragma once

#include "kernel/core/Message.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Command;

// What the wall types with ends and an axis share: their messages and keyword readers.

extern const ModelErrorMessage TwoPointsMessage;
extern const ModelErrorMessage RadiusMessage;
extern const ModelErrorMessage NormalMessage;
extern const ModelErrorMessage UnknownContactTypeMessage;

// The contact reach beyond a ball's surface: 3.47 tolerances.
double WallContactReach();

// A keyword's value read the WALL command's loose way: a value that does not convert leaves the target
// as it was and stays the current token, to be matched as a keyword; a value missing at the end of the
// line raises "Missing parameter %1" and leaves the target as it was. True when the value was read.
bool ReadLooseReal(Command &command, double &target);
bool ReadLooseFlag(Command &command, uint8_t &target);
// Three (two) reals into the vector, the same way; a value that does not convert ends the reading and
// leaves the rest of the vector as it was.
bool ReadLooseVector(Command &command, Vector3D &target);
bool ReadLooseVector(Command &command, Vector2D &target);

// "edgeAcheck", "edgeBcheck" and "edgecheck" with their on/off values; result is the keyword match's.
void ParseEndChecks(Command &command, int &result, uint8_t &edgeA, uint8_t &edgeB, uint8_t &edgeCheck);

// "edgecheck" with its on/off value; result is the keyword match's.
void ParseEdgeCheck(Command &command, int &result, uint8_t &edgeCheck);

// Validation: both end checks follow the wall's edge check, which is stored as 0 or 1.
void ApplyEndChecks(uint8_t &edgeCheck, uint8_t &edgeA, uint8_t &edgeB);
