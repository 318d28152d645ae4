#pragma once

#include <cstdint>

class PlotItem;
class Window3D;
struct IntrinsicRequest;

// The DURV graphics functions drawn straight through a view's three-dimensional window onto its
// surface; a point of 2 components takes the window's plane primitive, one of 3 its world primitive.
namespace DurvGraphicsDrawing {

// The surface's state before a plot-item function runs: solid lines of width 0 in the device colour
// and a font of a fortieth of the surface's width and a 28th of its height.
void Prepare(Window3D &window, std::uint32_t deviceColor);
// One call of the function with that id: first asks the item whether drawing must stop; nothing is
// drawn without a window or surface. Colour indices are the item's draw colours.
void Call(std::int32_t id, IntrinsicRequest &request, Window3D *window, PlotItem &item);

} // namespace DurvGraphicsDrawing
