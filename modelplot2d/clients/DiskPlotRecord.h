#pragma once

#include "kernel/maths/Vector2D.h"

#include <cstdint>
#include <functional>

class FieldBuffer;
class Range;

namespace model2d {
class Ball;
}

namespace plot2d {

// What a client sends of one disk: centre, radius, colour attribute (a byte and 3 bytes of padding)
// and id in 32 bytes, then for the ball item the disk's angle, 40 bytes in all.
struct DiskPlotRecord {
    static constexpr std::uint32_t Bytes = 32;
    static constexpr std::uint32_t BytesWithAngle = Bytes + 8;

    static DiskPlotRecord Of(const model2d::Ball &ball);
    static DiskPlotRecord Receive(std::int32_t source, bool withAngle);
    void Write(FieldBuffer &out, bool withAngle) const;

    Vector2D centre;
    double radius = 0.0;
    std::uint8_t colour = 0;
    std::int32_t id = 0;
    double angle = 0.0;
};

// A client's answer to a disk item's call: for each disk the range passes, the marker, its record and
// what more sends after it; then the end marker. A disk that straddles a slab face lives on two
// processes: the lower-numbered one sends it.
void SendClientDisks(std::int32_t requester, const Range &range, bool withAngle,
                     const std::function<void(const model2d::Ball &)> &more);

} // namespace plot2d
