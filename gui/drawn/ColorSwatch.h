#pragma once

#include "gui/drawn/BitmapControl.h"

// Kind 10: a cell showing one colour; a click runs the colour palette for it and reports a change.
class ColorSwatch : public BitmapControl {
public:
    explicit ColorSwatch(std::int32_t id);

    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
    void OnChanged(std::int32_t code) override;
    void SetColor(const Color &color) override;
    std::optional<Color> GetColor() override { return color_; }
    // The colour of the device's colour value.
    void SetInt(std::int32_t index) override;
    // The device's colour value of the colour; 0 without a device.
    std::int32_t GetInt() override;
    void Click() override;

private:
    Color color_;
};
