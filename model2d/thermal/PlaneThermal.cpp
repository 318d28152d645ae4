/*
 * Assembles the thermal walks for the plane from the shared templates, handing them the plane's
 * functions for resistance and conductivity.
 */
#include "model2d/thermal/PlaneThermal.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "model/thermal/ThermalConductivityOf.h"
#include "model/thermal/ThermalOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/measures/MeasureList.h"
#include "model2d/walls/Wall.h"

namespace model2d {

const ThermalDimension &PlaneThermal() {
    // Built on the first call and then kept, so the returned reference stays valid between calls.
    static const ThermalDimension walks = ThermalWalksOf<Dim2>(&ThermalConductivityOf<Dim2>::MakeResistance,
                                                               &ThermalConductivityOf<Dim2>::Conductivity);
    return walks;
}

} // namespace model2d
