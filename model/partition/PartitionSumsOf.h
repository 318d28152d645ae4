#pragma once

// A group's model-wide values of a sub-step, written once for both programs: every process's part of
// the means that the model state keeps (the unbalanced force of the law of motion, the ratio terms,
// the contact force) and of the largest values, each ball and contact counted once, completed at the
// master in process order and handed back, so that every process holds the model's values, as one
// process would, before the cycle shows them or "solve" tests them.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/cycle/ModelState.h"
#include "model/cycle/MotionFault.h"
#include "model/partition/BallImageOf.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionClumpsOf.h"
#include "model/partition/PartitionRecords.h"

#include <algorithm>

namespace Par {

namespace detail {

inline const ModelErrorMessage &ModelSumsError() {
    static const ModelErrorMessage text("Model sums expected but not found");
    return text;
}

// The values that travel, the sums first and then the largest values, the sub-step's motion fault last
// (MotionFault::GroupCode); counts travel as reals.
struct GroupValues {
    static constexpr int Sums = 7;
    static constexpr int Count = Sums + 5;
    double values[Count] = {};

    GroupValues(const ModelSums &own, const ModelState &state)
        : values{own.unbalanced,      own.unbalancedCount,   own.bodyUnbalanced,
                 own.forceScale,      own.bodyCount,         own.contactForce,
                 own.loadedContacts,  state.maxUnbalanced,   state.maxBodyUnbalanced,
                 state.maxLocalRatio, state.maxContactForce, CurrentMotionFault().GroupCode()} {}

    void Add(const double *other) {
        for (int k = 0; k < Sums; ++k)
            values[k] += other[k];
        for (int k = Sums; k < Count; ++k)
            values[k] = std::max(values[k], other[k]);
    }

    void ToState(ModelState &state) const {
        const double *v = values;
        state.meanUnbalanced = v[1] > 0.0 ? v[0] / v[1] : 0.0;
        state.unbalancedCount = static_cast<int32_t>(v[1]);
        if (v[4] > 0.0) {
            state.meanBodyUnbalanced = v[2] / v[4];
            state.meanForceScale = v[3] / v[4];
        }
        state.bodyCount = static_cast<int32_t>(v[4]);
        state.meanContactForce = v[6] > 0.0 ? v[5] / v[6] : 0.0;
        state.loadedContacts = static_cast<int32_t>(v[6]);
        state.maxUnbalanced = v[7];
        state.maxBodyUnbalanced = v[8];
        state.maxLocalRatio = v[9];
        state.maxContactForce = v[10];
    }

    MotionFault Fault() const { return MotionFault::FromGroupCode(values[Count - 1]); }
};

template <class D> void SendValues(const double *values, int count, int32_t process) {
    constexpr int slots = ValueRecord<D>::Slots;
    for (int at = 0; at < count; at += slots) {
        ValueRecord<D> record;
        std::copy(values + at, values + std::min(at + slots, count), record.values);
        record.Send(process);
    }
    CommFlush(process);
}

template <class D> void ReceiveValues(double *values, int count, int32_t process) {
    constexpr int slots = ValueRecord<D>::Slots;
    for (int at = 0; at < count; at += slots) {
        ValueRecord<D> record;
        if (!record.Receive(process))
            throw TVRExcept(ModelSumsError().Text());
        std::copy(record.values, record.values + std::min(slots, count - at), values + at);
    }
}

// The master takes every client's values into its own in process order (combine(own, theirs)) and hands
// the result to every client: every process ends with the same values.
template <class D, int Count, class Combine>
void CombineOverGroup(double (&values)[Count], const Combine &combine) {
    if (IsMaster()) {
        ForEachClient([&](int32_t client) {
            double theirs[Count];
            ReceiveValues<D>(theirs, Count, client);
            combine(values, theirs);
        });
        ForEachClient([&](int32_t client) { SendValues<D>(values, Count, client); });
    } else {
        SendValues<D>(values, Count, 0);
        ReceiveValues<D>(values, Count, 0);
    }
}

// The loaded contacts that a lower-numbered process holds too and counts; each is met once, from its
// first end, which is a ball counted there.
template <class D> void LeaveOutSharedContacts(ModelSums &terms) {
    using Records = PartitionRecordsOf<D>;
    for (auto *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball)) {
        if (CountedHere(*ball))
            continue;
        for (const typename D::Contact *c = ball->contacts; c != nullptr; c = Records::NextInChain(c, ball)) {
            const double force = std::fabs(c->NormalForce());
            if (c->End1() == ball && force > 0.0 && !ContactCountedHere<D>(*c)) {
                terms.contactForce += force;
                terms.loadedContacts += 1.0;
            }
        }
    }
}

} // namespace detail

// At the end of a sub-step in partition mode: the model state's means and largest values become the
// model's, and a fault of the sub-step's motion on any process ends the run of all.
template <class D> void CompleteModelSumsOf(ModelState &state) {
    ModelSums leftOut = TakeLeftOut();
    detail::LeaveOutSharedContacts<D>(leftOut);
    ModelSums own;
    own.unbalanced = state.meanUnbalanced * state.unbalancedCount - leftOut.unbalanced;
    own.unbalancedCount = state.unbalancedCount - leftOut.unbalancedCount;
    own.bodyUnbalanced =
        state.bodyCount > 0 ? state.meanBodyUnbalanced * state.bodyCount - leftOut.bodyUnbalanced : 0.0;
    own.forceScale = state.bodyCount > 0 ? state.meanForceScale * state.bodyCount - leftOut.forceScale : 0.0;
    own.bodyCount = state.bodyCount - leftOut.bodyCount;
    own.contactForce = state.meanContactForce * state.loadedContacts - leftOut.contactForce;
    own.loadedContacts = state.loadedContacts - leftOut.loadedContacts;
    detail::GroupValues group(own, state);
    detail::CombineOverGroup<D>(group.values,
                                [&group](double *, const double *theirs) { group.Add(theirs); });
    group.ToState(state);
    // A fault of any process's motion ends the run of every process, here, where they agree.
    RaiseMotionFault(group.Fault());
}

// The widest ball of the group must fit the slabs of the partitions: every process raises the same
// error for it, or none does.
template <class D> void CheckBallsFitSlabsOf(const Partitions &partitions) {
    if (!AnyInnerSlab(partitions))
        return;
    double widest[2] = {0.0, 0.0}; // the radius and the id
    for (auto *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball))
        if (ball->Radius() > widest[0]) {
            widest[0] = ball->Radius();
            widest[1] = static_cast<double>(ball->id);
        }
    detail::CombineOverGroup<D>(widest, [](double *own, const double *theirs) {
        if (theirs[0] > own[0])
            std::copy(theirs, theirs + 2, own);
    });
    CheckFitsSlabs(partitions, static_cast<int32_t>(widest[1]), widest[0]);
}

} // namespace Par
