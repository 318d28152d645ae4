/*
 * Tests a quad of pairs in two-double SSE2 lanes, so the kernel runs twice, for lanes 0-1 then
 * 2-3.
 */
#include "model/hotpath/lanes/QuadReachKernel.h"

#include <emmintrin.h>

void ReachQuadSse2(const PairRecord *records, int count, BallStore::View balls, QuadReach &out) {
    quad_reach::RunQuad<__m128d>(
        records, count, balls, out, [](auto m) { return static_cast<unsigned>(_mm_movemask_pd(__m128d(m))); },
        [](__m128d v) { return _mm_sqrt_pd(v); });
}
