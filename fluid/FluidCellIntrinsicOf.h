/*
 * Lets DURV expressions read and set values of single grid cells. MakeGroup makes one function
 * object per table row; a call then goes through Cell, which checks the model and the indices, to
 * ValueOf, which turns the object's id into the address of a double in that cell. Get and Set
 * share this mapping, so IsWritable alone decides which values an assignment can change.
 */
#pragma once

#include "fluid/FluidCellIntrinsic.h"
#include "fluid/FluidModelOf.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"

#include <memory>

namespace fluidcells {

inline const char *const Category = "GRN Fcell DURV Intrinsic";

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

// grn3d's rows; the plane registers the others with two arguments.
inline const ModelIntrinsicRow Rows[] = {
    {"fc_x", FcX, 3, 1, 0},         {"fc_y", FcY, 3, 1, 0},         {"fc_z", FcZ, 3, 1, 0},
    {"fc_xvel", FcXvel, 3, 1, 0},   {"fc_yvel", FcYvel, 3, 1, 0},   {"fc_zvel", FcZvel, 3, 1, 0},
    {"fc_pre", FcPre, 3, 1, 0},     {"fc_por", FcPor, 3, 0, 0},     {"fc_xfap", FcXfap, 3, 0, 0},
    {"fc_yfap", FcYfap, 3, 0, 0},   {"fc_zfap", FcZfap, 3, 0, 0},   {"fc_bxvel", FcBxvel, 3, 1, 0},
    {"fc_byvel", FcByvel, 3, 1, 0}, {"fc_bzvel", FcBzvel, 3, 1, 0},
};

inline bool IsZ(int32_t id) { return id == FcZ || id == FcZvel || id == FcZfap || id == FcBzvel; }

// The value the id names in the cell; ids of a vector's y and z follow its x two and four apart.
template <class Cell> double *ValueOf(Cell &cell, int32_t id) {
    // Ids step by two: FcZvel 9010 less FcXvel 9006 is 4, halved to component 2.
    const auto component = [id](auto &v, int32_t first) { return &v.Component((id - first) / 2); };
    switch (id) {
    case FcPre:
        return &cell.pressure;
    case FcPor:
        // This is the porosity computed from the balls, not the relaxed one the equations use.
        return &cell.newPorosity;
    case FcXfap:
    case FcYfap:
    case FcZfap:
        return &cell.drag[(id - FcXfap) / 2];
    case FcBxvel:
    case FcByvel:
    case FcBzvel:
        // The id picks both the face and the component: 9024 gives component 1 of the ball mean on
        // the upper y face.
        return component(cell.ballVelocity[(id - FcBxvel) / 2], FcBxvel);
    }
    // Only the centre and velocity ids get this far, so one comparison separates them. A new id
    // needs its own case above, or it would be read as one of these.
    return id < FcXvel ? component(cell.centre, FcX) : component(cell.velocity, FcXvel);
}

inline bool IsWritable(int32_t id) { return id == FcPor || id == FcXfap || id == FcYfap || id == FcZfap; }

} // namespace fluidcells

template <class D>
FluidCellIntrinsicOf<D>::FluidCellIntrinsicOf(const ModelIntrinsicRow &row)
    : ModelRowIntrinsic(row, fluidcells::Category) {}

template <class D> IntrinsicGroup FluidCellIntrinsicOf<D>::MakeGroup() {
    IntrinsicGroup group;
    for (ModelIntrinsicRow row : fluidcells::Rows) {
        if (D::Axes == 2 && fluidcells::IsZ(row.id))
            continue;
        // The row is a copy, so the shared table keeps its count of three.
        row.argumentCount = D::Axes;
        group.push_back(std::make_unique<FluidCellIntrinsicOf<D>>(row));
    }
    return group;
}

template <class D> FluidCellOf<D> *FluidCellIntrinsicOf<D>::Cell(const IntrinsicRequest &request) const {
    // The cast also gives null for a model of another dimension, which then raises the same error
    // as having no model.
    auto *fluid = dynamic_cast<FluidModelOf<D> *>(ModelState::Instance().fluidModel);
    if (fluid == nullptr)
        throw TVRExcept(FluidObjectMissingText().Text());
    // In the plane the third index stays 0.
    int32_t index[3] = {0, 0, 0};
    for (int n = 0; n < D::Axes; ++n)
        index[n] = ModelIntrinsic::Integer(request.arguments[n]);
    for (int n = 0; n < D::Axes; ++n)
        if (index[n] < 0 || index[n] > fluid->CellCount(n) + 1)
            ModelIntrinsic::BadArgument(n + 1, *this);
    return fluid->CellAt(fluid->CellIndex(index[0], index[1], index[2]));
}

template <class D> void FluidCellIntrinsicOf<D>::Get(IntrinsicRequest &request) {
    FluidCellOf<D> *cell = Cell(request);
    // Without a grid a read answers integer 0, whereas Set raises an error.
    if (cell == nullptr)
        return request.value.SetInt(0);
    if (const double *value = fluidcells::ValueOf(*cell, id))
        request.value.SetFloat(*value);
}

template <class D> void FluidCellIntrinsicOf<D>::Set(IntrinsicRequest &request) {
    FluidCellOf<D> *cell = Cell(request);
    if (cell == nullptr)
        throw TVRExcept(FluidCellMissingText().Text());
    // Assigning to another id leaves the cell unchanged and raises nothing.
    if (fluidcells::IsWritable(id))
        *fluidcells::ValueOf(*cell, id) = request.value.GetFloat();
}
