/*
 * Declares a dialog page that works on its own copies of a bitmap device's settings.
 */
#pragma once

#include "gui/devices/DeviceSetupPage.h"

#include <cstdint>

// The bitmap device's resolution, file type and JPEG quality.
class BitmapSetupPage : public DeviceSetupPage {
public:
    explicit BitmapSetupPage(BitmapDevice &device);

    bool Run(::Window *owner) override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    void ShowType();

    // Held by reference, so the device must outlive the page.
    BitmapDevice &device_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Also the index into the table of radio ids.
    std::int32_t type_ = 0;
    std::int32_t quality_ = 0;
};
