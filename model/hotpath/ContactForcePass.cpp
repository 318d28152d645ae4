#include "kernel/app/UserCode.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/BallBallLaw.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/cycle/CycleThreads.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/BallStore.h"
#include "model/hotpath/ContactShare.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairBatch.h"
#include "model/hotpath/lanes/RecordWalk.h"
#include "model/partition/BallImage.h"
#include "model/walls/Wall.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <omp.h>
#include <span>
#include <utility>
#include <vector>

// The force-displacement pass over the contact list, on one thread or shared between threads.

namespace {

// The lines from one field of an object to another, both included.
template <class First, class Last>
[[gnu::always_inline]] inline void PrefetchSpan(const First &first, const Last &last) {
    const char *begin = reinterpret_cast<const char *>(&first);
    List::PrefetchLines(begin, static_cast<std::size_t>(reinterpret_cast<const char *>(&last) + 1 - begin));
}

// The lines of a ball's hot record that a force-displacement law reads and writes: the first three
// (BallHotRecord).
[[gnu::always_inline]] inline void PrefetchRecord(const BallHotRecord &record) {
    List::PrefetchLines(&record, offsetof(BallHotRecord, displacement));
}

// What a law run through the ball's object reads of it: the object's first line, with the pointers to its
// hot record and its image, and the record's lines, from the object unless the caller knows them.
[[gnu::always_inline]] inline void PrefetchBall(const Ball &ball, const BallHotRecord &record) {
    PrefetchSpan(ball, ball.image);
    PrefetchRecord(record);
}
[[gnu::always_inline]] inline void PrefetchBall(const Ball &ball) { PrefetchBall(ball, *ball.HotRecord()); }

// The first end is always a ball (made so, and restored from the ball list); the second end's kind
// is in the contact. The walls are few and stay in the cache; balls lie scattered in the model heap.
[[gnu::always_inline]] inline void PrefetchEnds(const Contact *contact) {
    if (contact == nullptr)
        return;
    if (contact->End1() != nullptr)
        PrefetchBall(*static_cast<const Ball *>(contact->End1()));
    if (contact->End2Kind() == BallKind)
        PrefetchBall(*static_cast<const Ball *>(contact->End2()));
}

// The contact's ends, kinds and flags, and where its state record and property set are.
[[gnu::always_inline]] inline void PrefetchContact(const Contact *contact) {
    if (contact == nullptr)
        return;
    const char *begin = static_cast<const char *>(contact->PassFieldsBegin());
    List::PrefetchLines(
        begin, static_cast<std::size_t>(static_cast<const char *>(contact->PassFieldsEnd()) - begin));
}

// The forces in the contact's state record, all else a pair apart reads; the contact's lines of
// PrefetchContact must have arrived, as they say where the record is.
[[gnu::always_inline]] inline void PrefetchForces(const Contact *contact) {
    if (contact == nullptr)
        return;
    PrefetchSpan(contact->NormalForce(), contact->ShearForce());
}

// What a law of the built-in models reads besides the contact's own fields: its property set and its
// whole state record; the contact's lines of PrefetchContact must have arrived.
[[gnu::always_inline]] inline void PrefetchLawFields(const Contact *contact) {
    if (contact == nullptr)
        return;
    List::PrefetchLines(&contact->Properties(), sizeof(PropertySet));
    PrefetchSpan(contact->NormalForce(), contact->Point());
}

constexpr int32_t NoBall = PairEnds::NoBall;

// The contacts by store slot, in the contact list's order.
using ContactSequence = std::vector<Contact *>;

[[gnu::always_inline]] inline std::vector<PairRecord> &Pairs() { return ContactStore::pairs; }

// A contact whose bodies a damaged file did not name has no law to run.
bool HasLaw(const Contact &contact) { return !contact.Skip() && contact.End2() != nullptr; }

// The contact's law: a second end of the ball kind comes from the ball list, and its law is the
// ball-ball law. Inlined into each pass, so that the one-thread pass settles the pairs apart inline.
[[gnu::always_inline]] inline void RunLaw(Contact &contact, ModelState &state, ShareTarget *target) {
    if (contact.End2Kind() == BallKind)
        BallBallLaw(static_cast<Ball &>(*contact.End2()), contact, state, target);
    else
        contact.End2()->ForceDisplacement(contact);
}

// The force statistics, added in contact-list order.
struct ForceStatistics {
    double sum = 0.0;
    int32_t loaded = 0;

    void Add(ModelState &state, double force) {
        state.maxContactForce = AddAll(state.maxContactForce, std::span<const double>(&force, 1));
    }
    // The loads in order after largest, the largest load so far; the new largest. The running values in
    // registers, which a store at every load would keep waiting on each other.
    double AddAll(double largest, std::span<const double> loads) {
        double total = sum;
        int32_t count = loaded;
        for (const double force : loads) {
            if (force > 0.0) {
                largest = std::max(largest, force);
                total += force;
                ++count;
            }
        }
        sum = total;
        loaded = count;
        return largest;
    }
};

// The contacts [begin, end) of the sequence that one of count threads takes: the same block in every
// loop of a pass, in thread order along the list.
struct Block {
    std::size_t begin;
    std::size_t end;

