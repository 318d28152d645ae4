/*
 * Walks a line one pixel at a time along its longer axis, with an integer error deciding when the
 * shorter axis moves.
 */
#pragma once

#include "platform/gdi/Rect.h"

#include <cstdint>

namespace gdi {

// Calls step for every point of the line from `from` towards `to`, `to` excluded.
template <typename Step> void LineDDA(Point from, Point to, Step &&step) {
    // 64 bits hold the difference of any two 32-bit coordinates.
    const std::int64_t dx = std::int64_t(to.x) - from.x;
    const std::int64_t dy = std::int64_t(to.y) - from.y;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const std::int64_t steps = adx > ady ? adx : ady;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    std::int64_t x = from.x;
    std::int64_t y = from.y;
    std::int64_t error = 0;
    for (std::int64_t i = 0; i < steps; ++i) {
        step(std::int32_t(x), std::int32_t(y));
        if (adx >= ady) {
            x += sx;
            error += 2 * ady;
            // An exact half does not move y: (0, 0) to (4, 2) visits (0, 0), (1, 0), (2, 1), (3,
            // 1).
            if (error > adx) {
                y += sy;
                error -= 2 * adx;
            }
        } else {
            y += sy;
            error += 2 * adx;
            if (error > ady) {
                x += sx;
                error -= 2 * ady;
            }
        }
    }
}

} // namespace gdi
