/*
 * Edits one colour through named radio buttons, RGB or HSB sliders and a grey slider. In RGB mode
 * color_ is the master; in HSB mode hsbCopy_ is, holding hue, saturation and brightness in its
 * red, green and blue bytes, and FollowHsb derives color_ from it. OnCommand changes the master
 * and calls Refresh, which brings the radio buttons, sliders, value texts and preview areas in
 * line. A preview is painted when a command arrives with its id. Code that sets color_ directly
 * must renew hsbCopy_ before Refresh, or HSB mode overwrites the change.
 */
#include "gui/common/ColorPaletteDialog.h"

#include "graph/style/NamedColors.h"
#include "graph/subwindows/GrayToDash.h"
#include "gui/controls/ScrollBar.h"

#include <algorithm>

namespace {

constexpr std::int32_t FirstNamed = 10;
constexpr std::int32_t LastNamed = 27;
constexpr std::int32_t ColorArea = 30;
constexpr std::int32_t GreyArea = 31;
constexpr std::int32_t LineArea = 32;
constexpr std::int32_t RgbRadio = 33;
constexpr std::int32_t HsbRadio = 34;
constexpr std::int32_t GreySlider = 71;
// Each slider's label is 1 below it and its value text 1 above.
constexpr std::int32_t Sliders[] = {41, 51, 61, GreySlider};
// The range goes 10 past the largest byte, the same amount as a page; ByteOf clamps what lies
// above 255, so position 265 still gives 255.
constexpr std::int32_t SliderMax = 265;
constexpr std::int32_t SliderPage = 10;

// Entry i labels the colour that Named(FirstNamed + i) returns, so the order must stay that of
// NamedColors.
const char *const NamedLabels[] = {"~Black",     "Blue",      "Green",    "Cyan",     "Red",
                                   "Magenta",    "Orange",    "Brown",    "Lt. Gray", "Dk. Gray",
                                   "Lt. Blue",   "Lt. Green", "Lt. Cyan", "Lt. Red",  "Lt. Magenta",
                                   "Lt. Orange", "Yellow",    "White"};
const char *const RgbLabels[] = {"Red", "Green", "Blue"};
const char *const HsbLabels[] = {"Hue", "Sat", "Bright"};

// The palette's byte and fraction conversions, in double precision.
constexpr double ByteFraction = 0.00392156862745098;
double FractionOf(std::uint8_t byte) { return byte * ByteFraction; }
// The clamp keeps the value within what a byte can hold, since converting a larger double is
// undefined. The cast truncates: 0.5 gives 127.5 and so 127.
std::uint8_t ByteOf(double fraction) { return std::uint8_t(std::clamp(fraction, 0.0, 1.0) * 255.0); }
std::uint8_t Reconverted(std::uint8_t byte) { return ByteOf(FractionOf(byte)); }

const Color &Named(std::int32_t id) { return NamedColors::At(id - FirstNamed); }

Color FromHls(Color color) {
    color.FromHls();
    return color;
}

Color ToHls(Color color) {
    color.ToHls();
    return color;
}

// The index order is that of Sliders: the first three components, whichever mode they belong to,
// then the grey at 3.
std::uint8_t *Component(Color &color, int index) {
    std::uint8_t *const bytes[] = {&color.red, &color.green, &color.blue, &color.gray};
    return bytes[index];
}

} // namespace

ColorPaletteDialog::ColorPaletteDialog() : DialogPage(String("Select a Color")) {
    color_ = hsbCopy_ = Color::Make(1, 1, 1, 0);
}

ColorPaletteDialog &TheColorPaletteDialog() {
    static ColorPaletteDialog dialog;
    return dialog;
}

