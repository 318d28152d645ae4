#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

#include <span>

// The averages, position and size of a measurement sphere (ids 4000 to 4028); the first argument
// is the sphere.
class MeasureIntrinsic : public DurvIntrinsic {
public:
    explicit MeasureIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeMeasureIntrinsics();

// The group's rows in table order and its category, which grn2d registers as well.
std::span<const ModelIntrinsicRow> MeasureIntrinsicRows();
const char *MeasureIntrinsicCategory();
