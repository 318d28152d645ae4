/*
 * Implements an owning circular list closed by an end marker, and a chain that links all living
 * lists. NumberAll goes through the chain before a save, so that links can be written as numbers;
 * a restore rebuilds the nodes and an index table, At turns numbers back into nodes, and
 * FreeIndexTables then drops the tables. Beside the links, a list can hold a vector of its nodes,
 * which Append and Remove keep in step and insertions elsewhere invalidate.
 */
#include "kernel/core/List.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"

#include <memory>

namespace {
const ErrorMessage UnknownTypeText("Unknown object type %1 in %2");
constexpr std::int32_t DataPacket = 1;
constexpr std::int32_t TypeIdBytes = 4;
} // namespace

// Every list, from its construction to its destruction; built on first use, so lists may be
// static objects of any file.
class ListChain {
public:
    static ListChain &Instance() {
        static ListChain chain;
        return chain;
    }
    // New lists go in front, so passes over the chain visit the newest list first.
    void Join(IndexedList &list) {
        list.chainNext_ = first_;
        if (first_)
            first_->chainPrevious_ = &list;
        first_ = &list;
    }
    void Leave(IndexedList &list) {
        (list.chainPrevious_ ? list.chainPrevious_->chainNext_ : first_) = list.chainNext_;
        if (list.chainNext_)
            list.chainNext_->chainPrevious_ = list.chainPrevious_;
        list.chainNext_ = list.chainPrevious_ = nullptr;
    }
    IndexedList *First() const { return first_; }
    // Shared by all lists: indices beyond a count, added up since the last FreeIndexTables.
    std::int32_t misses = 0;

private:
    IndexedList *first_ = nullptr;
};

std::int32_t ListItem::TypeId() { return 0; }

std::int32_t ListItem::KindId() { return 0; }

void ListItem::Restore(File &) {}

void ListItem::Save(File &) {}

void ListItem::Relink() {}

void ListItem::Send(std::int32_t) {}

void ListItem::Receive(std::int32_t) {}

bool ListNode::IsNode() { return true; }

IndexedList::IndexedList() { ListChain::Instance().Join(*this); }

IndexedList::~IndexedList() { ListChain::Instance().Leave(*this); }

void IndexedList::CountMiss() { ++ListChain::Instance().misses; }

// A list keeps no sequence until one is asked for (again after Clear): the contact list, whose passes
// walk the contact store's table in the same order, and most others never pay for one.
List::List(const char *name) : name_(name), head_(&end_) { end_.next_ = end_.previous_ = &end_; }

List::~List() { Clear(); }

ListNode *List::Append(ListNode *node) {
    // In an empty list this is the end marker itself, so the linking below needs no special case
    // and only head_ has to be set.
    ListNode *last = end_.previous_;
    node->next_ = &end_;
    node->previous_ = last;
    last->next_ = node;
    end_.previous_ = node;
    if (head_ == &end_)
        head_ = node;
    ++count_;
    ++revision_;
    // A valid sequence grows with the list, so appending forces no rebuild. The slot comes from
    // the vector's size and not from count_, because holes still take up places.
    if (sequenceValid_) {
        node->slot_ = static_cast<std::int32_t>(sequence_.size());
        sequence_.push_back(node);
    }
    return node;
}

ListNode *List::Prepend(ListNode *node) {
    node->next_ = head_;
    node->previous_ = head_->previous_;
    head_->previous_->next_ = node;
    head_->previous_ = node;
    head_ = node;
    ++count_;
    ++revision_;
    // The node belongs before slot 0, which would shift every other slot. The vector is only
    // marked stale here; the next Sequence call refills it.
    sequenceValid_ = false;
    return node;
}

void List::InsertBefore(ListNode *existing, ListNode *node) {
    // Only Prepend moves head_. In an empty list the end marker is head_, so inserting before the
    // marker comes this way too.
    if (existing == head_) {
        Prepend(node);
        return;
    }
    node->next_ = existing;
    node->previous_ = existing->previous_;
    existing->previous_->next_ = node;
    existing->previous_ = node;
    ++count_;
    ++revision_;
    sequenceValid_ = false;
}

ListNode *List::Remove(ListNode *node) {
    node->previous_->next_ = node->next_;
    node->next_->previous_ = node->previous_;
    // When the only node leaves, its next is the end marker, and head_ pointing there is what
    // makes the list empty.
    if (head_ == node)
        head_ = node->next_;
    --count_;
    ++revision_;
    node->next_ = node->previous_ = nullptr;
    // Even a dropped sequence may still be walked: it must never keep a node that left the list.
    const auto slot = static_cast<std::size_t>(node->slot_);
    // A node that was never placed has slot -1, which turns into a huge unsigned number and fails
    // the range test. The null left behind keeps the slots of the other nodes unchanged, so
    // placement_ does not move.
    if (slot < sequence_.size() && sequence_[slot] == node) {
        sequence_[slot] = nullptr;
        ++holes_;
    }
    node->slot_ = -1;
    return node;
}

// Each node is unlinked before it is deleted, so its destructor runs when the list no longer
// refers to it.
void List::Clear() {
    while (count_)
        delete Remove(head_);
    sequence_.clear();
    sequenceValid_ = false;
    holes_ = 0;
    ++placement_;
}

