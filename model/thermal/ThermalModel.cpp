/*
 * Runs the thermal model's life cycle, its time step and its save section, leaving the loops over
 * balls and contacts to the table from CurrentThermalDimension. One program-wide pointer names the
 * current model: the constructor sets it, and the configuration, the save section and the on/off
 * test read it. Configuration makes reservoirs, then pipes, then activates the pipes. After a
 * restore the activation function stays null until Relink finds it by its saved name.
 */
#include "model/thermal/ThermalModel.h"

#include "durv/runtime/Symbol.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/cycle/ModelState.h"

#include <algorithm>

namespace {

ThermalModel *programThermalModel = nullptr;
const ThermalDimension *programThermalDimension = nullptr;

const ModelErrorMessage NoSpecificHeat("Reservoir with zero or negative specific heat");
const ModelErrorMessage NoRealMass("Reservoir with zero or negative real mass");
const ModelErrorMessage ResistanceNotSet("Active pipe with resistance not set");
const ModelErrorMessage NoResistance("Active pipe w/ zero or negative resistance");
const ModelGeneralMessage AlreadyActivated("Thermal mode already activated, command ignored");
const ModelGeneralMessage Activated("Thermal mode activated");
const ModelErrorMessage NotActivated("Thermal mode not activated --- use CONFIG THERMAL");

// Reads flow as a temperature change, which it holds after updateTemperatures; earlier in the step
// it is still a heat flow.
double LastStepChange(const BallThermal &reservoir) { return reservoir.flow; }

const ThermalDimension &Walks() { return CurrentThermalDimension(); }

} // namespace

void SetThermalDimension(const ThermalDimension &dimension) { programThermalDimension = &dimension; }

const ThermalDimension &CurrentThermalDimension() {
    return programThermalDimension != nullptr ? *programThermalDimension : SpaceThermal();
}

void CheckReservoir(double specificHeat, double mass) {
    // The negated comparison also refuses NaN, which a test for specificHeat <= 0.0 would let
    // through.
    if (!(specificHeat > 0.0))
        throw TVRExcept(NoSpecificHeat.Text());
    if (!(mass > 0.0))
        throw TVRExcept(NoRealMass.Text());
}

void CheckPipeResistance(double resistance) {
    // The value -1 marks a resistance that was not set. It is tested first, since the next check
    // would catch it too, with the less exact message.
    if (resistance == -1.0)
        throw TVRExcept(ResistanceNotSet.Text());
    if (!(resistance > 0.0))
        throw TVRExcept(NoResistance.Text());
}

double LastApplied(const BallThermal &reservoir) { return reservoir.lastIncrement; }

ThermalModel::ThermalModel() { programThermalModel = this; }

ThermalModel::~ThermalModel() {
    // A model that is no longer the current one must not clear the pointer of its successor.
    if (programThermalModel == this)
        programThermalModel = nullptr;
}

// With a mean unbalanced power of 2, a maximum of 6 and a mean scale of 8, mode 0 gives 0.25 and
// mode 2 gives 0.75. Mode 1 is returned as stored, and an unknown mode gives 0.
double ThermalModel::Ratio(int32_t mode) const {
    switch (mode) {
    case 0:
        return meanPowerScale == 0.0 ? 1.0 : meanUnbalancedPower / meanPowerScale;
    case 1:
        return maxLocalRatio;
    case 2:
        return meanPowerScale == 0.0 ? 1.0 : maxUnbalancedPower / meanPowerScale;
    default:
        return 0.0;
    }
}

void ThermalModel::CreateReservoirs() { Walks().createReservoirs(); }

void ThermalModel::CreatePipes() { Walks().createPipes(ModelState::Instance().pipeResistance); }

int32_t ThermalModel::CountReservoirs() const { return Walks().countReservoirs(); }

int32_t ThermalModel::CountPipes() const { return Walks().countPipes(); }

int32_t ThermalModel::CountActivePipes() const { return Walks().countActivePipes(); }

void ThermalModel::Prepare() { Walks().prepare(); }

void ThermalModel::ComputeTimestep() {
    Walks().computeTimestep(*this);
    timestepStale = false;
}

