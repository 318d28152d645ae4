#pragma once

#include "model/hotpath/BallStore.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairBatch.h"
#include "model/hotpath/lanes/QuadReach.h"

#include <cstddef>
#include <cstdint>

// The force pass's walk of the pair records in list order, compiled for each width of the four-pair test
// so that the test is inlined into it: the pairs apart and settled are passed over four at a time, a
// plain pair is settled or added to the batch from its records, and all else goes back to the pass
// through the calls below, out of the loop, which keeps its state in registers.

// What the walk hands back to the pass; context is the pass's own.
struct RecordWalkCalls {
    // What visit says of a contact it was given.
    static constexpr unsigned Counted = 1; // a contact of the list
    static constexpr unsigned LawRan = 2;  // a law ran that may have taken later contacts' marks away

    void *context;
    // Runs the full batch's laws.
    void (*flush)(void *context);
    // The contact k, whose record is not a plain pair's: read through its object, settled, given to the
    // batch or to its law; its reach and whether its balls are apart when they are balls of the list.
    unsigned (*visit)(void *context, std::size_t k, const PairReach &reach, bool apart);
    // The first lines of the contact k, ahead.
    void (*prefetchContact)(void *context, std::size_t k);
    // What the contact k, not a plain pair, reads at its turn, by whether its balls are apart.
    void (*prefetchObject)(void *context, std::size_t k, bool apart);
    // What a plain pair's sums read of its ball's object this pass (RecordWalk::ballObjectsRead).
    void (*prefetchBallObject)(void *context, BallSlot slot);
};

// The calls to the visitor's members of those names.
template <class Visitor> RecordWalkCalls CallsTo(Visitor &visitor) {
    return RecordWalkCalls{
        &visitor,
        [](void *v) { static_cast<Visitor *>(v)->Flush(); },
        [](void *v, std::size_t k, const PairReach &reach, bool apart) {
            return static_cast<Visitor *>(v)->Visit(k, reach, apart);
        },
        [](void *v, std::size_t k) { static_cast<Visitor *>(v)->PrefetchContact(k); },
        [](void *v, std::size_t k, bool apart) { static_cast<Visitor *>(v)->PrefetchObject(k, apart); },
        [](void *v, BallSlot slot) { static_cast<Visitor *>(v)->PrefetchBallObject(slot); }};
}

// A walk over the records [begin, end) of pairs, begin a multiple of four; the balls' records by slot.
struct RecordWalk {
    PairRecord *pairs;
    BallStore::View balls;
    std::size_t begin;
    std::size_t end;
    bool ballObjectsRead;
    RecordWalkCalls calls;
};

// The plain pair k (its record and the reach of its balls): a pair apart has its forces cleared and is
// marked settled, so that the next passes pass it over while it stays apart; a touching one is added to
// the batch, flushed when full. Its property set is read only when it touches.
template <class Flush>
[[gnu::always_inline]] inline void RunPlainPair(PairRecord &record, BallStore::View balls, const PairReach &reach,
                                                bool apart, std::size_t k, StateRecord &state,
                                                const PropertySet *properties, PairBatch &batch,
                                                const Flush &flush) {
    if (apart) {
        state.ClearSetForces();
        record.marks |= ContactStore::Settled;
        return;
    }
    const auto a = static_cast<BallSlot>(record.ends.ball1);
    const auto t = static_cast<BallSlot>(record.ends.ball2);
    batch.Add(PairBall{&balls[a], a}, PairBall{&balls[t], t}, state, *properties, reach.squared, k);
    if (batch.Full())
        flush();
}

// Walks the records with the batch, adding the contacts met to contacts (those met before a law's failure
// too). Two widths, which take the same steps.
using RecordWalkFunction = void (*)(const RecordWalk &walk, PairBatch &batch, int32_t &contacts);
void WalkRecordsSse2(const RecordWalk &walk, PairBatch &batch, int32_t &contacts);
void WalkRecordsAvx2(const RecordWalk &walk, PairBatch &batch, int32_t &contacts);
// The widest the processor has.
RecordWalkFunction WidestRecordWalk();
