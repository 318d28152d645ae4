#include "model2d/thermal/PlaneThermal.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "model/thermal/ThermalConductivity.h"
#include "model/thermal/ThermalOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/walls/Wall.h"

namespace model2d {

namespace {

// The plane has no measurement circles yet: every id names a circle that does not exist.
void MakeResistanceInCircle(Command &command, const Range *, bool) {
    command.Choose("conductivity");
    command.Real();
    command.Choose("measure");
    command.Int();
    RefuseMissingMeasure();
}

void ConductivityInCircle(Command &command, Console &) {
    command.Choose("measure");
    command.Int();
    RefuseMissingMeasure();
}

} // namespace

const ThermalDimension &PlaneThermal() {
    static const ThermalDimension walks =
        ThermalWalksOf<Dim2>(&MakeResistanceInCircle, &ConductivityInCircle);
    return walks;
}

} // namespace model2d