// The reference is to the list's own vector, and a call may refill or compact it. Calling this
// again in the middle of a walk by index can therefore move nodes to other places.
const std::vector<ListNode *> &List::Sequence() {
    if (!sequenceValid_) {
        sequence_.clear();
        for (ListNode *node = head_; node != &end_; node = node->next_) {
            node->slot_ = static_cast<std::int32_t>(sequence_.size());
            sequence_.push_back(node);
        }
        sequenceValid_ = true;
        holes_ = 0;
        ++revision_;
        ++placement_;
    } else if (holes_ > 16 && holes_ > count_ / 8) {
        // Up to 135 nodes this happens at the 17th hole; with 1000 nodes the limit is 125, so it
        // waits for the 126th.
        Compact();
    }
    return sequence_;
}

// Closing the holes touches every node after the first hole, so it waits until they are many.
void List::Compact() {
    std::size_t kept = 0;
    for (ListNode *node : sequence_) {
        if (node == nullptr)
            continue;
        node->slot_ = static_cast<std::int32_t>(kept);
        // The write place never passes the read place, so only entries already read are
        // overwritten: A, null, B becomes A, B, and B's slot goes from 2 to 1.
        sequence_[kept++] = node;
    }
    sequence_.resize(kept);
    holes_ = 0;
    ++revision_;
    ++placement_;
}

ListNode *List::At(std::uint32_t index) {
    // With 3 nodes after a restore, 1 to 3 give nodes, 0 gives the null that IndexNodes put first,
    // and 4 counts as a miss. Once the table is freed, an index within the count gives null
    // without a miss.
    if (index <= static_cast<std::uint32_t>(count_))
        return index < indexTable_.size() ? indexTable_[index] : nullptr;
    CountMiss();
    return nullptr;
}

void List::NumberItems() {
    std::int32_t index = 0;
    for (ListNode *node = head_; node->IsNode(); node = node->next_)
        node->SetIndex(++index);
}

void List::FreeIndexTable() {
    indexTable_.clear();
    // Clearing alone keeps the capacity; this asks the vector to give the memory back.
    indexTable_.shrink_to_fit();
}

void List::RelinkAll() {
    for (ListNode *node = head_; node->IsNode(); node = node->next_)
        node->Relink();
}

void List::Save(File &stream) {
    stream.WriteI32(count_);
    SaveNodes(stream);
}

void List::SaveNodes(File &stream) {
    for (ListNode *node = head_; node->IsNode(); node = node->next_) {
        stream.WriteI32(node->TypeId());
        node->Save(stream);
    }
}

ListNode *List::MakeNode(std::int32_t typeId) {
    ListNode *node = CreateNode(typeId);
    if (!node)
        throw TVRExcept(FormatMessageArgs(UnknownTypeText.Text(), IntToString(typeId).Text(), name_));
    return node;
}

void List::Restore(File &stream) {
    Clear();
    const std::int32_t count = ReadCount(stream);
    for (std::int32_t i = 0; i < count; ++i)
        RestoreNode(stream.ReadI32(), stream);
    // Relinking is a separate pass: RelinkAll can use At only after the lists it refers to have
    // built their tables.
    IndexNodes();
}

std::int32_t List::ReadCount(File &stream) {
    const std::int32_t count = stream.ReadI32();
    // Each record takes at least its type id, so a count the rest of the file cannot hold is a damaged
    // file.
    stream.CheckCount(count, TypeIdBytes);
    return count;
}

void List::RestoreNode(std::int32_t typeId, File &stream) {
    // The smart pointer deletes the node if its Restore raises; release then hands it over to the
    // list.
    std::unique_ptr<ListNode> node(MakeNode(typeId));
    node->Restore(stream);
    Append(node.release());
}

void List::IndexNodes() {
    indexTable_.assign(1, nullptr);
    for (ListNode *node = head_; node->IsNode(); node = node->next_)
        indexTable_.push_back(node);
}

// Sends the count, then a type id and the data for each node. Receive reads in exactly this order,
// so the two must change together.
void List::Send(std::int32_t process) {
    CommSend(process, &count_, TypeIdBytes, DataPacket, 0);
    for (ListNode *node = head_; node->IsNode(); node = node->next_) {
        const std::int32_t typeId = node->TypeId();
        CommSend(process, &typeId, TypeIdBytes, DataPacket, 0);
        node->Send(process);
    }
}

void List::Receive(std::int32_t process) {
    Clear();
    std::int32_t count = 0;
    CommReceiveInt(process, &count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t typeId = 0;
        CommReceiveInt(process, &typeId);
        std::unique_ptr<ListNode> node(MakeNode(typeId));
        node->Receive(process);
        // Unlike Restore, this path ends without building an index table.
        Append(node.release());
    }
}

void List::NumberAll() {
    for (IndexedList *list = ListChain::Instance().First(); list; list = list->chainNext_)
        list->NumberItems();
}

void List::FreeIndexTables() {
    ListChain &chain = ListChain::Instance();
    for (IndexedList *list = chain.First(); list; list = list->chainNext_)
        list->FreeIndexTable();
    // The count is lost here, so MissCount has to be read before the tables are freed.
    chain.misses = 0;
}

std::int32_t List::MissCount() { return ListChain::Instance().misses; }