    Block(std::size_t size, int thread, int count)
        : begin(size * static_cast<std::size_t>(thread) / static_cast<std::size_t>(count)),
          end(size * static_cast<std::size_t>(thread + 1) / static_cast<std::size_t>(count)) {}
};

// What one thread keeps of a pass, on lines of its own.
struct alignas(64) ThreadPart {
    std::vector<ContactStiffnessShare> extras;
    bool unshareable = false;
};

// A contact whose results one thread settles: its place in the sequence, its wall, so that a wall's
// sums are added without reading the contact, and its law's share.
struct Settle {
    uint32_t contact;
    Body *wall;
    ContactShare share;
};

// The laws run in chunks of the list, each a task that the next thread free takes. What a chunk leaves
// for the gather blocks and for one thread:
struct alignas(64) ChunkPart {
    std::vector<std::vector<BlockTerm>> terms; // by gather block, in list order
    ContactShare spare;                        // the target of a law without ball ends
    std::vector<double> loads;                 // the positive normal forces, in list order
    std::vector<Settle> settles;               // the contacts whose results one thread settles, in list order
    int32_t contacts = 0;
    bool ballEvents = false; // some settle runs a callback or writes a ball's image record
    std::exception_ptr failure;
};

// The contacts a law chunk takes: at least MinChunk, and in a large model about a TasksPerThread-th of a
// thread's share, up to MaxChunk, so that what a chunk costs besides its laws (its lists by gather block, its
// last batch part full, the gather's visit of each list) is spread over more contacts; the taskloop hands
// the threads that many tasks in any case. A multiple of four, as the walk of the records asks.
constexpr std::size_t MinChunk = 1024;
constexpr std::size_t MaxChunk = 4096;

std::size_t ChunkSize(std::size_t contacts, std::size_t team) {
    const std::size_t share = contacts / (std::max<std::size_t>(team, 1) * TasksPerThread);
    return std::clamp(share / 4 * 4, MinChunk, MaxChunk);
}

// The threaded pass's force statistics, added chunk by chunk in list order while the laws of later chunks
// still run, so that the one thread that must add them in order is not waited for after the laws: the
// thread that finishes a chunk adds it and the finished chunks after it, unless another thread is adding,
// which then takes them too. One thread adds at a time, each chunk once.
class OrderedLoads {
public:
    // Before the chunks' laws, with the state's and the pass's statistics so far.
    void Start(std::size_t chunks, const ModelState &state, const ForceStatistics &statistics) {
        done_.assign(chunks, 0);
        next_ = 0;
        contacts_ = 0;
        largest_ = state.maxContactForce;
        statistics_ = statistics;
    }

    // The chunk c of chunks has finished.
    void Finished(std::size_t c, std::span<const ChunkPart> chunks) {
        std::atomic_ref<uint8_t>(done_[c]).store(1);
        while (!adding_.exchange(true)) {
            AddFinished(chunks);
            const std::size_t next = next_;
            adding_.store(false);
            // A chunk that finished while this thread added found it adding and left itself to it.
            if (next == done_.size() || std::atomic_ref<uint8_t>(done_[next]).load() == 0)
                return;
        }
    }

    // Once every chunk has finished: the statistics to the state and the pass.
    void Publish(std::span<const ChunkPart> chunks, ModelState &state, ForceStatistics &statistics) {
        AddFinished(chunks);
        state.contactCount += contacts_;
        state.maxContactForce = largest_;
        statistics = statistics_;
    }

private:
    void AddFinished(std::span<const ChunkPart> chunks) {
        for (; next_ < done_.size() && std::atomic_ref<uint8_t>(done_[next_]).load() != 0; ++next_) {
            contacts_ += chunks[next_].contacts;
            largest_ = statistics_.AddAll(largest_, chunks[next_].loads);
        }
    }

    std::vector<uint8_t> done_; // by chunk
    std::atomic<bool> adding_{false};
    std::size_t next_ = 0; // the first chunk not added; the adding thread's alone
    int32_t contacts_ = 0;
    double largest_ = 0.0;
    ForceStatistics statistics_;
};

// The gather's blocks a thread of the team. Two let a thread that comes late or settles in order leave
// its second block to the others, but twice as many contacts then have their ends in two blocks and are
// copied: one was as fast or faster on 4 and 8 threads (bench/README.md).
constexpr std::size_t BlocksAThread = 1;

// The revisions a pass's ends were built for. The ends are the balls' store slots, which change meaning
// when a ball is made or deleted (the ball list's revision) and when the ball store moves its records.
struct PassKey {
    uint64_t placement = 0;     // of the contact store
    uint64_t ballPlacement = 0; // of the ball store
    uint64_t balls = 0;
    uint64_t laws = 0;
    std::size_t ballCount = 0;
    bool plainPairsRun = false;

    bool operator==(const PassKey &) const = default;
};

// The pass's tables, kept between steps with the contacts' pair records (ContactStore), for passes
// during which no user code runs: nothing else that runs in a pass (the laws of walls, bonds and contact
// models) moves a ball or changes its radius, so the balls' records are read in place. What the threads
// keep and what each chunk leaves, for the threaded pass.
struct PassTables {
    RecordWalkFunction walk = nullptr;
    // What a plain pair is run from, set at each pass: the balls' hot records by store slot, the state
    // records and the property sets.
    BallStore::View balls;
    // What a plain pair's sums read of the balls' objects this pass: the rotational stiffness sums when
    // the pass sums stiffness, the image pointers when any body has an image record.
    bool stiffnessRead = false;
    bool imagesRead = false;
    StateRecords *records = nullptr;
    PropertySets *sets = nullptr;
    std::vector<ThreadPart> parts;
    std::size_t team = 0; // the threads of the last pass: the first parts
    // The chunks of the last threaded pass are the first chunkCount; those after them keep their lists for
    // a pass with more, as a change of team or of chunk size would otherwise make them afresh.
    std::vector<ChunkPart> chunks;
    std::size_t chunkCount = 0;
    std::size_t chunkSize = MinChunk; // the contacts of each
    OrderedLoads loads;
    GatherBlocks blocks;
    uint32_t blockSlots = 0;                  // the store slots the blocks cover
    bool gatherPending = false;               // the balls' sums wait for the next law of motion
    bool settlePending = false;               // and so does settling in order, beside them
    const ContactSequence *settled = nullptr; // the sequence settling reads
    bool sumsMayWait = false;                 // the cycle's word for the next pass
    PassKey key;
    std::size_t covered = 0; // the contacts whose ends are known: the sequence's first ones
    bool built = false;
    bool shareable = false; // every contact's law can run beside the others, and its ends are known

