#pragma once

#include <cstdint>

class DurvStatement;
class DurvValue;
struct IntrinsicRequest;

namespace Durv {

constexpr int RegisterCount = 30;
constexpr int CallbackSlotCount = 10;

// Runs one function: error 16 when it is already running; registers 0 to count-1 are saved and
// zeroed for the call and restored after it, also when an exception passes.
void CallFunction(DurvStatement *header);
// True while the function's code is being run (its flag may have been cleared by an error since).
bool IsActive(const DurvStatement *header);
// Runs every function attached to point n, the last attached first.
void RunDurvcall(int n);
// Slot n (0 to 9) of the callback arguments that the model fills before it runs a point.
DurvValue &DurvcallSlot(int n);
// The argument registers 0 to 29.
DurvValue *Registers();
// The one request block of the intrinsic interface; its arguments are the registers.
IntrinsicRequest &Request();
// Frees the call frames and sets registers, slots and the request to their start.
void InitialiseRunTime();

} // namespace Durv

// Installs the run time as the runner of compiled functions.
void InstallRunTime();