DialogBody &ColorPaletteDialog::Build() {
    // Two columns of nine, filled downwards: id 20 is index 10, so row 1 of column 1, at x 160 and
    // y 20.
    for (std::int32_t id = FirstNamed; id <= LastNamed; ++id) {
        const std::int32_t row = (id - FirstNamed) % 9;
        const std::int32_t column = (id - FirstNamed) / 9;
        AddControl(KindRadioButton, id, column * 160, row * 20, 150, 15, String(NamedLabels[id - FirstNamed]),
                   id == FirstNamed ? 3 : 0);
    }
    AddControl(KindStaticText, 0, 320, 0, 150, 15, String("Color"), 0);
    AddControl(KindDrawArea, ColorArea, 320, 20, 150, 70, String(""), 0);
    AddControl(KindStaticText, 0, 320, 100, 150, 15, String("Greyscale"), 0);
    AddControl(KindDrawArea, GreyArea, 320, 120, 150, 50, String(""), 0);
    AddControl(KindStaticText, 0, 160, 180, 150, 15, String("Linestyle"), 16);
    AddControl(KindDrawArea, LineArea, 320, 180, 150, 15, String(""), 0);
    AddControl(KindRadioButton, RgbRadio, 0, 210, 220, 15, String("RGB"), 3);
    AddControl(KindRadioButton, HsbRadio, 230, 210, 220, 15, String("HSB"), 0);
    const char *const labels[] = {"Red", "Green", "Blue", "Gray"};
    for (int i = 0; i < 4; ++i) {
        const std::int32_t top = 230 + 20 * i;
        AddControl(KindStaticText, Sliders[i] - 1, 0, top, 60, 15, String(labels[i]), 16);
        AddControl(KindHorizontalScrollBar, Sliders[i], 65, top, 335, 15, String(""), 3);
        AddControl(KindStaticText, Sliders[i] + 1, 405, top, 60, 15, String("0.0"), 0);
    }
    AddControl(KindPushButton, 1, 55, 320, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 290, 320, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void ColorPaletteDialog::ShowLabels() {
    const char *const *labels = hsb_ ? HsbLabels : RgbLabels;
    for (int i = 0; i < 3; ++i)
        SetText(Sliders[i] - 1, String(labels[i]));
    SetInt(RgbRadio, hsb_ ? 0 : 1);
    SetInt(HsbRadio, hsb_ ? 1 : 0);
}

void ColorPaletteDialog::SetValues() {
    hsbCopy_ = ToHls(color_);
    for (std::int32_t id : Sliders)
        if (auto *bar = dynamic_cast<ScrollBar *>(Control(id))) {
            bar->SetRange(0, SliderMax);
            bar->SetPage(SliderPage);
        }
    ShowLabels();
    Refresh();
    DialogPage::SetValues();
}

void ColorPaletteDialog::FollowHsb() {
    if (hsb_)
        color_ = FromHls(hsbCopy_);
}

void ColorPaletteDialog::TakeGrey(const Color &named) { color_.gray = Reconverted(named.gray); }

void ColorPaletteDialog::Refresh() {
    SetIntRange(FirstNamed, LastNamed, 0);
    FollowHsb();
    // The first close match wins and the search stops there, so at most one button is set even
    // when two named colours are near each other.
    for (std::int32_t id = FirstNamed; id <= LastNamed; ++id)
        if (Named(id).IsClose(color_)) {
            SetInt(id, 1);
            TakeGrey(Named(id));
            break;
        }
    // TakeGrey may have changed color_.gray alone, so the grey comes from color_ in both modes.
    Color shown = hsb_ ? hsbCopy_ : color_;
    shown.gray = color_.gray;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = *Component(shown, i);
        SetInt(Sliders[i], Reconverted(byte));
        SetText(Sliders[i] + 1, RealToString(FractionOf(byte), 0, 2, 4));
    }
    for (std::int32_t id : {ColorArea, GreyArea, LineArea})
        if (::Control *area = Control(id))
            area->Redraw();
}

void ColorPaletteDialog::DrawLineStyle(::Control &area) {
    LineStyle dash;
    const std::int32_t step = GrayToDash(float(FractionOf(color_.gray)), dash);
    area.SetLineWidth(step);
    area.SetDashPattern(dash);
    area.SetColor(Named(FirstNamed));
    const DeviceSize size = area.GetSize();
    area.DrawLine({0, size.height / 2}, {size.width, size.height / 2});
}

bool ColorPaletteDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    // Rounding to float lands on or just above position / 255, so the truncation in ByteOf gives
    // the position back: 3 comes out as slightly more than 3 and stays 3.
    const auto sliderValue = [value2] { return double(float(value2 * ByteFraction)); };
    if (id == 1 || id == 2) {
        // Brings color_ up to date before the dialog ends, as Run hands color_ to the caller after
        // OK.
        FollowHsb();
        return DialogPage::OnCommand(id, control, value2, value4);
    }
    if (id >= FirstNamed && id <= LastNamed) {
        color_ = Named(id);
        hsbCopy_ = ToHls(color_);
        Refresh();
        return true;
    }
    switch (id) {
    case ColorArea:
        FollowHsb();
        if (control) {
            control->SetBackground(color_);
            control->ClearBackground();
        }
        return true;
    case GreyArea:
        if (control) {
            const float g = float(FractionOf(color_.gray));
            control->SetBackground(Color::Make(g, g, g, g));
            control->ClearBackground();
        }
        return true;
    case LineArea:
        if (control)
            DrawLineStyle(*control);
        return true;
    case RgbRadio:
        if (hsb_) {
            // Taken from hsbCopy_ here because FollowHsb no longer does it once hsb_ is 0. A click
            // on the mode already in force changes nothing.
            color_ = FromHls(hsbCopy_);
            hsb_ = 0;
            ShowLabels();
            Refresh();
        }
        return true;
    case HsbRadio:
        if (!hsb_) {
            hsb_ = 1;
            hsbCopy_ = ToHls(color_);
            ShowLabels();
            Refresh();
        }
        return true;
    case GreySlider: {
        const std::uint8_t v = ByteOf(sliderValue());
        // In HSB mode the brightness byte moves while hue and saturation stay; in RGB mode three
        // equal components make a neutral grey.
        if (hsb_)
            hsbCopy_.blue = v;
        else
            color_.red = color_.green = color_.blue = v;
        // Set in both colours, as Refresh rebuilds color_ from hsbCopy_ in HSB mode.
        color_.gray = hsbCopy_.gray = v;
        Refresh();
        return true;
    }
    default:
        break;
    }
    for (int i = 0; i < 3; ++i)
        if (id == Sliders[i]) {
            *Component(hsb_ ? hsbCopy_ : color_, i) = ByteOf(sliderValue());
            Refresh();
            return true;
        }
    return DialogPage::OnCommand(id, control, value2, value4);
}

bool ColorPaletteDialog::Run(::Window *owner, Color &color) {
    // Works on a copy: the caller's colour changes only when RunModal returns 1, the id of the OK
    // button.
    color_ = color;
    if (RunModal(owner) != 1)
        return false;
    color = color_;
    return true;
}
