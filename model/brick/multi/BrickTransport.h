#pragma once

#include <cstdint>

// What the brick model needs of an MPI job of more than one process: buffered sends of bytes,
// receives of a tag from any rank, the agreements of the cycle and the end of the job. The model
// includes nothing of MPI: the program's assembly installs the transport over MPI (parallel/), tests
// their own. Every call raises the MPI library's text when MPI fails.
class BrickTransport {
public:
    virtual ~BrickTransport() = default;
    // A buffered send of the bytes to the rank, with the tag.
    virtual void Send(int32_t rank, int32_t tag, const void *bytes, int32_t count) = 0;
    // The next message with the tag from any rank, into the buffer; answers its size in bytes. A
    // message longer than the capacity raises.
    virtual int32_t Receive(int32_t tag, void *buffer, int32_t capacity) = 0;
    // The smallest of every rank's value; whether every rank's flag is set.
    virtual double Minimum(double value) = 0;
    virtual bool All(bool flag) = 0;
    // The root's value on every rank.
    virtual int32_t Broadcast(int32_t value, int32_t root) = 0;
    // Ends every process of the job with a failure.
    [[noreturn]] virtual void Abort() = 0;
    // The job's size.
    virtual int32_t Size() = 0;
    // Buffered sends of values with the tag; the receives take the next message with the tag from any
    // rank and answer how many values it held (at most count: a longer message raises).
    virtual void SendInts(int32_t rank, int32_t tag, const int32_t *values, int32_t count) = 0;
    virtual void SendDoubles(int32_t rank, int32_t tag, const double *values, int32_t count) = 0;
    virtual int32_t ReceiveInts(int32_t tag, int32_t *values, int32_t count) = 0;
    virtual int32_t ReceiveDoubles(int32_t tag, double *values, int32_t count) = 0;

    // Null until installed.
    static BrickTransport *&Current() {
        static BrickTransport *current = nullptr;
        return current;
    }
};
