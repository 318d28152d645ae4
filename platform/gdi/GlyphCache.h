#pragma once

#include <cairo.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace gdi {

class Font;

// A text converted to glyphs, placed from the origin, with its advance.
struct GlyphRun {
    std::vector<cairo_glyph_t> glyphs;
    double advance = 0;
    bool ok = false;
};

// A font's texts converted to glyphs once for drawing on image surfaces: the console and the views
// draw the same lines again and again, and converting a text costs about as much as drawing it.
class GlyphCache {
public:
    explicit GlyphCache(const Font &font);
    ~GlyphCache();
    GlyphCache(const GlyphCache &) = delete;
    GlyphCache &operator=(const GlyphCache &) = delete;

    // The scaled font a context on an image surface makes of the font.
    cairo_scaled_font_t *Scaled() const { return scaled_; }
    const GlyphRun &Run(const std::string &utf8);

private:
    cairo_scaled_font_t *scaled_ = nullptr;
    std::unordered_map<std::string, GlyphRun> runs_;
};

} // namespace gdi
