/*
 * Instantiates the fluid model for three axes and creates default-state objects that the caller
 * owns.
 */
#include "fluid/FluidModel3D.h"

#include "fluid/FluidBoundaries.h"
#include "fluid/FluidCoupling.h"
#include "fluid/FluidDiscretisation.h"
#include "fluid/FluidDisplay.h"
#include "fluid/FluidFile.h"
#include "fluid/FluidModelOf.h"
#include "fluid/FluidParsers.h"
#include "fluid/FluidStep.h"
#include "fluid/FluidSweeps.h"
#include "model/dimension/Dim3.h"

// Explicit instantiation emits only members already defined here, so the headers defining them
// must come first.
template class FluidModelOf<Dim3>;

FluidModel *NewFluidModel3D() { return new FluidModelOf<Dim3>(); }
