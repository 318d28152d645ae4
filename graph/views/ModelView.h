#pragma once

#include "graph/views/GraphicsView.h"
#include "graph/window3d/Window3DOwner.h"
#include "kernel/maths/Vec3f.h"

#include <cstdint>
#include <memory>

class CaptionWindow;
class GraphicsWindow;
class Listener;
class Plane;
class PlotClient;
class PlotItemList;
class Window3D;

// A view that draws a list of plot items, redrawn after commands while it is animated. It is the
// owner its three-dimensional plot window asks.
class ModelView : public GraphicsView, public Window3DOwner {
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
    // Draws the frames, the step caption and every active plot item, or sends the items to an
    // attached automation client. A redraw asked for while one runs makes the running one restart.
    // True when a key or such a request interrupted the drawing; an ESC during a hardcopy raises.
    bool Redraw() override;
    void Close() override;
    int ParseOption(Command &command) override;
    // Only while a show or hardcopy runs: on the hardcopy pane ESC raises ESCInterrupt, on any other
    // window any key ends the picture; so does a redraw requested meanwhile.
    void CheckInterrupt() override;
    // The caption's lines about the picture; none here.
    virtual void StepCaption();
    // After a command: an animated view shown in a window redraws off-screen when it changed, and
    // then shows the picture. True when the redraw was interrupted.
    bool AfterCommandRedraw();
    // A line of plot items replaces the view's items, and the view is shown. 2 when the line is
    // empty, 3 when its first word is no plot item.
    int QuickPlot(Command &command, Console &console);
    // The settings of a graphics view alone, without the plot items.
    void CopyGraphicsSettings(ModelView &other);
    // The plot window's full camera reset; the view needs a redraw.
    virtual void ResetCamera();

    // The plot window when it is three-dimensional; null otherwise.
    Window3D *PlotWindow3D() const;
    // The listener joins the plot window's cutting plane; nothing without a three-dimensional one.
    void SubscribeCuttingPlane(Listener &listener, std::int32_t datum);
    // The plot window's cutting plane; null without a three-dimensional plot window.
    const Plane *CuttingPlaneRecord() const;

    // What the plot window asks of its view. Marking the view changed means it needs a redraw.
    void MarkChanged() override;
    void MarkDepthStale() override;
    int MaxDimension() override;
    Box3f ModelExtent() override;
    Color Foreground() override { return View::Foreground(); }
    void PushStatus(const String &line) override;
    void PopStatus() override;
    void WriteCaptionLine(const String &text) override;
    void WriteCaptionSecondColumn(const String &text) override;

    PlotItemList &Items() { return *items_; }

    // Set whenever the picture must be drawn again; a redraw clears it.
    void SetRedrawNeeded() { redrawNeeded_ = 1; }
    void ClearRedrawNeeded() { redrawNeeded_ = 0; }
    bool RedrawNeeded() const { return redrawNeeded_ != 0; }
    bool Animate() const { return animate_ != 0; }
    void SetAnimate(bool on) { animate_ = on; }
    bool Drawing() const { return drawing_ != 0; }

    // Set by the view list while it redraws the views after a command.
    static bool RedrawingAfterCommand() { return AfterCommandFlag(); }
    static void SetRedrawingAfterCommand(bool on) { AfterCommandFlag() = on; }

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
    // Display lists must sort again before they are drawn. A view that keeps no such flag answers
    // true, so its lists always sort.
    virtual bool DepthStale() const;
    // The box the plot window fits automatically: minimum x, y, z, then maximum x, y, z; 0 to 10 on
    // each axis for a view without a model.
    virtual void ComputeExtent(Box3f &extent);

private:
    static bool &AfterCommandFlag();
    // Raises when the window is the hardcopy pane and a key waits: ESC stops the hardcopy, any
    // other key ends its picture.
    void CheckHardcopyKeys();
    // The items drawn, or sent to the attached automation client.
    void DrawItems();

    std::unique_ptr<PlotItemList> items_;
    // The console of the show or hardcopy under way; none between them.
    Console *console_ = nullptr;
    std::uint8_t redrawNeeded_ = 0;
    std::uint8_t redrawRequested_ = 0;
    std::uint8_t drawing_ = 0;
    std::uint8_t animate_ = 1;
};
