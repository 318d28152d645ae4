#pragma once

// The thermal model's walks over the balls and contacts, written once for both programs: every ball a
// heat reservoir, every contact a heat pipe. A ball's share of power and of the pipes' lengths goes by
// its volume in grn3d and by its area (pi r^2) in grn2d.
//
// In periodic space an image's reservoir is a copy of its master's: the heat of the image's pipes goes
// to the master, and after each change the images take the master's reservoir and radius again. A
// contact through a face is seen from both sides (a master with the other ball's image, and an image
// of the master with the other ball): only the side whose master has the lower id conducts, for both
// balls, so that the heat is counted once and kept whatever the resistances of the two pipes. A
// contact of two images repeats one of a master and carries none.

#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/ModelKind.h"
#include "model/contacts/ContactServices.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/partition/Par.h"
#include "model/space/PeriodicSpaceOf.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalValueModifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

class Command;
class Range;

class Console;

// Raise "Reservoir with zero or negative specific heat" (or "... real mass"), "Active pipe with
// resistance not set" for -1 and "Active pipe w/ zero or negative resistance" for one not positive.
void CheckReservoir(double specificHeat, double mass);
void CheckPipeResistance(double resistance);
// A row of "thermal print reservoir" and of "thermal print pipe" (quantities numbered as their
// keywords); the value is unused for the flags.
void WriteReservoirRow(Console &console, int32_t id, const BallThermal &reservoir, int quantity,
                       double value);
void WritePipeRow(Console &console, int32_t id1, int32_t id2, bool ballEnd, const ThermalPipe &pipe,
                  int quantity, double value);

