/*
 * Checks the linked list that owns its nodes, together with the three ways of reaching them: by
 * links, by the sequence and by index. The sequence is an array of node pointers built on request
 * and then kept in step with changes; ForEachAhead walks it. Saving writes a count and then a type
 * id and the node's own data for each node, and restoring asks CreateNode for a node of that type
 * before the node reads its data. Index tables and their miss count are shared state, reached
 * through static methods of List.
 */
#include "kernel/core/List.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Nodes of three types, each saving one value; the list's factory knows types 1 to 3.
class ValueNode : public ListNode {
public:
    ValueNode(std::int32_t type, std::int32_t value) : type_(type), value_(value) {}
    std::int32_t TypeId() override { return type_; }
    // The node writes its value alone; the type id in front of it is the list's work.
    void Save(File &stream) override { stream.WriteI32(value_); }
    void Restore(File &stream) override { value_ = stream.ReadI32(); }
    std::int32_t Value() const { return value_; }

private:
    std::int32_t type_;
    std::int32_t value_;
};

class ValueList : public List {
public:
    ValueList() : List("value list") {}
    ListNode *CreateNode(std::int32_t typeId) override {
        // Null for an unknown type is what makes Restore raise its error.
        return typeId >= 1 && typeId <= 3 ? new ValueNode(typeId, 0) : nullptr;
    }
};

std::vector<std::int32_t> Values(const List &list) {
    std::vector<std::int32_t> values;
    // The list is a ring closed by an end marker, so the walk stops at IsNode and not at null. In
    // an empty list Head is the marker itself, and the loop does not run.
    for (ListNode *n = list.Head(); n->IsNode(); n = n->Next())
        values.push_back(static_cast<ValueNode *>(n)->Value());
    return values;
}

class ListTest : public ::testing::Test {
protected:
    // Saves the list into a file and restores it into another list.
    void RoundTrip(List &from, List &into) {
        {
            // The inner block destroys the writer before the same file is opened for reading.
            File out(name, File::ModeWrite | File::ModeBinary);
            out.OpenOrThrow();
            from.Save(out);
        }
        File in(name, File::ModeRead | File::ModeBinary);
        in.OpenOrThrow();
        into.Restore(in);
    }

    ScratchDirectory dir;
    String name{(dir / "list.sav").c_str()};
};

} // namespace

TEST_F(ListTest, LinkRules) {
    ValueList list;
    ValueNode *b = static_cast<ValueNode *>(list.Append(new ValueNode(1, 2)));
    list.Prepend(new ValueNode(1, 1));
    list.Append(new ValueNode(1, 4));
    ValueNode *c = new ValueNode(1, 3);
    // The node after b holds 4, so 3 goes between 2 and 4.
    list.InsertBefore(b->Next(), c);
    list.InsertBefore(list.Head(), new ValueNode(1, 0));
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.Count(), 5);
    // Remove unlinks the node and hands it back without deleting it; the caller then owns it,
    // hence the deletes here.
    EXPECT_EQ(list.Remove(c), c);
    EXPECT_EQ(c->Next(), nullptr);
    EXPECT_EQ(c->Previous(), nullptr);
    delete c;
    delete list.Remove(list.Head());
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, 4}));
    // With 1, 2, 4 left, two steps back from the head pass the end marker and reach 4, as do two
    // steps forward.
    EXPECT_EQ(list.Head()->Previous()->Previous(), list.Head()->Next()->Next());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Head()->IsNode());
    // The static count takes a null list as empty.
    EXPECT_EQ(List::Count(nullptr), 0);
}

// The walk the cycle's passes make: the sequence's nodes, nulls skipped, with their values.
std::vector<std::int32_t> SequenceValues(List &list) {
    std::vector<std::int32_t> values;
    list.ForEachAhead<ValueNode>([&](ValueNode &node) { values.push_back(node.Value()); });
    return values;
}

TEST_F(ListTest, SequenceFollowsTheListThroughEveryKindOfChange) {
    ValueList list;
    std::vector<ValueNode *> nodes;
    for (std::int32_t v = 0; v < 40; ++v)
        nodes.push_back(static_cast<ValueNode *>(list.Append(new ValueNode(1, v))));
    EXPECT_EQ(SequenceValues(list), Values(list));
    // Removals leave holes until there are many, then the sequence closes up; either way the walk
    // is the list's.
    for (std::int32_t v = 0; v < 20; v += 2)
        delete list.Remove(nodes[v]);
    EXPECT_EQ(SequenceValues(list), Values(list));
    // Ten of the 40 nodes are gone, but their slots remain as holes, so the size is still 40.
    EXPECT_EQ(list.Sequence().size(), 40u);
    for (std::int32_t v = 20; v < 40; v += 2)
        delete list.Remove(nodes[v]);
    EXPECT_EQ(SequenceValues(list), Values(list));
    // With 20 nodes removed the holes have been closed and the size equals the count of live
    // nodes.
    EXPECT_EQ(list.Sequence().size(), 20u);
    list.Append(new ValueNode(1, 100));
    list.Prepend(new ValueNode(1, -1));
    // Nodes with even values were deleted above, so the place must be given by an odd one.
    list.InsertBefore(nodes[31], new ValueNode(1, 50));
    EXPECT_EQ(SequenceValues(list), Values(list));
    list.Clear();
    EXPECT_TRUE(SequenceValues(list).empty());
}

