/*
 * Answers and assigns the model-wide DURV intrinsics, one object per table row, with a single pair
 * of handlers that branch on the object's id. Get and Set first look for a plain real field of
 * ModelState, then switch on the id; Get passes what remains to the thermal, brick or cell helper
 * by id range, Set to the thermal one. Work that differs between dimensions goes through Steps,
 * whose specialization must be visible where the class is instantiated. The class adds no fields:
 * the values live in ModelState, the lists, the thermal model, the brick model and the cell space.
 */
#pragma once

#include "durv/ranges/NamedRanges.h"
#include "durv/ranges/Range.h"
#include "durv/runtime/DurvError.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/ModelState.h"
#include "model/intrinsics/ModelIntrinsic.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/WallList.h"

#include <memory>

namespace generalintrinsic {

inline const char *const Category = "GRN General DURV Intrinsic";
inline const ModelErrorMessage RangeNotFound("Named range %1 not found");

// The order matters as well as the values: Get sends ThDtmax to ThApplyDeltemp (1041 to 1047) to
// the thermal helper and MultiInstallBrick to MultiPutCodeInExtra (1048 to 1057) to the brick
// helper. A new id placed inside one of these runs shifts those after it and lands in that helper
// unless the switch names it.
enum GeneralId : int32_t {
    BallHead = 1000,
    WallHead,
    ContactHead,
    CircHead,
    MaxBid,
    MaxWid,
    MaxCid,
    CycleCount,
    StepCount,
    Ccount,
    // Gravx, Gravy and Gravz must stay consecutive, because id - Gravx serves as the component's
    // index: 1012 - 1010 = 2 for Gravz.
    Gravx,
    Gravy,
    Gravz,
    Grav,
    Time,
    Tdel,
    GivenTdel,
    SafetyFac = 1018,
    LocalDamp,
    Maddr,
    EKinetic,
    EFriction,
    EStrain,
    EBond,
    EBody,
    EBound,
    PreCycle,
    AvUnbal,
    MaxUnbal,
    ClumpHead,
    MaxClid,
    FindBallId,
    FindWallId,
    FindMeas,
    BallNear2,
    BallNear3,
    ParPart,
    AvCforce,
    MaxCforce,
    InRangeId,
    ThDtmax,
    ThFlag,
    ThMflag,
    ThSafefac,
    ThTdel,
    ThTime,
    ThApplyDeltemp,
    MultiInstallBrick,
    MultiTotBrick,
    MultiTotProc,
    MultiThisProc,
    MultiRootProc,
    MultiNumProc,
    MultiBrickData,
    MultiBrickType,
    MultiFBrickData,
    MultiPutCodeInExtra,
    CellXnum = 1100,
    CellYnum,
    CellZnum,
    CellSize,
    CellXlow,
    CellYlow,
    CellZlow,
};

// The columns are name, id, argument count, read-only flag and dimension. So multi_BrickData, with
// 2, 0, 0, takes two arguments and can be assigned. The rows with dimension 3 are those that
// concern the z axis or take three coordinates.
inline const ModelIntrinsicRow Rows[] = {
    {"ball_head", BallHead, 0, 1, 0},
    {"wall_head", WallHead, 0, 1, 0},
    {"contact_head", ContactHead, 0, 1, 0},
    {"circ_head", CircHead, 0, 1, 0},
    {"max_bid", MaxBid, 0, 1, 0},
    {"max_wid", MaxWid, 0, 1, 0},
    {"max_cid", MaxCid, 0, 1, 0},
    {"cycle", CycleCount, 0, 1, 0},
    {"step", StepCount, 0, 1, 0},
    {"ccount", Ccount, 0, 1, 0},
    {"gravx", Gravx, 0, 0, 0},
    {"gravy", Gravy, 0, 0, 0},
    {"gravz", Gravz, 0, 0, 3},
    {"grav", Grav, 1, 0, 0},
    {"time", Time, 0, 1, 0},
    {"tdel", Tdel, 0, 1, 0},
    {"given_tdel", GivenTdel, 0, 0, 0},
    {"safety_fac", SafetyFac, 0, 0, 0},
    {"local_damp", LocalDamp, 0, 0, 0},
    {"maddr", Maddr, 1, 1, 0},
    {"e_kinetic", EKinetic, 0, 1, 0},
    {"e_friction", EFriction, 0, 1, 0},
    {"e_strain", EStrain, 0, 1, 0},
    {"e_bond", EBond, 0, 1, 0},
    {"e_body", EBody, 0, 1, 0},
    {"e_bound", EBound, 0, 1, 0},
    {"pre_cycle", PreCycle, 0, 1, 0},
    {"av_unbal", AvUnbal, 0, 1, 0},
    {"max_unbal", MaxUnbal, 0, 1, 0},
    {"clump_head", ClumpHead, 0, 1, 0},
    {"max_clid", MaxClid, 0, 1, 0},
    {"find_ball", FindBallId, 1, 1, 0},
    {"find_wall", FindWallId, 1, 1, 0},
    {"find_meas", FindMeas, 1, 1, 0},
    {"ball_near2", BallNear2, 2, 1, 2},
    {"ball_near3", BallNear3, 3, 1, 3},
    {"par_part", ParPart, 1, 1, 0},
    {"av_cforce", AvCforce, 0, 1, 0},
    {"max_cforce", MaxCforce, 0, 1, 0},
    {"inrange", InRangeId, 2, 1, 0},
    {"th_dtmax", ThDtmax, 0, 0, 0},
    {"th_flag", ThFlag, 0, 0, 0},
    {"th_mflag", ThMflag, 0, 0, 0},
    {"th_safefac", ThSafefac, 0, 0, 0},
    {"th_tdel", ThTdel, 0, 1, 0},
    {"th_time", ThTime, 0, 0, 0},
    {"th_applydeltemp", ThApplyDeltemp, 0, 1, 0},
    {"multi_installBrick", MultiInstallBrick, 2, 1, 0},
    {"multi_totBrick", MultiTotBrick, 0, 1, 0},
    {"multi_totProc", MultiTotProc, 0, 1, 0},
    {"multi_thisProc", MultiThisProc, 0, 1, 0},
    {"multi_rootProc", MultiRootProc, 0, 1, 0},
    {"multi_numProc", MultiNumProc, 1, 1, 0},
    {"multi_BrickData", MultiBrickData, 2, 0, 0},
    {"multi_BrickType", MultiBrickType, 1, 1, 0},
    {"multi_FBrickData", MultiFBrickData, 2, 0, 0},
    {"multi_putCodeInExtra", MultiPutCodeInExtra, 1, 1, 0},
    {"cell_xnum", CellXnum, 0, 1, 0},
    {"cell_ynum", CellYnum, 0, 1, 0},
    {"cell_znum", CellZnum, 0, 1, 3},
    {"cell_size", CellSize, 0, 1, 0},
    {"cell_xlow", CellXlow, 0, 1, 0},
    {"cell_ylow", CellYlow, 0, 1, 0},
    {"cell_zlow", CellZlow, 0, 1, 3},
};

// The model state's real quantities that an intrinsic reads (and, where assignable, sets) as they are.
struct StateReal {
    int32_t id;
    // A pointer to member: the table names the field, and StateRealOf applies it to the instance
    // at each lookup.
    double ModelState::*field;
};

// Ids listed here are answered before either switch is reached, so a case for one of them in Get
// or Set would never run. The table mixes assignable and read-only quantities; only the readOnly
// column of Rows tells them apart.
inline const StateReal StateReals[] = {
    {Time, &ModelState::time},
    {Tdel, &ModelState::timestep},
    {GivenTdel, &ModelState::givenTimestep},
    {SafetyFac, &ModelState::safetyFactor},
    {LocalDamp, &ModelState::localDamping},
    {EKinetic, &ModelState::kineticEnergy},
    {EFriction, &ModelState::frictionEnergy},
    {EBody, &ModelState::bodyWork},
    {EBound, &ModelState::boundaryWork},
    {AvUnbal, &ModelState::meanUnbalanced},
    {MaxUnbal, &ModelState::maxUnbalanced},
    {AvCforce, &ModelState::meanContactForce},
    {MaxCforce, &ModelState::maxContactForce},
};

// Returns the address of the field itself, so Get reads and Set writes the same storage. Null is
// the normal signal that the id is not a plain real and that the switch must deal with it.
inline double *StateRealOf(int32_t id) {
    for (const StateReal &real : StateReals)
        if (real.id == id)
            return &(ModelState::Instance().*real.field);
    return nullptr;
}

// "pre_cycle": the checks that precede cycling, then a time step computed with the stiffness sums on.
inline void PrepareAndComputeTimestep() {
    // Comes before dtDue is read, so the value put back below is the one these checks leave
    // behind.
    PrepareCycle();
    ModelState &state = ModelState::Instance();
    const uint8_t due = state.dtDue;
    // Raised for this one computation only; if the old value were not put back, evaluating
    // pre_cycle would change what later steps find due.
    state.dtDue = 1;
    CurrentCyclePhases().criticalTimestep();
    state.dtDue = due;
}

} // namespace generalintrinsic

