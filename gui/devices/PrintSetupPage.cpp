/*
 * Edits a PostScript device's settings on member copies, which Run loads before the dialog and
 * writes back after OK. Each command stores its control's value in the matching member. Paper and
 * orientation changes then go through Relayout, which replaces the plot's position and size by the
 * default layout and redraws the preview. Edits of position or size keep the other values and just
 * redraw, and a colour change needs no redraw at all.
 */
#include "gui/devices/PrintSetupPage.h"

#include "gui/devices/PagePreview.h"

#include <utility>

namespace {
// A paper radio's id is FirstPaper plus the paper type, so 14 to 18 stand for types 0 to 4. These
// ids have to stay consecutive and in the order of the device's paper types.
enum : std::int32_t {
    GrayRadio = 10,
    ColorRadio = 11,
    LandscapeRadio = 12,
    PortraitRadio = 13,
    FirstPaper = 14,
    CustomPaper = 18,
    WidthEdit = 19,
    HeightEdit = 20,
    OffsetXEdit = 21,
    OffsetYEdit = 22,
    SizeXEdit = 23,
    SizeYEdit = 24,
    PreviewArea = 25,
};
} // namespace

PrintSetupPage::PrintSetupPage(PostScriptDevice &device) : DeviceSetupPage(device), device_(device) {}

// A custom paper keeps the size typed for it; the standard ones take their table's size.
bool PrintSetupPage::Run(::Window *owner) {
    // Loaded before the dialog opens, because SetValues fills the controls from these members
    // while it is opening.
    color_ = device_.ColorMode();
    portrait_ = device_.Portrait();
    paperType_ = device_.PaperType();
    paperWidth_ = device_.PageWidth();
    paperHeight_ = device_.PageHeight();
    placement_ = device_.PlotPlacement();
    // After Cancel the members may hold abandoned edits; the next run loads them from the device
    // again.
    if (!DeviceSetupPage::Run(owner))
        return false;
    device_.SetColorMode(color_);
    device_.SetPortrait(portrait_);
    const auto paper = PostScriptDevice::Paper(paperType_);
    const PostScriptDevice::PaperSize size = paper == PostScriptDevice::Custom
                                                 ? PostScriptDevice::PaperSize{paperWidth_, paperHeight_}
                                                 : PostScriptDevice::PageSize(paper);
    device_.SetPaper(paper, size.width, size.height);
    device_.SetPlacement(placement_);
    return true;
}

DialogBody &PrintSetupPage::Build() {
    AddControl(KindStaticText, 0, 0, 0, 150, 15, String("Type:"), 0);
    AddControl(KindRadioButton, GrayRadio, 10, 20, 140, 15, String("~Grayscale"), 3);
    AddControl(KindRadioButton, ColorRadio, 10, 40, 140, 15, String("~Color"), 0);
    AddControl(KindStaticText, 0, 160, 0, 150, 15, String("Orientation:"), 0);
    AddControl(KindRadioButton, LandscapeRadio, 170, 20, 140, 15, String("~Landscape"), 3);
    AddControl(KindRadioButton, PortraitRadio, 170, 40, 140, 15, String("~Portrait"), 0);
    AddControl(KindStaticText, 0, 0, 70, 150, 15, String("~Paper:"), 0);
    // The four standard papers use ids FirstPaper to FirstPaper + 3, which OnCommand turns back
    // into a type by subtraction.
    AddControl(KindRadioButton, 14, 10, 90, 140, 15, String("~8.5 x 11"), 3);
    AddControl(KindRadioButton, 15, 10, 110, 140, 15, String("11 x 17"), 0);
    AddControl(KindRadioButton, 16, 10, 130, 140, 15, String("A4"), 0);
    AddControl(KindRadioButton, 17, 10, 150, 140, 15, String("A3"), 0);
    AddControl(KindRadioButton, CustomPaper, 10, 170, 140, 15, String("Custom"), 0);
    AddControl(KindLabelledEdit, WidthEdit, 10, 190, 140, 15, String("Width: "), 3);
    AddControl(KindLabelledEdit, HeightEdit, 10, 210, 140, 15, String("Height: "), 1);
    AddControl(KindStaticText, 0, 160, 70, 150, 15, String("Position: "), 0);
    AddControl(KindLabelledEdit, OffsetXEdit, 170, 90, 140, 15, String("~X: "), 3);
    AddControl(KindLabelledEdit, OffsetYEdit, 170, 110, 140, 15, String("~Y: "), 1);
    AddControl(KindStaticText, 0, 160, 130, 150, 15, String("Size: "), 0);
    AddControl(KindLabelledEdit, SizeXEdit, 170, 150, 140, 15, String("~X: "), 3);
    AddControl(KindLabelledEdit, SizeYEdit, 170, 170, 140, 15, String("~Y: "), 1);
    AddControl(KindDrawArea, PreviewArea, 320, 0, 320, 225, String(), 0);
    // Ids 1 and 2 are the ones DialogPage::OnCommand ends the dialog on, with 1 for OK and 0 for
    // Cancel.
    AddControl(KindPushButton, 1, 140, 230, 80, 20, String("~OK"), 131);
    AddControl(KindPushButton, 2, 440, 230, 80, 20, String("~Cancel"), 0);
    return DeviceSetupPage::Build();
}

