/*
 * Carries integers, doubles and texts between the ranks, addressed by rank when sending and picked
 * by tag alone when receiving. Sends are synchronous and finish once the receiver has begun to
 * take the message. The registered root polls instead of blocking, and each round also looks for a
 * leaving notice, so a rank that ended aborts the job rather than leaving the root waiting for
 * ever. A text travels as its length and then its characters, both under the same tag.
 */
#include "parallel/MpiWorld.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/MpiMode.h"
#include "kernel/system/MpiProcess.h"

#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace MpiWorld {
namespace {
const ErrorMessage OverflowText("MPI buffer overflow");
const ErrorMessage EndsJobText("Process %1 ended before the root process: the MPI job is aborted");

// Waits until `done` answers true, ending the job when the source (any rank for MPI_ANY_SOURCE) has
// announced that it left. It polls as a blocking call of the library does.
template <class Done> void AwaitUnlessLeft(int source, Done done) {
    // Asking first means that a message which arrived before its sender left is still taken.
    while (!done()) {
        int left = 0;
        MPI_Status status;
        MpiCheck(MPI_Iprobe(source, LeftTag, MPI_COMM_WORLD, &left, &status));
        // With MPI_ANY_SOURCE only the status tells which rank left.
        if (left)
            AbortForEndedRank(status.MPI_SOURCE, 1);
        std::this_thread::yield();
    }
}

// On the registered root: until a message with the tag from the source can be received.
void AwaitOnRoot(int source, int tag) {
    // The other ranks return at once and wait in the blocking call that follows.
    if (!MpiIsRoot())
        return;
    AwaitUnlessLeft(source, [&] {
        int found = 0;
        MpiCheck(MPI_Iprobe(source, tag, MPI_COMM_WORLD, &found, MPI_STATUS_IGNORE));
        return found != 0;
    });
}

// The source of the next message with the tag.
MPI_Status Probe(int tag) {
    AwaitOnRoot(MPI_ANY_SOURCE, tag);
    MPI_Status status;
    MpiCheck(MPI_Probe(MPI_ANY_SOURCE, tag, MPI_COMM_WORLD, &status));
    return status;
}

// A synchronous send: complete once the rank has begun to receive it.
void SyncSend(const void *data, int count, MPI_Datatype type, int rank, int tag) {
    if (!MpiIsRoot()) {
        MPI_Ssend(data, count, type, rank, tag, MPI_COMM_WORLD);
        return;
    }
    MPI_Request request;
    MpiCheck(MPI_Issend(data, count, type, rank, tag, MPI_COMM_WORLD, &request));
    // MPI may read the data until the test reports completion, so the wait has to end before
    // returning: SendInt passes the address of its own parameter.
    AwaitUnlessLeft(rank, [&] {
        int done = 0;
        MpiCheck(MPI_Test(&request, &done, MPI_STATUS_IGNORE));
        return done != 0;
    });
}

void Recv(int tag, void *buffer, int count, MPI_Datatype type) {
    const MPI_Status probed = Probe(tag);
    // Receiving from the probed source takes the message the probe found, not one from another
    // rank.
    MpiCheck(MPI_Recv(buffer, count, type, probed.MPI_SOURCE, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE));
}

void DiscardChars(int tag) {
    const MPI_Status probed = Probe(tag);
    int count = 0;
    MPI_Get_count(&probed, MPI_CHAR, &count);
    // Sized from the message itself, with at least one element so that the pointer is valid for an
    // empty text.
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

void AwaitMessage(int rank, int tag) { AwaitOnRoot(rank, tag); }

void AnnounceLeaving() {
    const std::int32_t self = Rank();
    for (int rank = 0; rank < Size(); ++rank)
        if (rank != self)
            MPI_Bsend(&self, 1, MPI_INT, rank, LeftTag, MPI_COMM_WORLD);
}

void AbortForEndedRank(int rank, int code) {
    if (Console *console = Console::Instance())
        console->WriteErrorLine(FormatMessageArgs(EndsJobText.Text(), IntToString(rank).Text()).Text());
    // Flushed by hand, because an abort may end the process with output still in the buffers.
    std::fflush(nullptr);
    MPI_Abort(MPI_COMM_WORLD, code);
    std::abort();
}

void SendInt(int rank, int tag, std::int32_t value) { SyncSend(&value, 1, MPI_INT, rank, tag); }

void SendDouble(int rank, int tag, double value) { SyncSend(&value, 1, MPI_DOUBLE, rank, tag); }

void SendChars(int rank, int tag, const char *text, std::int32_t count) {
    SyncSend(text, count, MPI_CHAR, rank, tag);
}

void SendText(int rank, int tag, const char *text, std::int32_t count) {
    SendInt(rank, tag, count);
    // Sent even for an empty text, since RecvText always expects a second message after a valid
    // length.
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
    // The longest accepted text is TextLimit - 1 characters, which leaves one byte for the closing
    // zero.
    if (length < 0 || length >= TextLimit) {
        // The characters are taken off the queue before raising; left there, they would meet the
        // next receive with this tag.
        DiscardChars(tag);
        RaiseOverflow();
    }
    // The zero fill provides the terminator, which is not sent.
    char text[TextLimit] = {};
    RecvChars(tag, text, length);
    return String(text);
}

void RaiseOverflow() { throw TVRExcept(OverflowText.Text()); }

} // namespace MpiWorld
