/*
 * Sends frames on one client's socket and pairs each call with its reply: Call sleeps until the
 * reader thread stores an answer through Deliver or ends the wait through MarkClosed.
 */
#include "platform/automation/AutomationConnection.h"

bool AutomationConnection::Send(WireOp op, const WireWriter &payload) {
    // Held for the whole frame, so frames sent by different threads cannot mix on the stream.
    std::lock_guard lock(sendMutex);
    return open && WireSend(socket, op, payload.Bytes());
}

void AutomationConnection::Answer(std::int32_t result, std::uint32_t value) {
    Send(WireOp::Result, WireWriter().I32(result).U32(value));
}

// Must not run on this connection's reader thread: that thread delivers the reply being waited
// for.
bool AutomationConnection::Call(WireOp op, const WireWriter &payload, Reply &answer) {
    std::lock_guard call(callMutex);
    {
        std::lock_guard lock(replyMutex);
        hasReply = false;
    }
    if (!Send(op, payload))
        return false;
    std::unique_lock lock(replyMutex);
    replied.wait(lock, [this] { return hasReply || !open; });
    if (!hasReply)
        return false;
    answer = reply;
    return true;
}

void AutomationConnection::Deliver(const Reply &answer) {
    {
        std::lock_guard lock(replyMutex);
        reply = answer;
        hasReply = true;
    }
    replied.notify_all();
}

void AutomationConnection::MarkClosed() {
    {
        // Changed under the lock, so a waiter cannot test `open` and then miss the wake-up.
        std::lock_guard lock(replyMutex);
        open = false;
    }
    replied.notify_all();
}
