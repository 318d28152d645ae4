/*
 * Declares a page that edits a width and a height as whole numbers.
 */
#pragma once

#include "gui/devices/DeviceSetupPage.h"

#include <cstdint>

// The target resolution of the clipboard and metafile devices.
class SizeSetupPage : public DeviceSetupPage {
public:
    explicit SizeSetupPage(ClipboardDevice &device);

    bool Run(::Window *owner) override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    ClipboardDevice &device_;
    // Loaded from the device at the start of each run; Cancel leaves the device's own values
    // alone.
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
