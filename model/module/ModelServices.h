#pragma once

#include "kernel/process/MpiMode.h"

#include <cstdint>

class Ball;
class Body;
class BrickModel;
class Clump;
class Command;
class Console;
class File;
class FluidModel;
class Message;
class Range;
class String;
struct Vector3D;

// Services of the subsystems and model parts that the model state and the bodies meet (histories, DURV
// callbacks and symbols, ranges, the brick model, MPI and walls).

// The display target of kind 1 (history) or 2 (DURV symbol): its value and label, its saved index,
// and the target at a saved index.
double DisplayTargetValue(int kind, void *target, String *name);
int32_t DisplayTargetIndex(int kind, void *target);
void *DisplayTargetAt(int kind, int32_t index);

// The brick model: a new empty one (no cells), and its end (its cells' own arrays, not the balls).
BrickModel *NewBrickModel();
void DeleteBrickModel(BrickModel *model);

// The fluid option of the model configuration.
bool FluidOptionOn();
// "CONFIG FLUID command not specified".
const Message &FluidNotConfiguredText();
// A new fluid model of the program's dimension, by the maker its assembly installed; null when the
// program has no fluid coupling.
FluidModel *NewFluidModel();
void SetFluidModelMaker(FluidModel *(*maker)());
// The "fluid" command, by the handler the fluid coupling's assembly installed; false (not handled)
// when the program has none.
bool RunFluidCommand(Command &command, Console &console);
void SetFluidCommand(bool (*handler)(Command &command, Console &console));

// The identity of the save file being read: its version times 100 (V) and its third build number (B).
// Files written by this program have V = 309 and B = 258.
int32_t RestoredFileVersion();
int32_t RestoredFileBuild();
void SetRestoredFile(int32_t version, int32_t build);

// DURV callback point n with argument 0 a pointer of the kind to the object (and, when value is not
// negative, argument 1 the value), then the user-code callbacks of the same event.
void RunObjectCallback(int event, void *object, int32_t pointerKind, int32_t value = -1);

// True when the range accepts the body; no range accepts every body.
bool RangeAccepts(const Range *range, Body &body);

// The brick model forgets a ball that is deleted.
void ForgetBrickBall(Ball &ball);

// The wall and old-wall list entries of a restored cell space.
Body *WallAt(uint32_t index);
Body *OldWallAt(uint32_t index);
