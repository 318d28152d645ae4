#pragma once

#include "model/intrinsics/ModelIntrinsic.h"
#include "model/space/CellSpace.h"

// Walks the objects listed in the cells of the cell space (ids 9100 to 9102). An entry travels as a
// pointer of kind 0 whose extra word holds the cell space's generation when it was read, so that an
// entry freed or reused since then is refused rather than followed. Writing does nothing.
class CellIntrinsic : public DurvIntrinsic {
public:
    explicit CellIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &) override {}

private:
    CellEntry *Head(const IntrinsicRequest &request) const;
    // The entry of argument 1; null for a null entry, "Bad argument" for anything but a current entry.
    CellEntry *Entry(const IntrinsicRequest &request) const;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeCellIntrinsics();
