#pragma once

#include "durv/runtime/DurvValue.h"
#include "model/bodies/ModelKind.h"

#include <cstdint>

namespace model2d {

class LineWall;

// A wall-segment reference: the line wall as a wall pointer whose extra word holds the segment's
// number from 1; null without a wall.
inline void SetSegmentReference(DurvValue &value, LineWall *wall, int32_t segment) {
    value.SetPointer(static_cast<void *>(wall), WallKind);
    value.extra = wall != nullptr ? segment : 0;
}

} // namespace model2d
