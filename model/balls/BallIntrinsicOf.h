/*
 * Lets DURV read and assign the quantities of a ball through one class template for both
 * dimensions. Each row of a table becomes one intrinsic object that serves its own id. Get and Set
 * resolve the ball from the first argument, then offer the id to one lookup after another: vector
 * component, plain real (Get only), fixity flag, then a switch, with the thermal reservoir last. A
 * lookup answers null for an id that is not its own, and that null passes control on. Whatever
 * depends on the dimension's kind of rotation is left to BallIntrinsicSteps.
 */
#pragma once

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvValue.h"
#include "model/balls/BallList.h"
#include "model/balls/BallPropertyCommandOf.h"
#include "model/bodies/ModelKind.h"
#include "model/intrinsics/ModelIntrinsic.h"
#include "model/thermal/BallThermal.h"
#include "model/thermal/ThermalModel.h"

#include <cstdint>
#include <memory>

namespace ballintrinsic {

inline const char *const Category = "GRN Ball DURV Intrinsic";

// The order carries meaning: a lookup takes the component as the id minus the first id of its
// group, so x, y and z must stay consecutive. BXvel is 2021 and BYvel 2022, which gives component
// 1. The explicit values pin the ids after each gap: BCllist comes out as 2064 and BExtra is set
// to 2066, so one id added between them fits, and a second would collide with BExtra.
enum BallId : int32_t {
    BNext = 2000,
    BClist,
    BCtype = 2003,
    BXfix,
    BYfix,
    BZfix,
    BVfix,
    BRxfix,
    BRyfix,
    BRzfix,
    BRfix,
    BId,
    BX,
    BY,
    BZ,
    BVpos,
    BUx,
    BUy,
    BUz,
    BVu,
    BXvel,
    BYvel,
    BZvel,
    BVvel,
    BRxvel,
    BRyvel,
    BRzvel,
    BRvel,
    BXfob,
    BYfob,
    BZfob,
    BVfob,
    BXfap,
    BYfap,
    BZfap,
    BVfap,
    BXmom,
    BYmom,
    BZmom,
    BMom,
    BRad,
    BMass,
    BRealmass,
    BMoi,
    BDens,
    BKn,
    BKs,
    BShearmod,
    BPoiss,
    BFric,
    BEx,
    DelBall,
    BColor,
    BXmap,
    BYmap,
    BZmap,
    BMap,
    BShared,
    BType,
    BRot,
    BDamp,
    BRealmoi,
    BClump,
    BCllist,
    BExtra = 2066,
    BStress,
    BVrvel,
    BVmom,
    BVmap,
    BVrfix,
    BXdisp,
    BYdisp,
    BZdisp,
    BVdisp,
    BDelete,
    BThexp,
    BThfix,
    BThpob,
    BThpsrc,
    BThsheat,
    BThtemp,
    BThdeltemp,
    BPerflag,
    BPerBall,
};

// After the id come the argument count, the read-only mark and the dimension. Dimension 3 marks
// rows such as b_zvel, 2 the single-valued rotations of the plane such as b_rvel, and 0 the rows
// for both. Set makes no read-only test of its own, so a quantity that must not be assigned
// depends on its mark here.
inline const ModelIntrinsicRow Rows[] = {
    {"b_next", BNext, 1, 1, 0},
    {"b_clist", BClist, 1, 1, 0},
    {"b_ctype", BCtype, 1, 1, 0},
    {"b_xfix", BXfix, 1, 0, 0},
    {"b_yfix", BYfix, 1, 0, 0},
    {"b_zfix", BZfix, 1, 0, 3},
    {"b_vfix", BVfix, 2, 0, 0},
    {"b_rxfix", BRxfix, 1, 0, 3},
    {"b_ryfix", BRyfix, 1, 0, 3},
    {"b_rzfix", BRzfix, 1, 0, 3},
    {"b_rfix", BRfix, 1, 0, 2},
    {"b_id", BId, 1, 1, 0},
    {"b_x", BX, 1, 1, 0},
    {"b_y", BY, 1, 1, 0},
    {"b_z", BZ, 1, 1, 3},
    {"b_vpos", BVpos, 2, 1, 0},
    {"b_ux", BUx, 1, 0, 0},
    {"b_uy", BUy, 1, 0, 0},
    {"b_uz", BUz, 1, 0, 3},
    {"b_vu", BVu, 2, 0, 0},
    {"b_xvel", BXvel, 1, 0, 0},
    {"b_yvel", BYvel, 1, 0, 0},
    {"b_zvel", BZvel, 1, 0, 3},
    {"b_vvel", BVvel, 2, 0, 0},
    {"b_rxvel", BRxvel, 1, 0, 3},
    {"b_ryvel", BRyvel, 1, 0, 3},
    {"b_rzvel", BRzvel, 1, 0, 3},
    {"b_rvel", BRvel, 1, 0, 2},
    {"b_xfob", BXfob, 1, 1, 0},
    {"b_yfob", BYfob, 1, 1, 0},
    {"b_zfob", BZfob, 1, 1, 3},
    {"b_vfob", BVfob, 2, 1, 0},
    {"b_xfap", BXfap, 1, 0, 0},
    {"b_yfap", BYfap, 1, 0, 0},
    {"b_zfap", BZfap, 1, 0, 3},
    {"b_vfap", BVfap, 2, 0, 0},
    {"b_xmom", BXmom, 1, 1, 3},
    {"b_ymom", BYmom, 1, 1, 3},
    {"b_zmom", BZmom, 1, 1, 3},
    {"b_mom", BMom, 1, 1, 2},
    {"b_rad", BRad, 1, 0, 0},
    {"b_mass", BMass, 1, 1, 0},
    {"b_realmass", BRealmass, 1, 1, 0},
    {"b_moi", BMoi, 1, 1, 0},
    {"b_dens", BDens, 1, 0, 0},
    {"b_kn", BKn, 1, 0, 0},
    {"b_ks", BKs, 1, 0, 0},
    {"b_shearmod", BShearmod, 1, 0, 0},
    {"b_poiss", BPoiss, 1, 0, 0},
    {"b_fric", BFric, 1, 0, 0},
    {"b_ex", BEx, 1, 0, 0},
    {"del_ball", DelBall, 1, 1, 0},
    {"b_color", BColor, 1, 0, 0},
    {"b_xmap", BXmap, 1, 0, 3},
    {"b_ymap", BYmap, 1, 0, 3},
    {"b_zmap", BZmap, 1, 0, 3},
    {"b_map", BMap, 1, 0, 2},
    {"b_shared", BShared, 1, 1, 0},
    {"b_type", BType, 1, 1, 0},
    {"b_rot", BRot, 1, 0, 2},
    {"b_damp", BDamp, 1, 0, 0},
    {"b_realmoi", BRealmoi, 1, 1, 0},
    {"b_clump", BClump, 1, 1, 0},
    {"b_cllist", BCllist, 1, 1, 0},
    {"b_extra", BExtra, 2, 0, 0},
    {"b_stress", BStress, 2, 1, 0},
    {"b_vrvel", BVrvel, 2, 0, 3},
    {"b_vmom", BVmom, 2, 1, 3},
    {"b_vmap", BVmap, 2, 0, 3},
    {"b_vrfix", BVrfix, 2, 0, 3},
    {"b_xdisp", BXdisp, 1, 0, 0},
    {"b_ydisp", BYdisp, 1, 0, 0},
    {"b_zdisp", BZdisp, 1, 0, 3},
    {"b_vdisp", BVdisp, 2, 0, 0},
    {"b_delete", BDelete, 1, 1, 0},
    {"b_thexp", BThexp, 1, 0, 0},
    {"b_thfix", BThfix, 1, 0, 0},
    {"b_thpob", BThpob, 1, 1, 0},
    {"b_thpsrc", BThpsrc, 1, 0, 0},
    {"b_thsheat", BThsheat, 1, 0, 0},
    {"b_thtemp", BThtemp, 1, 0, 0},
    {"b_thdeltemp", BThdeltemp, 1, 0, 0},
    {"b_perflag", BPerflag, 1, 1, 0},
    {"b_perBall", BPerBall, 1, 1, 0},
};

// A quantity of the ball read or assigned by component: the `count` ids from `first` name the
// components, the id `byIndex` (0 for none) takes the component as argument 2.
template <class Field> struct VectorAccess {
    int32_t first;
    int32_t count;
    int32_t byIndex;
    // Yields a reference into the ball, so the address taken from it serves reading in Get and
    // writing in Set alike.
    Field field;
};

// A radius assigned as it is, through the PROPERTY command's steps.
struct AssignedRadius {
    double radius;
    // Overwrites the target instead of adding to it and ignores the vector, so the result is the
    // same whatever is passed there.
    template <class Vector> void Apply(double &target, const Vector &) const { target = radius; }
};

// "b_stress": fills the array of argument 2, at least N x N, with sigma ij at (i, j); answers 1.
template <int N> void FillStress(IntrinsicRequest &request, const double (&sigma)[N][N]) {
    DurvArray &array = DurvArray::FromValue(request.arguments[1]);
    // Both checks come before the first write, so a refused array keeps its contents. The second
    // dimension's size is asked for once the array is known to have two.
    if (array.Dimensions() != 2)
        throw DurvExcept(DurvTexts::BadArrayDimension);
    // A larger array is accepted: with N = 3, a 4 x 5 array gets its leading 3 x 3 elements filled
    // and keeps the others, while a 3 x 2 array is refused.
    if (array.DimSize(0) < N || array.DimSize(1) < N)
        throw DurvExcept(DurvTexts::ArrayTooSmall);
    for (int32_t i = 0; i < N; ++i) {
        for (int32_t j = 0; j < N; ++j) {
            const int32_t indices[2] = {i, j};
            array.ElementAt(2, indices).SetFloat(sigma[i][j]);
        }
    }
    request.value.SetInt(1);
}

} // namespace ballintrinsic

