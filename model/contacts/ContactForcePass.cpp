#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/BallBallLaw.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactModelUse.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/ContactShare.h"
#include "model/cycle/CycleThreads.h"
#include "model/cycle/ModelState.h"
#include "model/walls/Wall.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <omp.h>
#include <span>
#include <vector>

// The force-displacement pass over the contact list, on one thread or shared between threads.

namespace {

// The lines from one field of an object to another, both included.
template <class First, class Last>
[[gnu::always_inline]] inline void PrefetchSpan(const First &first, const Last &last) {
    const char *begin = reinterpret_cast<const char *>(&first);
    List::PrefetchLines(begin, static_cast<std::size_t>(reinterpret_cast<const char *>(&last) + 1 - begin));
}

// The lines of a ball that a force-displacement law reads and writes: the run from the image
// pointer (with the kind) to the fixities, and the radius with the force scale.
[[gnu::always_inline]] inline void PrefetchBall(const Ball &ball) {
    PrefetchSpan(ball.image, ball.velocityFixed);
    PrefetchSpan(ball.forceScale, ball.forceScale);
}

// The first end is always a ball (made so, and restored from the ball list); the second end's kind
// is in the contact. The walls are few and stay in the cache; balls lie scattered in the model heap.
[[gnu::always_inline]] inline void PrefetchEnds(const ListNode *node) {
    if (node == nullptr)
        return;
    const Contact &contact = *static_cast<const Contact *>(node);
    if (contact.end1 != nullptr)
        PrefetchBall(*static_cast<const Ball *>(contact.end1));
    if (contact.end2Kind == BallKind)
        PrefetchBall(*static_cast<const Ball *>(contact.end2));
}

// The fields up to the contact point, all a law of the built-in models uses.
[[gnu::always_inline]] inline void PrefetchContact(const ListNode *node) {
    if (node == nullptr)
        return;
    const Contact &contact = *static_cast<const Contact *>(node);
    PrefetchSpan(contact.end1, contact.point);
}

// Contacts and bodies lie scattered in the model heap, and the pass would wait for each in turn:
// it fetches the contacts ContactsAhead places ahead, and the bodies of those half as far ahead,
// whose contact lines have arrived by then.
constexpr std::size_t ContactsAhead = 16;

void PrefetchAhead(const std::vector<ListNode *> &sequence, std::size_t i, std::size_t end) {
    if (i + ContactsAhead < end)
        PrefetchContact(sequence[i + ContactsAhead]);
    if (i + ContactsAhead / 2 < end)
        PrefetchEnds(sequence[i + ContactsAhead / 2]);
}

// A contact whose bodies a damaged file did not name has no law to run.
bool HasLaw(const Contact &contact) { return !contact.skip && contact.end2 != nullptr; }

// The contact's law: a second end of the ball kind comes from the ball list, and its law is the
// ball-ball law. Inlined into each pass, so that the one-thread pass settles the pairs apart inline.
[[gnu::always_inline]] inline void RunLaw(Contact &contact, ModelState &state, ShareTarget *target) {
    if (contact.end2Kind == BallKind)
        BallBallLaw(static_cast<Ball &>(*contact.end2), contact, state, target);
    else
        contact.end2->ForceDisplacement(contact);
}

// The force statistics, added in contact-list order.
struct ForceStatistics {
    double sum = 0.0;
    int32_t loaded = 0;

    void Add(ModelState &state, double force) {
        if (force > 0.0) {
            state.maxContactForce = std::max(state.maxContactForce, force);
            sum += force;
            ++loaded;
        }
    }
};

void OneThreadPass(ModelState &state, const std::vector<ListNode *> &sequence, ForceStatistics &statistics) {
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        PrefetchAhead(sequence, i, sequence.size());
        if (sequence[i] == nullptr)
            continue;
        Contact &contact = *static_cast<Contact *>(sequence[i]);
        ++state.contactCount;
        if (!HasLaw(contact))
            continue;
        RunLaw(contact, state, nullptr);
        statistics.Add(state, std::fabs(contact.normalForce));
    }
}

