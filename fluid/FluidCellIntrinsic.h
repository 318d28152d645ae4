#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

struct FluidCell;

// The values of one cell (i, j, k) of the coarse fluid grid (ids 9000 to 9026); porosity and the
// applied force can be set. Indices run across the ghost layers, from 0 to n + 1.
class FluidCellIntrinsic : public DurvIntrinsic {
public:
    explicit FluidCellIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    // The record the three arguments name, null for an empty place: "fluid object does not exist"
    // without a fluid model, "Bad argument" for an index outside the grid.
    FluidCell *Cell(const IntrinsicRequest &request) const;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeFluidCellIntrinsics();
