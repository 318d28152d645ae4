/*
 * Runs the motion kernel on two-double vectors, turning each lane mask into bits 0 and 1.
 */
#include "model/hotpath/lanes/MotionLanesKernel.h"

#include <emmintrin.h>

void RunMotionLanesSse2(MotionLanes &lanes) {
    motion_lanes::Run<__m128d>(lanes,
                               [](auto m) { return static_cast<unsigned>(_mm_movemask_pd(__m128d(m))); });
}