TEST_F(ListTest, SequenceWalkSkipsNodesRemovedAndSeesNodesAppendedOnTheWay) {
    ValueList list;
    ValueNode *first = static_cast<ValueNode *>(list.Append(new ValueNode(1, 1)));
    ValueNode *second = static_cast<ValueNode *>(list.Append(new ValueNode(1, 2)));
    list.Append(new ValueNode(1, 3));
    // Builds the sequence first, so that the following Prepend has one to drop.
    list.Sequence();
    list.Prepend(new ValueNode(1, 0)); // drops the sequence; a walk already under way keeps its own
    std::vector<std::int32_t> seen;
    list.ForEachAhead<ValueNode>([&](ValueNode &node) {
        seen.push_back(node.Value());
        // The change is made during the walk: node 2 lies ahead and must not be visited once
        // deleted, while the appended 4 must still be reached.
        if (&node == first) {
            delete list.Remove(second);
            list.Append(new ValueNode(1, 4));
        }
    });
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(Values(list), seen);
}

TEST_F(ListTest, AListBuildsItsSequenceOnlyWhenAsked) {
    ValueList list;
    ValueNode *first = static_cast<ValueNode *>(list.Append(new ValueNode(1, 1)));
    list.Append(new ValueNode(1, 2));
    EXPECT_EQ(first->SequenceSlot(), -1); // no node has a place: there is no sequence
    EXPECT_EQ(SequenceValues(list), Values(list));
    ValueNode *third = static_cast<ValueNode *>(list.Append(new ValueNode(1, 3)));
    EXPECT_EQ(third->SequenceSlot(), 2); // once asked, it is kept
    EXPECT_EQ(SequenceValues(list), Values(list));
    list.Clear();
    // Clear drops the sequence too, so a node appended afterwards has no slot until a walk asks
    // for one.
    EXPECT_EQ(list.Append(new ValueNode(1, 4))->SequenceSlot(), -1);
    EXPECT_EQ(SequenceValues(list), Values(list));
}

TEST_F(ListTest, SaveRestoreKeepsOrderAndBuildsTheIndexTable) {
    ValueList from, into;
    from.Append(new ValueNode(3, 30));
    from.Append(new ValueNode(1, 10));
    from.Append(new ValueNode(2, 20));
    // This node must be gone after the restore, which replaces the contents instead of adding to
    // them.
    into.Append(new ValueNode(1, 99));
    RoundTrip(from, into);
    EXPECT_EQ(Values(into), (std::vector<std::int32_t>{30, 10, 20}));
    // Indexes start at 1 and follow the saved order, so At(1) is the node of type 3.
    EXPECT_EQ(into.At(1)->TypeId(), 3);
    EXPECT_EQ(into.At(2)->TypeId(), 1);
    EXPECT_EQ(into.At(3)->TypeId(), 2);
    // Index 0 gives null without counting as a miss, whereas 4, one past the last node, counts.
    EXPECT_EQ(into.At(0), nullptr);
    EXPECT_EQ(List::MissCount(), 0);
    EXPECT_EQ(into.At(4), nullptr);
    EXPECT_EQ(List::MissCount(), 1);
    List::FreeIndexTables();
    EXPECT_EQ(List::MissCount(), 0);
    // The node is still in the list, but At works through the table, which has been freed.
    EXPECT_EQ(into.At(1), nullptr);
}

TEST_F(ListTest, NumberAllNumbersEveryList) {
    ValueList first, second;
    first.Append(new ValueNode(1, 0));
    first.Append(new ValueNode(1, 0));
    second.Append(new ValueNode(1, 0));
    // A static call reaches both lists, and the numbering starts again from 1 in each.
    List::NumberAll();
    EXPECT_EQ(first.Head()->Index(), 1);
    EXPECT_EQ(first.Head()->Next()->Index(), 2);
    EXPECT_EQ(second.Head()->Index(), 1);
}

TEST_F(ListTest, UnknownTypeIdNamesTheList) {
    ValueList into;
    File out(name, File::ModeWrite | File::ModeBinary);
    out.OpenOrThrow();
    // Writes the saved form by hand: a count of one, then type id 7, which CreateNode refuses.
    out.WriteI32(1);
    out.WriteI32(7);
    out.Close();
    File in(name, File::ModeRead | File::ModeBinary);
    in.OpenOrThrow();
    EXPECT_THROW(into.Restore(in), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Unknown object type 7 in value list");
    EXPECT_EQ(into.Count(), 0);
}

TEST_F(ListTest, CountsTheFileCannotHoldAreReadErrors) {
    // A negative count and one far beyond the single node written below must both end as read
    // errors, with no node left in the list.
    for (std::int32_t count : {-1, 1000000}) {
        ValueList into;
        File out(name, File::ModeWrite | File::ModeBinary);
        out.OpenOrThrow();
        out.WriteI32(count);
        out.WriteI32(1);
        out.WriteI32(5);
        out.Close();
        File in(name, File::ModeRead | File::ModeBinary);
        in.OpenOrThrow();
        EXPECT_THROW(into.Restore(in), File::ReadExcept) << count;
        EXPECT_EQ(into.Count(), 0);
    }
}
