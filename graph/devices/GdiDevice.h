/*
 * Declares the state and helpers that keep drawing settings apart from the context they are
 * applied to, so that a derived device can swap the context in mid-picture. WindowDevice shows the
 * order: call ReleaseObjects while the old context is still set, install the next one with SetDC,
 * then select pen, brush, font, colours, clip and position again from the fields kept here.
 */
#pragma once

#include "graph/devices/FontCache.h"
#include "graph/devices/GraphicsDevice.h"
#include "platform/gdi/DeviceContext.h"

#include <optional>

// The drawing operations on a device context, shared by every device except PostScript. A derived
// device supplies the context, its drawing-area size and its own settings. Points are moved by minus
// the origin offset before they reach the context.
class GdiDevice : public GraphicsDevice {
public:
    explicit GdiDevice(std::int32_t defaultFlag = 0);
    ~GdiDevice() override;

    void Open(Console &console, bool interactive) override;
    void Close() override;
    int ParseKeywords(Command &command, Console &console, int *position) override;
    void List(Console &console) override;
    void SetColor(std::uint32_t deviceColor) override;
    void SetBackground(std::uint32_t deviceColor) override;
    Color ColorFromDevice(std::uint32_t deviceColor) override;
    std::uint32_t DeviceColor(const Color &color, std::int32_t colorTable) override;
    void SetClipRegion(const Region &region) override;
    void SetClipRect(const DeviceRect *rect) override;
    void SetLineWidth(std::int32_t width) override;
    void SetDashPattern(const LineStyle &style) override;
    FontMetrics SelectFont(const FontSpec &request) override;
    void SetTextAlign(std::int32_t vertical, std::int32_t horizontal) override;
    bool SetMode(std::int32_t mode) override;
    DeviceSize Resolution() override;
    double AspectRatio() override;
    std::int32_t TextExtent(const String &text) override;
    std::int32_t LineWidthToDevice(std::int32_t width) override;
    void MoveTo(DevicePoint point) override;
    void LineTo(DevicePoint point) override;
    void Rectangle(const DeviceRect &rect) override;
    void Polyline(const DevicePoint *points, std::int32_t count, bool closed) override;
    void Circle(DevicePoint centre, std::int32_t radius) override;
    void Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end) override;
    void FillRect(const DeviceRect &rect) override;
    void FillPolygon(const DevicePoint *points, std::int32_t count) override;
    void FillCircle(DevicePoint centre, std::int32_t radius) override;
    void Text(DevicePoint point, const String &text) override;
    void Char(DevicePoint point, char character) override;
    virtual DevicePoint ToDevicePoint(DevicePoint point);

    // Null while the device has no context, so callers must test it before use.
    gdi::DeviceContext *DC() const { return dc_; }
    FontCache &Fonts() { return fontCache_; }

protected:
    // Selects the context's own pen, brush and font back and forgets the device's; the clip stays.
    void ReleaseObjects();
    // Stores the pointer and nothing more: it neither gives the previous context back nor selects
    // anything into the new one. Both are up to the caller.
    void SetDC(gdi::DeviceContext *dc) { dc_ = dc; }
    // A context just installed does not yet hold the device's pen and brush, which is why
    // WindowDevice calls this first when it restores its settings.
    void SelectPenAndBrush();
    gdi::Point ToDC(DevicePoint point) const;

    gdi::DeviceContext *dc_ = nullptr;
    std::optional<gdi::PenSpec> oldPen_;
    std::optional<gdi::BrushSpec> oldBrush_;
    std::uint32_t color_ = 0;
    // Empty means no clipping. The value outlives a context change, and WindowDevice applies it
    // again to each context it takes.
    std::optional<DeviceRect> clip_;
    const gdi::Font *oldFont_ = nullptr;
    const gdi::Font *font_ = nullptr;
    std::int32_t vertical_ = 2;
    std::int32_t horizontal_ = 0;
    // Subtracted from incoming points: with an offset of (20, 40), the point (100, 100) reaches
    // the context as (80, 60).
    DevicePoint offset_;
    // The offset is already subtracted here, so code that changes offset_ must shift this field by
    // the old offset minus the new one.
    DevicePoint point_; // in the context's coordinates
    std::int32_t lineWidth_ = 0;

private:
    FontMetrics Metrics();
    // Control never comes back from this call, so code after it may assume the text was accepted.
    [[noreturn]] void RefuseText(gdi::Point at, const String &text);
    void DashedLineTo(gdi::Point to);
    void DashStep(std::int32_t x, std::int32_t y);
    gdi::Rect CircleBox(DevicePoint centre, std::int32_t radius) const;

    FontCache fontCache_;
};
