#pragma once

#include <cstdint>

class Command;
class Console;
class Symbol;
class String;

// The limits of one "solve" run.
struct SolveLimits {
    double average = 0.01;
    double maximum = 0.01;
    double clock = -1.0;
    double time = -1.0;
    double ratio = 0.00001;
    int32_t steps = -1;
    int32_t startStep = 0;
    int32_t startClock = 0;
    Symbol *durvhalt = nullptr;
    bool ratioGiven = false;
};

// Cycle modes, fixed for one run.
enum CycleMode { MechanicalMode = 1, ThermalMode = 2, CoupledMode = 3 };

void CycleCommand(Command &command, Console &console);
void SolveCommand(Command &command, Console &console);
void RunCycles(uint32_t steps, Console &console, SolveLimits *limits);
void PrepareCycle();
// The time step of a sub-step, and the time; stepStarts when it is the step's first sub-step.
void AdvanceTime(uint32_t runStep, bool thermalPending, bool stepStarts);
void CheckUserInterrupt(Console &console, int &lastKey);
bool CheckSolveLimits(SolveLimits &limits, String &message, int mode, bool &ratioMet);

// The mode of a run: raises "Both thermal and mechanical modes are off, no step taken".
int DecideCycleMode();

// The words of the "solve" ratio modes 0, 1, 2: "average", "local", "maximum".
const char *SolveRatioModeText(int32_t mode);

// Tells the plot items whether a run is in progress: clear during a run, set once it ended normally.
uint8_t &IdleFlag();

// Fires the change notifiers of the moving model objects (not the cycle notifier).
void FireModelChangeNotifiers();
