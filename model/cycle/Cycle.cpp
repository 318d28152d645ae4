#include "model/cycle/Cycle.h"

#include "durv/histories/HistoryHandler.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/CycleOutput.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/CycleThreads.h"
#include "model/cycle/ModelState.h"
#include "model/cycle/MotionFault.h"
#include "model/histories/BallHistoryBase.h"
#include "model/partition/Par.h"
#include "model/thermal/ThermalModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const ModelErrorMessage ModesOff("Both thermal and mechanical modes are off, no step taken");
const ModelErrorMessage
    ThermalInPartitions("Thermal mode not available in partition mode --- use SET THERMAL OFF");
const ModelErrorMessage FluidInPartitions("Fluid not available in partition mode");
const ModelErrorMessage PeriodicInPartitions("Periodic space not available in partition mode");
const ModelErrorMessage UnusableTimestep(
    "Time step is zero, negative or not finite: check stiffnesses, masses and the safety factor");
const ModelGeneralMessage ClockLimit("SOLVE clock LIMIT of %1 minutes EXCEEDED");
const ModelGeneralMessage StepLimit("SOLVE step LIMIT of %1 steps EXCEEDED");
const ModelGeneralMessage ThermalRatioLimit("SOLVE thermal ratio LIMIT EXCEEDED, ratio: %1");
const ModelGeneralMessage MechTimeLimit("SOLVE mech. time LIMIT EXCEEDED, time: %1");
const ModelGeneralMessage ThermalTimeLimit("SOLVE thermal time LIMIT EXCEEDED, th-time: %1");
const ModelGeneralMessage MechRatioLimit("SOLVE mech. ratio LIMIT EXCEEDED, ratio: %1");
const ModelGeneralMessage AverageLimit("SOLVE mech. {average} LIMIT EXCEEDED, avg-ratio: %1");
const ModelGeneralMessage MaximumLimit("SOLVE mech. {maximum} LIMIT EXCEEDED, max-ratio: %1");
const ModelGeneralMessage DurvhaltLimit("SOLVE durvhalt LIMIT EXCEEDED");

const ModelCommandKeyword KwAverage("average");
const ModelCommandKeyword KwClock("clock");
const ModelCommandKeyword KwCycles("cycles");
const ModelCommandKeyword KwMaximum("maximum");
const ModelCommandKeyword KwRatio("ratio");
const ModelCommandKeyword KwSteps("steps");
const ModelCommandKeyword KwTime("time");
const ModelCommandKeyword KwDurvhalt("durvhalt");
const ModelCommandKeyword KwLocal("local");

constexpr uint32_t SolveStepCount = 10000000;
constexpr int EscKey = 27;

uint8_t idleFlag = 1;

// Reals of the limit texts: general form, 6 significant digits.
String General(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return String(buffer);
}

String Decimal(long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return String(buffer);
}

void SetMessage(String &message, const Message &text, const String &value) {
    message = FormatMessageArgs(text.Text(), value.Text());
}

double NonNegative(double value) { return value < 0.0 ? 0.0 : value; }

void ReadSolveLimits(Command &command, SolveLimits &limits) {
    static const Message *const keywords[] = {&KwAverage, &KwClock, &KwCycles,   &KwMaximum, &KwRatio,
                                              &KwSteps,   &KwTime,  &KwDurvhalt, nullptr};
    while (command.HasMore()) {
        switch (command.ChooseFromList(keywords)) {
        case 1:
            limits.average = NonNegative(command.Real());
            break;
        case 2:
            limits.clock = NonNegative(command.Real());
            break;
        case 3:
        case 6:
            limits.steps = std::max(command.Int(), 0);
            break;
        case 4:
            limits.maximum = NonNegative(command.Real());
            break;
        case 5:
            limits.ratio = NonNegative(command.Real());
            limits.ratioGiven = true;
            break;
        case 7:
            limits.time = NonNegative(command.Real());
            break;
        case 8:
            limits.durvhalt = ReadDurvFunction(command);
            break;
        }
    }
}

// Whether step i of a run computes a time step recomputed every `interval` steps: its first step and
// every interval-th.
bool TimestepDueAt(uint32_t i, int32_t interval) {
    return i == 0 || (i + 1) % static_cast<uint32_t>(interval) == 0;
}

