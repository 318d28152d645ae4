/*
 * Holds what all kinds of history share: the saved fields, the limits of the sampled values, and
 * the registry of prototypes. When a list is restored, CreateNode finds the prototype of the saved
 * type id and clones it.
 */
#include "durv/histories/History.h"

#include "kernel/file/File.h"

History::History(bool prototype) {
    if (prototype)
        HistoryPrototypes::Instance().Add(this);
}

// Restore reads these fields in the same order and widths; a change here needs the same change
// there.
void History::Save(File &stream) {
    stream.WriteU8(on);
    WriteStringToStream(stream, name);
    stream.WriteI32(id);
    stream.WriteI32(slot);
    stream.WriteI32(firstStep);
    stream.WriteI32(lastStep);
    stream.WriteI32(firstRecord);
    stream.WriteF64(minimum);
    stream.WriteF64(maximum);
}

void History::Restore(File &stream) {
    on = stream.ReadU8();
    ReadStringFromStream(stream, name);
    id = stream.ReadI32();
    slot = stream.ReadI32();
    firstStep = stream.ReadI32();
    lastStep = stream.ReadI32();
    firstRecord = stream.ReadI32();
    minimum = stream.ReadF64();
    maximum = stream.ReadF64();
}

bool History::Position(double[3]) { return false; }

bool History::PositionIs2D() { return false; }

bool History::IsTargetValid() { return true; }

void History::ResetLimits() {
    firstStep = NoFirstStep;
    lastStep = 0;
    firstRecord = 0;
    minimum = NoMinimum;
    maximum = NoMaximum;
}

// The tests are independent because a first sample sets both ends: 5 at step 10 turns the initial
// limits into steps 10 to 10 and values 5 to 5.
void History::TakeIn(std::int32_t step, double value) {
    if (step < firstStep)
        firstStep = step;
    if (step > lastStep)
        lastStep = step;
    if (value < minimum)
        minimum = value;
    if (value > maximum)
        maximum = value;
}

HistoryPrototypes &HistoryPrototypes::Instance() {
    static HistoryPrototypes registry;
    return registry;
}

History *HistoryPrototypes::FindByType(std::int32_t typeId) const {
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (At(i)->TypeId() == typeId)
            return At(i);
    return nullptr;
}

// An unknown type id gives null.
ListNode *HistoryList::CreateNode(std::int32_t typeId) {
    History *prototype = HistoryPrototypes::Instance().FindByType(typeId);
    return prototype ? prototype->Clone() : nullptr;
}

// The end of the list is a pointer that IsNode refuses, not a null one; it becomes null here, so
// callers can loop until null.
History *HistoryList::First() const { return Head()->IsNode() ? static_cast<History *>(Head()) : nullptr; }

History *HistoryList::NextOf(const History *history) {
    ListNode *next = history->Next();
    return next->IsNode() ? static_cast<History *>(next) : nullptr;
}
