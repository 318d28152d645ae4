/*
 * Exercises the tree of ball groups: counting, ownership, deletion, saving and sending to another
 * process. Tests make groups by name through Group, fill them with ranges parsed from command
 * words and read the result back with GroupCounts. The groups live in the one list behind
 * GroupList::Instance(), and several tests check its first entry or its length, so each test
 * relies on starting with an empty list.
 */
#include "model/groups/BallGroup.h"

#include "durv/ranges/Range.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"

#include <string>
#include <vector>

namespace {

// Counts notifications and ignores their arguments, so a test can tell how often the groups
// reported a change but not what changed.
class Counter : public Listener {
public:
    void OnNotify(Notifier &, std::int32_t, std::int32_t, void *) override { ++fired; }
    int fired = 0;
};

// Gives each test six balls in a row along x. Their ids start at 1 and the vector at 0, so
// balls[i] is ball i + 1.
class BallGroupTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Both sets of range words are registered before a test calls Parsed, which needs words
        // such as id to be known.
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
        for (int id = 1; id <= 6; ++id)
            balls.push_back(LoneBall(Vector3D(3.0 * id, 0, 0), 1.0, uint32_t(id)));
    }

    // The range of "range <words>".
    static Range Parsed(const std::string &words) {
        CommandLine line(("group g range " + words).c_str());
        Range range;
        range.Parse(line.command);
        return range;
    }

    // Finds a group by name or makes it. A null owner means that none was given: a new group then
    // becomes a top group, while an existing one keeps its owner.
    static BallGroup &Group(const char *name, BallGroup *owner = nullptr) {
        return FindOrCreateGroup(String(name), owner);
    }

    // count and count + subCount of each group, in list order.
    static std::vector<std::pair<int, int>> GroupCounts() {
        std::vector<std::pair<int, int>> counts;
        for (BallGroup *g = GroupList::Instance().First(); g != nullptr; g = GroupList::Next(g))
            counts.emplace_back(g->count, g->count + g->subCount);
        return counts;
    }

    std::vector<Ball *> balls;
};

using Counts = std::vector<std::pair<int, int>>;

TEST_F(BallGroupTest, CountsFollowTheOwnerChain) {
    // The tree is c over a and b, and a over d. The expected pairs follow the order of creation:
    // c, a, b, d. The first pairs read {0, 4} for c, because it holds no ball itself but has two
    // in a, one in b and one in d below it.
    BallGroup &c = Group("c");
    BallGroup &a = Group("a", &c);
    BallGroup &b = Group("b", &c);
    BallGroup &d = Group("d", &a);
    Counter counter;
    SubscribeGroups(counter, 0);
    EXPECT_EQ(a.AddBalls(Parsed("id 1 2")), 2);
    EXPECT_EQ(d.AddBalls(Parsed("id 3")), 1);
    EXPECT_EQ(b.AddBalls(Parsed("id 4")), 1);
    EXPECT_EQ(counter.fired, 3) << "the notifier fires after every addition";
    EXPECT_EQ(GroupCounts(), (Counts{{0, 4}, {2, 3}, {1, 1}, {1, 1}}));

    EXPECT_EQ(a.AddBalls(Parsed("id 1 2")), 2) << "balls already in the group are counted again";
    EXPECT_EQ(GroupCounts(), (Counts{{0, 4}, {2, 3}, {1, 1}, {1, 1}})) << "but no counter changes";

    // Ball 2 leaves a, whose pair falls from {2, 3} to {1, 2}, and b rises to {2, 2}. The owner c
    // keeps its total of 4, since the ball both left and entered below it.
    EXPECT_EQ(b.AddBalls(Parsed("id 2")), 1) << "moved between two groups of one owner";
    EXPECT_EQ(GroupCounts(), (Counts{{0, 4}, {1, 2}, {2, 2}, {1, 1}}));
    EXPECT_EQ(balls[1]->Rare().group, &b);

    // Ball 3 passes from d to c itself, so c gains one in count and loses one in subCount: its
    // total stays 4. The group a in between loses the ball from its subCount.
    EXPECT_EQ(c.AddBalls(Parsed("id 3")), 1) << "moved up from a grandchild";
    EXPECT_EQ(GroupCounts(), (Counts{{1, 4}, {1, 1}, {2, 2}, {0, 0}}));

    // The removal has to reach the whole chain: b falls from 2 to 1 and the total of c from 4 to
    // 3. The vector still holds the old pointer, so balls[3] must not be used after the delete.
    balls[3]->Remove(); // ball 4, of group b
    delete balls[3];
    EXPECT_EQ(GroupCounts(), (Counts{{1, 3}, {1, 1}, {1, 1}, {0, 0}})) << "a removed ball leaves its group";
}