// Whether the force pass of sub-step `substep` of step i sums the stiffnesses: the next sub-step
// computes the time step from them. After the last step of a run the next is the first of the next run.
bool StiffnessDueAt(uint32_t i, int32_t substep, int32_t substeps, uint32_t steps, int32_t interval) {
    if (substep + 1 < substeps)
        return TimestepDueAt(i, interval);
    return i + 1 >= steps || TimestepDueAt(i + 1, interval);
}

// Whether nothing reads a ball's force sums, a wall's sums or the friction energy between the force pass
// of step i (the model's step stepCount) and the law of motion of the next: more steps follow, mechanical
// alone, no DURV halt function, no histories' sample, automatic plot or displayed value after this step,
// no notifiers and no time step computed before the next. (Every other reader between is user code,
// which keeps the passes on one thread, and every early end of the run completes what waits.)
bool ForcesMayWaitForMotion(const ModelState &state, int mode, uint32_t i, uint32_t steps,
                            const SolveLimits *limits, int32_t statusInterval) {
    if (mode != MechanicalMode || i + 1 >= steps || (limits != nullptr && limits->durvhalt != nullptr))
        return false;
    const int32_t step = state.stepCount;
    if (state.histories->Count() != 0 && step % state.histories->SampleInterval() == 0)
        return false;
    if ((state.displayKind == 1 || state.displayKind == 2) && step % statusInterval == 0)
        return false;
    if (step % state.plotInterval == 0 || AutomaticPlotDue(step))
        return false;
    return !TimestepDueAt(i + 1, state.dtInterval);
}

// Whatever ends the run, the balls' force sums are complete after it.
struct CompleteForceSumsAtEnd {
    ModelState &state;

    ~CompleteForceSumsAtEnd() { Now(); }
    void Now() const {
        state.forcesWaitForMotion = false;
        CurrentCyclePhases().completeForceSums();
    }
};

// The partition exchange carries no heat, temperature, porosity or drag, and no slab borders another
// across a periodic face: in partition mode a run of the thermal model, the fluid or periodic space is
// refused before its first step, on every process alike.
void RefuseWhatPartitionsCannotCarry(int mode) {
    if (!Par::Active())
        return;
    if (mode != MechanicalMode)
        throw TVRExcept(ThermalInPartitions.Text());
    if (ModelState::Instance().fluidModel != nullptr)
        throw TVRExcept(FluidInPartitions.Text());
    if (ModelState::Instance().periodicOn)
        throw TVRExcept(PeriodicInPartitions.Text());
}

bool UsableStep(double value) { return value > 0.0 && std::isfinite(value); }

// A time step that is not a finite number above 0 would take every ball nowhere: the run stops before
// the step, with the last step kept (and the step's count, when it is the step's first sub-step).
[[noreturn]] void RefuseStep(ModelState &state, double last, bool stepStarts) {
    state.timestep = last;
    if (stepStarts)
        --state.stepCount;
    throw TVRExcept(UnusableTimestep.Text());
}

void FireStepNotifiers(ModelState &state) {
    FireModelChangeNotifiers();
    state.cycleNotifier.Fire(state.stepCount, nullptr);
}

// Sub-step steps 4.1 to 4.4 of the cycle: the callbacks and the model passes in their fixed order.
void RunSubstep(ModelState &state, Console &console, int &lastKey, uint32_t runStep, bool &thermalPending,
                int mode, int32_t &substep) {
    RunSubstepCallbacks(12, lastKey);
    AdvanceTime(runStep, thermalPending, substep == 0);
    if (ThermalModelOn() && thermalPending) {
        CurrentThermalModel()->Step();
        thermalPending = false;
        if (mode == ThermalMode)
            substep = 1;
    }
    if (state.mechanicalOn != 1)
        return;
    RunSubstepCallbacks(0, lastKey);
    state.meanUnbalanced = 0.0;
    state.maxUnbalanced = 0.0;
    const CyclePhases &phases = CurrentCyclePhases();
    MotionSums motion;
    CurrentMotionFault() = MotionFault();
    phases.moveBodies(state, motion, console);
    // In partition mode the group agrees on its faults at the end of the sub-step (CompleteModelSums).
    if (!Par::Active())
        RaiseMotionFault(CurrentMotionFault());
    if (motion.count != 0)
        state.meanUnbalanced = motion.sum / motion.count;
    state.unbalancedCount = motion.count;
    state.maxBodyUnbalanced = 0.0;
    state.maxLocalRatio = 0.0;
    phases.gatherRatioSumsAndResetForces(state);
    phases.moveBoundaries();
    phases.exchangeMotion();
    RunSubstepCallbacks(1, lastKey);
    phases.stepFluid(state, console, lastKey);
    RunSubstepCallbacks(2, lastKey);
    phases.computeForces(state, console);
    // The key test after the sub-step is the group's meeting for these.
    RunCallbackPoint(3);
    ++substep;
}

} // namespace

