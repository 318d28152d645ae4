#pragma once

#include "kernel/maths/Vector3D.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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
static_assert(sizeof(BlockTerm) % sizeof(uint64_t) == 0 && alignof(BlockTerm) <= alignof(uint64_t));

// A gather block's terms from one chunk of the contacts, in contact-list order: records of whole 8-byte
// words, each led by its ends' places in the block (NoBall for an end that is not the block's). Most acted
// contacts are plain pairs whose balls take only force and moments: such a pair is a pair record (its
// force and both moments) when both balls lie in the block, otherwise an end record (its force and the
// moment of the end in the block) in each of the two blocks, 80 or 56 bytes where its whole share took 96
// in each. Every other share is kept whole, behind a word that marks it.
class TermList {
public:
    struct Ends {
        int32_t ball1;
        int32_t ball2;
    };
    static constexpr int32_t ShareMark = -2; // the first word of a whole share's record
    static constexpr std::size_t PairWords = 10;
    static constexpr std::size_t EndWords = 7;
    static constexpr std::size_t ShareWords = 1 + sizeof(BlockTerm) / sizeof(uint64_t);

    void Clear() { size_ = 0; }

    // A plain pair whose balls both lie in the block.
    void AddPair(Ends ends, const Vector3D &force, const Vector3D &moment1, const Vector3D &moment2) {
        uint64_t *words = Grow(PairWords);
        Put(words, ends);
        Put(words + 1, force);
        Put(words + 4, moment1);
        Put(words + 7, moment2);
    }
    // The end of a plain pair that lies in the block, the other NoBall, with that end's moment.
    void AddEnd(Ends ends, const Vector3D &force, const Vector3D &moment) {
        uint64_t *words = Grow(EndWords);
        Put(words, ends);
        Put(words + 1, force);
        Put(words + 4, moment);
    }
    // A whole share, blank, for a law to write: it stays in place until the list takes another record.
    BlockTerm &AddShare() {
        static const BlockTerm blank{};
        uint64_t *words = Grow(ShareWords);
        Put(words, Ends{ShareMark, 0});
        return *new (words + 1) BlockTerm(blank);
    }
    // The last record, a whole share.
    BlockTerm &LastShare() { return ShareAt(words_.get() + size_ - ShareWords); }
    void DropLastShare() { size_ -= ShareWords; }

    const uint64_t *Begin() const { return words_.get(); }
    const uint64_t *End() const { return words_.get() + size_; }

    // What a record read at words holds.
    static Ends EndsAt(const uint64_t *words) {
        Ends ends;
        std::memcpy(&ends, words, sizeof ends);
        return ends;
    }
    static bool IsShare(Ends ends) { return ends.ball1 == ShareMark; }
    static std::size_t WordsOf(Ends ends) {
        return IsShare(ends) ? ShareWords : ends.ball1 >= 0 && ends.ball2 >= 0 ? PairWords : EndWords;
    }
    // A pair's or an end's force, and the moment its first or second end takes.
    static Vector3D ForceAt(const uint64_t *words) { return VectorAt(words + 1); }
    static Vector3D Moment1At(const uint64_t *words) { return VectorAt(words + 4); }
    static Vector3D Moment2At(const uint64_t *words, Ends ends) {
        return VectorAt(words + (ends.ball1 >= 0 ? 7 : 4));
    }
    static const BlockTerm &ShareAt(const uint64_t *words) {
        return *std::launder(reinterpret_cast<const BlockTerm *>(words + 1));
    }

private:
    static Vector3D VectorAt(const uint64_t *words) {
        double v[3];
        std::memcpy(v, words, sizeof v);
        return Vector3D{v[0], v[1], v[2]};
    }
    static BlockTerm &ShareAt(uint64_t *words) {
        return *std::launder(reinterpret_cast<BlockTerm *>(words + 1));
    }
    template <class T> static void Put(uint64_t *words, const T &value) {
        std::memcpy(words, &value, sizeof value);
    }
    uint64_t *Grow(std::size_t words) {
        if (size_ + words > capacity_)
            Reserve(std::max(2 * capacity_, size_ + words + ShareWords * 64));
        uint64_t *at = words_.get() + size_;
        size_ += words;
        return at;
    }
    void Reserve(std::size_t capacity) {
        std::unique_ptr<uint64_t[]> more = std::make_unique_for_overwrite<uint64_t[]>(capacity);
        if (size_ != 0)
            std::memcpy(more.get(), words_.get(), size_ * sizeof(uint64_t));
        words_ = std::move(more);
        capacity_ = capacity;
    }

    std::unique_ptr<uint64_t[]> words_;
    std::size_t size_ = 0; // in words
    std::size_t capacity_ = 0;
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
};

// The target of the law running on this thread; null when the law adds its results to the bodies
// itself.
ShareTarget *&RunningShareTarget();

// Changes whenever some contact's user model or parallel bond is set or dropped: which contacts a
// shared pass may run side by side is known again only then, or when a list changes.
uint64_t &ContactLawRevision();
