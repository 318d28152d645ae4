#include "model/thermal/ThermalModel.h"

#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/Symbol.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <cmath>

namespace {

ThermalModel *programThermalModel = nullptr;

const ModelErrorMessage NoSpecificHeat("Reservoir with zero or negative specific heat");
const ModelErrorMessage NoRealMass("Reservoir with zero or negative real mass");
const ModelErrorMessage ResistanceNotSet("Active pipe with resistance not set");
const ModelErrorMessage NoResistance("Active pipe w/ zero or negative resistance");
const ModelGeneralMessage AlreadyActivated("Thermal mode already activated, command ignored");
const ModelGeneralMessage Activated("Thermal mode activated");
const ModelErrorMessage NotActivated("Thermal mode not activated --- use CONFIG THERMAL");

// A reservoir that no time step limits.
constexpr double UnlimitedTimestep = 1e20;

Ball *BallAt(Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<Ball *>(body) : nullptr;
}

BallThermal *ReservoirAt(Body *body) {
    Ball *ball = BallAt(body);
    return ball != nullptr ? ball->thermal : nullptr;
}

template <class Action> void ForEachReservoir(const Action &action) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->thermal != nullptr)
            action(*ball, *ball->thermal);
}

// The action gets every contact with an active pipe, in list order.
template <class Action> void ForEachActivePipe(const Action &action) {
    ContactList::Instance().ForEach([&](Contact &contact) {
        if (contact.Rare().thermalPipe != nullptr && contact.Rare().thermalPipe->active != 0)
            action(contact, *contact.Rare().thermalPipe);
    });
}

double LastStepChange(const BallThermal &reservoir) { return reservoir.flow; }

} // namespace

double LastApplied(const BallThermal &reservoir) { return reservoir.lastIncrement; }

ThermalModel::ThermalModel() { programThermalModel = this; }

ThermalModel::~ThermalModel() {
    if (programThermalModel == this)
        programThermalModel = nullptr;
}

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

void ThermalModel::CreateReservoirs() {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->thermal == nullptr)
            ball->thermal = new BallThermal();
}

void ThermalModel::CreatePipes() {
    const double resistance = ModelState::Instance().pipeResistance;
    ContactList::Instance().ForEach([&](Contact &contact) {
        if (contact.Rare().thermalPipe == nullptr)
            contact.MakeRare().thermalPipe = new ThermalPipe{resistance, 0};
    });
}

int32_t ThermalModel::CountReservoirs() const {
    int32_t count = 0;
    ForEachReservoir([&](Ball &, BallThermal &) { ++count; });
    return count;
}

int32_t ThermalModel::CountPipes() const {
    int32_t count = 0;
    ContactList::Instance().ForEach(
        [&](Contact &contact) { count += contact.Rare().thermalPipe != nullptr ? 1 : 0; });
    return count;
}

int32_t ThermalModel::CountActivePipes() const {
    int32_t count = 0;
    ForEachActivePipe([&](Contact &, ThermalPipe &) { ++count; });
    return count;
}

void ThermalModel::Prepare() {
    ForEachReservoir([](Ball &ball, BallThermal &reservoir) {
        if (!(reservoir.specificHeat > 0.0))
            throw TVRExcept(NoSpecificHeat.Text());
        if (!(ball.mass > 0.0))
            throw TVRExcept(NoRealMass.Text());
    });
}

void ThermalModel::ComputeTimestep() {
    ForEachReservoir([](Ball &, BallThermal &reservoir) { reservoir.flow = 0.0; });
    ForEachActivePipe([](Contact &contact, ThermalPipe &pipe) {
        const double conductance = 1.0 / (CentreDistance(contact) * pipe.resistance);
        if (BallThermal *first = ReservoirAt(contact.End1()))
            first->flow += conductance;
        if (BallThermal *second = ReservoirAt(contact.End2()))
            second->flow += conductance;
    });
    // A reservoir without conductance divides by zero: the infinite time step loses to the start value.
    double smallest = UnlimitedTimestep;
    ForEachReservoir([&](Ball &ball, BallThermal &reservoir) {
        const double t = reservoir.specificHeat / reservoir.flow * ball.mass;
        if (t < smallest)
            smallest = t;
    });
    timestep = std::min(smallest * safetyFactor, maxTimestep);
}

