/*
 * Builds the plane fluid model by instantiating FluidModelOf for Dim2, and supplies the message
 * texts that the shared fluid code asks for through FluidPlaceTexts<2>.
 */
#include "fluid/plane/FluidModel2D.h"

#include "fluid/FluidBoundaries.h"
#include "fluid/FluidCoupling.h"
#include "fluid/FluidDiscretisation.h"
#include "fluid/FluidDisplay.h"
#include "fluid/FluidFile.h"
#include "fluid/FluidModelOf.h"
#include "fluid/FluidParsers.h"
#include "fluid/FluidStep.h"
#include "fluid/FluidSweeps.h"
#include "kernel/core/Message.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"

namespace {

const ModelGeneralMessage VelocitySetText("fluid velocity %1 %2 is set at [%3 %4] cells");
const ModelGeneralMessage PressureSetText("pressure %1 is set at [%2 %3] cells");
const ModelErrorMessage NotForDisksText("not available for disk ball");
// Registered with the program's texts, though nothing issues it.
const ModelErrorMessage NoCellCountText("cell size (nx, ny) not specified");

} // namespace

// The texts have static storage, so the references handed out here stay valid while the program
// runs.
const Message &FluidPlaceTexts<2>::VelocitySet() { return VelocitySetText; }
const Message &FluidPlaceTexts<2>::PressureSet() { return PressureSetText; }
const Message &FluidPlaceTexts<2>::NotForDisks() { return NotForDisksText; }

template class FluidModelOf<Dim2>;

// Each call makes a new model with new, and the caller receives the bare pointer.
FluidModel *NewFluidModel2D() { return new FluidModelOf<Dim2>(); }
