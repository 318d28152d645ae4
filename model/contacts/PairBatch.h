#pragma once

#include "model/balls/Ball.h"
#include "model/contacts/BallBallLaw.h"
#include "model/contacts/Contact.h"
#include "model/contacts/PairLanes.h"

#include <cstddef>

// Touching pairs met along the contact list whose laws run together in lanes (see LinearPlainPair). The
// outcomes are handed on in the order the pairs were added, so that each ball adds its terms in
// contact-list order: whatever else adds to the balls waits until the batch is flushed.
class PairBatch {
public:
    struct Pair {
        Ball *a;
        Ball *t;
        Contact *contact;
        std::size_t index; // in the contact sequence
    };

    // The pair with the square of its centres' distance and the balls' radii.
    void Add(Ball &a, Ball &t, Contact &c, double squared, double radiusA, double radiusT, std::size_t index) {
        pairs[count] = Pair{&a, &t, &c, index};
        Fill(count++, a, t, c, squared, radiusA, radiusT);
    }
    bool Full() const { return count == PairLanes::Width; }

    // Runs the laws, sets each contact's fields and hands each pair with its outcome to take, in order.
    template <class Take> void Flush(double timestep, Take &&take) {
        if (count == 0)
            return;
        // The lanes left over repeat the first pair, whose results go nowhere.
        for (int lane = count; lane < PairLanes::Width; ++lane)
            Fill(lane, *pairs[0].a, *pairs[0].t, *pairs[0].contact, lanes.squared[0], lanes.radiusA[0],
                 lanes.radiusT[0]);
        lanes.timestep = timestep;
        RunPairLanes(lanes);
        for (int lane = 0; lane < count; ++lane)
            take(pairs[lane], Finish(lane));
        count = 0;
    }

private:
    void Fill(int lane, const Ball &a, const Ball &t, const Contact &c, double squared, double radiusA,
              double radiusT) {
        lanes.a[lane] = &a;
        lanes.t[lane] = &t;
        lanes.contact[lane] = &c;
        lanes.squared[lane] = squared;
        lanes.radiusA[lane] = radiusA;
        lanes.radiusT[lane] = radiusT;
    }
    PairOutcome Finish(int lane);

    PairLanes lanes;
    Pair pairs[PairLanes::Width];
    int count = 0;
};
