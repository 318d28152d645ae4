#pragma once

#include <cstdint>

// The MPI calls of the brick model's exchanges and of its ranks' agreements in the cycle, on the
// world communicator; every result is checked (a failure raises the library's text). The program's
// assembly hands them to the model, which includes nothing of MPI.
namespace MpiBrickWire {

// A buffered send of the bytes (the buffer MPI start attached holds one phase's sends).
void Send(std::int32_t rank, std::int32_t tag, const void *bytes, std::int32_t count);
// The next message with the tag from any rank; answers its size in bytes. A longer message than the
// capacity raises.
std::int32_t Receive(std::int32_t tag, void *buffer, std::int32_t capacity);
double Minimum(double value);
bool All(bool flag);
std::int32_t Broadcast(std::int32_t value, std::int32_t root);
[[noreturn]] void Abort();
std::int32_t Size();
void SendInts(std::int32_t rank, std::int32_t tag, const std::int32_t *values, std::int32_t count);
void SendDoubles(std::int32_t rank, std::int32_t tag, const double *values, std::int32_t count);
// The next message with the tag from any rank (probed, then received from its sender); answers the
// number of values it held.
std::int32_t ReceiveInts(std::int32_t tag, std::int32_t *values, std::int32_t count);
std::int32_t ReceiveDoubles(std::int32_t tag, double *values, std::int32_t count);

} // namespace MpiBrickWire
