#pragma once

#include "kernel/maths/Vec3f.h"

#include <algorithm>

// A rectangle of projected coordinates: minimum x, minimum y, maximum x, maximum y.
struct ScreenRect {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    // The four floats of a target range's effective rectangle.
    static ScreenRect From(const float *rect) { return ScreenRect{rect[0], rect[1], rect[2], rect[3]}; }
    // The rectangle two points span.
    static ScreenRect Spanned(const Point2f &a, const Point2f &b) {
        return ScreenRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // The larger minima and the smaller maxima.
    ScreenRect Intersect(const ScreenRect &other) const {
        return ScreenRect{std::max(minX, other.minX), std::max(minY, other.minY), std::min(maxX, other.maxX),
                          std::min(maxY, other.maxY)};
    }
    // The point lies inside or on an edge.
    bool Contains(const Point2f &q) const { return q.x >= minX && q.x <= maxX && q.y >= minY && q.y <= maxY; }
    // The two overlap or meet, at an edge or a corner: their intersection is not inverted (a
    // rectangle of no width or height, such as that of a horizontal segment, touches too).
    bool Touches(const ScreenRect &other) const {
        const ScreenRect common = Intersect(other);
        return common.minX <= common.maxX && common.minY <= common.maxY;
    }

    friend bool operator==(const ScreenRect &a, const ScreenRect &b) = default;
};
