#include "model/clumps/ClumpIntrinsic.h"

#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"

namespace {

const char *const Category = "GRN Clump DURV Intrinsic";

enum ClumpId : int32_t {
    ClAdd = 6000,
    ClRel,
    ClId,
    ClNext,
    ClList,
    ClX,
    ClY,
    ClZ,
    ClPos,
    ClXfob,
    ClYfob,
    ClZfob,
    ClVfob,
    ClExtra,
    ClVpos,
    ClXvel,
    ClYvel,
    ClZvel,
    ClVvel,
    ClRxvel,
    ClRyvel,
    ClRzvel,
    ClRvel,
    ClVrvel,
    ClMom,
    ClXmom,
    ClYmom,
    ClZmom,
    ClVmom,
};

const ModelIntrinsicRow Rows[] = {
    {"cl_add", ClAdd, 2, 1, 0},     {"cl_rel", ClRel, 2, 1, 0},     {"cl_id", ClId, 1, 1, 0},
    {"cl_next", ClNext, 1, 1, 0},   {"cl_list", ClList, 1, 1, 0},   {"cl_x", ClX, 1, 1, 0},
    {"cl_y", ClY, 1, 1, 0},         {"cl_z", ClZ, 1, 1, 3},         {"cl_pos", ClPos, 2, 1, 0},
    {"cl_xfob", ClXfob, 1, 1, 0},   {"cl_yfob", ClYfob, 1, 1, 0},   {"cl_zfob", ClZfob, 1, 1, 3},
    {"cl_vfob", ClVfob, 2, 1, 0},   {"cl_extra", ClExtra, 2, 0, 0}, {"cl_vpos", ClVpos, 2, 1, 0},
    {"cl_xvel", ClXvel, 1, 0, 0},   {"cl_yvel", ClYvel, 1, 0, 0},   {"cl_zvel", ClZvel, 1, 0, 3},
    {"cl_vvel", ClVvel, 2, 0, 0},   {"cl_rxvel", ClRxvel, 1, 0, 3}, {"cl_ryvel", ClRyvel, 1, 0, 3},
    {"cl_rzvel", ClRzvel, 1, 0, 3}, {"cl_rvel", ClRvel, 1, 0, 2},   {"cl_vrvel", ClVrvel, 2, 0, 3},
    {"cl_mom", ClMom, 1, 1, 2},     {"cl_xmom", ClXmom, 1, 1, 3},   {"cl_ymom", ClYmom, 1, 1, 3},
    {"cl_zmom", ClZmom, 1, 1, 3},   {"cl_vmom", ClVmom, 2, 1, 3},
};

// A vector of the clump by component: the x, y, z intrinsics name it, the "v" intrinsics (two for
// the position) take it as argument 2.
struct VectorAccess {
    int32_t first;
    int32_t byIndex;
    int32_t alsoByIndex;
    Vector3D Clump::*field;
};

const VectorAccess Vectors[] = {
    {ClX, ClPos, ClVpos, &Clump::centre},  {ClXfob, ClVfob, 0, &Clump::force},
    {ClXvel, ClVvel, 0, &Clump::velocity}, {ClRxvel, ClVrvel, 0, &Clump::spin},
    {ClXmom, ClVmom, 0, &Clump::moment},
};

double *VectorComponent(Clump &clump, int32_t id, const IntrinsicRequest &request) {
    for (const VectorAccess &access : Vectors) {
        if (id >= access.first && id < access.first + 3)
            return &(clump.*access.field).Component(id - access.first);
        if (id == access.byIndex || id == access.alsoByIndex)
            return &(clump.*access.field).Component(ModelIntrinsic::Component(request, 1));
    }
    return nullptr;
}

// A null pointer or the integer 0 as the clump of "cl_add": a new clump is wanted. Any other value
// that is not a clump is a bad argument there, not a failed conversion.
bool NamesNoClump(const DurvValue &value) {
    if (value.type == DurvValue::TypePointer)
        return value.payload.pointer == nullptr;
    return value.type == DurvValue::TypeInt && value.payload.i == 0;
}

} // namespace

std::span<const ModelIntrinsicRow> ClumpIntrinsicRows() { return Rows; }

const char *ClumpIntrinsicCategory() { return Category; }

ClumpIntrinsic::ClumpIntrinsic(const ModelIntrinsicRow &row)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", Category, row.dimension) {}

IntrinsicGroup MakeClumpIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<ClumpIntrinsic>(row));
    return group;
}

void ClumpIntrinsic::Get(IntrinsicRequest &request) {
    if (id == ClAdd)
        return Add(request);
    Clump &clump = ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
    DurvValue &value = request.value;
    if (const double *component = VectorComponent(clump, id, request))
        return value.SetFloat(*component);
    switch (id) {
    case ClRel:
        return Release(request);
    case ClId:
        return value.SetInt(clump.id);
    case ClNext:
        return value.SetPointer(ClumpList::Next(&clump), ClumpKind);
    case ClList:
        return value.SetPointer(static_cast<void *>(clump.firstBall), BallKind);
    case ClExtra:
        return value.Assign(ModelIntrinsic::Extra(clump.extras, request.arguments[1]));
    }
}

void ClumpIntrinsic::Set(IntrinsicRequest &request) {
    Clump &clump = ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
    if (id == ClExtra)
        return ModelIntrinsic::Extra(clump.extras, request.arguments[1]).Assign(request.value);
    if (double *component = VectorComponent(clump, id, request))
        *component = request.value.GetFloat();
}

void ClumpIntrinsic::Add(IntrinsicRequest &request) const {
    Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this, 1);
    const DurvValue &first = request.arguments[0];
    if (!NamesNoClump(first) && (first.type != DurvValue::TypePointer || first.kind != ClumpKind))
        ModelIntrinsic::BadArgument(1, *this);
    Clump *clump =
        NamesNoClump(first) ? new Clump(0) : &ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
    clump->AddBall(ball);
    request.value.SetPointer(static_cast<void *>(clump), ClumpKind);
}

void ClumpIntrinsic::Release(IntrinsicRequest &request) const {
    Clump &clump = ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
    Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this, 1);
    if (ball.clump == &clump)
        clump.RemoveBall(ball);
    request.value.SetInt(0);
}
