/*
 * Keeps one process-wide list of named ranges and copies changes from the master to the clients.
 * Store checks for self-reference, then overwrites the entry of that name or appends one, and on a
 * master sends the remote call followed by the contents. The client's StoreRange receives them in
 * that order and runs the same Store, which there sends nothing on.
 */
#include "durv/ranges/NamedRanges.h"

#include <memory>
#include <vector>

#include "durv/ranges/Range.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"

namespace {

const ErrorMessage RecursiveNames("Recursive use of names in range");

// A local static is built on first use, so the list exists even for a call made during static
// initialisation. Holding pointers keeps each Range in place when the vector grows.
std::vector<std::unique_ptr<Range>> &Stored() {
    static std::vector<std::unique_ptr<Range>> ranges;
    return ranges;
}

class StoreRange : public RemoteCall {
public:
    void Execute(int32_t process) override {
        Range range;
        range.Receive(process);
        NamedRanges::Store(range);
    }
};

} // namespace

int32_t NamedRanges::Count() { return int32_t(Stored().size()); }

Range *NamedRanges::At(int32_t i) { return i >= 0 && i < Count() ? Stored()[std::size_t(i)].get() : nullptr; }

Range *NamedRanges::Find(const String &name) {
    for (const std::unique_ptr<Range> &range : Stored())
        if (range->Name().Compare(name) == 0)
            return range.get();
    return nullptr;
}

int32_t NamedRanges::IndexOf(const Range *range) {
    for (std::size_t i = 0; i < Stored().size(); ++i)
        if (Stored()[i].get() == range)
            return int32_t(i + 1);
    return 0;
}

void NamedRanges::Store(const Range &range) {
    if (range.Name().IsEmpty())
        return;
    // Checked before the list is touched. If A uses B, storing a new B that uses A is refused,
    // because the search goes from A back to the name B.
    if (!range.NoSelfReference())
        throw TVRExcept(String(RecursiveNames));
    Range *stored = Find(range.Name());
    if (!stored) {
        Stored().push_back(std::make_unique<Range>());
        stored = Stored().back().get();
    }
    *stored = range;
    if (ParallelActive() && IsMaster()) {
        StoreCall().Send(AllClients);
        stored->Send(AllClients);
    }
}

RemoteCall &NamedRanges::StoreCall() {
    static StoreRange call;
    return call;
}

// Pointers obtained from At or Find are no longer valid after this.
void NamedRanges::Clear() { Stored().clear(); }

void NamedRanges::Save(File &stream) {
    stream.WriteI32(Count());
    for (const std::unique_ptr<Range> &range : Stored()) {
        stream.WriteI32(0);
        range->Save(stream);
    }
}

void NamedRanges::Restore(File &stream) {
    Clear();
    const int32_t count = stream.ReadI32();
    stream.CheckCount(count, 8);
    for (int32_t i = 0; i < count; ++i) {
        // Takes up the leading 0 that Save writes before each range; the two must stay in step.
        stream.ReadI32();
        auto range = std::make_unique<Range>();
        range->Restore(stream);
        // Appends in file order, so list positions are the same as when saved. This bypasses
        // Store, so no self-reference check is made and nothing is sent to clients.
        Stored().push_back(std::move(range));
    }
}

void NamedRanges::Relink() {
    for (const std::unique_ptr<Range> &range : Stored())
        range->Relink();
}
