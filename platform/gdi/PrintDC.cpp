/*
 * Draws device-context calls through cairo into a PDF or PostScript document held in memory, then
 * hands the bytes to a print target. The order is StartDoc, StartPage and EndPage for each page,
 * then EndDoc; a non-null cr_ marks an open document and inPage_ an open page. Shapes and text go
 * through Paint, which does nothing outside a page and applies clip and origin afresh on each
 * call. Pens, brushes and modes are therefore plain members that outlive pages and documents.
 */
#include "platform/gdi/PrintDC.h"

#include "platform/gdi/Cp1252.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace gdi {
namespace {

constexpr double PointsPerInch = 72.0;
constexpr double Pi = 3.14159265358979323846;
// The failure code of a document that could not be made or used.
constexpr std::int32_t DocumentError = EIO;

// Cairo's stream writer, with document_ as the closure. Cairo still calls it while the surface is
// being finished, so the vector must outlive the surface.
cairo_status_t Collect(void *closure, const unsigned char *data, unsigned int length) {
    auto *bytes = static_cast<std::vector<unsigned char> *>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Red sits in the low byte, then green, then blue: 0x0000FF gives 1, 0, 0.
void SetSource(cairo_t *cr, ColorRef c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The ellipse filling the box as the current path; false for a box without area.
bool EllipsePath(cairo_t *cr, const Rect &box) {
    const double rx = (double(box.right) - box.left) / 2;
    const double ry = (double(box.bottom) - box.top) / 2;
    if (rx <= 0 || ry <= 0)
        return false;
    // The path survives cairo_restore but the scaling does not, so a later stroke keeps an even
    // width instead of one stretched by rx and ry.
    cairo_save(cr);
    cairo_translate(cr, box.left + rx, box.top + ry);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path cairo_arc would draw a line from the current point to the start of
    // the ellipse.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    return true;
}

} // namespace

PrintDC::PrintDC(std::unique_ptr<PrintTarget> printer, FontSystem &fonts)
    : printer_(std::move(printer)), measure_(reference_, fonts), font_(fonts.SystemFont(false)) {}

PrintDC::~PrintDC() { Discard(); }

// Closes the document without delivering it. The extra reference keeps the surface alive past
// cairo_destroy; finishing it then sends the last bytes through Collect to document_, which stays
// filled for EndDoc to read.
void PrintDC::Discard() {
    if (!cr_)
        return;
    cairo_surface_t *surface = cairo_get_target(cr_);
    cairo_surface_reference(surface);
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    inPage_ = false;
}

// Returns 0 so that callers can return the call itself. A success does not reset lastError_.
int PrintDC::Fail(std::int32_t error) {
    lastError_ = error;
    failureReason_.clear();
    return 0;
}

int PrintDC::StartDoc(const std::string &documentName) {
    if (cr_)
        return Fail(DocumentError);
    document_.clear();
    documentName_ = documentName;
    const PrintPage page = printer_->Page();
    // Surfaces are sized in points: 5100 pixels at 600 per inch give 5100 * 72 / 600 = 612.
    const double width = page.width * PointsPerInch / PixelsPerInch;
    const double height = page.height * PointsPerInch / PixelsPerInch;
    cairo_surface_t *surface;
    if (printer_->Format() == DocumentFormat::PostScript) {
        surface = cairo_ps_surface_create_for_stream(Collect, &document_, width, height);
        cairo_ps_surface_dsc_comment(surface, ("%%Title: " + documentName).c_str());
    } else {
        surface = cairo_pdf_surface_create_for_stream(Collect, &document_, width, height);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, documentName.c_str());
    }
    cr_ = cairo_create(surface);
    // The context holds its own reference, which leaves cr_ as the surface's only owner.
    cairo_surface_destroy(surface);
    // cairo_create does not return null; a surface that could not be made shows up here as an
    // error status.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        Discard();
        return Fail(DocumentError);
    }
    cairo_scale(cr_, PointsPerInch / PixelsPerInch, PointsPerInch / PixelsPerInch);
    return 1;
}

