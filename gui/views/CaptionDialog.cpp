/*
 * Edits the caption, title, colour and display options of one view through a modal page. Run
 * copies the view's state into plain fields, shows the page and writes the fields back when it
 * ends with OK. In between, SetValues puts the fields into the controls and OnCommand keeps the
 * two in step, so the view sees no change while the dialog is open. Views that lack a caption, a
 * title or a 3D window are served by the same page, with those fields empty on the way in and
 * ignored on the way out.
 */
#include "gui/views/CaptionDialog.h"

#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/TitleWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "gui/controls/Control.h"

#include <algorithm>

namespace {
// The two radios of a pair need consecutive ids, as ChooseRadio reaches the second as first + 1.
// The ids from LeftRadio to SizeEdit and from TopRadio to TextEdit must stay together as well,
// because EnableRange is given just the two ends.
enum : std::int32_t {
    CaptionBox = 10,
    LeftRadio = 11,
    RightRadio = 12,
    SizeEdit = 13,
    TitleBox = 20,
    TopRadio = 21,
    BottomRadio = 22,
    TextEdit = 23,
    ForegroundSwatch = 30,
    BackgroundSwatch = 31,
    ThreeDRadio = 32,
    TwoDRadio = 33,
    AnimateBox = 34,
    ColorBox = 35
};
// Limits of the caption size, used when the options are applied and not while typing.
constexpr int MinimumWidth = 5;
constexpr int MaximumWidth = 50;
} // namespace

CaptionDialog::CaptionDialog() : DialogPage(String()) {}

