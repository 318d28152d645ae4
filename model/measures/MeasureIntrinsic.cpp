#include "model/measures/MeasureIntrinsic.h"

#include "model/bodies/Body.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"

namespace {

const char *const Category = "GRN Measure DURV Intrinsic";

enum MeasureId : int32_t {
    Measure = 4000,
    MCoord,
    MPoros,
    MSfrac,
    MS11,
    MS12,
    MS21,
    MS22,
    MS13,
    MS31,
    MS23,
    MS32,
    MS33,
    MEd11,
    MEd12,
    MEd21,
    MEd22,
    MEd13,
    MEd31,
    MEd23,
    MEd32,
    MEd33,
    MX,
    MY,
    MZ,
    MVpos,
    MRad,
    MId,
    MNext,
};

const ModelIntrinsicRow Rows[] = {
    {"measure", Measure, 2, 1, 0}, {"m_coord", MCoord, 1, 1, 0}, {"m_poros", MPoros, 1, 1, 0},
    {"m_sfrac", MSfrac, 1, 1, 0},  {"m_s11", MS11, 1, 1, 0},     {"m_s12", MS12, 1, 1, 0},
    {"m_s21", MS21, 1, 1, 0},      {"m_s22", MS22, 1, 1, 0},     {"m_s13", MS13, 1, 1, 3},
    {"m_s31", MS31, 1, 1, 3},      {"m_s23", MS23, 1, 1, 3},     {"m_s32", MS32, 1, 1, 3},
    {"m_s33", MS33, 1, 1, 3},      {"m_ed11", MEd11, 1, 1, 0},   {"m_ed12", MEd12, 1, 1, 0},
    {"m_ed21", MEd21, 1, 1, 0},    {"m_ed22", MEd22, 1, 1, 0},   {"m_ed13", MEd13, 1, 1, 3},
    {"m_ed31", MEd31, 1, 1, 3},    {"m_ed23", MEd23, 1, 1, 3},   {"m_ed32", MEd32, 1, 1, 3},
    {"m_ed33", MEd33, 1, 1, 3},    {"m_x", MX, 1, 0, 0},         {"m_y", MY, 1, 0, 0},
    {"m_z", MZ, 1, 0, 3},          {"m_vpos", MVpos, 2, 0, 0},   {"m_rad", MRad, 1, 0, 0},
    {"m_id", MId, 1, 1, 0},        {"m_next", MNext, 1, 1, 0},
};

// Row and column (from 0) of the tensor components in id order: 11 12 21 22 13 31 23 32 33.
const int32_t TensorRow[] = {0, 0, 1, 1, 0, 2, 1, 2, 2};
const int32_t TensorColumn[] = {0, 1, 0, 1, 2, 0, 2, 1, 2};

void Compute(MeasureSphere &sphere, int32_t code) {
    if (code == 1 || code == 4) {
        sphere.ComputePorosity();
        sphere.ComputeStress();
    } else if (code == 2 || code == 5) {
        sphere.ComputeStrainRate();
    }
}

} // namespace

std::span<const ModelIntrinsicRow> MeasureIntrinsicRows() { return Rows; }

const char *MeasureIntrinsicCategory() { return Category; }

MeasureIntrinsic::MeasureIntrinsic(const ModelIntrinsicRow &row)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", Category, row.dimension) {}

IntrinsicGroup MakeMeasureIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<MeasureIntrinsic>(row));
    return group;
}

void MeasureIntrinsic::Get(IntrinsicRequest &request) {
    MeasureSphere &sphere = ModelIntrinsic::Object<MeasureSphere>(request, MeasureKind, *this);
    DurvValue &value = request.value;
    if (id >= MS11 && id <= MS33)
        return value.SetFloat(sphere.stress[TensorRow[id - MS11]][TensorColumn[id - MS11]]);
    if (id >= MEd11 && id <= MEd33)
        return value.SetFloat(sphere.strainRate[TensorRow[id - MEd11]][TensorColumn[id - MEd11]]);
    if (id >= MX && id <= MZ)
        return value.SetFloat(sphere.position.Component(id - MX));
    switch (id) {
    case Measure:
        Compute(sphere, request.arguments[1].GetIntInRange(1, 5));
        return value.SetInt(0);
    case MCoord:
        sphere.ComputeCoordination();
        return value.SetFloat(sphere.coordination);
    case MPoros:
        sphere.ComputePorosity();
        return value.SetFloat(sphere.porosity);
    case MSfrac:
        sphere.ComputeSlidingFraction();
        return value.SetFloat(sphere.slidingFraction);
    case MVpos:
        return value.SetFloat(sphere.position.Component(ModelIntrinsic::Component(request, 1)));
    case MRad:
        return value.SetFloat(sphere.radius);
    case MId:
        return value.SetInt(sphere.id);
    case MNext:
        return value.SetPointer(MeasureList::Next(&sphere), MeasureKind);
    }
}

void MeasureIntrinsic::Set(IntrinsicRequest &request) {
    MeasureSphere &sphere = ModelIntrinsic::Object<MeasureSphere>(request, MeasureKind, *this);
    const double value = request.value.GetFloat();
    if (id >= MX && id <= MZ)
        sphere.position.Component(id - MX) = value;
    else if (id == MVpos)
        sphere.position.Component(ModelIntrinsic::Component(request, 1)) = value;
    else if (id == MRad)
        sphere.radius = value;
    // A moved or resized sphere computes its averages again, even within the same step.
    sphere.Invalidate();
}
