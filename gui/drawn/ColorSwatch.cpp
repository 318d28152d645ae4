/*
 * Shows one colour in a bevelled cell and lets the user replace it. The colour lives in color_ and
 * changes through SetColor, through SetInt from a device value, or through the palette a click
 * opens; each way ends in Changed. OnChanged paints the cell from the held colour, the pressed
 * state and the focus.
 */
#include "gui/drawn/ColorSwatch.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/common/SmallDialogs.h"
#include "gui/managers/GuiManager.h"
#include "gui/managers/MdiGuiManager.h"

ColorSwatch::ColorSwatch(std::int32_t id) : BitmapControl(id, KindColorSwatch), color_(Color::Make(1, 1, 1, 0)) {}

void ColorSwatch::Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t) {
    CreateNative(parent, parent, text, rect);
}

void ColorSwatch::OnChanged(std::int32_t) {
    const DeviceRect client = GetClientRect();
    DrawBevel(*this, client, IsPressed(), IsEnabled());
    // A pressed cell moves one pixel right and down with its sunken frame: in a client area from 0
    // to 20 it spans 3 to 15, or 4 to 16 when pressed.
    const std::int32_t shift = IsPressed() ? 1 : 0;
    const DeviceRect area{client.left + 3 + shift, client.top + 3 + shift, client.right - 5 + shift,
                          client.bottom - 5 + shift};
    // The qualified call sets the window's drawing colour. The class's own SetColor would
    // overwrite the held colour and report a change in the middle of painting.
    Window::SetColor(IsEnabled() ? color_ : MdiGuiManager::ButtonColorOf(MdiGuiManager::ButtonFace));
    FillRect(area);
    GuiManager *manager = GuiManager::Current();
    if (!IsEnabled() || !manager || manager->FocusWindow() != this)
        return;
    SetDashPattern(LineStyle::Predefined(6));
    Window::SetColor(MdiGuiManager::ButtonColorOf(MdiGuiManager::ButtonText));
    const DevicePoint corners[] = {{area.left - 2, area.top - 2},
                                   {area.right + 1, area.top - 2},
                                   {area.right + 1, area.bottom + 1},
                                   {area.left - 2, area.bottom + 1}};
    // The index wraps, so the fourth line runs from the last corner back to the first.
    for (int i = 0; i < 4; ++i)
        DrawLine(corners[i], corners[(i + 1) % 4]);
    // The pattern stays on the window, so it goes back to the one DrawBevel uses.
    SetDashPattern(LineStyle::Predefined(0));
}

void ColorSwatch::SetColor(const Color &color) {
    color_ = color;
    Changed(ChangeValue);
}

// The window devices' colour values are red, green and blue bytes from the low end.
void ColorSwatch::SetInt(std::int32_t index) {
    const auto value = std::uint32_t(index);
    // 0x004080FF gives red 0xFF, green 0x80 and blue 0x40; the gray part is kept.
    color_.Set(std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), color_.gray);
    Changed(ChangeValue);
}

std::int32_t ColorSwatch::GetInt() {
    GraphicsDevice *device = Style().device;
    return device ? std::int32_t(device->DeviceColor(color_, Style().colorTable)) : 0;
}

void ColorSwatch::Click() {
    // Only a palette that answers true is reported. The event carries 0 where the base click sends
    // GetInt; the colour itself comes from GetColor.
    if (ChooseColor(color_, this)) {
        Changed(ChangeValue);
        ForwardEvent(Event(EventControl, Id(), 0, this, 0));
    }
}
