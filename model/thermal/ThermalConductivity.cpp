/*
 * Holds the message texts and the 3D entry points for the conductivity calculations of
 * ThermalConductivityOf. The template calls the raising functions defined here, so it needs no
 * message objects itself, and the two InSphere functions fill the last two slots of the table that
 * SpaceThermal builds.
 */
#include "model/thermal/ThermalConductivity.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "model/module/ModelServices.h"
#include "model/thermal/ThermalConductivityOf.h"
#include "model/thermal/ThermalModel.h"

#include <string>

namespace {

const ModelErrorMessage MeasureMissing("Specified measure circle does not exist");
const ModelGeneralMessage SphereHeading("Thermal conductivity tensor for material in measurement sphere %1");
const ModelGeneralMessage CircleHeading("Thermal conductivity tensor for material in measurement circle %1");
const ModelErrorMessage ZeroConductivity("Conductivity is zero");
const ModelErrorMessage NoBallsInSphere("No balls in measurement sphere %1");
const ModelErrorMessage NoBallsInCircle("No balls in measurement circle %1");

} // namespace

void RefuseMissingMeasure() { throw TVRExcept(MeasureMissing.Text()); }

void RaiseZeroConductivity() { throw TVRExcept(ZeroConductivity.Text()); }

void RaiseZeroResistance() { throw TVRExcept("thermal resistance is zero"); }

void RaiseNoBallsInMeasure(int axes, int32_t id) {
    // Three axes pick the sphere wording and any other count the circle; id 7 in space reads "No
    // balls in measurement sphere 7".
    const Message &text = axes == 3 ? NoBallsInSphere : NoBallsInCircle;
    throw TVRExcept(FormatMessageArgs(text.Text(), std::to_string(id).c_str()));
}

void WriteConductivityHeading(Console &console, int axes, int32_t id) {
    const Message &text = axes == 3 ? SphereHeading : CircleHeading;
    console << FormatMessageArgs(text.Text(), std::to_string(id).c_str()).Text() << '\n';
}

// With pipe lengths summing to 12, a factor of 0.5 and a conductivity of 2, the resistance is 12 x
// 0.5 / (3 x 2) = 1.
void MakeResistanceInSphere(Command &command, const Range *range, bool makeDefault) {
    ThermalConductivityOf<Dim3>::MakeResistance(command, range, makeDefault);
}

void ConductivityInSphere(Command &command, Console &console) {
    ThermalConductivityOf<Dim3>::Conductivity(command, console);
}
