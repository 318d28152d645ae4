#include "model/hotpath/lanes/QuadReachKernel.h"

#include <immintrin.h>

// Compiled for AVX2 (without fused multiply-add): called only where the processor has it.
void ReachQuadAvx2(const PairRecord *records, int count, BallStore::View balls, QuadReach &out) {
    quad_reach::RunQuad<__m256d>(
        records, count, balls, out,
        [](auto m) { return static_cast<unsigned>(_mm256_movemask_pd(__m256d(m))); },
        [](__m256d v) { return _mm256_sqrt_pd(v); });
}
