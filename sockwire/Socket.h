#pragma once

#include <cstdint>

#include "sockwire/Event.h"
#include "sockwire/SocketExcept.h"
#include "sockwire/SockwireApi.h"

class SocketImp;

// A TCP/IPv4 connection carrying numbered channels. Send queues bytes in the channel's
// out-buffer, which goes to the wire at 1020 bytes, on Flush, or when the channel is read; the
// library's receive thread moves incoming bytes into the in-buffers that Receive takes from. One
// channel travels raw; with more, every flush is a frame naming its channel. Copies share one
// connection record; the last copy closes it. A socket and its copies belong to one thread.
// Every failure raises SocketExcept.
class SOCKWIRE_API Socket {
public:
    static constexpr uint32_t NoTimeout = 0xFFFFFFFF;
    static constexpr uint32_t AllChannels = 0xFFFFFFFF;

    explicit Socket(uint32_t channels = 1);
    Socket(uint32_t id, const char *name, uint32_t channels);
    Socket(const Socket &other);
    explicit Socket(SocketImp *record);
    // Closing may raise; while the stack unwinds for another exception the error is dropped.
    ~Socket() noexcept(false);
    Socket &operator=(const Socket &other);

    uint32_t ID() const;
    void ID(uint32_t id);
    const char *Name() const;
    void Name(const char *name);
    bool Active() const;
    bool Closed() const;
    uint32_t Pending(uint32_t channel) const;
    Event &WaitHandle(uint32_t channel) const;
    uint32_t WaitLevel(uint32_t channel) const;
    void WaitLevel(uint32_t level, uint32_t channel);
    uint32_t Target(uint32_t channel) const;
    void Target(uint32_t tag, uint32_t channel);
    // The connection's descriptor, -1 when not connected: for what the library does not check
    // itself, such as who owns the other end.
    int Handle() const;

    // Connects to host (null: this machine) waiting at most 2500 ms; the third value is unused.
    // False when already connected, refused or timed out.
    bool Connect(const char *host, int port, uint32_t unused);
    // Adopts one connection from the process's listening socket; false when none came in time.
    bool GetConnection(uint32_t timeout);
    void Send(const void *data, uint32_t length, uint32_t channel);
    void Flush(uint32_t channel);
    // Copies up to length bytes once at least minimum (0: the length) are there; 0 on time-out,
    // when the peer closed, or at once when the socket is not connected and too few are pending.
    uint32_t Receive(void *destination, uint32_t length, uint32_t minimum, uint32_t channel,
                     uint32_t timeout);
    void Close();

    // One listening socket per process, bound to this machine's first address or to the given one.
    static void Listen(int port);
    static void Listen(int port, const char *address);
    static void StopListening();
    static const char *GetHostName();

private:
    void Release();

    SocketImp *imp;
};
