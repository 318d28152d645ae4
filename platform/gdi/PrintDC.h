#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/PrintTarget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace gdi {

// A printer's device context whose pages become one document in the format its printer takes (PDF
// or PostScript), handed to the printer when the document ends. The page is the printer's, at 600
// printer pixels per inch. Drawing coordinates are printer pixels measured from the viewport origin;
// clip rectangles are in the page's own pixels. Text is measured with the font system at the
// printer's scale. Raster modes are not supported by the document and draw as copies.
class PrintDC : public DeviceContext {
public:
    static constexpr std::int32_t PixelsPerInch = 600;

    PrintDC(std::unique_ptr<PrintTarget> printer, FontSystem &fonts);
    // A document not ended is abandoned: the printer never sees it.
    ~PrintDC() override;
    PrintDC(const PrintDC &) = delete;
    PrintDC &operator=(const PrintDC &) = delete;

    // Each answers more than 0 on success, as the printing calls do; LastError tells why one failed.
    int StartDoc(const std::string &documentName);
    int StartPage();
    int EndPage();
    // Hands the document to the printer.
    int EndDoc();
    // The printer's name as the notices show it.
    std::string PrinterName() const { return printer_->Name(); }
    // Why the last failure happened, when the printer said so; empty for a failure LastError names.
    const std::string &FailureReason() const { return failureReason_; }
    // Where drawing coordinate (0, 0) lies, in page pixels. The mapping is otherwise the printer's
    // own: one unit a printer pixel, as an isotropic mapping with equal window and viewport extents.
    void SetViewportOrigin(Point origin) { origin_ = origin; }

    PenSpec SelectPen(const PenSpec &pen) override;
    BrushSpec SelectBrush(const BrushSpec &brush) override;
    const Font *SelectFont(const Font *font) override;
    FontSystem &Fonts() override { return measure_.Fonts(); }
    void SetTextColor(ColorRef color) override { textColor_ = color; }
    void SetBkColor(ColorRef color) override { bkColor_ = color; }
    void SetBkMode(BkMode mode) override { bkMode_ = mode; }
    void SetRop2(Rop2) override {}
    void SetTextAlign(TextVertical vertical, TextHorizontal horizontal) override;
    void MoveTo(Point point) override { current_ = point; }
    void LineTo(Point point) override;
    void SetPixel(Point point, ColorRef color) override;
    void Ellipse(const Rect &box) override;
    void Arc(const Rect &box, Point start, Point end) override;
    void Polygon(const Point *points, int count) override;
    void FillRect(const Rect &rect, const BrushSpec &brush) override;
    void BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source, Point from) override;
    bool TextOut(Point point, const std::string &text) override;
    std::int32_t TextWidth(const std::string &text) override { return measure_.TextWidth(text); }
    TextMetric Metrics() override { return measure_.Metrics(); }
    std::string FaceName() override { return measure_.FaceName(); }
    void SelectClipRect(const Rect *rect) override;
    Caps GetCaps() override;
    std::int32_t LastError() override { return lastError_; }

private:
    // Runs draw with the clip and the mapping applied; nothing outside a page.
    template <typename Draw> void Paint(Draw &&draw);
    void Stroke(cairo_t *cr) const;
    void FillAndStroke(cairo_t *cr) const;
    int Fail(std::int32_t error);
    void Discard();

    std::unique_ptr<PrintTarget> printer_;
    Bitmap reference_{1, 1};
    ImageDC measure_;
    const Font *font_;
    std::vector<unsigned char> document_;
    std::string documentName_;
    cairo_t *cr_ = nullptr;
    bool inPage_ = false;
    std::int32_t lastError_ = 0;
    std::string failureReason_;
    Point origin_;
    std::optional<Rect> clip_;
    PenSpec pen_;
    BrushSpec brush_;
    ColorRef textColor_ = 0;
    ColorRef bkColor_ = 0xFFFFFF;
    BkMode bkMode_ = BkMode::Opaque;
    TextVertical vertical_ = TextVertical::Top;
    TextHorizontal horizontal_ = TextHorizontal::Left;
    Point current_;
};

} // namespace gdi