template <class D> struct ThermalOf {
    static constexpr int PipeSwitchedEvent = 13;

    using Ball = typename D::Ball;
    using Body = typename D::Body;
    using Contact = typename D::Contact;
    using Wall = typename D::Wall;

    static Vector3D InSpace(const Vector3D &v) { return v; }
    static Vector3D InSpace(const Vector2D &v) { return Vector3D(v.x, v.y, 0.0); }

    // The ball's volume, or in the plane its area.
    static double Measure(double r) {
        if constexpr (D::Axes == 3)
            return 4.0 / 3.0 * std::numbers::pi * r * r * r;
        else
            return std::numbers::pi * r * r;
    }

    static Ball *BallAt(Body *body) {
        return body != nullptr && body->Kind() == BallKind ? static_cast<Ball *>(body) : nullptr;
    }
    static const Ball *BallAt(const Body *body) {
        return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body) : nullptr;
    }
    static BallThermal *ReservoirAt(Body *body) {
        Ball *ball = BallAt(body);
        return ball != nullptr ? ball->thermal : nullptr;
    }
    static double Temperature(const Ball &ball) {
        return ball.thermal != nullptr ? ball.thermal->temperature : 0.0;
    }

    template <class Action> static void ForEachReservoir(const Action &action) {
        for (Ball *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball))
            if (ball->thermal != nullptr)
                action(*ball, *ball->thermal);
    }
    // Every reservoir but the images' copies.
    template <class Action> static void ForEachOwnReservoir(const Action &action) {
        if (!ModelState::Instance().periodicOn)
            return ForEachReservoir(action);
        ForEachReservoir([&](Ball &ball, BallThermal &reservoir) {
            if (!Periodic::IsPeriodicImage(ball))
                action(ball, reservoir);
        });
    }
    template <class Action> static void ForEachReservoirIn(const Range *range, const Action &action) {
        ForEachOwnReservoir([&](Ball &ball, BallThermal &reservoir) {
            if (RangeAccepts(range, ball))
                action(ball, reservoir);
        });
    }
    // The action gets every contact with an active pipe, in list order.
    template <class Action> static void ForEachActivePipe(const Action &action) {
        D::ContactList::Instance().ForEach([&](Contact &contact) {
            if (contact.Rare().thermalPipe != nullptr && contact.Rare().thermalPipe->active != 0)
                action(contact, *contact.Rare().thermalPipe);
        });
    }
    // The same, leaving out the pipes that carry no heat in periodic space.
    template <class Action> static void ForEachConductingPipe(const Action &action) {
        if (!ModelState::Instance().periodicOn)
            return ForEachActivePipe(action);
        ForEachActivePipe([&](Contact &contact, ThermalPipe &pipe) {
            if (Conducts(contact))
                action(contact, pipe);
        });
    }

    // False for the side of a contact through a periodic face that leaves the heat to the other side,
    // and for two images, whose contact repeats one of a master.
    static bool Conducts(const Contact &contact) {
        const Ball *first = BallAt(contact.End1());
        const Ball *second = BallAt(contact.End2());
        if (first == nullptr || second == nullptr)
            return true;
        const bool firstImage = IsImage(*first);
        const bool secondImage = IsImage(*second);
        if (firstImage && secondImage)
            return false;
        if (!firstImage && !secondImage)
            return true;
        const Ball &master = firstImage ? *second : *first;
        const Ball &image = firstImage ? *first : *second;
        return !IsMaster(master) || master.id < image.id || !master.ImageTouchesBall(image);
    }

    // The pipe length: the distance of the two ball centres, or the first ball's radius when the
    // second end is no ball.
    static double CentreDistance(const Contact &contact) {
        const Ball *first = BallAt(contact.End1());
        if (first == nullptr)
            return 0.0;
        if (const Ball *second = BallAt(contact.End2()); second != nullptr)
            return (second->Position() - first->Position()).Length();
        return first->Radius();
    }

    // The second end's temperature: a ball's reservoir, or a wall's; false for any other body.
    static bool SecondEndTemperature(const Body *body, double &temperature) {
        if (const Ball *ball = BallAt(body)) {
            temperature = Temperature(*ball);
            return true;
        }
        if (const auto *wall = dynamic_cast<const Wall *>(body)) {
            temperature = wall->temperature;
            return true;
        }
        return false;
    }

    // Heat flow from the first end to the second: dT / (L R); 0 without a positive resistance, for a
    // negligible difference, or when the second end is neither a ball nor a wall.
    static double Power(const ThermalPipe &pipe, const Contact &contact) {
        if (pipe.resistance <= 0.0)
            return 0.0;
        const Ball *first = BallAt(contact.End1());
        double second = 0.0;
        if (first == nullptr || !SecondEndTemperature(contact.End2(), second))
            return 0.0;
        const double difference = Temperature(*first) - second;
        if (std::fabs(difference) <= NegligibleThermalValue)
            return 0.0;
        return difference / (CentreDistance(contact) * pipe.resistance);
    }

    // The source less the heat leaving through every active pipe of the ball and of its images (an
    // image gives its master's).
    static double NetPower(const BallThermal &reservoir, const Ball &ball) {
        if (IsImage(ball))
            if (const Ball *master = MasterOf(ball); master != nullptr && master->thermal != nullptr)
                return NetPower(*master->thermal, *master);
        double net = reservoir.source + PipePower(ball);
        if (IsMaster(ball))
            for (const Ball *image = ball.images; image != nullptr; image = image->images)
                net += PipePower(*image);
        return net;
    }

    // A pipe switched on takes the mean resistance of the other active pipes at both ends of its
    // contact (when there are any). A change of state runs the pipe callbacks with 1 or 0.
    static void SetActive(ThermalPipe &pipe, bool state, Contact &contact) {
        if (state && pipe.active == 0) {
            double sum = 0.0;
            int count = 0;
            AddNeighbourResistances(contact.End1(), contact, sum, count);
            AddNeighbourResistances(contact.End2(), contact, sum, count);
            if (count > 0)
                pipe.resistance = sum / count;
        }
        const bool changed = (pipe.active != 0) != state;
        pipe.active = state ? 1 : 0;
        if (!changed)
            return;
        if (ThermalModel *model = CurrentThermalModel())
            model->PipeSwitched();
        if constexpr (D::Axes == 3)
            RunContactCallback(PipeSwitchedEvent, contact, state ? 1 : 0);
        else
            RunObjectCallback(PipeSwitchedEvent, &contact, Contact::KindCode, state ? 1 : 0);
    }

    static void CreateReservoirs() {
        for (Ball *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball))
            if (ball->thermal == nullptr)
                ball->thermal = new BallThermal();
    }

    static void CreatePipes(double resistance) {
        D::ContactList::Instance().ForEach([&](Contact &contact) {
            if (contact.Rare().thermalPipe == nullptr)
                contact.MakeRare().thermalPipe = new ThermalPipe{resistance, 0};
        });
    }

    static int32_t CountReservoirs() {
        int32_t count = 0;
        ForEachReservoir([&](Ball &, BallThermal &) { ++count; });
        return count;
    }

    static int32_t CountPipes() {
        int32_t count = 0;
        D::ContactList::Instance().ForEach(
            [&](Contact &contact) { count += contact.Rare().thermalPipe != nullptr ? 1 : 0; });
        return count;
    }

    static int32_t CountActivePipes() {
        int32_t count = 0;
        ForEachActivePipe([&](Contact &, ThermalPipe &) { ++count; });
        return count;
    }

    // The images take what their masters were given between runs.
    static void Prepare() {
        CopyMastersToImages();
        ForEachOwnReservoir(
            [](Ball &ball, BallThermal &reservoir) { CheckReservoir(reservoir.specificHeat, ball.Mass()); });
    }

    static void ComputeTimestep(ThermalModel &model) {
        ForEachReservoir([](Ball &, BallThermal &reservoir) { reservoir.flow = 0.0; });
        ForEachConductingPipe([](Contact &contact, ThermalPipe &pipe) {
            const double conductance = 1.0 / (CentreDistance(contact) * pipe.resistance);
            if (BallThermal *first = ReservoirAt(contact.End1()))
                first->flow += conductance;
            if (BallThermal *second = ReservoirAt(contact.End2()))
                second->flow += conductance;
        });
        GatherImageFlows();
        // A reservoir without conductance divides by zero: the infinite time step loses to the start
        // value.
        double smallest = ThermalModel::UnlimitedTimestep;
        ForEachOwnReservoir([&](Ball &ball, BallThermal &reservoir) {
            const double t = reservoir.specificHeat / reservoir.flow * ball.Mass();
            if (t < smallest)
                smallest = t;
        });
        model.timestep = std::min(smallest * model.safetyFactor, model.maxTimestep);
    }

    static void CheckActivePipes() {
        ForEachActivePipe([](Contact &, ThermalPipe &pipe) { CheckPipeResistance(pipe.resistance); });
    }

    static void ComputeFlows() {
        const bool periodic = ModelState::Instance().periodicOn;
        ForEachReservoir([&](Ball &ball, BallThermal &reservoir) {
            const double source = periodic && Periodic::IsPeriodicImage(ball) ? 0.0 : reservoir.source;
            reservoir.flow = source;
            reservoir.powerScale = std::fabs(source);
        });
        ForEachConductingPipe([](Contact &contact, ThermalPipe &pipe) {
            const double power = Power(pipe, contact);
            if (BallThermal *first = ReservoirAt(contact.End1())) {
                first->flow -= power;
                first->powerScale += std::fabs(power);
            }
            if (BallThermal *second = ReservoirAt(contact.End2())) {
                second->flow += power;
                second->powerScale += std::fabs(power);
            }
        });
        GatherImageFlows();
    }

    static void ComputeStatistics(ThermalModel &model) {
        model.meanUnbalancedPower = model.maxUnbalancedPower = model.meanPowerScale = model.maxLocalRatio =
            0.0;
        double flowSum = 0.0;
        double scaleSum = 0.0;
        int32_t count = 0;
        ForEachOwnReservoir([&](Ball &, BallThermal &reservoir) {
            if (reservoir.fixed == 1)
                return;
            const double unbalanced = std::fabs(reservoir.flow);
            model.maxUnbalancedPower = std::max(model.maxUnbalancedPower, unbalanced);
            const double local =
                reservoir.powerScale > NegligibleThermalValue ? unbalanced / reservoir.powerScale : 0.0;
            model.maxLocalRatio = std::max(model.maxLocalRatio, local);
            flowSum += unbalanced;
            scaleSum += reservoir.powerScale;
            ++count;
        });
        if (count > 0) {
            model.meanUnbalancedPower = flowSum / count;
            model.meanPowerScale = scaleSum / count;
        }
    }

    // Each ball's net flow becomes its temperature change (0 when fixed), which warms and grows it.
    static void UpdateTemperatures(double timestep) {
        ForEachOwnReservoir([&](Ball &ball, BallThermal &reservoir) {
            const double change = reservoir.fixed == 1
                                      ? 0.0
                                      : reservoir.flow * timestep / (reservoir.specificHeat * ball.Mass());
            reservoir.Warm(ball, change);
            reservoir.flow = change;
        });
        CopyMastersToImages();
    }

    static void UpdatePipeActivation(ThermalModel &model) {
        if (model.activeCheck == 0)
            return;
        // A callback may delete the contact it is given, so the next one is taken first.
        Contact *next = nullptr;
        for (Contact *contact = D::ContactList::Instance().First(); contact != nullptr; contact = next) {
            next = D::ContactList::Next(contact);
            if (contact->Rare().thermalPipe != nullptr)
                SetActive(*contact->Rare().thermalPipe, ActivationCriteriaMet(model, *contact), *contact);
        }
    }

    // Every contact between two balls with an active pipe and a parallel bond takes the bonds' thermal
    // expansion, L (d1 + d2) (a1 + a2) / 4, with d the balls' temperature changes as `change` gives
    // them.
    static void AddBondExpansion(double (*change)(const BallThermal &reservoir)) {
        ForEachActivePipe([&](Contact &contact, ThermalPipe &) {
            BallThermal *first = ReservoirAt(contact.End1());
            BallThermal *second = ReservoirAt(contact.End2());
            if (contact.GetParallelBond() == nullptr || first == nullptr || second == nullptr)
                return;
            contact.GetParallelBond()->AddNormalForce(CentreDistance(contact) *
                                                      (change(*first) + change(*second)) *
                                                      (first->expansion + second->expansion) / 4.0);
        });
    }

    // While partitions are set, warming by the changes (`change` gives each ball's) that would make a
    // ball wider than a slab is refused before any ball warms.
    template <class Change> static void CheckWarmedBallsFitSlabs(const Change &change) {
        if (!Par::Active())
            return;
        ForEachReservoir([&](Ball &ball, BallThermal &reservoir) {
            Par::CheckFitsSlabs(Par::State(), static_cast<int32_t>(ball.id),
                                reservoir.WarmedRadius(ball.Radius(), change(ball, reservoir)));
        });
    }

    static void ApplyPendingIncrements() {
        CheckWarmedBallsFitSlabs([](Ball &, BallThermal &reservoir) { return reservoir.increment; });
        ForEachOwnReservoir([](Ball &ball, BallThermal &reservoir) {
            const double change = reservoir.increment;
            reservoir.Warm(ball, change);
            reservoir.lastIncrement = change;
        });
        CopyMastersToImages();
        AddBondExpansion(LastApplied);
    }

    // "apply power": shared among the balls of the range by their volumes (areas); nothing when they
    // have none.
    static void ApplyPower(double power, const Range *range) {
        double total = 0.0;
        ForEachReservoirIn(range, [&](Ball &ball, BallThermal &) { total += Measure(ball.Radius()); });
        if (!(total > 0.0))
            return;
        ForEachReservoirIn(range, [&](Ball &ball, BallThermal &reservoir) {
            reservoir.source = power * Measure(ball.Radius()) / total;
        });
    }

    static void SetSources(double power, const Range *range) {
        ForEachReservoirIn(range, [&](Ball &, BallThermal &reservoir) { reservoir.source = power; });
    }

    // "deltemp": the balls of the range warm by x and grow; the others' last increment becomes 0, so
    // that the bonds see the range alone.
    static void ApplyTemperatureChange(double change, const Range *range) {
        CheckWarmedBallsFitSlabs(
            [&](Ball &ball, BallThermal &) { return RangeAccepts(range, ball) ? change : 0.0; });
        ForEachOwnReservoir([&](Ball &ball, BallThermal &reservoir) {
            if (!RangeAccepts(range, ball)) {
                reservoir.lastIncrement = 0.0;
                return;
            }
            reservoir.Warm(ball, change);
            reservoir.lastIncrement = change;
        });
        CopyMastersToImages();
        AddBondExpansion(LastApplied);
    }

    static void FixTemperatures(uint8_t flag, const Range *range) {
        ForEachReservoirIn(range, [&](Ball &, BallThermal &reservoir) { reservoir.fixed = flag; });
    }

    // A reservoir value of the balls of the range: the temperature (0), the expansion (1) or the specific
    // heat (2), at each ball's centre.
    static void ModifyReservoirs(const ThermalValueModifier &modifier, int which, const Range *range) {
        ForEachReservoirIn(range, [&](Ball &ball, BallThermal &reservoir) {
            double &target = which == 0   ? reservoir.temperature
                             : which == 1 ? reservoir.expansion
                                          : reservoir.specificHeat;
            modifier.Apply(target, InSpace(ball.Position()));
        });
    }

    // The pipe resistances of the contacts of the range, at each contact point.
    static void ModifyResistances(const ThermalValueModifier &modifier, const Range *range) {
        D::ContactList::Instance().ForEach([&](Contact &contact) {
            if (contact.Rare().thermalPipe != nullptr && RangeContains(range, contact))
                modifier.Apply(contact.Rare().thermalPipe->resistance, InSpace(contact.Point()));
        });
    }

    // The listing rows of the reservoirs of the range, newest ball first, and of the pipes in list
    // order.
    static void ReservoirRows(Console &console, const Range *range, int quantity) {
        for (Ball *ball = D::BallList::Instance().Last(); ball != nullptr; ball = D::BallList::Previous(ball))
            if (ball->thermal != nullptr && RangeAccepts(range, *ball))
                WriteReservoirRow(console, ball->id, *ball->thermal, quantity,
                                  ReservoirValue(*ball, *ball->thermal, quantity));
    }

    static void PipeRows(Console &console, const Range *range, int quantity) {
        D::ContactList::Instance().ForEach([&](Contact &contact) {
            const ThermalPipe *pipe = contact.Rare().thermalPipe;
            if (pipe == nullptr || !RangeContains(range, contact))
                return;
            const double value = quantity == 1   ? CentreDistance(contact)
                                 : quantity == 2 ? Power(*pipe, contact)
                                                 : 0.0;
            WritePipeRow(console, contact.End1() ? contact.End1()->id : 0,
                         contact.End2() ? contact.End2()->id : 0, BallAt(contact.End2()) != nullptr, *pipe,
                         quantity, value);
        });
    }

