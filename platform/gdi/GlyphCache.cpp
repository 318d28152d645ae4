#include "platform/gdi/GlyphCache.h"

#include "platform/gdi/Font.h"

namespace gdi {

namespace {

// Enough for every line a console pane shows and the labels of a view; past it the cache starts
// again rather than grow with every distinct text a long run prints.
constexpr std::size_t MostRuns = 2048;

} // namespace

GlyphCache::GlyphCache(const Font &font) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t *cr = cairo_create(surface);
    cairo_set_font_face(cr, font.CairoFace());
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, font.EmPixels() * font.XScale(), font.EmPixels());
    cairo_set_font_matrix(cr, &matrix);
    scaled_ = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

GlyphCache::~GlyphCache() { cairo_scaled_font_destroy(scaled_); }

const GlyphRun &GlyphCache::Run(const std::string &utf8) {
    if (const auto found = runs_.find(utf8); found != runs_.end())
        return found->second;
    if (runs_.size() >= MostRuns)
        runs_.clear();
    GlyphRun &run = runs_[utf8];
    cairo_glyph_t *glyphs = nullptr;
    int count = 0;
    run.ok = cairo_scaled_font_text_to_glyphs(scaled_, 0, 0, utf8.c_str(), int(utf8.size()), &glyphs, &count,
                                              nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS;
    if (run.ok) {
        run.glyphs.assign(glyphs, glyphs + count);
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled_, glyphs, count, &extents);
        run.advance = extents.x_advance;
    }
    cairo_glyph_free(glyphs);
    return run;
}

} // namespace gdi
