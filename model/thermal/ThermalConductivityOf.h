#pragma once

// Pipe resistances from a target conductivity, and the conductivity tensor of the pipes, over the
// balls and contacts of a measurement region, written once for both programs: volumes, the 3 k
// divisor and a 3 × 3 tensor in space, areas, 2 k and a 2 × 2 tensor in the plane. The including
// file knows D's records and lists.

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/StreamFormat.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureListOf.h"
#include "model/thermal/ThermalConductivity.h"
#include "model/thermal/ThermalOf.h"

#include <iomanip>
#include <numbers>

// Raise "Conductivity is zero", "thermal resistance is zero" and "No balls in measurement sphere %1"
// ("circle" in the plane).
[[noreturn]] void RaiseZeroConductivity();
[[noreturn]] void RaiseZeroResistance();
[[noreturn]] void RaiseNoBallsInMeasure(int axes, int32_t id);
// "Thermal conductivity tensor for material in measurement sphere %1" ("circle" in the plane).
void WriteConductivityHeading(Console &console, int axes, int32_t id);

template <class D> struct ThermalConductivityOf {
    using Ball = typename D::Ball;
    using Body = typename D::Body;
    using Contact = typename D::Contact;
    using Measure = typename D::Measure;
    using T = ThermalOf<D>;

    // A ball's volume in space, its area in the plane.
    static double Content(double r) {
        if constexpr (D::Axes == 3)
            return 4.0 / 3.0 * std::numbers::pi * r * r * r;
        else
            return std::numbers::pi * r * r;
    }

    // A contact end's radius; a wall end has none.
    static double EndRadius(const Body *end) {
        const Ball *ball = T::BallAt(end);
        return ball != nullptr ? ball->Radius() : 0.0;
    }

    static bool EndInside(const Measure &measure, const Body *end) {
        if (end == nullptr)
            return false;
        const Ball *ball = T::BallAt(end);
        return measure.HoldsStrictly(ball != nullptr ? ball->Position() : end->Position());
    }

    static Measure &MeasureWithId(int32_t id) {
        Measure *measure = FindMeasureOf<D>(id);
        if (measure == nullptr)
            RefuseMissingMeasure();
        return *measure;
    }

    // f = (1 - porosity) / content of the balls whose centres lie inside; raises for a region
    // without balls, before anything changes.
    static double MaterialFactor(Measure &measure) {
        double content = 0.0;
        D::BallList::Instance().ForEach([&](const Ball &ball) {
            if (measure.HoldsStrictly(ball.Position()))
                content += Content(ball.Radius());
        });
        if (!(content > 0.0))
            RaiseNoBallsInMeasure(D::Axes, measure.id);
        measure.ComputePorosity();
        return (1.0 - measure.porosity) / content;
    }

    // The action gets every contact with an active pipe and an end inside, with its length: the
    // centre distance, shared by content when only one end lies inside (a wall end has none).
    template <class Action> static void ForEachPipeInside(const Measure &measure, const Action &action) {
        T::ForEachActivePipe([&](Contact &contact, const ThermalPipe &pipe) {
            const bool first = EndInside(measure, contact.End1());
            const bool second = EndInside(measure, contact.End2());
            if (!first && !second)
                return;
            double length = T::CentreDistance(contact);
            if (!(first && second)) {
                const double c1 = Content(EndRadius(contact.End1()));
                const double c2 = Content(EndRadius(contact.End2()));
                length = c1 + c2 > 0.0 ? length * (first ? c1 : c2) / (c1 + c2) : 0.0;
            }
            action(contact, pipe, length);
        });
    }

    static bool EndInRange(const Range *range, Body *end) {
        return end != nullptr && RangeAccepts(range, *end);
    }

    // "conductivity k measure id": R = S f / (axes k), to the pipes with an end in the range, or the
    // default resistance.
    static void MakeResistance(Command &command, const Range *range, bool makeDefault) {
        command.Choose("conductivity");
        const double conductivity = command.Real();
        command.Choose("measure");
        Measure &measure = MeasureWithId(command.Int());
        if (conductivity == 0.0)
            RaiseZeroConductivity();
        const double factor = MaterialFactor(measure);
        double sum = 0.0;
        ForEachPipeInside(measure, [&](Contact &, const ThermalPipe &, double length) { sum += length; });
        const double resistance = sum * factor / (D::Axes * conductivity);
        // A sphere without pipes (a model not yet cycled) gives 0, which every pipe would be refused
        // with at its first step.
        if (!(resistance > 0.0))
            RaiseZeroResistance();
        if (makeDefault) {
            ModelState::Instance().pipeResistance = resistance;
            return;
        }
        D::ContactList::Instance().ForEach([&](Contact &contact) {
            if (contact.Rare().thermalPipe != nullptr &&
                (EndInRange(range, contact.End1()) || EndInRange(range, contact.End2())))
                contact.Rare().thermalPipe->resistance = resistance;
        });
    }

    // "measure id": the conductivity tensor of the pipes inside.
    static void Conductivity(Command &command, Console &console) {
        static const char *const labels[3][3] = {{"  kxx = ", "  kxy = ", "  kxz = "},
                                                 {"  kyx = ", "  kyy = ", "  kyz = "},
                                                 {"  kzx = ", "  kzy = ", "  kzz = "}};
        command.Choose("measure");
        Measure &measure = MeasureWithId(command.Int());
        const double factor = MaterialFactor(measure);
        double k[3][3] = {};
        ForEachPipeInside(measure, [&](Contact &contact, const ThermalPipe &pipe, double length) {
            if (pipe.resistance == 0.0)
                RaiseZeroResistance();
            const double weight = factor * length / pipe.resistance;
            for (int i = 0; i < D::Axes; ++i)
                for (int j = 0; j < D::Axes; ++j)
                    k[i][j] += weight * contact.Normal().Component(i) * contact.Normal().Component(j);
        });
        WriteConductivityHeading(console, D::Axes, measure.id);
        const StreamFormat format(console);
        for (int i = 0; i < D::Axes; ++i) {
            for (int j = 0; j < D::Axes; ++j)
                console << (j > 0 ? "   " : "") << labels[i][j] << std::setw(10) << k[i][j];
            console << '\n';
        }
    }
};
