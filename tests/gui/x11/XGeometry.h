#pragma once

#include <cstdint>
#include <vector>

// x, y, width and height of a host window on the X server of the display connection, after a sync.
// Apart from the program's headers, whose Window is not Xlib's.
std::vector<int> XGeometry(void *display, std::uint64_t window);
