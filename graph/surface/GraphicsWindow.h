#pragma once

#include "graph/area/DrawingArea.h"
#include "graph/style/DrawingStyle.h"
#include "kernel/core/String.h"

#include <cstdint>

class Console;
class GraphicsDevice;
class GraphicsPane;

// A drawing surface: a style and an area drawn through one device. Each primitive selects the area
// and then the style (the surface's own when none is given) into the device when they are not
// current there.
class GraphicsWindow {
public:
    explicit GraphicsWindow(GraphicsDevice *device = nullptr);
    // Children stay alive and lose their parent.
    virtual ~GraphicsWindow();
    GraphicsWindow(const GraphicsWindow &) = delete;
    GraphicsWindow &operator=(const GraphicsWindow &) = delete;

    virtual void Open(Console &console, bool interactive);
    virtual void Close();
    virtual DeviceSize GetSize();
    virtual DevicePoint GetOrigin();
    virtual DeviceRect GetClientRect();
    virtual DeviceRect GetVisibleRect();
    virtual String Name();
    virtual void List(Console &console);
    virtual FontMetrics SetFont(const FontSpec &request);
    // The text's width in pixels in the style's font (the surface's own when none); 0 without a
    // device.
    std::int32_t TextWidth(const String &text, DrawingStyle *style = nullptr);
    virtual void MoveTo(DevicePoint point, DrawingStyle *style = nullptr);
    virtual void SetClip(const DeviceRect *rect);
    virtual void SetRegion(const Region &region);
    virtual bool SetBuffered(bool on);
    // None: the area's clip rectangle.
    virtual bool CopyToScreen(const DeviceRect *rect);
    virtual void LineTo(DevicePoint point, DrawingStyle *style = nullptr);
    virtual void ClearBackground(DrawingStyle *style = nullptr);
    virtual void Rectangle(const DeviceRect &rect, DrawingStyle *style = nullptr);
    virtual void Polyline(const DevicePoint *points, std::int32_t count, bool closed,
                          DrawingStyle *style = nullptr);
    virtual void Circle(DevicePoint centre, std::int32_t radius, DrawingStyle *style = nullptr);
    virtual void Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end,
                     DrawingStyle *style = nullptr);
    virtual void FillRect(const DeviceRect &rect, DrawingStyle *style = nullptr);
    virtual void FillPolygon(const DevicePoint *points, std::int32_t count, DrawingStyle *style = nullptr);
    virtual void FillCircle(DevicePoint centre, std::int32_t radius, DrawingStyle *style = nullptr);
    virtual void Text(DevicePoint point, const String &text, DrawingStyle *style = nullptr);
    virtual void Char(DevicePoint point, char character, DrawingStyle *style = nullptr);
    virtual std::int32_t ReservedRectA(const DeviceRect &rect, std::int32_t value);
    virtual bool ReservedRectB(const DeviceRect &rect, std::int32_t value);
    virtual bool ReservedRectC(const DeviceRect &rect, std::int32_t value);
    virtual void AviOpen();
    virtual void AviClose();

    void AddChild(GraphicsPane &pane);
    void RemoveChild(GraphicsPane &pane);

    DrawingStyle &Style() { return style_; }
    DrawingArea &Area() { return area_; }
    GraphicsDevice *Device() const { return device_; }
    // Sets the device and attaches the style to it.
    void SetDevice(GraphicsDevice *device);
    GraphicsPane *FirstChild() const { return firstChild_; }

protected:
    // The device with area and style selected; none without a device.
    GraphicsDevice *Prepare(DrawingStyle *style);
    void SelectArea();

private:
    friend class GraphicsPane;

    DrawingStyle style_;
    DrawingArea area_;
    GraphicsDevice *device_;
    GraphicsPane *firstChild_ = nullptr;
};
