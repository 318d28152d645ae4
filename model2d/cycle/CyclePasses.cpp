#include "model2d/cycle/CyclePasses.h"

#include "model/balls/BallList.h"
#include "model/contacts/contactmodels/ContactModelsPreCycle.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ForcesNotFiniteOf.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/BallMotion.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/clumps/Clump.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/cycle/CriticalTimestep.h"
#include "model2d/cycle/DiskMotion.h"
#include "model2d/partition/PlanePartition.h"
#include "model2d/space/CellSpace.h"
#include "model2d/space/PeriodicSpace.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

#include <algorithm>
#include <cmath>

namespace model2d {

namespace {

// The disks' density check, then the contacts' properties and their user models' checks, then (in
// partition mode, where no disk may be wider than a slab) the clumps over every process.
void PrepareMechanics() {
    CheckBallDensities<Dim2>();
    ContactModelsPreCycleOf<Dim2>();
    if (Par::Active()) {
        CheckBallsFitSlabs();
        DistributeClumps();
    } else
        CheckClumpBallsOf<Dim2>();
}

// The brick model of the multi-processor mode, which then runs its phases in place of the passes.
BrickModel *BrickRun(const ModelState &state) { return state.brickOn != 0 ? BrickModel::Current() : nullptr; }

void PrepareBrickRun(ModelState &state) {
    if (BrickModel *bricks = BrickRun(state))
        bricks->ClearItemCounts();
}

// The brick model's velocity phase, or the clumps, the disks and the periodic update. The clumps read
// their members' forces and moments, which the disks' walk clears.
void MoveBodies(ModelState &state, MotionSums &sums, Console &console) {
    if (BrickModel *bricks = BrickRun(state)) {
        bricks->VelocityPhase(sums.sum, sums.count, console);
        return;
    }
    if (Par::Active())
        Par::LeaveOutOfModelSums(BallTermsCountedElsewhere());
    ClumpsCyclePass(sums.sum, sums.count);
    BallsLawOfMotion(sums.sum, sums.count);
    if (state.periodicOn)
        PeriodicUpdate();
}

// The ratio terms see the forces of the last force pass, which are then cleared.
void GatherRatioSumsAndResetForces(ModelState &state) {
    RatioSums sums;
    model2d::BallRatioSums(sums, state.maxBodyUnbalanced, state.maxLocalRatio);
    ClumpRatioSums(sums, state.maxBodyUnbalanced, state.maxLocalRatio);
    if (sums.count > 0) {
        state.meanBodyUnbalanced = sums.unbalanced / sums.count;
        state.meanForceScale = sums.forceScale / sums.count;
    }
    state.bodyCount = sums.count;
    ResetBallForceSums();
}

// The brick model's force phase, or the force pass and then, on the main thread once it has ended, the
// forces of the disks the neighbours share.
void ComputeForces(ModelState &state, Console &console) {
    ResetBallStiffnessSums();
    if (BrickModel *bricks = BrickRun(state)) {
        bricks->ForcePhase(console);
        return;
    }
    ContactForcePass();
    if (state.periodicOn)
        PeriodicForceGather();
    if (Par::Active()) {
        ExchangeImageForces();
        CompleteModelSums(state);
    }
}

BrickJobRanks PlaneBrickJob() {
    const BrickModel *bricks = BrickModel::Current();
    return bricks != nullptr ? BrickJobRanks{bricks->processorCount, bricks->root, bricks->ownRank}
                             : BrickJobRanks{};
}

bool ClearPlaneForcesNotFinite(int32_t &ballId) {
    return ClearForcesNotFiniteOf<Dim2>(
        ballId,
        [](const Contact &c) {
            return AllFinite(c.normalForce) && AllFinite(c.shearForce) && AllFinite(c.frictionWork);
        },
        [](Contact &c) { c.ClearForces(); });
}

void AgreePlaneTimestep(ModelState &state) { AgreeTimestepOver(state, BallList::Instance().Count() != 0); }

void ExchangePlaneMotion() {
    if (Par::Active())
        ExchangeMotion();
}

constexpr CyclePhases Plane = {&PrepareMechanics,
                               &PrepareBrickRun,
                               &CriticalTimestep,
                               &AgreePlaneTimestep,
                               &MoveBodies,
                               &GatherRatioSumsAndResetForces,
                               &WallsMove,
                               &ExchangePlaneMotion,
                               &StepFluid,
                               &ComputeForces,
                               [] {},
                               &PlaneBrickJob,
                               &ClearPlaneForcesNotFinite};

} // namespace

const CyclePhases &PlaneCyclePhases() { return Plane; }

void WallsMove() {
    MoveOldWalls();
    ModelState &state = ModelState::Instance();
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
        if (wall->Move())
            CellSpace::Instance().OnObjectMoved(*wall);
        if (state.energyOn)
            state.boundaryWork -=
                state.timestep * (wall->spin * wall->moment + wall->force.Dot(wall->velocity));
        wall->ClearForces();
    }
}

void ContactForcePass() {
    ModelState &state = ModelState::Instance();
    state.meanContactForce = 0.0;
    state.maxContactForce = 0.0;
    state.contactCount = 0;
    double sum = 0.0;
    int32_t loaded = 0;
    for (Contact *contact = ContactList::Instance().First(); contact != nullptr;
         contact = ContactList::Next(contact)) {
        ++state.contactCount;
        if (contact->skip != 0 || contact->end2 == nullptr)
            continue;
        contact->end2->ForceDisplacement(*contact);
        const double force = std::fabs(contact->normalForce);
        if (force > 0.0) {
            state.maxContactForce = std::max(state.maxContactForce, force);
            sum += force;
            ++loaded;
        }
    }
    if (loaded > 0)
        state.meanContactForce = sum / loaded;
    state.loadedContacts = loaded;
}

} // namespace model2d
