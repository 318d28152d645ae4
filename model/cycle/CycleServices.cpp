#include "model/cycle/CycleServices.h"

#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "kernel/app/UserCode.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/brick/multi/BrickTransport.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/StoredContactList.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleThreads.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ForcesNotFiniteOf.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/BallMotion.h"
#include "model/hotpath/BallStoreOrder.h"
#include "model/hotpath/ContactShare.h"
#include "model/partition/Par.h"
#include "model/space/PeriodicSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"
#include "platform/sys/SysClock.h"

#include <algorithm>
#include <iterator>

void PrepareMechanics() {
    MarkStiffnessSums();
    CheckBallDensities<Dim3>();
    ContactModelsPreCycle();
    if (Par::Active()) {
        Par::CheckBallsFitSlabs();
        Par::DistributeClumps();
    } else
        CheckClumpBalls();
}

void PrepareBrickRun(ModelState &state) {
    if (state.brickOn && state.brickModel != nullptr)
        state.brickModel->ClearItemCounts();
}

namespace {

// The ratio terms the motion walk of this sub-step gathered, when it could.
struct GatheredRatios {
    bool ready = false;
    RatioSums sums;
    double maxUnbalanced = 0.0;
    double maxRatio = 0.0;
};

GatheredRatios gathered;

// The motion walk may gather the ratio terms and clear the forces only when nothing between a ball's
// motion and the ratio walk can read or change another ball's forces: no user code (contact
// detection runs the contact callbacks), no images, no periodic wrap.
bool MotionMayGatherRatios(const ModelState &state) {
    return state.periodicOn == 0 && state.brickOn == 0 && !AnyDurvcall();
}

} // namespace

void MoveBodies(ModelState &state, MotionSums &sums, Console &console) {
    gathered.ready = false;
    if (Par::Active())
        Par::LeaveOutOfModelSums(BallTermsCountedElsewhere());
    // Only the fused walk adds the sums a force pass left waiting.
    if (!MotionMayGatherRatios(state) || ClumpList::Instance().Count() != 0)
        CompleteBallSums();
    if (state.brickOn && state.brickModel != nullptr) {
        state.brickModel->VelocityPhase(sums.sum, sums.count, console);
        return;
    }
    // The clumps read their members' force sums, which the balls' walk may clear.
    ClumpsCyclePass(sums.sum, sums.count);
    if (MotionMayGatherRatios(state)) {
        gathered = GatheredRatios();
        BallsMoveAndGatherRatios(sums.sum, sums.count, gathered.sums, gathered.maxUnbalanced,
                                 gathered.maxRatio);
        gathered.ready = true;
        return;
    }
    BallsLawOfMotion(sums.sum, sums.count);
    if (state.periodicOn)
        PeriodicWrap();
}

void GatherRatioSumsAndResetForces(ModelState &state) {
    RatioSums sums;
    if (gathered.ready) {
        // The walk's largest values started from 0, as the cycle's do before this call.
        gathered.ready = false;
        sums = gathered.sums;
        if (gathered.maxUnbalanced >= state.maxBodyUnbalanced)
            state.maxBodyUnbalanced = gathered.maxUnbalanced;
        if (gathered.maxRatio >= state.maxLocalRatio)
            state.maxLocalRatio = gathered.maxRatio;
    } else {
        BallRatioSumsAndReset(sums, state.maxBodyUnbalanced, state.maxLocalRatio);
    }
    ClumpRatioSums(sums, state.maxBodyUnbalanced, state.maxLocalRatio);
    if (sums.count > 0) {
        state.meanBodyUnbalanced = sums.unbalanced / sums.count;
        state.meanForceScale = sums.forceScale / sums.count;
    }
    state.bodyCount = sums.count;
}

void MoveBoundaries() {
    MoveOldWalls();
    MoveWalls();
}

void ExchangeMotion() {
    if (Par::Active())
        Par::ExchangeMotion();
}

void StepFluid(ModelState &state, Console &console, int &lastKey) {
    if (state.fluidModel != nullptr)
        state.fluidModel->Step(console, lastKey);
}

