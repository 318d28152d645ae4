/*
 * Presents the live contacts of the contact store as an ordered list, so contacts are added and
 * removed by constructing and deleting them. Restore reads the contacts and builds a 1-based index
 * table; At answers from it while saved indices are turned back into pointers, and FreeIndexTable
 * drops it. NumberItems gives the contacts the indices that links are saved as, so it has to run
 * before anything that writes them.
 */
#include "model/contacts/StoredContactList.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/file/File.h"
#include "model/contacts/Contact.h"
#include "model/contacts/DampingRatioTable.h"

#include <memory>

namespace {
constexpr int32_t TypeIdBytes = 4;
} // namespace

StoredContactList &StoredContactList::Instance() {
    static StoredContactList list;
    return list;
}

Contact *StoredContactList::From(std::size_t slot) {
    const std::vector<Contact *> &owners = StateRecords::Instance().Owners();
    for (; slot < owners.size(); ++slot)
        if (owners[slot] != nullptr)
            return owners[slot];
    return nullptr;
}

Contact *StoredContactList::Next(const Contact *contact) {
    // Reads the contact's present slot, so the contact must still be alive: take the next one
    // before deleting this one.
    return From(contact->StateSlot() + std::size_t{1});
}

int32_t StoredContactList::Count() const {
    const StateRecords &store = StateRecords::Instance();
    return static_cast<int32_t>(store.Size() - store.Holes());
}

void StoredContactList::Save(File &stream) {
    stream.WriteI32(extraCount);
    stream.WriteI32(Count());
    ForEach([&](Contact &contact) {
        stream.WriteI32(contact.TypeId());
        contact.Save(stream);
    });
}

void StoredContactList::Restore(File &stream) {
    const int32_t extras = ExtraArray::ReadCount(stream);
    // Each contact reads its own extra values (see BallListOf::RestoreSection).
    extraCount = 0;
    Clear();
    const int32_t count = stream.ReadI32();
    // Each contact takes at least its type id, so a count the rest of the file cannot hold is a damaged
    // file.
    stream.CheckCount(count, TypeIdBytes);
    for (int32_t i = 0; i < count; ++i) {
        stream.ReadI32(); // every type id makes a contact
        // A throw while reading destroys the half-read contact, which thereby leaves the list;
        // after success the store's owner slots keep it, hence the release.
        std::unique_ptr<Contact> contact(new Contact);
        contact->Restore(stream);
        contact.release();
    }
    // Entry 0 stands for no contact, so saved indices need no shift: three contacts give four
    // entries, and index 3 is the last.
    indexTable_.assign(1, nullptr);
    ForEach([&](Contact &contact) { indexTable_.push_back(&contact); });
    extraCount = extras;
}

void StoredContactList::RelinkAll() {
    ForEach([](Contact &contact) { contact.Relink(); });
}

Contact *StoredContactList::At(uint32_t index) {
    // With the table freed, an index within the count gives null and counts no miss.
    if (index <= static_cast<uint32_t>(Count()))
        return index < indexTable_.size() ? indexTable_[index] : nullptr;
    CountMiss();
    return nullptr;
}

void StoredContactList::NumberItems() {
    int32_t index = 0;
    ForEach([&](Contact &contact) { contact.SetIndex(++index); });
}

void StoredContactList::FreeIndexTable() {
    indexTable_.clear();
    indexTable_.shrink_to_fit();
}

void StoredContactList::Destroy(Contact *contact) { delete contact; }

void StoredContactList::Clear() {
    // The last contact's destruction empties the owners.
    const std::vector<Contact *> &owners = StateRecords::Instance().Owners();
    for (std::size_t slot = 0; slot < owners.size(); ++slot)
        delete owners[slot];
}

void StoredContactList::Reset() {
    Clear();
    extraCount = 0;
    DampingRatioTable::Instance().Clear();
}

void StoredContactList::SetExtraCount(int32_t n) {
    ResizeListExtras(*this, extraCount, n,
                     [](Contact &contact, int32_t count) { contact.ResizeExtras(count); });
    extraCount = n;
}