// Where in the ball list's sequence each end of a contact is; NoBall for an end that is no ball.
struct ContactEnds {
    int32_t ball1;
    int32_t ball2;
};

constexpr int32_t NoBall = -1;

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
    std::vector<uint32_t> count; // by ball: entries of its block, then where they go in the table
    bool unshareable = false;
};

// The laws run in chunks of the list, each a task that the next thread free takes. What a chunk leaves
// for one thread:
struct alignas(64) ChunkPart {
    std::vector<ContactShare> shares; // of the contacts whose laws acted, in list order
    std::vector<double> loads;        // the positive normal forces, in list order
    std::vector<uint32_t> settles;    // the contacts whose results one thread settles, in list order
    int32_t contacts = 0;
    std::exception_ptr failure;
};

constexpr std::size_t ContactChunk = 1024;
constexpr std::size_t BallChunk = 256;

// Each ball's contacts in contact-list order, as entries 2 * (place in the contact sequence) + (0 for
// the first end, 1 for the second). Every thread counts its block's entries by ball; a ball's entries
// from the first block come first, and each block gives them in list order. Contacts appended to the
// list later follow as each ball's late entries, until the table is built again; contacts that left
// it leave empty places, whose shares never act.
class BallContactTable {
public:
    void Resize(std::size_t ballCount) {
        start_.resize(ballCount + 1);
        lateFirst_.assign(ballCount, NoLate);
        lateLast_.resize(ballCount);
        late_.clear();
    }

    // Each thread, for its block of the ends.
    void Count(const std::vector<ContactEnds> &ends, const Block &block, ThreadPart &part) const {
        part.count.assign(start_.size() - 1, 0);
        for (std::size_t k = block.begin; k < block.end; ++k) {
            if (ends[k].ball1 != NoBall)
                ++part.count[static_cast<std::size_t>(ends[k].ball1)];
            if (ends[k].ball2 != NoBall)
                ++part.count[static_cast<std::size_t>(ends[k].ball2)];
        }
    }

    // Each thread, for its block of balls: the balls' entry counts; then, after the blocks' totals are
    // known, the places where each thread's entries of these balls begin.
    uint32_t Total(std::span<ThreadPart> parts, const Block &balls) {
        uint32_t total = 0;
        for (std::size_t b = balls.begin; b < balls.end; ++b)
            for (const ThreadPart &part : parts)
                total += part.count[b];
        return total;
    }
    void Place(std::span<ThreadPart> parts, const Block &balls, uint32_t first) {
        for (std::size_t b = balls.begin; b < balls.end; ++b) {
            start_[b] = first;
            for (ThreadPart &part : parts) {
                const uint32_t n = part.count[b];
                part.count[b] = first;
                first += n;
            }
        }
    }
    void Finish(uint32_t size) {
        start_.back() = size;
        entries_.resize(size);
    }

    // Each thread, for its block of the ends, after Place.
    void Fill(const std::vector<ContactEnds> &ends, const Block &block, ThreadPart &part) {
        for (std::size_t k = block.begin; k < block.end; ++k) {
            const uint32_t entry = static_cast<uint32_t>(2 * k);
            if (ends[k].ball1 != NoBall)
                entries_[part.count[static_cast<std::size_t>(ends[k].ball1)]++] = entry;
            if (ends[k].ball2 != NoBall)
                entries_[part.count[static_cast<std::size_t>(ends[k].ball2)]++] = entry + 1;
        }
    }

    void AddLate(const ContactEnds &ends, std::size_t k) {
        const uint32_t entry = static_cast<uint32_t>(2 * k);
        if (ends.ball1 != NoBall)
            AddLate(static_cast<std::size_t>(ends.ball1), entry);
        if (ends.ball2 != NoBall)
            AddLate(static_cast<std::size_t>(ends.ball2), entry + 1);
    }
    std::size_t LateCount() const { return late_.size(); }

