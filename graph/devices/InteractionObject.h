#pragma once

#include "graph/area/DeviceGeometry.h"

#include <cstdint>

// The record GetEvent fills.
struct InteractionEvent {
    std::int32_t kind = 0;
};

// The program's interaction with the window layer's queue and cursor, for the GUI framework's key
// polling and cursor feedback. One program-wide instance.
class InteractionObject {
public:
    static constexpr std::int32_t EventKind = 6;

    static InteractionObject &Instance();
    virtual ~InteractionObject() = default;

    virtual void GetEvent(InteractionEvent &event);
    // True when a key-down of the key (any key for 0) waits; it stays queued. Messages before it
    // are taken: quit ends the program, characters and button presses are dropped, the rest
    // dispatched.
    virtual bool KeyPending(std::uint32_t key);
    virtual void ShowCursor();
    virtual void HideCursor();
    // 1 cross, 2 four-way size, 5 wait, 7 west-east, 8 north-south, 9 north-west to south-east,
    // 10 north-east to south-west, 11 text beam; anything else the arrow.
    virtual void SetCursorShape(std::int32_t code);
    // Screen coordinates.
    virtual void SetCursorPos(DevicePoint point);
    virtual DevicePoint GetCursorPos();
    // Milliseconds of the monotonic clock.
    virtual std::uint32_t TickCount();
};
