#pragma once

// The clump list and the steps on it written once for both programs, over the clumps of a dimension
// D (Dim3 or Dim2). A clump of D offers Empty(), extras, firstBall, id, permanent, Prepare() and
// ComputeMassProperties(); its balls offer clump and nextInClump.

#include "durv/runtime/DurvValue.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/List.h"
#include "kernel/file/File.h"
#include "model/bodies/ModelKind.h"
#include "model/module/SavedIndex.h"
#include "model/partition/BallImageOf.h"
#include "model/partition/Par.h"

#include <cstdint>

[[noreturn]] void RaiseCorruptClumps();
[[noreturn]] void RaiseClumpWithoutDensity();
[[noreturn]] void RaiseClumpWithoutMass();

// Every clump of the dimension, in creation order, with the highest id given so far and the number of
// extra DURV values of each clump.
template <class D> class ClumpListOf : public List {
public:
    using ClumpType = typename D::Clump;

    static ClumpListOf &Instance() {
        static ClumpListOf list;
        return list;
    }

    ClumpListOf() : List("Clump List") {}
    // At exit the balls may be destroyed before the clumps: the clumps go without touching them.
    ~ClumpListOf() override { Reset(); }
    ListNode *CreateNode(int32_t) override { return ClumpType::Empty(); }

    ClumpType *First() const { return Head()->IsNode() ? static_cast<ClumpType *>(Head()) : nullptr; }
    static ClumpType *Next(const ClumpType *clump) {
        ListNode *next = clump->Next();
        return next->IsNode() ? static_cast<ClumpType *>(next) : nullptr;
    }
    // Calls action on every clump in list order; the action must not delete clumps.
    template <class Action> void ForEach(const Action &action) const {
        for (ClumpType *clump = First(); clump != nullptr; clump = Next(clump))
            action(*clump);
    }

    // Sets the extra count and resizes the extra array of every clump, all or nothing.
    void SetExtraCount(int32_t n) {
        ResizeListExtras(*this, extraCount, n,
                         [](ClumpType &clump, int32_t count) { clump.extras.Resize(count); });
        extraCount = n;
    }
    // The highest id, the extra count, then the list.
    void SaveSection(File &stream) {
        stream.WriteI32(highestId);
        stream.WriteI32(extraCount);
        Save(stream);
    }
    void RestoreSection(File &stream) {
        highestId = RestoredHighestId(stream.ReadI32());
        const int32_t extras = ExtraArray::ReadCount(stream);
        // Each clump reads its own extra values (see BallListOf::RestoreSection).
        extraCount = 0;
        Restore(stream);
        extraCount = extras;
        ForEach([this](ClumpType &clump) { RaiseHighestId(highestId, clump.id); });
    }
    // Every clump re-linked; a member chain that does not match its balls' clump links is a damaged
    // file.
    void RelinkSection() {
        RelinkAll();
        if (!MembersMatch()) {
            // The chains are not to be walked: the reset that follows frees the balls on its own.
            ForEach([](ClumpType &clump) { clump.firstBall = nullptr; });
            RaiseCorruptClumps();
        }
    }
    // Empties the list without touching the balls, which the model's reset frees as well; the
    // highest id and the extra count become 0.
    void Reset() {
        ForEach([](ClumpType &clump) { clump.firstBall = nullptr; });
        Clear();
        highestId = 0;
        extraCount = 0;
    }

    int32_t highestId = 0;
    int32_t extraCount = 0;

private:
    // A member chain is sound when each of its balls names the clump and it ends within the ball
    // count; all chains are when, besides, no other ball names a clump or links to a next member (a
    // link no chain walks would outlive the ball it names).
    bool MembersMatch() const {
        const auto &balls = D::BallList::Instance();
        const int32_t count = balls.Count();
        int32_t members = 0;
        bool sound = true;
        ForEach([&](ClumpType &clump) {
            for (auto *ball = clump.firstBall; ball != nullptr && sound; ball = ball->nextInClump)
                sound = ball->clump == &clump && ++members <= count;
        });
        int32_t named = 0;
        balls.ForEach([&](const typename D::Ball &ball) {
            named += ball.clump != nullptr ? 1 : 0;
            sound = sound && (ball.clump != nullptr || ball.nextInClump == nullptr);
        });
        return sound && named == members;
    }
};

