#pragma once

#include "fluid/FluidCell.h"
#include "model/dimension/Dim3.h"
#include "model/intrinsics/ModelIntrinsic.h"

// The values of one cell (i, j, k) of grn3d's fluid grid (ids 9000 to 9026); the new porosity and
// the face drags can be set. Indices run across the ghost layers, from 0 to n + 1.
class FluidCellIntrinsic : public DurvIntrinsic {
public:
    explicit FluidCellIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    // The cell the three arguments name, null while the grid is not allocated: "fluid object does not
    // exist" without a fluid model, "Bad argument" for an index outside the grid.
    FluidCellOf<Dim3> *Cell(const IntrinsicRequest &request) const;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeFluidCellIntrinsics();
