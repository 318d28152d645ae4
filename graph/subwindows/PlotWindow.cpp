/*
 * Selects the colour in which plot items draw. A colour view gets the colour itself; on a
 * monochrome view, monoStyle replaces it with black plus a dash pattern and width taken from its
 * grey. Both SetColor overloads share SetMonoStyle for that and do nothing without a surface and
 * device.
 */
#include "graph/subwindows/PlotWindow.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/GrayToDash.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/subwindows/ViewWindowHost.h"
#include "graph/surface/GraphicsPane.h"
#include "kernel/commands/Command.h"

PlotWindow::PlotWindow(ViewWindowHost *view) : ViewWindow(view) {}

DeviceSize PlotWindow::WantedSize(DeviceSize) { return {0, 0}; }

int PlotWindow::ParseOption(Command &) { return ReadUnrecognized; }

void PlotWindow::FullReset() {}

// Without a view, output counts as colour.
bool PlotWindow::ShowsColor() { return !View() || View()->IsColor(); }

std::uint32_t PlotWindow::SetMonoStyle(std::uint8_t gray) {
    GraphicsPane &surface = *Surface();
    LineStyle dash;
    const std::int32_t width = GrayToDash(gray / 255.0f, dash);
    SurfaceStyle::SetDashPattern(surface, dash);
    SurfaceStyle::SetLineWidth(surface, width);
    const std::uint32_t black =
        surface.Device()->DeviceColor(NamedColors::At(NamedColors::Black), surface.Style().colorTable);
    SurfaceStyle::SetColor(surface, black);
    return black;
}

void PlotWindow::SetColor(std::uint32_t deviceColor, bool monoStyle) {
    GraphicsPane *surface = Surface();
    if (!surface || !surface->Device())
        return;
    if (!ShowsColor() && monoStyle)
        SetMonoStyle(surface->Device()->ColorFromDevice(deviceColor).gray);
    else
        SurfaceStyle::SetColor(*surface, deviceColor);
}

std::uint32_t PlotWindow::SetColor(const Color &color, bool monoStyle) {
    GraphicsPane *surface = Surface();
    if (!surface || !surface->Device())
        return 0;
    if (!ShowsColor() && monoStyle)
        return SetMonoStyle(color.gray);
    // ToGray changes the colour in place, so it works on a copy and the caller's stays as it was.
    Color shown = color;
    if (!ShowsColor())
        shown.ToGray();
    const std::uint32_t deviceColor = surface->Device()->DeviceColor(shown, surface->Style().colorTable);
    SurfaceStyle::SetColor(*surface, deviceColor);
    return deviceColor;
}
