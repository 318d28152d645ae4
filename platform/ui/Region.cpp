/*
 * Does the rectangle arithmetic for clipping and keeps an area as a list of rectangles. Right and
 * bottom edges are exclusive. A region starts from one rectangle, and cutting can only shrink or
 * split its pieces, so they stay disjoint.
 */
#include "platform/ui/Region.h"

#include <algorithm>

namespace ui {

// Reversed edges count as empty too, which lets the code below build rectangles freely and sort
// them out afterwards.
bool IsEmpty(const gdi::Rect &r) { return r.left >= r.right || r.top >= r.bottom; }

gdi::Rect Intersection(const gdi::Rect &a, const gdi::Rect &b) {
    const gdi::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    // Rectangles that miss each other would give reversed edges; they become the zero rectangle
    // instead.
    return IsEmpty(r) ? gdi::Rect{} : r;
}

gdi::Rect Union(const gdi::Rect &a, const gdi::Rect &b) {
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

gdi::Rect Offset(const gdi::Rect &r, gdi::Point by) {
    return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

Region::Region(const gdi::Rect &r) {
    if (!IsEmpty(r))
        rects_.push_back(r);
}

void Region::Intersect(const gdi::Rect &r) {
    std::vector<gdi::Rect> kept;
    for (const gdi::Rect &own : rects_)
        if (const gdi::Rect part = Intersection(own, r); !IsEmpty(part))
            kept.push_back(part);
    rects_ = std::move(kept);
}

void Region::Subtract(const gdi::Rect &cut) {
    if (IsEmpty(cut))
        return;
    std::vector<gdi::Rect> kept;
    for (const gdi::Rect &r : rects_) {
        const gdi::Rect hole = Intersection(r, cut);
        if (IsEmpty(hole)) {
            kept.push_back(r);
            continue;
        }
        // Bands above and below the hole, then the pieces left and right of it.
        const gdi::Rect pieces[] = {{r.left, r.top, r.right, hole.top},
                                    {r.left, hole.bottom, r.right, r.bottom},
                                    {r.left, hole.top, hole.left, hole.bottom},
                                    {hole.right, hole.top, r.right, hole.bottom}};
        // Cutting {2, 2, 5, 5} from {0, 0, 10, 10} leaves 20 + 50 + 6 + 15 = 91 pixels. A hole at
        // an edge yields empty pieces, dropped here.
        for (const gdi::Rect &piece : pieces)
            if (!IsEmpty(piece))
                kept.push_back(piece);
    }
    rects_ = std::move(kept);
}

gdi::Rect Region::Bounds() const {
    gdi::Rect bounds;
    for (const gdi::Rect &r : rects_)
        bounds = Union(bounds, r);
    return bounds;
}

} // namespace ui