// The first clump in list order with the id, or null.
template <class D> typename D::Clump *FindClumpOf(int32_t id) {
    auto &list = ClumpListOf<D>::Instance();
    for (typename D::Clump *clump = list.First(); clump != nullptr; clump = list.Next(clump))
        if (clump->id == id)
            return clump;
    return nullptr;
}

// Before a run: every clump prepared; raises for a clump of zero mass.
template <class D> void CheckClumpBallsOf() {
    ClumpListOf<D>::Instance().ForEach([](typename D::Clump &clump) {
        if (clump.Prepare())
            RaiseClumpWithoutDensity();
    });
}

// The clumps take up their members' scaled masses (density scaling); raises for a clump of zero mass.
template <class D> void CheckClumpMassesOf() {
    bool zero = false;
    ClumpListOf<D>::Instance().ForEach(
        [&zero](typename D::Clump &clump) { zero = clump.ComputeMassProperties() || zero; });
    if (zero)
        RaiseClumpWithoutMass();
}

// Calls action on each contact between two members of the clump once, from the first of its balls in
// chain order; the walk marks each member it has passed with clumpMark 1.
template <class D, class Action> void ForEachMemberContact(typename D::Clump &clump, const Action &action) {
    using Ball = typename D::Ball;
    for (Ball *a = clump.firstBall; a != nullptr; a = a->nextInClump) {
        a->clumpMark = 1;
        for (typename D::Contact *c = a->contacts; c != nullptr; c = c->NextAt(a)) {
            const auto *other = c->OtherEnd(a);
            if (other == nullptr || other->Kind() != BallKind)
                continue;
            const Ball &b = static_cast<const Ball &>(*other);
            if (b.clump == &clump && b.clumpMark == 0)
                action(*c);
        }
    }
}

// A member held by its clump (1) or freed (0): its fixities and its contacts with other members.
template <class Ball> void HoldClumpMember(Ball &ball, uint8_t flag) {
    ball.SetAllFixities(flag);
    ball.SetClumpContactsSkipped(flag);
}

// A copy of a member that another process of a group holds joins the clump as the clump stands: the
// clump's motion already has the member.
template <class D> void LinkClumpMember(typename D::Clump &clump, typename D::Ball &ball) {
    ball.nextInClump = clump.firstBall;
    clump.firstBall = &ball;
    ball.clump = &clump;
    HoldClumpMember(ball, 1);
}

// Unlinks a member from its clump's chain and frees it (fixities, internal contacts); the clump stays,
// with or without members.
template <class D> void UnlinkClumpMember(typename D::Ball &ball) {
    typename D::Clump &clump = *ball.clump;
    for (typename D::Ball **link = &clump.firstBall; *link != nullptr; link = &(*link)->nextInClump) {
        if (*link == &ball) {
            *link = ball.nextInClump;
            break;
        }
    }
    HoldClumpMember(ball, 0);
    ball.nextInClump = nullptr;
    ball.clump = nullptr;
}

// Unlinks a member from the clump's chain and frees it (fixities, internal contacts); a ball of
// another clump is ignored. True when it was the last one, in which case the clump has left its list
// and is destroyed. In partition mode other processes may hold members still: the clump stays, and
// leaves every process's list at once when none holds any (Par::DropEmptyClumpsOf).
template <class D> bool RemoveClumpMember(typename D::Clump &clump, typename D::Ball &ball) {
    if (clump.firstBall == nullptr || ball.clump != &clump)
        return false;
    UnlinkClumpMember<D>(ball);
    if (clump.firstBall != nullptr || Par::Active())
        return false;
    ClumpListOf<D>::Instance().Remove(&clump);
    delete &clump;
    return true;
}

