#pragma once

#include "kernel/maths/Vec3f.h"

#include <cstdint>
#include <vector>

class DurvValue;

// The point arguments of the DURV graphics functions. A point is a one-dimensional array of 2 or 3
// components (any beyond the third ignored); a point list is a two-dimensional array whose first
// index runs over the components and whose second over the points. Bad arrays raise the DURV run
// time's "Bad array dimension" or "Array not large enough for operation".
namespace DurvPointArgs {

// A point with the components it has: 2 or 3 (z is 0 for 2).
struct Point {
    Vec3f p;
    std::int32_t components = 2;

    Point2f Plane() const { return Point2f{p.x, p.y}; }
};

// A point as given (2 or 3 components).
Point Read(const DurvValue &value);
// A point of 3 components; fewer raise.
Vec3f Read3(const DurvValue &value);
// The first count points of a point list, with the components the list has (2 or 3). The sizes are
// checked before room for the points is made.
std::vector<Vec3f> ReadList(const DurvValue &value, std::int32_t count, std::int32_t *components);
// The first count points of a point list of at least 3 components.
std::vector<Vec3f> ReadList3(const DurvValue &value, std::int32_t count);

} // namespace DurvPointArgs
