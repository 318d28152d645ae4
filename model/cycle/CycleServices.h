#pragma once

#include <cstdint>
#include <string>

class Command;
class Console;
struct BrickJobRanks;
class Symbol;
class ModelState;
class String;

// The phases of a cycle sub-step and the services of the other subsystems that the cycle calls, one
// function each, so that the cycle's order stays in one place (Cycle.cpp) and each phase grows with
// the model objects that take part in it.

struct MotionSums {
    double sum = 0.0;
    int32_t count = 0;
};

// DURV callback point n, then the user-code callbacks of the same number.
void RunCallbackPoint(int point);
// Before the first step of a run of a connected group: the processes agree where they meet in each
// sub-step, after a callback point (12, 0, 1, 2) where any process has callbacks and at the key test
// when any has callbacks at all. A partitioned model whose group has lost a client is refused.
void AgreeMeetings();
// A callback point of the sub-step. Where the group meets, every process then waits until the others
// have run theirs: an error raised in one process's callback ends the run of every process at the same
// point of the same step.
void RunSubstepCallbacks(int point, int &lastKey);

// The density check, the contact models' pre-cycle check and the clump check.
void PrepareMechanics();
// The brick model's per-run preparation, in brick mode.
void PrepareBrickRun(ModelState &state);

// The law of motion of clumps and balls (or the brick model's velocity phase) and the periodic wrap.
void MoveBodies(ModelState &state, MotionSums &sums, Console &console);
// The per-body ratio statistics of balls and clumps, then the contact-force sums and force scales
// cleared and the bending pairs applied.
void GatherRatioSumsAndResetForces(ModelState &state);
// Old faceted walls and walls.
void MoveBoundaries();
// The partition motion exchange.
void ExchangeMotion();
// The fluid step, when a fluid model exists.
void StepFluid(ModelState &state, Console &console, int &lastKey);
// Clears the stiffness sums, then the force-displacement pass (or the brick model's force phase), and
// in partition mode the image forces.
void ComputeForces(ModelState &state, Console &console);

// The job of the model state's brick model.
BrickJobRanks SpaceBrickJob();
// The balls' force sums and the contacts' forces that are not finite cleared (CyclePhases).
bool ClearForcesNotFinite(int32_t &ballId);

// Every process's time step becomes the smallest.
void AgreeTimestep(ModelState &state);
// The same for a program whose balls the caller counts: whether this process holds any.
void AgreeTimestepOver(ModelState &state, bool ownBalls);
// ESC or space at this process's terminal ends the run (raises ESCInterrupt; keys typed before them are
// dropped). A client of a connected group reads no keys: the master's keys stop the whole group.
void TakeStopKey(Console &console, int &lastKey);
// While the process channel is active: the master's go-on, for which every client waits (raises
// ESCInterrupt on stop), the processes meeting first where the run agreed to; in the brick model's MPI
// job the root's broadcast of the key.
void ExchangeGoOn(int &lastKey);
// While the process channel is active: the run stops only when every process's limit test says so.
bool AgreeSolveStop(bool stop);
// While the process channel is active: after ESC the master sends every client the stop packet and
// the last key.
void SendStopToClients(int lastKey);
// A failure during a run of the multi-processor brick model on several ranks: the error line, then
// the end of the whole job (the other ranks would wait for this one for ever); nothing otherwise.
void AbortBrickJob(Console &console);

// The automatic plots of the view list after a step; the program's assembly sets the view list's
// (the model does not know the graphics).
void PlotAutomaticViews(Console &console, int32_t step);
// Whether the automatic plots after that step draw.
bool AutomaticPlotDue(int32_t step);
void SetAutomaticPlotHook(void (*hook)(Console &console, int32_t step), bool (*due)(int32_t step));

// The DURV function whose name is the next parameter ("durvhalt", a generation filter). The name is
// read as written: a function's value must not stand in for it, as the DURV readers would have it.
// Raises the DURV symbol errors for a name that is no function.
Symbol *ReadDurvFunction(Command &command);
// The DURV function of that name; the DURV symbol errors for a name that is no function.
Symbol *FindDurvFunction(const String &name);
// Runs the function with its value set to 0 first; true when its value is then non-zero.
bool DurvFunctionSaysNonZero(Symbol *function);

// Calendar time in seconds.
int64_t CalendarSeconds();
// The local time of day, "hh:mm:ss".
std::string TimeOfDayText();
