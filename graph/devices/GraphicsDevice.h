#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/style/Color.h"
#include "graph/style/Font.h"
#include "graph/style/LineStyle.h"
#include "kernel/core/String.h"

#include <cstdint>

class Command;
class Console;
struct DrawingArea;
class DrawingStyle;
class Message;
class Region;
namespace win {
class NativeWindow;
}

// The abstract output device every picture is drawn through, in its own integer coordinates.
// Surfaces select their area and style into the device before each primitive.
class GraphicsDevice {
public:
    explicit GraphicsDevice(std::int32_t defaultFlag = 0) : defaultFlag_(defaultFlag) {}
    // Detaches every attached style and forgets the current style and area.
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice &) = delete;
    GraphicsDevice &operator=(const GraphicsDevice &) = delete;

    virtual void Open(Console &console, bool interactive) = 0;
    virtual void Close() = 0;
    virtual int ParseKeywords(Command &command, Console &console, int *position) = 0;
    virtual bool SetBuffered(bool on) = 0;
    // None: the whole bitmap.
    virtual bool CopyToScreen(const DeviceRect *rect) = 0;
    virtual String Name() = 0;
    // Empty: not selectable.
    virtual String Keyword() = 0;
    virtual const Message *const *SubKeywords();
    // 1-based index of the sub-keyword that selected the device, 0 for the main keyword.
    virtual void SelectSubKeyword(int index);
    virtual void List(Console &console) = 0;
    // "description,pattern;pattern".
    virtual String FileFilter();
    virtual void SetColor(std::uint32_t deviceColor) = 0;
    virtual void SetBackground(std::uint32_t deviceColor) = 0;
    virtual Color ColorFromDevice(std::uint32_t deviceColor) = 0;
    virtual std::uint32_t DeviceColor(const Color &color, std::int32_t colorTable) = 0;
    virtual void SetClipRegion(const Region &region) = 0;
    // None removes clipping.
    virtual void SetClipRect(const DeviceRect *rect) = 0;
    virtual void SetLineWidth(std::int32_t width) = 0;
    virtual void SetDashPattern(const LineStyle &style) = 0;
    virtual FontMetrics SelectFont(const FontSpec &request) = 0;
    virtual void SetTextAlign(std::int32_t vertical, std::int32_t horizontal) = 0;
    // False when the device ignores modes.
    virtual bool SetMode(std::int32_t mode) = 0;
    virtual void SetViewport(const DeviceRect *rect) = 0;
    virtual void SelectColorTable(std::int32_t id) = 0;
    virtual std::int32_t NewColorTable() = 0;
    virtual void FreeColorTable(std::int32_t id) = 0;
    virtual std::int32_t ReservedQuery();
    virtual void ReservedSet(std::int32_t value);
    virtual DeviceSize DrawingAreaSize() = 0;
    virtual bool IsRaster() = 0;
    virtual bool IsColor() = 0;
    virtual bool IsWindow() = 0;
    virtual bool IsInteractive() = 0;
    // Dots per inch in x and y.
    virtual DeviceSize Resolution() = 0;
    virtual double AspectRatio();
    virtual std::int32_t TextExtent(const String &text) = 0;
    virtual std::int32_t LineWidthToDevice(std::int32_t width) = 0;
    virtual void MoveTo(DevicePoint point) = 0;
    virtual void LineTo(DevicePoint point) = 0;
    virtual void ClearBackground() = 0;
    virtual void Rectangle(const DeviceRect &rect) = 0;
    virtual void Polyline(const DevicePoint *points, std::int32_t count, bool closed) = 0;
    virtual void Circle(DevicePoint centre, std::int32_t radius) = 0;
    // Angles in thousandths of a radian, counter-clockwise on the screen.
    virtual void Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end) = 0;
    virtual void FillRect(const DeviceRect &rect) = 0;
    virtual void FillPolygon(const DevicePoint *points, std::int32_t count) = 0;
    virtual void FillCircle(DevicePoint centre, std::int32_t radius) = 0;
    virtual void Text(DevicePoint point, const String &text) = 0;
    virtual void Char(DevicePoint point, char character) = 0;
    virtual std::int32_t ReservedRectA(const DeviceRect &rect, std::int32_t value);
    virtual bool ReservedRectB(const DeviceRect &rect, std::int32_t value);
    virtual bool ReservedRectC(const DeviceRect &rect, std::int32_t value);
    virtual void SetWindow(win::NativeWindow *window) = 0;
    virtual void AviOpen();
    virtual void AviClose();

    // Makes the style current and pushes every attribute into the device; with none, deselects the
    // current style and answers it.
    DrawingStyle *SelectStyle(DrawingStyle *style);
    // Makes the area current and pushes window, clip, viewport, region and buffering; with none,
    // clears them.
    void SelectArea(DrawingArea *area);

    DrawingStyle *CurrentStyle() const { return currentStyle_; }
    DrawingArea *CurrentArea() const { return currentArea_; }
    DrawingStyle *FirstStyle() const { return styles_; }
    std::int32_t DefaultFlag() const { return defaultFlag_; }

    // The chain of attached styles, kept by DrawingStyle::Attach and its destructor.
    void LinkStyle(DrawingStyle &style);
    void UnlinkStyle(DrawingStyle &style);

private:
    DrawingStyle *currentStyle_ = nullptr;
    DrawingArea *currentArea_ = nullptr;
    DrawingStyle *styles_ = nullptr;
    std::int32_t defaultFlag_;
};
