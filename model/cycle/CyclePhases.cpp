/*
 * Holds the one table of pass functions that the cycle runs, set to the three-dimensional model's
 * passes until SetCyclePhases copies another table over it.
 */
#include "model/cycle/CyclePhases.h"

#include "model/cycle/CriticalTimestep.h"
#include "model/cycle/CycleServices.h"
#include "model/hotpath/ContactShare.h"

namespace {

// Filled by position: the entries must follow the member order of CyclePhases.
constexpr CyclePhases Space = {&PrepareMechanics,    &PrepareBrickRun,  &CriticalTimestep,
                               &AgreeTimestep,       &MoveBodies,       &GatherRatioSumsAndResetForces,
                               &MoveBoundaries,      &ExchangeMotion,   &StepFluid,
                               &ComputeForces,       &CompleteBallSums, &SpaceBrickJob,
                               &ClearForcesNotFinite};

CyclePhases current = Space;

} // namespace

const CyclePhases &CurrentCyclePhases() { return current; }

void SetCyclePhases(const CyclePhases &phases) { current = phases; }

const CyclePhases &SpaceCyclePhases() { return Space; }
