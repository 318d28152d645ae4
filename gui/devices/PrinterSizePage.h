#pragma once

#include "graph/hardcopy/PrinterDevice.h"
#include "gui/devices/DeviceSetupPage.h"

#include <cstdint>

// The printer's choice through the print dialog and the plot's size and position on the page, with a
// preview.
class PrinterSizePage : public DeviceSetupPage {
public:
    explicit PrinterSizePage(PrinterDevice &device);

    bool Run(::Window *owner) override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
    void DrawPreview();

private:
    PrinterDevice &device_;
    PrinterPage page_;
};
