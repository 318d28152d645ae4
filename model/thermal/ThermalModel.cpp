#include "model/thermal/ThermalModel.h"

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"

namespace {
ThermalModel *programThermalModel = nullptr;
}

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

// Reservoirs and pipes arrive with the thermal configuration; without them there is nothing to prepare,
// no time step to compute and no heat to move.
void ThermalModel::Prepare() {}
void ThermalModel::ComputeTimestep() {}
void ThermalModel::Step() {}

// The thermal force on parallel bonds arrives with the bonds.
void ThermalModel::ApplyPendingIncrements() {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (BallThermal *reservoir = ball->thermal) {
            const double d = reservoir->increment;
            reservoir->temperature += d;
            ball->radius *= 1.0 + reservoir->expansion * d;
            reservoir->lastIncrement = d;
        }
    }
}

ThermalModel *CurrentThermalModel() { return programThermalModel; }

void ClearThermalModel() { programThermalModel = nullptr; }

bool ThermalModelOn() { return programThermalModel != nullptr && programThermalModel->thermalOn == 1; }

void BallThermal::Save(File &stream) const {
    stream.WriteF64(expansion);
    stream.WriteF64(specificHeat);
    stream.WriteF64(source);
    stream.WriteF64(temperature);
    stream.WriteU8(fixed);
}

void BallThermal::Restore(File &stream) {
    expansion = stream.ReadF64();
    specificHeat = stream.ReadF64();
    source = stream.ReadF64();
    temperature = stream.ReadF64();
    fixed = stream.ReadU8();
}
