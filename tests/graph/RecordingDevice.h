/*
 * Stands in for a real graphics device so that tests can check which drawing calls were made, in
 * what order and with which arguments. Overrides that act on the device pass their name and
 * arguments to Log, which appends one text to a public list; plain queries answer from public
 * fields or simple arithmetic and leave no entry. Fonts and dash patterns are also stored whole,
 * since the log holds only a height or a count of them. Nothing empties the log by itself, so a
 * test clears it before the step it wants to look at.
 */
#pragma once

#include "graph/area/Region.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/style/NamedColors.h"

#include <cstdio>
#include <string>
#include <vector>

// A device that logs every call with its arguments, one text a call, and gives settable answers.
// Device colours are GDI colour values (red in the low byte); the way back fills the grey byte from
// the first close named colour, else the mean of red, green and blue.
class RecordingDevice : public GraphicsDevice {
public:
    explicit RecordingDevice(std::int32_t defaultFlag = 0) : GraphicsDevice(defaultFlag) {}

    std::vector<std::string> log;
    DeviceSize areaSize{1024, 768};
    DeviceSize resolution{96, 96};
    bool color = true;
    bool window = false;
    bool raster = false;
    std::string name = "Recording";
    std::string keyword = "recording";
    std::vector<FontSpec> fontRequests;
    std::vector<LineStyle> dashPatterns;

