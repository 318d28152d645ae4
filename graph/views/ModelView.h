#pragma once

#include "graph/style/Color.h"
#include "graph/views/ViewKey.h"

#include <cstdint>
#include <memory>

class CaptionWindow;
class GraphicsWindow;
class PlotClient;
class PlotItemList;

// A view that draws a list of plot items: what its items and their list ask of it. The answers
// here are those of a view without window, sub-windows or attached client; the views built on
// the view list's classes give their own.
class ModelView {
public:
    ModelView();
    virtual ~ModelView();
    ModelView(const ModelView &) = delete;
    ModelView &operator=(const ModelView &) = delete;

    ViewKey &Key() { return key_; }
    PlotItemList &Items() { return *items_; }

    // Set whenever the picture must be drawn again; a redraw clears it.
    void SetRedrawNeeded() { redrawNeeded_ = 1; }
    void ClearRedrawNeeded() { redrawNeeded_ = 0; }
    bool RedrawNeeded() const { return redrawNeeded_ != 0; }

    // Raises when the drawing under way is to restart or stop.
    virtual void CheckInterrupt();
    virtual bool IsColor();
    virtual Color Background();
    virtual Color Foreground();
    virtual std::uint32_t DeviceForeground();
    // The surface the plot window draws on; null without one.
    virtual GraphicsWindow *PlotSurface();
    // The caption window, when the view has one, writes the line as a heading in that device colour.
    virtual void WriteCaptionHeading(std::uint32_t deviceColor, const String &line);
    // The caption window the items write their legends into; null without one.
    virtual CaptionWindow *Caption();
    // The automation client the view's items are sent to; null while none is attached. Asked also
    // while the view is destroyed, so it is not virtual.
    PlotClient *AttachedPlotClient() const;
    // The step shown in the caption; 0 for a view without a model.
    virtual std::int32_t StepNumber();

private:
    ViewKey key_;
    std::unique_ptr<PlotItemList> items_;
    std::uint8_t redrawNeeded_ = 0;
};