    // Calls add(entry) for each of the ball's entries in order.
    template <class Add> void ForEachEntry(std::size_t ball, const Add &add) const {
        for (uint32_t n = start_[ball]; n < start_[ball + 1]; ++n)
            add(entries_[n]);
        for (int32_t n = lateFirst_[ball]; n != NoLate; n = late_[static_cast<std::size_t>(n)].next)
            add(late_[static_cast<std::size_t>(n)].entry);
    }

private:
    struct Late {
        uint32_t entry;
        int32_t next;
    };
    static constexpr int32_t NoLate = -1;

    void AddLate(std::size_t ball, uint32_t entry) {
        const int32_t n = static_cast<int32_t>(late_.size());
        late_.push_back(Late{entry, NoLate});
        if (lateFirst_[ball] == NoLate)
            lateFirst_[ball] = n;
        else
            late_[static_cast<std::size_t>(lateLast_[ball])].next = n;
        lateLast_[ball] = n;
    }

    std::vector<uint32_t> start_;
    std::vector<uint32_t> entries_;
    std::vector<int32_t> lateFirst_;
    std::vector<int32_t> lateLast_;
    std::vector<Late> late_;
};

// The revisions a pass's ends and table were built for.
struct PassKey {
    uint64_t placement = 0;
    uint64_t balls = 0;
    uint64_t laws = 0;
    std::size_t ballCount = 0;

    bool operator==(const PassKey &) const = default;
};

// The working tables of the threaded pass, kept between steps; a one-thread run never makes them.
struct SharedPass {
    std::vector<uint32_t> shareOf; // by contact: 1 + the place of its share in its chunk's, 0 for none
    std::vector<ContactEnds> ends;
    BallContactTable table;
    std::vector<ThreadPart> parts;
    std::size_t team = 0; // the threads of the last pass: the first parts
    std::vector<ChunkPart> chunks;
    std::vector<uint32_t> blockTotals;
    PassKey key;
    std::size_t covered = 0; // the contacts the table holds: the sequence's first ones
    bool built = false;
    bool shareable = false;

    std::span<ThreadPart> Team() { return std::span<ThreadPart>(parts).first(team); }
    std::span<const ThreadPart> Team() const { return std::span<const ThreadPart>(parts).first(team); }
    // The share of the contact's law; null when it did not act.
    const ContactShare *ShareOf(std::size_t k) const {
        const uint32_t n = shareOf[k];
        return n == 0 ? nullptr : &chunks[k / ContactChunk].shares[n - 1];
    }
    const ContactStiffnessShare &Extra(const ContactShare &s) const {
        return parts[s.extraThread].extras[s.extra];
    }
};

SharedPass &Shared() {
    static SharedPass pass;
    return pass;
}

// The ball's place in the ball list's sequence, or NoBall; false when a ball is not found there.
bool BallPlace(const Body *body, const std::vector<ListNode *> &balls, int32_t &place) {
    place = NoBall;
    if (body == nullptr || body->kind != BallKind)
        return true;
    const Ball *ball = static_cast<const Ball *>(body);
    const int32_t slot = ball->SequenceSlot();
    if (slot < 0 || static_cast<std::size_t>(slot) >= balls.size() ||
        balls[static_cast<std::size_t>(slot)] != ball)
        return false;
    place = slot;
    return true;
}

// Whether the contact's law can run beside others: no user model or parallel bond, whose results the
// shares do not carry, and both ball ends found in the ball list. Records the ends.
bool Shareable(const Contact &contact, const std::vector<ListNode *> &balls, ContactEnds &ends) {
    if (contact.HasBondOrUserModel())
        return false;
    if (!BallPlace(contact.end1, balls, ends.ball1))
        return false;
    if (contact.end2Kind != BallKind) {
        ends.ball2 = NoBall;
        return true;
    }
    return BallPlace(contact.end2, balls, ends.ball2);
}

