/*
 * Stores equal records once and counts their holders. A handle passes each new record to Share,
 * which keeps it or deletes it in favour of an equal one, and gives its former record to Release.
 * To change a value the handle duplicates its record, edits the copy and shares that, since
 * editing a record in the table would alter other contacts and make its hash stale.
 */
#include "model/contacts/contactmodels/DefaultModelRecords.h"

#include "model/contacts/contactmodels/DefaultContactModel.h"

#include <bit>

namespace {

uint64_t Bits(const DefaultContactModel *record, int index) {
    // Comparing bits also lets a NaN equal itself, so a record holding one can still be found.
    return std::bit_cast<uint64_t>(record->GetProp(index));
}

} // namespace

std::size_t DefaultModelRecords::ByValues::operator()(const DefaultContactModel *record) const {
    uint64_t hash = static_cast<uint64_t>(record->TypeId());
    for (int index = 0; index < record->NumProps(); ++index)
        hash = (hash ^ Bits(record, index)) * 0x9e3779b97f4a7c15ULL;
    // Folds the high bits into the low ones. The hash must read nothing that the equality below
    // ignores, or equal records could miss each other.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

bool DefaultModelRecords::ByValues::operator()(const DefaultContactModel *a,
                                               const DefaultContactModel *b) const {
    if (a->TypeId() != b->TypeId())
        return false;
    for (int index = 0; index < a->NumProps(); ++index)
        if (Bits(a, index) != Bits(b, index))
            return false;
    return true;
}

// Never destroyed: contacts that outlive the program's static objects release their records at exit.
DefaultModelRecords &DefaultModelRecords::Instance() {
    static auto *const records = new DefaultModelRecords;
    return *records;
}

const DefaultContactModel *DefaultModelRecords::Share(DefaultContactModel *made) {
    if (made == nullptr)
        return nullptr;
    // A new entry starts at 0 and the increment makes it 1; an equal record only gains a holder.
    const auto [entry, added] = holders_.try_emplace(made, 0);
    ++entry->second;
    if (!added)
        delete made;
    return entry->first;
}

void DefaultModelRecords::Release(const DefaultContactModel *record) {
    if (record == nullptr)
        return;
    const auto entry = holders_.find(record);
    // The lookup goes by value, so the pointer test keeps an equal record that is not the shared
    // one from costing a holder.
    if (entry == holders_.end() || entry->first != record || --entry->second != 0)
        return;
    // The entry goes first, as its key is the record about to be deleted.
    holders_.erase(entry);
    delete record;
}

void DefaultModelHandle::Reset(DefaultContactModel *made) {
    const DefaultContactModel *old = record_;
    // Shares before releasing: when the new values equal the old, the count goes from 1 to 2 and
    // back, and the record survives.
    record_ = DefaultModelRecords::Instance().Share(made);
    DefaultModelRecords::Instance().Release(old);
}

void DefaultModelHandle::SetProp(int index, double value) {
    if (record_ == nullptr)
        return;
    DefaultContactModel *changed = record_->Duplicate();
    changed->SetProp(index, value);
    Reset(changed);
}

void DefaultModelHandle::Refresh(const DefaultModelSource &source) {
    if (record_ == nullptr)
        return;
    DefaultContactModel *changed = record_->Duplicate();
    changed->Refresh(source);
    Reset(changed);
}
