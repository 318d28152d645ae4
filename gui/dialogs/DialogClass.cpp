/*
 * Provides the window class, the procedures and the template that dialog pages open with. The
 * class procedure sees a message first and passes it to the toolkit or to the layer's default
 * handling. The page procedure connects the new window to its page on opening and later turns
 * messages into events for it.
 */
#include "gui/dialogs/DialogClass.h"

#include "gui/dialogs/DialogPage.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/core/TVRExcept.h"

const String &DialogClassName() {
    static const String name = String("TavrinClass") + "DialogBox";
    return name;
}

void RegisterDialogClass() {
    ui::Desktop *desktop = Layer();
    ui::WindowClass windowClass;
    // An already registered class ends the call here, so it can be made before every dialog.
    if (!desktop || desktop->GetClassInfo(DialogClassName().Text(), windowClass))
        return;
    if (!desktop->GetClassInfo(ui::DialogClass, windowClass))
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Dialog");
    // Name and procedure are replaced; the rest stays as in the layer's dialog class.
    windowClass.name = DialogClassName().Text();
    windowClass.proc = DialogClassProc;
    if (!desktop->RegisterClass(windowClass))
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Dialog");
}

ui::LResult DialogClassProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    if (WindowFromHandle(hwnd))
        return WindowProc(hwnd, message, wParam, lParam);
    return ui::DefDlgProc(hwnd, message, wParam, lParam);
}

ui::LResult DialogProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    if (message == ui::WM_INITDIALOG) {
        // The parameter is the page pointer given to RunModal's dialog call. The window has no
        // toolkit object yet, so this must come before the lookup below.
        reinterpret_cast<DialogPage *>(lParam)->Body().OnInitDialog(hwnd);
        return 0;
    }
    auto *window = dynamic_cast<DialogWindow *>(WindowFromHandle(hwnd));
    GuiManager *manager = GuiManager::Current();
    if (!window || !manager || !manager->Registry())
        return 0;
    Event event;
    event.wParam = wParam;
    event.lParam = lParam;
    event.message = message;
    if (!manager->Registry()->Translate(*window, event))
        return 0;
    return window->Page().OnEvent(event) ? 1 : 0;
}

const ui::DialogTemplate &DialogBaseTemplate() {
    static const ui::DialogTemplate base = {0x00C000C0,     20, 20, 100, 100, DialogClassName().Text(), "", 7,
                                            "MS Sans Serif"};
    return base;
}
