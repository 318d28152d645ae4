/*
 * Owns one reference to the Cairo face, given back on destruction, and builds the glyph cache on
 * first demand.
 */
#include "platform/gdi/Font.h"

#include "platform/gdi/GlyphCache.h"

#include <cairo.h>

#include <utility>

namespace gdi {

Font::Font(const LogFont &request, std::string faceName, const TextMetric &metric, double emPixels,
           double xScale, cairo_font_face_t *face)
    : request_(request), faceName_(std::move(faceName)), metric_(metric), emPixels_(emPixels),
      xScale_(xScale), face_(face) {}

Font::~Font() {
    // The cache was built from this font, so it goes before the face does.
    glyphs_.reset();
    if (face_)
        cairo_font_face_destroy(face_);
}

GlyphCache &Font::ImageGlyphs() const {
    if (!glyphs_)
        glyphs_ = std::make_unique<GlyphCache>(*this);
    return *glyphs_;
}

} // namespace gdi
