/*
 * Chooses the pair kernel at run time by the processor's AVX2 support.
 */
#include "model/hotpath/lanes/PairLanes.h"

bool ProcessorHasAvx2() {
    // The static asks the processor once; later calls reuse the answer.
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

void RunPairLanes(PairLanes &lanes) {
    if (ProcessorHasAvx2())
        RunPairLanesAvx2(lanes);
    else
        RunPairLanesSse2(lanes);
}
