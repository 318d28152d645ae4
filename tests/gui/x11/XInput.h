#pragma once

#include <cstdint>

// Input faked on the X server of the display connection (XTest), flushed. Apart from the program's
// headers, whose Window is not Xlib's.
void XKey(void *display, std::uint32_t keysym);
// A left click at the screen point.
void XClick(void *display, int x, int y);
