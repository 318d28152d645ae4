/*
 * Supplies the single stages of a calculation cycle by passing them on to the ball, wall, contact,
 * periodic and fluid code. The stages communicate through ModelState and the sums kept in the
 * balls, so the order inside each function matters. Lookup and evaluation of DURV functions, clock
 * texts and change notices are served here too.
 */
#include "model/CycleServices.h"

#include "durv/Symbol.h"
#include "fluid/FluidModel.h"
#include "kernel/Message.h"
#include "kernel/String.h"
#include "kernel/TVRExcept.h"
#include "model/BallList.h"
#include "model/BallMotion.h"
#include "model/ContactModelUse.h"
#include "model/Cycle.h"
#include "model/ModelState.h"
#include "model/PeriodicSpace.h"
#include "model/WallList.h"
#include "platform/sys/SysClock.h"

void PrepareMechanics() {
    // Makes the first reset of the run really clear the stiffness sums, whatever earlier work left
    // in them.
    MarkStiffnessSums();
    CheckBallDensities();
    ContactModelsPreCycle();
}

void PrepareBrickRun(ModelState &) {}

void MoveBodies(ModelState &state, MotionSums &sums) {
    BallsLawOfMotion(sums.sum, sums.count);
    // Wrapping follows the motion, so it works on the positions of this step.
    if (state.periodicOn)
        PeriodicWrap();
}

void GatherRatioSumsAndResetForces(ModelState &state) {
    RatioSums sums;
    BallRatioSumsAndReset(sums, state.maxBodyUnbalanced, state.maxLocalRatio);
    // The means are per counted ball. When no ball counts, the division is skipped and the
    // previous means stay; the two maxima are passed by reference and are only ever raised by this
    // pass.
    if (sums.count > 0) {
        state.meanBodyUnbalanced = sums.unbalanced / sums.count;
        state.meanForceScale = sums.forceScale / sums.count;
    }
}

void MoveBoundaries() { MoveWalls(); }

void ExchangeMotion() {}

void StepFluid(ModelState &state, Console &console, int lastKey) {
    if (state.fluidModel != nullptr)
        state.fluidModel->Step(console, lastKey);
}

void ComputeForces(ModelState &state) {
    // The reset must come before the mark. In the other order the reset would declare the sums
    // zero, the contact pass would add to them, and the next step would start from stale sums.
    ResetBallStiffnessSums();
    if (state.dtDue)
        MarkStiffnessSums();
    ContactForcePass();
    // Image forces can be handed to their masters only after the contact pass has produced them.
    if (state.periodicOn)
        AddImageForces();
}

void AgreeTimestep(ModelState &) {}

void ExchangeGoOn(int &) {}

bool AgreeSolveStop(bool stop) { return stop; }

void SendStopToClients(int) {}

void PlotAutomaticViews(Console &, int32_t) {}

// Never answers null: an unknown name and a symbol without code raise different errors.
Symbol *FindDurvFunction(const String &name) {
    Symbol *symbol = Durv::FindSymbol(name);
    if (symbol == nullptr)
        throw Symbol::NotFoundExcept(name);
    if (symbol->code == nullptr)
        throw Symbol::NotFunctionExcept(*symbol);
    return symbol;
}

bool DurvFunctionSaysNonZero(Symbol *function) {
    // The value starts at 0, so a function that assigns no result counts as zero and the answer is
    // false.
    function->value.SetInt(0);
    DurvSymbol::Evaluate(function);
    return function->value.GetIntInRange(-2000000000, 2000000000) != 0;
}

int64_t CalendarSeconds() { return SysCalendarSeconds(); }

// Takes the eight characters from position 11 on; substr throws std::out_of_range if the text has
// fewer than 11 characters.
std::string TimeOfDayText() { return SysLocalTimeText(SysCalendarSeconds()).substr(11, 8); }

void FireModelChangeNotifiers() {
    NotifyBallsChanged();
    NotifyBallVelocities();
    NotifyBallDisplacements();
    if (FluidModel *fluid = ModelState::Instance().fluidModel) {
        fluid->NotifyCellsChanged();
        fluid->NotifyVelocitiesChanged();
    }
}
