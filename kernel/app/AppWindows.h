#pragma once

#include <cstdint>

// The program's main windows and the shared control brush, as the window layer's handles (0: none;
// always 0 in batch).
std::uintptr_t MainFrameWindow();
void SetMainFrameWindow(std::uintptr_t window);
std::uintptr_t MdiClientWindow();
void SetMdiClientWindow(std::uintptr_t window);
std::uintptr_t ControlBrush();
void SetControlBrush(std::uintptr_t brush);
