/*
 * Keeps the named groups of balls, each with an optional owner group, in one list shared by the
 * process. Owners form chains that the counting and place functions walk to the end, so a chain
 * must not loop. Saving stores an owner as a list index and sending passes it as a name, because a
 * pointer means nothing in another run or process. After a restore, RelinkGroups has to run before
 * owners are used.
 */
#include "model/groups/BallGroup.h"

#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/dimension/Dim3.h"
#include "model/groups/BallGroupOf.h"
#include "model/module/ModelServices.h"
#include "model/partition/Par.h"

#include <memory>

namespace {

const ModelErrorMessage NotFound("Group %1 not found");
const ModelErrorMessage OtherOwner("Group %1 already exists with a different owner");

// Built on first use, so a listener may subscribe before anything has been fired.
Notifier &GroupsChanged() {
    static Notifier notifier;
    return notifier;
}

class CreateGroupCall : public RemoteCall {
public:
    void Execute(std::int32_t process) override {
        // The received group is a mere carrier for the name and owner and is freed on return; the
        // listed group is made by FindOrCreateGroup.
        const std::unique_ptr<BallGroup> received = std::make_unique<BallGroup>();
        received->Receive(process);
        FindOrCreateGroup(received->name, received->owner);
    }
};

} // namespace

GroupNotFoundExcept::GroupNotFoundExcept(const String &name)
    : TVRExcept(FormatMessageArgs(NotFound.Text(), name.Text())) {}

void BallGroup::Save(File &stream) {
    WriteStringToStream(stream, name);
    stream.WriteI32(count);
    stream.WriteI32(subCount);
    stream.WriteI32(GroupIndex(owner));
}

void BallGroup::Restore(File &stream) {
    ReadStringFromStream(stream, name);
    count = stream.ReadI32();
    subCount = stream.ReadI32();
    // The owner's index can refer to a group not read yet, so it is kept aside until Relink looks
    // it up.
    owner = nullptr;
    savedOwner_ = stream.ReadI32();
}

void BallGroup::Relink() { owner = GroupAt(static_cast<std::uint32_t>(savedOwner_)); }

// Sends the name first and then the owner's name, the order in which Receive reads them; the ball
// counts are not sent.
void BallGroup::Send(std::int32_t process) {
    CommSendString(process, name);
    CommSendString(process, owner != nullptr ? owner->name : String());
}

void BallGroup::Receive(std::int32_t process) {
    String ownerName;
    CommReceiveStringInto(process, name);
    CommReceiveStringInto(process, ownerName);
    // The owner is looked up by name in this process, so it must have been created here first;
    // otherwise the group arrives without one.
    owner = ownerName.IsEmpty() ? nullptr : LookupGroup(ownerName);
}

std::int32_t BallGroup::AddBalls(const Range &range) { return AddBallsOf<Dim3>(range); }

// The group's own balls go into count, and every group above it adds them to subCount. With C
// owned by B and B by A, adding 5 to C raises C's count and the subCount of both B and A by 5.
void BallGroup::CountBalls(std::int32_t n) {
    count += n;
    for (BallGroup *g = owner; g != nullptr; g = g->owner)
        g->subCount += n;
}

std::int32_t BallGroup::OwnerDepth() const {
    std::int32_t depth = 0;
    for (const BallGroup *g = owner; g != nullptr; g = g->owner)
        ++depth;
    return depth;
}

// Place 1 or less is the group itself and 2 its owner; a place past the end gives the topmost
// owner. These are the places that OwnerChainIndex returns.
BallGroup *BallGroup::OwnerAt(std::int32_t n) {
    BallGroup *g = this;
    for (std::int32_t level = 1; level < n && g->owner != nullptr; ++level)
        g = g->owner;
    return g;
}

GroupList &GroupList::Instance() {
    static GroupList list;
    return list;
}

ListNode *GroupList::CreateNode(std::int32_t) { return new BallGroup(); }

BallGroup *GroupList::First() const { return Head()->IsNode() ? static_cast<BallGroup *>(Head()) : nullptr; }

BallGroup *GroupList::Next(const BallGroup *group) {
    ListNode *next = group->Next();
    return next->IsNode() ? static_cast<BallGroup *>(next) : nullptr;
}

void GroupList::RelinkGroups() {
    RelinkAll();
    for (BallGroup *group = First(); group != nullptr; group = Next(group)) {
        std::int32_t steps = 0;
        // Among n groups a chain without a loop has fewer than n owners, so passing Count() steps
        // proves a loop; the same bound ends this walk. Clearing the owner cuts the chain at this
        // group.
        for (const BallGroup *g = group->owner; g != nullptr && steps <= Count(); g = g->owner)
            ++steps;
        if (steps > Count())
            group->owner = nullptr;
    }
}

BallGroup *LookupGroup(const String &name) {
    for (BallGroup *group = GroupList::Instance().First(); group != nullptr; group = GroupList::Next(group))
        if (group->name.Compare(name) == 0)
            return group;
    return nullptr;
}

BallGroup &FindOrCreateGroup(const String &name, BallGroup *owner) {
    if (BallGroup *existing = LookupGroup(name)) {
        // A null owner means the caller does not mind which, so an existing group is returned
        // whoever owns it.
        if (owner != nullptr && owner != existing->owner)
            throw TVRExcept(FormatMessageArgs(OtherOwner.Text(), name.Text()));
        return *existing;
    }
    auto *group = new BallGroup(name, owner);
    GroupList::Instance().Append(group);
    // Only the master passes a new group on, so a client creating its copy does not send it again.
    // The call goes first, as its Execute on the client then receives what Send writes.
    if (Par::Active() && IsMaster()) {
        GroupCreateCall().Send(AllClients);
        group->Send(AllClients);
    }
    return *group;
}

std::int32_t DeleteGroup(BallGroup *group) { return DeleteGroupOf<Dim3>(group); }

// Compares addresses without reading through the argument, so it can be asked about a group that
// may already be gone.
bool IsListedGroup(const BallGroup *group) {
    for (BallGroup *g = GroupList::Instance().First(); g != nullptr; g = GroupList::Next(g))
        if (g == group)
            return true;
    return false;
}

// Counts from 1 for the group itself, leaving 0 to mean that the wanted group is not in the chain.
std::int32_t OwnerChainIndex(const BallGroup *group, const BallGroup *wanted) {
    std::int32_t place = 1;
    for (const BallGroup *g = group; g != nullptr; g = g->owner, ++place)
        if (g == wanted)
            return place;
    return 0;
}

std::int32_t GroupIndex(const BallGroup *group) { return group != nullptr ? group->Index() : 0; }

BallGroup *GroupAt(std::uint32_t index) { return static_cast<BallGroup *>(GroupList::Instance().At(index)); }

const char *GroupName(const BallGroup *group) { return group != nullptr ? group->name.Text() : ""; }

void SubscribeGroups(Listener &listener, std::int32_t datum) { GroupsChanged().Subscribe(listener, datum); }

void FireGroups() { GroupsChanged().Fire(0, nullptr); }

// The template bodies are instantiated here for three dimensions, so that callers can link to them
// without compiling the bodies themselves.
template std::int32_t BallGroup::AddBallsOf<Dim3>(const Range &range);
template std::int32_t BallGroup::ClearBallsOf<Dim3>();
template std::int32_t DeleteGroupOf<Dim3>(BallGroup *group);

RemoteCall &GroupCreateCall() {
    static CreateGroupCall call;
    return call;
}
