#pragma once

#include "graph/style/Color.h"
#include "graph/subwindows/ViewWindow.h"

#include <cstdint>

// The pen through which a display list draws: it selects a colour and answers the device colour.
class DisplayPen {
public:
    virtual ~DisplayPen() = default;
    // In colour the colour's own; monochrome with monoStyle black with the grey's dash and width;
    // monochrome without it the colour's grey.
    virtual std::uint32_t SetColor(const Color &color, bool monoStyle) = 0;
};

// The sub-window in which a view's plot items draw. It takes the space the caption and title
// leave. On monochrome output its colours become dash patterns and widths, so items stay apart.
class PlotWindow : public ViewWindow, public DisplayPen {
public:
    explicit PlotWindow(ViewWindowHost *view);

    DeviceSize WantedSize(DeviceSize viewSize) override;
    // A plain plot window has no options: 3.
    virtual int ParseOption(Command &command);
    // The camera's full reset of a three-dimensional window; nothing here.
    virtual void FullReset();

    void SetColor(std::uint32_t deviceColor, bool monoStyle);
    std::uint32_t SetColor(const Color &color, bool monoStyle) override;

private:
    bool ShowsColor();
    // Black with the dash pattern and width step of the grey byte.
    std::uint32_t SetMonoStyle(std::uint8_t gray);
};
