#include "model/thermal/ThermalPipe.h"

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/thermal/BallThermal.h"
#include "model/walls/Wall.h"

#include <cmath>

namespace {

constexpr int PipeSwitchedEvent = 13;

const Ball *AsBall(const Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body) : nullptr;
}

// The second end's temperature: a ball's reservoir, or a wall's; false for any other body.
bool SecondEndTemperature(const Body *body, double &temperature) {
    if (const Ball *ball = AsBall(body)) {
        temperature = BallTemperature(*ball);
        return true;
    }
    if (const auto *wall = dynamic_cast<const Wall *>(body)) {
        temperature = wall->temperature;
        return true;
    }
    return false;
}

// Adds the resistances of the other active pipes with a positive resistance in the body's chain.
void AddNeighbourResistances(const Body *body, const Contact &contact, double &sum, int &count) {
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

} // namespace

double CentreDistance(const Contact &contact) {
    const Ball *first = AsBall(contact.End1());
    if (first == nullptr)
        return 0.0;
    if (AsBall(contact.End2()) != nullptr)
        return (contact.End2()->position - first->Position()).Length();
    return first->radius;
}

double ThermalPipe::Power(const Contact &contact) const {
    if (resistance <= 0.0)
        return 0.0;
    const Ball *first = AsBall(contact.End1());
    double second = 0.0;
    if (first == nullptr || !SecondEndTemperature(contact.End2(), second))
        return 0.0;
    const double difference = BallTemperature(*first) - second;
    if (std::fabs(difference) <= NegligibleThermalValue)
        return 0.0;
    return difference / (CentreDistance(contact) * resistance);
}

void ThermalPipe::SetActive(bool state, Contact &contact) {
    if (state && active == 0) {
        double sum = 0.0;
        int count = 0;
        AddNeighbourResistances(contact.End1(), contact, sum, count);
        AddNeighbourResistances(contact.End2(), contact, sum, count);
        if (count > 0)
            resistance = sum / count;
    }
    const bool changed = (active != 0) != state;
    active = state ? 1 : 0;
    if (changed)
        RunContactCallback(PipeSwitchedEvent, contact, state ? 1 : 0);
}

void ThermalPipe::Save(File &stream) const {
    stream.WriteF64(resistance);
    stream.WriteU8(active);
}

void ThermalPipe::Restore(File &stream) {
    resistance = stream.ReadF64();
    active = stream.ReadU8();
}
