#pragma once

#include "model/balls/Ball.h"
#include "model/contacts/BallBallLaw.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <cstddef>

// Touching pairs met along the contact list whose laws run together in lanes (see LinearPlainPair). The
// outcomes are handed on in the order the pairs were added, so that each ball adds its terms in
// contact-list order: whatever else adds to the balls waits until the batch is flushed. A pair is its
// balls, its contact's state record and property set: the batch never reads the contact.
class PairBatch {
public:
    struct Pair {
        Ball *a;
        Ball *t;
        StateRecord *state;
        std::size_t index; // in the contact sequence
    };

    // The pair with the square of its centres' distance and the balls' radii.
    void Add(Ball &a, Ball &t, StateRecord &state, const PropertySet &properties, double squared,
             double radiusA, double radiusT, std::size_t index) {
        pairs[count] = Pair{&a, &t, &state, index};
        Fill(count++, a, t, state, properties, squared, radiusA, radiusT);
    }
    bool Full() const { return count == PairLanes::Width; }

    // Runs the laws, sets each state record and hands each pair with its outcome to take, in order.
    template <class Take> void Flush(double timestep, Take &&take) {
        if (count == 0)
            return;
        // The lanes left over repeat the first pair, whose results go nowhere.
        for (int lane = count; lane < PairLanes::Width; ++lane)
            Fill(lane, *pairs[0].a, *pairs[0].t, *pairs[0].state, *lanes.properties[0], lanes.squared[0],
                 lanes.radiusA[0], lanes.radiusT[0]);
        lanes.timestep = timestep;
        RunPairLanes(lanes);
        for (int lane = 0; lane < count; ++lane)
            take(pairs[lane], Finish(lane));
        count = 0;
    }

private:
    void Fill(int lane, const Ball &a, const Ball &t, const StateRecord &state, const PropertySet &properties,
              double squared, double radiusA, double radiusT) {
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
