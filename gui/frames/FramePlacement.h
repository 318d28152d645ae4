#pragma once

#include <cstdint>

class Console;

// The frame's outer rectangle as stored (screen coordinates); all zero when there is none to use.
struct FramePlacement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// From the user's key Software\Tavrin\<program key>, made when missing; a new key, a value that
// cannot be read or a frame stored maximised give all zero. A key that cannot be made raises
// WinExcept.
FramePlacement ReadFramePlacement();
// The frame's outer rectangle and show state; nothing without a frame or while it is minimised.
// A key or value that cannot be written raises WinExcept.
void SaveFramePlacement();
// As SaveFramePlacement, a failure written as a warning line: the shut-down goes on.
void SaveFramePlacementOrWarn(Console *console);
