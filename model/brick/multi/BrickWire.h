#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class BrickTransport;

// The messages of the brick model's distribution (tag 0): every value or vector a message of its
// own, sent buffered to one rank; each received message must hold exactly the values expected,
// else "Commumications error 7".
class BrickWire {
public:
    static constexpr int32_t Tag = 0;

    // A wire to the rank for sending, or from any rank for receiving.
    BrickWire(BrickTransport &transport, int32_t rank = -1) : transport_(transport), rank_(rank) {}

    void SendInt(int32_t value);
    void SendInts(const int32_t *values, int32_t count);
    void SendReal(double value);
    // The first components of the vector (3, or 2 for a vector of the plane).
    void SendVector(const Vector3D &value, int32_t components = 3);
    int32_t ReceiveInt();
    void ReceiveInts(int32_t *values, int32_t count);
    double ReceiveReal();
    // Components beyond those received are 0.
    Vector3D ReceiveVector(int32_t components = 3);

private:
    BrickTransport &transport_;
    int32_t rank_;
};

// A record or message from another process whose fields cannot be what the sender means.
[[noreturn]] void RaiseCommunicationsError();
