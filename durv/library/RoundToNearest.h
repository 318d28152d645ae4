#pragma once

#include <cstdint>

// The nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3). Values outside the 32-bit
// range raise "Integer out of range".
std::int32_t RoundToNearest(double x);