// The ends of every contact and each ball's table, in as many blocks as the team has threads; false
// when some contact must run on one thread.
bool BuildEnds(SharedPass &pass, const std::vector<ListNode *> &sequence,
               const std::vector<ListNode *> &balls) {
    const std::size_t blocks = pass.team;
    const int count = static_cast<int>(blocks);
#pragma omp taskloop num_tasks(TaskloopTasks(count, 1)) default(shared)
    for (int b = 0; b < count; ++b) {
        ThreadPart &part = pass.parts[static_cast<std::size_t>(b)];
        const Block block(sequence.size(), b, count);
        part.unshareable = false;
        for (std::size_t k = block.begin; k < block.end; ++k) {
            pass.ends[k] = ContactEnds{NoBall, NoBall};
            if (sequence[k] != nullptr &&
                !Shareable(*static_cast<Contact *>(sequence[k]), balls, pass.ends[k]))
                part.unshareable = true;
        }
        if (!part.unshareable)
            pass.table.Count(pass.ends, block, part);
    }
    for (const ThreadPart &part : pass.Team())
        if (part.unshareable)
            return false;
#pragma omp taskloop num_tasks(TaskloopTasks(count, 1)) default(shared)
    for (int b = 0; b < count; ++b)
        pass.blockTotals[static_cast<std::size_t>(b)] =
            pass.table.Total(pass.Team(), Block(balls.size(), b, count));
    uint32_t first = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        const uint32_t total = pass.blockTotals[b];
        pass.blockTotals[b] = first;
        first += total;
    }
    pass.table.Finish(first);
#pragma omp taskloop num_tasks(TaskloopTasks(count, 1)) default(shared)
    for (int b = 0; b < count; ++b)
        pass.table.Place(pass.Team(), Block(balls.size(), b, count),
                         pass.blockTotals[static_cast<std::size_t>(b)]);
#pragma omp taskloop num_tasks(TaskloopTasks(count, 1)) default(shared)
    for (int b = 0; b < count; ++b)
        pass.table.Fill(pass.ends, Block(sequence.size(), b, count), pass.parts[static_cast<std::size_t>(b)]);
    return true;
}

// One contact's law with its results to its share; what the contact leaves for one thread is noted.
[[gnu::always_inline]] inline void ShareLaw(SharedPass &pass, ChunkPart &chunk, uint16_t thread,
                                            ModelState &state, Contact &contact, std::size_t k) {
    pass.shareOf[k] = 0;
    double distance = 0.0;
    double overlap = 0.0;
    const bool ball = contact.end2Kind == BallKind;
    if (!HasLaw(contact) ||
        (ball && BallBallSettled(static_cast<Ball &>(*contact.end2), contact, distance, overlap)))
        return;
    ContactShare &s = chunk.shares.emplace_back();
    ShareTarget target{s, pass.parts[thread].extras, thread};
    if (ball) {
        BallBallActiveLaw(static_cast<Ball &>(*contact.end1), static_cast<Ball &>(*contact.end2), contact,
                          state, distance, overlap, &target);
    } else {
        ShareTarget *&running = RunningShareTarget();
        running = &target;
        try {
            contact.end2->ForceDisplacement(contact);
        } catch (...) {
            running = nullptr;
            throw;
        }
        running = nullptr;
    }
    const double load = std::fabs(contact.normalForce);
    if (load > 0.0)
        chunk.loads.push_back(load);
    if (!s.acted) {
        chunk.shares.pop_back();
        return;
    }
    if (!ball || s.bondBroken >= 0 || s.send != 0 || s.friction)
        chunk.settles.push_back(static_cast<uint32_t>(k));
    pass.shareOf[k] = static_cast<uint32_t>(chunk.shares.size());
}

