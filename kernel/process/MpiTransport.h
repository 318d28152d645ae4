#pragma once

#include <cstdint>

// The MPI calls the DURV functions make in MPI mode: buffered sends and blocking receives of
// integers, doubles and characters with tag 125 on the world communicator. MPI mode installs the
// transport over Open MPI; tests install a fake. Null while MPI mode is not active.
class MpiTransport {
public:
    static constexpr int Tag = 125;

    virtual ~MpiTransport() = default;
    virtual std::int32_t Size() = 0;
    virtual std::int32_t Rank() = 0;
    virtual std::int32_t Root() = 0;
    virtual void SendInt(std::int32_t rank, std::int32_t value) = 0;
    virtual void SendDouble(std::int32_t rank, double value) = 0;
    virtual void SendChars(std::int32_t rank, const char *text, std::int32_t count) = 0;
    virtual std::int32_t ReceiveInt(std::int32_t rank) = 0;
    virtual double ReceiveDouble(std::int32_t rank) = 0;
    // Up to `capacity` characters; answers the count received.
    virtual std::int32_t ReceiveChars(std::int32_t rank, char *text, std::int32_t capacity) = 0;

    static MpiTransport *&Current() {
        static MpiTransport *current = nullptr;
        return current;
    }
    static MpiTransport *Use(MpiTransport *transport) {
        MpiTransport *previous = Current();
        Current() = transport;
        return previous;
    }
};