// What the ball intrinsics do their own way in a dimension, defined beside the dimension's handlers:
//   static double *Rotation(Ball &, int32_t id, const IntrinsicRequest &)  spin, moment, applied
//                                         moment (and the plane's angle) by id, or null
//   static uint8_t *SpinFixity(Ball &, int32_t id, const IntrinsicRequest &, int32_t &axis)
//                                         the rotation fixity an id names, or null
//   static void FixClump(Ball &, bool rotation, int32_t axis, uint8_t flag)   the clump's fixity
//   static void AverageClumpDamping(Ball &)
//   static double NetPower(const BallThermal &, const Ball &)
//   static void Stress(const Ball &, IntrinsicRequest &)                    "b_stress"
//   static void Delete(Ball &)                                             "del_ball", "b_delete"
template <class D> struct BallIntrinsicSteps;

// Every quantity of a ball of the dimension (ids 2000 to 2085); the first argument is the ball.
template <class D> class BallIntrinsicOf : public DurvIntrinsic {
public:
    using Ball = typename D::Ball;
    using Steps = BallIntrinsicSteps<D>;

    // The dimension is handed on to the base, not tested here, and MakeGroup skips no row, so each
    // dimension's group holds the whole table.
    BallIntrinsicOf(const ModelIntrinsicRow &row, const char *argumentKinds)
        : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, argumentKinds,
                        ballintrinsic::Category, row.dimension) {}

    // Builds the group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup() {
        using namespace ballintrinsic;
        IntrinsicGroup group;
        for (const ModelIntrinsicRow &row : Rows)
            group.push_back(std::make_unique<BallIntrinsicOf>(row, row.id == BStress ? "va" : ""));
        return group;
    }

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    double *Component(Ball &ball, const IntrinsicRequest &request) const;
    const double *Real(const Ball &ball) const;
    uint8_t *Fixity(Ball &ball, const IntrinsicRequest &request, bool &rotation, int32_t &axis) const;
    void SetFixity(Ball &ball, bool rotation, int32_t axis, uint8_t *flag, const DurvValue &value) const;
    void GetThermal(const Ball &ball, DurvValue &value) const;
    void SetThermal(Ball &ball, const DurvValue &value) const;
};

