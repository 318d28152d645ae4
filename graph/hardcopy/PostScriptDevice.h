#pragma once

#include "graph/area/Region.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/hardcopy/PostScriptFonts.h"
#include "kernel/file/File.h"

#include <array>
#include <cstdint>

// Writes each picture as a one-page PostScript file: a fixed prologue of short procedures, one
// short line per primitive, and a trailer. Colour, width, dash, font and clip are written only when
// a primitive needs them and they changed; an open path is stroked before an attribute that would
// change it. One device unit is a tenth of a PostScript user unit; the user space is 720 units wide.
class PostScriptDevice : public GraphicsDevice {
public:
    enum Paper : std::int32_t { Letter = 0, Tabloid = 1, A4 = 2, A3 = 3, Custom = 4 };

    // Inches.
    struct PaperSize {
        float width;
        float height;
    };
    // The plot's lower left corner on the paper and its size, in inches.
    struct Placement {
        float positionX;
        float positionY;
        float plotWidth;
        float plotHeight;
    };

    // The standard size of a paper type; Letter's for Custom.
    static PaperSize PageSize(std::int32_t paper);
    // The plot placed on the paper: half an inch from the edges, as large as the long side allows
    // at the screen's aspect.
    static Placement DefaultLayout(float pageWidth, float pageHeight, bool portrait);
    // The plot's box on the portrait paper in points: left, bottom, right, top.
    static std::array<double, 4> BoundingBox(float pageWidth, const Placement &placement, bool portrait);

    // The file devices take their file name and mode from the program's hardcopy output file.
    explicit PostScriptDevice(const File &hardcopyOutput);
    ~PostScriptDevice() override;

    void Open(Console &console, bool interactive) override;
    void Close() override;
    int ParseKeywords(Command &command, Console &console, int *position) override;
    bool SetBuffered(bool on) override;
    bool CopyToScreen(const DeviceRect *rect) override;
    String Name() override;
    String Keyword() override;
    void List(Console &console) override;
    String FileFilter() override;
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
    void SetViewport(const DeviceRect *rect) override;
    void SelectColorTable(std::int32_t id) override;
    std::int32_t NewColorTable() override;
    void FreeColorTable(std::int32_t id) override;
    DeviceSize DrawingAreaSize() override;
    bool IsRaster() override;
    bool IsColor() override;
    bool IsWindow() override;
    bool IsInteractive() override;
    DeviceSize Resolution() override;
    std::int32_t TextExtent(const String &text) override;
    std::int32_t LineWidthToDevice(std::int32_t width) override;
    void MoveTo(DevicePoint point) override;
    void LineTo(DevicePoint point) override;
    void ClearBackground() override;
    void Rectangle(const DeviceRect &rect) override;
    void Polyline(const DevicePoint *points, std::int32_t count, bool closed) override;
    void Circle(DevicePoint centre, std::int32_t radius) override;
    void Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end) override;
    void FillRect(const DeviceRect &rect) override;
    void FillPolygon(const DevicePoint *points, std::int32_t count) override;
    void FillCircle(DevicePoint centre, std::int32_t radius) override;
    void Text(DevicePoint point, const String &text) override;
    void Char(DevicePoint point, char character) override;
    void SetWindow(win::NativeWindow *window) override;

    bool IsOpen() const { return open_ != 0; }
    bool Portrait() const { return portrait_ != 0; }
    std::int32_t PaperType() const { return paperType_; }
    float PageWidth() const { return pageWidth_; }
    float PageHeight() const { return pageHeight_; }
    float PositionX() const { return positionX_; }
    float PositionY() const { return positionY_; }
    float PlotWidth() const { return plotWidth_; }
    float PlotHeight() const { return plotHeight_; }
    bool ColorMode() const { return colorMode_ != 0; }
    Placement PlotPlacement() const { return {positionX_, positionY_, plotWidth_, plotHeight_}; }

    void SetColorMode(bool on) { colorMode_ = on; }
    // Orientation alone: the placement stays.
    void SetPortrait(bool on) { portrait_ = on; }
    // The paper type with its size, then the default layout.
    void SetPaper(Paper paper, float width, float height);
    void SetPlacement(const Placement &placement);

private:
    enum FlushBits : unsigned { StrokeBit = 1, ClipBit = 2, ColorBit = 4, WidthBit = 8, FontBit = 16 };

    void DefaultLayout();
    void ResetState();
    void WriteHeader();
    void WritePrologue();
    void WriteTrailer();
    void Flush(unsigned bits);
    void WriteClip();
    void WriteColor(std::uint32_t color);
    void PendingMoveTo();

    void Put(const char *text);
    void Put(char character);
    void PutReal(double value);
    void PutInt(std::int64_t value);
    void PutPoint(DevicePoint point);
    void PutCorners(const DeviceRect &rect);
    void PutEscaped(const String &text);

    const File &hardcopyOutput_;
    std::uint8_t colorMode_ = 0;
    std::uint8_t open_ = 0;
    std::uint8_t pointSet_ = 0;
    std::uint8_t fontsUsed_[PostScriptFonts::Count] = {};
    std::uint8_t portrait_ = 0;
    std::uint8_t movePending_ = 0;
    std::uint32_t lineWidth_ = 0;
    std::uint32_t lineWidthWritten_ = 0;
    std::uint32_t segments_ = 0;
    std::int32_t paperType_ = Letter;
    float pageWidth_ = 8.5f;
    float pageHeight_ = 11.0f;
    float positionX_ = 0.5f;
    float positionY_ = 0.5f;
    float plotWidth_ = 10.0f;
    float plotHeight_ = 7.25f;
    float userWidth_ = 0.0f;
    float userHeight_ = 0.0f;
    DevicePoint point_;
    DeviceRect clipWritten_;
    DeviceRect clip_;
    FontSpec fontWritten_;
    FontSpec font_;
    FontMetrics metricsWritten_;
    FontMetrics metrics_;
    std::uint32_t colorWritten_ = 0;
    std::uint32_t color_ = 0;
    std::uint32_t background_ = 0xFFFFFF;
    LineStyle dashWritten_;
    LineStyle dash_;
    std::int32_t vertical_ = 2;
    std::int32_t horizontal_ = 0;
    std::int32_t pointsOnLine_ = 0;
    Region regionWritten_;
    Region region_;
    File file_;
};