// Frees every member, for a clump being destroyed.
template <class D> void ReleaseClumpMembers(typename D::Clump &clump) {
    while (clump.firstBall != nullptr) {
        typename D::Ball *ball = clump.firstBall;
        clump.firstBall = ball->nextInClump;
        HoldClumpMember(*ball, 0);
        ball->nextInClump = nullptr;
        ball->clump = nullptr;
    }
}

// A new clump enters the list and takes its extras; id 0 takes the list's highest id + 1, which is
// refused (before the clump enters) once the ids have run out.
template <class D> void EnterClumpList(typename D::Clump &clump, int32_t id) {
    auto &list = ClumpListOf<D>::Instance();
    const int32_t given = id != 0 ? id : NextObjectId(list.highestId);
    clump.extras.Resize(list.extraCount);
    list.Append(&clump);
    clump.id = given;
    RaiseHighestId(list.highestId, given);
}

// What a mass-property update sums over the members.
template <class D> struct ClumpMemberSums {
    double scaledMass = 0.0;
    double mass = 0.0;
    typename D::Vector weighted; // of the centres by scaled mass
    typename D::Vector positions;
    int32_t count = 0;
};

// The members' sums, in chain order, of the members counted on this process; each member's clumpMark
// is cleared.
template <class D> ClumpMemberSums<D> SumClumpMembers(const typename D::Clump &clump) {
    ClumpMemberSums<D> sums;
    for (typename D::Ball *ball = clump.firstBall; ball != nullptr; ball = ball->nextInClump) {
        ball->clumpMark = 0;
        if (!CountedHere(*ball))
            continue;
        ++sums.count;
        sums.scaledMass += ball->ScaledMass();
        sums.mass += ball->Mass();
        sums.weighted += ball->ScaledMass() * ball->Position();
        sums.positions += ball->Position();
    }
    return sums;
}

// The sum of the damping of the members counted on this process, with their number.
template <class D> double ClumpDampingSum(const typename D::Clump &clump, int32_t &count) {
    double sum = 0.0;
    count = 0;
    for (const typename D::Ball *ball = clump.firstBall; ball != nullptr; ball = ball->nextInClump) {
        if (!CountedHere(*ball))
            continue;
        sum += ball->Damping();
        ++count;
    }
    return sum;
}

// The record's fields from the scaled mass to the permanent flag, the same in both programs; files
// before build 62 have no permanent flag.
template <class Clump> void SaveClumpCounts(const Clump &clump, File &stream) {
    stream.WriteF64(clump.scaledMass);
    stream.WriteF64(clump.mass);
    stream.WriteI32(clump.id);
    stream.WriteF64(clump.damping);
    stream.WriteI32(clump.updateInterval);
    stream.WriteI32(clump.stepsSinceUpdate);
    stream.WriteU8(clump.full);
    stream.WriteU8(clump.permanent);
}

template <class Clump> void RestoreClumpCounts(Clump &clump, File &stream, int32_t build) {
    clump.scaledMass = stream.ReadF64();
    clump.mass = stream.ReadF64();
    clump.id = stream.ReadI32();
    clump.damping = stream.ReadF64();
    clump.updateInterval = stream.ReadI32();
    clump.stepsSinceUpdate = stream.ReadI32();
    clump.full = stream.ReadU8();
    clump.permanent = build >= 62 ? stream.ReadU8() : 0;
}

// Whether a saved clump record ends with its force scale, by the file's version and build.
inline bool ClumpForceScaleSaved(int32_t version, int32_t build) {
    return (version == 300 && build >= 159) || (version > 300 && build > 160);
}

// After a restore: the first member from its saved index, and the extras' pointers.
template <class D> void RelinkClump(typename D::Clump &clump) {
    clump.firstBall =
        static_cast<typename D::Ball *>(D::BallList::Instance().At(PointerAsIndex(clump.firstBall)));
    clump.extras.RemapAll();
}