void ThermalModel::Step() {
    const ThermalDimension &walks = Walks();
    // Comes first because a pipe that switches here can make the time step stale, and the check
    // and the flows below must see the final set of active pipes.
    walks.updatePipeActivation(*this);
    walks.checkActivePipes();
    if (timestepStale)
        ComputeTimestep();
    walks.computeFlows();
    walks.computeStatistics(*this);
    walks.updateTemperatures(timestep);
    // Must follow updateTemperatures, which leaves in flow the change that LastStepChange hands to
    // the bonds.
    walks.addBondExpansion(LastStepChange);
    time += timestep;
}

void ThermalModel::UpdatePipeActivation() { Walks().updatePipeActivation(*this); }

void ThermalModel::ApplyPendingIncrements() { Walks().applyPendingIncrements(); }

void ThermalModel::Save(File &stream) const {
    for (uint8_t flag : {activeCheck, activateBond, activateTouch, thermalOn})
        stream.WriteU8(flag);
    stream.WriteF64(maxTimestep);
    stream.WriteF64(safetyFactor);
    stream.WriteI32(mechSubsteps);
    stream.WriteI32(dtInterval);
    for (double value :
         {timestep, time, meanUnbalancedPower, maxUnbalancedPower, meanPowerScale, maxLocalRatio})
        stream.WriteF64(value);
    stream.WriteU8(activationFunction != nullptr ? 1 : 0);
    if (activationFunction != nullptr)
        WriteStringToStream(stream, activationFunction->name);
}

void ThermalModel::Restore(File &stream) {
    activeCheck = stream.ReadU8();
    activateBond = stream.ReadU8();
    activateTouch = stream.ReadU8();
    thermalOn = stream.ReadU8();
    maxTimestep = stream.ReadF64();
    safetyFactor = stream.ReadF64();
    mechSubsteps = stream.ReadI32();
    // A stored interval below 1 is raised to 1, as in SetCommand, because the cycle divides by it.
    dtInterval = std::max(stream.ReadI32(), 1);
    for (double *value :
         {&timestep, &time, &meanUnbalancedPower, &maxUnbalancedPower, &meanPowerScale, &maxLocalRatio})
        *value = stream.ReadF64();
    activationFunction = nullptr;
    functionSaved = stream.ReadU8() == 1;
    savedFunctionName = String();
    if (functionSaved)
        ReadStringFromStream(stream, savedFunctionName);
}

// Call it once after a Restore: the saved flag is cleared here, so a second call would set the
// function to null.
void ThermalModel::Relink() {
    activationFunction = functionSaved ? Durv::FindSymbol(savedFunctionName) : nullptr;
    functionSaved = false;
    savedFunctionName = String();
}

ThermalModel *CurrentThermalModel() { return programThermalModel; }

void ClearThermalModel() { programThermalModel = nullptr; }

bool ThermalModelOn() { return programThermalModel != nullptr && programThermalModel->thermalOn == 1; }

ThermalModel &RequireThermalModel() {
    if (programThermalModel == nullptr)
        throw TVRExcept(NotActivated.Text());
    return *programThermalModel;
}

void ConfigureThermalModel(Console &console) {
    if (CurrentThermalModel() != nullptr) {
        console << AlreadyActivated.Text() << '\n';
        return;
    }
    // The constructor registers the model, so it stays reachable through the program pointer after
    // this function returns.
    auto *model = new ThermalModel;
    model->CreateReservoirs();
    model->CreatePipes();
    model->UpdatePipeActivation();
    console << Activated.Text() << '\n';
}

void SaveThermalSection(File &stream) {
    const ThermalModel *model = CurrentThermalModel();
    stream.WriteU8(model != nullptr ? 1 : 0);
    if (model != nullptr)
        model->Save(stream);
}

void RestoreThermalSection(File &stream) {
    if (stream.ReadU8() == 1) {
        ThermalModel *model = CurrentThermalModel();
        if (model == nullptr)
            model = new ThermalModel;
        model->Restore(stream);
        return;
    }
    if (ThermalModel *model = CurrentThermalModel()) {
        // With the pointer already null, the destructor's own test does not match and it leaves
        // the pointer alone.
        ClearThermalModel();
        delete model;
    }
}