    std::span<ThreadPart> Team() { return std::span<ThreadPart>(parts).first(team); }
    std::span<const ChunkPart> Chunks() const { return std::span<const ChunkPart>(chunks).first(chunkCount); }
    std::span<const ThreadPart> Team() const { return std::span<const ThreadPart>(parts).first(team); }
    const ContactStiffnessShare &Extra(const ContactShare &s) const {
        return parts[s.extraThread].extras[s.extra];
    }
};

PassTables &Tables() {
    static PassTables tables;
    return tables;
}

// The store slot of a ball of the ball list, or NoBall; false when a ball is not found in the list.
bool ListedBallSlot(const Body *body, const std::vector<ListNode *> &balls, int32_t &slot) {
    slot = NoBall;
    if (body == nullptr || body->KindField() != BallKind)
        return true;
    const Ball *ball = static_cast<const Ball *>(body);
    const int32_t place = ball->SequenceSlot();
    if (place < 0 || static_cast<std::size_t>(place) >= balls.size() ||
        balls[static_cast<std::size_t>(place)] != ball)
        return false;
    slot = static_cast<int32_t>(ball->Slot());
    return true;
}

// Whether the ball end of a contact with a wall has another contact with the same wall: the laws of
// such contacts share out the wall's elements (SurfaceContacts.h), each reading the others'.
bool SharesItsWall(const Contact &contact) {
    const Body *ball = contact.End1();
    if (contact.End2Kind() == BallKind || ball == nullptr)
        return false;
    for (const Contact *other = ball->contacts; other != nullptr; other = other->NextAt(ball))
        if (other != &contact && other->End2() == contact.End2())
            return true;
    return false;
}

// Records the contact's ends; whether its law can run beside others: no user model or parallel bond,
// whose results the shares do not carry, both ball ends found in the ball list, and not one of a
// ball's contacts with one wall.
bool FindEnds(const Contact &contact, const std::vector<ListNode *> &balls, PairEnds &ends) {
    ends.ball2 = NoBall;
    const bool found1 = ListedBallSlot(contact.End1(), balls, ends.ball1);
    const bool found2 = contact.End2Kind() != BallKind || ListedBallSlot(contact.End2(), balls, ends.ball2);
    return found1 && found2 && !contact.HasBondOrUserModel() && !SharesItsWall(contact);
}

// Marks the record of a contact whose law the pass may run from the record alone, with where its property
// set is; the pass's own writes keep the mark, every other write takes it away.
void NotePlain(PairRecord &record, const Contact &contact) {
    if (record.ends.BallsKnown() && HasLaw(contact) && LinearPlainLaw(contact) &&
        contact.PropertySlot() <= ContactStore::MaxPropertySet) {
        record.propertySet = static_cast<uint16_t>(contact.PropertySlot());
        record.marks |= ContactStore::Plain;
    }
}

// Contacts and bodies lie scattered in the model heap, and a walk over them would wait for each in turn:
// it fetches the first lines of the contacts ContactsAhead places ahead, and what they read half as far
// ahead, whose lines have arrived by then (the walk of the records does the same, RecordWalk).
constexpr std::size_t ContactsAhead = 16;

// Fewer contacts than this whose ends are to be found are taken by the calling thread: the few hundred a
// settled bed makes each step cost less than handing them to the team and waiting for it.
constexpr std::size_t ThreadedEnds = 4 * MinChunk;

// The ends of the contacts [from, count): on the team's threads, a block each, when they are many; whether
// all can run beside each other.
bool FindAllEnds(PassTables &pass, const ContactSequence &sequence, const std::vector<ListNode *> &balls,
                 std::size_t from) {
    const std::size_t size = sequence.size();
    const int count = size - from >= ThreadedEnds ? static_cast<int>(pass.team) : 1;
#pragma omp taskloop if (count > 1) num_tasks(TaskloopTasks(count, 1)) default(shared)
    for (int b = 0; b < count; ++b) {
        ThreadPart &part = pass.parts[static_cast<std::size_t>(b)];
        const Block block(size - from, b, count);
        part.unshareable = false;
        for (std::size_t k = from + block.begin; k < from + block.end; ++k) {
            if (k + ContactsAhead < size)
                PrefetchContact(sequence[k + ContactsAhead]);
            if (k + ContactsAhead / 2 < size)
                PrefetchEnds(sequence[k + ContactsAhead / 2]);
            PairRecord &record = Pairs()[k] = PairRecord{PairEnds{NoBall, NoBall}, 0, 0};
            if (sequence[k] == nullptr)
                continue;
            const Contact &contact = *sequence[k];
            if (!FindEnds(contact, balls, record.ends))
                part.unshareable = true;
            if (pass.key.plainPairsRun)
                NotePlain(record, contact);
        }
    }
    for (const ThreadPart &part : pass.Team().first(static_cast<std::size_t>(count)))
        if (part.unshareable)
            return false;
    return true;
}

// The ends of every contact: all found again when the lists took a new order, a ball's slot may have
// changed meaning or some contact's law changed, otherwise those of the contacts appended since.
void UpdateEnds(PassTables &pass, const ContactSequence &sequence, const std::vector<ListNode *> &balls) {
    const PassKey key{StateRecords::Instance().Placement(),
                      BallStore::Instance().Placement(),
                      BallList::Instance().Revision(),
                      ContactLawRevision(),
                      balls.size(),
                      PlainPairsRun(ModelState::Instance())};
    const bool rebuild = !pass.built || !(key == pass.key);
    const std::size_t from = rebuild ? 0 : pass.covered;
    Pairs().resize(sequence.size());
    pass.key = key;
    const bool shareable = FindAllEnds(pass, sequence, balls, from);
    pass.shareable = shareable && (rebuild || pass.shareable);
    pass.built = true;
    pass.covered = sequence.size();
}

// A pair apart of two balls of the list, with a law and unbound: its forces cleared, and the mark that
// lets the next passes leave the contact unread while the pair stays apart.
[[gnu::always_inline]] inline void SettleApart(Contact &c, std::size_t k) {
    c.ClearSetForces();
    Pairs()[k].marks |= ContactStore::Settled;
}

// Whether the contact (one with a law) is a pair apart, now settled: its forces cleared; otherwise distance
// and overlap are those the ball-ball law takes. From the points, the balls of a pair apart are not read.
[[gnu::always_inline]] inline bool SettledApart(const PairReach &r, std::size_t k, Contact &c,
                                                double &distance, double &overlap) {
    const Contact &fields = c;
    if (!Pairs()[k].ends.BallsKnown())
        return fields.End2Kind() == BallKind &&
               BallBallSettled(static_cast<Ball &>(*fields.End2()), c, distance, overlap);
    const bool unbound = !fields.Bonded() && !fields.HasBondOrUserModel();
    if (unbound && r.SurelyApart()) {
        SettleApart(c, k);
        return true;
    }
    distance = std::sqrt(r.squared);
    overlap = r.reach - distance;
    if (overlap <= 0.0 && unbound) {
        SettleApart(c, k);
        return true;
    }
    return false;
}

// The ball of a store slot the pass knows.
[[gnu::always_inline]] inline PairBall BallOf(const PassTables &pass, int32_t slot) {
    const auto s = static_cast<BallSlot>(slot);
    return PairBall{&pass.balls[s], s};
}

// The balls of a contact whose law runs through its object: their objects named by the contact, their
// records from the slots when the pass knows them.
[[gnu::always_inline]] inline void PrefetchEnds(const PassTables &pass, const PairEnds &ends,
                                                const Contact *contact) {
    if (contact == nullptr || !ends.BallsKnown()) {
        PrefetchEnds(contact);
        return;
    }
    PrefetchBall(*static_cast<const Ball *>(contact->End1()), pass.balls[static_cast<BallSlot>(ends.ball1)]);
    PrefetchBall(*static_cast<const Ball *>(contact->End2()), pass.balls[static_cast<BallSlot>(ends.ball2)]);
}

// Whether the law of a contact, run through its object, may wait in a batch for its turn (PairBatch::Wait):
// a law that reads its ball's motion and its own contact and wall and adds to their sums (Body::LawMayWait),
// while the lanes read their balls' motion and write their own pairs' records. The walls' contacts lie
// among the pairs in the list, and would flush many batches part full.
[[gnu::always_inline]] inline bool LawMayWait(const Contact &contact) {
    return !contact.HasBondOrUserModel() && contact.End2()->LawMayWait();
}

// What the walk of the records (RecordWalk) hands back: the contacts it reads through their objects, the
// flushes of the batch and the prefetches of objects. law(contact, k, distance, overlap, mayWait) runs the
// law of a contact neither settled apart nor taken by the lanes, in its turn after the batch's pairs;
// mayWait is LawMayWait's word for it.
template <class Flusher, class Law> class ObjectVisitor {
public:
    ObjectVisitor(const PassTables &pass, const ModelState &state, const ContactSequence &sequence,
                  PairBatch &batch, const Flusher &flush, const Law &law)
        : pass_(pass), state_(state), sequence_(sequence), batch_(batch), flush_(flush), law_(law) {}

    void Flush() { flush_(); }

    unsigned Visit(std::size_t k, const PairReach &reach, bool apart) {
        if (sequence_[k] == nullptr)
            return 0;
        Contact &contact = *sequence_[k];
        if (!HasLaw(contact) || TakenByLanes(k, contact, reach, apart))
            return RecordWalkCalls::Counted;
        double distance = 0.0;
        double overlap = 0.0;
        if (SettledApart(reach, k, contact, distance, overlap))
            return RecordWalkCalls::Counted;
        const bool mayWait = LawMayWait(contact);
        law_(contact, k, distance, overlap, mayWait);
        // A law that may wait touches no other contact: the later contacts' marks stand.
        return RecordWalkCalls::Counted | (mayWait ? 0 : RecordWalkCalls::LawRan);
    }

    [[gnu::always_inline]] void PrefetchContact(std::size_t k) const { ::PrefetchContact(sequence_[k]); }

    // Nothing more for a pair apart and settled, the forces for one to settle, its law's fields when it
    // touches.
    [[gnu::always_inline]] void PrefetchObject(std::size_t k, bool apart) const {
        const PairRecord &record = Pairs()[k];
        if (record.ends.BallsKnown()) {
            const bool settled = (record.marks & ContactStore::Settled) != 0;
            if (apart) {
                if (!settled)
                    PrefetchForces(sequence_[k]);
                return;
            }
            if (settled)
                ::PrefetchContact(sequence_[k]);
        }
        PrefetchLawFields(sequence_[k]);
        PrefetchEnds(pass_, record.ends, sequence_[k]);
    }

    [[gnu::always_inline]] void PrefetchBallObject(BallSlot slot) const {
        const Ball &ball = PairBall{nullptr, slot}.Object();
        if (pass_.stiffnessRead)
            __builtin_prefetch(&ball.RotStiffnessSum());
        if (pass_.imagesRead)
            __builtin_prefetch(&ball.image);
    }

private:
    // Whether the contact's law is the lanes' one: then it is run as a plain pair, and its record marked
    // so that the next passes run it without reading the contact.
    bool TakenByLanes(std::size_t k, Contact &contact, const PairReach &reach, bool apart) {
        PairRecord &record = Pairs()[k];
        if (!record.ends.BallsKnown() || !LinearPlainPair(contact, state_))
            return false;
        RunPlainPair(record, pass_.balls, reach, apart, k, contact.State(), &contact.Properties(), batch_,
                     flush_);
        NotePlain(record, contact);
        return true;
    }

    const PassTables &pass_;
    const ModelState &state_;
    const ContactSequence &sequence_;
    PairBatch &batch_;
    const Flusher &flush_;
    const Law &law_;
};

// The walk over the contacts [begin, end) whose records the pass has, begin a multiple of four: the pairs
// apart and settled passed over four at a time, the plain pairs run from their records, every other
// contact read and, unless settled apart or taken by the lanes, given to law(contact, k, distance,
// overlap, mayWait), which keeps its turn after the batch's pairs (InTurn). Counts the contacts met.
template <class Flush, class Law>
void WalkRecords(const PassTables &pass, const ModelState &state, const ContactSequence &sequence,
                 std::size_t begin, std::size_t end, PairBatch &batch, const Flush &flush, int32_t &contacts,
                 const Law &law) {
    ObjectVisitor<Flush, Law> visitor(pass, state, sequence, batch, flush, law);
    const RecordWalk walk{Pairs().data(),  pass.balls, begin, end, pass.stiffnessRead || pass.imagesRead,
                          CallsTo(visitor)};
    pass.walk(walk, batch, contacts);
}

// The law of a contact that the walk gives to law (see WalkRecords), in its turn after the batch's pairs:
// waiting in the batch when it may, otherwise once the batch is flushed.
template <class Flush, class Law>
[[gnu::always_inline]] inline void InTurn(PairBatch &batch, const Flush &flush, const Law &law,
                                          Contact &contact, std::size_t k, double distance, double overlap,
                                          bool mayWait) {
    if (mayWait && batch.Wait(contact, k, distance, overlap))
        return;
    flush();
    law(contact, k, distance, overlap);
}

// The touching pairs' laws of a batch, added to the balls in order, and the laws waiting among them.
template <class Law>
void TakeBatch(PairBatch &batch, ModelState &state, ForceStatistics &statistics, const Law &law) {
    const bool onlyForces = PlainPairsTakeOnlyForces(state);
    batch.Flush(
        state.timestep,
        [&](int lane) {
            batch.Take(lane, onlyForces, state);
            statistics.Add(state, std::fabs(batch.NormalForce(lane)));
        },
        law);
}

// The one-thread pass; with tables, the contacts whose records they have are walked from the records, and
// those appended since (and all without tables) from the list.
void OneThreadPass(ModelState &state, const ContactSequence &sequence, const PassTables *tables,
                   ForceStatistics &statistics) {
    const std::size_t covered = tables != nullptr ? std::min(tables->covered, sequence.size()) : 0;
    PairBatch batch;
    const auto law = [&](Contact &contact, std::size_t, double distance, double overlap) {
        if (contact.End2Kind() == BallKind)
            BallBallActiveLaw(static_cast<Ball &>(*contact.End1()), static_cast<Ball &>(*contact.End2()),
                              contact, state, distance, overlap, nullptr);
        else
            contact.End2()->ForceDisplacement(contact);
        statistics.Add(state, std::fabs(std::as_const(contact).NormalForce()));
    };
    const auto flush = [&] { TakeBatch(batch, state, statistics, law); };
    if (covered > 0)
        WalkRecords(*tables, state, sequence, 0, covered, batch, flush, state.contactCount,
                    [&](Contact &contact, std::size_t k, double distance, double overlap, bool mayWait) {
                        InTurn(batch, flush, law, contact, k, distance, overlap, mayWait);
                    });
    for (std::size_t i = covered; i < sequence.size(); ++i) {
        if (i + ContactsAhead / 2 < sequence.size()) {
            PrefetchContact(sequence[i + ContactsAhead / 2]);
            PrefetchLawFields(sequence[i + ContactsAhead / 2]);
            PrefetchEnds(sequence[i + ContactsAhead / 2]);
        }
        if (sequence[i] == nullptr)
            continue;
        ++state.contactCount;
        Contact &contact = *sequence[i];
        if (!HasLaw(contact))
            continue;
        flush();
        RunLaw(contact, state, nullptr);
        statistics.Add(state, std::fabs(std::as_const(contact).NormalForce()));
    }
    flush();
}

// Whether what the law gave the contact's bodies asks for more than the sums: a broken bond's
// callback, the image records or the friction energy, which read the contact.
[[gnu::always_inline]] inline bool ContactEvents(const ContactShare &s) {
    return s.bondBroken >= 0 || s.send != 0 || s.friction;
}

// A new term at the end of a block's list, copied from a blank one: a few wide stores, where the value
// initialisation of its 96 bytes compiled to a string store, slow to start.
[[gnu::always_inline]] inline BlockTerm &NewTerm(std::vector<BlockTerm> &terms) {
    static const BlockTerm blank{};
    return terms.emplace_back(blank);
}

// Where the law of the contact k writes its share: a new term in the block of its first ball end, so
// that most shares are written once where their block reads them.
[[gnu::always_inline]] inline ContactShare &OpenShare(ChunkPart &chunk, const GatherBlocks &blocks,
                                                      std::size_t k) {
    const PairEnds &ends = Pairs()[k].ends;
    const int32_t first = ends.ball1 != NoBall ? ends.ball1 : ends.ball2;
    if (first == NoBall)
        return chunk.spare = ContactShare{};
    BlockTerm &term = NewTerm(chunk.terms[blocks.Of(first)]);
    term.ball1 = ends.ball1;
    term.ball2 = ends.ball2;
    return term.share;
}

// What the second end's block adds of the share s, just written by a law: the fields copied one by one
// as the law wrote them, so that each load is served by its store (a copy of the whole record in wider
// loads stalled on the stores still in flight).
[[gnu::always_inline]] inline void CopyForSecondEnd(BlockTerm &copy, const ContactShare &s, int32_t ball2) {
    copy.share.force = s.force;
    copy.share.moment2 = s.moment2;
    copy.share.acted = s.acted;
    copy.share.to2 = s.to2;
    copy.share.stiffness = s.stiffness;
    copy.share.extraThread = s.extraThread;
    copy.share.extra = s.extra;
    copy.ball1 = NoBall;
    copy.ball2 = ball2;
}

// The share s that the law of the contact k wrote where OpenShare said, given to the gather blocks of its
// ends: dropped when the law did not act, copied when its ends lie in two blocks, each copy with the end
// of its own block.
[[gnu::always_inline]] inline void CloseShare(ChunkPart &chunk, const GatherBlocks &blocks, std::size_t k,
                                              const ContactShare &s) {
    if (&s == &chunk.spare)
        return;
    const PairEnds &ends = Pairs()[k].ends;
    const uint32_t first = blocks.Of(ends.ball1 != NoBall ? ends.ball1 : ends.ball2);
    std::vector<BlockTerm> &terms = chunk.terms[first];
    if (!s.acted) {
        terms.pop_back();
        return;
    }
    if (ends.ball1 == NoBall || ends.ball2 == NoBall)
        return;
    const uint32_t second = blocks.Of(ends.ball2);
    if (second == first)
        return;
    CopyForSecondEnd(NewTerm(chunk.terms[second]), s, ends.ball2);
    terms.back().ball2 = NoBall;
}

// What the contact k whose law wrote its share s leaves: its load (from its normal force), its ends'
// terms when it acted, and a note for one thread when its results need one; wall is its second end
// when that is not a ball.
[[gnu::always_inline]] inline void NoteShare(ChunkPart &chunk, const PassTables &pass, const ContactShare &s,
                                             double normalForce, std::size_t k, Body *wall) {
    const double load = std::fabs(normalForce);
    if (load > 0.0)
        chunk.loads.push_back(load);
    if (s.acted && (wall != nullptr || ContactEvents(s))) {
        chunk.settles.push_back(Settle{static_cast<uint32_t>(k), wall, s});
        chunk.ballEvents |= s.bondBroken >= 0 || s.send != 0;
    }
    CloseShare(chunk, pass.blocks, k, s);
}

// What OpenShare, the law and NoteShare leave of a plain pair whose balls take nothing but the sums
// (PlainPairsTakeOnlyForces), written straight from the lanes: its term in its first ball's block, a term
// in its second ball's block when that is another, its load.
[[gnu::always_inline]] inline void ShareFromLanes(ChunkPart &chunk, const GatherBlocks &blocks,
                                                  const PairBatch &batch, int lane, std::size_t k) {
    const PairEnds &ends = Pairs()[k].ends;
    const uint32_t first = blocks.Of(ends.ball1);
    const uint32_t second = blocks.Of(ends.ball2);
    BlockTerm &term = NewTerm(chunk.terms[first]);
    batch.WriteShare(lane, term.share);
    term.ball1 = ends.ball1;
    term.ball2 = second == first ? ends.ball2 : NoBall;
    if (second != first) {
        BlockTerm &copy = NewTerm(chunk.terms[second]);
        batch.WriteShare(lane, copy.share);
        copy.ball1 = NoBall;
        copy.ball2 = ends.ball2;
    }
    if (const double load = std::fabs(batch.NormalForce(lane)); load > 0.0)
        chunk.loads.push_back(load);
}

// One contact's law, not settled apart, with its results to its share.
[[gnu::always_inline]] inline void ShareLaw(PassTables &pass, ChunkPart &chunk, uint16_t thread,
                                            ModelState &state, Contact &contact, std::size_t k,
                                            double distance, double overlap) {
    const bool ball = contact.End2Kind() == BallKind;
    ContactShare &s = OpenShare(chunk, pass.blocks, k);
    ShareTarget target{s, pass.parts[thread].extras, thread};
    if (ball) {
        BallBallActiveLaw(static_cast<Ball &>(*contact.End1()), static_cast<Ball &>(*contact.End2()), contact,
                          state, distance, overlap, &target);
    } else {
        ShareTarget *&running = RunningShareTarget();
        running = &target;
        try {
            contact.End2()->ForceDisplacement(contact);
        } catch (...) {
            running = nullptr;
            throw;
        }
        running = nullptr;
    }
    NoteShare(chunk, pass, s, std::as_const(contact).NormalForce(), k, ball ? nullptr : contact.End2());
}

// The touching pairs' laws of a batch, to their shares in order, and the laws waiting among them.
template <class Law>
void ShareBatch(PairBatch &batch, PassTables &pass, ChunkPart &chunk, uint16_t thread, ModelState &state,
                const Law &law) {
    const bool onlyForces = PlainPairsTakeOnlyForces(state);
    batch.Flush(
        state.timestep,
        [&](int lane) {
            const std::size_t k = batch.Index(lane);
            if (onlyForces) {
                ShareFromLanes(chunk, pass.blocks, batch, lane, k);
                return;
            }
            ContactShare &s = OpenShare(chunk, pass.blocks, k);
            ShareTarget target{s, pass.parts[thread].extras, thread};
            SharePlainPair(batch.A(lane), batch.T(lane), batch.State(lane), state, batch.Outcome(lane),
                           target);
            NoteShare(chunk, pass, s, batch.NormalForce(lane), k, nullptr);
        },
        law);
}

// The laws of one chunk of the contacts.
void ShareLaws(PassTables &pass, ModelState &state, const ContactSequence &sequence, std::size_t c) {
    ChunkPart &chunk = pass.chunks[c];
    const std::size_t begin = c * pass.chunkSize;
    const std::size_t end = std::min(sequence.size(), begin + pass.chunkSize);
    const auto thread = static_cast<uint16_t>(omp_get_thread_num());
    // The lists of a larger team's blocks are kept: a change of team then makes no list afresh.
    if (chunk.terms.size() < pass.blocks.count)
        chunk.terms.resize(pass.blocks.count);
    for (std::vector<BlockTerm> &terms : chunk.terms)
        terms.clear();
    chunk.loads.clear();
    chunk.settles.clear();
    chunk.contacts = 0;
    chunk.ballEvents = false;
    chunk.failure = nullptr;
    PairBatch batch;
    const auto law = [&](Contact &contact, std::size_t k, double distance, double overlap) {
        ShareLaw(pass, chunk, thread, state, contact, k, distance, overlap);
    };
    const auto flush = [&] { ShareBatch(batch, pass, chunk, thread, state, law); };
    try {
        WalkRecords(pass, state, sequence, begin, end, batch, flush, chunk.contacts,
                    [&](Contact &contact, std::size_t k, double distance, double overlap, bool mayWait) {
                        InTurn(batch, flush, law, contact, k, distance, overlap, mayWait);
                    });
        flush();
    } catch (...) {
        chunk.failure = std::current_exception();
    }
}

// A ball takes what a contact's law gave one of its ends, in its record; the rotational stiffness sum is
// the object's.
[[gnu::always_inline]] inline void AddShare(PairBall ball, const ContactShare &s, bool second,
                                            const PassTables &pass) {
    BallHotRecord &record = *ball.record;
    record.AddForceScale(s.force);
    if (second) {
        if (s.to2) {
            record.force += s.force;
            record.moment -= s.moment2;
        }
    } else if (s.to1) {
        record.force -= s.force;
        record.moment -= s.moment1;
    }
    if (s.stiffness) {
        const ContactStiffnessShare &extra = pass.Extra(s);
        record.stiffnessSum += extra.stiffness;
        ball.Object().RotStiffnessSum() += second ? extra.rotation2 : extra.rotation1;
    }
}

// Walks over the balls fetch the balls BallsAhead places ahead.
constexpr std::size_t BallsAhead = 8;

// The gather writes balls scattered in the store: it asks for the lines of the ball ends that the term
// BallsAhead places ahead brings, from the fixities to the moment.
[[gnu::always_inline]] inline void PrefetchSums(const PassTables &pass, int32_t slot) {
    if (slot == BlockTerm::NoBall)
        return;
    const BallHotRecord &record = pass.balls[static_cast<BallSlot>(slot)];
    PrefetchSpan(record.velocityFixed, record.moment);
}

// The terms were written by the threads that ran the laws, none of them in this thread's cache: the gather
// asks for the term TermsAhead places ahead, and for the first terms of the next list as it starts a list.
constexpr std::size_t TermsAhead = 16;

// The balls take the terms of one list, in order.
[[gnu::always_inline]] inline void AddTerms(std::span<const BlockTerm> terms, const PassTables &pass) {
    const std::size_t n = terms.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + TermsAhead < n)
            __builtin_prefetch(&terms[i + TermsAhead]);
        if (i + BallsAhead < n) {
            PrefetchSums(pass, terms[i + BallsAhead].ball1);
            PrefetchSums(pass, terms[i + BallsAhead].ball2);
        }
        const BlockTerm &term = terms[i];
        if (term.ball1 != BlockTerm::NoBall)
            AddShare(BallOf(pass, term.ball1), term.share, false, pass);
        if (term.ball2 != BlockTerm::NoBall)
            AddShare(BallOf(pass, term.ball2), term.share, true, pass);
    }
}

