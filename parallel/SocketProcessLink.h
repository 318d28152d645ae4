#pragma once

#include "kernel/process/ProcessLink.h"
#include "sockwire/Socket.h"

// A connection of the process channel over a one-channel socket. A socket failure closes the
// connection: a send or flush raises it again as TVRExcept with the socket's text, a receive answers
// 0, as on a connection that has ended.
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
    template <class Operation> void CloseOnFailure(Operation operation);

    Socket socket_;
};
