#pragma once

#include "fluid/FluidCell.h"
#include "model/dimension/Dim3.h"
#include "model/intrinsics/ModelIntrinsic.h"

class Message;

// The values of one cell of the fluid grid of the dimension D (ids 9000 to 9026, the plane without
// the z ones), addressed by one index an axis; the new porosity and the face drags can be set.
// Indices run across the ghost layers, from 0 to n + 1. Defined in FluidCellIntrinsicOf.h.
template <class D> class FluidCellIntrinsicOf : public ModelRowIntrinsic {
public:
    explicit FluidCellIntrinsicOf(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

    // Builds the dimension's group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup();

private:
    // The cell the arguments name, null while the grid is not allocated: "fluid object does not
    // exist" without a fluid model, "Bad argument" for an index outside the grid.
    FluidCellOf<D> *Cell(const IntrinsicRequest &request) const;
};

using FluidCellIntrinsic = FluidCellIntrinsicOf<Dim3>;

// grn3d's group.
IntrinsicGroup MakeFluidCellIntrinsics();

// The texts the cell values raise, shared by both programs.
const Message &FluidObjectMissingText();
const Message &FluidCellMissingText();
