/*
 * Measures a font and replaces its average character width with one taken from the drawn alphabet.
 */
#include "gui/dialogs/TemplateUnit.h"

#include "graph/surface/GraphicsWindow.h"

namespace {

constexpr const char *Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

FontMetrics TemplateUnit::MeasureFont(GraphicsWindow &surface, const FontSpec &font) {
    FontMetrics metrics = surface.SetFont(font);
    const std::int32_t letters = surface.TextWidth(String(Alphabet));
    // Halving the width of a letter pair with 1 added rounds up: 338 pixels give 13 a pair, then
    // 7. A width of 0 keeps the font's own figure.
    if (letters > 0)
        metrics.averageCharWidth = std::int16_t((letters / 26 + 1) / 2);
    return metrics;
}
