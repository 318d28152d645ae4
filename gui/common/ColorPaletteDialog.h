#pragma once

#include "gui/dialogs/DialogPage.h"

// "Select a Color": the eighteen named colours as radio buttons, sliders for red, green and blue
// (or hue, saturation and brightness) and grey, and previews of the colour, its grey level and the
// line style that grey level gives on a monochrome device. The HSB mode is kept from run to run.
class ColorPaletteDialog : public DialogPage {
public:
    ColorPaletteDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // The colour is edited; on OK it takes the edited colour and the answer is true.
    bool Run(::Window *owner, Color &color);

    const Color &Edited() const { return color_; }
    bool IsHsb() const { return hsb_ != 0; }

private:
    void Refresh();
    // The named colour's grey byte into the edited colour.
    void TakeGrey(const Color &named);
    // In HSB mode the edited colour follows the HSB copy.
    void FollowHsb();
    void ShowLabels();
    void DrawLineStyle(::Control &area);

    Color color_;
    std::uint8_t hsb_ = 0;
    Color hsbCopy_;
};

// The one palette of the program, made on first use.
ColorPaletteDialog &TheColorPaletteDialog();
