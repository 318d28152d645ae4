/*
 * Turns native messages into events and routes them, in layers that build on one another.
 * Translate lets the layer below try first; the dialog layer then adds control notifications and
 * timers, and the menu layer passes menu messages to the active handler. The program's registry
 * adds a first-in, first-out queue of command lines. Menu handlers are held as plain pointers, so
 * ForgetHandler has to be called before a handler is destroyed.
 */
#include "gui/managers/ProgramRegistries.h"

#include "gui/controls/Control.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/menus/MenuHandler.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"

Window *DialogWindowRegistry::Lookup(ui::WindowId hwnd) {
    // The registry's own windows are tried first; open dialogs are searched only when that finds
    // nothing.
    if (Window *found = PlainWindowRegistry::Lookup(hwnd))
        return found;
    return FindDialogDescendant(hwnd);
}

ui::WindowId DialogWindowRegistry::EventWindow(const Event &event, Window *window) {
    if (window && (event.message == ui::WM_COMMAND || event.message == ui::WM_TIMER ||
                   event.message == ui::WM_HSCROLL || event.message == ui::WM_VSCROLL))
        return window->Hwnd();
    return PlainWindowRegistry::EventWindow(event, window);
}

bool DialogWindowRegistry::Translate(Window &window, Event &event) {
    if (PlainWindowRegistry::Translate(window, event))
        return true;
    // A non-zero lParam marks a message from a control; a WM_COMMAND with zero comes from a menu
    // and is left to the menu layer.
    if ((event.message == ui::WM_COMMAND || event.message == ui::WM_HSCROLL ||
         event.message == ui::WM_VSCROLL) &&
        event.lParam)
        return TranslateNotification(event);
    if (event.message == ui::WM_TIMER) {
        event.type = EventTimer;
        event.value1 = std::int32_t(event.wParam);
        return true;
    }
    return false;
}

bool DialogWindowRegistry::TranslateNotification(Event &event) {
    // An unknown window gives null here, and the cast keeps it null, so the message is refused.
    auto *control = dynamic_cast<Control *>(Lookup(ui::WindowId(event.lParam)));
    if (!control || control->Kind() != KindControl)
        return false;
    event.type = EventControl;
    event.value1 = control->Id();
    event.value2 = event.value3 = event.value4 = 0;
    event.control = control;
    // The peer has the last word, and the event must be filled in before it looks. A refusal
    // returns false but leaves these fields changed.
    return static_cast<ControlPeer *>(control->Handle())->TranslateNotification(event);
}

MenuWindowRegistry::~MenuWindowRegistry() = default;

void MenuWindowRegistry::ForgetHandler(MenuHandler *handler) {
    // Tested separately, because one handler may fill both roles.
    if (active_ == handler)
        active_ = nullptr;
    if (frameHandler_ == handler)
        frameHandler_ = nullptr;
}

bool MenuWindowRegistry::ToActiveHandler(std::uint32_t message, ui::WParam wParam, ui::LParam) {
    if (!active_)
        return false;
    // Only compares the menu with the handler's own; no handler method is told of it.
    if (message == ui::WM_INITMENU)
        return wParam == active_->Handle();
    if (message == ui::WM_INITMENUPOPUP) {
        const std::int32_t owner = active_->FindPopupOwner(ui::MenuId(wParam));
        return owner && active_->OnPopup(owner);
    }
    // The id is in the low 16 bits: 0x10069 gives 105. An id missing from the handler's bar is not
    // taken.
    const auto id = std::int32_t(wParam & 0xFFFF);
    if (!active_->Bar().Find(id))
        return false;
    return message == ui::WM_COMMAND ? active_->OnCommand(id) : active_->OnSelect(id);
}

bool MenuWindowRegistry::Translate(Window &window, Event &event) {
    if (DialogWindowRegistry::Translate(window, event))
        return true;
    if ((event.message == ui::WM_COMMAND && event.lParam == 0) || event.message == ui::WM_INITMENUPOPUP ||
        event.message == ui::WM_MENUSELECT)
        ToActiveHandler(event.message, event.wParam, event.lParam);
    // False even when the handler took the message, so a menu message yields no event for the
    // window.
    return false;
}

ui::LResult MenuWindowRegistry::FrameMessage(ui::WindowId frame, std::uint32_t message, ui::WParam wParam,
                                             ui::LParam lParam) {
    if (message == ui::WM_COMMAND && lParam != 0)
        return 0;
    const bool menu = (message == ui::WM_COMMAND && lParam == 0) || message == ui::WM_INITMENU ||
                      message == ui::WM_INITMENUPOPUP || message == ui::WM_MENUSELECT;
    // Without an active handler menu messages end here; with one, those it refuses go on to the
    // base.
    if (menu && (!active_ || ToActiveHandler(message, wParam, lParam)))
        return 0;
    return DialogWindowRegistry::FrameMessage(frame, message, wParam, lParam);
}

void AppWindowRegistry::PostLine(const String &line, std::uint8_t flag) { lines_.push_back({line, flag}); }

String AppWindowRegistry::PopLine(std::uint8_t *flag) {
    if (lines_.empty()) {
        if (flag)
            *flag = 0;
        return String();
    }
    // Moved out before pop_front, which destroys the queue's element.
    Line line = std::move(lines_.front());
    lines_.pop_front();
    if (flag)
        *flag = line.flag;
    return line.text;
}
