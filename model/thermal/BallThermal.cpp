#include "model/thermal/BallThermal.h"

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/thermal/ThermalPipe.h"

void BallThermal::Warm(Ball &ball, double change) {
    temperature += change;
    ball.radius *= 1.0 + expansion * change;
}

double BallThermal::NetPower(const Ball &ball) const {
    double net = source;
    for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball)) {
        const ThermalPipe *pipe = c->Rare().thermalPipe;
        if (pipe == nullptr || pipe->active == 0)
            continue;
        const double power = pipe->Power(*c);
        net += c->End1() == &ball ? -power : power;
    }
    return net;
}

void BallThermal::Save(File &stream) const {
    stream.WriteF64(expansion);
    stream.WriteF64(specificHeat);
    stream.WriteF64(source);
    stream.WriteF64(temperature);
    stream.WriteU8(fixed);
}

void BallThermal::Restore(File &stream) {
    expansion = stream.ReadF64();
    specificHeat = stream.ReadF64();
    source = stream.ReadF64();
    temperature = stream.ReadF64();
    fixed = stream.ReadU8();
}

double BallTemperature(const Ball &ball) { return ball.thermal != nullptr ? ball.thermal->temperature : 0.0; }
