#pragma once

#include "platform/ui/Messages.h"

#include <cstdint>

class Window;

// The program's event record: what a window message means to a window object.
struct Event {
    Event() = default;
    // Message data 0.
    Event(std::int32_t type, std::int32_t value1, std::int32_t value2, Window *control, std::int32_t value4)
        : type(type), value1(value1), value2(value2), value4(value4), control(control) {}

    std::int32_t type = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
    ui::WParam wParam = 0;
    ui::LParam lParam = 0;
    std::uint32_t message = 0;
    // Value 3 of a control event (type 21): the control, which a 32-bit value cannot hold.
    Window *control = nullptr;
};

enum EventType : std::int32_t {
    EventNothing = 0,
    EventCreated = 1,
    EventDestroying = 2,
    EventMouseMove = 3,
    EventButtonDown = 4,
    EventButtonUp = 5,
    EventDoubleClick = 6,
    EventErase = 7,
    EventFocusGained = 8,
    EventFocusLost = 9,
    EventKeyDown = 10,
    EventKeyUp = 11,
    EventCharacter = 12,
    EventMoved = 13,
    EventResized = 14,
    EventQuit = 15,
    EventPaint = 17,
    EventActivated = 19,
    EventDeactivated = 20,
    EventControl = 21,
    EventCloseRequest = 22,
    EventTimer = 23,
};

// Private messages: a posted event (lparam its key in the window manager) and the posted quit.
inline constexpr std::uint32_t WM_POSTEDEVENT = ui::WM_USER + 1;
inline constexpr std::uint32_t WM_POSTEDQUIT = ui::WM_USER + 2;

// Key record bits.
inline constexpr std::int32_t KeyVirtualBit = 0x10000000;
inline constexpr std::int32_t KeyControlBit = 0x10000;
inline constexpr std::int32_t KeyAltBit = 0x20000;
