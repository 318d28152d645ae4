#pragma once

#include "kernel/core/List.h"
#include "model/hotpath/ContactStore.h"

#include <cstdint>
#include <vector>

class Contact;
class File;

// The three-dimensional contact list: the contact store's owners in slot order, holes skipped. Contacts
// are only appended to the store and its compaction keeps their order, so slot order is the order in
// which contacts were made, and a contact carries no links of its own. A contact joins the list when it
// is constructed and leaves it when it is destroyed. A walk by Next stays right through deletions and
// through a compaction between two steps of it, since each live contact knows its present slot; a
// contact made during a walk joins its end.
class StoredContactList : public IndexedList {
public:
    using ContactType = Contact;

    static StoredContactList &Instance();

    Contact *First() const { return From(0); }
    static Contact *Next(const Contact *contact);
    // Calls action on every contact in list order, those it makes included.
    template <class Action> void ForEach(const Action &action) const {
        StateRecords &store = StateRecords::Instance();
        const Walk walk(store);
        const std::vector<Contact *> &owners = store.Owners();
        for (std::size_t slot = 0; slot < owners.size(); ++slot)
            if (Contact *contact = owners[slot])
                action(*contact);
    }
    int32_t Count() const;

    // The extra count, then the count and every contact with its type id.
    void Save(File &stream);
    // Clears the list and reads it; the contacts then have saved indices for links until RelinkAll.
    void Restore(File &stream);
    void RelinkAll();
    // The contact with that 1-based index of the last restore; null for 0, and null with a miss
    // counted beyond the count.
    Contact *At(uint32_t index);
    void NumberItems() override;
    void FreeIndexTable() override;

    // Deletes the contact, which leaves the list as it goes, without callbacks.
    static void Destroy(Contact *contact);
    // Deletes every contact, in list order.
    void Clear();
    // Clear, and the extra count set to 0 (a new model).
    void Reset();
    int32_t ExtraCount() const { return extraCount; }
    void SetExtraCount(int32_t n);

private:
    class Walk {
    public:
        explicit Walk(StateRecords &store) : store_(store) { store_.BeginWalk(); }
        ~Walk() { store_.EndWalk(); }
        Walk(const Walk &) = delete;
        Walk &operator=(const Walk &) = delete;

    private:
        StateRecords &store_;
    };

    StoredContactList() = default;
    // The first contact at or after the slot.
    static Contact *From(std::size_t slot);

    int32_t extraCount = 0;
    std::vector<Contact *> indexTable_;
};