void ComputeForces(ModelState &state, Console &console) {
    CompleteBallSums();
    // Between the passes: no reference into a ball's record is held.
    BallStoreOrder::Instance().Step(NextPassGatherBlocks());
    ResetBallStiffnessSums();
    if (state.stiffnessDue)
        MarkStiffnessSums();
    if (state.brickOn && state.brickModel != nullptr) {
        state.brickModel->ForcePhase(console);
        return;
    }
    // The sums may wait for the next law of motion when it walks the balls on threads with nothing
    // before it that reads them (the clumps' motion, a time step's stiffness sums, the periodic images'
    // and the partitions' exchanges of forces).
    LetBallSumsWait(state.forcesWaitForMotion && state.stiffnessDue == 0 && MotionMayGatherRatios(state) &&
                    ClumpList::Instance().Count() == 0 && state.fluidModel == nullptr && !Par::Active());
    ContactForcePass();
    if (state.periodicOn)
        AddImageForces();
    // On the main thread: the threaded force pass has ended.
    if (Par::Active()) {
        Par::ExchangeImageForces();
        Par::CompleteModelSums(state);
    }
}

namespace {

// The multi-processor brick model on several processes of an MPI job: its ranks agree as the
// processes of a group do, through MPI.
BrickTransport *BrickJob(BrickJobRanks &ranks) {
    if (ModelState::Instance().brickOn == 0 || !MpiState().active)
        return nullptr;
    ranks = CurrentCyclePhases().brickJobRanks();
    return ranks.processorCount > 1 ? BrickTransport::Current() : nullptr;
}

BrickTransport *BrickJob() {
    BrickJobRanks ranks;
    return BrickJob(ranks);
}

} // namespace

bool ClearForcesNotFinite(int32_t &ballId) {
    return ClearForcesNotFiniteOf<Dim3>(
        ballId,
        [](const Contact &c) {
            return AllFinite(c.NormalForce()) && AllFinite(c.ShearForce()) && AllFinite(c.FrictionWork());
        },
        [](Contact &c) {
            // Through the accessors that make the force pass read the contact again.
            c.NormalForce() = 0.0;
            c.ShearForce() = Vector3D();
            c.FrictionWork() = 0.0;
        });
}

BrickJobRanks SpaceBrickJob() {
    const BrickModel *model = ModelState::Instance().brickModel;
    return model != nullptr ? BrickJobRanks{model->processorCount, model->root, model->ownRank}
                            : BrickJobRanks{};
}

// The time step, the key test and the end of SOLVE are agreed whenever the group is connected, with
// or without partitions, and between the ranks of a multi-processor brick model.
void AgreeTimestep(ModelState &state) { AgreeTimestepOver(state, BallList::Instance().Count() != 0); }

void AgreeTimestepOver(ModelState &state, bool ownBalls) {
    if (ParallelActive())
        Par::AgreeTimestep(state.timestep, ownBalls);
    else if (BrickTransport *job = BrickJob())
        state.timestep = job->Minimum(state.timestep);
}

namespace {

// The callback points of a sub-step after which the group may meet, and the key test after it.
constexpr int MeetingPoints[] = {12, 0, 1, 2};
constexpr std::size_t KeyTest = std::size(MeetingPoints);

// Where the processes of the group meet in each sub-step of the run.
bool (&Meetings())[KeyTest + 1] {
    static bool meets[KeyTest + 1] = {};
    return meets;
}

// User code may run in a sub-step and raise an error on one process alone: the group then meets.
bool GroupMeets() { return AnyDurvcall() || UserCode::AnyInstalled(); }

bool AnyCallbackAt(int point) {
    return TheDurvState().durvcalls[point].Count() != 0 || UserCode::AnyInstalled();
}

} // namespace

// The processes may hold different callbacks (each restored its own file): the group meets wherever any
// of them needs to, in one round of values taken at their smallest (-1 a meeting, 0 none).
void AgreeMeetings() {
    bool(&meets)[KeyTest + 1] = Meetings();
    std::fill(std::begin(meets), std::end(meets), false);
    if (!ParallelActive())
        return;
    Par::CheckGroupWhole();
    double needs[KeyTest + 1];
    for (std::size_t k = 0; k < KeyTest; ++k)
        needs[k] = AnyCallbackAt(MeetingPoints[k]) ? -1.0 : 0.0;
    needs[KeyTest] = GroupMeets() ? -1.0 : 0.0;
    Par::AgreeSmallest(needs, KeyTest + 1);
    for (std::size_t k = 0; k <= KeyTest; ++k)
        meets[k] = needs[k] < 0.0;
}

