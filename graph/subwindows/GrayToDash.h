#pragma once

#include "graph/style/LineStyle.h"

#include <cstdint>

// The dash record and width step (0, 1 or 2) by which monochrome output tells grey levels apart:
// darker greys get the earlier of the six device dash records, the darkest the widest lines.
std::int32_t GrayToDash(float gray, LineStyle &dash);
