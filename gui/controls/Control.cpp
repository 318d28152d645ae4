/*
 * Gives dialog controls their shared behaviour on top of a native window. Setters compare with the
 * stored state, store the new value and then report through Changed, which passes the code to the
 * kind's OnChanged while the control is visible. Painting reaches OnChanged from OnMessage
 * directly. Events for the page go through ForwardEvent, which posts them to the focus delegate.
 * CreateNative has to run before fonts and native styles can take effect, because both need the
 * peer or the window it makes.
 */
#include "gui/controls/Control.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/managers/GuiManager.h"
#include "gui/managers/MdiGuiManager.h"
#include "gui/windows/Labels.h"
#include "gui/windows/PaintScope.h"
#include "gui/windows/WindowProcs.h"
#include "platform/ui/controls/ControlBase.h"

namespace {

// The cast relies on NewHandle having made a ControlPeer or a class derived from it; before
// creation the result is null.
ControlPeer *PeerOf(const Control &control) { return static_cast<ControlPeer *>(control.Handle()); }

} // namespace

Control::Control(std::int32_t id, std::uint8_t kind)
    : NativeWindow(StyleFocusable | StyleErase, KindControl), id_(id), controlKind_(kind) {}

Control::~Control() = default;

WindowHandle *Control::NewHandle() { return new ControlPeer(*this); }

FontMetrics Control::SetFont(const FontSpec &request) {
    const FontMetrics metrics = NativeWindow::SetFont(request);
    ControlPeer *peer = PeerOf(*this);
    if (!peer || !metrics.font)
        return metrics;
    // The peer keeps the font so that it is known even while there is no window to send it to. The
    // final 1 asks for an immediate redraw.
    peer->font = metrics.font;
    if (Hwnd())
        Layer()->SendMessage(Hwnd(), ui::WM_SETFONT, reinterpret_cast<ui::WParam>(peer->font), 1);
    return metrics;
}

std::int32_t Control::OnMessage(Event event) {
    switch (event.type) {
    case EventFocusGained:
        // A disabled control does not keep the focus but hands it to its delegate, and no focus
        // change is reported.
        if (enabled_)
            Changed(ChangeFocus);
        else if (NativeWindow *delegate = FocusDelegate())
            delegate->SetFocus();
        break;
    case EventFocusLost:
        if (enabled_)
            Changed(ChangeFocus);
        break;
    case EventPaint: {
        // The paint scope opens before anything is drawn, and the background is cleared first so
        // that it cannot wipe out what OnChanged draws.
        PaintScope pass(Hwnd());
        ClearBackground();
        OnChanged(ChangePaint);
        break;
    }
    default:
        break;
    }
    return NativeWindow::OnMessage(event);
}

void Control::SetTitle(const String &title) {
    if (title.Compare(Title()) == 0)
        return;
    // The title is stored before Changed runs, because handlers may measure or draw Title(). The
    // native window gets the ampersand form.
    NativeWindow::SetTitle(title);
    Changed(ChangeText);
    if (Hwnd())
        ui::SetWindowText(*Layer(), Hwnd(), TildeToAmpersand(title).Text());
}

void Control::Changed(std::int32_t code) {
    if (IsVisible())
        OnChanged(code);
}

void Control::Enable(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (Hwnd())
        Layer()->EnableWindow(Hwnd(), on);
    Changed(ChangeEnabled);
}

void Control::SetInt(std::int32_t value) {
    if (value == value_)
        return;
    value_ = value;
    Changed(ChangeValue);
}

void Control::ForwardEvent(Event event) {
    NativeWindow *delegate = FocusDelegate();
    if (!delegate)
        return;
    if (event.type == EventControl) {
        event.message = ui::WM_COMMAND;
        // The low word holds the id and the bits above it value 2: value 2 = 2 with id 100 gives
        // 0x00020064.
        event.wParam = (ui::WParam(std::uint32_t(event.value2)) << 16) | (ui::WParam(id_) & 0xFFFF);
        event.lParam = ui::LParam(Hwnd());
    }
    if (GuiManager *manager = GuiManager::Current())
        manager->PostEvent(delegate, event);
}

void Control::CreateNative(NativeWindow *parent, NativeWindow *focusDelegate, const String &text,
                           const DeviceRect *rect) {
    // Create comes first since SetFont needs the peer, and the rectangle comes last so that the
    // control is sized with its text and font already set.
    NativeWindow::Create(parent, nullptr, focusDelegate);
    SetTitle(text);
    if (parent) {
        DrawingStyle &style = Style();
        style.background = parent->Style().background;
        if (style.device)
            style.device->SetBackground(style.background);
        SetFont(MdiGuiManager::DialogFont());
    }
    if (Hwnd())
        Layer()->SetChildId(Hwnd(), std::uintptr_t(id_));
    if (rect)
        SetRect(*rect);
}

void Control::SetNativeStyle(std::uint32_t bits, bool on) {
    if (!Hwnd())
        return;
    ui::Desktop *desktop = Layer();
    const std::uint32_t style = desktop->Style(Hwnd());
    desktop->SetStyle(Hwnd(), on ? style | bits : style & ~bits);
}

void Control::SetTabStop(bool on) {
    // The style bit reaches the window only if it exists by now; the member is set either way.
    SetNativeStyle(ui::WS_TABSTOP, on);
    tabStop_ = on;
}

void Control::SetGroup(bool on) {
    SetNativeStyle(ui::WS_GROUP, on);
    groupStart_ = on;
}

void Control::SetPressed(bool on) {
    if (on == pressed_)
        return;
    pressed_ = on;
    Changed(ChangePressed);
}

void Control::Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t) {
    CreateNative(parent, parent, text, rect);
}

void NativeControlPeer::Describe(WindowDescription &description) {
    // The base runs first so that the class, style and procedure set here win over its values.
    ControlPeer::Describe(description);
    description.className = className_;
    description.style = style_;
    description.proc = proc_;
}

void NativeClassControl::OnChanged(std::int32_t) { Invalidate(); }
