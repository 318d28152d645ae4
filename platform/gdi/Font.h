#pragma once

#include "platform/gdi/LogFont.h"

#include <memory>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace gdi {

class GlyphCache;

// A realised font: the face the font system resolved for a logical font, with its measures. Text
// is drawn with the Cairo face scaled to EmPixels high and XScale times as wide.
class Font {
public:
    Font(const LogFont &request, std::string faceName, const TextMetric &metric, double emPixels,
         double xScale, cairo_font_face_t *face);
    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    const LogFont &Request() const { return request_; }
    const std::string &FaceName() const { return faceName_; }
    const TextMetric &Metric() const { return metric_; }
    double EmPixels() const { return emPixels_; }
    double XScale() const { return xScale_; }
    cairo_font_face_t *CairoFace() const { return face_; }
    // Its texts as glyphs on image surfaces, made on first use.
    GlyphCache &ImageGlyphs() const;

private:
    LogFont request_;
    std::string faceName_;
    TextMetric metric_;
    double emPixels_;
    double xScale_;
    cairo_font_face_t *face_;
    mutable std::unique_ptr<GlyphCache> glyphs_;
};

} // namespace gdi
