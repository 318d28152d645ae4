#pragma once

struct CyclePhases;

namespace model2d {

// The plane's passes of a cycle sub-step, for grn2d's assembly to give the cycle.
const CyclePhases &PlaneCyclePhases();

// Each wall in list order takes its step of motion (listed again in the cells when it moved far
// enough), adds the work of its forces to the boundary work when energy is tracked, and clears them.
void WallsMove();
// Every contact's law in list order, with the model state's contact-force statistics.
void ContactForcePass();

} // namespace model2d