// Cairo begins the first page with the surface and the next after cairo_show_page, so only the
// flag changes.
int PrintDC::StartPage() {
    if (!cr_ || inPage_)
        return Fail(DocumentError);
    inPage_ = true;
    return 1;
}

int PrintDC::EndPage() {
    if (!cr_ || !inPage_)
        return Fail(DocumentError);
    // Cleared before the status is known, so that EndDoc can still close the document after a
    // failed page.
    inPage_ = false;
    cairo_show_page(cr_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 1 : Fail(DocumentError);
}

int PrintDC::EndDoc() {
    if (!cr_ || inPage_)
        return Fail(DocumentError);
    // Read before Discard, which destroys the context; document_ is complete only after it.
    const bool drawn = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    Discard();
    if (!drawn || document_.empty())
        return Fail(DocumentError);
    std::string why;
    if (const std::int32_t error = printer_->Deliver(document_, documentName_, why)) {
        // Fail clears the reason, so the printer's own is stored after it.
        Fail(error);
        failureReason_ = why;
        return 0;
    }
    return 1;
}

// The clip comes before the translation because it must not move with the origin: with an origin
// of 100, 50 a point at 10, 10 lands on 110, 60 while the clip stays put. Save and restore confine
// both, with colour and line width, to one call.
template <typename Draw> void PrintDC::Paint(Draw &&draw) {
    if (!inPage_)
        return;
    cairo_save(cr_);
    if (clip_) {
        cairo_rectangle(cr_, clip_->left, clip_->top, clip_->right - clip_->left, clip_->bottom - clip_->top);
        cairo_clip(cr_);
    }
    cairo_translate(cr_, origin_.x, origin_.y);
    draw(cr_);
    cairo_restore(cr_);
}

void PrintDC::Stroke(cairo_t *cr) const {
    SetSource(cr, pen_.color);
    // A pen of width 0 still draws a line one pixel wide.
    cairo_set_line_width(cr, std::max(1, pen_.width));
    cairo_stroke(cr);
}

// Fills first so that the outline lies on top, and keeps the path only when a stroke follows. The
// final cairo_new_path matters when brush and pen are both null: the unused path would otherwise
// join the next shape.
void PrintDC::FillAndStroke(cairo_t *cr) const {
    if (!brush_.null) {
        SetSource(cr, brush_.color);
        if (pen_.null)
            cairo_fill(cr);
        else
            cairo_fill_preserve(cr);
    }
    if (!pen_.null)
        Stroke(cr);
    cairo_new_path(cr);
}

PenSpec PrintDC::SelectPen(const PenSpec &pen) { return std::exchange(pen_, pen); }

BrushSpec PrintDC::SelectBrush(const BrushSpec &brush) { return std::exchange(brush_, brush); }

// TextOut draws with font_ while TextWidth asks measure_, so both must take each change.
const Font *PrintDC::SelectFont(const Font *font) {
    font_ = font ? font : measure_.Fonts().SystemFont(false);
    return measure_.SelectFont(font);
}

void PrintDC::SetTextAlign(TextVertical vertical, TextHorizontal horizontal) {
    vertical_ = vertical;
    horizontal_ = horizontal;
    measure_.SetTextAlign(vertical, horizontal);
}

// Pixel centres are joined, so that a line of one pixel covers the pixels it names.
void PrintDC::LineTo(Point point) {
    // The current point moves even with a null pen or outside a page, so the next line starts in
    // the right place.
    const Point from = std::exchange(current_, point);
    if (pen_.null)
        return;
    Paint([&](cairo_t *cr) {
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, point.x + 0.5, point.y + 0.5);
        Stroke(cr);
    });
}

void PrintDC::SetPixel(Point point, ColorRef color) {
    FillRect({point.x, point.y, point.x + 1, point.y + 1}, {false, color});
}

void PrintDC::Ellipse(const Rect &box) {
    Paint([&](cairo_t *cr) {
        if (EllipsePath(cr, box))
            FillAndStroke(cr);
    });
}

