#include "model/CycleServices.h"

#include "fluid/FluidModel.h"
#include "kernel/Message.h"
#include "kernel/String.h"
#include "kernel/TVRExcept.h"
#include "model/BallList.h"
#include "model/Cycle.h"
#include "model/ModelState.h"
#include "platform/sys/SysClock.h"

void PrepareMechanics() { CheckBallDensities(); }

void PrepareBrickRun(ModelState &) {}

void MoveBodies(ModelState &, MotionSums &) {}

void GatherRatioSums(ModelState &) {}

void ResetForceSums() {}

void MoveBoundaries() {}

void ExchangeMotion() {}

void StepFluid(ModelState &state, Console &console, int lastKey) {
    if (state.fluidModel != nullptr)
        state.fluidModel->Step(console, lastKey);
}

void ComputeForces(ModelState &) {}

void AgreeTimestep(ModelState &) {}

void ExchangeGoOn(int &) {}

bool AgreeSolveStop(bool stop) { return stop; }

void SendStopToClients(int) {}

int32_t HistorySampleInterval() { return 10; }

void SampleHistories(int32_t) {}

void PlotAutomaticViews(Console &, int32_t) {}

DurvSymbol *FindHaltFunction(const String &name) {
    throw TVRExcept(FormatMessageArgs(SymbolNotFoundText().Text(), name.Text()));
}

bool HaltFunctionSays(DurvSymbol *) { return false; }

int64_t CalendarSeconds() { return SysCalendarSeconds(); }

std::string TimeOfDayText() { return SysLocalTimeText(SysCalendarSeconds()).substr(11, 8); }

void FireModelChangeNotifiers() {
    if (FluidModel *fluid = ModelState::Instance().fluidModel) {
        fluid->NotifyCellsChanged();
        fluid->NotifyVelocitiesChanged();
    }
}
