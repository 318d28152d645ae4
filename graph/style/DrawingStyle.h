#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/style/Font.h"
#include "graph/style/LineStyle.h"

#include <cstdint>

class GraphicsDevice;

// Every attribute one drawing surface draws with. Attached to one device and selected into it
// before each primitive; colours are stored as that device's colours.
class DrawingStyle {
public:
    enum VerticalAlign : std::int32_t { AlignTop = 0, AlignCentre = 1, AlignBaseline = 2, AlignBottom = 3 };
    enum HorizontalAlign : std::int32_t { AlignLeft = 0, AlignMiddle = 1, AlignRight = 2 };
    enum Mode : std::int32_t { ModeCopy = 0, ModeXor = 1, ModeMerge = 2 };

    DrawingStyle() = default;
    ~DrawingStyle();
    DrawingStyle(const DrawingStyle &) = delete;
    DrawingStyle &operator=(const DrawingStyle &) = delete;

    // Moves the style to the device's chain (none: unattached). Answers the style the old device had
    // selected when it was this one, else none.
    DrawingStyle *Attach(GraphicsDevice *device);
    // Stores the request and, when attached, selects it into the device and keeps the metrics got.
    FontMetrics SetFont(const FontSpec &request);

    std::uint8_t selected = 0;
    GraphicsDevice *device = nullptr;
    std::uint32_t color = 0;
    std::uint32_t background = 0;
    std::int32_t lineWidth = 0;
    std::int32_t colorTable = 1;
    LineStyle lineStyle;
    FontSpec font;
    FontMetrics metrics;
    std::int32_t verticalAlign = AlignBaseline;
    std::int32_t horizontalAlign = AlignLeft;
    std::int32_t mode = ModeCopy;
    DevicePoint currentPoint;
    DrawingStyle *next = nullptr;
};
