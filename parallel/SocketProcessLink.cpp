#include "parallel/SocketProcessLink.h"

#include "kernel/core/TVRExcept.h"

// A connection that failed to send or flush can no longer be trusted: it is closed, so that the
// channel sees the process as lost however the failure arose (a reset, a broken pipe, a fault the
// receive thread met first).
template <class Operation> void SocketProcessLink::CloseOnFailure(Operation operation) {
    try {
        operation();
    } catch (const SocketExcept &e) {
        Close();
        throw TVRExcept(e.what());
    }
}

void SocketProcessLink::Send(const void *bytes, std::uint32_t count) {
    CloseOnFailure([&] { socket_.Send(bytes, count, 0); });
}

void SocketProcessLink::Flush() {
    CloseOnFailure([&] { socket_.Flush(0); });
}

// A receive that fails (the queued bytes it flushes first included) closes the connection too; every
// receive on it then answers 0 bytes, also in the middle of an error's exchange.
std::uint32_t SocketProcessLink::Receive(void *bytes, std::uint32_t count, std::uint32_t timeout) {
    try {
        return socket_.Receive(bytes, count, count, 0, timeout);
    } catch (const SocketExcept &) {
        Close();
        return 0;
    }
}

SocketProcessLink::~SocketProcessLink() noexcept { Close(); }

// A connection is closed because it can no longer be trusted: what was still queued for it, and
// whether that reached the peer, no longer matters.
void SocketProcessLink::Close() {
    try {
        socket_.Close();
    } catch (const SocketExcept &) {
    }
}
