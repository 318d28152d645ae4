/*
 * Copies one lane's results into its contact and gathers them into the outcome; Flush calls it
 * after RunPairLanes, once for each added pair and not for the filler lanes.
 */
#include "model/contacts/PairBatch.h"

namespace {

Vector3D Get(const PairLanes::Axes &from, int lane) { return {from[0][lane], from[1][lane], from[2][lane]}; }

} // namespace

PairOutcome PairBatch::Finish(int lane) {
    Contact &c = *pairs[lane].contact;
    c.Normal() = Get(lanes.normal, lane);
    c.Point() = Get(lanes.point, lane);
    c.ShearForce() = Get(lanes.shearForce, lane);
    c.NormalForce() = lanes.normalForce[lane];
    PairOutcome o;
    o.force = Get(lanes.force, lane);
    o.momentA = Get(lanes.momentA, lane);
    o.momentT = Get(lanes.momentT, lane);
    // Reads back the normal stored above, so that store must come first.
    o.normal = c.Normal();
    o.carriedShear = Get(lanes.carriedShear, lane);
    o.shearVelocity = Get(lanes.shearVelocity, lane);
    o.kn = c.Kn();
    o.ks = c.Ks();
    return o;
}
