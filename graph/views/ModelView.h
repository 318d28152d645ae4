#pragma once

#include "graph/views/GraphicsView.h"
#include "kernel/maths/Vec3f.h"

#include <cstdint>
#include <memory>

class CaptionWindow;
class GraphicsWindow;
class Listener;
class PlotClient;
class PlotItemList;
class Window3D;

// A view that draws a list of plot items, redrawn after commands while it is animated.
class ModelView : public GraphicsView {
public:
    explicit ModelView(ViewList1 *owner = nullptr);
    ~ModelView() override;

    std::int32_t TypeId() override { return 4; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    ViewBase *Clone() override;
    void CopySettings(ViewBase &other) override;
    void List(Console &console) override;
    void WriteCommands(const String &prefix, const String &setWord, File &stream) override;
    void Show(Console &console) override;
    void Hardcopy(Console &console, bool flag) override;
    bool Redraw() override;
    void Close() override;
    int ParseOption(Command &command) override;
    // During a hardcopy, ESC stops the drawing.
    void CheckInterrupt() override;
    // After a command: an animated view shown in a window redraws off-screen when it changed, and
    // then shows the picture. True when the redraw was interrupted.
    bool AfterCommandRedraw();
    // A line of plot items replaces the view's items, and the view is shown. 2 when the line is
    // empty, 3 when its first word is no plot item.
    int QuickPlot(Command &command, Console &console);
    // The settings of a graphics view alone, without the plot items.
    void CopyGraphicsSettings(ModelView &other);

    PlotItemList &Items() { return *items_; }

    // Set whenever the picture must be drawn again; a redraw clears it.
    void SetRedrawNeeded() { redrawNeeded_ = 1; }
    void ClearRedrawNeeded() { redrawNeeded_ = 0; }
    bool RedrawNeeded() const { return redrawNeeded_ != 0; }
    bool Animate() const { return animate_ != 0; }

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
    // The plot window when it is a three-dimensional one; null otherwise.
    Window3D *Plot3D();
    // Subscribes the listener with the value to the cutting plane of a three-dimensional plot window;
    // nothing without one.
    void SubscribeCuttingPlane(Listener &listener, std::int32_t value);
    // Display lists must sort again before they are drawn. A view that keeps no such flag answers
    // true, so its lists always sort.
    virtual bool DepthStale();
    // The box the plot window fits automatically: minimum x, y, z, then maximum x, y, z; 0 to 10 on
    // each axis for a view without a model.
    virtual void ComputeExtent(Box3f &extent);

private:
    std::unique_ptr<PlotItemList> items_;
    // The console of the show or hardcopy under way; none between them.
    Console *console_ = nullptr;
    std::uint8_t redrawNeeded_ = 0;
    std::uint8_t animate_ = 1;
};
