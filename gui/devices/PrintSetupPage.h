/*
 * Declares a set-up page that edits copies of a PostScript device's settings and keeps its preview
 * in step with them.
 */
#pragma once

#include "graph/hardcopy/PostScriptDevice.h"
#include "gui/devices/DeviceSetupPage.h"

#include <cstdint>

// The PostScript device's colour, orientation, paper, plot position and size, with a preview.
class PrintSetupPage : public DeviceSetupPage {
public:
    explicit PrintSetupPage(PostScriptDevice &device);

    bool Run(::Window *owner) override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
    void DrawPreview();

private:
    void Relayout();
    void ShowPaper();
    void ShowPlacement();
    void ChoosePaper(std::int32_t type);

    PostScriptDevice &device_;
    // 1 for colour, 0 for grayscale.
    std::uint8_t color_ = 0;
    // 1 for portrait, 0 for landscape.
    std::uint8_t portrait_ = 0;
    // Added to the first paper radio's id to find the radio to mark.
    std::int32_t paperType_ = 0;
    float paperWidth_ = 0.0f;
    float paperHeight_ = 0.0f;
    PostScriptDevice::Placement placement_{};
};