// Asking for a known name is a lookup. An owner given with it is only compared with the present
// one, and a mismatch throws instead of moving the group.
TEST_F(BallGroupTest, AnExistingGroupKeepsItsOwner) {
    BallGroup &top = Group("top");
    BallGroup &other = Group("other");
    BallGroup &sub = Group("sub", &top);
    EXPECT_EQ(&Group("SUB"), &sub) << "names compare without letter case";
    EXPECT_EQ(sub.owner, &top) << "no owner given keeps the owner";
    EXPECT_EQ(&Group("sub", &top), &sub);
    EXPECT_THROW(Group("sub", &other), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Group sub already exists with a different owner");
    EXPECT_THROW(Group("top", &other), TVRExcept) << "a top group given an owner";
    EXPECT_EQ(top.owner, nullptr);
    // Neither the lookups nor the refused calls added a group.
    EXPECT_EQ(GroupList::Instance().Count(), 3);
}

TEST_F(BallGroupTest, DeletingAGroupDeletesEveryGroupBelowIt) {
    // In list order a sub-group directly follows its owner, and one comes before its owner.
    BallGroup &top = Group("top");
    // The tree is top over mid and side, mid over low, and low over deep; apart stands alone.
    // Deleting mid therefore has to go down two more levels.
    BallGroup &mid = Group("mid", &top);
    BallGroup &low = Group("low", &mid);
    BallGroup &side = Group("side", &top);
    BallGroup &deep = Group("deep", &low);
    BallGroup &apart = Group("apart");
    top.AddBalls(Parsed("id 1"));
    mid.AddBalls(Parsed("id 2"));
    deep.AddBalls(Parsed("id 3 4"));
    side.AddBalls(Parsed("id 5"));
    apart.AddBalls(Parsed("id 6"));
    Counter counter;
    SubscribeGroups(counter, 0);

    // The result counts groups, not balls. Balls 2, 3 and 4 go with them, so the total of top
    // falls from 5 to 2: its own ball 1 and ball 5 in side. The references mid, low and deep are
    // dead from here on.
    EXPECT_EQ(DeleteGroup(&mid), 3) << "mid, low and deep";
    EXPECT_EQ(GroupCounts(), (Counts{{1, 2}, {1, 1}, {1, 1}}));
    EXPECT_EQ(balls[2]->Rare().group, nullptr);
    // Only that a notification arrives is required; how many one deletion sends is left open.
    EXPECT_GE(counter.fired, 1);
    EXPECT_EQ(DeleteGroup(&top), 2) << "top and side";
    EXPECT_EQ(GroupList::Instance().Count(), 1);
    EXPECT_EQ(GroupList::Instance().First(), &apart);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(balls[i]->Rare().group, nullptr) << "ball " << i + 1;
    EXPECT_EQ(balls[5]->Rare().group, &apart);
}

// Places in the chain are counted from 1 at the starting group upwards. A place of 0 means not
// found, which also covers a null start, a null wanted group and a group that lies below the
// start.
TEST_F(BallGroupTest, OwnerChainQueries) {
    BallGroup &a = Group("a");
    BallGroup &b = Group("b", &a);
    BallGroup &c = Group("c", &b);
    BallGroup &other = Group("other");
    EXPECT_EQ(a.OwnerDepth(), 0);
    EXPECT_EQ(c.OwnerDepth(), 2);
    struct Case {
        const BallGroup *start;
        const BallGroup *wanted;
        int place;
    };
    for (const Case &q : {Case{&c, &c, 1}, Case{&c, &b, 2}, Case{&c, &a, 3}, Case{&a, &c, 0},
                          Case{&c, &other, 0}, Case{nullptr, &a, 0}, Case{&b, nullptr, 0}})
        EXPECT_EQ(OwnerChainIndex(q.start, q.wanted), q.place);
    EXPECT_EQ(c.OwnerAt(1), &c);
    EXPECT_EQ(c.OwnerAt(2), &b);
    EXPECT_EQ(c.OwnerAt(9), &a) << "the topmost group when the chain is shorter";
}

TEST_F(BallGroupTest, SavedGroupsComeBackWithTheirOwners) {
    BallGroup &a = Group("a");
    // The words id 1 3 mean the ids from 1 to 3 inclusive, which is why the restored counts are 3
    // and not 2.
    Group("b", &a).AddBalls(Parsed("id 1 3"));
    List::NumberAll();
    TempSaveFile file("groups.bin");
    {
        // The writer lives in its own scope, so the stream is closed before the file's size is
        // taken and a reader opens it.
        auto stream = file.Writer();
        GroupList::Instance().Save(*stream);
    }
    // This comes to 4 + 8 + 17 + 17 = 46 bytes. The 1 in each record is the single letter of the
    // group's name, so longer names would change the sum.
    EXPECT_EQ(file.Size(), 4u + 2 * 4 + (4 + 1 + 12) + (4 + 1 + 12)) << "count, type ids, two records";
    auto stream = file.Reader();
    GroupList::Instance().Restore(*stream);
    GroupList::Instance().RelinkGroups();
    List::FreeIndexTables();
    const BallGroup *restoredA = GroupList::Instance().First();
    const BallGroup *restoredB = GroupList::Next(restoredA);
    EXPECT_STREQ(restoredB->name.Text(), "b");
    EXPECT_EQ(restoredB->owner, restoredA);
    EXPECT_EQ(restoredA->subCount, 3);
    EXPECT_EQ(restoredB->count, 3);
}

TEST_F(BallGroupTest, AnOwnerCircleFromADamagedFileIsBroken) {
    BallGroup &a = Group("a");
    BallGroup &b = Group("b", &a);
    // Now a and b own each other, and that is the state saved to the file.
    a.owner = &b;
    List::NumberAll();
    TempSaveFile file("circle.bin");
    {
        auto stream = file.Writer();
        GroupList::Instance().Save(*stream);
    }
    // Undone in memory at once, so that walking up the owners of the live groups comes to an end
    // again. The circle remains only in the file.
    a.owner = nullptr;
    auto stream = file.Reader();
    GroupList::Instance().Restore(*stream);
    GroupList::Instance().RelinkGroups();
    List::FreeIndexTables();
    // With two groups, an unbroken chain has at most one owner above any group. The test doesn't
    // fix which of the two links is cut.
    for (BallGroup *g = GroupList::Instance().First(); g != nullptr; g = GroupList::Next(g))
        EXPECT_LT(g->OwnerDepth(), 2) << g->name.Text();
}

TEST_F(BallGroupTest, TheGroupCallMakesTheSentGroupOnAClient) {
    // Holds what is sent until a call executes for the same process number, so this one process
    // can play both the sender and the client.
    LoopbackChannel channel;
    BallGroup &top = Group("top");
    BallGroup &sub = Group("sub", &top);
    sub.Send(3);
    top.Send(3);
    EXPECT_EQ(channel.Pending(3), 4u) << "name and owner name, two string packets each";
    // The client: "sub" names an owner it does not know yet, so it arrives as a top group.
    Clear();
    // Each Execute takes one group, in the order sent, so sub is made before top although top owns
    // it.
    GroupCreateCall().Execute(3);
    GroupCreateCall().Execute(3);
    const BallGroup *first = GroupList::Instance().First();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name.Text(), "sub");
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_STREQ(GroupList::Next(first)->name.Text(), "top");

    // This time the owner is known to the client before low arrives, so the link is made. The
    // first call finds the existing top and the second creates low under it.
    Group("top").Send(4);
    Group("low", LookupGroup(String("top"))).Send(4);
    Clear();
    Group("top");
    GroupCreateCall().Execute(4);
    GroupCreateCall().Execute(4);
    EXPECT_EQ(LookupGroup(String("low"))->owner, LookupGroup(String("top")));
}

} // namespace
