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

// Three (two) reals into the vector; a value that does not convert ends the reading and leaves the rest
// of the vector as it was.
void ReadLooseVector(Command &command, Vector3D &target);
void ReadLooseVector(Command &command, Vector2D &target);

// "edgeAcheck", "edgeBcheck" and "edgecheck" with their on/off values; result is the keyword match's.
void ParseEndChecks(Command &command, int &result, uint8_t &edgeA, uint8_t &edgeB, uint8_t &edgeCheck);

// "edgecheck" with its on/off value; result is the keyword match's.
void ParseEdgeCheck(Command &command, int &result, uint8_t &edgeCheck);

// Validation: both end checks follow the wall's edge check, which is stored as 0 or 1.
void ApplyEndChecks(uint8_t &edgeCheck, uint8_t &edgeA, uint8_t &edgeB);
