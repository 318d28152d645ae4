#include "model/hotpath/lanes/RecordWalkKernel.h"

#include <emmintrin.h>

void WalkRecordsSse2(const RecordWalk &walk, PairBatch &batch, int32_t &contacts) {
    record_walk::Walk<__m128d>(
        walk, batch, contacts, [](auto m) { return static_cast<unsigned>(_mm_movemask_pd(__m128d(m))); },
        [](__m128d v) { return _mm_sqrt_pd(v); },
        [](const PairRecord *records, BallStore::View balls) {
            return record_walk::FindFar(records, QuadReach::Width, balls);
        });
}
