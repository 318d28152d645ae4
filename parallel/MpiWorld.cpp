#include "parallel/MpiWorld.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/MpiMode.h"

#include <mpi.h>

#include <vector>

namespace MpiWorld {
namespace {
const ErrorMessage OverflowText("MPI buffer overflow");

// The source of the next message with the tag.
MPI_Status Probe(int tag) {
    MPI_Status status;
    MpiCheck(MPI_Probe(MPI_ANY_SOURCE, tag, MPI_COMM_WORLD, &status));
    return status;
}

void Recv(int tag, void *buffer, int count, MPI_Datatype type) {
    const MPI_Status probed = Probe(tag);
    MpiCheck(MPI_Recv(buffer, count, type, probed.MPI_SOURCE, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE));
}

void DiscardChars(int tag) {
    const MPI_Status probed = Probe(tag);
    int count = 0;
    MPI_Get_count(&probed, MPI_CHAR, &count);
    std::vector<char> waste(count > 0 ? count : 1);
    MpiCheck(
        MPI_Recv(waste.data(), count, MPI_CHAR, probed.MPI_SOURCE, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE));
}
} // namespace

int Size() {
    int size = 0;
    MPI_Comm_size(MPI_COMM_WORLD, &size);
    return size;
}

int Rank() {
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    return rank;
}

String ErrorText(int code) {
    char text[MPI_MAX_ERROR_STRING + 1] = {};
    int length = 0;
    MPI_Error_string(code, text, &length);
    return String(text);
}

void SendInt(int rank, int tag, std::int32_t value) {
    MPI_Ssend(&value, 1, MPI_INT, rank, tag, MPI_COMM_WORLD);
}

void SendDouble(int rank, int tag, double value) {
    MPI_Ssend(&value, 1, MPI_DOUBLE, rank, tag, MPI_COMM_WORLD);
}

void SendChars(int rank, int tag, const char *text, std::int32_t count) {
    MPI_Ssend(text, count, MPI_CHAR, rank, tag, MPI_COMM_WORLD);
}

void SendText(int rank, int tag, const char *text, std::int32_t count) {
    SendInt(rank, tag, count);
    SendChars(rank, tag, text, count);
}

void RecvInts(int tag, std::int32_t *buffer, int count) { Recv(tag, buffer, count, MPI_INT); }

void RecvDoubles(int tag, double *buffer, int count) { Recv(tag, buffer, count, MPI_DOUBLE); }

void RecvChars(int tag, char *buffer, int count) { Recv(tag, buffer, count, MPI_CHAR); }

std::int32_t RecvInt(int tag) {
    std::int32_t value = 0;
    RecvInts(tag, &value, 1);
    return value;
}

String RecvText(int tag) {
    const std::int32_t length = RecvInt(tag);
    if (length < 0 || length >= TextLimit) {
        DiscardChars(tag);
        RaiseOverflow();
    }
    char text[TextLimit] = {};
    RecvChars(tag, text, length);
    return String(text);
}

void RaiseOverflow() { throw TVRExcept(OverflowText.Text()); }

} // namespace MpiWorld
