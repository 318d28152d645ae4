#include "model/hotpath/lanes/MotionLanesKernel.h"

#include <immintrin.h>

// Compiled for AVX2 (without fused multiply-add): called only where the processor has it.
void RunMotionLanesAvx2(MotionLanes &lanes) {
    motion_lanes::Run<__m256d>(lanes,
                               [](auto m) { return static_cast<unsigned>(_mm256_movemask_pd(__m256d(m))); });
}
