#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageDC.h"

#include <memory>
#include <string>

namespace gdi {

struct MetafileRecording;

// A device context that records every call as an enhanced-metafile record into a file. Text is
// measured with the font system at the recording's own scale.
class MetafileDC : public DeviceContext {
public:
    // Creates the file at once; Valid tells whether that worked. The size is the picture's in
    // device units, the description goes into the header.
    MetafileDC(const std::string &fileName, const std::string &description, std::int32_t width,
               std::int32_t height, FontSystem &fonts);
    // A recording never finished leaves its file as it was created.
    ~MetafileDC() override;
    MetafileDC(const MetafileDC &) = delete;
    MetafileDC &operator=(const MetafileDC &) = delete;

    bool Valid() const;
    // Isotropic mapping with both extents the given size and the viewport origin at 0, 0.
    void SetIsotropicMapping(std::int32_t extentX, std::int32_t extentY);
    // Ends the recording and writes the file; false when it cannot be written.
    bool Finish();

    PenSpec SelectPen(const PenSpec &pen) override;
    BrushSpec SelectBrush(const BrushSpec &brush) override;
    const Font *SelectFont(const Font *font) override;
    FontSystem &Fonts() override { return measure_.Fonts(); }
    void SetTextColor(ColorRef color) override;
    void SetBkColor(ColorRef color) override;
    void SetBkMode(BkMode mode) override;
    void SetRop2(Rop2 mode) override;
    void SetTextAlign(TextVertical vertical, TextHorizontal horizontal) override;
    void MoveTo(Point point) override;
    void LineTo(Point point) override;
    void SetPixel(Point point, ColorRef color) override;
    void Ellipse(const Rect &box) override;
    void Arc(const Rect &box, Point start, Point end) override;
    void Polygon(const Point *points, int count) override;
    // A rectangle without outline, one larger to the right and bottom, so that it covers exactly
    // the rectangle.
    void FillRect(const Rect &rect, const BrushSpec &brush) override;
    // Recorded with the block's pixels as a 24-bit bitmap.
    void BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source, Point from) override;
    bool TextOut(Point point, const std::string &text) override;
    std::int32_t TextWidth(const std::string &text) override;
    TextMetric Metrics() override;
    std::string FaceName() override;
    void SelectClipRect(const Rect *rect) override;
    Caps GetCaps() override;
    std::int32_t LastError() override { return 0; }

private:
    void Append(char *record);
    // Creates the pen or brush object (or takes the stock null one) and selects it; the object it
    // replaces is deleted.
    void SelectPenObject(const PenSpec &pen);
    void SelectBrushObject(const BrushSpec &brush);
    void Select(std::uint32_t handle);
    void Delete(std::uint32_t &handle);

    std::unique_ptr<MetafileRecording> recording_;
    Bitmap reference_{1, 1};
    ImageDC measure_;
    PenSpec pen_;
    BrushSpec brush_;
    std::uint32_t penHandle_ = 0;
    std::uint32_t brushHandle_ = 0;
    std::uint32_t fontHandle_ = 0;
};

} // namespace gdi
