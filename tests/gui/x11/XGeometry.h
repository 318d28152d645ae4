#pragma once

#include <cstdint>
#include <vector>

// x, y, width and height of a host window on the X server of the display connection, after a sync.
// Apart from the program's headers, whose Window is not Xlib's.
std::vector<int> XGeometry(void *display, std::uint64_t window);

// Red, green and blue of the screen's pixel (a 24-bit true-colour screen); empty when unreadable.
std::vector<int> XScreenPixel(void *display, int x, int y);

// Red, green and blue of each pixel of the screen's rectangle, row by row, packed as 0xRRGGBB; empty
// when unreadable.
std::vector<std::uint32_t> XScreenArea(void *display, int x, int y, int width, int height);
