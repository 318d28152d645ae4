/*
 * Opens the program's message box and colour palette as modal dialogs, choosing an owner when the
 * caller gives none.
 */
#include "gui/common/SmallDialogs.h"

#include "gui/common/ColorPaletteDialog.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "platform/ui/MessageBox.h"

void ShowMessage(const String &text, Window *owner) {
    ui::Desktop *desktop = Layer();
    if (!desktop)
        return;
    // An owner that has no native window yet is treated like no owner. Without a desktop the text
    // has already been dropped.
    const ui::WindowId native = owner && owner->Hwnd() ? owner->Hwnd() : ui::WindowId(MainFrameWindow());
    ui::ShowMessageBox(*desktop, native, text.Text(), "Message", ui::MB_OK);
}

bool ChooseColor(Color &color, Window *owner) {
    GuiManager *manager = GuiManager::Current();
    if (!owner && manager)
        owner = manager->ClientWindow();
    return TheColorPaletteDialog().Run(owner, color);
}
