#pragma once

#include "model/contacts/BallBallLaw.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <cstddef>

// Touching pairs met along the contact list whose laws run together in lanes (see LinearPlainPair). The
// outcomes are handed on in the order the pairs were added, so that each ball adds its terms in
// contact-list order: whatever else adds to the balls waits until the batch is flushed. A pair is its
// balls' hot records, its contact's state record and property set: the batch reads neither the contact
// nor the balls' objects.
class PairBatch {
public:
    struct Pair {
        PairBall a;
        PairBall t;
        StateRecord *state;
        std::size_t index; // in the contact sequence
    };

    // The pair with the square of its centres' distance and the balls' radii.
    void Add(PairBall a, PairBall t, StateRecord &state, const PropertySet &properties, double squared,
             double radiusA, double radiusT, std::size_t index) {
        pairs[count] = Pair{a, t, &state, index};
        Fill(count++, *a.record, *t.record, state, properties, squared, radiusA, radiusT);
    }
    bool Full() const { return count == PairLanes::Width; }

    // Runs the laws, sets each state record and hands each pair with its outcome to take, in order.
    template <class Take> void Flush(double timestep, Take &&take) {
        if (count == 0)
            return;
        // The lanes left over repeat the first pair, whose results go nowhere.
        for (int lane = count; lane < PairLanes::Width; ++lane)
            Fill(lane, *pairs[0].a.record, *pairs[0].t.record, *pairs[0].state, *lanes.properties[0],
                 lanes.squared[0], lanes.radiusA[0], lanes.radiusT[0]);
        lanes.timestep = timestep;
        RunPairLanes(lanes);
        for (int lane = 0; lane < count; ++lane)
            take(pairs[lane], Finish(lane));
        count = 0;
    }

private:
    void Fill(int lane, const BallHotRecord &a, const BallHotRecord &t, const StateRecord &state,
              const PropertySet &properties, double squared, double radiusA, double radiusT) {
        lanes.a[lane] = &a;
        lanes.t[lane] = &t;
        lanes.state[lane] = &state;
        lanes.properties[lane] = &properties;
        lanes.squared[lane] = squared;
        lanes.radiusA[lane] = radiusA;
        lanes.radiusT[lane] = radiusT;
    }
    PairOutcome Finish(int lane);

    PairLanes lanes;
    Pair pairs[PairLanes::Width];
    int count = 0;
};
