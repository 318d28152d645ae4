/*
 * Holds the current GUI manager and the system colours and font that windows share.
 * WindowManager::Start calls SetSystemLook to fill them, and the static getters read them from
 * then on.
 */
#include "gui/managers/GuiManager.h"

#include "platform/ui/SystemColors.h"

namespace {

// A local static is ready at first use, even from another file's static initialisation.
GuiManager *&CurrentManager() {
    static GuiManager *current = nullptr;
    return current;
}

struct SystemLook {
    Color window{255, 255, 255, 0};
    Color text{255, 255, 255, 0};
    Color workspace{255, 255, 255, 0};
    FontSpec font;
};

SystemLook &Look() {
    static SystemLook look;
    return look;
}

Color FromSystem(int index) {
    const gdi::ColorRef ref = ui::SysColor(index);
    // The lowest byte is red: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    return {std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF), std::uint8_t((ref >> 16) & 0xFF), 0};
}

} // namespace

void SetSystemLook() {
    Look().font = FontSpec(0, 0, 3, 0);
    Look().font.face = String("System");
    Look().window = FromSystem(ui::COLOR_WINDOW);
    Look().text = FromSystem(ui::COLOR_WINDOWTEXT);
    Look().workspace = FromSystem(ui::COLOR_APPWORKSPACE);
}

GuiManager::~GuiManager() {
    if (CurrentManager() == this)
        CurrentManager() = nullptr;
}

GuiManager *GuiManager::Current() { return CurrentManager(); }

const Color &GuiManager::WindowColor() { return Look().window; }
const Color &GuiManager::WindowTextColor() { return Look().text; }
const Color &GuiManager::WorkspaceColor() { return Look().workspace; }
const FontSpec &GuiManager::SystemFont() { return Look().font; }

std::unique_ptr<WindowRegistry> GuiManager::NewRegistry() {
    return std::make_unique<PlainWindowRegistry>(*this);
}

void GuiManager::Start() {
    if (!Registry() || Registry()->Started())
        return;
    // Set before the base start, which dispatches paints whose handlers may ask for the current
    // manager.
    CurrentManager() = this;
    WindowManager::Start();
}

void GuiManager::Stop() {
    // The base drains the message queue, so the current manager is cleared after it.
    WindowManager::Stop();
    if (CurrentManager() == this)
        CurrentManager() = nullptr;
}
