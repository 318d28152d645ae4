#pragma once

#include "graph/views/ModelView.h"

class RemoteFunctionCall;
class Vector3D;

// The view of the mechanical model: its plot window is three-dimensional, its caption shows the
// model's step, its extent is the whole model's (the client processes' parts too), and keys it does
// not take turn its camera. A copy made by Clone is a new, empty view that fits the model too.
class MechModelView : public ModelView {
public:
    using ModelView::ModelView;

    ViewBase *Clone() override;
    std::unique_ptr<PlotWindow> NewPlotWindow() override;
    bool HandleKey(int key) override;
    std::int32_t StepNumber() override;
    // The display lists sort by depth again after a camera change only once: every redraw that ends
    // or that a key interrupts clears the flag.
    bool Redraw() override;
    // The camera's title lines, the step and time, the camera's lines and the cutting plane's.
    void StepCaption() override;
    // The box of the balls, legacy faceted walls, walls, general balls, the brick model's nodes and
    // the fluid grid, with the boxes of the client processes on a group's master, widened by 5 % of
    // its size on each side: minimum x, y, z, then maximum x, y, z. An empty model gives 1.1e20 for the
    // minima and -1.1e20 for the maxima, which no camera fits.
    void ComputeExtent(Box3f &extent) override;

    // The box of the program's model objects, without the fluid grid: grn3d's by default; grn2d's
    // assembly gives the plane's, in the plane z = 0.
    using ModelBoxFunction = void (*)(Vector3D &low, Vector3D &high);
    static void SetModelBox(ModelBoxFunction box);

    // A client's answer to the master's extent call: its own box, without the fluid grid and not
    // widened, as six floats.
    static void SendSlaveExtent(std::int32_t requester);
    static RemoteFunctionCall &ExtentCall();

    // Set when display lists must sort their objects by depth again.
    void MarkDepthStale() override { depthStale_ = 1; }
    bool DepthStale() const override { return depthStale_ != 0; }
    void ClearDepthStale() { depthStale_ = 0; }

private:
    std::uint8_t depthStale_ = 1;
};