uint8_t &IdleFlag() { return idleFlag; }

const char *SolveRatioModeText(int32_t mode) {
    switch (mode) {
    case 0:
        return KwAverage.Text();
    case 1:
        return KwLocal.Text();
    case 2:
        return KwMaximum.Text();
    default:
        return "";
    }
}

int DecideCycleMode() {
    const bool mechanical = ModelState::Instance().mechanicalOn == 1;
    const bool thermal = ThermalModelOn();
    if (thermal)
        return mechanical ? CoupledMode : ThermalMode;
    if (mechanical)
        return MechanicalMode;
    throw TVRExcept(ModesOff.Text());
}

void CycleCommand(Command &command, Console &console) {
    const int position = command.Position();
    const int32_t steps = command.Int();
    // The run counts steps unsigned: a negative count would run for billions of steps.
    if (steps < 0)
        command.CheckParameters(ReadBadConversion, &position);
    RunCycles(static_cast<uint32_t>(steps), console, nullptr);
}

void SolveCommand(Command &command, Console &console) {
    SolveLimits limits;
    limits.ratioGiven = false;
    ReadSolveLimits(command, limits);
    limits.startClock = static_cast<int32_t>(CalendarSeconds());
    limits.startStep = ModelState::Instance().stepCount;
    RunCycles(SolveStepCount, console, &limits);
}

void PrepareCycle() {
    if (ModelState::Instance().mechanicalOn == 1)
        CurrentCyclePhases().prepareMechanics();
    if (ThermalModelOn())
        CurrentThermalModel()->Prepare();
}

void AdvanceTime(uint32_t runStep, bool thermalPending, bool stepStarts) {
    ModelState &state = ModelState::Instance();
    if (state.mechanicalOn == 1) {
        state.dtDue = TimestepDueAt(runStep, state.dtInterval);
        if (state.staticMode != 0) {
            state.timestep = 1.0;
        } else {
            const double last = state.timestep;
            // The factor and a given step first: the walk that computes the step scales masses with them.
            if ((state.dtDue != 0 && !UsableStep(state.safetyFactor)) ||
                (state.timestepMode == 1 && !UsableStep(state.givenTimestep)))
                RefuseStep(state, last, stepStarts);
            CurrentCyclePhases().criticalTimestep();
            CurrentCyclePhases().agreeTimestep(state);
            if (!UsableStep(state.timestep))
                RefuseStep(state, last, stepStarts);
        }
        state.time += state.timestep;
    }
    ThermalModel *thermal = CurrentThermalModel();
    if (ThermalModelOn() && thermalPending && TimestepDueAt(runStep, thermal->dtInterval))
        thermal->ComputeTimestep();
}

void CheckUserInterrupt(Console &console, int &lastKey) {
    TakeStopKey(console, lastKey);
    ExchangeGoOn(lastKey);
}

