/*
 * Wraps the MPI calls of the brick exchanges and passes their return codes to MpiCheck, except in
 * Abort. Sends are buffered and do not wait for the receiver, while receives accept any rank and
 * select by tag alone. Minimum, All and Broadcast are collective: every rank has to call them in
 * the same order, or the others can wait for ever.
 */
#include "parallel/MpiBrickWire.h"

#include "kernel/process/MpiMode.h"

#include <mpi.h>

#include <cstdlib>

namespace MpiBrickWire {

void Send(std::int32_t rank, std::int32_t tag, const void *bytes, std::int32_t count) {
    // The bytes are copied into the attached buffer, so the caller may reuse its array as soon as
    // this returns.
    MpiCheck(MPI_Bsend(bytes, count, MPI_BYTE, rank, tag, MPI_COMM_WORLD));
}

std::int32_t Receive(std::int32_t tag, void *buffer, std::int32_t capacity) {
    MPI_Status status;
    MpiCheck(MPI_Recv(buffer, capacity, MPI_BYTE, MPI_ANY_SOURCE, tag, MPI_COMM_WORLD, &status));
    int count = 0;
    // The message may be shorter than the capacity, so its real size is read from the status.
    MpiCheck(MPI_Get_count(&status, MPI_BYTE, &count));
    return count;
}

double Minimum(double value) {
    double smallest = value;
    MpiCheck(MPI_Allreduce(&value, &smallest, 1, MPI_DOUBLE, MPI_MIN, MPI_COMM_WORLD));
    return smallest;
}

bool All(bool flag) {
    // The reduction works on integers, hence the conversion; flags 1, 1 and 0 on three ranks give
    // 0, and all three answer false.
    int own = flag ? 1 : 0;
    int all = own;
    MpiCheck(MPI_Allreduce(&own, &all, 1, MPI_INT, MPI_LAND, MPI_COMM_WORLD));
    return all != 0;
}

std::int32_t Broadcast(std::int32_t value, std::int32_t root) {
    MpiCheck(MPI_Bcast(&value, 1, MPI_INT, root, MPI_COMM_WORLD));
    return value;
}

std::int32_t Size() {
    int size = 1;
    MpiCheck(MPI_Comm_size(MPI_COMM_WORLD, &size));
    return size;
}

void SendInts(std::int32_t rank, std::int32_t tag, const std::int32_t *values, std::int32_t count) {
    MpiCheck(MPI_Bsend(values, count, MPI_INT, rank, tag, MPI_COMM_WORLD));
}

void SendDoubles(std::int32_t rank, std::int32_t tag, const double *values, std::int32_t count) {
    MpiCheck(MPI_Bsend(values, count, MPI_DOUBLE, rank, tag, MPI_COMM_WORLD));
}

namespace {

std::int32_t ReceiveValues(std::int32_t tag, void *values, std::int32_t count, MPI_Datatype type) {
    MPI_Status probed;
    MpiCheck(MPI_Probe(MPI_ANY_SOURCE, tag, MPI_COMM_WORLD, &probed));
    MPI_Status status;
    // Naming the probed sender keeps a message from another rank from being taken in its place.
    MpiCheck(MPI_Recv(values, count, type, probed.MPI_SOURCE, tag, MPI_COMM_WORLD, &status));
    int received = 0;
    MpiCheck(MPI_Get_count(&status, type, &received));
    return received;
}

} // namespace

std::int32_t ReceiveInts(std::int32_t tag, std::int32_t *values, std::int32_t count) {
    return ReceiveValues(tag, values, count, MPI_INT);
}

std::int32_t ReceiveDoubles(std::int32_t tag, double *values, std::int32_t count) {
    return ReceiveValues(tag, values, count, MPI_DOUBLE);
}

void Abort() {
    MPI_Abort(MPI_COMM_WORLD, 1);
    // Keeps the promise not to return, should MPI_Abort come back.
    std::exit(1);
}

} // namespace MpiBrickWire
