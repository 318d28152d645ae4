#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class File;

// What a list saves, restores and numbers of an object: its type, its data, its links to other
// objects as indices, and its 1-based number. A ListNode adds its place in an intrusive list; an object
// kept in order by other means (the contacts, by their store) is a ListItem only.
class ListItem {
public:
    ListItem() = default;
    ListItem(const ListItem &) = delete;
    ListItem &operator=(const ListItem &) = delete;
    virtual ~ListItem() = default;

    // The number by which the list's factory re-creates the item.
    virtual std::int32_t TypeId();
    virtual std::int32_t KindId();
    virtual void Restore(File &stream);
    virtual void Save(File &stream);
    // Turns saved indices back into pointers after a restore.
    virtual void Relink();
    virtual void Send(std::int32_t process);
    virtual void Receive(std::int32_t process);

    // The 1-based position after List::NumberAll.
    std::int32_t Index() const { return index_; }
    void SetIndex(std::int32_t index) { index_ = index; }

private:
    std::int32_t index_ = 0;
};

// Base of every object of an intrusive List: its place in the list and its list's sequence.
class ListNode : public ListItem {
public:
    // False only for a list's end marker.
    virtual bool IsNode();

    ListNode *Next() const { return next_; }
    ListNode *Previous() const { return previous_; }
    // The node's place in its list's sequence; valid while that sequence is.
    std::int32_t SequenceSlot() const { return slot_; }

private:
    friend class List;
    // The node's place in its list's sequence, when it has one.
    std::int32_t slot_ = -1;
    ListNode *next_ = nullptr;
    ListNode *previous_ = nullptr;
};

// Every collection whose items a save numbers and a restore finds again by number: List::NumberAll
// numbers the items of each, List::FreeIndexTables drops the table of each, from the collection's
// construction to its destruction.
class IndexedList {
public:
    IndexedList();
    virtual ~IndexedList();
    IndexedList(const IndexedList &) = delete;
    IndexedList &operator=(const IndexedList &) = delete;

    // Numbers the items 1, 2, 3 ... in order.
    virtual void NumberItems() = 0;
    // Frees the table that the last restore made.
    virtual void FreeIndexTable() = 0;

protected:
    // An index beyond the count, which a restore's relink reports as damage (List::MissCount).
    static void CountMiss();

private:
    friend class ListChain;
    friend class List;
    IndexedList *chainNext_ = nullptr;
    IndexedList *chainPrevious_ = nullptr;
};

// Intrusive circular list with an end marker; it owns its nodes. Saved as a count and, per node,
// its type id and data; restored through CreateNode, after which an index table turns saved
// indices into nodes until FreeIndexTables. Walk it as
//     for (ListNode *n = list.Head(); n->IsNode(); n = n->Next())
class List : public IndexedList {
public:
    // The name is used in error texts.
    explicit List(const char *name = "List");
    ~List() override;

    // An empty node of the class the type id names; null for an unknown type id.
    virtual ListNode *CreateNode(std::int32_t typeId) = 0;

    ListNode *Append(ListNode *node);
    ListNode *Prepend(ListNode *node);
    void InsertBefore(ListNode *existing, ListNode *node);
    // Unlinks the node (not deleted).
    ListNode *Remove(ListNode *node);
    // Deletes every node, from the head.
    void Clear();

    std::int32_t Count() const { return count_; }
    static std::int32_t Count(const List *list) { return list ? list->count_ : 0; }
    // The first node, or the end marker when the list is empty.
    ListNode *Head() const { return head_; }
    const char *Name() const { return name_; }
    // True for the end marker: a plain compare, for walks that must not pay a virtual call a node.
    bool IsEnd(const ListNode *node) const { return node == &end_; }
    // The nodes in list order, in a vector, for the passes of the cycle: walking it does not chase
    // pointers, so a pass can fetch the nodes ahead of their use. A removed node leaves a null that
    // the walk skips; appended nodes join the end, so a walk by index sees them as a list walk
    // would. Any other change drops the vector, and the next call builds it again.
    const std::vector<ListNode *> &Sequence();
    // Changes whenever a node joins or leaves the list or the sequence moves a node to another place:
    // a table built from the sequence is stale once it differs.
    std::uint64_t Revision() const { return revision_; }
    // Changes whenever nodes may take other places in the sequence; not when nodes join at its end or
    // leave it: a table of places in the sequence then needs only the places of the nodes appended.
    std::uint64_t Placement() const { return placement_; }
    // Calls action on every node of the sequence, fetching the lines of the nodes a few places
    // ahead; Node is the class of every node.
    template <class Node, class Action> void ForEachAhead(const Action &action) {
        const std::vector<ListNode *> &nodes = Sequence();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i + NodesAhead < nodes.size())
                PrefetchLines(nodes[i + NodesAhead], sizeof(Node));
            if (nodes[i] != nullptr)
                action(*static_cast<Node *>(nodes[i]));
        }
    }
    // Asks for the cache lines of an object that will be used soon; nothing for null. Always inlined
    // and unrolled: out of line, g++ takes a function of prefetches alone for one without effect and
    // drops its calls.
    // Objects of at most PrefetchBytes; the loop's trip count is fixed, so that it unrolls into one
    // prefetch a line for a size known where it is inlined.
    [[gnu::always_inline]] static void PrefetchLines(const void *object, std::size_t size) {
        if (object == nullptr)
            return;
        const char *bytes = static_cast<const char *>(object);
#pragma GCC unroll 16
        for (std::size_t offset = 0; offset < PrefetchBytes; offset += 64)
            if (offset < size)
                __builtin_prefetch(bytes + offset);
    }
    static constexpr std::size_t PrefetchBytes = 1024;

    // The node with that 1-based index of the last restore; null for 0, and null with a miss
    // counted beyond the count.
    ListNode *At(std::uint32_t index);
    void NumberItems() override;
    void FreeIndexTable() override;
    void RelinkAll();
    void Save(File &stream);
    void Restore(File &stream);
    void Send(std::int32_t process);
    void Receive(std::int32_t process);

    // Numbers the nodes of every list 1, 2, 3 ... in order (before a save).
    static void NumberAll();
    // Frees the index table of every list and resets the miss counter (after a relink pass).
    static void FreeIndexTables();
    static std::int32_t MissCount();

protected:
    // The pieces of Save and Restore, for a list whose records hold more than its own nodes: the
    // count of records read (raises when the rest of the file cannot hold them), each node's type id
    // and data, one node made from its type id, read and appended, and the index table of the nodes
    // read.
    std::int32_t ReadCount(File &stream);
    void SaveNodes(File &stream);
    void RestoreNode(std::int32_t typeId, File &stream);
    void IndexNodes();

private:
    class EndMarker : public ListNode {
    public:
        bool IsNode() override { return false; }
    };
    // A new node for a type id read from a file or a process; raises for an unknown one.
    ListNode *MakeNode(std::int32_t typeId);

    void Compact();

    static constexpr std::size_t NodesAhead = 8;

    const char *name_;
    EndMarker end_;
    ListNode *head_;
    std::int32_t count_ = 0;
    std::vector<ListNode *> indexTable_;
    std::vector<ListNode *> sequence_;
    bool sequenceValid_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t placement_ = 0;
    std::int32_t holes_ = 0;
};
