/*
 * Keeps the group's connections and host names in a table indexed by process number. OpenEntries
 * must size the table before a link or host name is set, taken or read by name, as those methods
 * check no range. Link and LinkActive accept any number.
 */
#include "kernel/process/ProcessChannel.h"

ProcessChannel &ProcessChannel::Instance() {
    static ProcessChannel *const channel = new ProcessChannel;
    return *channel;
}

void ProcessChannel::SetMasterHost(const String &host, bool given) {
    masterHost_ = host;
    masterGiven_ = given;
}

void ProcessChannel::OpenEntries(std::int32_t count) {
    // Resizing alone would keep earlier entries with their links and host names.
    CloseEntries();
    entries_.resize(std::size_t(count));
}

void ProcessChannel::CloseEntries() { entries_.clear(); }

void ProcessChannel::SetLink(std::int32_t process, std::unique_ptr<ProcessLink> link) {
    // Destroys the link held before; a null link leaves the entry and its host name.
    entries_[std::size_t(process)].link = std::move(link);
}

std::unique_ptr<ProcessLink> ProcessChannel::TakeLink(std::int32_t process) {
    return std::move(entries_[std::size_t(process)].link);
}

ProcessLink *ProcessChannel::Link(std::int32_t process) const {
    if (process < 0 || process >= EntryCount())
        return nullptr;
    return entries_[std::size_t(process)].link.get();
}

bool ProcessChannel::LinkActive(std::int32_t process) const {
    const ProcessLink *link = Link(process);
    return link && link->Active();
}

void ProcessChannel::SetHostName(std::int32_t process, const String &name) {
    entries_[std::size_t(process)].hostName = name;
}

const String &ProcessChannel::HostName(std::int32_t process) const {
    return entries_[std::size_t(process)].hostName;
}
