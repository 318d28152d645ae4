/*
 * Turns native window messages into the program's events. TranslateEvent clears the event's type
 * and values, then fills them by message, through small helpers that read wParam, lParam, the
 * keyboard state or the window's rectangles. The raw message fields are left in place, since the
 * helpers read them and default processing needs them afterwards. DecodeKey makes the key code for
 * key-down and key-up events and can also be called on its own.
 */
#include "gui/windows/EventTranslation.h"

#include "platform/ui/KeyMap.h"

using namespace ui;

namespace {

// GetKeyState sets the high bit while a key is held and the low bit while a lock key is switched
// on, hence the two tests.
bool Down(const Desktop &desktop, std::uint32_t vk) { return desktop.GetKeyState(vk) & 0x8000; }
bool Toggled(const Desktop &desktop, std::uint32_t vk) { return desktop.GetKeyState(vk) & 1; }

// Caps Lock counts by its toggle state, the other three by being held; together they choose the
// character that LayoutCharacter gives.
std::uint32_t LayoutModifiers(const Desktop &desktop) {
    std::uint32_t modifiers = 0;
    if (Down(desktop, VK_SHIFT))
        modifiers |= ModShift;
    if (Down(desktop, VK_CONTROL))
        modifiers |= ModControl;
    if (Down(desktop, VK_MENU))
        modifiers |= ModAlt;
    if (Toggled(desktop, VK_CAPITAL))
        modifiers |= ModCapsLock;
    return modifiers;
}

// The keysym that types a virtual key's character; 0 for keys that give none.
std::uint32_t CharacterKeysym(std::uint32_t vk) {
    const std::uint32_t keysym = KeysymOf(vk);
    return GivesCharacter(keysym) ? keysym : 0;
}

// Shift sets two bits at once, so test it with 3 as a whole. Control and Shift held with Num Lock
// on give 4 + 3 + 0x20 = 0x27.
std::int32_t KeyFlags(const Desktop &desktop) {
    std::int32_t flags = 0;
    if (Down(desktop, VK_CONTROL))
        flags |= 4;
    if (Down(desktop, VK_MENU))
        flags |= 8;
    if (Down(desktop, VK_SHIFT))
        flags |= 3;
    if (Toggled(desktop, VK_SCROLL))
        flags |= 0x10;
    if (Toggled(desktop, VK_NUMLOCK))
        flags |= 0x20;
    if (Toggled(desktop, VK_CAPITAL))
        flags |= 0x40;
    return flags;
}

// The same Control and Shift bits as in KeyFlags, but taken from the mouse message's own key mask.
// Alt is not part of that mask and so is not reported.
std::int32_t Modifiers(WParam keys) {
    std::int32_t modifiers = 0;
    if (keys & MK_CONTROL)
        modifiers |= 4;
    if (keys & MK_SHIFT)
        modifiers |= 3;
    return modifiers;
}

void Mouse(Event &event, EventType type, std::int32_t buttons) {
    const gdi::Point p = UnpackPoint(event.lParam);
    event.type = type;
    event.value1 = p.x;
    event.value2 = p.y;
    event.value3 = buttons;
    event.value4 = Modifiers(event.wParam);
}

void Key(const Desktop &desktop, Event &event, EventType type) {
    event.type = type;
    // A character message already carries the character in wParam; key-down and key-up carry a
    // virtual key that has to be decoded first.
    event.value1 =
        type == EventCharacter ? std::int32_t(event.wParam) : DecodeKey(desktop, std::uint32_t(event.wParam));
    // DecodeKey has already added these bits for the other two types. Adding KeyControlBit twice
    // would give 0x20000, which is KeyAltBit.
    if (type == EventCharacter) {
        if (Down(desktop, VK_CONTROL))
            event.value1 += KeyControlBit;
        if (Down(desktop, VK_MENU))
            event.value1 += KeyAltBit;
    }
    event.value2 = KeyFlags(desktop);
    // Bits 16 to 23 of lParam hold the key's scan code.
    event.value3 = std::int32_t((event.lParam >> 16) & 0xFF);
    event.value4 = std::int32_t(event.lParam);
}

// The values run left, right, top, bottom, unlike the order of a rectangle's own fields; whoever
// reads them back must keep to this order.
void Rectangle(Event &event, EventType type, const gdi::Rect &r) {
    event.type = type;
    event.value1 = r.left;
    event.value2 = r.right;
    event.value3 = r.top;
    event.value4 = r.bottom;
}

// Asks for the update rectangle without erasing. When there is none, or it is empty, the event
// covers the whole client area instead.
gdi::Rect UpdateOrClient(Desktop &desktop, WindowId window) {
    gdi::Rect rect;
    if (!desktop.GetUpdateRect(window, &rect, false) || rect.left >= rect.right || rect.top >= rect.bottom)
        desktop.GetClientRect(window, rect);
    return rect;
}

// The outer rectangle in the parent's outer-rectangle coordinates (screen for a top-level).
gdi::Rect OuterInParent(Desktop &desktop, WindowId window) {
    gdi::Rect rect;
    desktop.GetWindowRect(window, rect);
    gdi::Rect parent;
    // With the window's left edge at 150 on the screen and the parent's at 100, the result's left
    // is 50. Without a parent rectangle the screen coordinates stand.
    if (desktop.GetWindowRect(desktop.Parent(window), parent))
        return {rect.left - parent.left, rect.top - parent.top, rect.right - parent.left,
                rect.bottom - parent.top};
    return rect;
}

} // namespace

