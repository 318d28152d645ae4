#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <vector>

// What one contact's law gives its bodies in a force pass shared between threads. The laws of many
// contacts fill their shares at once; then every body adds the shares of its contacts in contact-list
// order, as the one-thread pass adds them, so that its sums carry the same bits whatever the thread
// count. Each term is computed by the law exactly as the one-thread pass computes what it adds.
struct ContactShare {
    Vector3D force;    // added to the second end's force and taken from the first end's
    Vector3D moment1;  // taken from the first end's moment
    Vector3D moment2;  // a ball at the second end: taken from its moment; a wall: added to its moment
    uint8_t acted = 0; // the bodies take force scale, and force as to1 and to2 say
    uint8_t to1 = 0;
    uint8_t to2 = 0;
    uint8_t stiffness = 0; // the terms of ContactStiffnessShare are set
    uint8_t friction = 0;  // the contact's friction work counts in the energy
    uint8_t halfToWall = 0;
    uint8_t radial = 0;       // a finite wall's radial force sum takes the terms set in ContactStiffnessShare
    int8_t bondBroken = -1;   // the mode of a bond the law broke: its callback is due
    uint8_t send = 0;         // bit 0, bit 1: the first, second end's image records take the force
    uint16_t extraThread = 0; // whose list holds the contact's ContactStiffnessShare, when it has one
    uint32_t extra = NoExtra;

    static constexpr uint32_t NoExtra = UINT32_MAX;
};

// The rarely set terms (the stiffnesses only in the steps that compute the time step), kept apart in
// a list of each thread's, so that the pass neither carries nor keeps them for every contact.
struct ContactStiffnessShare {
    Vector3D stiffness; // both ball ends
    Vector3D rotation1;
    Vector3D rotation2;
    Vector3D radialForce; // in the wall's frame
    Vector3D radialNormal;
};

// Where a law writes its results in place of the bodies' sums.
struct ShareTarget {
    ContactShare &share;
    std::vector<ContactStiffnessShare> &extras; // the running thread's
    uint16_t thread;

    // The contact's rarely set terms, made on first use.
    ContactStiffnessShare &Extra() {
        if (share.extra == ContactShare::NoExtra) {
            share.extra = static_cast<uint32_t>(extras.size());
            share.extraThread = thread;
            extras.emplace_back();
        }
        return extras[share.extra];
    }
};

// A contact's share as a gather block reads it: with the places of those of its ball ends that lie in
// the block (the ball index the pass addresses them by), NoBall for an end that is not the block's
// (another block has a copy) or not a ball. The force scale is not carried: each end computes it from
// the force, as the one-thread pass does.
struct BlockTerm {
    ContactShare share;
    int32_t ball1;
    int32_t ball2;

    static constexpr int32_t NoBall = -1;
};

// The threaded pass's ball blocks: a ball's terms go to the block of its index, whose thread alone
// adds them. Blocks are [b * size / count, (b + 1) * size / count) up to rounding; whatever the
// rounding, each index has one block, and one multiply finds it.
struct GatherBlocks {
    uint64_t scale = 0;
    uint32_t count = 0;

    GatherBlocks() = default;
    // count blocks over the indices [0, size).
    GatherBlocks(std::size_t size, uint32_t blocks)
        : scale(size == 0 ? 0 : (uint64_t{blocks} << 32) / size), count(blocks) {}

    uint32_t Of(int32_t index) const {
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(index)) * scale >> 32);
    }
    // The first index of [0, size) in block b or a later one; size when there is none.
    uint32_t First(uint32_t b, uint32_t size) const {
        uint32_t low = 0;
        uint32_t high = size;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (Of(static_cast<int32_t>(middle)) >= b)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
};

// The store slots [first, end) of one gather block.
struct SlotRange {
    uint32_t first;
    uint32_t end;
};

// A threaded force pass may leave the balls' sums to the next law of motion, which adds a gather block's
// terms right before it moves the block's balls, while their records are in the cache: only where the
// cycle says that nothing reads or writes a ball's force sums, a wall's sums or the friction energy in
// between (the next pass alone takes the word, and only when every ball of the store is listed).
void LetBallSumsWait(bool may);
bool BallSumsPending();
uint32_t PendingGatherBlocks();
// The gather blocks of the next force pass, were it to run now: 1 when it would run on one thread.
uint32_t NextPassGatherBlocks();
// The balls of pending block b take their terms; their slots.
SlotRange GatherPendingBlock(uint32_t b);
// What the pass leaves for one thread in list order (the walls' sums, the friction energy), when it waits
// with the sums: a task beside the blocks, done before any ball is re-mapped.
void SettlePendingContacts();
// Once every pending block has been gathered.
void EndPendingGather();
// Every pending block gathered on the team, and the contacts settled; nothing when none is pending.
void CompleteBallSums();

// The target of the law running on this thread; null when the law adds its results to the bodies
// itself.
ShareTarget *&RunningShareTarget();

// Changes whenever some contact's user model or parallel bond is set or dropped: which contacts a
// shared pass may run side by side is known again only then, or when a list changes.
uint64_t &ContactLawRevision();
