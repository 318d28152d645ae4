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
#include <vector>

// The force-displacement pass over the contact list, on one thread or shared between threads.

namespace {

// The lines from one field of an object to another, both included.
template <class First, class Last> void PrefetchSpan(const First &first, const Last &last) {
    const char *begin = reinterpret_cast<const char *>(&first);
    List::PrefetchLines(begin, static_cast<std::size_t>(reinterpret_cast<const char *>(&last) + 1 - begin));
}

// The lines of a ball that a force-displacement law reads and writes: the run from the image
// pointer (with the kind) to the fixities, and the radius with the force scale.
void PrefetchBall(const Ball &ball) {
    PrefetchSpan(ball.image, ball.velocityFixed);
    PrefetchSpan(ball.forceScale, ball.forceScale);
}

// The first end is always a ball (made so, and restored from the ball list); the second end's kind
// is in the contact. The walls are few and stay in the cache; balls lie scattered in the model heap.
void PrefetchEnds(const ListNode *node) {
    if (node == nullptr)
        return;
    const Contact &contact = *static_cast<const Contact *>(node);
    if (contact.end1 != nullptr)
        PrefetchBall(*static_cast<const Ball *>(contact.end1));
    if (contact.end2Kind == BallKind)
        PrefetchBall(*static_cast<const Ball *>(contact.end2));
}

// The fields up to the damping ratios, all a law of the built-in models uses.
void PrefetchContact(const ListNode *node) {
    if (node == nullptr)
        return;
    const Contact &contact = *static_cast<const Contact *>(node);
    PrefetchSpan(contact.end1, contact.shearDampingRatio);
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

// Each ball's contacts in contact-list order, as entries 2 * (place in the contact sequence) + (0 for
// the first end, 1 for the second), rebuilt when either list has changed.
class BallContactTable {
public:
    void Refresh(const std::vector<ContactEnds> &ends, std::size_t ballCount, uint64_t contactRevision,
                 uint64_t ballRevision) {
        if (built_ && contactRevision == contactRevision_ && ballRevision == ballRevision_ &&
            start_.size() == ballCount + 1)
            return;
        start_.assign(ballCount + 1, 0);
        for (const ContactEnds &e : ends) {
            if (e.ball1 != NoBall)
                ++start_[static_cast<std::size_t>(e.ball1) + 1];
            if (e.ball2 != NoBall)
                ++start_[static_cast<std::size_t>(e.ball2) + 1];
        }
        for (std::size_t b = 0; b < ballCount; ++b)
            start_[b + 1] += start_[b];
        entries_.resize(start_[ballCount]);
        fill_.assign(start_.begin(), start_.end() - 1);
        for (std::size_t k = 0; k < ends.size(); ++k) {
            const uint32_t entry = static_cast<uint32_t>(2 * k);
            if (ends[k].ball1 != NoBall)
                entries_[fill_[static_cast<std::size_t>(ends[k].ball1)]++] = entry;
            if (ends[k].ball2 != NoBall)
                entries_[fill_[static_cast<std::size_t>(ends[k].ball2)]++] = entry + 1;
        }
        contactRevision_ = contactRevision;
        ballRevision_ = ballRevision;
        built_ = true;
    }

    uint32_t Start(std::size_t ball) const { return start_[ball]; }
    uint32_t End(std::size_t ball) const { return start_[ball + 1]; }
    uint32_t Entry(uint32_t n) const { return entries_[n]; }

private:
    std::vector<uint32_t> start_;
    std::vector<uint32_t> entries_;
    std::vector<uint32_t> fill_;
    uint64_t contactRevision_ = 0;
    uint64_t ballRevision_ = 0;
    bool built_ = false;
};

// The working tables of the threaded pass, kept between steps.
struct SharedPass {
    std::vector<ContactShare> shares;
    std::vector<std::vector<ContactStiffnessShare>> extras; // a list a thread

    const ContactStiffnessShare &Extra(const ContactShare &s) const { return extras[s.extraThread][s.extra]; }
    std::vector<ContactEnds> ends;
    BallContactTable table;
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
    if (contact.model != nullptr || contact.parallelBond != nullptr)
        return false;
    if (!BallPlace(contact.end1, balls, ends.ball1))
        return false;
    if (contact.end2Kind != BallKind) {
        ends.ball2 = NoBall;
        return true;
    }
    return BallPlace(contact.end2, balls, ends.ball2);
}

// One ball adds its contacts' shares, in contact-list order, as the one-thread pass adds them.
void GatherShares(Ball &ball, std::size_t place, const SharedPass &pass) {
    const BallContactTable &table = pass.table;
    for (uint32_t n = table.Start(place); n < table.End(place); ++n) {
        const uint32_t entry = table.Entry(n);
        const std::size_t k = entry >> 1;
        const ContactShare &s = pass.shares[k];
        if (!s.acted)
            continue;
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
    }
}

// What the threads left for one thread, in contact-list order: the statistics, the callbacks of
// broken bonds, the image records, the friction energy and the walls' sums.
void SettleInOrder(ModelState &state, const std::vector<ListNode *> &sequence, const SharedPass &pass,
                   ForceStatistics &statistics) {
    for (std::size_t k = 0; k < sequence.size(); ++k) {
        if (sequence[k] == nullptr)
            continue;
        ++state.contactCount;
        const ContactShare &s = pass.shares[k];
        statistics.Add(state, s.normalForce);
        if (!s.acted)
            continue;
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

// The laws of all contacts on the threads, then every ball's sums; false, with nothing changed, when
// some contact's law must run on one thread.
bool ThreadedPass(ModelState &state, const std::vector<ListNode *> &sequence, int32_t threads,
                  ForceStatistics &statistics) {
    SharedPass &pass = Shared();
    BallList &ballList = BallList::Instance();
    const std::vector<ListNode *> &balls = ballList.Sequence();
    const std::size_t count = sequence.size();
    pass.shares.resize(count);
    pass.extras.resize(static_cast<std::size_t>(threads));
    for (std::vector<ContactStiffnessShare> &list : pass.extras)
        list.clear();
    pass.ends.resize(count);
    bool oneThread = false;
    std::exception_ptr failure;
    std::size_t failedAt = count;
    // The same partition in both loops: each thread finds in its caches the contacts it checked.
#pragma omp parallel for num_threads(threads) schedule(static) reduction(|| : oneThread)
    for (std::size_t k = 0; k < count; ++k) {
        pass.ends[k] = ContactEnds{NoBall, NoBall};
        if (sequence[k] != nullptr && !Shareable(*static_cast<Contact *>(sequence[k]), balls, pass.ends[k]))
            oneThread = true;
    }
    if (oneThread)
        return false;
#pragma omp parallel for num_threads(threads) schedule(static)
    for (std::size_t k = 0; k < count; ++k) {
        PrefetchAhead(sequence, k, count);
        ContactShare &s = pass.shares[k];
        s = ContactShare();
        if (sequence[k] == nullptr)
            continue;
        Contact &contact = *static_cast<Contact *>(sequence[k]);
        if (!HasLaw(contact))
            continue;
        const int thread = omp_get_thread_num();
        ShareTarget target{s, pass.extras[static_cast<std::size_t>(thread)], static_cast<uint16_t>(thread)};
        ShareTarget *&running = RunningShareTarget();
        running = &target;
        try {
            RunLaw(contact, state, &target);
        } catch (...) {
#pragma omp critical(contactForcePassFailure)
            if (k < failedAt) {
                failedAt = k;
                failure = std::current_exception();
            }
        }
        running = nullptr;
        s.normalForce = std::fabs(contact.normalForce);
    }
    if (failure)
        std::rethrow_exception(failure);
    pass.table.Refresh(pass.ends, balls.size(), ContactList::Instance().Revision(), ballList.Revision());
    const std::size_t ballCount = balls.size();
#pragma omp parallel for num_threads(std::min(threads, PassThreads(ballCount))) schedule(static)
    for (std::size_t b = 0; b < ballCount; ++b)
        if (balls[b] != nullptr)
            GatherShares(*static_cast<Ball *>(balls[b]), b, pass);
    SettleInOrder(state, sequence, pass, statistics);
    return true;
}

} // namespace

ShareTarget *&RunningShareTarget() {
    thread_local ShareTarget *target = nullptr;
    return target;
}

void ContactForcePass() {
    ModelState &state = ModelState::Instance();
    state.meanContactForce = 0.0;
    state.maxContactForce = 0.0;
    state.contactCount = 0;
    ForceStatistics statistics;
    const std::vector<ListNode *> &sequence = ContactList::Instance().Sequence();
    const int32_t threads = PassThreads(sequence.size());
    const bool threaded =
        threads > 1 && CyclePassesThreaded(state) && ThreadedPass(state, sequence, threads, statistics);
    if (!threaded)
        OneThreadPass(state, sequence, statistics);
    if (statistics.loaded > 0)
        state.meanContactForce = statistics.sum / statistics.loaded;
}