    // A bool is logged as a number, so opening for interactive use reads "Open 1" and otherwise
    // "Open 0"; tests search for exactly these texts.
    void Open(Console &, bool interactive) override { Log("Open", interactive); }
    void Close() override { Log("Close"); }
    int ParseKeywords(Command &, Console &, int *) override {
        Log("ParseKeywords");
        return 0;
    }
    bool SetBuffered(bool on) override {
        Log("SetBuffered", on);
        return false;
    }
    bool CopyToScreen(const DeviceRect *rect) override {
        Log("CopyToScreen", Rect(rect));
        return false;
    }
    String Name() override { return String(name.c_str()); }
    String Keyword() override { return String(keyword.c_str()); }
    void List(Console &) override { Log("List"); }
    void SetColor(std::uint32_t c) override { Log("SetColor", c); }
    void SetBackground(std::uint32_t c) override { Log("SetBackground", c); }
    Color ColorFromDevice(std::uint32_t value) override {
        // The casts keep one byte each, so 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF. Grey
        // starts at 0 and is filled in only after the colour has been matched.
        Color c{std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), 0};
        const int named = NamedColors::Match(c);
        c.gray = named >= 0 ? NamedColors::At(named).gray
                            : FractionToByte((c.red / 255.0f + c.green / 255.0f + c.blue / 255.0f) / 3);
        return c;
    }
    std::uint32_t DeviceColor(const Color &c, std::int32_t) override {
        // Undoes ColorFromDevice for the three colour bytes: red 255, green 128, blue 0 gives
        // 0x0080FF. Grey is dropped, so a round trip works it out anew.
        return c.red | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.blue) << 16);
    }
    void SetClipRegion(const Region &region) override {
        // IsSet is asked first because an unset region does not count as empty. The log thus tells
        // "unset", "empty" and the number of rectangles apart.
        Log("SetClipRegion",
            region.IsSet() ? (region.IsEmpty() ? "empty" : std::to_string(region.Count())) : "unset");
    }
    void SetClipRect(const DeviceRect *rect) override { Log("SetClipRect", Rect(rect)); }
    void SetLineWidth(std::int32_t width) override { Log("SetLineWidth", width); }
    void SetDashPattern(const LineStyle &style) override {
        Log("SetDashPattern", style.count);
        dashPatterns.push_back(style);
    }
    FontMetrics SelectFont(const FontSpec &request) override {
        Log("SelectFont", request.height);
        fontRequests.push_back(request);
        FontMetrics metrics;
        metrics.face = request.face;
        metrics.kind = 2;
        metrics.height = request.height;
        // A requested width of 0 leaves the choice to the device, which takes half the height:
        // height 12 gives width 6.
        metrics.averageWidth = request.width ? std::int32_t(request.width) : request.height / 2;
        // Integer division rounds the ascent down and the descent takes the rest, so that the two
        // add up to the height: 12 gives 9 and 3.
        metrics.ascent = std::int16_t(request.height * 4 / 5);
        metrics.descent = std::int16_t(request.height - metrics.ascent);
        metrics.lineHeight = std::int16_t(request.height);
        metrics.averageCharWidth = std::int16_t(metrics.averageWidth);
        // Only the two lowest flag bits of the request come back.
        metrics.flags = request.flags & 3;
        return metrics;
    }
    void SetTextAlign(std::int32_t v, std::int32_t h) override { Log("SetTextAlign", v, h); }
    bool SetMode(std::int32_t mode) override {
        Log("SetMode", mode);
        return true;
    }
    void SetViewport(const DeviceRect *rect) override { Log("SetViewport", Rect(rect)); }
    void SelectColorTable(std::int32_t id) override { Log("SelectColorTable", id); }
    std::int32_t NewColorTable() override {
        Log("NewColorTable");
        // Each table gets the same id 0, so the log cannot tell two tables apart by id.
        return 0;
    }
    void FreeColorTable(std::int32_t id) override { Log("FreeColorTable", id); }
    DeviceSize DrawingAreaSize() override { return areaSize; }
    bool IsRaster() override { return raster; }
    bool IsColor() override { return color; }
    bool IsWindow() override { return window; }
    // Follows the same switch as IsWindow, so a test cannot set the two answers apart.
    bool IsInteractive() override { return window; }
    DeviceSize Resolution() override { return resolution; }
    // Eight units a character whatever font is selected, so a text of length 3 is 24 wide and
    // layouts can be worked out by hand.
    std::int32_t TextExtent(const String &text) override { return text.Length() * 8; }
    std::int32_t LineWidthToDevice(std::int32_t width) override { return width; }
    void MoveTo(DevicePoint p) override { Log("MoveTo", p.x, p.y); }
    void LineTo(DevicePoint p) override { Log("LineTo", p.x, p.y); }
    void ClearBackground() override { Log("ClearBackground"); }
    void Rectangle(const DeviceRect &rect) override { Log("Rectangle", Rect(&rect)); }
    void Polyline(const DevicePoint *, std::int32_t count, bool closed) override {
        // The points are not kept; a closed line of five points is logged as "Polyline 5 1".
        Log("Polyline", count, closed);
    }
    void Circle(DevicePoint c, std::int32_t r) override { Log("Circle", c.x, c.y, r); }
    void Arc(DevicePoint c, std::int32_t r, std::int32_t a, std::int32_t b) override {
        Log("Arc", c.x, c.y, r, a, b);
    }
    void FillRect(const DeviceRect &rect) override { Log("FillRect", Rect(&rect)); }
    void FillPolygon(const DevicePoint *, std::int32_t count) override { Log("FillPolygon", count); }
    void FillCircle(DevicePoint c, std::int32_t r) override { Log("FillCircle", c.x, c.y, r); }
    void Text(DevicePoint p, const String &text) override { Log("Text", p.x, p.y, text.Text()); }
    // Passed on as a char it would pick the numeric Str and 'A' would be logged as 65, so it
    // becomes a one-character string first.
    void Char(DevicePoint p, char c) override { Log("Char", p.x, p.y, std::string(1, c)); }
    // Only the presence of a window is logged, which keeps the entry the same from run to run.
    void SetWindow(win::NativeWindow *w) override { Log("SetWindow", w ? "window" : "none"); }

private:
    // Joins the edges by commas without spaces, so that a rectangle stays one word of its entry:
    // "1,2,3,4". A null pointer reads "none".
    static std::string Rect(const DeviceRect *r) {
        if (!r)
            return "none";
        return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
               std::to_string(r->bottom);
    }
    static std::string Str(const std::string &s) { return s; }
    // Needed beside the template because std::to_string takes no text. The pointer must not be
    // null, since a std::string is built from it.
    static std::string Str(const char *s) { return s; }
    template <typename T> static std::string Str(T value) { return std::to_string(value); }
    // The arguments come by value, so string literals arrive as const char pointers and find their
    // Str overload. The fold adds them from left to right, so a call "Circle" with 1, 2, 3 becomes
    // "Circle 1 2 3"; without arguments the entry is the bare name.
    template <typename... T> void Log(const char *call, T... args) {
        std::string entry = call;
        ((entry += " " + Str(args)), ...);
        log.push_back(entry);
    }
};
