#include "model/hotpath/lanes/PairBatch.h"

namespace {

Vector3D Get(const PairLanes::Axes &from, int lane) { return {from[0][lane], from[1][lane], from[2][lane]}; }

} // namespace

PairOutcome PairBatch::Finish(int lane) {
    StateRecord &s = *pairs[lane].state;
    s.normal = Get(lanes.normal, lane);
    s.point = Get(lanes.point, lane);
    s.shearForce = Get(lanes.shearForce, lane);
    s.normalForce = lanes.normalForce[lane];
    PairOutcome o;
    o.force = Get(lanes.force, lane);
    o.momentA = Get(lanes.momentA, lane);
    o.momentT = Get(lanes.momentT, lane);
    o.normal = s.normal;
    o.carriedShear = Get(lanes.carriedShear, lane);
    o.shearVelocity = Get(lanes.shearVelocity, lane);
    o.kn = lanes.properties[lane]->kn;
    o.ks = lanes.properties[lane]->ks;
    return o;
}
