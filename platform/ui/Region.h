#pragma once

#include "platform/gdi/Rect.h"

#include <vector>

namespace ui {

bool IsEmpty(const gdi::Rect &r);
gdi::Rect Intersection(const gdi::Rect &a, const gdi::Rect &b);
// The smallest rectangle holding both; an empty one adds nothing.
gdi::Rect Union(const gdi::Rect &a, const gdi::Rect &b);
gdi::Rect Offset(const gdi::Rect &r, gdi::Point by);

// An area made of disjoint rectangles, so that a pixel lies in at most one of them and drawing
// once per rectangle touches each pixel once (exclusive-or stays reversible).
class Region {
public:
    Region() = default;
    explicit Region(const gdi::Rect &r);

    void Intersect(const gdi::Rect &r);
    void Subtract(const gdi::Rect &r);
    bool Empty() const { return rects_.empty(); }
    gdi::Rect Bounds() const;
    const std::vector<gdi::Rect> &Rects() const { return rects_; }

private:
    std::vector<gdi::Rect> rects_;
};

} // namespace ui
