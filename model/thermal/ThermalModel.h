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
class ThermalModel;
struct ThermalValueModifier;

// The thermal model's walks over the balls and contacts of the program's dimension (ThermalOf.h), and
// its resistances from a conductivity.
struct ThermalDimension {
    int axes;
    void (*createReservoirs)();
    void (*createPipes)(double resistance);
    int32_t (*countReservoirs)();
    int32_t (*countPipes)();
    int32_t (*countActivePipes)();
    void (*prepare)();
    void (*computeTimestep)(ThermalModel &model);
    void (*checkActivePipes)();
    void (*computeFlows)();
    void (*computeStatistics)(ThermalModel &model);
    void (*updateTemperatures)(double timestep);
    void (*updatePipeActivation)(ThermalModel &model);
    void (*addBondExpansion)(double (*change)(const BallThermal &reservoir));
    void (*applyPendingIncrements)();
    void (*applyPower)(double power, const Range *range);
    void (*setSources)(double power, const Range *range);
    void (*applyTemperatureChange)(double change, const Range *range);
    void (*fixTemperatures)(uint8_t flag, const Range *range);
    // Of the temperature (0), the expansion (1) or the specific heat (2).
    void (*modifyReservoirs)(const ThermalValueModifier &modifier, int which, const Range *range);
    void (*modifyResistances)(const ThermalValueModifier &modifier, const Range *range);
    void (*reservoirRows)(Console &console, const Range *range, int quantity);
    void (*pipeRows)(Console &console, const Range *range, int quantity);
    void (*makeResistance)(Command &command, const Range *range, bool makeDefault);
    void (*conductivityFromMeasure)(Command &command, Console &console);
};

// The walks of grn3d's model; a program's assembly sets its own.
const ThermalDimension &SpaceThermal();
void SetThermalDimension(const ThermalDimension &dimension);
const ThermalDimension &CurrentThermalDimension();

// The thermal settings and statistics: every ball is a heat reservoir and every contact a heat pipe.
// The thermal model exists only after the model configuration creates it; until then the program's
// thermal-model pointer stays null. Constructing one makes it the program's thermal model.
class ThermalModel {
public:
    // A reservoir that no time step limits.
    static constexpr double UnlimitedTimestep = 1e20;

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
    // A pipe switched on or off: the time step no longer fits the pipes that conduct.
    void PipeSwitched() { timestepStale = true; }
    // One thermal step: activation, heat flows, statistics, temperatures and radii, bond forces, time.
    // The time step is computed again when a pipe switched since it was computed, so that it fits the
    // pipes that conduct in this step (a newly active pipe would otherwise meet an unlimited step).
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
    // "conductivity" k "measure" id: the pipe resistance that gives the balls of the measurement
    // sphere (circle) the conductivity k. It goes to the pipes with an end in the range, or becomes the
    // default resistance.
    void MakeCommand(Command &command, const Range *range, bool makeDefault);
    void InitializeCommand(Command &command, const Range *range);
    void PropertyCommand(Command &command, const Range *range);
    void SetCommand(Command &command);
    void PipeCommand(Command &command);
    void PrintCommand(Command &command, Console &console, const Range *range);
    // "measure" id: the conductivity tensor of the pipes in the sphere (circle).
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
    bool timestepStale = false;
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

// The increment that "apply deltemp" or the pending increments applied last.
double LastApplied(const BallThermal &reservoir);
