/*
 * Rebuilds two inverse tables in one pass over the sequence, unless the stamps and sizes of the
 * last build still match.
 */
#include "model/hotpath/ListedSlots.h"

#include "kernel/core/List.h"
#include "model/balls/Ball.h"
#include "model/hotpath/BallStore.h"

void ListedSlots::Update(const List &list, const std::vector<ListNode *> &sequence) {
    const BallStore &store = BallStore::Instance();
    // The stamps start at 0, so the size tests still force a first build should list and store
    // also report 0.
    if (list.Revision() == revision_ && store.Placement() == placement_ && slots_.size() == sequence.size() &&
        places_.size() == store.Size())
        return;
    places_.assign(store.Size(), NoPlace);
    // Slot 0 can be real too, so only a null in the sequence tells a hole.
    slots_.assign(sequence.size(), 0);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i] == nullptr)
            continue;
        const BallSlot slot = static_cast<const Ball *>(sequence[i])->Slot();
        slots_[i] = slot;
        places_[slot] = static_cast<uint32_t>(i);
    }
    revision_ = list.Revision();
    placement_ = store.Placement();
}
