#pragma once

#include "kernel/core/List.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>

class Listener;
class Range;
class RemoteCall;

// "Group %1 not found".
class GroupNotFoundExcept : public TVRExcept {
public:
    explicit GroupNotFoundExcept(const String &name);
};

// A named set of balls. A ball belongs to at most one group; a group may have an owner group, so
// groups form trees. count is the number of balls whose group is this one, subCount the number of
// balls in the groups below it (all levels).
class BallGroup : public ListNode {
public:
    BallGroup() = default;
    BallGroup(const String &groupName, BallGroup *ownerGroup) : name(groupName), owner(ownerGroup) {}

    // The name, count, subCount and the owner's list index; the index becomes the owner at Relink.
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    // The name and the owner's name (empty without an owner) as two string packets.
    void Send(std::int32_t process) override;
    void Receive(std::int32_t process) override;

    // Puts every ball of dimension D (BallGroupOf.h) the range accepts into this group; answers the
    // number accepted, counting the balls that already were in it. Fires the groups notifier.
    template <class D> std::int32_t AddBallsOf(const Range &range);
    std::int32_t AddBalls(const Range &range);
    // When the ball's (or disk's) group is this one, it leaves it.
    template <class B> void RemoveBall(B &ball) {
        if (ball.Rare().group != this)
            return;
        ball.MakeRare().group = nullptr;
        CountBalls(-1);
    }
    // Every ball of dimension D of this group leaves it; answers their number.
    template <class D> std::int32_t ClearBallsOf();
    // The number of owner levels above the group.
    std::int32_t OwnerDepth() const;
    // The group n levels up counting this one as 1; the topmost group when the chain is shorter.
    BallGroup *OwnerAt(std::int32_t n);

    String name;
    std::int32_t count = 0;
    std::int32_t subCount = 0;
    BallGroup *owner = nullptr;

private:
    // Adds n balls to the count and to the subCount of every owner above.
    void CountBalls(std::int32_t n);

    std::int32_t savedOwner_ = 0;
};

// Every group, in creation order. Its factory makes empty groups.
class GroupList : public List {
public:
    static GroupList &Instance();

    GroupList() : List("Group List") {}
    ListNode *CreateNode(std::int32_t typeId) override;

    BallGroup *First() const;
    static BallGroup *Next(const BallGroup *group);
    // Relinks every group, then drops the owner of any group whose owner chain runs in a circle
    // (only a damaged file holds one; every walk up a chain relies on its end).
    void RelinkGroups();
};

// The first group with that name, or null.
BallGroup *LookupGroup(const String &name);
// The group with that name; a new one with that owner when there is none. Raises "Group %1 already
// exists with a different owner" when an owner is given that is not the existing group's.
BallGroup &FindOrCreateGroup(const String &name, BallGroup *owner);
// Deletes the group and, first, every group below it; answers the number of balls of dimension D
// (BallGroupOf.h) that lost their group. Fires the groups notifier.
template <class D> std::int32_t DeleteGroupOf(BallGroup *group);
std::int32_t DeleteGroup(BallGroup *group);
// True while the group is in the group list.
bool IsListedGroup(const BallGroup *group);
// The 1-based place of the wanted group in the owner chain that starts at the group, 0 when absent.
std::int32_t OwnerChainIndex(const BallGroup *group, const BallGroup *wanted);

// The group's list index, 0 for none, and back (null for 0 or out of range).
std::int32_t GroupIndex(const BallGroup *group);
BallGroup *GroupAt(std::uint32_t index);
// The group's name; empty without a group.
const char *GroupName(const BallGroup *group);

void SubscribeGroups(Listener &listener, std::int32_t datum);
// Tells the subscribers that the groups or their balls changed.
void FireGroups();

// Run on a client for the partition master: receives a group and makes it there.
RemoteCall &GroupCreateCall();
