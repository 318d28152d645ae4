#pragma once

#include <cstdint>
#include <functional>

class Ball;
class BrickModel;
class String;

// What the model's intrinsics reach of subsystems not built yet (the brick model): each answers as
// absent or inactive until its part replaces it.

// The brick model's records.
int32_t BrickCount(BrickModel &model);
int32_t BrickProcessCount(BrickModel &model);
int32_t BrickThisProcess(BrickModel &model);
int32_t BrickRootProcess(BrickModel &model);
int32_t BrickProcess(BrickModel &model, int32_t brick);
int32_t BrickType(BrickModel &model, int32_t brick);
int32_t BrickInteger(BrickModel &model, int32_t brick, int32_t item);
void SetBrickInteger(BrickModel &model, int32_t brick, int32_t item, int32_t value);
double BrickReal(BrickModel &model, int32_t brick, int32_t item);
void SetBrickReal(BrickModel &model, int32_t brick, int32_t item, double value);
// The brick model's DURV access with a number and a text.
void InstallBrick(BrickModel &model, int32_t number, const String &text);
// Visits the balls of this process's bricks of type 1: list 1 the first ball list, 2 the second.
void VisitOwnBrickBalls(BrickModel &model, const std::function<void(Ball &, int32_t list)> &visit);