// What the model-wide intrinsics read their own way in a dimension, defined beside its handlers:
//   static void *FirstMeasure(), *FindMeasure(int32_t id);  static int32_t HighestMeasureId();
//   static void *FirstClump();  static int32_t HighestClumpId();
//   static double ContactStrainEnergy(), BondStrainEnergy();
//   static void *NearestBall(const DurvValue *arguments)    "ball_near2" or "ball_near3"
//   static bool RangeHolds(const Range &, void *object, int32_t kind)   "inrange", a null object held
//   static void PutCodeInExtra(typename D::BrickModel &, const DurvValue &index)   "multi_putCodeInExtra"
template <class D> struct GeneralIntrinsicSteps;

// The model-wide quantities: list heads, look-ups, gravity, time, energies, thermal settings, the
// brick model and the cell space (ids 1000 to 1106).
template <class D> class GeneralIntrinsicOf : public ModelRowIntrinsic {
public:
    using Steps = GeneralIntrinsicSteps<D>;

    explicit GeneralIntrinsicOf(const ModelIntrinsicRow &row)
        : ModelRowIntrinsic(row, generalintrinsic::Category) {}

    // Builds the group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup() {
        return MakeIntrinsicGroup<GeneralIntrinsicOf>(generalintrinsic::Rows);
    }

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    void GetCellSpace(DurvValue &value) const;
    void GetThermal(IntrinsicRequest &request);
    void SetThermal(IntrinsicRequest &request);
    void GetBrick(IntrinsicRequest &request);
    void InRange(IntrinsicRequest &request);
};

