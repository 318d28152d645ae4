/*
 * Implements an area as a list of rectangles in a reference-counted body, shared between copies
 * and duplicated just before a change. Rectangles are stored relative to the origin: incoming ones
 * are shifted by ToStored and outgoing ones shifted back by At, so moving a region touches no
 * rectangle.
 */
#include "graph/area/Region.h"

#include <algorithm>

namespace {
// Stands for the whole plane when an unset region is cut. It stays well below the 32-bit limit,
// which leaves room for adding an origin.
constexpr std::int32_t PlaneLimit = 1000000000;
} // namespace

Region::Region(const DeviceRect &rect) : body_(new Body{{rect}}) {}

Region Region::Empty() {
    Region region;
    region.body_ = new Body;
    return region;
}

Region::Region(const Region &other) : body_(other.body_), origin_(other.origin_) {
    if (body_)
        ++body_->references;
}

Region &Region::operator=(const Region &other) {
    Assign(other);
    return *this;
}

Region::~Region() { Release(); }

void Region::Assign(const Region &other) {
    // Taken before the release, which empties `other` when it is this region.
    Body *const body = other.body_;
    const DevicePoint origin = other.origin_;
    if (body)
        ++body->references;
    Release();
    body_ = body;
    origin_ = origin;
}

void Region::Reset() {
    Release();
    origin_ = {};
}

void Region::Release() {
    if (body_ && --body_->references == 0)
        delete body_;
    body_ = nullptr;
}

bool Region::IsEmpty() const { return body_ && body_->rects.empty(); }

int Region::Count() const { return body_ ? static_cast<int>(body_->rects.size()) : 0; }

int Region::Sharers() const { return body_ ? body_->references : 0; }

DeviceRect Region::At(int index) const {
    DeviceRect r = body_->rects[index];
    return {r.left + origin_.x, r.top + origin_.y, r.right + origin_.x, r.bottom + origin_.y};
}

// Needs a body; both callers make sure of one first. The old body still has another holder here,
// so lowering its count cannot orphan it.
void Region::MakePrivate() {
    if (body_->references == 1)
        return;
    --body_->references;
    body_ = new Body{body_->rects};
}

DeviceRect Region::ToStored(const DeviceRect &rect) const {
    return {rect.left - origin_.x, rect.top - origin_.y, rect.right - origin_.x, rect.bottom - origin_.y};
}

// Cutting the whole plane down to a rectangle leaves that rectangle, so an unset region just takes
// it, with a zero origin.
void Region::Intersect(const DeviceRect &rect) {
    if (!body_) {
        body_ = new Body{{rect}};
        origin_ = {};
        return;
    }
    MakePrivate();
    const DeviceRect r = ToStored(rect);
    std::vector<DeviceRect> kept;
    for (const DeviceRect &q : body_->rects) {
        const DeviceRect clipped{std::max(q.left, r.left), std::max(q.top, r.top), std::min(q.right, r.right),
                                 std::min(q.bottom, r.bottom)};
        if (!clipped.IsEmpty())
            kept.push_back(clipped);
    }
    body_->rects = std::move(kept);
}

void Region::Subtract(const DeviceRect &cut) {
    if (!body_) {
        body_ = new Body{{{-PlaneLimit, -PlaneLimit, PlaneLimit, PlaneLimit}}};
        origin_ = {};
    }
    MakePrivate();
    const DeviceRect s = ToStored(cut);
    std::vector<DeviceRect> pieces; // in the order made; they go to the front last-first
    std::vector<DeviceRect> kept;
    for (const DeviceRect &q : body_->rects) {
        const std::int32_t left = std::max(q.left, s.left), right = std::min(q.right, s.right);
        const std::int32_t top = std::max(q.top, s.top), bottom = std::min(q.bottom, s.bottom);
        if (!(left < right && top < bottom)) {
            kept.push_back(q);
            continue;
        }
        // The side pieces take the full height, those above and below only the overlap's width, so
        // none overlap. Cutting {2,3,6,7} from {0,0,10,10} gives {0,0,2,10}, {6,0,10,10},
        // {2,0,6,3} and {2,7,6,10}.
        if (q.left < s.left)
            pieces.push_back({q.left, q.top, s.left, q.bottom});
        if (s.right < q.right)
            pieces.push_back({s.right, q.top, q.right, q.bottom});
        if (q.top < s.top)
            pieces.push_back({left, q.top, right, s.top});
        if (s.bottom < q.bottom)
            pieces.push_back({left, s.bottom, right, q.bottom});
    }
    std::vector<DeviceRect> result(pieces.rbegin(), pieces.rend());
    result.insert(result.end(), kept.begin(), kept.end());
    body_->rects = std::move(result);
}

bool Region::Equals(const Region &other) const {
    if (!body_)
        return true;
    if (!other.body_)
        return false;
    if (body_ == other.body_ && origin_.x == other.origin_.x && origin_.y == other.origin_.y)
        return true;
    if (Count() != other.Count())
        return false;
    // Rectangles are compared place by place, origin included, so the same area split or ordered
    // differently counts as unequal.
    for (int i = 0; i < Count(); ++i)
        if (!RectsEqual(At(i), other.At(i)))
            return false;
    return true;
}
