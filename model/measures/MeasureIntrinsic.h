#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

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
