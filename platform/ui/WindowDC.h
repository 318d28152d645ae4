#pragma once

#include "platform/gdi/ImageDC.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Region.h"

#include <memory>
#include <optional>

namespace ui {

// Where a window's client area lies in its top-level's backing image.
struct Surface {
    gdi::Bitmap *image = nullptr; // none: the window is gone or has no image, nothing is drawn
    gdi::Point origin;            // the client area's corner in image coordinates
    Region visible;               // image coordinates: the client area less what covers it
};

class SurfaceSource {
public:
    virtual ~SurfaceSource() = default;
    // Changes whenever a surface may have changed (geometry, visibility, order, images).
    virtual std::uint64_t Generation() const = 0;
    // The client area, or with outer the whole window (frame included).
    virtual Surface SurfaceOf(WindowId window, bool outer) = 0;
};

// A device context on a window: client coordinates (outer: window coordinates), clipped to the
// window's visible region (and, while painting, to the paint rectangle). It follows the window's moves; once
// the window or its image is gone it draws nothing. It remembers what it touched, for presenting at release.
class WindowDC : public gdi::DeviceContext {
public:
    WindowDC(SurfaceSource &source, WindowId window, gdi::FontSystem &fonts,
             std::optional<gdi::Rect> paintClip = std::nullopt, bool outer = false);
    ~WindowDC() override;
    WindowDC(const WindowDC &) = delete;
    WindowDC &operator=(const WindowDC &) = delete;

    WindowId Window() const { return window_; }
    // The image the context draws into is about to go away.
    void DropTarget();
    // Image coordinates; cleared by the call.
    gdi::Rect TakeTouched();

    gdi::PenSpec SelectPen(const gdi::PenSpec &pen) override;
    gdi::BrushSpec SelectBrush(const gdi::BrushSpec &brush) override;
    const gdi::Font *SelectFont(const gdi::Font *font) override;
    gdi::FontSystem &Fonts() override { return fonts_; }
    void SetTextColor(gdi::ColorRef color) override;
    void SetBkColor(gdi::ColorRef color) override;
    void SetBkMode(gdi::BkMode mode) override;
    void SetRop2(gdi::Rop2 mode) override;
    void SetTextAlign(gdi::TextVertical vertical, gdi::TextHorizontal horizontal) override;
    void MoveTo(gdi::Point point) override { current_ = point; }
    void LineTo(gdi::Point point) override;
    void SetPixel(gdi::Point point, gdi::ColorRef color) override;
    void Ellipse(const gdi::Rect &box) override;
    void Arc(const gdi::Rect &box, gdi::Point start, gdi::Point end) override;
    void Polygon(const gdi::Point *points, int count) override;
    void FillRect(const gdi::Rect &rect, const gdi::BrushSpec &brush) override;
    void BitBlt(gdi::Point to, std::int32_t width, std::int32_t height, const gdi::Bitmap &source,
                gdi::Point from) override;
    bool TextOut(gdi::Point point, const std::string &text) override;
    std::int32_t TextWidth(const std::string &text) override;
    gdi::TextMetric Metrics() override;
    std::string FaceName() override;
    void SelectClipRect(const gdi::Rect *rect) override;
    gdi::Caps GetCaps() override;
    std::int32_t LastError() override { return 0; }

private:
    struct State {
        gdi::PenSpec pen;
        gdi::BrushSpec brush;
        const gdi::Font *font = nullptr;
        gdi::ColorRef textColor = 0;
        gdi::ColorRef bkColor = 0xFFFFFF;
        gdi::BkMode bkMode = gdi::BkMode::Opaque;
        gdi::Rop2 rop = gdi::Rop2::Copy;
        gdi::TextVertical vertical = gdi::TextVertical::Top;
        gdi::TextHorizontal horizontal = gdi::TextHorizontal::Left;
    };

    // The context on the current image, made again when the surface changed; none: draw nothing.
    gdi::ImageDC *Target();
    // Runs draw once per visible rectangle meeting the box (client coordinates).
    template <typename Draw> void Each(const gdi::Rect &box, Draw &&draw);
    gdi::Rect Reach(const gdi::Rect &box) const;

    SurfaceSource &source_;
    WindowId window_;
    gdi::FontSystem &fonts_;
    std::optional<gdi::Rect> paintClip_;
    bool outer_;
    std::optional<gdi::Rect> clip_;
    State state_;
    gdi::Point current_;
    std::uint64_t generation_ = 0;
    bool fresh_ = false;
    Surface surface_;
    std::unique_ptr<gdi::ImageDC> dc_;
    gdi::Rect touched_;
};

} // namespace ui