// Returns the address of the component the id names, or null. An id of the x, y, z kind gives the
// component by its offset; a by-index id reads it from argument 2, with the number of axes passed
// along as the limit.
template <class D> double *BallIntrinsicOf<D>::Component(Ball &ball, const IntrinsicRequest &request) const {
    using namespace ballintrinsic;
    using Vector = typename D::Vector;
    using Access = VectorAccess<Vector &(*)(Ball &)>;
    static const Access Vectors[] = {
        {BX, D::Axes, BVpos, [](Ball &b) -> Vector & { return b.Position(); }},
        {BUx, D::Axes, BVu, [](Ball &b) -> Vector & { return b.MapShift(); }},
        {BXvel, D::Axes, BVvel, [](Ball &b) -> Vector & { return b.Velocity(); }},
        {BXfob, D::Axes, BVfob, [](Ball &b) -> Vector & { return b.Force(); }},
        {BXfap, D::Axes, BVfap, [](Ball &b) -> Vector & { return b.AppliedForce(); }},
        {BXdisp, D::Axes, BVdisp, [](Ball &b) -> Vector & { return b.Displacement(); }},
    };
    // With two axes the velocity entry covers 2021 and 2022, so 2023, b_zvel, matches no entry and
    // goes on to Rotation.
    for (const Access &access : Vectors) {
        if (id >= access.first && id < access.first + access.count)
            return &access.field(ball).Component(id - access.first);
        if (id == access.byIndex)
            return &access.field(ball).Component(ModelIntrinsic::Component(request, 1, D::Axes));
    }
    return Steps::Rotation(ball, id, request);
}