void PrintDC::Arc(const Rect &box, Point start, Point end) {
    const double rx = (double(box.right) - box.left) / 2;
    const double ry = (double(box.bottom) - box.top) / 2;
    if (pen_.null || rx <= 0 || ry <= 0)
        return;
    const double cx = box.left + rx;
    const double cy = box.top + ry;
    // Only the direction of start and end from the centre counts. Dividing by the radii gives
    // angles on the unit circle that is scaled below. For a box 0, 0, 200, 100, start 200, 50
    // gives 0 and end 100, 0 gives -Pi / 2; as y grows downwards, the falling angle runs
    // counter-clockwise over the top right quarter.
    const double a1 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
    const double a2 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
    Paint([&](cairo_t *cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc_negative(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
        Stroke(cr);
    });
}

void PrintDC::Polygon(const Point *points, int count) {
    if (!points || count < 2)
        return;
    Paint([&](cairo_t *cr) {
        // Areas the outline encloses twice stay empty.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        cairo_close_path(cr);
        FillAndStroke(cr);
    });
}

void PrintDC::FillRect(const Rect &rect, const BrushSpec &brush) {
    if (brush.null || rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    Paint([&](cairo_t *cr) {
        SetSource(cr, brush.color);
        // No half-pixel shift as in LineTo: edges lie on pixel borders, so 0 to 10 covers pixels 0
        // to 9.
        cairo_rectangle(cr, rect.left, rect.top, double(rect.right) - rect.left,
                        double(rect.bottom) - rect.top);
        cairo_fill(cr);
    });
}

void PrintDC::BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source, Point from) {
    // Cuts the block to what the source holds: 100 columns from x 30 of a bitmap 80 wide become
    // 50.
    width = std::min(width, source.Width() - from.x);
    height = std::min(height, source.Height() - from.y);
    if (width <= 0 || height <= 0 || from.x < 0 || from.y < 0)
        return;
    Paint([&](cairo_t *cr) {
        // Places the whole bitmap so that its pixel at from falls on to; the rectangle then lets
        // only the block through.
        cairo_set_source_surface(cr, source.Surface(), double(to.x) - from.x, double(to.y) - from.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, to.x, to.y, width, height);
        cairo_fill(cr);
    });
}

bool PrintDC::TextOut(Point point, const std::string &text) {
    if (!font_ || !font_->CairoFace())
        return false;
    const TextMetric &m = font_->Metric();
    const std::int32_t width = TextWidth(text);
    std::int32_t x = point.x;
    if (horizontal_ == TextHorizontal::Centre)
        x -= width / 2;
    else if (horizontal_ == TextHorizontal::Right)
        x -= width;
    // Turns point.y into the top of the text cell. With ascent 80, height 100 and y 500, baseline
    // alignment gives 420 and bottom alignment 400.
    std::int32_t top = point.y;
    if (vertical_ == TextVertical::Baseline)
        top -= m.ascent;
    else if (vertical_ == TextVertical::Bottom)
        top -= m.height;
    if (bkMode_ == BkMode::Opaque)
        FillRect({x, top, x + width, top + m.height}, {false, bkColor_});
    bool shown = true;
    Paint([&](cairo_t *cr) {
        cairo_set_font_face(cr, font_->CairoFace());
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, font_->EmPixels() * font_->XScale(), font_->EmPixels());
        cairo_set_font_matrix(cr, &matrix);
        SetSource(cr, textColor_);
        cairo_move_to(cr, x, top + m.ascent);
        cairo_show_text(cr, Cp1252ToUtf8(text).c_str());
        // Cairo's error status is sticky, so an earlier drawing failure also yields false here.
        shown = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    });
    return shown;
}

void PrintDC::SelectClipRect(const Rect *rect) {
    if (rect)
        clip_ = *rect;
    else
        clip_.reset();
}

Caps PrintDC::GetCaps() {
    const PrintPage page = printer_->Page();
    return {PixelsPerInch, PixelsPerInch, page.width, page.height, -1};
}

} // namespace gdi
