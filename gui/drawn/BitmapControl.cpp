/*
 * Turns mouse and key events into presses and clicks for controls the program draws, and paints
 * their frame. A left press sets the pressed state and captures the mouse, moves clear or restore
 * that state as the pointer leaves and returns, and the release gives up the capture and clicks if
 * the control is still pressed under the pointer. Derived controls override Click to act before
 * they report.
 */
#include "gui/drawn/BitmapControl.h"

#include "gui/managers/GuiManager.h"
#include "gui/managers/MdiGuiManager.h"

namespace {

constexpr std::int32_t LeftButton = 1;
constexpr std::int32_t KeySpace = 32;

bool Inside(Control &control, const Event &event) {
    return control.GetClientRect().Contains({event.value1, event.value2});
}

} // namespace

std::int32_t BitmapControl::OnMessage(Event event) {
    GuiManager *manager = GuiManager::Current();
    switch (event.type) {
    case EventMouseMove:
        if (!IsEnabled())
            break;
        // Here value3 is tested as a mask, so other buttons held at the same time do not matter; a
        // press below compares it whole.
        if (Inside(*this, event) && (event.value3 & LeftButton) && !IsPressed())
            SetPressed(true);
        else if (!Inside(*this, event) && IsPressed())
            SetPressed(false);
        return 0;
    case EventButtonDown:
    case EventDoubleClick:
        if (event.value3 == LeftButton && IsEnabled() && !IsPressed()) {
            SetPressed(true);
            if (manager)
                manager->PushCapture(this);
        }
        return 0;
    case EventButtonUp: {
        // The mouse is given up before the click, whose action may run a dialog that needs it.
        const bool click = IsPressed() && Inside(*this, event);
        // The click is decided before this call, which clears the state the decision depends on.
        SetPressed(false);
        if (manager)
            manager->PopCapture(this);
        if (click)
            Click();
        return 0;
    }
    case EventKeyDown:
        if (event.value1 != KeySpace || !IsEnabled())
            break;
        // Space during a mouse press also ends that press, so the capture is given up before Click
        // runs its action.
        if (IsPressed() && manager)
            manager->PopCapture(this);
        SetPressed(true);
        SetPressed(false);
        Click();
        return 0;
    default:
        break;
    }
    return Control::OnMessage(event);
}

void BitmapControl::Click() { ForwardEvent(Event(EventControl, Id(), GetInt(), this, 0)); }

void DrawBevel(Control &control, const DeviceRect &rect, bool pressed, bool enabled) {
    if (!control.IsVisible())
        return;
    using Look = MdiGuiManager;
    // The window's drawing colour, not the control's value.
    Window &window = control;
    // For a rectangle from 0 to 20 the outline runs from 0 to 18.
    const DeviceRect r{rect.left, rect.top, rect.right - 2, rect.bottom - 2};
    window.SetLineWidth(0);
    window.SetDashPattern(LineStyle::Predefined(0));
    window.SetColor(Look::ButtonColorOf(Look::ButtonFace));
    window.FillRect(r);
    // Sets the colour anew for each line. The last one stays on the window, so whoever draws next
    // must set its own.
    const auto line = [&](Look::ButtonColor color, DevicePoint from, DevicePoint to) {
        window.SetColor(Look::ButtonColorOf(color));
        window.DrawLine(from, to);
    };
    const Look::ButtonColor outline = enabled ? Look::ButtonText : Look::ButtonGrayText;
    line(outline, {r.left, r.top}, {r.right, r.top});
    line(outline, {r.right, r.top}, {r.right, r.bottom});
    line(outline, {r.right, r.bottom}, {r.left, r.bottom});
    line(outline, {r.left, r.bottom}, {r.left, r.top});
    line(pressed ? Look::ButtonShadow : Look::ButtonHighlight, {r.left + 1, r.bottom - 1},
         {r.left + 1, r.top + 1});
    line(pressed ? Look::ButtonShadow : Look::ButtonHighlight, {r.left + 1, r.top + 1},
         {r.right - 1, r.top + 1});
    // Light at left and top with shadow at right and bottom looks raised. When pressed, the shadow
    // is at left and top and the other two inner sides keep the face colour.
    if (!pressed) {
        line(Look::ButtonShadow, {r.right - 1, r.top + 1}, {r.right - 1, r.bottom - 1});
        line(Look::ButtonShadow, {r.right - 1, r.bottom - 1}, {r.left + 1, r.bottom - 1});
    }
}
