#pragma once

#include "kernel/core/List.h"
#include "model/hotpath/lanes/QuadReachKernel.h"
#include "model/hotpath/lanes/RecordWalk.h"

#include <algorithm>
#include <bit>

// The walk, written once over the four-pair test's vector type and compiled into each width's own file.
// Every function is a member of a class template of that type, so that the linker never takes one
// width's code for the other's.

namespace record_walk {

constexpr std::size_t Quad = QuadReach::Width;
// Contacts and bodies lie scattered in the model heap, and the walk would wait for each in turn: it
// fetches the first lines of the contacts ContactsAhead places ahead, with their balls' points; half as
// far ahead, whose lines have arrived by then, it tells their pairs apart or touching, four at a time,
// and fetches the rest of what a contact reads when its balls touch or its law reads more.
constexpr std::size_t ContactsAhead = 16;

// A quad as fetched far ahead: its lanes' points (quad_reach::FindEnds), and its records marked settled
// and plain.
struct FarQuad {
    quad_reach::Ends ends;
    unsigned settled = 0;
    unsigned plain = 0;
};

// The first count records' quad.
[[gnu::always_inline]] inline FarQuad FindFar(const PairRecord *records, int count, BallStore::View balls) {
    FarQuad far{quad_reach::FindEnds(records, count, balls)};
#pragma GCC unroll 4
    for (int l = 0; l < count; ++l) {
        far.settled |= static_cast<unsigned>((records[l].marks & ContactStore::Settled) != 0) << l;
        far.plain |= static_cast<unsigned>((records[l].marks & ContactStore::Plain) != 0) << l;
    }
    return far;
}

template <class V, class Bits, class Root, class Finder> class Walker {
public:
    Walker(const RecordWalk &walk, PairBatch &batch, const Bits &bits, const Root &root, const Finder &find)
        : calls_(walk.calls), pairs_(walk.pairs), balls_(walk.balls), objectsRead_(walk.ballObjectsRead),
          batch_(batch), bits_(bits), root_(root), find_(find) {}

    // The records [begin, end), four by four; the contacts met added to contacts, also when a law fails.
    // The quads whose far and near quads are whole take no test of the end, four at a time from a place
    // that is a multiple of ContactsAhead, so that their places in the rings are known when compiled.
    [[gnu::always_inline]] void Run(std::size_t begin, std::size_t end, int32_t &contacts) {
        try {
            for (std::size_t k = begin; k < std::min(end, begin + ContactsAhead); k += Quad) {
                Far(k, QuadCount(k, end), FarIndex(k));
                if (k < begin + ContactsAhead / 2)
                    LookAt(k, QuadCount(k, end), Index(k), FarIndex(k));
            }
            std::size_t q = begin;
            for (; q % ContactsAhead != 0 && q < end; q += Quad)
                StepNearTheEnd(q, end);
            for (; q + 2 * ContactsAhead <= end; q += ContactsAhead) {
#pragma GCC unroll 4
                for (std::size_t i = 0; i < Quads; ++i)
                    Step(q + i * Quad, i);
            }
            for (; q < end; q += Quad)
                StepNearTheEnd(q, end);
        } catch (...) {
            contacts += met_;
            throw;
        }
        contacts += met_;
    }

private:
    // The quads looked at ahead, in a ring by Index; the quads fetched far ahead, by FarIndex, kept until
    // they are looked at ContactsAhead / 2 places later (after the quad of the same FarIndex before them).
    static constexpr std::size_t Quads = ContactsAhead / Quad;
    static constexpr std::size_t FarQuads = 2;

    static std::size_t Index(std::size_t k) { return k / Quad % Quads; }
    static std::size_t FarIndex(std::size_t k) { return k / Quad % FarQuads; }

    // How many contacts of [k, end) the quad from k holds: four but at the end.
    static int QuadCount(std::size_t k, std::size_t end) { return static_cast<int>(std::min(Quad, end - k)); }
    static unsigned LanesOf(int count) { return (1u << count) - 1; }

    // How many of a quad's lanes are set: a nibble of the constant for each of the 16 sets (std::popcount
    // is a library call on the processors without the instruction).
    static int LaneCount(unsigned lanes) { return static_cast<int>(0x4332322132212110ULL >> (lanes * 4) & 0xF); }

    static bool Lane(unsigned lanes, unsigned lane) { return (lanes >> lane & 1) != 0; }

    // The lanes of the count contacts from k whose records are marked settled.
    [[gnu::always_inline]] unsigned SettledLanes(std::size_t k, int count) const {
        unsigned lanes = 0;
#pragma GCC unroll 4
        for (int l = 0; l < static_cast<int>(Quad); ++l)
            if (l < count)
                lanes |= static_cast<unsigned>(pairs_[k + static_cast<std::size_t>(l)].marks & ContactStore::Settled)
                         << l;
        return lanes;
    }

    // The lines of the bytes from one field to another, both included.
    template <class First, class Last>
    [[gnu::always_inline]] static void PrefetchSpan(const First &first, const Last &last) {
        const char *begin = reinterpret_cast<const char *>(&first);
        List::PrefetchLines(begin, static_cast<std::size_t>(reinterpret_cast<const char *>(&last) + 1 - begin));
    }

    // The quad of the count contacts from k, far ahead: their balls' points found and fetched (a lane
    // without two balls of the list fetches a point of no ball, in the cache), the first lines of a
    // contact whose record is not enough, the forces of a plain pair not settled.
    [[gnu::always_inline]] void Far(std::size_t k, int count, std::size_t f) {
        const FarQuad far = count == static_cast<int>(Quad) ? find_(&pairs_[k], balls_)
                                                            : FindFar(&pairs_[k], count, balls_);
#pragma GCC unroll 4
        for (int l = 0; l < count; ++l) {
            __builtin_prefetch(far.ends.a[l]);
            __builtin_prefetch(far.ends.t[l]);
        }
        far_[f] = far.ends;
        farSettled_[f] = far.settled;
        lawsFar_[f] = laws_;
        for (unsigned rest = LanesOf(count) & ~far.settled; rest != 0; rest &= rest - 1) {
            const auto lane = static_cast<unsigned>(std::countr_zero(rest));
            const std::size_t j = k + lane;
            if (Lane(far.plain, lane)) {
                const StateRecord &s = StateRecords::At(static_cast<uint32_t>(j));
                PrefetchSpan(s.normalForce, s.shearForce);
            } else {
                calls_.prefetchContact(calls_.context, j);
            }
        }
    }

    // The lines of a ball's hot record that a plain pair's law reads and writes, and its object's when its
    // sums read it.
    [[gnu::always_inline]] void PrefetchBall(int32_t slot) const {
        const auto s = static_cast<BallSlot>(slot);
        List::PrefetchLines(&balls_[s], offsetof(BallHotRecord, displacement));
        if (objectsRead_)
            calls_.prefetchBallObject(calls_.context, s);
    }

    // Where the plain pair of lane lane of the ring's quad i finds its state record, and its property set
    // when it touches.
    [[gnu::always_inline]] void Find(std::size_t i, unsigned lane, std::size_t k, bool apart) {
        states_[i][lane] = &StateRecords::At(static_cast<uint32_t>(k));
        if (!apart)
            sets_[i][lane] = &PropertySets::At(pairs_[k].propertySet);
    }

    // What the contact k, lane lane of the ring's quad i, will read at its turn, by its reach: the forces
    // for a plain pair apart (fetched far ahead), its state record, property set and balls for one that
    // touches; the rest from the pass.
    [[gnu::always_inline]] void LookAtLane(std::size_t i, unsigned lane, std::size_t k) {
        const bool apart = Lane(quads_[i].apart, lane);
        if ((pairs_[k].marks & ContactStore::Plain) == 0) {
            calls_.prefetchObject(calls_.context, k, apart);
            return;
        }
        Find(i, lane, k, apart);
        if (apart)
            return;
        const StateRecord &s = *states_[i][lane];
        PrefetchSpan(s.normalForce, s.point);
        List::PrefetchLines(sets_[i][lane], sizeof(PropertySet));
        PrefetchBall(pairs_[k].ends.ball1);
        PrefetchBall(pairs_[k].ends.ball2);
    }

    // The reaches of the quad of the count contacts from k, from the points found far ahead; its lanes
    // apart and settled as they stand, and what the others will read.
    [[gnu::always_inline]] void LookAt(std::size_t k, int count, std::size_t i, std::size_t f) {
        quad_reach::RunEnds<V>(far_[f], quads_[i], bits_, root_);
        passable_[i] = quads_[i].apart & (lawsFar_[f] == laws_ ? farSettled_[f] : SettledLanes(k, count));
        lawsThen_[i] = laws_;
        for (unsigned rest = LanesOf(count) & ~passable_[i]; rest != 0; rest &= rest - 1) {
            const auto lane = static_cast<unsigned>(std::countr_zero(rest));
            LookAtLane(i, lane, k + lane);
        }
    }

    // The lanes of the quad of the count contacts from q apart and settled: as looked at ahead, unless a
    // law ran through a contact object since (the only code that can take a later contact's marks away).
    // A plain pair passed over then finds its records now.
    [[gnu::always_inline]] unsigned PassableLanes(std::size_t q, int count, std::size_t i) {
        if (lawsThen_[i] == laws_)
            return passable_[i];
        const unsigned passable = quads_[i].apart & SettledLanes(q, count);
        FindLost(q, passable_[i] & ~passable, i);
        return passable;
    }

    // The plain pairs among the lanes of the quad from q no longer passed over, which were when it was
    // looked at: their records found. (A law that takes a settled mark away takes the plain one too.)
    void FindLost(std::size_t q, unsigned lost, std::size_t i) {
        for (; lost != 0; lost &= lost - 1) {
            const auto lane = static_cast<unsigned>(std::countr_zero(lost));
            if ((pairs_[q + lane].marks & ContactStore::Plain) != 0)
                Find(i, lane, q + lane, Lane(quads_[i].apart, lane));
        }
    }

    // The count contacts of the quad from q: the pairs apart and settled passed over, the rest taken in
    // order, the plain pairs from their records. Only a law run through a contact object could take another
    // contact's marks away: after one, the marks are read again.
    [[gnu::always_inline]] void Take(std::size_t q, int count, std::size_t i) {
        const unsigned all = LanesOf(count);
        unsigned skipped = PassableLanes(q, count, i);
        met_ += LaneCount(skipped);
        for (unsigned rest = all & ~skipped; rest != 0; rest &= rest - 1) {
            const auto lane = static_cast<unsigned>(std::countr_zero(rest));
            const std::size_t k = q + lane;
            PairRecord &record = pairs_[k];
            const uint16_t marks = record.marks;
            // A pair not passed over is touching again: the next pass reads its forces.
            record.marks = static_cast<uint16_t>(marks & ~ContactStore::Settled);
            const bool apart = Lane(quads_[i].apart, lane);
            if ((marks & ContactStore::Plain) != 0) {
                ++met_;
                RunPlainPair(record, balls_, quads_[i][static_cast<int>(lane)], apart, k, *states_[i][lane],
                             sets_[i][lane], batch_, [this] { calls_.flush(calls_.context); });
                continue;
            }
            const unsigned outcome = calls_.visit(calls_.context, k, quads_[i][static_cast<int>(lane)], apart);
            met_ += static_cast<int32_t>(outcome & RecordWalkCalls::Counted);
            if ((outcome & RecordWalkCalls::LawRan) == 0)
                continue;
            ++laws_;
            const unsigned later = all & ~((2u << lane) - 1);
            const unsigned lost = skipped & later & ~SettledLanes(q, count);
            FindLost(q, lost, i);
            skipped &= ~lost;
            rest |= lost;
            met_ -= LaneCount(lost);
        }
    }

    // The step of the quad from q, whose far and near quads are whole, i its place in the ring: the quad
    // ContactsAhead places ahead (of the same place in the ring and of FarIndex i % FarQuads, as the quad
    // half as far, ahead) fetched, the quad half as far ahead looked at, the quad taken.
    [[gnu::always_inline]] void Step(std::size_t q, std::size_t i) {
        LookAt(q + ContactsAhead / 2, Quad, (i + Quads / 2) % Quads, i % FarQuads);
        Far(q + ContactsAhead, Quad, i % FarQuads);
        Take(q, Quad, i);
    }

    // The step of the quad from q, of [q, end), when any of its quads may be part of one or past the end.
    void StepNearTheEnd(std::size_t q, std::size_t end) {
        const std::size_t near = q + ContactsAhead / 2;
        if (near < end)
            LookAt(near, QuadCount(near, end), Index(near), FarIndex(near));
        const std::size_t far = q + ContactsAhead;
        if (far < end)
            Far(far, QuadCount(far, end), FarIndex(far));
        Take(q, QuadCount(q, end), Index(q));
    }

    const RecordWalkCalls calls_;
    PairRecord *const pairs_;
    const BallStore::View balls_;
    const bool objectsRead_;
    PairBatch &batch_;
    const Bits &bits_;
    const Root &root_;
    const Finder &find_;
    int32_t met_ = 0;
    // By FarIndex: the points, the lanes marked settled and the count of laws run through contact objects
    // when fetched.
    quad_reach::Ends far_[FarQuads];
    unsigned farSettled_[FarQuads] = {};
    uint32_t lawsFar_[FarQuads] = {};
    // By Index: the reaches; the lanes apart and marked settled when looked at; the count of laws run
    // through contact objects then; the records of the plain pairs.
    QuadReach quads_[Quads];
    unsigned passable_[Quads] = {};
    uint32_t lawsThen_[Quads] = {};
    uint32_t laws_ = 0;
    StateRecord *states_[Quads][Quad];
    const PropertySet *sets_[Quads][Quad];
};

// The walk in lanes of V; find(records, balls) gives a whole quad's FarQuad as FindFar.
template <class V, class Bits, class Root, class Finder>
[[gnu::always_inline]] inline void Walk(const RecordWalk &walk, PairBatch &batch, int32_t &contacts, const Bits &bits,
                                        const Root &root, const Finder &find) {
    Walker<V, Bits, Root, Finder>(walk, batch, bits, root, find).Run(walk.begin, walk.end, contacts);
}

} // namespace record_walk
