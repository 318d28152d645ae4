/*
 * Edits a copy of the printer's page settings and shows the plot on the page. Run takes the copy
 * and hands it back after OK. Changes that can affect derived values, namely the printer dialog
 * and the two automatic boxes, go through SetValues, which has the device compute the page again
 * and refills the controls. A typed number goes straight into the copy, and both ways end in a
 * redraw.
 */
#include "gui/devices/PrinterSizePage.h"

#include "gui/devices/PagePreview.h"
#include "gui/dialogs/DialogWindow.h"

namespace {
enum : std::int32_t {
    PrinterButton = 10,
    SizeAutoBox = 11,
    WidthEdit = 12,
    HeightEdit = 13,
    PositionAutoBox = 14,
    XEdit = 15,
    YEdit = 16,
    PreviewArea = 20,
};
} // namespace

PrinterSizePage::PrinterSizePage(PrinterDevice &device) : DeviceSetupPage(device), device_(device) {}

bool PrinterSizePage::Run(::Window *owner) {
    page_ = device_.Page();
    if (!DeviceSetupPage::Run(owner))
        return false;
    device_.SetPage(page_);
    return true;
}

DialogBody &PrinterSizePage::Build() {
    AddControl(KindPushButton, PrinterButton, 0, 0, 150, 20, String("~Printer Dialog"), 3);
    AddControl(KindCheckBox, SizeAutoBox, 0, 30, 150, 15, String("~Size Auto"), 1);
    AddControl(KindLabelledEdit, WidthEdit, 10, 50, 150, 15, String("X~Size: "), 1);
    AddControl(KindLabelledEdit, HeightEdit, 10, 70, 150, 15, String("Y~Size: "), 1);
    AddControl(KindCheckBox, PositionAutoBox, 0, 95, 150, 15, String("Position ~Auto"), 1);
    AddControl(KindLabelledEdit, XEdit, 10, 115, 150, 15, String("X~Pos: "), 1);
    AddControl(KindLabelledEdit, YEdit, 10, 135, 150, 15, String("Y~Pos: "), 1);
    AddControl(KindDrawArea, PreviewArea, 170, 0, 300, 150, String(), 0);
    AddControl(KindPushButton, 1, 75, 160, 80, 20, String("~OK"), 129);
    AddControl(KindPushButton, 2, 305, 160, 80, 20, String("~Cancel"), 1);
    return DeviceSetupPage::Build();
}

void PrinterSizePage::SetValues() {
    SetInt(SizeAutoBox, page_.autoSize);
    // A size or position that is set automatically cannot be typed, so its pair of edits is
    // disabled.
    EnableRange(WidthEdit, HeightEdit, !page_.autoSize);
    SetInt(PositionAutoBox, page_.autoPosition);
    EnableRange(XEdit, YEdit, !page_.autoPosition);
    // Has to run before the edits are filled, so that they and the preview show the page as
    // computed.
    device_.ComputePage(page_);
    SetFloat(WidthEdit, page_.plotWidth);
    SetFloat(HeightEdit, page_.plotHeight);
    SetFloat(XEdit, page_.positionX);
    SetFloat(YEdit, page_.positionY);
    DeviceSetupPage::SetValues();
}

void PrinterSizePage::DrawPreview() {
    // The preview wants edges, not sizes: a position of 1 and a width of 6 put the right edge at
    // 7.
    if (::Control *area = Control(PreviewArea))
        DrawPagePreview(*area, page_.pageWidth, page_.pageHeight,
                        {page_.positionX, page_.positionY, page_.positionX + page_.plotWidth,
                         page_.positionY + page_.plotHeight});
}

bool PrinterSizePage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                std::int32_t value4) {
    switch (id) {
    case PrinterButton:
        // The print dialog is owned by this page's window if one is open. The page is computed
        // again afterwards, since another printer or paper may have been chosen.
        PrinterDevice::SetupDialog(Window() ? Window()->Area().window : nullptr);
        SetValues();
        break;
    case SizeAutoBox:
        // The flag is flipped here and SetValues writes it back to the box, so the copy decides
        // what the box shows.
        page_.autoSize = !page_.autoSize;
        SetValues();
        break;
    case PositionAutoBox:
        page_.autoPosition = !page_.autoPosition;
        SetValues();
        break;
    case WidthEdit:
        page_.plotWidth = float(GetFloat(id));
        break;
    case HeightEdit:
        page_.plotHeight = float(GetFloat(id));
        break;
    case XEdit:
        page_.positionX = float(GetFloat(id));
        break;
    case YEdit:
        page_.positionY = float(GetFloat(id));
        break;
    case PreviewArea:
        break;
    // OK and Cancel arrive here and return without a redraw, as the base may already be ending the
    // dialog.
    default:
        return DeviceSetupPage::OnCommand(id, control, value2, value4);
    }
    DrawPreview();
    return true;
}
