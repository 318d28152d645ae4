#pragma once

#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"
#include "kernel/process/ProcessLink.h"

#include <cstdint>
#include <memory>
#include <vector>

// The process state of a group of program copies, with one connection and host name per process
// number (the own entry has no connection). The start fills the entries, the end empties them.
class ProcessChannel {
public:
    static constexpr std::int32_t MinProcesses = 2;
    static constexpr std::int32_t MaxProcesses = 50;

    // Lives to the end of the program, so that no connection is closed by static destruction.
    static ProcessChannel &Instance();

    std::int32_t Number() const { return number_; }
    std::int32_t Count() const { return count_; }
    bool Active() const { return active_; }
    const String &MasterHost() const { return masterHost_; }
    // True once "parallel master" named the master's host: the group may span machines.
    bool MasterGiven() const { return masterGiven_; }
    std::int32_t EchoSuspension() const { return echoSuspension_; }

    void SetNumber(std::int32_t number) { number_ = number; }
    // The client's count while it connects (1), then the master's.
    void SetCount(std::int32_t count) { count_ = count; }
    void SetActive(bool active) { active_ = active; }
    void SetMasterHost(const String &host, bool given);
    void SuspendEcho(bool suspend) { echoSuspension_ += suspend ? 1 : -1; }

    // Drops every connection and makes `count` empty entries.
    void OpenEntries(std::int32_t count);
    // Drops every connection and entry.
    void CloseEntries();
    std::int32_t EntryCount() const { return std::int32_t(entries_.size()); }
    void SetLink(std::int32_t process, std::unique_ptr<ProcessLink> link);
    // The entry's connection, which the entry gives up.
    std::unique_ptr<ProcessLink> TakeLink(std::int32_t process);
    // Null when the entry has no connection.
    ProcessLink *Link(std::int32_t process) const;
    bool LinkActive(std::int32_t process) const;
    void SetHostName(std::int32_t process, const String &name);
    const String &HostName(std::int32_t process) const;

    // Fired with 0 when a start has completed and with 1 when an end begins.
    Notifier &ParallelNotifier() { return notifier_; }

private:
    struct Entry {
        std::unique_ptr<ProcessLink> link;
        String hostName;
    };

    ProcessChannel() = default;

    std::int32_t number_ = -1;
    std::int32_t count_ = 0;
    bool active_ = false;
    String masterHost_;
    bool masterGiven_ = false;
    std::int32_t echoSuspension_ = 0;
    std::vector<Entry> entries_;
    Notifier notifier_;
};