void ThermalModel::Step() {
    UpdatePipeActivation();
    CheckActivePipes();
    ComputeFlows();
    ComputeStatistics();
    UpdateTemperatures();
    AddBondExpansion(LastStepChange);
    time += timestep;
}

void ThermalModel::CheckActivePipes() const {
    ForEachActivePipe([](Contact &, ThermalPipe &pipe) {
        if (pipe.resistance == -1.0)
            throw TVRExcept(ResistanceNotSet.Text());
        if (!(pipe.resistance > 0.0))
            throw TVRExcept(NoResistance.Text());
    });
}

void ThermalModel::ComputeFlows() {
    ForEachReservoir([](Ball &, BallThermal &reservoir) {
        reservoir.flow = reservoir.source;
        reservoir.powerScale = std::fabs(reservoir.source);
    });
    ForEachActivePipe([](Contact &contact, ThermalPipe &pipe) {
        const double power = pipe.Power(contact);
        if (BallThermal *first = ReservoirAt(contact.End1())) {
            first->flow -= power;
            first->powerScale += std::fabs(power);
        }
        if (BallThermal *second = ReservoirAt(contact.End2())) {
            second->flow += power;
            second->powerScale += std::fabs(power);
        }
    });
}

void ThermalModel::ComputeStatistics() {
    meanUnbalancedPower = maxUnbalancedPower = meanPowerScale = maxLocalRatio = 0.0;
    double flowSum = 0.0;
    double scaleSum = 0.0;
    int32_t count = 0;
    ForEachReservoir([&](Ball &, BallThermal &reservoir) {
        if (reservoir.fixed == 1)
            return;
        const double unbalanced = std::fabs(reservoir.flow);
        maxUnbalancedPower = std::max(maxUnbalancedPower, unbalanced);
        const double local =
            reservoir.powerScale > NegligibleThermalValue ? unbalanced / reservoir.powerScale : 0.0;
        maxLocalRatio = std::max(maxLocalRatio, local);
        flowSum += unbalanced;
        scaleSum += reservoir.powerScale;
        ++count;
    });
    if (count > 0) {
        meanUnbalancedPower = flowSum / count;
        meanPowerScale = scaleSum / count;
    }
}

void ThermalModel::UpdateTemperatures() {
    ForEachReservoir([&](Ball &ball, BallThermal &reservoir) {
        const double change =
            reservoir.fixed == 1 ? 0.0 : reservoir.flow * timestep / (reservoir.specificHeat * ball.mass);
        reservoir.Warm(ball, change);
        reservoir.flow = change;
    });
}

void ThermalModel::UpdatePipeActivation() {
    if (activeCheck == 0)
        return;
    // A callback may delete the contact it is given, so the next one is taken first.
    Contact *next = nullptr;
    for (Contact *contact = ContactList::Instance().First(); contact != nullptr; contact = next) {
        next = ContactList::Next(contact);
        if (contact->Rare().thermalPipe != nullptr)
            contact->Rare().thermalPipe->SetActive(ActivationCriteriaMet(*contact), *contact);
    }
}

bool ThermalModel::ActivationCriteriaMet(Contact &contact) {
    if (activateBond != 0 && (contact.HasBond() || contact.GetParallelBond() != nullptr))
        return true;
    if (activateTouch != 0 && (contact.BallsOverlap() || contact.TouchesHeatedWall()))
        return true;
    if (activationFunction == nullptr)
        return false;
    Durv::DurvcallSlot(0).SetPointer(&contact, Contact::KindCode);
    return DurvFunctionSaysNonZero(activationFunction);
}

void ThermalModel::ApplyPendingIncrements() {
    ForEachReservoir([](Ball &ball, BallThermal &reservoir) {
        const double change = reservoir.increment;
        reservoir.Warm(ball, change);
        reservoir.lastIncrement = change;
    });
    AddBondExpansion(LastApplied);
}

void AddBondExpansion(double (*change)(const BallThermal &reservoir)) {
    ForEachActivePipe([&](Contact &contact, ThermalPipe &) {
        BallThermal *first = ReservoirAt(contact.End1());
        BallThermal *second = ReservoirAt(contact.End2());
        if (contact.GetParallelBond() == nullptr || first == nullptr || second == nullptr)
            return;
        contact.GetParallelBond()->AddNormalForce(CentreDistance(contact) *
                                                  (change(*first) + change(*second)) *
                                                  (first->expansion + second->expansion) / 4.0);
    });
}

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
        ClearThermalModel();
        delete model;
    }
}
