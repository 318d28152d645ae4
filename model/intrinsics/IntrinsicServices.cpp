/*
 * Gives the brick functions fixed answers: reads yield zero, and setters and the installer do
 * nothing, so a value that is set cannot be read back.
 */
#include "model/intrinsics/IntrinsicServices.h"


int32_t BrickCount(BrickModel &) { return 0; }
int32_t BrickProcessCount(BrickModel &) { return 0; }
int32_t BrickThisProcess(BrickModel &) { return 0; }
int32_t BrickRootProcess(BrickModel &) { return 0; }
int32_t BrickProcess(BrickModel &, int32_t) { return 0; }
int32_t BrickType(BrickModel &, int32_t) { return 0; }
int32_t BrickInteger(BrickModel &, int32_t, int32_t) { return 0; }
void SetBrickInteger(BrickModel &, int32_t, int32_t, int32_t) {}
double BrickReal(BrickModel &, int32_t, int32_t) { return 0.0; }
void SetBrickReal(BrickModel &, int32_t, int32_t, double) {}
void InstallBrick(BrickModel &, int32_t, const String &) {}
// The visitor is not called, so work placed in it does not happen.
void VisitOwnBrickBalls(BrickModel &, const std::function<void(Ball &, int32_t)> &) {}
