/*
 * Holds the fluid coupling's program-wide state and its fixed message texts. The flags and status
 * prefix are plain globals; plot items reach the notifiers through the subscribe functions, and
 * the parsers and the fluid step fetch texts through static accessors that return references, not
 * copies.
 */
#include "fluid/FluidState.h"

#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"

bool FluidSetupDone = false;
bool FluidGridReady = false;
// While this is empty, PrintStatus writes nothing, so a solve shows no progress.
String FluidStatusPrefix;

// A function-local static is built on the first call, so subscribing during another file's static
// initialization still finds a constructed notifier.
Notifier &FluidCellNotifier() {
    static Notifier notifier;
    return notifier;
}

Notifier &FluidVelocityNotifier() {
    static Notifier notifier;
    return notifier;
}

Notifier &FluidModelNotifier() {
    static Notifier notifier;
    return notifier;
}

void AddFluidCellListener(Listener &listener, std::int32_t datum) {
    FluidCellNotifier().Subscribe(listener, datum);
}

void AddFluidVelocityListener(Listener &listener, std::int32_t datum) {
    FluidVelocityNotifier().Subscribe(listener, datum);
}

void AddFluidModelListener(Listener &listener, std::int32_t datum) {
    FluidModelNotifier().Subscribe(listener, datum);
}

namespace {

const ModelErrorMessage NotAvailableText("not available");
const ModelErrorMessage NonactiveOnFaceText("non-active should not be set on boundary");
const ModelErrorMessage NoCellCountsText("cell size is not properly specified");
const ModelErrorMessage BadRegionText("model dimension is not properly specified");
const ModelErrorMessage ZeroDensityText("fluid density zero");
const ModelErrorMessage BoundaryMissingText("boundary condition %1 not specified");
// ParseBoundary fills %1 to %3 with the velocity components and %4 to %6 with the indices of the
// last cell in the list, so the order here must match.
const ModelGeneralMessage VelocitySetText("fluid velocity %1 %2 %3 is set at [%4 %5 %6] cells");
const ModelGeneralMessage PressureSetText("pressure %1 is set at [%2 %3 %4] cells");
// Issued as a warning, not thrown: with a limit of 100 it appears at iteration 101, and the step
// still sets the ball forces.
const ModelGeneralMessage NoConvergenceText("no converge within %1 iterations");
const ModelErrorMessage DivergedText("fluid solution diverged at iteration %1");

// Texts the fluid coupling has always registered, though nothing issues them: the message catalogue
// lists them.
const ModelGeneralMessage TimeProgressText("time = %1 cycle = %2...");
const ModelGeneralMessage IterationProgressText("iterarion = %1 max vel.= %2...");
const ModelErrorMessage NoCellCountText("cell size (nx, ny, nz) not specified");
const ModelErrorMessage InflowText("q_in condition is not appropriate");
const ModelErrorMessage ZeroPorosityText("porosity ZERO in cells");

} // namespace

const Message &FluidTexts::NotAvailable() { return NotAvailableText; }
const Message &FluidTexts::NonactiveOnFace() { return NonactiveOnFaceText; }
const Message &FluidTexts::NoCellCounts() { return NoCellCountsText; }
const Message &FluidTexts::BadRegion() { return BadRegionText; }
const Message &FluidTexts::ZeroDensity() { return ZeroDensityText; }
const Message &FluidTexts::BoundaryMissing() { return BoundaryMissingText; }
const Message &FluidTexts::NoConvergence() { return NoConvergenceText; }
const Message &FluidTexts::Diverged() { return DivergedText; }

// Members of an explicit specialization are ordinary functions, so they are defined once here,
// without a template prefix.
const Message &FluidPlaceTexts<3>::VelocitySet() { return VelocitySetText; }
const Message &FluidPlaceTexts<3>::PressureSet() { return PressureSetText; }
