#pragma once

#include <cstdint>
#include <vector>

#include "parallel/ProcessComm.h"

// A procedure that client processes run on request, numbered by its place in the registry. The
// parallel subsystem's serve loop reads the id and runs the call with the source process.
class RemoteCall {
public:
    virtual ~RemoteCall() = default;
    virtual void Run(std::int32_t process) = 0;

    std::int32_t Id() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }
    // Asks the process (or every client) to run this call.
    void Send(std::int32_t process) const { ProcessComm::SendInt(process, &id_); }

private:
    std::int32_t id_ = 0;
};

class RemoteCallRegistry {
public:
    static RemoteCallRegistry &Instance() {
        static RemoteCallRegistry registry;
        return registry;
    }
    void Add(RemoteCall &call) {
        calls_.push_back(&call);
        call.SetId(std::int32_t(calls_.size()));
    }
    // Ids 1 to n in registration order, the same on every process of the group.
    void Renumber() {
        for (std::size_t i = 0; i < calls_.size(); ++i)
            calls_[i]->SetId(std::int32_t(i + 1));
    }
    // Null outside 1..n.
    RemoteCall *At(std::int32_t id) const {
        return id >= 1 && std::size_t(id) <= calls_.size() ? calls_[std::size_t(id - 1)] : nullptr;
    }

private:
    std::vector<RemoteCall *> calls_;
};
