#pragma once

#include "graph/area/DeviceGeometry.h"

#include <cstdint>
#include <vector>

// An area of the drawing plane made of integer rectangles. Copies share one rectangle list until
// one of them changes it. Without a body the region is unset and stands for the whole plane; a body
// without rectangles is the empty region.
class Region {
public:
    Region() = default;
    explicit Region(const DeviceRect &rect);
    Region(const Region &other);
    Region &operator=(const Region &other);
    ~Region();
    // A set region without rectangles.
    static Region Empty();

    void Assign(const Region &other);
    void Reset();
    void Release();

    bool IsSet() const { return body_ != nullptr; }
    // Only a set region without rectangles is empty.
    bool IsEmpty() const;
    void Intersect(const DeviceRect &rect);
    // The parts of every overlapped rectangle outside the cut go to the front of the list, the last
    // made first; they are not tested against the cut again.
    void Subtract(const DeviceRect &cut);
    // True when this region is unset: an unset region requests no change.
    bool Equals(const Region &other) const;

    DevicePoint Origin() const { return origin_; }
    void SetOrigin(DevicePoint origin) { origin_ = origin; }
    int Count() const;
    // The rectangle moved by the origin.
    DeviceRect At(int index) const;
    // How many regions share the body; 0 when unset.
    int Sharers() const;

private:
    struct Body {
        std::vector<DeviceRect> rects;
        int references = 1;
    };
    void MakePrivate();
    DeviceRect ToStored(const DeviceRect &rect) const;

    Body *body_ = nullptr;
    DevicePoint origin_;
};
