#pragma once

#include "graph/subwindows/ViewWindowHost.h"
#include "graph/views/View.h"

#include <memory>

class CaptionWindow;
class PlotWindow;
class TitleWindow;
class ViewWindow;

// A view drawn in sub-windows: the caption, the title and the plot window, each of which may be
// missing.
class GraphicsView : public View, public virtual ViewWindowHost {
public:
    explicit GraphicsView(ViewList1 *owner = nullptr);
    ~GraphicsView() override;

    std::int32_t TypeId() override { return 3; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    ViewBase *Clone() override;
    void CopySettings(ViewBase &other) override;
    void List(Console &console) override;
    void WriteCommands(const String &prefix, const String &setWord, File &stream) override;
    int ParseOption(Command &command) override;
    // The view's colours and cleared window, the sub-windows placed, then their frames.
    bool Redraw() override;
    // Destroys the sub-windows' surfaces: the next picture may be drawn on another window.
    void Close() override;
    // Raises when the drawing under way is to restart or stop; nothing here.
    virtual void CheckInterrupt();
    // Gives each sub-window a surface on the view's window when it has none, then places the
    // caption at its side, the title at the top or bottom of the rest, and the plot window in what
    // remains.
    virtual void LayoutSubWindows();
    virtual std::unique_ptr<CaptionWindow> NewCaptionWindow();
    virtual std::unique_ptr<TitleWindow> NewTitleWindow();
    virtual std::unique_ptr<PlotWindow> NewPlotWindow();

    // The three sub-windows through their factories, each made visible.
    void CreateSubWindows();
    CaptionWindow *Caption() const { return caption_.get(); }
    TitleWindow *Title() const { return title_.get(); }
    PlotWindow *Plot() const { return plot_.get(); }

    bool IsColor() override { return View::IsColor(); }
    void MarkChanged() override { View::MarkChanged(); }
    std::uint32_t DeviceForeground() override { return View::DeviceForeground(); }
    String KeyText() override { return Key().Text(); }

private:
    std::unique_ptr<CaptionWindow> caption_;
    std::unique_ptr<TitleWindow> title_;
    std::unique_ptr<PlotWindow> plot_;
};
