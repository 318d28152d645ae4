#pragma once

#include <cstdint>

class Window;

// Timers started for windows, and the caret. A timer's expiry reaches its window as a timer event
// whose first value is the timer's id.

// The id of the new timer; 0 for no window. Ids increase over the whole run, from 1.
std::uint32_t SetWindowTimer(Window *window, std::uint32_t milliseconds);
// Stops every timer of the window.
void KillWindowTimers(Window *window);
// The caret goes when it belongs to the window, or for no window in any case.
void ForgetCaret(Window *window);
// 1 after the caret was forgotten.
std::int32_t CaretHideCount();
