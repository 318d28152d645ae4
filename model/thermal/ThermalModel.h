#pragma once

#include <cstdint>

// The thermal settings and statistics that the cycle reads. The thermal model exists only after the
// model configuration creates it; until then the program's thermal-model pointer stays null.
class ThermalModel {
public:
    ThermalModel();
    ~ThermalModel();

    // Ratio of the "solve" ratio mode: 0 average, 1 local, 2 maximum; a divisor of 0 gives 1.
    double Ratio(int32_t mode) const;

    void Prepare();
    void ComputeTimestep();
    void Step();
    // Every ball's pending temperature increment raises its temperature and grows its radius.
    void ApplyPendingIncrements();

    uint8_t activeCheck = 1;
    uint8_t activateBond = 1;
    uint8_t activateTouch = 1;
    uint8_t thermalOn = 1;
    double maxTimestep = 1e20;
    double safetyFactor = 0.5;
    int32_t mechSubsteps = 100;
    int32_t dtInterval = 1;
    double timestep = 0.0;
    double time = 0.0;
    double meanUnbalancedPower = 0.0;
    double maxUnbalancedPower = 0.0;
    double meanPowerScale = 0.0;
    double maxLocalRatio = 0.0;
};

// The program's thermal model, or null.
ThermalModel *CurrentThermalModel();
void ClearThermalModel();

// True when a thermal model exists and its thermal mode is on.
bool ThermalModelOn();

class File;

// A ball's heat reservoir.
struct BallThermal {
    double expansion = 0.0;
    double specificHeat = 0.0;
    double source = 0.0;
    double temperature = 0.0;
    uint8_t fixed = 0;
    // Not saved: the increment that "apply" or DURV applies next, and the one applied last.
    double increment = 0.0;
    double lastIncrement = 0.0;

    void Save(File &stream) const;
    void Restore(File &stream);
};