bool CheckSolveLimits(SolveLimits &limits, String &message, int mode, bool &ratioMet) {
    const ModelState &state = ModelState::Instance();
    const ThermalModel *thermal = CurrentThermalModel();
    ratioMet = false;
    if (limits.clock >= 0.0) {
        const long long minutes = static_cast<long long>(limits.clock);
        if (CalendarSeconds() - limits.startClock > minutes * 60) {
            SetMessage(message, ClockLimit, Decimal(minutes));
            return true;
        }
    }
    if (limits.steps >= 0 &&
        static_cast<uint32_t>(state.stepCount - limits.startStep) > static_cast<uint32_t>(limits.steps)) {
        SetMessage(message, StepLimit, Decimal(limits.steps));
        return true;
    }
    if (mode != MechanicalMode && thermal != nullptr) {
        const double ratio = thermal->Ratio(state.solveRatioMode);
        if (ratio < limits.ratio) {
            SetMessage(message, ThermalRatioLimit, General(ratio));
            return true;
        }
    }
    if (limits.time >= 0.0 && mode == MechanicalMode && state.time > limits.time) {
        SetMessage(message, MechTimeLimit, General(state.time));
        return true;
    }
    if (limits.time >= 0.0 && mode != MechanicalMode && thermal != nullptr && thermal->time > limits.time) {
        SetMessage(message, ThermalTimeLimit, General(thermal->time));
        return true;
    }
    if (mode != ThermalMode) {
        if (limits.ratioGiven) {
            const double ratio = state.MechanicalRatio();
            if (ratio < limits.ratio) {
                SetMessage(message, MechRatioLimit, General(ratio));
                ratioMet = true;
                return true;
            }
        } else {
            const double mean = state.MeanForceRatio();
            const double max = state.MaxForceRatio();
            if (mean < limits.average) {
                SetMessage(message, AverageLimit, General(mean));
                ratioMet = true;
                return true;
            }
            if (max < limits.maximum) {
                SetMessage(message, MaximumLimit, General(max));
                ratioMet = true;
                return true;
            }
        }
    }
    if (limits.durvhalt != nullptr && DurvFunctionSaysNonZero(limits.durvhalt)) {
        message = DurvhaltLimit.Text();
        return true;
    }
    return false;
}

void RunCycles(uint32_t steps, Console &console, SolveLimits *limits) {
    ModelState &state = ModelState::Instance();
    const int mode = DecideCycleMode();
    RefuseWhatPartitionsCannotCarry(mode);
    AgreeMeetings();
    PrintSolveHeader(console, true, mode, limits);
    PrepareCycle();
    PrintCycleHeader(mode, console, limits);
    CurrentCyclePhases().prepareBrickRun(state);
    int lastKey = 0;
    const int32_t statusInterval = std::min(state.histories->SampleInterval(), 10);
    String message;
    uint32_t i = 0;
    try {
        const CompleteForceSumsAtEnd complete{state};
        if (steps > 0)
            RunCycleSteps([&] {
                IdleFlag() = 0;
                if (state.stepCount % state.plotInterval == 0 || i == 0)
                    FireStepNotifiers(state);
                ++state.stepCount;
                int32_t substeps = 1;
                bool thermalPending = mode != MechanicalMode;
                if (mode == CoupledMode)
                    substeps = CurrentThermalModel()->mechSubsteps;
                int32_t substep = 0;
                state.forcesWaitForMotion =
                    ForcesMayWaitForMotion(state, mode, i, steps, limits, statusInterval);
                while (substep < substeps) {
                    state.stiffnessDue = StiffnessDueAt(i, substep, substeps, steps, state.dtInterval);
                    RunSubstep(state, console, lastKey, i, thermalPending, mode, substep);
                    if (state.stepCount % statusInterval == 0)
                        PrintCycleStatus(console, mode, i, steps, thermalPending, substep, limits);
                    CheckUserInterrupt(console, lastKey);
                    if (i == 0 || limits == nullptr)
                        continue;
                    bool ratioMet = false;
                    bool stop = CheckSolveLimits(*limits, message, mode, ratioMet);
                    stop = AgreeSolveStop(stop);
                    if (!stop)
                        continue;
                    if (mode == CoupledMode && ratioMet) {
                        substep = substeps;
                        continue;
                    }
                    console.Write("\n");
                    console.WriteNoticeLine(message.Text());
                    i = steps;
                    break;
                }
                if (state.stepCount % state.histories->SampleInterval() == 0) {
                    BallHistoryBase::AgreeSample(*state.histories);
                    state.histories->TakeSample(state.stepCount);
                }
                PlotAutomaticViews(console, state.stepCount);
                ++i;
                return i < steps;
            });
        // No law of motion follows the run's last force pass.
        complete.Now();
        RaiseForcesNotFinite();
    } catch (const ESCInterrupt &) {
        SendStopToClients(lastKey);
    } catch (const TVRExcept &) {
        AbortBrickJob(console);
        throw;
    }
    console.Write("\n\n");
    PrintSolveHeader(console, false, mode, limits);
    FireModelChangeNotifiers();
    if (lastKey == EscKey)
        throw ESCInterrupt();
    IdleFlag() = 1;
}
