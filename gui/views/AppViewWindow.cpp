/*
 * Makes F5 in the view window queue a long "cycle" command and leaves other keys to the base
 * window; F5 itself asks for no repaint.
 */
#include "gui/views/AppViewWindow.h"

#include "gui/managers/AppGuiManager.h"
#include "gui/windows/Event.h"

namespace {
constexpr std::int32_t KeyF5 = KeyVirtualBit + 0x74;
} // namespace

bool AppViewWindow::HandleKey(std::int32_t key) {
    if (key != KeyF5)
        return ViewMdiWindow::HandleKey(key);
    if (auto *manager = dynamic_cast<AppGuiManager *>(GuiManager::Current()))
        manager->PostCommandWords("cycle", "1000000");
    return false;
}
