/*
 * Carries single ints, doubles and runs of characters between ranks, all under one tag. Only order
 * tells the messages of one sender apart, so a receiver must ask for the same types in the order
 * they were sent.
 */
#include "parallel/MpiWorldTransport.h"

#include "kernel/process/MpiMode.h"
#include "kernel/system/MpiProcess.h"
#include "parallel/MpiWorld.h"

#include <mpi.h>

#include <algorithm>
#include <vector>

namespace {
void Send(std::int32_t rank, const void *data, int count, MPI_Datatype type) {
    // MPI_Bsend copies the data into the attached buffer, so a buffer must be attached first, and
    // the call fails when the space left is too small.
    MpiCheck(MPI_Bsend(data, count, type, rank, MpiTransport::Tag, MPI_COMM_WORLD));
}

void Receive(std::int32_t rank, void *data, int count, MPI_Datatype type) {
    MpiWorld::AwaitMessage(rank, MpiTransport::Tag);
    MpiCheck(MPI_Recv(data, count, type, rank, MpiTransport::Tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE));
}
} // namespace

std::int32_t MpiWorldTransport::Size() { return MpiWorld::Size(); }

std::int32_t MpiWorldTransport::Rank() { return MpiWorld::Rank(); }

std::int32_t MpiWorldTransport::Root() { return MpiState().root; }

void MpiWorldTransport::SendInt(std::int32_t rank, std::int32_t value) { Send(rank, &value, 1, MPI_INT); }

void MpiWorldTransport::SendDouble(std::int32_t rank, double value) { Send(rank, &value, 1, MPI_DOUBLE); }

void MpiWorldTransport::SendChars(std::int32_t rank, const char *text, std::int32_t count) {
    Send(rank, text, count, MPI_CHAR);
}

std::int32_t MpiWorldTransport::ReceiveInt(std::int32_t rank) {
    std::int32_t value = 0;
    Receive(rank, &value, 1, MPI_INT);
    return value;
}

double MpiWorldTransport::ReceiveDouble(std::int32_t rank) {
    double value = 0.0;
    Receive(rank, &value, 1, MPI_DOUBLE);
    return value;
}

// The whole message is taken, so that a longer one does not fail the receive; the caller keeps
// what fits.
std::int32_t MpiWorldTransport::ReceiveChars(std::int32_t rank, char *text, std::int32_t capacity) {
    MPI_Status status;
    MpiWorld::AwaitMessage(rank, Tag);
    // The probe leaves the message queued, so its size is known before the receive below takes it.
    MpiCheck(MPI_Probe(rank, Tag, MPI_COMM_WORLD, &status));
    int count = 0;
    MPI_Get_count(&status, MPI_CHAR, &count);
    // At least one element, so that an empty message still has a valid pointer.
    std::vector<char> all(std::max(count, 1));
    Receive(rank, all.data(), count, MPI_CHAR);
    // With count 10 and capacity 4, four characters are copied and 4 is returned; no terminator is
    // added.
    const std::int32_t kept = std::min<std::int32_t>(count, capacity);
    std::copy_n(all.data(), kept, text);
    return kept;
}
