#include "model/hotpath/lanes/PairLanesKernel.h"

#include <immintrin.h>

// Compiled for AVX2 (without fused multiply-add): called only where the processor has it.
void RunPairLanesAvx2(PairLanes &lanes) {
    pair_lanes::Run<__m256d>(lanes, 0, [](__m256d v) { return _mm256_sqrt_pd(v); });
}