// The balls of block b take their terms, chunk by chunk: in contact-list order, so each ball adds its
// terms in the order the one-thread pass adds them. The lists are found first, where their misses overlap.
void GatherBlock(uint32_t b, const PassTables &pass) {
    thread_local std::vector<std::span<const BlockTerm>> lists;
    lists.clear();
    for (const ChunkPart &chunk : pass.Chunks())
        if (!chunk.terms[b].empty())
            lists.emplace_back(chunk.terms[b]);
    for (std::size_t l = 0; l < lists.size(); ++l) {
        if (l + 1 < lists.size())
            List::PrefetchLines(lists[l + 1].data(), lists[l + 1].size_bytes());
        AddTerms(lists[l], pass);
    }
}

// Every block's balls take their terms, a block a task.
void GatherAllBlocks(const PassTables &pass) {
    const uint32_t blocks = pass.blocks.count;
#pragma omp taskloop num_tasks(blocks) default(shared)
    for (uint32_t b = 0; b < blocks; ++b)
        GatherBlock(b, pass);
}

// A contact's broken bond, image records and friction energy, as its law's share gives them.
void SettleEvents(ModelState &state, Contact &contact, const ContactShare &s, const PassTables &pass) {
    if (s.bondBroken >= 0)
        AnnounceBrokenBond(contact, s.bondBroken);
    if (s.send & 1)
        AddToImageRecord(*contact.End1(), -1.0 * s.force, -1.0 * s.moment1);
    if (s.send & 2)
        AddToImageRecord(*contact.End2(), s.force, -1.0 * s.moment2);
    if (s.send != 0 && s.stiffness) {
        const ContactStiffnessShare &extra = pass.Extra(s);
        if (s.send & 1)
            AddStiffnessToImageRecord(*contact.End1(), extra.stiffness, extra.rotation1);
        if (s.send & 2)
            AddStiffnessToImageRecord(*contact.End2(), extra.stiffness, extra.rotation2);
    }
    if (s.friction)
        state.frictionEnergy += std::as_const(contact).FrictionWork();
}