// The ball's real quantities read as they are; their assignments have side effects of their own.
template <class D> const double *BallIntrinsicOf<D>::Real(const Ball &ball) const {
    using namespace ballintrinsic;
    switch (id) {
    case BRad:
        return &ball.Radius();
    // The scaled mass and inertia answer b_mass and b_moi, the unscaled ones b_realmass and
    // b_realmoi. Set has no case for these four.
    case BMass:
        return &ball.ScaledMass();
    case BRealmass:
        return &ball.Mass();
    case BMoi:
        return &ball.ScaledInertia();
    case BRealmoi:
        return &ball.Inertia();
    case BDens:
        return &ball.density;
    case BKn:
        return &ball.kn;
    case BKs:
        return &ball.ks;
    case BShearmod:
        return &ball.Rare().shearModulus;
    case BPoiss:
        return &ball.Rare().poisson;
    case BFric:
        return &ball.friction;
    case BDamp:
        return &ball.Damping();
    default:
        return nullptr;
    }
}

// The fixity flag an id names, with its rotation or translation and its axis; null for other ids.
template <class D>
uint8_t *BallIntrinsicOf<D>::Fixity(Ball &ball, const IntrinsicRequest &request, bool &rotation,
                                    int32_t &axis) const {
    using namespace ballintrinsic;
    // Both outputs count only when the result is not null: for an id that names no fixity,
    // rotation ends up true and the axis may never have been set.
    rotation = false;
    if ((id >= BXfix && id < BXfix + D::Axes) || id == BVfix) {
        axis = id == BVfix ? ModelIntrinsic::Component(request, 1, D::Axes) : id - BXfix;
        return &ball.VelocityFixed()[axis];
    }
    rotation = true;
    return Steps::SpinFixity(ball, id, request, axis);
}

// An id that a lookup answers never reaches the switch, so a new quantity needs a case there only
// when no lookup covers it.
template <class D> void BallIntrinsicOf<D>::Get(IntrinsicRequest &request) {
    using namespace ballintrinsic;
    Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this);
    DurvValue &value = request.value;
    if (const double *component = Component(ball, request))
        return value.SetFloat(*component);
    if (const double *real = Real(ball))
        return value.SetFloat(*real);
    bool rotation;
    int32_t axis;
    if (const uint8_t *flag = Fixity(ball, request, rotation, axis))
        return value.SetInt(*flag);
    switch (id) {
    case BNext:
        // The next ball gets the kind code that the argument came with, not a fixed one, so a loop
        // over b_next keeps passing the same kind.
        return value.SetPointer(D::BallList::Next(&ball), request.arguments[0].kind);
    case BClist:
        return value.SetPointer(static_cast<void *>(ball.contacts), ContactKindCode);
    case BCtype:
        return value.SetInt(ball.hertz);
    case BId:
        return value.SetInt(ball.id);
    case BEx:
        return value.Assign(ball.Rare().durvValue);
    case DelBall:
    case BDelete:
        // Frees the ball, so nothing after this may read it: the answer is a constant, and the
        // lookups above ran while the ball still existed.
        Steps::Delete(ball);
        return value.SetInt(0);
    case BColor:
        return value.SetInt(ball.color);
    case BShared:
        return value.SetInt(ball.image != nullptr ? 1 : 0);
    case BType:
        return value.SetInt(ball.KindField() == BallKind ? 0 : 1);
    case BClump:
        return value.SetPointer(static_cast<void *>(ball.clump), ClumpKind);
    case BCllist:
        return value.SetPointer(static_cast<void *>(ball.nextInClump), BallKind);
    case BExtra:
        return value.Assign(ModelIntrinsic::Extra(ball.ExtraValues(), request.arguments[1]));
    case BStress:
        return Steps::Stress(ball, request);
    case BPerflag:
        return value.SetInt(ball.periodicFlags);
    case BPerBall:
        return value.SetPointer(static_cast<void *>(ball.images), request.arguments[0].kind);
    default:
        GetThermal(ball, value);
    }
}

