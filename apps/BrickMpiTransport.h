/*
 * Declares the adapter between the brick model's abstract transport and MPI. It adds no data
 * members of its own, and the program assembly installs one static instance as
 * BrickTransport::Current(), so code that works through the interface need not name MPI.
 */
#pragma once

#include "model/brick/multi/BrickTransport.h"

// The brick model's transport over MPI: the model's seam filled with the calls of parallel/.
class BrickMpiTransport : public BrickTransport {
public:
    void Send(int32_t rank, int32_t tag, const void *bytes, int32_t count) override;
    int32_t Receive(int32_t tag, void *buffer, int32_t capacity) override;
    double Minimum(double value) override;
    bool All(bool flag) override;
    int32_t Broadcast(int32_t value, int32_t root) override;
    [[noreturn]] void Abort() override;
    int32_t Size() override;
    void SendInts(int32_t rank, int32_t tag, const int32_t *values, int32_t count) override;
    void SendDoubles(int32_t rank, int32_t tag, const double *values, int32_t count) override;
    int32_t ReceiveInts(int32_t tag, int32_t *values, int32_t count) override;
    int32_t ReceiveDoubles(int32_t tag, double *values, int32_t count) override;
};
