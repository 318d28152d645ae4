#pragma once

#include "platform/gdi/Rect.h"

#include <cstdint>

namespace win {

class NativeWindow;

enum class EventKind {
    KeyDown,
    Char,
    LeftButtonDown,
    LeftButtonDoubleClick,
    RightButtonDown,
    RightButtonDoubleClick,
    Quit,
    Other
};

// One message of the program's queue.
struct Event {
    EventKind kind = EventKind::Other;
    // None for a message to the program rather than to a window (quit).
    NativeWindow *window = nullptr;
    // KeyDown: the virtual-key code (0x1B escape, 0x20 space, 'A'-'Z', '0'-'9' as in Windows);
    // Char: the character (CP1252).
    std::uint32_t key = 0;
    // Buttons: in the window's client coordinates.
    gdi::Point point;
    // The backend's own mark of the message, for Dispatch.
    std::uint64_t tag = 0;
};

// The program's message queue. Nothing here waits for a message.
class EventQueue {
public:
    virtual ~EventQueue() = default;
    // The next message, left in the queue; false when none waits.
    virtual bool Peek(Event &event) = 0;
    // The next message, removed; false when none waits.
    virtual bool Take(Event &event) = 0;
    // Translates a taken message and delivers it to its window.
    virtual void Dispatch(const Event &event) = 0;
};

} // namespace win
