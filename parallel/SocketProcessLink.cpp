#include "parallel/SocketProcessLink.h"

#include "kernel/core/TVRExcept.h"

namespace {

template <class Operation> auto SocketFailureAsError(Operation operation) {
    try {
        return operation();
    } catch (const SocketExcept &e) {
        throw TVRExcept(e.what());
    }
}

} // namespace

void SocketProcessLink::Send(const void *bytes, std::uint32_t count) {
    SocketFailureAsError([&] { socket_.Send(bytes, count, 0); });
}

void SocketProcessLink::Flush() {
    SocketFailureAsError([&] { socket_.Flush(0); });
}

std::uint32_t SocketProcessLink::Receive(void *bytes, std::uint32_t count, std::uint32_t timeout) {
    try {
        return socket_.Receive(bytes, count, count, 0, timeout);
    } catch (const SocketExcept &e) {
        // A connection the peer broke off (a reset) is lost like one it closed: every receive on
        // it answers 0 bytes, also in the middle of an error's exchange.
        if (!socket_.Active())
            return 0;
        throw TVRExcept(e.what());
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
