/*
 * Builds push buttons, radio buttons and check boxes on one native button class, told apart by
 * style. A click passes through the peer, which reports the control's GetInt without altering any
 * check mark; SetInt sets the mark and reports a change of value, which repaints the button.
 */
#include "gui/controls/PushButton.h"

#include "gui/controls/ControlClasses.h"
#include "gui/windows/WindowProcs.h"
#include "platform/ui/controls/ControlMessages.h"

ButtonPeer::ButtonPeer(Control &control, std::uint32_t style)
    : NativeControlPeer(control, RegisterButtonClass().name, style, RegisterButtonClass().nativeProc) {}

bool ButtonPeer::TranslateNotification(Event &event) {
    if (!Hwnd() || String(Layer()->ClassName(Hwnd()).c_str()).Compare(RegisterButtonClass().name) != 0)
        return false;
    event.value2 = Owner().GetInt();
    event.value4 = 0;
    return true;
}

void ButtonControl::Changed(std::int32_t code) {
    Invalidate();
    NativeClassControl::Changed(code);
}

void ButtonControl::Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t) {
    CreateNative(parent, parent, text, rect);
    // The layer's button paints itself.
    SetErase(false);
}

WindowHandle *PushButton::NewHandle() { return new ButtonPeer(*this, ui::BS_PUSHBUTTON); }

void PushButton::SetDefault(bool on) {
    default_ = on;
    if (!Hwnd())
        return;
    ui::Desktop *desktop = Layer();
    // The button type is a number within BS_TYPEMASK, not a set of separate bits. BS_PUSHBUTTON is
    // 0, so without clearing the old type a default button could not become a plain one again.
    const std::uint32_t style = desktop->Style(Hwnd()) & ~ui::BS_TYPEMASK;
    desktop->SetStyle(Hwnd(), style | (on ? ui::BS_DEFPUSHBUTTON : ui::BS_PUSHBUTTON));
    Invalidate();
}

void PushButton::Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) {
    ButtonControl::Make(parent, rect, text, flags);
    if (flags & FlagDefaultButton)
        SetDefault(true);
}

void MarkButton::SetInt(std::int32_t state) {
    // Sent before the comparison, so the window shows the state even when value_ already holds it,
    // for example from a SetInt made before the window existed.
    if (Hwnd())
        Layer()->SendMessage(Hwnd(), ui::BM_SETCHECK, ui::WParam(state), 0);
    if (state == value_)
        return;
    value_ = state;
    Changed(ChangeValue);
}

std::int32_t MarkButton::GetInt() {
    return Hwnd() ? std::int32_t(Layer()->SendMessage(Hwnd(), ui::BM_GETCHECK, 0, 0)) : 0;
}

void MarkButton::Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) {
    ButtonControl::Make(parent, rect, text, flags);
    if (Hwnd())
        Layer()->SendMessage(Hwnd(), ui::BM_SETCHECK, ui::BST_UNCHECKED, 0);
}

WindowHandle *RadioButton::NewHandle() { return new ButtonPeer(*this, ui::BS_RADIOBUTTON); }

WindowHandle *CheckBox::NewHandle() { return new ButtonPeer(*this, ui::BS_CHECKBOX); }
