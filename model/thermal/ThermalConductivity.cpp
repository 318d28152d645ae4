// Pipe resistances from a target conductivity, and the conductivity tensor of the pipes, over the
// balls and contacts of a measurement sphere.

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
#include "model/thermal/ThermalModel.h"

#include <iomanip>
#include <numbers>
#include <string>

namespace {

const ModelErrorMessage MeasureMissing("Specified measure circle does not exist");
const ModelGeneralMessage TensorHeading("Thermal conductivity tensor for material in measurement sphere %1");
const ModelErrorMessage ZeroConductivity("Conductivity is zero");
const ModelErrorMessage NoBallsInside("No balls in measurement sphere %1");

const char *const TensorLabels[3][3] = {{"  kxx = ", "  kxy = ", "  kxz = "},
                                        {"  kyx = ", "  kyy = ", "  kyz = "},
                                        {"  kzx = ", "  kzy = ", "  kzz = "}};

double Volume(double r) { return 4.0 / 3.0 * std::numbers::pi * r * r * r; }

// A contact end's radius; a wall end has none.
double EndRadius(const Body *end) {
    return end != nullptr && end->Kind() == BallKind ? static_cast<const Ball *>(end)->radius : 0.0;
}

bool EndInside(const MeasureSphere &sphere, const Body *end) {
    return end != nullptr && sphere.HoldsStrictly(end->position);
}

MeasureSphere &SphereWithId(std::int32_t id) {
    MeasureSphere *sphere = FindMeasure(id);
    if (sphere == nullptr)
        RefuseMissingMeasure();
    return *sphere;
}

// f = (1 - porosity) / Vb, with Vb the volume of the balls whose centres lie inside; raises for a
// sphere without balls, before anything changes.
double MaterialFactor(MeasureSphere &sphere) {
    double volume = 0.0;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (sphere.HoldsStrictly(ball->Position()))
            volume += Volume(ball->radius);
    if (!(volume > 0.0))
        throw TVRExcept(FormatMessageArgs(NoBallsInside.Text(), std::to_string(sphere.id).c_str()));
    sphere.ComputePorosity();
    return (1.0 - sphere.porosity) / volume;
}

// The action gets every contact with an active pipe and an end inside the sphere, with its length
// L': the centre distance, shared by volume when only one end lies inside.
template <class Action> void ForEachPipeInside(const MeasureSphere &sphere, const Action &action) {
    ContactList::Instance().ForEach([&](Contact &contact) {
        const ThermalPipe *pipe = contact.Rare().thermalPipe;
        if (pipe == nullptr || pipe->active == 0)
            return;
        const bool first = EndInside(sphere, contact.End1());
        const bool second = EndInside(sphere, contact.End2());
        if (!first && !second)
            return;
        double length = CentreDistance(contact);
        if (!(first && second)) {
            const double v1 = Volume(EndRadius(contact.End1()));
            const double v2 = Volume(EndRadius(contact.End2()));
            length = v1 + v2 > 0.0 ? length * (first ? v1 : v2) / (v1 + v2) : 0.0;
        }
        action(contact, *pipe, length);
    });
}

bool EndInRange(const Range *range, Body *end) { return end != nullptr && RangeAccepts(range, *end); }

} // namespace

void RefuseMissingMeasure() { throw TVRExcept(MeasureMissing.Text()); }

void MakeResistanceInSphere(Command &command, const Range *range, bool makeDefault) {
    command.Choose("conductivity");
    const double conductivity = command.Real();
    command.Choose("measure");
    MeasureSphere &sphere = SphereWithId(command.Int());
    if (conductivity == 0.0)
        throw TVRExcept(ZeroConductivity.Text());
    const double factor = MaterialFactor(sphere);
    double sum = 0.0;
    ForEachPipeInside(sphere, [&](Contact &, const ThermalPipe &, double length) { sum += length; });
    const double resistance = sum * factor / (3.0 * conductivity);
    if (makeDefault) {
        ModelState::Instance().pipeResistance = resistance;
        return;
    }
    ContactList::Instance().ForEach([&](Contact &contact) {
        if (contact.Rare().thermalPipe != nullptr &&
            (EndInRange(range, contact.End1()) || EndInRange(range, contact.End2())))
            contact.Rare().thermalPipe->resistance = resistance;
    });
}

void ConductivityInSphere(Command &command, Console &console) {
    command.Choose("measure");
    MeasureSphere &sphere = SphereWithId(command.Int());
    const double factor = MaterialFactor(sphere);
    double k[3][3] = {};
    ForEachPipeInside(sphere, [&](Contact &contact, const ThermalPipe &pipe, double length) {
        if (pipe.resistance == 0.0)
            throw TVRExcept("thermal resistance is zero");
        const double weight = factor * length / pipe.resistance;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                k[i][j] += weight * contact.Normal().Component(i) * contact.Normal().Component(j);
    });
    console << FormatMessageArgs(TensorHeading.Text(), std::to_string(sphere.id).c_str()).Text() << '\n';
    const StreamFormat format(console);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            console << (j > 0 ? "   " : "") << TensorLabels[i][j] << std::setw(10) << k[i][j];
        console << '\n';
    }
}
