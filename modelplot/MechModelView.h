#pragma once

#include "graph/views/ModelView.h"

// The view of the mechanical model: its plot window is three-dimensional, its caption shows the
// model's step, its extent is the model's, and keys it does not take turn its camera.
class MechModelView : public ModelView {
public:
    using ModelView::ModelView;

    ViewBase *Clone() override;
    std::unique_ptr<PlotWindow> NewPlotWindow() override;
    bool HandleKey(int key) override;
    void ResetCamera() override;
    std::int32_t StepNumber() override;
    // The camera's title lines, the step and time, the camera's lines and the cutting plane's.
    void StepCaption() override;
    // The box of the balls, walls, legacy faceted walls and general balls: minimum x, y, z, then
    // maximum x, y, z. An empty model gives 1e20 for the minima and -1e20 for the maxima.
    void ComputeExtent(Box3f &extent) override;

    // Set when display lists must sort their objects by depth again.
    void MarkDepthStale() override { depthStale_ = 1; }
    bool DepthStale() const override { return depthStale_ != 0; }
    void ClearDepthStale() { depthStale_ = 0; }

private:
    std::uint8_t depthStale_ = 1;
};
