/*
 * Covers the four lanes in two passes of two doubles.
 */
#include "model/hotpath/lanes/PairLanesKernel.h"

#include <emmintrin.h>

void RunPairLanesSse2(PairLanes &lanes) {
    const auto root = [](__m128d v) { return _mm_sqrt_pd(v); };
    pair_lanes::Run<__m128d>(lanes, 0, root);
    // Lanes 2 and 3, spare lanes included.
    pair_lanes::Run<__m128d>(lanes, 2, root);
}
