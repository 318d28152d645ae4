#pragma once

#include "graph/camera/Camera.h"
#include "graph/style/Color.h"
#include "graph/subwindows/PlotWindow.h"
#include "kernel/core/String.h"
#include "kernel/maths/Vec3f.h"

#include <cstdint>
#include <ostream>

class Command;
class Console;
class DrawingStyle;
class File;
class GraphicsPane;
class GraphicsWindow;
class Window3DOwner;

// The plot window of a model view, through which plot items draw in world coordinates: each
// operation projects with the camera (or, without three-dimensional output, takes x and y as they
// are), culls what lies outside the shown rectangle, maps the rest to device units and draws on the
// graphics window, which is the sub-window's surface. Plane points stand for the world points
// (x, y, 0). Without a graphics window nothing is drawn.
class Window3D : public PlotWindow, public Camera {
public:
    explicit Window3D(Window3DOwner *owner = nullptr);

    // Draws on a window that is not the sub-window's surface.
    void SetGraphics(GraphicsWindow *graphics) { graphics_ = graphics; }
    GraphicsWindow *Graphics() const { return graphics_; }
    void SetOwner(Window3DOwner *owner);

    // The surface becomes the graphics window, and its device's resolution the target range's.
    void SetSurface(GraphicsPane *surface) override;
    // The shown area is the whole new rectangle.
    void SetRect(const DeviceRect &rect) override;
    // Fits the camera, then clears and outlines the surface.
    void DrawFrame(std::uint32_t foreground, std::uint32_t background) override;
    using PlotWindow::SetColor;
    std::uint32_t SetColor(const Color &colour, bool monoStyle) override {
        return SetPenColor(colour, monoStyle);
    }

    // Device units, saturated to the 32-bit range.
    DevicePoint Map(const Point2f &p) const;
    std::int32_t MapRadius(float radius) const;
    // Projected through the camera with three-dimensional output, else x and y.
    Point2f Transform(const Vec3f &p, float *size = nullptr) const;
    // True when the circle lies wholly outside the shown rectangle.
    bool CircleOutside(const Point2f &centre, float radius) const;

    void MoveTo3(const Vec3f &p, DrawingStyle *style = nullptr);
    void MoveTo2(const Point2f &p, DrawingStyle *style = nullptr);
    // Only moves when both ends lie beyond the same side of the shown rectangle.
    void LineTo3(const Vec3f &p, DrawingStyle *style = nullptr);
    void LineTo2(const Point2f &p, DrawingStyle *style = nullptr);
    void Line3(const Vec3f &a, const Vec3f &b, DrawingStyle *style = nullptr);
    void Line2(const Point2f &a, const Point2f &b, DrawingStyle *style = nullptr);
    void Rectangle2(const Point2f &a, const Point2f &b, DrawingStyle *style = nullptr);
    void Polyline3(const Vec3f *points, std::int32_t count, bool closed, DrawingStyle *style = nullptr);
    void Polyline2(const Point2f *points, std::int32_t count, bool closed, DrawingStyle *style = nullptr);
    void Circle3(const Vec3f &centre, float radius, DrawingStyle *style = nullptr);
    void Circle2(const Point2f &centre, float radius, DrawingStyle *style = nullptr);
    // Angles in radians; never projected.
    void Arc2(const Point2f &centre, float radius, float start, float end, DrawingStyle *style = nullptr);
    void FillRect2(const Point2f &a, const Point2f &b, DrawingStyle *style = nullptr);
    void FillPolygon3(const Vec3f *points, std::int32_t count, DrawingStyle *style = nullptr);
    void FillPolygon2(const Point2f *points, std::int32_t count, DrawingStyle *style = nullptr);
    void FillCircle3(const Vec3f &centre, float radius, DrawingStyle *style = nullptr);
    void FillCircle2(const Point2f &centre, float radius, DrawingStyle *style = nullptr);
    // Never culled.
    void Text3(const Vec3f &p, const String &text, DrawingStyle *style = nullptr);
    void Text2(const Point2f &p, const String &text, DrawingStyle *style = nullptr);

