#pragma once

#include "kernel/core/String.h"
#include "model/thermal/BallThermal.h"
#include "model/thermal/ThermalPipe.h"

#include <cstdint>

class Command;
class Console;
class File;
class Range;
class Symbol;

// The thermal settings and statistics: every ball is a heat reservoir and every contact a heat pipe.
// The thermal model exists only after the model configuration creates it; until then the program's
// thermal-model pointer stays null. Constructing one makes it the program's thermal model.
class ThermalModel {
public:
    ThermalModel();
    ~ThermalModel();
    ThermalModel(const ThermalModel &) = delete;
    ThermalModel &operator=(const ThermalModel &) = delete;

    // Ratio of the "solve" ratio mode: 0 average, 1 local, 2 maximum; a divisor of 0 gives 1.
    double Ratio(int32_t mode) const;

    // Every ball without a reservoir gets a cleared one; every contact without a pipe gets one with
    // the default resistance, inactive.
    void CreateReservoirs();
    void CreatePipes();
    int32_t CountReservoirs() const;
    int32_t CountPipes() const;
    int32_t CountActivePipes() const;

    // Before a run: raises for a reservoir without a positive specific heat or real mass.
    void Prepare();
    // The stable thermal time step from the conductances of the active pipes.
    void ComputeTimestep();
    // One thermal step: activation, heat flows, statistics, temperatures and radii, bond forces, time.
    void Step();
    // Sets every pipe's active flag from the criteria, while the active check is on.
    void UpdatePipeActivation();
    // Every ball's pending temperature increment raises its temperature and grows its radius; the
    // pending increments keep their values. The bonds then take the expansion.
    void ApplyPendingIncrements();

    // The "thermal" sub-commands. A range picks the balls (at their centres) and the contacts (at
    // their contact points); null picks every one.
    void ApplyCommand(Command &command, const Range *range);
    // The power shared among the balls of the range by their volumes; nothing when they have none.
    void ApplyPower(double power, const Range *range);
    // "fix" (1) or "free" (0) "temperature".
    void FixCommand(Command &command, const Range *range, uint8_t flag);
    // "conductivity" k "measure" id: the pipe resistance R = S f / (3 k) that gives the balls of the
    // sphere the conductivity k, with S the pipe lengths inside and f = (1 - porosity) / ball volume.
    // It goes to the pipes with an end in the range, or becomes the default resistance.
    void MakeCommand(Command &command, const Range *range, bool makeDefault);
    void InitializeCommand(Command &command, const Range *range);
    void PropertyCommand(Command &command, const Range *range);
    void SetCommand(Command &command);
    void PipeCommand(Command &command);
    void PrintCommand(Command &command, Console &console, const Range *range);
    // "measure" id: the conductivity tensor of the pipes in the sphere.
    void ConductivityFromMeasure(Command &command, Console &console);
    void PrintInformation(Console &console) const;
    void PrintReservoirs(Command &command, Console &console, const Range *range) const;
    void PrintPipes(Command &command, Console &console, const Range *range) const;

    // The settings, the statistics and the activation function's name.
    void Save(File &stream) const;
    void Restore(File &stream);
    // The activation function again from its saved name.
    void Relink();

    uint8_t activeCheck = 1;
    uint8_t activateBond = 1;
    uint8_t activateTouch = 1;
    Symbol *activationFunction = nullptr;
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

private:
    void CheckActivePipes() const;
    void ComputeFlows();
    void ComputeStatistics();
    void UpdateTemperatures();
    bool ActivationCriteriaMet(Contact &contact);

    // From a restore until the re-link.
    String savedFunctionName;
    bool functionSaved = false;
};

// The program's thermal model, or null.
ThermalModel *CurrentThermalModel();
void ClearThermalModel();

// True when a thermal model exists and its thermal mode is on.
bool ThermalModelOn();

// The program's thermal model; raises "Thermal mode not activated --- use CONFIG THERMAL" without one.
ThermalModel &RequireThermalModel();

// "config thermal": creates the thermal model with its reservoirs and pipes and activates the pipes;
// a second time it only says so.
void ConfigureThermalModel(Console &console);

// The thermal byte of the model's save section and, after a 1, the thermal model. A restore with 1
// creates the model when there is none; with 0 it deletes any.
void SaveThermalSection(File &stream);
void RestoreThermalSection(File &stream);

// Every contact between two balls with an active pipe and a parallel bond takes the bonds' thermal
// expansion, L (d1 + d2) (a1 + a2) / 4, with d the balls' temperature changes as `change` gives them.
void AddBondExpansion(double (*change)(const BallThermal &reservoir));
// The increment that "apply deltemp" or the pending increments applied last.
double LastApplied(const BallThermal &reservoir);
