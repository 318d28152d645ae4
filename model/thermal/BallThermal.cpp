/*
 * Saves and restores a ball's reservoir and answers its net power and temperature; Save and
 * Restore must keep one field order, as no field names are written.
 */
#include "model/thermal/BallThermal.h"

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/thermal/ThermalOf.h"
#include "model/walls/Wall.h"

double BallThermal::NetPower(const Ball &ball) const { return ThermalOf<Dim3>::NetPower(*this, ball); }

void BallThermal::Save(File &stream) const {
    stream.WriteF64(expansion);
    stream.WriteF64(specificHeat);
    stream.WriteF64(source);
    stream.WriteF64(temperature);
    stream.WriteU8(fixed);
}

// The increments, flow and powerScale are not read, so they keep what the object held before.
void BallThermal::Restore(File &stream) {
    expansion = stream.ReadF64();
    specificHeat = stream.ReadF64();
    source = stream.ReadF64();
    temperature = stream.ReadF64();
    fixed = stream.ReadU8();
}

double BallTemperature(const Ball &ball) { return ball.thermal != nullptr ? ball.thermal->temperature : 0.0; }
