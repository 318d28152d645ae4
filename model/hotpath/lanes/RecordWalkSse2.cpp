#include "model/hotpath/lanes/RecordWalkKernel.h"

#include <emmintrin.h>

namespace {

static_assert(sizeof(PairRecord) == 12 && offsetof(PairRecord, ends) == 0 && offsetof(PairEnds, ball2) == 4 &&
              offsetof(PairRecord, marks) == 10 && sizeof(BallHotRecord) == 256);

// Four records' FarQuad, as record_walk::FindFar finds it, in lanes: the eight slots and four marks taken
// from the records' 48 bytes in three loads, a lane present when both slots are at least 0.
[[gnu::always_inline]] inline record_walk::FarQuad FindFarInLanes(const PairRecord *records,
                                                                  BallStore::View balls) {
    const auto *bytes = reinterpret_cast<const __m128i *>(records);
    // Words 0-3, 4-7 and 8-11 of the records 0-3 at bytes 0, 12, 24 and 36: the first ends are words 0, 3,
    // 6 and 9, the second ends 1, 4, 7 and 10, the marks the high halves of 2, 5, 8 and 11.
    const __m128 w0 = _mm_castsi128_ps(_mm_loadu_si128(bytes));
    const __m128 w4 = _mm_castsi128_ps(_mm_loadu_si128(bytes + 1));
    const __m128 w8 = _mm_castsi128_ps(_mm_loadu_si128(bytes + 2));
    const auto words = [](__m128 low, __m128 high) {
        return _mm_castps_si128(_mm_shuffle_ps(low, high, 0x88));
    };
    const __m128i a = words(_mm_shuffle_ps(w0, w0, _MM_SHUFFLE(3, 3, 0, 0)),
                            _mm_shuffle_ps(w4, w8, _MM_SHUFFLE(1, 1, 2, 2)));
    const __m128i t = words(_mm_shuffle_ps(w0, w4, _MM_SHUFFLE(0, 0, 1, 1)),
                            _mm_shuffle_ps(w4, w8, _MM_SHUFFLE(2, 2, 3, 3)));
    const __m128i marks = words(_mm_shuffle_ps(w0, w4, _MM_SHUFFLE(1, 1, 2, 2)),
                                _mm_shuffle_ps(w8, w8, _MM_SHUFFLE(3, 3, 0, 0)));
    const __m128i either = _mm_or_si128(a, t);
    const __m128i unknown = _mm_srai_epi32(either, 31);
    const __m128i base = _mm_set1_epi64x(reinterpret_cast<long long>(PointAt(balls, 0)));
    const __m128i nowhere = _mm_set1_epi64x(reinterpret_cast<long long>(quad_reach::Nowhere));
    const __m128i zero = _mm_setzero_si128();
    // Two lanes' points from their slots (widened) and unknown marks (widened).
    const auto points = [&](__m128i slots, __m128i none) {
        const __m128i at = _mm_add_epi64(_mm_slli_epi64(slots, 8), base);
        return _mm_or_si128(_mm_andnot_si128(none, at), _mm_and_si128(none, nowhere));
    };
    record_walk::FarQuad far;
    auto *a01 = reinterpret_cast<__m128i *>(far.ends.a);
    auto *t01 = reinterpret_cast<__m128i *>(far.ends.t);
    const __m128i none01 = _mm_unpacklo_epi32(unknown, unknown);
    const __m128i none23 = _mm_unpackhi_epi32(unknown, unknown);
    _mm_storeu_si128(a01, points(_mm_unpacklo_epi32(a, zero), none01));
    _mm_storeu_si128(a01 + 1, points(_mm_unpackhi_epi32(a, zero), none23));
    _mm_storeu_si128(t01, points(_mm_unpacklo_epi32(t, zero), none01));
    _mm_storeu_si128(t01 + 1, points(_mm_unpackhi_epi32(t, zero), none23));
    // A mark's bit b of the 16 lies at bit 16 + b of its word.
    const auto marked = [&](int bit) {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(marks, 15 - bit))));
    };
    static_assert(ContactStore::Settled == 1 << 0 && ContactStore::Plain == 1 << 1);
    far.ends.present = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(either))) & 0xF;
    far.settled = marked(0);
    far.plain = marked(1);
    return far;
}

} // namespace

void WalkRecordsSse2(const RecordWalk &walk, PairBatch &batch, int32_t &contacts) {
    record_walk::Walk<__m128d>(
        walk, batch, contacts, [](auto m) { return static_cast<unsigned>(_mm_movemask_pd(__m128d(m))); },
        [](__m128d v) { return _mm_sqrt_pd(v); },
        [](const PairRecord *records, BallStore::View balls) { return FindFarInLanes(records, balls); });
}