    // The display-list pen: selects the device colour of the colour (its grey on a view without
    // colour; black with the grey's dash pattern and width when monoStyle is set) and answers it.
    std::uint32_t SetPenColor(Color colour, bool monoStyle);
    // The device colour of a colour as the window's device knows it; black without a device.
    std::uint32_t DeviceColor(const Color &colour) const;
    // The same of the colour as the view shows it: its grey on a view without colour.
    std::uint32_t ShownColor(Color colour) const;
    // The window style's attributes, passed on to the device at once while the style is selected.
    void SetStyleColor(std::uint32_t deviceColor);
    void SetStyleLineWidth(std::int32_t width);
    void SetStyleTextAlign(std::int32_t vertical, std::int32_t horizontal);
    void SetStyleMode(std::int32_t mode);

    // The view command's keywords: "3d", then the camera's with three-dimensional output or the
    // plot's without; 0 when one was taken, else the reader's code for the view to go on with.
    int ParseOption(Command &command) override;
    int Parse3D(Command &command);
    int Parse2D(Command &command);
    // The keys of the view's interactive mode; false for a key not used.
    bool HandleKey(std::uint32_t key);
    bool Key3D(std::uint32_t key);
    bool Key2D(std::uint32_t key);

    // Redraw needed, depth stale and the whole camera reset.
    void FullReset() override;
    // The interactive reset of the current mode.
    void ResetCamera();
    void Rotate(const Vec3f &v);
    void ZoomToRect(const DeviceRect &r);
    // The interactive move step; an automatic one is derived once from the shown rectangle.
    float MoveIncrement();
    // Fits the automatic camera values to the model, each once, when the view shows items of a
    // dimension above 0; then updates the camera.
    void AutoFit();

    // The caption lines: the viewing mode, the camera's settings and the cutting plane. The
    // three-dimensional ones only while the view shows items of a dimension above 0.
    void CaptionTitle();
    void CaptionCamera();
    void CaptionPlane();

    // The camera's listing (or the target's), the move increment and the output flag.
    void List(Console &console) override;
    // The settings as command lines, each begun by the prefix words.
    void WriteCommands(std::ostream &out, const char *w1, const char *w2, const char *w3);
    // The same after a prefix that ends in a blank and the set word.
    void WriteCommands(const String &prefix, const String &setWord, File &stream) override;
    // The visibility, and from another three-dimensional window its output flag, camera and move
    // increment.
    void CopyFrom(ViewWindow &other) override;
    // The sub-window's record, the camera's, then the output flag and the move increment with its
    // flag.
    void Save(File &stream) override;
    void Restore(File &stream) override;

    // What the owning view tells.
    bool IsColor() const;
    void CheckInterrupt() const;
    Color Foreground() const;
    void PushStatus(const String &line) const;
    void PopStatus() const;

    // A world point's depth: along the viewing direction from the eye's plane with
    // three-dimensional output, else its z.
    float Depth(const Vec3f &p) const { return threeD ? p.Dot(eyeDirection) - eyeDepthOffset : p.z; }

    Point2f lastPoint;
    float moveIncrement = 0.0f;
    std::uint8_t autoMoveIncrement = 1;
    std::uint8_t threeD = 1;

private:
    // The culled line from the last point to a transformed point.
    void LineToProjected(const Point2f &p, DrawingStyle *style);
    void DrawCircle(const Point2f &centre, float radius, bool fill, DrawingStyle *style);
    void DrawRect(const Point2f &a, const Point2f &b, bool fill, DrawingStyle *style);
    template <typename Point>
    void FillTransformed(const Point *points, std::int32_t count, DrawingStyle *style);
    // A plane point transformed as the world point (x, y, 0).
    Point2f Transform(const Point2f &p, float *size = nullptr) const;

    void MarkChanged() const;
    void MarkDepthStale() const;
    // A camera keyword that only the listed modes take.
    void RequireMode(bool allowed, const char *refusal, bool asDevice = false) const;
    // "automatic" (true) or a value read by the reader.
    bool Automatic(Command &command) const;
    Vec3f ReadVector(Command &command, float scale = 1.0f) const;
    void MoveCuttingPlane(float step);
    bool ShowsModel() const;
    void CaptionLine(const String &text) const;
    void CaptionRight(const String &text) const;
    // A heading and the X, Y and Z lines of a vector, in the first or the second column.
    template <typename V>
    void CaptionVector(const char *heading, const V &v, int format, int width, double scale,
                       bool right) const;

    GraphicsWindow *graphics_ = nullptr;
    Window3DOwner *owner_ = nullptr;
};
