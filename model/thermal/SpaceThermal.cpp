/*
 * Builds the 3D table of thermal walks that CurrentThermalDimension falls back on when no other
 * table has been set.
 */
#include "durv/ranges/Range.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/dimension/Dim3.h"
#include "model/thermal/ThermalConductivity.h"
#include "model/thermal/ThermalOf.h"
#include "model/walls/Wall.h"

const ThermalDimension &SpaceThermal() {
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const ThermalDimension walks =
        ThermalWalksOf<Dim3>(&MakeResistanceInSphere, &ConductivityInSphere);
    return walks;
}
