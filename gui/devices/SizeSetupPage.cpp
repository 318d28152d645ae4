/*
 * Edits the target width and height of a clipboard device, or of a device derived from it, on two
 * member copies. Run loads them, the edits change them one at a time, and OK hands both to the
 * device together.
 */
#include "gui/devices/SizeSetupPage.h"

#include "graph/hardcopy/ClipboardDevice.h"

namespace {
enum : std::int32_t { WidthEdit = 11, HeightEdit = 12 };
} // namespace

SizeSetupPage::SizeSetupPage(ClipboardDevice &device) : DeviceSetupPage(device), device_(device) {}

// The device's limits apply on OK, so a picture is never recorded on a grid the keyword would refuse.
bool SizeSetupPage::Run(::Window *owner) {
    width_ = device_.VirtualWidth();
    height_ = device_.VirtualHeight();
    if (!DeviceSetupPage::Run(owner))
        return false;
    device_.SetVirtualSize(width_, height_);
    return true;
}

DialogBody &SizeSetupPage::Build() {
    AddControl(KindStaticText, 10, 0, 0, 300, 15, String("Target Image Resolution:"), 0);
    AddControl(KindLabelledEdit, WidthEdit, 50, 20, 170, 15, String("~X: "), 1);
    AddControl(KindLabelledEdit, HeightEdit, 50, 40, 170, 15, String("~Y: "), 1);
    AddControl(KindPushButton, 1, 35, 70, 80, 20, String("~OK"), 129);
    AddControl(KindPushButton, 2, 185, 70, 80, 20, String("~Cancel"), 0);
    return DeviceSetupPage::Build();
}

void SizeSetupPage::SetValues() {
    SetInt(WidthEdit, width_);
    SetInt(HeightEdit, height_);
    DeviceSetupPage::SetValues();
}

bool SizeSetupPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    // The other ids, OK and Cancel among them, are left to the base.
    if (id != WidthEdit && id != HeightEdit)
        return DeviceSetupPage::OnCommand(id, control, value2, value4);
    std::int32_t &value = id == WidthEdit ? width_ : height_;
    value = GetInt(id);
    // The number as read is written back, so the field shows the value that will be used and not
    // the raw text.
    SetInt(id, value);
    return true;
}
