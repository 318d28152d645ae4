#pragma once

#include "kernel/process/ProcessLink.h"
#include "sockwire/Socket.h"

// A connection of the process channel over a one-channel socket. A socket failure is raised again
// as TVRExcept with the socket's text, but a receive on a connection that has ended answers 0.
class SocketProcessLink : public ProcessLink {
public:
    explicit SocketProcessLink(const Socket &socket) : socket_(socket) {}
    // Closes the connection; a failure to flush what was queued is dropped with it.
    ~SocketProcessLink() noexcept override;

    void Send(const void *bytes, std::uint32_t count) override;
    void Flush() override;
    std::uint32_t Receive(void *bytes, std::uint32_t count, std::uint32_t timeout) override;
    bool Active() const override { return socket_.Active(); }
    void Close() override;

private:
    Socket socket_;
};