// Finds the answer in three stages: the StateReals table, the switch, then the helpers chosen by
// id range. Reading is not always free of effects: pre_cycle runs the cycle checks,
// th_applydeltemp applies pending increments, and brick intrinsics can install a brick or write
// extra values.
template <class D> void GeneralIntrinsicOf<D>::Get(IntrinsicRequest &request) {
    using namespace ModelIntrinsic;
    using namespace generalintrinsic;
    ModelState &state = ModelState::Instance();
    DurvValue &value = request.value;
    const DurvValue *arguments = request.arguments;
    if (const double *real = StateRealOf(id))
        return value.SetFloat(*real);
    switch (id) {
    case BallHead:
        return value.SetPointer(D::BallList::Instance().First(), BallKind);
    case WallHead:
        return value.SetPointer(D::WallList::Instance().First(), WallKind);
    case ContactHead:
        return value.SetPointer(D::ContactList::Instance().First(), ContactKindCode);
    case CircHead:
        return value.SetPointer(Steps::FirstMeasure(), MeasureKind);
    case MaxBid:
        return value.SetInt(int32_t(D::BallList::Instance().highestId));
    case MaxWid:
        return value.SetInt(int32_t(D::WallList::Instance().highestId));
    // Reports the highest measure id, not a contact's, in keeping with CircHead, which returns the
    // first measure.
    case MaxCid:
        return value.SetInt(Steps::HighestMeasureId());
    case CycleCount:
    case StepCount:
        return value.SetInt(state.stepCount);
    case Ccount:
        return value.SetInt(state.contactCount);
    case Gravx:
    case Gravy:
    case Gravz:
        return value.SetFloat(state.gravity.Component(id - Gravx));
    case Grav:
        // Scripts count components from 1 and Component answers from 0: in three dimensions an
        // argument of 3 reads index 2, the same value as gravz.
        return value.SetFloat(state.gravity.Component(Component(request, 0, D::Axes)));
    case Maddr:
    case FindMeas:
        return value.SetPointer(Steps::FindMeasure(Identifier(arguments[0])), MeasureKind);
    case EStrain:
        return value.SetFloat(Steps::ContactStrainEnergy());
    case EBond:
        return value.SetFloat(Steps::BondStrainEnergy());
    case PreCycle:
        PrepareAndComputeTimestep();
        return value.SetInt(0);
    case ClumpHead:
        return value.SetPointer(Steps::FirstClump(), ClumpKind);
    case MaxClid:
        return value.SetInt(Steps::HighestClumpId());
    case FindBallId:
        return value.SetPointer(FindBallOf<D>(Identifier(arguments[0])), BallKind);
    case FindWallId:
        return value.SetPointer(FindWallOf<D>(Identifier(arguments[0])), WallKind);
    case BallNear2:
    case BallNear3:
        return value.SetPointer(Steps::NearestBall(arguments), BallKind);
    case ParPart:
        // Counted from 0, unlike a component: with 4 processes the range asked for is 0 to 3.
        return value.SetFloat(Par::State().coordinates[arguments[0].GetIntInRange(0, ProcessCount() - 1)]);
    case InRangeId:
        return InRange(request);
    default:
        break;
    }
    // Only the id decides here. The cell ids start at 1100, above the other runs, so their test
    // needs no upper bound; the brick test after it does not see them.
    if (id >= ThDtmax && id <= ThApplyDeltemp)
        GetThermal(request);
    else if (id >= CellXnum)
        GetCellSpace(request.value);
    else if (id >= MultiInstallBrick && id <= MultiPutCodeInExtra)
        GetBrick(request);
}