// What the threads left for one thread, in contact-list order: the callbacks of broken bonds, the image
// records, the friction energy and the walls' sums.
void SettleInOrder(ModelState &state, const ContactSequence &sequence, const PassTables &pass) {
    for (const ChunkPart &chunk : pass.Chunks()) {
        for (const Settle &settle : chunk.settles) {
            const ContactShare &s = settle.share;
            if (ContactEvents(s))
                SettleEvents(state, *sequence[settle.contact], s, pass);
            if (settle.wall == nullptr)
                continue;
            Body &wall = *settle.wall;
            const double share = s.halfToWall ? 0.5 : 1.0;
            wall.Force() += share * s.force;
            wall.Moment() += share * s.moment2;
            if (s.radial) {
                const ContactStiffnessShare &extra = pass.Extra(s);
                static_cast<Wall &>(wall).AddRadialForce(extra.radialForce, extra.radialNormal);
            }
        }
    }
}

// Whether settling may run beside the gather: no callback, which may run any code, and no image
// record, which is a ball's.
bool SettleApartFromBalls(const PassTables &pass) {
    for (const ChunkPart &chunk : pass.Chunks())
        if (chunk.ballEvents)
            return false;
    return true;
}

// The first failure along the list, or null.
std::exception_ptr FirstFailure(const PassTables &pass) {
    for (const ChunkPart &chunk : pass.Chunks())
        if (chunk.failure)
            return chunk.failure;
    return nullptr;
}

