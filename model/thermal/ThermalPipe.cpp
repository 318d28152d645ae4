/*
 * Hands the pipe operations to ThermalOf for three dimensions and stores a pipe's two fields in a
 * file, where Restore must read them in the order Save writes them.
 */
#include "model/thermal/ThermalPipe.h"

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/thermal/ThermalOf.h"
#include "model/walls/Wall.h"

namespace {

using Thermal = ThermalOf<Dim3>;

} // namespace

double CentreDistance(const Contact &contact) { return Thermal::CentreDistance(contact); }

double ThermalPipe::Power(const Contact &contact) const { return Thermal::Power(*this, contact); }

void ThermalPipe::SetActive(bool state, Contact &contact) { Thermal::SetActive(*this, state, contact); }

void ThermalPipe::Save(File &stream) const {
    stream.WriteF64(resistance);
    stream.WriteU8(active);
}

void ThermalPipe::Restore(File &stream) {
    // The fields are set directly, without SetActive, so restoring a pipe runs no callback and
    // takes no mean resistance.
    resistance = stream.ReadF64();
    active = stream.ReadU8();
}
