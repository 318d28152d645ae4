#include "model/hotpath/lanes/RecordWalkKernel.h"

#include <immintrin.h>

namespace {

static_assert(sizeof(PairRecord) == 12 && offsetof(PairRecord, ends) == 0 && offsetof(PairEnds, ball2) == 4 &&
              offsetof(PairRecord, marks) == 10 && sizeof(BallHotRecord) == 256);

// Four records' FarQuad, as record_walk::FindFar finds it, in lanes: the eight slots and four marks taken
// from the records' 48 bytes at once, a lane present when both slots are at least 0.
[[gnu::always_inline]] inline record_walk::FarQuad FindFarInLanes(const PairRecord *records,
                                                                  BallStore::View balls) {
    const auto *bytes = reinterpret_cast<const char *>(records);
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes));
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + 16));
    // The words of records 0-3 at bytes 0, 12, 24 and 36: the first ends (words 0, 3, 6, 9) in the low
    // half, the second ends (1, 4, 7, 10) in the high half; the marks in the high halves of words 2, 5, 8
    // and 11. The first 32 bytes hold words 0-7, the last words 4-11.
    // The blend's lanes are a constant of the instruction.
    const auto words = [&]<int LastLanes>(__m256i fromFirst, __m256i fromLast) {
        return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(first, fromFirst),
                                  _mm256_permutevar8x32_epi32(last, fromLast), LastLanes);
    };
    const __m256i slots = words.operator()<0x88>(_mm256_setr_epi32(0, 3, 6, 0, 1, 4, 7, 0),
                                                 _mm256_setr_epi32(0, 0, 0, 5, 0, 0, 0, 6));
    const __m128i marks = _mm256_castsi256_si128(words.operator()<0x0C>(
        _mm256_setr_epi32(2, 5, 0, 0, 0, 0, 0, 0), _mm256_setr_epi32(0, 0, 4, 7, 0, 0, 0, 0)));
    const __m128i a = _mm256_castsi256_si128(slots);
    const __m128i t = _mm256_extracti128_si256(slots, 1);
    const __m128i either = _mm_or_si128(a, t);
    const __m256i unknown = _mm256_cvtepi32_epi64(_mm_srai_epi32(either, 31));
    const __m256i base = _mm256_set1_epi64x(reinterpret_cast<long long>(PointAt(balls, 0)));
    const __m256i nowhere = _mm256_set1_epi64x(reinterpret_cast<long long>(quad_reach::Nowhere));
    const auto point = [&](__m128i s) {
        const __m256i at = _mm256_add_epi64(_mm256_slli_epi64(_mm256_cvtepu32_epi64(s), 8), base);
        return _mm256_blendv_epi8(at, nowhere, unknown);
    };
    // A mark's bit b of the 16 lies at bit 16 + b of its word.
    const auto marked = [&](int bit) {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(marks, 15 - bit))));
    };
    static_assert(ContactStore::Settled == 1 << 0 && ContactStore::Plain == 1 << 1);
    record_walk::FarQuad far;
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(far.ends.a), point(a));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(far.ends.t), point(t));
    far.ends.present = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(either))) & 0xF;
    far.settled = marked(0);
    far.plain = marked(1);
    return far;
}

} // namespace

// Compiled for AVX2 (without fused multiply-add): called only where the processor has it.
void WalkRecordsAvx2(const RecordWalk &walk, PairBatch &batch, int32_t &contacts) {
    record_walk::Walk<__m256d>(
        walk, batch, contacts, [](auto m) { return static_cast<unsigned>(_mm256_movemask_pd(__m256d(m))); },
        [](__m256d v) { return _mm256_sqrt_pd(v); },
        [](const PairRecord *records, BallStore::View balls) { return FindFarInLanes(records, balls); });
}