// KeyVirtualBit keeps a key without a character apart from the character of the same number:
// virtual key 0x70 becomes 0x10000070, not 'p', and 0x10010070 with Control held.
std::int32_t DecodeKey(const Desktop &desktop, std::uint32_t virtualKey) {
    const std::uint32_t keysym = CharacterKeysym(virtualKey);
    const std::uint32_t character = keysym ? LayoutCharacter(keysym, LayoutModifiers(desktop)) : 0;
    std::int32_t code = character ? std::int32_t(character) : std::int32_t(virtualKey) | KeyVirtualBit;
    if (Down(desktop, VK_CONTROL))
        code += KeyControlBit;
    if (Down(desktop, VK_MENU))
        code += KeyAltBit;
    return code;
}

// The values are cleared first, so a reused event carries nothing over, and an untranslated
// message leaves the type at EventNothing.
bool TranslateEvent(Desktop &desktop, WindowId window, Event &event) {
    event.type = EventNothing;
    event.value1 = event.value2 = event.value3 = event.value4 = 0;
    switch (event.message) {
    case WM_MOUSEMOVE:
        // A mask of the buttons held, so both can be set in one move, whereas presses and releases
        // name the single button that changed.
        Mouse(event, EventMouseMove, std::int32_t(event.wParam & (MK_LBUTTON | MK_RBUTTON)));
        return true;
    case WM_LBUTTONDOWN:
        Mouse(event, EventButtonDown, 1);
        return true;
    case WM_RBUTTONDOWN:
        Mouse(event, EventButtonDown, 2);
        return true;
    case WM_LBUTTONUP:
        Mouse(event, EventButtonUp, 1);
        return true;
    case WM_RBUTTONUP:
        Mouse(event, EventButtonUp, 2);
        return true;
    case WM_LBUTTONDBLCLK:
        Mouse(event, EventDoubleClick, 1);
        return true;
    case WM_RBUTTONDBLCLK:
        Mouse(event, EventDoubleClick, 2);
        return true;
    case WM_ERASEBKGND:
        Rectangle(event, EventErase, UpdateOrClient(desktop, window));
        return true;
    case WM_PAINT:
        Rectangle(event, EventPaint, UpdateOrClient(desktop, window));
        return true;
    case WM_SETFOCUS:
        event.type = EventFocusGained;
        return true;
    case WM_KILLFOCUS:
        event.type = EventFocusLost;
        return true;
    case WM_KEYDOWN:
        Key(desktop, event, EventKeyDown);
        return true;
    case WM_KEYUP:
        Key(desktop, event, EventKeyUp);
        return true;
    case WM_CHAR:
        Key(desktop, event, EventCharacter);
        return true;
    // The position in lParam is that of the client area, so the outer rectangle is asked for
    // instead; WM_SIZE does the same to report the size with its frame.
    case WM_MOVE: {
        const gdi::Rect rect = OuterInParent(desktop, window);
        event.type = EventMoved;
        event.value1 = rect.left;
        event.value2 = rect.top;
        return true;
    }
    case WM_SIZE: {
        gdi::Rect rect;
        desktop.GetWindowRect(window, rect);
        event.type = EventResized;
        event.value1 = rect.right - rect.left;
        event.value2 = rect.bottom - rect.top;
        return true;
    }
    case WM_QUIT:
    case WM_POSTEDQUIT:
        event.type = EventQuit;
        return true;
    case WM_CLOSE:
        event.type = EventCloseRequest;
        return true;
    case WM_TIMER:
        event.type = EventTimer;
        event.value1 = std::int32_t(event.wParam);
        return true;
    default:
        return false;
    }
}
