/*
 * Sends numbered calls between processes and runs the ones that arrive. A sender puts the call's
 * registry number in an empty packet; the receiver looks the number up and runs Execute with the
 * sender as source. Calls therefore have to be added first and numbered afterwards, before one is
 * sent.
 */
#include "kernel/process/RemoteCall.h"

#include "kernel/process/ProcessComm.h"

#include <algorithm>

void RemoteCall::Send(std::int32_t destination) const {
    CommSend(destination, nullptr, 0, PacketType::Call, id_);
    CommFlush(destination);
}

void RemoteCall::SendEnd(std::int32_t destination) {
    CommSend(destination, nullptr, 0, PacketType::Call, EndId);
    CommFlush(destination);
}

void RemoteCall::Dispatch(std::int32_t source, std::int32_t id) {
    if (RemoteCall *call = RemoteCallRegistry::Instance().At(id))
        call->Execute(source);
}

void RemoteCall::ServeLoop(std::int32_t source) {
    for (;;) {
        const PacketHeader header = CommReceiveHeader(source, CommNoTimeout);
        // The payload is taken off the stream before the checks below can throw, so the next read
        // starts at a packet header.
        if (header.length > 0)
            CommDrain(std::uint32_t(header.length), source);
        // Type 0 is the header of zeros. A lost connection raises here; otherwise the next check
        // throws with type 0.
        if (header.type == 0)
            CommCheckLink(source);
        if (header.type != PacketType::Call)
            throw IDCommExcept(header.type);
        if (header.length > 0)
            throw BufferCommExcept();
        if (header.id == EndId)
            return;
        Dispatch(source, header.id);
    }
}

void RemoteFunctionCall::Execute(std::int32_t source) {
    if (function_)
        function_(source);
}

void RemoteIntCall::Send(std::int32_t destination, std::int32_t value) const {
    // The call packet goes first, because the receiver reads the integer only once its Execute has
    // started.
    RemoteCall::Send(destination);
    ProcessComm::SendInt(destination, &value);
    CommFlush(destination);
}

void RemoteIntCall::Execute(std::int32_t source) { Handle(source, CommReceiveInt(source)); }

RemoteCallRegistry &RemoteCallRegistry::Instance() {
    static RemoteCallRegistry registry;
    return registry;
}

void RemoteCallRegistry::Add(RemoteCall &call) {
    if (std::find(calls_.begin(), calls_.end(), &call) == calls_.end())
        calls_.push_back(&call);
}

void RemoteCallRegistry::NumberCalls() {
    for (std::size_t i = 0; i < calls_.size(); ++i)
        calls_[i]->SetId(std::int32_t(i + 1));
}

RemoteCall *RemoteCallRegistry::At(std::int32_t id) const {
    return id >= 1 && id <= Count() ? calls_[std::size_t(id - 1)] : nullptr;
}
