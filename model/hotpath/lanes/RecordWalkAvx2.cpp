#include "model/hotpath/lanes/RecordWalkKernel.h"

#include <immintrin.h>

// Compiled for AVX2 (without fused multiply-add): called only where the processor has it.
void WalkRecordsAvx2(const RecordWalk &walk, PairBatch &batch, int32_t &contacts) {
    record_walk::Walk<__m256d>(
        walk, batch, contacts, [](auto m) { return static_cast<unsigned>(_mm256_movemask_pd(__m256d(m))); },
        [](__m256d v) { return _mm256_sqrt_pd(v); });
}