// Stores first and follows up second: the mass, contact and clump steps are handed the ball alone,
// so they can see a new value only once it is stored there.
template <class D> void BallIntrinsicOf<D>::Set(IntrinsicRequest &request) {
    using namespace ballintrinsic;
    Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this);
    const DurvValue &value = request.value;
    if (double *component = Component(ball, request)) {
        *component = value.GetFloat();
        if (id >= BXvel && id <= BZvel)
            NotifyBallVelocities();
        else if (id >= BXdisp && id <= BVdisp)
            NotifyBallDisplacements();
        return;
    }
    bool rotation;
    int32_t axis;
    if (uint8_t *flag = Fixity(ball, request, rotation, axis))
        return SetFixity(ball, rotation, axis, flag, value);
    switch (id) {
    case BRad:
        ballproperty::SetRadius<D>(ball, AssignedRadius{value.GetFloat()});
        return NotifyBallsChanged();
    case BDens:
        ball.density = value.GetFloat();
        // The mass is kept beside the density, so storing a density without this step would leave
        // the old mass in use.
        return ball.SetMassFromDensity();
    case BKn:
        ball.kn = value.GetFloat();
        // Contacts answer Kn() themselves, so a ball's new stiffness has to be carried over to
        // them; the same call follows the other contact properties below.
        return UpdateContactProperties(ball);
    case BKs:
        ball.ks = value.GetFloat();
        return UpdateContactProperties(ball);
    case BShearmod:
        ball.MakeRare().shearModulus = value.GetFloat();
        return UpdateContactProperties(ball);
    case BPoiss:
        ball.MakeRare().poisson = value.GetFloat();
        return UpdateContactProperties(ball);
    case BFric:
        ball.friction = value.GetFloat();
        return UpdateContactProperties(ball);
    case BEx:
        return ball.MakeRare().durvValue.Assign(value);
    case BColor:
        ball.color = uint8_t(ModelIntrinsic::Integer(value));
        return NotifyBallsChanged();
    case BDamp:
        ball.Damping() = value.GetFloat();
        return Steps::AverageClumpDamping(ball);
    case BExtra:
        // The same Extra call as in Get picks the slot, so argument 2 means the same when reading
        // and when assigning.
        return ModelIntrinsic::Extra(ball.ExtraValues(), request.arguments[1]).Assign(value);
    default:
        SetThermal(ball, value);
    }
}

// The flag pointer must be the one Fixity returned together with this rotation and axis, or the
// clump and the ball would change different degrees of freedom.
template <class D>
void BallIntrinsicOf<D>::SetFixity(Ball &ball, bool rotation, int32_t axis, uint8_t *flag,
                                   const DurvValue &value) const {
    const uint8_t fixed = ModelIntrinsic::Flag(value);
    // The clump takes the assigned flag, as "fix" and "free" give it: freeing a member frees its clump.
    Steps::FixClump(ball, rotation, axis, fixed);
    *flag = fixed;
}

template <class D> void BallIntrinsicOf<D>::GetThermal(const Ball &ball, DurvValue &value) const {
    using namespace ballintrinsic;
    const BallThermal *reservoir = ball.thermal;
    // Without a thermal model, or for a ball without a reservoir, the value keeps what it held
    // when Get was called, and no error is raised here. An id without a case below ends the same
    // way.
    if (CurrentThermalModel() == nullptr || reservoir == nullptr)
        return;
    switch (id) {
    case BThexp:
        return value.SetFloat(reservoir->expansion);
    case BThfix:
        return value.SetInt(reservoir->fixed);
    case BThpob:
        // The one thermal quantity worked out on request instead of read from a field; SetThermal
        // has no case for it.
        return value.SetFloat(Steps::NetPower(*reservoir, ball));
    case BThpsrc:
        return value.SetFloat(reservoir->source);
    case BThsheat:
        return value.SetFloat(reservoir->specificHeat);
    case BThtemp:
        return value.SetFloat(reservoir->temperature);
    case BThdeltemp:
        return value.SetFloat(reservoir->increment);
    }
}

template <class D> void BallIntrinsicOf<D>::SetThermal(Ball &ball, const DurvValue &value) const {
    using namespace ballintrinsic;
    BallThermal *reservoir = ball.thermal;
    // The assignment is dropped without an error in this case, so the thermal model and the ball's
    // reservoir must exist before values are assigned.
    if (CurrentThermalModel() == nullptr || reservoir == nullptr)
        return;
    switch (id) {
    case BThexp:
        reservoir->expansion = value.GetFloat();
        return;
    case BThfix:
        reservoir->fixed = ModelIntrinsic::Flag(value);
        return;
    case BThpsrc:
        reservoir->source = value.GetFloat();
        return;
    case BThsheat:
        reservoir->specificHeat = value.GetFloat();
        return;
    case BThtemp:
        reservoir->temperature = value.GetFloat();
        return;
    case BThdeltemp:
        // Stores the increment by itself; the temperature is not changed here.
        reservoir->increment = value.GetFloat();
        return;
    }
}