// The laws of one chunk of the contacts.
void ShareLaws(SharedPass &pass, ModelState &state, const std::vector<ListNode *> &sequence, std::size_t c) {
    ChunkPart &chunk = pass.chunks[c];
    const std::size_t end = std::min(sequence.size(), (c + 1) * ContactChunk);
    const auto thread = static_cast<uint16_t>(omp_get_thread_num());
    chunk.shares.clear();
    chunk.loads.clear();
    chunk.settles.clear();
    chunk.contacts = 0;
    chunk.failure = nullptr;
    try {
        for (std::size_t k = c * ContactChunk; k < end; ++k) {
            PrefetchAhead(sequence, k, end);
            if (sequence[k] == nullptr) {
                pass.shareOf[k] = 0;
                continue;
            }
            ++chunk.contacts;
            ShareLaw(pass, chunk, thread, state, *static_cast<Contact *>(sequence[k]), k);
        }
    } catch (...) {
        chunk.failure = std::current_exception();
    }
}

// One ball adds its contacts' shares, in contact-list order, as the one-thread pass adds them.
void GatherShares(Ball &ball, std::size_t place, const SharedPass &pass) {
    pass.table.ForEachEntry(place, [&](uint32_t entry) {
        const std::size_t k = entry >> 1;
        const ContactShare *share = pass.ShareOf(k);
        if (share == nullptr)
            return;
        const ContactShare &s = *share;
        ball.AddForceScale(s.force);
        const bool second = (entry & 1) != 0;
        if (second) {
            if (s.to2) {
                ball.force += s.force;
                ball.moment -= s.moment2;
            }
        } else if (s.to1) {
            ball.force -= s.force;
            ball.moment -= s.moment1;
        }
        if (s.stiffness) {
            const ContactStiffnessShare &extra = pass.Extra(s);
            ball.stiffnessSum += extra.stiffness;
            ball.rotStiffnessSum += second ? extra.rotation2 : extra.rotation1;
        }
    });
}

// What the threads left for one thread, in contact-list order: the statistics, the callbacks of
// broken bonds, the image records, the friction energy and the walls' sums.
void SettleInOrder(ModelState &state, const std::vector<ListNode *> &sequence, const SharedPass &pass,
                   ForceStatistics &statistics) {
    for (const ChunkPart &chunk : pass.chunks) {
        state.contactCount += chunk.contacts;
        for (const double load : chunk.loads)
            statistics.Add(state, load);
    }
    for (const ChunkPart &chunk : pass.chunks) {
        for (const uint32_t k : chunk.settles) {
            const ContactShare &s = *pass.ShareOf(k);
            Contact &contact = *static_cast<Contact *>(sequence[k]);
            if (s.bondBroken >= 0)
                AnnounceBrokenBond(contact, s.bondBroken);
            if (s.send & 1)
                AddToImageRecord(*contact.end1, -1.0 * s.force, -1.0 * s.moment1);
            if (s.send & 2)
                AddToImageRecord(*contact.end2, s.force, -1.0 * s.moment2);
            if (s.friction)
                state.frictionEnergy += contact.frictionWork;
            if (contact.end2Kind == BallKind)
                continue;
            Body &wall = *contact.end2;
            const double share = s.halfToWall ? 0.5 : 1.0;
            wall.force += share * s.force;
            wall.moment += share * s.moment2;
            if (s.radial) {
                const ContactStiffnessShare &extra = pass.Extra(s);
                static_cast<Wall &>(wall).AddRadialForce(extra.radialForce, extra.radialNormal);
            }
        }
    }
}

// Beyond this share of late entries the table is built again.
constexpr std::size_t LateShare = 8;

