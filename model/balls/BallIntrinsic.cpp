#include "model/balls/BallIntrinsic.h"

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"

namespace {

const char *const Category = "GRN Ball DURV Intrinsic";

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

const ModelIntrinsicRow Rows[] = {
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

// A vector quantity of the ball read or assigned by component: the x, y, z intrinsics name the
// component, the "v" intrinsics take it as argument 2.
struct VectorAccess {
    int32_t first;   // id of the x intrinsic
    int32_t byIndex; // id of the "v" intrinsic, or 0
    Vector3D &(*field)(Ball &);
};

const VectorAccess Vectors[] = {
    {BX, BVpos, [](Ball &b) -> Vector3D & { return b.Position(); }},
    {BUx, BVu, [](Ball &b) -> Vector3D & { return b.mapShift; }},
    {BXvel, BVvel, [](Ball &b) -> Vector3D & { return b.velocity; }},
    {BRxvel, BVrvel, [](Ball &b) -> Vector3D & { return b.spin; }},
    {BXfob, BVfob, [](Ball &b) -> Vector3D & { return b.force; }},
    {BXfap, BVfap, [](Ball &b) -> Vector3D & { return b.appliedForce; }},
    {BXmom, BVmom, [](Ball &b) -> Vector3D & { return b.moment; }},
    {BXmap, BVmap, [](Ball &b) -> Vector3D & { return b.appliedMoment; }},
    {BXdisp, BVdisp, [](Ball &b) -> Vector3D & { return b.displacement; }},
};

// The vector and component an id reaches, or null.
double *VectorComponent(Ball &ball, int32_t id, const IntrinsicRequest &request) {
    for (const VectorAccess &access : Vectors) {
        if (id >= access.first && id < access.first + 3)
            return &access.field(ball).Component(id - access.first);
        if (id == access.byIndex)
            return &access.field(ball).Component(ModelIntrinsic::Component(request, 1));
    }
    return nullptr;
}

// The ball's real quantities read as they are; their assignments have side effects of their own.
struct BallReal {
    int32_t id;
    double Ball::*field;
    double BodyRare::*rareField;
};

const BallReal BallReals[] = {
    {BRad, &Ball::radius, nullptr},
    {BMass, &Ball::scaledMass, nullptr},
    {BRealmass, &Ball::mass, nullptr},
    {BMoi, &Ball::scaledInertia, nullptr},
    {BRealmoi, &Ball::inertia, nullptr},
    {BDens, &Ball::density, nullptr},
    {BKn, &Ball::kn, nullptr},
    {BKs, &Ball::ks, nullptr},
    {BShearmod, nullptr, &BodyRare::shearModulus},
    {BPoiss, nullptr, &BodyRare::poisson},
    {BFric, &Ball::friction, nullptr},
    {BDamp, &Ball::damping, nullptr},
};

const double *RealOf(const Ball &ball, int32_t id) {
    for (const BallReal &real : BallReals)
        if (real.id == id)
            return real.field != nullptr ? &(ball.*real.field) : &(ball.Rare().*real.rareField);
    return nullptr;
}

bool IsVelocityComponent(int32_t id) { return id >= BXvel && id <= BZvel; }
bool IsDisplacement(int32_t id) { return id >= BXdisp && id <= BVdisp; }

// The fixity flag an id names: rotation or translation, and the component.
bool FixityOf(int32_t id, const IntrinsicRequest &request, bool &rotation, int32_t &component) {
    if ((id >= BXfix && id <= BZfix) || id == BVfix) {
        rotation = false;
        component = id == BVfix ? ModelIntrinsic::Component(request, 1) : id - BXfix;
        return true;
    }
    if ((id >= BRxfix && id <= BRzfix) || id == BVrfix) {
        rotation = true;
        component = id == BVrfix ? ModelIntrinsic::Component(request, 1) : id - BRxfix;
        return true;
    }
    return false;
}

void SetRadius(Ball &ball, double radius) {
    RefuseUnboundedBall(ball.Position(), radius);
    ball.UnmapFromCells();
    ball.radius = radius;
    ball.SetMassFromDensity();
    if (ball.MapToCells())
        CellSpace::Instance().RemapAll();
    ball.DetectContacts();
    NotifyBallsChanged();
}

} // namespace

BallIntrinsic::BallIntrinsic(const ModelIntrinsicRow &row, const char *argumentKinds)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, argumentKinds, Category,
                    row.dimension) {}

IntrinsicGroup MakeBallIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<BallIntrinsic>(row, row.id == BStress ? "va" : ""));
    return group;
}

void DeleteBallNow(Ball &ball) {
    RefuseBallDeletionInContactCallback();
    // A master's images go with it, and an image leaves its master's chain, so that no chain keeps
    // a deleted ball or loses the images it held.
    if (ball.IsChainedImage())
        ball.LeaveImageChain();
    ball.DeleteImages();
    ball.Remove();
    delete &ball;
    NotifyBallsChanged();
}