// Follows the order of Get, but hands SetThermal whatever the switch does not name. An id that
// helper has no case for is left without effect.
template <class D> void GeneralIntrinsicOf<D>::Set(IntrinsicRequest &request) {
    using namespace ModelIntrinsic;
    using namespace generalintrinsic;
    ModelState &state = ModelState::Instance();
    const DurvValue &value = request.value;
    if (double *real = StateRealOf(id)) {
        *real = value.GetFloat();
        return;
    }
    switch (id) {
    case Gravx:
    case Gravy:
    case Gravz:
        state.gravity.Component(id - Gravx) = value.GetFloat();
        return;
    case Grav:
        state.gravity.Component(Component(request, 0, D::Axes)) = value.GetFloat();
        return;
    // Handled here and not in SetThermal, because the flag lives in ModelState and must be
    // assignable when there is no thermal model.
    case ThMflag:
        state.mechanicalOn = Flag(value);
        return;
    case MultiBrickData:
    case MultiFBrickData:
        // Without a brick model the assignment is dropped before its arguments are converted, so
        // no range check takes place either.
        if (typename D::BrickModel *bricks = D::BrickModelSlot()) {
            const int32_t brick = Integer(request.arguments[0]);
            // The two arguments are the same pair that GetBrick uses to read the entry back. The
            // integer form also holds the assigned value to the limits of Integer, while the real
            // form takes it as it is.
            if (id == MultiBrickData)
                bricks->SetSharedInteger(brick, Integer(request.arguments[1]), Integer(value));
            else
                bricks->SetSharedReal(brick, Integer(request.arguments[1]), value.GetFloat());
        }
        return;
    default:
        SetThermal(request);
    }
}

template <class D> void GeneralIntrinsicOf<D>::GetCellSpace(DurvValue &value) const {
    using namespace generalintrinsic;
    const auto &grid = CellSpaceOf<D>::Instance().Grid();
    // With two axes this block is discarded at compile time, so the grid type of that dimension
    // needs neither nz nor low.z.
    if constexpr (D::Axes == 3) {
        if (id == CellZnum)
            return value.SetInt(grid.nz);
        if (id == CellZlow)
            return value.SetFloat(grid.low.z);
    }
    switch (id) {
    case CellXnum:
        return value.SetInt(grid.nx);
    case CellYnum:
        return value.SetInt(grid.ny);
    case CellSize:
        return value.SetFloat(grid.cellSize);
    case CellXlow:
        return value.SetFloat(grid.low.x);
    case CellYlow:
        return value.SetFloat(grid.low.y);
    }
}

template <class D> void GeneralIntrinsicOf<D>::GetThermal(IntrinsicRequest &request) {
    using namespace generalintrinsic;
    DurvValue &value = request.value;
    // Answered before the thermal model is fetched, since mechanicalOn belongs to ModelState and
    // can be read without one.
    if (id == ThMflag)
        return value.SetInt(ModelState::Instance().mechanicalOn);
    ThermalModel *thermal = CurrentThermalModel();
    // With no thermal model the request's value stays as the caller prepared it.
    if (thermal == nullptr)
        return;
    switch (id) {
    case ThDtmax:
        return value.SetFloat(thermal->maxTimestep);
    case ThFlag:
        return value.SetInt(thermal->thermalOn);
    case ThSafefac:
        return value.SetFloat(thermal->safetyFactor);
    case ThTdel:
        return value.SetFloat(thermal->timestep);
    case ThTime:
        return value.SetFloat(thermal->time);
    case ThApplyDeltemp:
        // The increments are applied by evaluating the intrinsic; the 0 is merely something to
        // return.
        thermal->ApplyPendingIncrements();
        return value.SetInt(0);
    }
}

