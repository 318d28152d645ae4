#include "fluid/FluidCellIntrinsic.h"

#include "fluid/FluidModel.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"

namespace {

const char *const Category = "GRN Fcell DURV Intrinsic";

const ModelErrorMessage NoFluid("fluid object does not exist");
const ModelErrorMessage NoFluidCell("no fluid cell");

enum FluidCellId : int32_t {
    FcX = 9000,
    FcY = 9002,
    FcZ = 9004,
    FcXvel = 9006,
    FcYvel = 9008,
    FcZvel = 9010,
    FcPre = 9012,
    FcPor = 9014,
    FcXfap = 9016,
    FcYfap = 9018,
    FcZfap = 9020,
    FcBxvel = 9022,
    FcByvel = 9024,
    FcBzvel = 9026,
};

const ModelIntrinsicRow Rows[] = {
    {"fc_x", FcX, 3, 1, 0},         {"fc_y", FcY, 3, 1, 0},         {"fc_z", FcZ, 3, 1, 0},
    {"fc_xvel", FcXvel, 3, 1, 0},   {"fc_yvel", FcYvel, 3, 1, 0},   {"fc_zvel", FcZvel, 3, 1, 0},
    {"fc_pre", FcPre, 3, 1, 0},     {"fc_por", FcPor, 3, 0, 0},     {"fc_xfap", FcXfap, 3, 0, 0},
    {"fc_yfap", FcYfap, 3, 0, 0},   {"fc_zfap", FcZfap, 3, 0, 0},   {"fc_bxvel", FcBxvel, 3, 1, 0},
    {"fc_byvel", FcByvel, 3, 1, 0}, {"fc_bzvel", FcBzvel, 3, 1, 0},
};

// The vectors of a record by the id of their x value; y and z follow two ids apart.
struct VectorAccess {
    int32_t first;
    Vector3D FluidCell::*field;
};

const VectorAccess Vectors[] = {
    {FcX, &FluidCell::centre},
    {FcXvel, &FluidCell::velocity},
    {FcXfap, &FluidCell::appliedForce},
    {FcBxvel, &FluidCell::ballVelocity},
};

double *ValueOf(FluidCell &cell, int32_t id) {
    if (id == FcPre)
        return &cell.pressure;
    if (id == FcPor)
        return &cell.porosity;
    for (const VectorAccess &access : Vectors)
        if (id >= access.first && id <= access.first + 4)
            return &(cell.*access.field).Component((id - access.first) / 2);
    return nullptr;
}

bool IsWritable(int32_t id) { return id == FcPor || id == FcXfap || id == FcYfap || id == FcZfap; }

} // namespace

FluidCellIntrinsic::FluidCellIntrinsic(const ModelIntrinsicRow &row)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", Category, row.dimension) {}

IntrinsicGroup MakeFluidCellIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<FluidCellIntrinsic>(row));
    return group;
}

FluidCell *FluidCellIntrinsic::Cell(const IntrinsicRequest &request) const {
    FluidModel *fluid = ModelState::Instance().fluidModel;
    if (fluid == nullptr)
        throw TVRExcept(NoFluid.Text());
    int32_t index[3];
    for (int n = 0; n < 3; ++n)
        index[n] = ModelIntrinsic::Integer(request.arguments[n]);
    for (int n = 0; n < 3; ++n)
        if (index[n] < 0 || index[n] > fluid->CellCount(n) + 1)
            ModelIntrinsic::BadArgument(n + 1, *this);
    const int32_t nx = fluid->CellCount(0) + 2;
    const int32_t ny = fluid->CellCount(1) + 2;
    return fluid->CellAt(index[0] + (index[1] + index[2] * ny) * nx);
}

void FluidCellIntrinsic::Get(IntrinsicRequest &request) {
    FluidCell *cell = Cell(request);
    if (cell == nullptr)
        return request.value.SetInt(0);
    if (const double *value = ValueOf(*cell, id))
        request.value.SetFloat(*value);
}

void FluidCellIntrinsic::Set(IntrinsicRequest &request) {
    FluidCell *cell = Cell(request);
    if (cell == nullptr)
        throw TVRExcept(NoFluidCell.Text());
    if (IsWritable(id))
        *ValueOf(*cell, id) = request.value.GetFloat();
}
