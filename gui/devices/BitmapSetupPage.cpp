/*
 * Edits a bitmap device's size, file type and quality in a dialog. Run copies the settings into
 * the page, SetValues shows them, OnCommand changes the copies as the user works, and Run writes
 * them back once the dialog has been accepted.
 */
#include "gui/devices/BitmapSetupPage.h"

#include "graph/hardcopy/BitmapDevice.h"

#include <algorithm>
#include <iterator>

namespace {
enum : std::int32_t { WidthEdit = 11, HeightEdit = 12, FirstRadio = 14, LastRadio = 18, QualityEdit = 20 };

// The radio of each bitmap type, by type.
constexpr std::int32_t RadioOfType[] = {14, 15, 18, 16, 17};

// The position in the table is the type: radio 18 stands at index 2, so it gives type 2. An id
// missing from the table would give 5, so callers pass only 14 to 18.
std::int32_t TypeOfRadio(std::int32_t radio) {
    return std::int32_t(std::find(std::begin(RadioOfType), std::end(RadioOfType), radio) -
                        std::begin(RadioOfType));
}
} // namespace

BitmapSetupPage::BitmapSetupPage(BitmapDevice &device) : DeviceSetupPage(device), device_(device) {}

bool BitmapSetupPage::Run(::Window *owner) {
    width_ = device_.Width();
    height_ = device_.Height();
    type_ = device_.BitmapType();
    quality_ = device_.Quality();
    // Leaving here on a refused dialog drops the copies and keeps the device's settings.
    if (!DeviceSetupPage::Run(owner))
        return false;
    device_.SetSize(width_, height_);
    device_.SetBitmapType(BitmapDevice::Type(type_));
    device_.SetQuality(quality_);
    return true;
}

DialogBody &BitmapSetupPage::Build() {
    AddControl(KindStaticText, 10, 0, 0, 300, 15, String("Target Image Resolution:"), 0);
    AddControl(KindLabelledEdit, WidthEdit, 50, 20, 170, 15, String("~X: "), 1);
    AddControl(KindLabelledEdit, HeightEdit, 50, 40, 170, 15, String("~Y: "), 1);
    AddControl(KindStaticText, 13, 0, 70, 300, 15, String("Bitmap Type:"), 0);
    AddControl(KindRadioButton, 14, 50, 90, 170, 15, String("BMP"), 1);
    AddControl(KindRadioButton, 15, 50, 110, 170, 15, String("PCX"), 0);
    // Radio ids follow RadioOfType, not the order on the page: JPG is shown third but has id 18.
    AddControl(KindRadioButton, 18, 50, 130, 170, 15, String("JPG"), 0);
    AddControl(KindRadioButton, 16, 50, 150, 170, 15, String("DCX"), 0);
    AddControl(KindRadioButton, 17, 50, 170, 170, 15, String("AVI"), 0);
    AddControl(KindStaticText, 19, 0, 200, 300, 15, String("(2-255) 2 = Highest Quality"), 0);
    AddControl(KindLabelledEdit, QualityEdit, 50, 220, 170, 15, String("Quality: "), 1);
    AddControl(KindPushButton, 1, 35, 250, 80, 20, String("~OK"), 129);
    AddControl(KindPushButton, 2, 185, 250, 80, 20, String("~Cancel"), 0);
    return DeviceSetupPage::Build();
}

void BitmapSetupPage::ShowType() {
    // Radios do not clear one another on a click, so the whole group is reset before one is
    // marked. type_ indexes the table and must lie within 0 to 4.
    SetIntRange(FirstRadio, LastRadio, 0);
    SetInt(RadioOfType[type_], 1);
    Enable(QualityEdit, type_ == BitmapDevice::Jpeg);
}

void BitmapSetupPage::SetValues() {
    SetInt(WidthEdit, width_);
    SetInt(HeightEdit, height_);
    ShowType();
    SetInt(QualityEdit, quality_);
    DeviceSetupPage::SetValues();
}

bool BitmapSetupPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                std::int32_t value4) {
    switch (id) {
    case WidthEdit:
    case HeightEdit: {
        std::int32_t &value = id == WidthEdit ? width_ : height_;
        value = GetInt(id);
        // Writes the number back, so the field shows what was actually read from it.
        SetInt(id, value);
        return true;
    }
    case QualityEdit:
        // Keeps the quality in the range the page announces: 1 becomes 2 and 300 becomes 255.
        quality_ = std::clamp(GetInt(id), 2, 255);
        SetInt(id, quality_);
        return true;
    default:
        if (id >= FirstRadio && id <= LastRadio) {
            type_ = TypeOfRadio(id);
            ShowType();
            return true;
        }
        return DeviceSetupPage::OnCommand(id, control, value2, value4);
    }
}
