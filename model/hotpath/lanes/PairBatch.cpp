/*
 * Gathers one lane's results into the scalar outcome that Take passes to TakePlainPair.
 */
#include "model/hotpath/lanes/PairBatch.h"

PairOutcome PairBatch::Outcome(int lane) const {
    PairOutcome o;
    o.force = Get(lanes.force, lane);
    o.momentA = Get(lanes.momentA, lane);
    o.momentT = Get(lanes.momentT, lane);
    // Read from the state record, which holds this step's normal only after the lanes have run.
    o.normal = lanes.state[lane]->normal;
    o.carriedShear = Get(lanes.carriedShear, lane);
    o.shearVelocity = Get(lanes.shearVelocity, lane);
    o.kn = lanes.properties[lane]->kn;
    o.ks = lanes.properties[lane]->ks;
    return o;
}