// Whether the balls' sums may wait for the next law of motion: the cycle said so, settling touches no
// ball, and every ball of the store is listed, so that the motion's walk of the blocks' slots moves
// every ball of the list.
bool SumsWait(const PassTables &pass, bool settleApart) {
    const BallStore &store = BallStore::Instance();
    return pass.sumsMayWait && settleApart &&
           store.Size() - store.Holes() == static_cast<uint32_t>(BallList::Instance().Count());
}

// Whether a pass over that many contacts runs on the team.
bool PassOnTeam(const ModelState &state, std::size_t contacts) {
    return PassThreads(contacts) > 1 && CyclePassesThreaded(state);
}

uint32_t TeamGatherBlocks(std::size_t team) { return static_cast<uint32_t>(team * BlocksAThread); }

// The laws of all contacts on the team's threads, then every ball's sums, or the word that they wait.
void ThreadedPass(PassTables &pass, ModelState &state, const ContactSequence &sequence,
                  ForceStatistics &statistics) {
    const uint32_t blocks = TeamGatherBlocks(pass.team);
    pass.blockSlots = BallStore::Instance().Size();
    pass.blocks = GatherBlocks(pass.blockSlots, blocks);
    pass.chunkSize = ChunkSize(sequence.size(), pass.team);
    pass.chunkCount = (sequence.size() + pass.chunkSize - 1) / pass.chunkSize;
    if (pass.chunks.size() < pass.chunkCount)
        pass.chunks.resize(pass.chunkCount);
    for (ThreadPart &part : pass.Team())
        part.extras.clear();
    const std::size_t chunks = pass.chunkCount;
    pass.loads.Start(chunks, state, statistics);
#pragma omp taskloop num_tasks(TaskloopTasks(chunks, 1)) default(shared)
    for (std::size_t c = 0; c < chunks; ++c) {
        ShareLaws(pass, state, sequence, c);
        pass.loads.Finished(c, pass.Chunks());
    }
    if (const std::exception_ptr failure = FirstFailure(pass))
        std::rethrow_exception(failure);
    pass.loads.Publish(pass.Chunks(), state, statistics);
    // Settling is on one thread: beside the gather when it can be, so that it is not waited for alone.
    const bool beside = SettleApartFromBalls(pass);
    if (SumsWait(pass, beside)) {
        pass.gatherPending = true;
        pass.settlePending = true;
        pass.settled = &sequence;
        return;
    }
    if (beside) {
#pragma omp task default(shared)
        SettleInOrder(state, sequence, pass);
    }
    GatherAllBlocks(pass);
    if (beside) {
#pragma omp taskwait
    } else {
        SettleInOrder(state, sequence, pass);
    }
}

} // namespace