void BallIntrinsic::Get(IntrinsicRequest &request) {
    Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this);
    DurvValue &value = request.value;
    if (const double *component = VectorComponent(ball, id, request))
        return value.SetFloat(*component);
    if (const double *real = RealOf(ball, id))
        return value.SetFloat(*real);
    bool rotation;
    int32_t component;
    if (FixityOf(id, request, rotation, component))
        return value.SetInt(rotation ? ball.spinFixed[component] : ball.velocityFixed[component]);
    switch (id) {
    case BNext:
        return value.SetPointer(BallList::Next(&ball), request.arguments[0].kind);
    case BClist:
        return value.SetPointer(ball.contacts, ContactKindCode);
    case BCtype:
        return value.SetInt(ball.hertz);
    case BId:
        return value.SetInt(ball.id);
    case BEx:
        return value.Assign(ball.Rare().durvValue);
    case DelBall:
    case BDelete:
        DeleteBallNow(ball);
        return value.SetInt(0);
    case BColor:
        return value.SetInt(ball.color);
    case BShared:
        return value.SetInt(ball.image != nullptr ? 1 : 0);
    case BType:
        return value.SetInt(ball.kind == BallKind ? 0 : 1);
    case BClump:
        return value.SetPointer(static_cast<void *>(ball.clump), ClumpKind);
    case BCllist:
        return value.SetPointer(static_cast<void *>(ball.nextInClump), BallKind);
    case BExtra:
        return value.Assign(ModelIntrinsic::Extra(ball.ExtraValues(), request.arguments[1]));
    case BStress:
        return Stress(ball, request);
    case BPerflag:
        return value.SetInt(ball.periodicFlags);
    case BPerBall:
        return value.SetPointer(static_cast<void *>(ball.images), request.arguments[0].kind);
    default:
        GetThermal(ball, value);
    }
}

void BallIntrinsic::Set(IntrinsicRequest &request) {
    Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this);
    const DurvValue &value = request.value;
    if (double *component = VectorComponent(ball, id, request)) {
        *component = value.GetFloat();
        if (IsVelocityComponent(id))
            NotifyBallVelocities();
        else if (IsDisplacement(id))
            NotifyBallDisplacements();
        return;
    }
    bool rotation;
    int32_t component;
    if (FixityOf(id, request, rotation, component))
        return SetFixity(ball, rotation, component, value);
    switch (id) {
    case BRad:
        return SetRadius(ball, value.GetFloat());
    case BDens:
        ball.density = value.GetFloat();
        return ball.SetMassFromDensity();
    case BKn:
        ball.kn = value.GetFloat();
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
        ball.damping = value.GetFloat();
        if (ball.clump != nullptr)
            ball.clump->AverageDamping();
        return;
    case BExtra:
        return ModelIntrinsic::Extra(ball.ExtraValues(), request.arguments[1]).Assign(value);
    default:
        SetThermal(ball, value);
    }
}

void BallIntrinsic::SetFixity(Ball &ball, bool rotation, int32_t component, const DurvValue &value) const {
    const uint8_t flag = ModelIntrinsic::Flag(value);
    // The clump takes the assigned flag, as "fix" and "free" give it: freeing a member frees its clump.
    if (ball.clump != nullptr)
        ball.clump->SetFix(rotation ? component + 4 : component + 1, flag);
    (rotation ? ball.spinFixed : ball.velocityFixed)[component] = flag;
}

void BallIntrinsic::GetThermal(const Ball &ball, DurvValue &value) const {
    const BallThermal *reservoir = ball.thermal;
    if (CurrentThermalModel() == nullptr || reservoir == nullptr)
        return;
    switch (id) {
    case BThexp:
        return value.SetFloat(reservoir->expansion);
    case BThfix:
        return value.SetInt(reservoir->fixed);
    case BThpob:
        return value.SetFloat(reservoir->NetPower(ball));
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

void BallIntrinsic::SetThermal(Ball &ball, const DurvValue &value) const {
    BallThermal *reservoir = ball.thermal;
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
        reservoir->increment = value.GetFloat();
        return;
    }
}

void BallIntrinsic::Stress(const Ball &ball, IntrinsicRequest &request) const {
    DurvArray &array = DurvArray::FromValue(request.arguments[1]);
    if (array.Dimensions() != 2)
        throw DurvExcept(DurvTexts::BadArrayDimension);
    if (array.DimSize(0) < 3 || array.DimSize(1) < 3)
        throw DurvExcept(DurvTexts::ArrayTooSmall);
    double sigma[3][3];
    ball.Stress(sigma);
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            const int32_t indices[2] = {i, j};
            array.ElementAt(2, indices).SetFloat(sigma[i][j]);
        }
    }
    request.value.SetInt(1);
}
