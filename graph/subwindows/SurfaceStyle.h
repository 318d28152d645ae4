#pragma once

#include "graph/style/LineStyle.h"

#include <cstdint>

class GraphicsWindow;

// Changes to a surface's style: stored in the style and passed to its device at once while the
// style is selected there, else at its next selection.
namespace SurfaceStyle {
void SetColor(GraphicsWindow &surface, std::uint32_t deviceColor);
void SetBackground(GraphicsWindow &surface, std::uint32_t deviceColor);
void SetLineWidth(GraphicsWindow &surface, std::int32_t width);
void SetDashPattern(GraphicsWindow &surface, const LineStyle &pattern);
void SetTextAlign(GraphicsWindow &surface, std::int32_t vertical, std::int32_t horizontal);
void SetMode(GraphicsWindow &surface, std::int32_t mode);
} // namespace SurfaceStyle