ShareTarget *&RunningShareTarget() {
    thread_local ShareTarget *target = nullptr;
    return target;
}

uint64_t &ContactLawRevision() {
    static uint64_t revision = 0;
    return revision;
}

void LetBallSumsWait(bool may) { Tables().sumsMayWait = may; }

bool BallSumsPending() { return Tables().gatherPending; }

uint32_t PendingGatherBlocks() { return Tables().blocks.count; }

uint32_t NextPassGatherBlocks() {
    const ModelState &state = ModelState::Instance();
    const bool threaded = !AnyDurvcall() && !UserCode::AnyInstalled() &&
                          PassOnTeam(state, StateRecords::Instance().Owners().size());
    return threaded ? TeamGatherBlocks(static_cast<std::size_t>(omp_get_num_threads())) : 1;
}

SlotRange GatherPendingBlock(uint32_t b) {
    const PassTables &pass = Tables();
    GatherBlock(b, pass);
    return SlotRange{pass.blocks.First(b, pass.blockSlots), pass.blocks.First(b + 1, pass.blockSlots)};
}

void EndPendingGather() { Tables().gatherPending = false; }

void SettlePendingContacts() {
    PassTables &pass = Tables();
    if (!pass.settlePending)
        return;
    SettleInOrder(ModelState::Instance(), *pass.settled, pass);
    pass.settlePending = false;
}

