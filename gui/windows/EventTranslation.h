#pragma once

#include "gui/windows/Event.h"
#include "platform/ui/Desktop.h"

// Turns the message held in the event (message, wparam, lparam) into the event's type and values
// for the window; false for a message that means nothing to a window object (the middle button
// and the wheel among them).
bool TranslateEvent(ui::Desktop &desktop, ui::WindowId window, Event &event);

// The key-down's code: the character the layout gives the virtual key in the current keyboard
// state, else the virtual key with KeyVirtualBit; plus KeyControlBit and KeyAltBit while held.
std::int32_t DecodeKey(const ui::Desktop &desktop, std::uint32_t virtualKey);