// Covers the assignable thermal quantities. ThTdel and ThApplyDeltemp have no case, in line with
// their read-only rows, and ThMflag has been dealt with in Set.
template <class D> void GeneralIntrinsicOf<D>::SetThermal(IntrinsicRequest &request) {
    using namespace generalintrinsic;
    ThermalModel *thermal = CurrentThermalModel();
    if (thermal == nullptr)
        return;
    const DurvValue &value = request.value;
    switch (id) {
    case ThDtmax:
        thermal->maxTimestep = value.GetFloat();
        return;
    case ThFlag:
        thermal->thermalOn = ModelIntrinsic::Flag(value);
        return;
    case ThSafefac:
        thermal->safetyFactor = value.GetFloat();
        return;
    case ThTime:
        thermal->time = value.GetFloat();
        return;
    }
}

// Each case needs the brick model, so the one null check at the top serves them all; without a
// model no argument is converted and the value is left as it came.
template <class D> void GeneralIntrinsicOf<D>::GetBrick(IntrinsicRequest &request) {
    using namespace generalintrinsic;
    using namespace ModelIntrinsic;
    typename D::BrickModel *bricks = D::BrickModelSlot();
    if (bricks == nullptr)
        return;
    DurvValue &value = request.value;
    const DurvValue *arguments = request.arguments;
    switch (id) {
    case MultiInstallBrick:
        bricks->InstallBrick(Integer(arguments[0]), arguments[1].ToString());
        return value.SetInt(0);
    case MultiTotBrick:
        return value.SetInt(bricks->CellCount());
    case MultiTotProc:
        return value.SetInt(bricks->processorCount);
    case MultiThisProc:
        return value.SetInt(bricks->ownRank);
    case MultiRootProc:
        return value.SetInt(bricks->root);
    case MultiNumProc:
        return value.SetInt(bricks->CellProcessor(Integer(arguments[0])));
    case MultiBrickData:
        return value.SetInt(bricks->SharedInteger(Integer(arguments[0]), Integer(arguments[1])));
    case MultiBrickType:
        return value.SetInt(bricks->CellKind(Integer(arguments[0])));
    case MultiFBrickData:
        return value.SetFloat(bricks->SharedReal(Integer(arguments[0]), Integer(arguments[1])));
    case MultiPutCodeInExtra:
        Steps::PutCodeInExtra(*bricks, arguments[0]);
        return value.SetInt(0);
    }
}

// Looks up the range, restricts the object's kind, checks that a non-null object is live and then
// asks the dimension's step. An unknown range name raises before the object is looked at.
template <class D> void GeneralIntrinsicOf<D>::InRange(IntrinsicRequest &request) {
    using namespace generalintrinsic;
    const String name = request.arguments[0].ToString();
    const Range *range = NamedRanges::Find(name);
    if (range == nullptr)
        throw TVRExcept(FormatMessageArgs(RangeNotFound.Text(), name.Text()).Text());
    const DurvValue &object = request.arguments[1];
    // These are the kinds that RangeHolds can cast. A value of another kind, a measure pointer for
    // one, ends in the pointer conversion error.
    switch (object.kind) {
    case BallKind:
    case WallKind:
    case ContactKindCode:
    case ClumpKind:
    case OldWallKind:
        break;
    default:
        throw DurvExcept(DurvTexts::BadPointerConversion);
    }
    void *target = object.GetPointer(object.kind);
    // Object raises on null, yet a null pointer has to reach RangeHolds, which accepts it, so null
    // skips the check. A pointer to an object no longer live raises bad argument 2, from index 1.
    // The char type only serves to get the address back.
    if (target != nullptr)
        target = &ModelIntrinsic::Object<char>(request, object.kind, *this, 1);
    request.value.SetInt(Steps::RangeHolds(*range, target, object.kind) ? 1 : 0);
}