void CompleteBallSums() {
    PassTables &pass = Tables();
    if (!pass.gatherPending)
        return;
#pragma omp task default(shared)
    SettlePendingContacts();
    GatherAllBlocks(pass);
#pragma omp taskwait
    pass.gatherPending = false;
}

void ContactForcePass() {
    CompleteBallSums();
    const bool sumsMayWait = std::exchange(Tables().sumsMayWait, false);
    ModelState &state = ModelState::Instance();
    state.meanContactForce = 0.0;
    state.maxContactForce = 0.0;
    state.contactCount = 0;
    ForceStatistics statistics;
    // No record of the store is held between passes, so here its holes can close.
    StateRecords::Instance().CompactIfSparse();
    const ContactSequence &sequence = StateRecords::Instance().Owners();
    // User code run by a law or a callback could make or delete balls, or move them, while the walk reads
    // them by the slots it found at its start.
    const bool noUserCode = !AnyDurvcall() && !UserCode::AnyInstalled();
    PassTables *tables = noUserCode ? &Tables() : nullptr;
    if (tables != nullptr) {
        const std::vector<ListNode *> &balls = BallList::Instance().Sequence();
        const bool threaded = PassOnTeam(state, sequence.size());
        tables->team = threaded ? static_cast<std::size_t>(omp_get_num_threads()) : 1;
        tables->parts.resize(std::max(tables->parts.size(), tables->team));
        tables->balls = BallStore::Instance().Records();
        tables->stiffnessRead = state.stiffnessDue != 0;
        tables->imagesRead = BallImage::AnyLive();
        tables->records = &StateRecords::Instance();
        tables->sets = &PropertySets::Instance();
        tables->walk = WidestRecordWalk();
        tables->sumsMayWait = sumsMayWait;
        UpdateEnds(*tables, sequence, balls);
        if (tables->shareable && threaded)
            ThreadedPass(*tables, state, sequence, statistics);
        else
            OneThreadPass(state, sequence, tables, statistics);
    } else {
        OneThreadPass(state, sequence, nullptr, statistics);
    }
    if (statistics.loaded > 0)
        state.meanContactForce = statistics.sum / statistics.loaded;
    state.loadedContacts = statistics.loaded;
}
