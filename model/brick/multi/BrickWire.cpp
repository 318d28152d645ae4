/*
 * Carries single values, integer runs and vectors over the transport, all under one tag, so the
 * order of the calls alone tells the messages apart. A receive that gets fewer values than it
 * asked for raises the communications error.
 */
#include "model/brick/multi/BrickWire.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/brick/multi/BrickTransport.h"

namespace {

const ModelErrorMessage CommunicationsError("Commumications error 7");

} // namespace

void RaiseCommunicationsError() { throw TVRExcept(CommunicationsError.Text()); }

void BrickWire::SendInt(int32_t value) { transport_.SendInts(rank_, Tag, &value, 1); }

void BrickWire::SendInts(const int32_t *values, int32_t count) {
    transport_.SendInts(rank_, Tag, values, count);
}

void BrickWire::SendReal(double value) { transport_.SendDoubles(rank_, Tag, &value, 1); }

// With components = 2 only x and y are sent; the count may not exceed the three values held here.
void BrickWire::SendVector(const Vector3D &value, int32_t components) {
    const double values[3] = {value.x, value.y, value.z};
    transport_.SendDoubles(rank_, Tag, values, components);
}

int32_t BrickWire::ReceiveInt() {
    int32_t value = 0;
    ReceiveInts(&value, 1);
    return value;
}

void BrickWire::ReceiveInts(int32_t *values, int32_t count) {
    if (transport_.ReceiveInts(Tag, values, count) != count)
        RaiseCommunicationsError();
}

double BrickWire::ReceiveReal() {
    double value = 0.0;
    if (transport_.ReceiveDoubles(Tag, &value, 1) != 1)
        RaiseCommunicationsError();
    return value;
}

// Components that are not asked for come back as 0, so a plane vector has z = 0.
Vector3D BrickWire::ReceiveVector(int32_t components) {
    double values[3] = {};
    if (transport_.ReceiveDoubles(Tag, values, components) != components)
        RaiseCommunicationsError();
    return Vector3D(values[0], values[1], values[2]);
}
