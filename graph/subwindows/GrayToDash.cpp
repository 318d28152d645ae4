/*
 * Turns a grey fraction into one of eighteen pairs of dash pattern and width.
 */
#include "graph/subwindows/GrayToDash.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int DashRecords = 6;
constexpr int MaxStep = 17;
} // namespace

std::int32_t GrayToDash(float gray, LineStyle &dash) {
    const float g = std::max(gray - 0.15f, 0.0f);
    // Grey 0.5 gives step 7: pattern 1, width 1.
    const int step = std::min(int(std::lround(g * 20)), MaxStep);
    dash = LineStyle::Predefined(step % DashRecords);
    return step / DashRecords;
}
