#include "model/contacts/PairBatch.h"

namespace {

Vector3D Get(const PairLanes::Axes &from, int lane) { return {from[0][lane], from[1][lane], from[2][lane]}; }

} // namespace

PairOutcome PairBatch::Finish(int lane) {
    Contact &c = *pairs[lane].contact;
    c.normal = Get(lanes.normal, lane);
    c.point = Get(lanes.point, lane);
    c.shearForce = Get(lanes.shearForce, lane);
    c.normalForce = lanes.normalForce[lane];
    PairOutcome o;
    o.force = Get(lanes.force, lane);
    o.momentA = Get(lanes.momentA, lane);
    o.momentT = Get(lanes.momentT, lane);
    o.normal = c.normal;
    o.carriedShear = Get(lanes.carriedShear, lane);
    o.shearVelocity = Get(lanes.shearVelocity, lane);
    o.kn = c.kn;
    o.ks = c.ks;
    return o;
}
