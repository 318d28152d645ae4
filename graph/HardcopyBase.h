#pragma once

#include "kernel/commands/CommandProcessor.h"

class GraphicsPane;
class GraphicsWindow;
class ViewBase;

// The device-manager part of the graphics: it makes the surfaces a view draws its parts on.
class HardcopyBase : public CommandProcessor {
public:
    const char *Name() override { return "DeviceManager"; }

    // Each makes a new pane inside the parent; the view is not consulted here.
    virtual GraphicsPane *CreateCaptionSurface(ViewBase *view, GraphicsWindow *parent);
    virtual GraphicsPane *CreateTitleSurface(ViewBase *view, GraphicsWindow *parent);
    virtual GraphicsPane *CreatePlotSurface(ViewBase *view, GraphicsWindow *parent);
};