void RunSubstepCallbacks(int point, int &lastKey) {
    RunCallbackPoint(point);
    if (!ParallelActive())
        return;
    const auto slot = std::find(std::begin(MeetingPoints), std::end(MeetingPoints), point);
    if (slot != std::end(MeetingPoints) && Meetings()[slot - std::begin(MeetingPoints)])
        Par::ExchangeGoOn(lastKey, true);
}

void TakeStopKey(Console &console, int &lastKey) {
    constexpr int SpaceKey = 32;
    if (IsSlave())
        return;
    // The terminal answers for a given key: ask for the two that stop a run; keys typed before them
    // are read and dropped on the way.
    while (console.KeyPressed(Terminal::EscKey) || console.KeyPressed(SpaceKey)) {
        lastKey = console.GetKey();
        if (lastKey == Terminal::EscKey || lastKey == SpaceKey)
            throw ESCInterrupt();
    }
}

// Every rank makes one broadcast a step: the root's 0 to go on, or after its ESC its key.
void ExchangeGoOn(int &lastKey) {
    if (ParallelActive()) {
        Par::ExchangeGoOn(lastKey, Meetings()[KeyTest]);
    } else if (BrickJobRanks ranks; BrickTransport *job = BrickJob(ranks)) {
        const int32_t key = job->Broadcast(0, ranks.root);
        if (key != 0) {
            lastKey = key;
            throw ESCInterrupt();
        }
    }
}

bool AgreeSolveStop(bool stop) {
    if (ParallelActive())
        return Par::CheckSolve(stop);
    if (BrickTransport *job = BrickJob())
        return job->All(stop);
    return stop;
}

void SendStopToClients(int lastKey) {
    if (ParallelActive()) {
        Par::SendStopToClients(lastKey);
        return;
    }
    BrickJobRanks ranks;
    BrickTransport *job = BrickJob(ranks);
    if (job != nullptr && ranks.ownRank == ranks.root)
        job->Broadcast(lastKey, ranks.root);
}

void AbortBrickJob(Console &console) {
    if (BrickTransport *job = BrickJob()) {
        console.WriteErrorLine(LastErrorText());
        job->Abort();
    }
}

namespace {

void (*automaticPlotHook)(Console &, int32_t) = nullptr;
bool (*automaticPlotDue)(int32_t) = nullptr;

} // namespace

void PlotAutomaticViews(Console &console, int32_t step) {
    if (automaticPlotHook)
        automaticPlotHook(console, step);
}

bool AutomaticPlotDue(int32_t step) { return automaticPlotDue != nullptr && automaticPlotDue(step); }

void SetAutomaticPlotHook(void (*hook)(Console &, int32_t), bool (*due)(int32_t)) {
    automaticPlotHook = hook;
    automaticPlotDue = due;
}

Symbol *ReadDurvFunction(Command &command) {
    String name;
    command.CheckParameters(command.Command::GetString(&name));
    return FindDurvFunction(name);
}

Symbol *FindDurvFunction(const String &name) {
    Symbol *symbol = Durv::FindSymbol(name);
    if (symbol == nullptr)
        throw Symbol::NotFoundExcept(name);
    if (symbol->code == nullptr)
        throw Symbol::NotFunctionExcept(*symbol);
    return symbol;
}

bool DurvFunctionSaysNonZero(Symbol *function) {
    function->value.SetInt(0);
    DurvSymbol::Evaluate(function);
    return function->value.GetIntInRange(-2000000000, 2000000000) != 0;
}

int64_t CalendarSeconds() { return SysCalendarSeconds(); }

std::string TimeOfDayText() { return SysLocalTimeText(SysCalendarSeconds()).substr(11, 8); }

void FireModelChangeNotifiers() {
    NotifyBallsChanged();
    NotifyBallVelocities();
    NotifyBallDisplacements();
    NotifyOldWallsChanged();
    NotifyOldWallVelocities();
    NotifyWallsChanged();
    NotifyWallVelocities();
    if (FluidModel *fluid = ModelState::Instance().fluidModel) {
        fluid->NotifyCellsChanged();
        fluid->NotifyVelocitiesChanged();
    }
}