private:
    using Periodic = PeriodicSpaceOf<D>;

    // A ball's role in periodic space; outside it (also after "set periodic off") every ball is its
    // own.
    static bool IsImage(const Ball &ball) {
        return ModelState::Instance().periodicOn && Periodic::IsPeriodicImage(ball);
    }
    static bool IsMaster(const Ball &ball) {
        return ModelState::Instance().periodicOn && Periodic::IsMaster(ball);
    }

    // The power into the ball through its own active pipes that conduct.
    static double PipePower(const Ball &ball) {
        double net = 0.0;
        for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball)) {
            const ThermalPipe *pipe = c->Rare().thermalPipe;
            if (pipe == nullptr || pipe->active == 0 || !Conducts(*c))
                continue;
            const double power = Power(*pipe, *c);
            net += c->End1() == &ball ? -power : power;
        }
        return net;
    }

    static const Ball *MasterOf(const Ball &image) {
        for (const Ball *ball = D::BallList::Instance().First(); ball != nullptr;
             ball = D::BallList::Next(ball))
            if (ball->id == image.id && IsMaster(*ball))
                return ball;
        return nullptr;
    }

    // Every master takes its images' flows and power scales, which are cleared.
    static void GatherImageFlows() {
        ForEachMasterImage([](Ball &master, Ball &image) {
            master.thermal->flow += image.thermal->flow;
            master.thermal->powerScale += image.thermal->powerScale;
            image.thermal->flow = image.thermal->powerScale = 0.0;
        });
    }

    // Every image takes its master's reservoir, radius and density.
    static void CopyMastersToImages() {
        ForEachMasterImage([](Ball &master, Ball &image) {
            *image.thermal = *master.thermal;
            image.Radius() = master.Radius();
            image.density = master.density;
        });
    }

    // The action gets every master with a reservoir and each of its images with one.
    template <class Action> static void ForEachMasterImage(const Action &action) {
        if (!ModelState::Instance().periodicOn)
            return;
        for (Ball *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball)) {
            if (ball->thermal == nullptr || !IsMaster(*ball))
                continue;
            for (Ball *image = ball->images; image != nullptr; image = image->images)
                if (image->thermal != nullptr)
                    action(*ball, *image);
        }
    }

    // Adds the resistances of the other active pipes with a positive resistance in the body's chain.
    static void AddNeighbourResistances(const Body *body, const Contact &contact, double &sum, int &count) {
        if (body == nullptr)
            return;
        for (const Contact *c = body->contacts; c != nullptr; c = c->NextAt(body)) {
            const ThermalPipe *pipe = c->Rare().thermalPipe;
            if (c != &contact && pipe != nullptr && pipe->active != 0 && pipe->resistance > 0.0) {
                sum += pipe->resistance;
                ++count;
            }
        }
    }

    static bool ActivationCriteriaMet(ThermalModel &model, Contact &contact) {
        if (model.activateBond != 0 && (contact.HasBond() || contact.GetParallelBond() != nullptr))
            return true;
        if (model.activateTouch != 0 && (contact.BallsOverlap() || contact.TouchesHeatedWall()))
            return true;
        if (model.activationFunction == nullptr)
            return false;
        Durv::DurvcallSlot(0).SetPointer(&contact, Contact::KindCode);
        return DurvFunctionSaysNonZero(model.activationFunction);
    }

    static double ReservoirValue(const Ball &ball, const BallThermal &reservoir, int quantity) {
        switch (quantity) {
        case 1:
            return ball.density;
        case 2:
            return reservoir.expansion;
        case 4:
            return NetPower(reservoir, ball);
        case 5:
            return ball.Mass();
        case 6:
            return reservoir.specificHeat;
        case 7:
            return reservoir.temperature;
        default:
            return reservoir.source;
        }
    }
};

// The thermal walks of the dimension, with its resistances from a conductivity.
template <class D>
ThermalDimension ThermalWalksOf(void (*makeResistance)(Command &command, const Range *range,
                                                       bool makeDefault),
                                void (*conductivity)(Command &command, Console &console)) {
    using T = ThermalOf<D>;
    return {D::Axes,
            &T::CreateReservoirs,
            &T::CreatePipes,
            &T::CountReservoirs,
            &T::CountPipes,
            &T::CountActivePipes,
            &T::Prepare,
            &T::ComputeTimestep,
            &T::CheckActivePipes,
            &T::ComputeFlows,
            &T::ComputeStatistics,
            &T::UpdateTemperatures,
            &T::UpdatePipeActivation,
            &T::AddBondExpansion,
            &T::ApplyPendingIncrements,
            &T::ApplyPower,
            &T::SetSources,
            &T::ApplyTemperatureChange,
            &T::FixTemperatures,
            &T::ModifyReservoirs,
            &T::ModifyResistances,
            &T::ReservoirRows,
            &T::PipeRows,
            makeResistance,
            conductivity};
}
