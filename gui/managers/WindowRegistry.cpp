/*
 * Finds the window object behind a native handle, and in the derived registry turns native
 * messages into events and keeps raw window pointers in three lists: mouse capture, deferred
 * damage and child layout. Damage added to the list goes out when deferral is switched off, and
 * layout shares taken by RecordLayout are replayed by ApplyLayout. As the lists own nothing,
 * Forget has to run before a listed window is destroyed, or a later replay would use a dead
 * pointer.
 */
#include "gui/managers/WindowRegistry.h"

#include "gui/frames/FrameWindow.h"
#include "gui/managers/WindowManager.h"
#include "gui/windows/EventTranslation.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"

#include <algorithm>

namespace {

// An empty rectangle yields the other one, so its coordinates cannot stretch the result. For
// example (10,10,20,20) and (15,5,30,12) give (10,5,30,20).
DeviceRect Bounding(const DeviceRect &a, const DeviceRect &b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The caller receives a reference, so the empty list has to outlive the call.
const std::vector<Window *> &NoCaptures() {
    static const std::vector<Window *> none;
    return none;
}

// Neither maximised nor minimised.
bool IsPlacedNormally(Window &window) {
    ui::Placement placement;
    return window.Hwnd() && Layer()->GetPlacement(window.Hwnd(), placement) &&
           placement.show == ui::ShowNormal;
}

} // namespace

Window *WindowRegistry::Lookup(ui::WindowId hwnd) {
    if (Window *own = WindowFromHandle(hwnd))
        return own;
    Window *client = manager_.ClientWindow();
    if (client && client->Hwnd() == hwnd)
        return client;
    if (!client)
        return nullptr;
    // The tree walk comes last because its cost grows with the number of windows.
    for (Window *child = client->FirstChild(); child; child = child->NextSibling())
        if (Window *found = FindChildWindow(child, hwnd))
            return found;
    return nullptr;
}

void WindowRegistry::RecordLayout(bool on, bool oneShot) {
    layoutActive_ = on;
    oneShot_ = oneShot;
}

ui::WindowId WindowRegistry::CreateFrame() { return CreateProgramFrame(*this); }

ui::LResult WindowRegistry::FrameMessage(ui::WindowId frame, std::uint32_t message, ui::WParam wParam,
                                         ui::LParam lParam) {
    return HandleFrameMessage(*this, frame, message, wParam, lParam);
}

ui::WindowId WindowRegistry::EventWindow(const Event &event, Window *window) {
    if (!window || event.type < EventMouseMove || event.type > EventCloseRequest)
        return 0;
    if (event.type == EventQuit || event.type == 16 || event.type == 18 || event.type == EventControl)
        return 0;
    // A key event passes if either parameter is non-zero; with both zero no window is named.
    const bool key = event.type >= EventKeyDown && event.type <= EventCharacter;
    if (key && event.wParam == 0 && event.lParam == 0)
        return 0;
    return window->Hwnd();
}

bool WindowRegistry::Translate(Window &, Event &) { return false; }

void WindowRegistry::AddDamage(Window *, const DeviceRect &) {}

const std::vector<Window *> &WindowRegistry::CaptureStack() const { return NoCaptures(); }

bool PlainWindowRegistry::Translate(Window &window, Event &event) {
    ui::Desktop *desktop = Layer();
    if (!desktop || !window.Hwnd())
        return false;
    // The MDI client sends this message to both the child losing and the child gaining activation,
    // with the gaining handle in lParam. Comparing that handle with the window's own tells the two
    // apart.
    if (event.message == ui::WM_MDIACTIVATE) {
        event.type = ui::WindowId(event.lParam) == window.Hwnd() ? EventActivated : EventDeactivated;
        event.value1 = event.value2 = event.value3 = event.value4 = 0;
        return true;
    }
    return TranslateEvent(*desktop, window.Hwnd(), event);
}

// Only the top is compared, so a window lower down can be entered again: with B above A, pushing A
// gives A, B, A. Each such push needs its own pop.
void PlainWindowRegistry::PushCapture(Window *window) {
    if (!window || (!captures_.empty() && captures_.front() == window))
        return;
    captures_.insert(captures_.begin(), window);
    Layer()->SetCapture(window->Hwnd());
}

// Removes the topmost entry of the window, wherever it stands. The native capture is released
// first and then given to whatever is on top, so popping A from below B leaves B capturing.
void PlainWindowRegistry::PopCapture(Window *window) {
    const auto entry = std::find(captures_.begin(), captures_.end(), window);
    if (entry == captures_.end())
        return;
    Layer()->ReleaseCapture();
    captures_.erase(entry);
    if (!captures_.empty())
        Layer()->SetCapture(captures_.front()->Hwnd());
}

void PlainWindowRegistry::Forget(Window *window) {
    std::erase_if(damage_, [window](const Damage &damage) { return damage.window == window; });
    std::erase_if(layout_, [window](const Share &share) { return share.window == window; });
    // Unlike PopCapture this removes repeated entries too.
    std::erase(captures_, window);
    if (!captures_.empty())
        Layer()->SetCapture(captures_.front()->Hwnd());
}

// Calls do not nest: a repeated "on" is ignored and a single "off" ends the deferral. The flag
// changes before the replay, so the invalidations are issued with deferral already off.
void PlainWindowRegistry::SetDeferPaint(bool on) {
    if (on == IsDeferringPaint())
        return;
    WindowRegistry::SetDeferPaint(on);
    if (on)
        return;
    for (const Damage &damage : damage_)
        if (damage.window->Hwnd()) {
            const gdi::Rect rect{damage.rect.left, damage.rect.top, damage.rect.right, damage.rect.bottom};
            Layer()->InvalidateRect(damage.window->Hwnd(), &rect, true);
        }
    damage_.clear();
}

// Keeps one entry per window, grown to the bounding box, so a replay invalidates each window once.
void PlainWindowRegistry::AddDamage(Window *window, const DeviceRect &rect) {
    for (Damage &damage : damage_)
        if (damage.window == window) {
            damage.rect = Bounding(damage.rect, rect);
            return;
        }
    damage_.push_back({window, rect});
}

void PlainWindowRegistry::RecordLayout(bool on, bool oneShot) {
    WindowRegistry::RecordLayout(on, oneShot);
    // Old shares go first, so switching off, or finding no usable client, leaves nothing to apply.
    layout_.clear();
    Window *client = Manager().ClientWindow();
    if (!on || !client)
        return;
    const DeviceSize size = client->GetSize();
    // The sizes are divisors below.
    if (size.width <= 0 || size.height <= 0)
        return;
    const float width = float(size.width);
    const float height = float(size.height);
    for (Window *child = client->FirstChild(); child; child = child->NextSibling())
        if (child->IsVisible() && IsPlacedNormally(*child)) {
            // Edges are stored as fractions of the client size: in an 800 by 600 client, a child
            // from (200,150) to (600,450) is kept as 0.25, 0.25, 0.75, 0.75.
            const DeviceRect r = child->GetWindowRect();
            layout_.push_back({child, r.left / width, r.top / height, r.right / width, r.bottom / height});
        }
}

void PlainWindowRegistry::ApplyLayout() {
    if (!layoutActive_)
        return;
    // Cleared before any window moves, so a call arriving during SetRect returns at once.
    if (oneShot_)
        layoutActive_ = false;
    Window *client = Manager().ClientWindow();
    if (!client)
        return;
    const DeviceSize size = client->GetSize();
    // Positions come from the recorded shares, not the current ones, so rounding does not build up
    // over repeated resizes. With the shares above, a 1000 by 800 client gives (250,200) to
    // (750,600).
    for (const Share &share : layout_)
        share.window->SetRect({std::int32_t(share.left * size.width), std::int32_t(share.top * size.height),
                               std::int32_t(share.right * size.width),
                               std::int32_t(share.bottom * size.height)});
}
