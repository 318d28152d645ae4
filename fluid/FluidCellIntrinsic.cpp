#include "fluid/FluidCellIntrinsic.h"

#include "fluid/FluidModelOf.h"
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

using Cell3D = FluidCellOf<Dim3>;

// The value the id names in the cell; ids of a vector's y and z follow its x two and four apart.
double *ValueOf(Cell3D &cell, int32_t id) {
    const auto component = [id](Vector3D &v, int32_t first) { return &v.Component((id - first) / 2); };
    switch (id) {
    case FcPre:
        return &cell.pressure;
    case FcPor:
        return &cell.newPorosity;
    case FcXfap:
    case FcYfap:
    case FcZfap:
        return &cell.drag[(id - FcXfap) / 2];
    case FcBxvel:
    case FcByvel:
    case FcBzvel:
        return component(cell.ballVelocity[(id - FcBxvel) / 2], FcBxvel);
    }
    return id < FcXvel ? component(cell.centre, FcX) : component(cell.velocity, FcXvel);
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

Cell3D *FluidCellIntrinsic::Cell(const IntrinsicRequest &request) const {
    auto *fluid = dynamic_cast<FluidModelOf<Dim3> *>(ModelState::Instance().fluidModel);
    if (fluid == nullptr)
        throw TVRExcept(NoFluid.Text());
    int32_t index[3];
    for (int n = 0; n < 3; ++n)
        index[n] = ModelIntrinsic::Integer(request.arguments[n]);
    for (int n = 0; n < 3; ++n)
        if (index[n] < 0 || index[n] > fluid->CellCount(n) + 1)
            ModelIntrinsic::BadArgument(n + 1, *this);
    return fluid->CellAt(fluid->CellIndex(index[0], index[1], index[2]));
}

void FluidCellIntrinsic::Get(IntrinsicRequest &request) {
    Cell3D *cell = Cell(request);
    if (cell == nullptr)
        return request.value.SetInt(0);
    if (const double *value = ValueOf(*cell, id))
        request.value.SetFloat(*value);
}

void FluidCellIntrinsic::Set(IntrinsicRequest &request) {
    Cell3D *cell = Cell(request);
    if (cell == nullptr)
        throw TVRExcept(NoFluidCell.Text());
    if (IsWritable(id))
        *ValueOf(*cell, id) = request.value.GetFloat();
}
