#pragma once

#include "graph/HardcopyBase.h"

// The program's device manager: with the windowed interface up, a view is shown in a view window of
// its own whose panes take mouse input; elsewhere the base's screen window and plain panes.
class DeviceManager : public HardcopyBase {
public:
    using HardcopyBase::HardcopyBase;

    GraphicsWindow *CreateViewWindow(ViewBase *view) override;
    GraphicsPane *CreateCaptionSurface(ViewBase *view, GraphicsWindow *parent) override;
    GraphicsPane *CreateTitleSurface(ViewBase *view, GraphicsWindow *parent) override;
    GraphicsPane *CreatePlotSurface(ViewBase *view, GraphicsWindow *parent) override;
};
