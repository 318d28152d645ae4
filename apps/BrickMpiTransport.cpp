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

void BrickMpiTransport::Abort() { MpiBrickWire::Abort(); }
