#include "graph/HardcopyBase.h"

#include "graph/surface/GraphicsPane.h"

GraphicsPane *HardcopyBase::CreateCaptionSurface(ViewBase *, GraphicsWindow *parent) {
    return new GraphicsPane(parent);
}

GraphicsPane *HardcopyBase::CreateTitleSurface(ViewBase *, GraphicsWindow *parent) {
    return new GraphicsPane(parent);
}

GraphicsPane *HardcopyBase::CreatePlotSurface(ViewBase *, GraphicsWindow *parent) {
    return new GraphicsPane(parent);
}
