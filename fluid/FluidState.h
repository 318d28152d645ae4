#pragma once

#include "kernel/core/String.h"

#include <cstdint>

class Listener;
class Message;
class Notifier;

// What the fluid coupling keeps beside its model, the same in both programs: the two progress flags
// and the status line outlive a model and are cleared explicitly, the notifiers live as long as the
// program.

// The set-up of the current grid has run (or a restore brought a set-up grid).
extern bool FluidSetupDone;
// The cell array of the current model is allocated.
extern bool FluidGridReady;
// The last cycle status line printed while a fluid model existed.
extern String FluidStatusPrefix;

Notifier &FluidCellNotifier();
Notifier &FluidVelocityNotifier();
Notifier &FluidModelNotifier();

// The fluid plot items subscribe here with their data words.
void AddFluidCellListener(Listener &listener, std::int32_t datum);
void AddFluidVelocityListener(Listener &listener, std::int32_t datum);
void AddFluidModelListener(Listener &listener, std::int32_t datum);

// The physical properties of the fluid. The kinematic viscosities are derived from the dynamic ones
// and the density.
struct FluidProperties {
    double density = 0.0;
    double kinematicViscosity = 0.0;
    double viscosity = 0.0;
    double secondKinematicViscosity = 0.0;
    double secondViscosity = 0.0;
    double thermalConductivity = 0.0;
    double specificHeat = 0.0;
};

// A cell's type. Walls, pressure and velocity act in ghost cells only, nonactive in interior cells
// only.
enum FluidCellType : std::int32_t {
    FluidCellFluid = 0,
    FluidCellSlipWall = 1,
    FluidCellNonSlipWall = 2,
    FluidCellPressure = 3,
    FluidCellVelocity = 4,
    FluidCellNonactive = 5,
};

// The texts the fluid coupling raises and prints.
struct FluidTexts {
    static const Message &NotAvailable();
    static const Message &NonactiveOnFace();
    static const Message &NoCellCounts();
    static const Message &BadRegion();
    static const Message &ZeroDensity();
    static const Message &BoundaryMissing();
    static const Message &NoConvergence();
    static const Message &Diverged();
};

// The texts whose wording follows the dimension: the notices of the cells an "at" list set (a
// velocity's components and the cell's indices), and in the plane the refusal in disk mode.
template <int Axes> struct FluidPlaceTexts;
template <> struct FluidPlaceTexts<3> {
    static const Message &VelocitySet();
    static const Message &PressureSet();
};
template <> struct FluidPlaceTexts<2> {
    static const Message &VelocitySet();
    static const Message &PressureSet();
    static const Message &NotForDisks();
};