void PrintSetupPage::ShowPaper() {
    // All five radios are cleared before one is set, so exactly one stays marked: type 1 clears 14
    // to 18 and then sets 15. The size edits accept typing just for a custom paper.
    SetIntRange(FirstPaper, CustomPaper, 0);
    SetInt(FirstPaper + paperType_, 1);
    EnableRange(WidthEdit, HeightEdit, paperType_ == PostScriptDevice::Custom);
}

void PrintSetupPage::ShowPlacement() {
    SetFloat(OffsetXEdit, placement_.positionX);
    SetFloat(OffsetYEdit, placement_.positionY);
    SetFloat(SizeXEdit, placement_.plotWidth);
    SetFloat(SizeYEdit, placement_.plotHeight);
}

void PrintSetupPage::SetValues() {
    SetInt(GrayRadio, color_ == 0);
    SetInt(ColorRadio, color_ == 1);
    SetInt(LandscapeRadio, portrait_ == 0);
    SetInt(PortraitRadio, portrait_ == 1);
    ShowPaper();
    SetFloat(WidthEdit, paperWidth_);
    SetFloat(HeightEdit, paperHeight_);
    ShowPlacement();
    DeviceSetupPage::SetValues();
}

void PrintSetupPage::Relayout() {
    // Overwrites any position and size typed before. The paper size and orientation members must
    // already hold their new values, since the layout is derived from them.
    placement_ = PostScriptDevice::DefaultLayout(paperWidth_, paperHeight_, portrait_ != 0);
    ShowPlacement();
    DrawPreview();
}

void PrintSetupPage::ChoosePaper(std::int32_t type) {
    paperType_ = type;
    ShowPaper();
    // The type's own size replaces the members for every choice, Custom included, so the edits
    // start from that size when they become editable.
    const PostScriptDevice::PaperSize size = PostScriptDevice::PageSize(type);
    paperWidth_ = size.width;
    paperHeight_ = size.height;
    SetFloat(WidthEdit, paperWidth_);
    SetFloat(HeightEdit, paperHeight_);
    Relayout();
}

void PrintSetupPage::DrawPreview() {
    ::Control *area = Control(PreviewArea);
    if (!area)
        return;
    float width = paperWidth_, height = paperHeight_;
    // The bounding box is in PostScript points, 72 to the inch, so 612 points become 8.5 inches
    // below.
    const std::array<double, 4> box = PostScriptDevice::BoundingBox(paperWidth_, placement_, portrait_ != 0);
    PlotInches plot{box[0] / 72, box[1] / 72, box[2] / 72, box[3] / 72};
    // A landscape sheet is shown turned, so width and height trade places and so do the plot's
    // axes. A plot with left 1, bottom 2, right 7.5, top 9 becomes left 2, bottom 1, right 9, top
    // 7.5. The braces build the new value completely before it is assigned, so no corner is read
    // after being overwritten.
    if (!portrait_) {
        std::swap(width, height);
        plot = {plot.bottom, plot.left, plot.top, plot.right};
    }
    DrawPagePreview(*area, width, height, plot);
}

bool PrintSetupPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                               std::int32_t value4) {
    switch (id) {
    case GrayRadio:
    case ColorRadio:
        // The comparison gives 1 for colour and 0 for grayscale, the same coding SetValues uses;
        // both radios are then written so that they cannot disagree.
        color_ = id == ColorRadio;
        SetInt(GrayRadio, color_ == 0);
        SetInt(ColorRadio, color_ == 1);
        return true;
    case LandscapeRadio:
    case PortraitRadio:
        portrait_ = id == PortraitRadio;
        SetInt(LandscapeRadio, portrait_ == 0);
        SetInt(PortraitRadio, portrait_ == 1);
        Relayout();
        return true;
    case WidthEdit:
    case HeightEdit:
        (id == WidthEdit ? paperWidth_ : paperHeight_) = float(GetFloat(id));
        // A new sheet size makes the old placement meaningless, so the default one is computed
        // again for every size typed.
        Relayout();
        return true;
    case OffsetXEdit:
        placement_.positionX = float(GetFloat(id));
        break;
    case OffsetYEdit:
        placement_.positionY = float(GetFloat(id));
        break;
    case SizeXEdit:
        placement_.plotWidth = float(GetFloat(id));
        break;
    case SizeYEdit:
        placement_.plotHeight = float(GetFloat(id));
        break;
    // A command from the preview itself changes no value and goes straight to the redraw below.
    case PreviewArea:
        break;
    default:
        // Paper radios are recognised by range: id 16 gives type 2. Whatever is left, OK and
        // Cancel among it, belongs to the base.
        if (id >= FirstPaper && id <= CustomPaper) {
            ChoosePaper(id - FirstPaper);
            return true;
        }
        return DeviceSetupPage::OnCommand(id, control, value2, value4);
    }
    DrawPreview();
    return true;
}
