/*
 * Chooses between interface windows and the surfaces of HardcopyBase when a view needs somewhere
 * to draw. A view gets an application window if the interface is running with a client window. Its
 * caption, title and plot get child panes if the parent is an interface window and the view has
 * that part; otherwise the request goes to the base class.
 */
#include "gui/devices/DeviceManager.h"

#include "graph/ScreenDevice.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/subwindows/TitleWindow.h"
#include "graph/surface/ProgramSurfaces.h"
#include "graph/views/GraphicsView.h"
#include "gui/managers/GuiManager.h"
#include "gui/views/AppViewWindow.h"
#include "gui/views/ViewPaneWindow.h"

namespace {

// The parent as a window of the interface when it draws on a window device and is not the screen
// window; none otherwise.
Window *PaneParent(GraphicsWindow *parent) {
    // The order matters: Device() is tested for null before IsWindow() is called on it.
    if (!parent || parent == static_cast<GraphicsWindow *>(ScreenWindow()) || !parent->Device() ||
        !parent->Device()->IsWindow())
        return nullptr;
    // A parent that draws on a window device need not be a Window; the cast then gives null and
    // the caller falls back to the base class.
    return dynamic_cast<Window *>(parent);
}

template <class Pane, class SubWindow>
GraphicsPane *MakePane(Window &parent, SubWindow *window, GraphicsView &view) {
    auto *pane = new Pane(window, &view);
    pane->Create(&parent);
    return pane;
}

} // namespace

GraphicsWindow *DeviceManager::CreateViewWindow(ViewBase *view) {
    GuiManager *manager = GuiManager::Current();
    // The cast gives null for a view that is not a View, which sends it to the base class as well.
    auto *shown = dynamic_cast<View *>(view);
    if (!manager || !manager->ClientWindow() || !shown)
        return HardcopyBase::CreateViewWindow(view);
    auto *window = new AppViewWindow(shown);
    window->Create();
    window->SetColor(shown->Foreground());
    window->SetBackground(shown->Background());
    return window;
}

GraphicsPane *DeviceManager::CreateCaptionSurface(ViewBase *view, GraphicsWindow *parent) {
    auto *graphics = dynamic_cast<GraphicsView *>(view);
    if (Window *window = PaneParent(parent); window && graphics && graphics->Caption())
        return MakePane<CaptionPaneWindow>(*window, graphics->Caption(), *graphics);
    return HardcopyBase::CreateCaptionSurface(view, parent);
}

GraphicsPane *DeviceManager::CreateTitleSurface(ViewBase *view, GraphicsWindow *parent) {
    auto *graphics = dynamic_cast<GraphicsView *>(view);
    // A view without a title takes the fallback even when the parent could hold a pane.
    if (Window *window = PaneParent(parent); window && graphics && graphics->Title())
        return MakePane<ViewPaneWindow>(*window, graphics->Title(), *graphics);
    return HardcopyBase::CreateTitleSurface(view, parent);
}

GraphicsPane *DeviceManager::CreatePlotSurface(ViewBase *view, GraphicsWindow *parent) {
    auto *graphics = dynamic_cast<GraphicsView *>(view);
    if (Window *window = PaneParent(parent); window && graphics && graphics->Plot())
        return MakePane<PlotPaneWindow>(*window, graphics->Plot(), *graphics);
    return HardcopyBase::CreatePlotSurface(view, parent);
}
