#pragma once

#include "model/contacts/BallBallLaw.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <cstddef>

// Touching pairs met along the contact list whose laws run together in lanes (see LinearPlainPair). The
// outcomes are handed on in the order the pairs were added, so that each ball adds its terms in
// contact-list order: whatever else adds to the balls waits until the batch is flushed, or waits in the
// batch for its turn (Wait). A pair is its balls' hot records, its contact's state record and property
// set: the batch reads neither the contact nor the balls' objects. The records' addresses are kept once,
// in the lanes.
class PairBatch {
public:
    // The laws that may wait in a batch before it must be flushed.
    static constexpr int WaitingLaws = 8;
    // The pair with the square of its centres' distance; index is its place in the contact sequence.
    void Add(PairBall a, PairBall t, StateRecord &state, const PropertySet &properties, double squared,
             std::size_t index) {
        slotA[count] = a.slot;
        slotT[count] = t.slot;
        indices[count] = index;
        Fill(count++, *a.record, *t.record, state, properties, squared);
    }
    bool Full() const { return count == PairLanes::Width; }

    // A law through its contact object, with the distance and overlap of its balls, that waits for its turn:
    // the flush runs it after the pairs added before it have been taken and before the later ones, so that
    // the batch need not be flushed part full. Only a law that reads nothing the lanes write and writes
    // nothing they read may wait (the caller knows), and only one that cannot fail: the walk has gone on
    // past it. False when the batch is empty or its waiting laws are as many as it keeps: then it runs now.
    bool Wait(Contact &contact, std::size_t index, double distance, double overlap) {
        if (count == 0 || waiting == WaitingLaws)
            return false;
        laws[waiting++] = WaitingLaw{&contact, index, distance, overlap, count};
        return true;
    }

    // Runs the laws (with run, the widest lanes unless a test says), which set the pairs' state records, then
    // hands each pair's lane to take(lane) in the order they were added: take gives the lane's results to
    // the balls (AddToBalls, WriteShare, or the outcome for the rare terms). The waiting laws run at their
    // turns, as law(contact, index, distance, overlap).
    template <class Take, class Law>
    void Flush(double timestep, Take &&take, Law &&law, void (*run)(PairLanes &) = RunPairLanes) {
        if (count == 0)
            return;
        // The lanes left over repeat the first pair, their results going nowhere, on a copy of its state
        // record: the narrow lanes run the law twice, and a later run must neither read a record the first
        // has set nor write it again.
        for (int lane = count; lane < PairLanes::Width; ++lane) {
            spares[lane] = *lanes.state[0];
            Fill(lane, *lanes.a[0], *lanes.t[0], spares[lane], *lanes.properties[0], lanes.squared[0]);
        }
        lanes.timestep = timestep;
        run(lanes);
        int next = 0;
        for (int lane = 0; lane < count; ++lane) {
            for (; next < waiting && laws[next].after == lane; ++next)
                law(*laws[next].contact, laws[next].index, laws[next].distance, laws[next].overlap);
            take(lane);
        }
        for (; next < waiting; ++next)
            law(*laws[next].contact, laws[next].index, laws[next].distance, laws[next].overlap);
        count = 0;
        waiting = 0;
    }

    double NormalForce(int lane) const { return lanes.state[lane]->normalForce; }
    // The lane's pair: its balls, its state record, its place in the contact sequence.
    PairBall A(int lane) const { return PairBall{lanes.a[lane], slotA[lane]}; }
    PairBall T(int lane) const { return PairBall{lanes.t[lane], slotT[lane]}; }
    StateRecord &State(int lane) const { return *lanes.state[lane]; }
    std::size_t Index(int lane) const { return indices[lane]; }

    // Adds the lane's force scale terms, force and moments to its balls, each operand in the order of
    // TakePlainPair: for a pair whose balls take nothing else (PlainPairsTakeOnlyForces).
    void AddToBalls(int lane) const {
        BallHotRecord &a = *lanes.a[lane];
        BallHotRecord &t = *lanes.t[lane];
        // The fixed axes' terms are +0: a force scale sums magnitudes from +0, so it is never -0 and
        // adding +0 keeps its bits.
        a.forceScale = ((a.forceScale + lanes.scaleA[0][lane]) + lanes.scaleA[1][lane]) + lanes.scaleA[2][lane];
        t.forceScale = ((t.forceScale + lanes.scaleT[0][lane]) + lanes.scaleT[1][lane]) + lanes.scaleT[2][lane];
        const Vector3D force = Get(lanes.force, lane);
        a.force -= force;
        t.force += force;
        a.moment -= Get(lanes.momentA, lane);
        t.moment -= Get(lanes.momentT, lane);
    }

    // Gives the lane's results to its balls and the model state as TakePlainPair does; onlyForces from
    // PlainPairsTakeOnlyForces.
    void Take(int lane, bool onlyForces, ModelState &state) const {
        if (onlyForces)
            AddToBalls(lane);
        else
            TakePlainPair(A(lane), T(lane), State(lane), state, Outcome(lane));
    }

    // The lane's share, as SharePlainPair writes it for such a pair, into a share fresh from its list.
    void WriteShare(int lane, ContactShare &share) const {
        share.acted = 1;
        share.force = Get(lanes.force, lane);
        share.moment1 = Get(lanes.momentA, lane);
        share.moment2 = Get(lanes.momentT, lane);
        share.to1 = 1;
        share.to2 = 1;
    }

    // The lane's outcome, for TakePlainPair and SharePlainPair.
    PairOutcome Outcome(int lane) const;

private:
    void Fill(int lane, BallHotRecord &a, BallHotRecord &t, StateRecord &state, const PropertySet &properties,
              double squared) {
        lanes.a[lane] = &a;
        lanes.t[lane] = &t;
        lanes.state[lane] = &state;
        lanes.properties[lane] = &properties;
        lanes.squared[lane] = squared;
    }
    static Vector3D Get(const PairLanes::Axes &from, int lane) {
        return {from[0][lane], from[1][lane], from[2][lane]};
    }

    // A law that waits, and the number of pairs taken before it.
    struct WaitingLaw {
        Contact *contact;
        std::size_t index;
        double distance;
        double overlap;
        int after;
    };

    PairLanes lanes;
    BallSlot slotA[PairLanes::Width];
    BallSlot slotT[PairLanes::Width];
    std::size_t indices[PairLanes::Width];
    StateRecord spares[PairLanes::Width];
    WaitingLaw laws[WaitingLaws];
    int count = 0;
    int waiting = 0;
};