// The contacts appended since the table was built join it; false, and the table is dropped, when one
// of them must run on one thread.
bool AddLateContacts(SharedPass &pass, const std::vector<ListNode *> &sequence,
                     const std::vector<ListNode *> &balls) {
    pass.ends.resize(sequence.size());
    for (std::size_t k = pass.covered; k < sequence.size(); ++k) {
        pass.ends[k] = ContactEnds{NoBall, NoBall};
        if (sequence[k] == nullptr)
            continue;
        if (!Shareable(*static_cast<Contact *>(sequence[k]), balls, pass.ends[k])) {
            pass.built = false;
            return false;
        }
        pass.table.AddLate(pass.ends[k], k);
    }
    return true;
}

// The first failure along the list, or null.
std::exception_ptr FirstFailure(const SharedPass &pass) {
    for (const ChunkPart &chunk : pass.chunks)
        if (chunk.failure)
            return chunk.failure;
    return nullptr;
}

// The laws of all contacts on the team's threads, then every ball's sums; false, with nothing changed,
// when some contact's law must run on one thread.
bool ThreadedPass(ModelState &state, const std::vector<ListNode *> &sequence, ForceStatistics &statistics) {
    SharedPass &pass = Shared();
    BallList &ballList = BallList::Instance();
    const std::vector<ListNode *> &balls = ballList.Sequence();
    const PassKey key{ContactList::Instance().Placement(), ballList.Revision(), ContactLawRevision(),
                      balls.size()};
    const std::size_t count = sequence.size();
    bool rebuild = !pass.built || !(key == pass.key);
    if (!rebuild && !pass.shareable)
        return false;
    if (!rebuild && !AddLateContacts(pass, sequence, balls))
        return false;
    rebuild = rebuild || pass.table.LateCount() > count / LateShare;
    pass.team = static_cast<std::size_t>(omp_get_num_threads());
    pass.parts.resize(pass.team);
    pass.chunks.resize((count + ContactChunk - 1) / ContactChunk);
    pass.shareOf.resize(count);
    if (rebuild) {
        pass.built = false;
        pass.ends.resize(count);
        pass.table.Resize(balls.size());
        pass.blockTotals.resize(pass.team);
    }
    const bool shareable = !rebuild || BuildEnds(pass, sequence, balls);
    bool failed = false;
    if (shareable) {
        for (ThreadPart &part : pass.Team())
            part.extras.clear();
        const std::size_t chunks = pass.chunks.size();
#pragma omp taskloop num_tasks(TaskloopTasks(chunks, 1)) default(shared)
        for (std::size_t c = 0; c < chunks; ++c)
            ShareLaws(pass, state, sequence, c);
        failed = FirstFailure(pass) != nullptr;
        const std::size_t ballCount = balls.size();
        if (!failed) {
#pragma omp taskloop num_tasks(TaskloopTasks(ballCount, BallChunk)) default(shared)
            for (std::size_t b = 0; b < ballCount; ++b)
                if (balls[b] != nullptr)
                    GatherShares(*static_cast<Ball *>(balls[b]), b, pass);
        }
    }
    if (rebuild) {
        pass.key = key;
        pass.built = true;
        pass.shareable = shareable;
    }
    pass.covered = count;
    if (!shareable)
        return false;
    if (failed)
        std::rethrow_exception(FirstFailure(pass));
    SettleInOrder(state, sequence, pass, statistics);
    return true;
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

void ContactForcePass() {
    ModelState &state = ModelState::Instance();
    state.meanContactForce = 0.0;
    state.maxContactForce = 0.0;
    state.contactCount = 0;
    ForceStatistics statistics;
    const std::vector<ListNode *> &sequence = ContactList::Instance().Sequence();
    const bool threaded = PassThreads(sequence.size()) > 1 && CyclePassesThreaded(state) &&
                          ThreadedPass(state, sequence, statistics);
    if (!threaded)
        OneThreadPass(state, sequence, statistics);
    if (statistics.loaded > 0)
        state.meanContactForce = statistics.sum / statistics.loaded;
}
