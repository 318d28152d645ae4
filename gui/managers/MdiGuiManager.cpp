/*
 * Adds the button colours and the dialog and fixed fonts to the manager. They sit in one static
 * object shared by all instances, so the getters also work before a start and then give the
 * defaults. Start fills them once the base has started, measuring the dialog font on the client
 * window when there is one.
 */
#include "gui/managers/MdiGuiManager.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/dialogs/TemplateUnit.h"
#include "gui/managers/ProgramRegistries.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowTimers.h"
#include "platform/ui/SystemColors.h"

#include <array>

namespace {

struct ControlLook {
    std::array<Color, MdiGuiManager::ButtonColors> colors;
    std::array<std::uint32_t, MdiGuiManager::ButtonColors> deviceColors{};
    FontSpec dialogFont;
    FontMetrics dialogMetrics;
    FontSpec fixedFont;
    ControlLook() { colors.fill(Color{255, 255, 255, 0}); }
};

ControlLook &Look() {
    static ControlLook look;
    return look;
}

MdiGuiManager *&Instance() {
    static MdiGuiManager *instance = nullptr;
    return instance;
}

// Must follow the order of ButtonColor, since one index serves both: 2 is ButtonFace here and
// there.
constexpr int SystemIndex[MdiGuiManager::ButtonColors] = {
    ui::COLOR_BTNTEXT, ui::COLOR_GRAYTEXT, ui::COLOR_BTNFACE, ui::COLOR_BTNHIGHLIGHT, ui::COLOR_BTNSHADOW};

} // namespace

const Color &MdiGuiManager::ButtonColorOf(ButtonColor which) { return Look().colors[which]; }
std::uint32_t MdiGuiManager::ButtonDeviceColor(ButtonColor which) { return Look().deviceColors[which]; }
const FontSpec &MdiGuiManager::DialogFont() { return Look().dialogFont; }
const FontMetrics &MdiGuiManager::DialogFontMetrics() { return Look().dialogMetrics; }
void MdiGuiManager::SetDialogFontMetrics(const FontMetrics &metrics) { Look().dialogMetrics = metrics; }
void MdiGuiManager::MeasureDialogFont(Window &window) {
    SetDialogFontMetrics(TemplateUnit::MeasureFont(window, Look().dialogFont));
}
const FontSpec &MdiGuiManager::FixedFont() { return Look().fixedFont; }

std::unique_ptr<WindowRegistry> MdiGuiManager::NewRegistry() {
    return std::make_unique<MenuWindowRegistry>(*this);
}

void MdiGuiManager::Start() {
    // Asked before the base start, which marks the registry as started; asked later, the answer
    // would be false and the colours and fonts would not be filled.
    const bool first = Registry() && !Registry()->Started();
    Instance() = this;
    GuiManager::Start();
    if (!first)
        return;
    ControlLook &look = Look();
    Window *client = ClientWindow();
    // The device is non-null only when there is a client, which is why the loop may use client
    // after testing device alone.
    GraphicsDevice *device = client ? client->Style().device : nullptr;
    for (int i = 0; i < ButtonColors; ++i) {
        const gdi::ColorRef ref = ui::SysColor(SystemIndex[i]);
        look.colors[i] = {std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF),
                          std::uint8_t((ref >> 16) & 0xFF), 0};
        look.deviceColors[i] = device ? device->DeviceColor(look.colors[i], client->Style().colorTable) : 0;
    }
    look.dialogFont = FontSpec(7, 16, FontSpec::AnyFamily, 0);
    look.dialogFont.face = String("MS Sans Serif");
    // MeasureDialogFont reads the shared dialog font, so its size and face must be set by now.
    if (client)
        MeasureDialogFont(*client);
    look.fixedFont = FontSpec(8, 10, FontSpec::AnyFamily, 0);
    // Added with an or, which keeps the flags set by the constructor.
    look.fixedFont.flags |= FontSpec::FixedPitch;
    look.fixedFont.face = String("Fixedsys");
}

void MdiGuiManager::Stop() {
    GuiManager::Stop();
    if (Instance() == this)
        Instance() = nullptr;
}

void MdiGuiManager::ForgetWindow(Window *window) {
    // Timers and caret are released before the base drops the window from its own records.
    KillWindowTimers(window);
    ForgetCaret(window);
    GuiManager::ForgetWindow(window);
}
