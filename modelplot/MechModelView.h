#pragma once

#include "graph/views/ModelView.h"

// The view of the mechanical model: its caption shows the model's step, and its extent is the
// model's.
class MechModelView : public ModelView {
public:
    using ModelView::ModelView;

    ViewBase *Clone() override;
    std::int32_t StepNumber() override;
    // The box of the balls, walls, legacy faceted walls and general balls: minimum x, y, z, then
    // maximum x, y, z. An empty model gives 1e20 for the minima and -1e20 for the maxima.
    void ComputeExtent(Box3f &extent) override;
};