DialogBody &CaptionDialog::Build() {
    AddControl(KindCheckBox, CaptionBox, 0, 0, 100, 15, String("Ca~ption"), 3);
    AddControl(KindRadioButton, LeftRadio, 110, 0, 80, 15, String("~Left"), 3);
    AddControl(KindRadioButton, RightRadio, 200, 0, 80, 15, String("~Right"), 0);
    AddControl(KindLabelledEdit, SizeEdit, 290, 0, 120, 15, String("~Size"), 1);
    AddControl(KindSeparator, 0, 0, 28, 410, 4, String(), 0);
    AddControl(KindCheckBox, TitleBox, 0, 40, 100, 15, String("~Title"), 3);
    AddControl(KindRadioButton, TopRadio, 110, 40, 80, 15, String("T~op"), 3);
    AddControl(KindRadioButton, BottomRadio, 200, 40, 80, 15, String("~Bottom"), 0);
    AddControl(KindLabelledEdit, TextEdit, 10, 60, 400, 15, String("Te~xt: "), 1);
    AddControl(KindSeparator, 0, 0, 88, 410, 4, String(), 0);
    AddControl(KindColorSwatch, ForegroundSwatch, 0, 100, 60, 15, String("~Fore"), 3);
    AddControl(KindStaticText, 0, 70, 100, 110, 15, String("~Foreground"), 0);
    AddControl(KindColorSwatch, BackgroundSwatch, 0, 120, 60, 15, String("B~ack"), 0);
    AddControl(KindStaticText, 0, 70, 120, 110, 15, String("B~ackground"), 0);
    AddControl(KindRadioButton, ThreeDRadio, 200, 100, 50, 15, String("~3D"), 3);
    AddControl(KindRadioButton, TwoDRadio, 200, 120, 50, 15, String("~2D"), 0);
    AddControl(KindCheckBox, AnimateBox, 290, 100, 100, 15, String("A~nimate"), 3);
    AddControl(KindCheckBox, ColorBox, 290, 120, 100, 15, String("C~olor"), 0);
    AddControl(KindSeparator, 0, 0, 148, 410, 4, String(), 0);
    // The ids 1 and 2 are the dialog's own: Run takes a modal result of 1 as OK.
    AddControl(KindPushButton, 1, 60, 160, 80, 20, String("~OK"), 131);
    AddControl(KindPushButton, 2, 260, 160, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

// Sets both radios from one flag, so exactly one of them is on: for LeftRadio (11) and false, 11
// goes off and 12 goes on.
void CaptionDialog::ChooseRadio(std::int32_t first, bool firstChosen) {
    SetInt(first, firstChosen);
    SetInt(first + 1, !firstChosen);
}

// Fills the controls from the fields that CopyIn has set, and greys the caption and title groups
// when their check box is off. The base page comes last, after the values are in place.
void CaptionDialog::SetValues() {
    SetInt(CaptionBox, captionVisible_);
    ChooseRadio(LeftRadio, captionLeft_);
    SetInt(SizeEdit, captionSize_);
    EnableRange(LeftRadio, SizeEdit, captionVisible_);
    SetInt(TitleBox, titleVisible_);
    ChooseRadio(TopRadio, titleTop_);
    SetText(TextEdit, titleText_);
    EnableRange(TopRadio, TextEdit, titleVisible_);
    ChooseRadio(ThreeDRadio, threeD_);
    SetInt(AnimateBox, animate_);
    SetInt(ColorBox, color_);
    SetColor(ForegroundSwatch, foreground_);
    SetColor(BackgroundSwatch, background_);
    DialogPage::SetValues();
}

// Each case changes the field first and then shows it, so the field is what counts and the control
// follows. Check boxes are flipped from the field, not read from the control. An id not handled
// here, such as OK or Cancel, goes to the base page.
bool CaptionDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    switch (id) {
    case CaptionBox:
        captionVisible_ = !captionVisible_;
        SetInt(CaptionBox, captionVisible_);
        EnableRange(LeftRadio, SizeEdit, captionVisible_);
        return true;
    case LeftRadio:
    case RightRadio:
        captionLeft_ = id == LeftRadio;
        ChooseRadio(LeftRadio, captionLeft_);
        return true;
    // With no control given, the present size stays. A typed 3 is kept and shown as 3, and becomes
    // 5 when Apply clamps it.
    case SizeEdit:
        // Kept in a byte as the view keeps it; the range applies on OK.
        captionSize_ = std::uint8_t(control ? control->GetInt() : captionSize_);
        SetInt(SizeEdit, captionSize_);
        return true;
    case TitleBox:
        titleVisible_ = !titleVisible_;
        SetInt(TitleBox, titleVisible_);
        EnableRange(TopRadio, TextEdit, titleVisible_);
        return true;
    case TopRadio:
    case BottomRadio:
        titleTop_ = id == TopRadio;
        ChooseRadio(TopRadio, titleTop_);
        return true;
    case TextEdit:
        titleText_ = GetText(TextEdit);
        return true;
    case ForegroundSwatch:
    case BackgroundSwatch:
        // A swatch that yields no colour leaves the field as it was.
        if (const std::optional<Color> color = GetColor(id))
            (id == ForegroundSwatch ? foreground_ : background_) = *color;
        return true;
    case ThreeDRadio:
    case TwoDRadio:
        threeD_ = id == ThreeDRadio;
        ChooseRadio(ThreeDRadio, threeD_);
        return true;
    case AnimateBox:
    case ColorBox: {
        // The reference picks the field itself, so the flip below is stored and not lost in a
        // copy.
        std::uint8_t &flag = id == AnimateBox ? animate_ : color_;
        flag = !flag;
        SetInt(id, flag);
        return true;
    }
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

// Sets every option field, with 0 or an empty text where the view has no such part. This matters
// because the dialog object is reused: a field skipped here would show the value of the view
// edited before.
void CaptionDialog::CopyIn(View &view) {
    auto *graphics = dynamic_cast<GraphicsView *>(&view);
    CaptionWindow *caption = graphics ? graphics->Caption() : nullptr;
    TitleWindow *title = graphics ? graphics->Title() : nullptr;
    captionVisible_ = caption && caption->VisibleFlag();
    captionLeft_ = caption && caption->Left();
    captionSize_ = std::uint8_t(caption ? caption->Size() : 0);
    titleVisible_ = title && title->VisibleFlag();
    titleTop_ = title && title->Top();
    titleText_ = title ? title->Title() : String();
    foreground_ = view.Foreground();
    background_ = view.Background();
    // The 3D flag needs a model view that also has a plot window; with either missing the radios
    // show 2D.
    auto *model = dynamic_cast<ModelView *>(&view);
    Window3D *window = model ? model->PlotWindow3D() : nullptr;
    threeD_ = window && window->threeD;
    animate_ = model && model->Animate();
    color_ = view.IsColor();
}

// Writes back under the same type checks as CopyIn, so fields that had no source in the view are
// dropped. Colours and colour mode belong to every view and are written without a check.
void CaptionDialog::Apply(View &view) {
    auto *graphics = dynamic_cast<GraphicsView *>(&view);
    if (CaptionWindow *caption = graphics ? graphics->Caption() : nullptr) {
        caption->SetVisible(captionVisible_);
        caption->SetSide(captionLeft_);
        // Brings the size into 5 to 50: 0 becomes 5, 30 stays, 80 becomes 50. A size outside the
        // limits is therefore changed by OK even if the user did not touch it.
        caption->SetFontSize(std::clamp(int(captionSize_), MinimumWidth, MaximumWidth));
    }
    if (TitleWindow *title = graphics ? graphics->Title() : nullptr) {
        title->SetVisible(titleVisible_);
        title->SetTop(titleTop_);
        title->SetTitle(titleText_);
    }
    view.SetForeground(foreground_);
    view.SetBackground(background_);
    auto *model = dynamic_cast<ModelView *>(&view);
    if (Window3D *window = model ? model->PlotWindow3D() : nullptr)
        window->threeD = threeD_;
    if (model)
        model->SetAnimate(animate_);
    view.SetColorMode(color_);
}

// CopyIn has to come before RunModal, since the page shows the fields. Any result but 1 returns
// false and leaves the view untouched.
bool CaptionDialog::Run(::Window *owner, View &view) {
    CopyIn(view);
    SetTitle(String("Options for View ") + view.Key().Text());
    if (RunModal(owner) != 1)
        return false;
    Apply(view);
    return true;
}

// Built on the first call and kept until the program ends. Its fields hold one view's options at a
// time, so a second Run must not start while one is open.
CaptionDialog &TheCaptionDialog() {
    static CaptionDialog dialog;
    return dialog;
}
