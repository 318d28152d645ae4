#pragma once

#include "graph/surface/GraphicsWindow.h"

#include <optional>
#include <vector>

// A surface inside a parent surface. It draws in its own coordinates, moved by its origin in the
// device's coordinates, and clipped to the part of it its ancestors leave visible.
class GraphicsPane : public GraphicsWindow {
public:
    explicit GraphicsPane(GraphicsWindow *parent = nullptr);
    ~GraphicsPane() override;

    DeviceSize GetSize() override;
    DevicePoint GetOrigin() override;
    DeviceRect GetClientRect() override;
    DeviceRect GetVisibleRect() override;
    void Open(Console &console, bool interactive) override;
    void Close() override;
    void MoveTo(DevicePoint point, DrawingStyle *style = nullptr) override;
    void SetClip(const DeviceRect *rect) override;
    void SetRegion(const Region &region) override;
    bool CopyToScreen(const DeviceRect *rect) override;
    void LineTo(DevicePoint point, DrawingStyle *style = nullptr) override;
    void Rectangle(const DeviceRect &rect, DrawingStyle *style = nullptr) override;
    void Polyline(const DevicePoint *points, std::int32_t count, bool closed,
                  DrawingStyle *style = nullptr) override;
    void Circle(DevicePoint centre, std::int32_t radius, DrawingStyle *style = nullptr) override;
    void Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end,
             DrawingStyle *style = nullptr) override;
    void FillRect(const DeviceRect &rect, DrawingStyle *style = nullptr) override;
    void FillPolygon(const DevicePoint *points, std::int32_t count, DrawingStyle *style = nullptr) override;
    void FillCircle(DevicePoint centre, std::int32_t radius, DrawingStyle *style = nullptr) override;
    void Text(DevicePoint point, const String &text, DrawingStyle *style = nullptr) override;
    void Char(DevicePoint point, char character, DrawingStyle *style = nullptr) override;
    std::int32_t ReservedRectA(const DeviceRect &rect, std::int32_t value) override;
    bool ReservedRectB(const DeviceRect &rect, std::int32_t value) override;
    bool ReservedRectC(const DeviceRect &rect, std::int32_t value) override;

    virtual void ComputeVisibleRect();
    virtual void SetPosition(DevicePoint position);
    virtual void SetSize(DeviceSize size);
    virtual void SetRect(const DeviceRect &rect);
    // In the parent's coordinates.
    virtual DeviceRect GetWindowRect();
    virtual DevicePoint GetPosition();
    virtual GraphicsWindow *Parent();

    GraphicsPane *NextSibling() const { return next_; }

private:
    friend class GraphicsWindow;

    DevicePoint ToDevice(DevicePoint point) const;
    DeviceRect ToDevice(const DeviceRect &rect) const;
    std::vector<DevicePoint> ToDevice(const DevicePoint *points, std::int32_t count) const;
    // SetClip with the pane's own clip rectangle, after the visible rectangle changed.
    void ReapplyClip();
    // The rectangle (none: the whole) cut to the visible rectangle, in device coordinates.
    DeviceRect VisiblePart(const DeviceRect *rect) const;
    void MoveBy(DevicePoint delta);

    GraphicsWindow *parent_ = nullptr;
    GraphicsPane *next_ = nullptr;
    GraphicsPane *previous_ = nullptr;
    DevicePoint position_;
    DeviceSize size_;
    DevicePoint origin_;
    std::optional<DeviceRect> clip_;
    DeviceRect visible_{0, 0, -1, -1};
};
