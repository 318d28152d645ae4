/*
 * Carries the brick model's messages and collective operations over MPI by passing each call, with
 * its arguments unchanged, to the MpiBrickWire function of the same name. Nothing is buffered,
 * converted or checked here, so counts, tags and results mean whatever the wire functions take
 * them to mean.
 */
#include "apps/BrickMpiTransport.h"

#include "parallel/MpiBrickWire.h"

void BrickMpiTransport::Send(int32_t rank, int32_t tag, const void *bytes, int32_t count) {
    MpiBrickWire::Send(rank, tag, bytes, count);
}

int32_t BrickMpiTransport::Receive(int32_t tag, void *buffer, int32_t capacity) {
    return MpiBrickWire::Receive(tag, buffer, capacity);
}

double BrickMpiTransport::Minimum(double value) { return MpiBrickWire::Minimum(value); }

bool BrickMpiTransport::All(bool flag) { return MpiBrickWire::All(flag); }

int32_t BrickMpiTransport::Broadcast(int32_t value, int32_t root) {
    return MpiBrickWire::Broadcast(value, root);
}

// The header declares this override noreturn, so MpiBrickWire::Abort must not come back: returning
// from here would be undefined behaviour.
void BrickMpiTransport::Abort() { MpiBrickWire::Abort(); }

int32_t BrickMpiTransport::Size() { return MpiBrickWire::Size(); }

void BrickMpiTransport::SendInts(int32_t rank, int32_t tag, const int32_t *values, int32_t count) {
    MpiBrickWire::SendInts(rank, tag, values, count);
}

void BrickMpiTransport::SendDoubles(int32_t rank, int32_t tag, const double *values, int32_t count) {
    MpiBrickWire::SendDoubles(rank, tag, values, count);
}

int32_t BrickMpiTransport::ReceiveInts(int32_t tag, int32_t *values, int32_t count) {
    return MpiBrickWire::ReceiveInts(tag, values, count);
}

int32_t BrickMpiTransport::ReceiveDoubles(int32_t tag, double *values, int32_t count) {
    return MpiBrickWire::ReceiveDoubles(tag, values, count);
}
