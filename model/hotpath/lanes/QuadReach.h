#pragma once

#include "kernel/maths/Vector3D.h"
#include "model/hotpath/BallStore.h"
#include "model/hotpath/ContactStore.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>

// Where the pass finds a ball's centre and radius, all it reads of a ball to tell a pair apart, by the
// ball's store slot: the start of its hot record's first line, four doubles in a row (the centre's x, y
// and z and the radius), which the lanes load at once.
[[gnu::always_inline]] inline const double *PointAt(BallStore::View balls, int32_t slot) {
    static_assert(offsetof(BallHotRecord, position) == 0 && offsetof(Vector3D, x) == 0 &&
                  offsetof(Vector3D, y) == 8 && offsetof(Vector3D, z) == 16 &&
                  offsetof(BallHotRecord, radius) == 24);
    return &balls[static_cast<BallSlot>(slot)].position.x;
}

// The square of the centres' distance and the sum of the radii of a pair of balls, from their points.
// Most pairs are told apart or touching from these alone: the distance, a square root, decides only
// those whose square lies within the margin of the reach's square, more than the roundings of the root
// and of the products can make up (the lanes of QuadReach apply the same margin on the touching side).
struct PairReach {
    double squared;
    double radiusA;
    double radiusT;
    double reach;

    static constexpr double Margin = 0x1p-40;

    // The rounded root is above the reach, and the overlap below 0.
    bool SurelyApart() const {
        const double clear = reach * reach * (1.0 + Margin);
        return squared > clear && clear >= DBL_MIN;
    }
};

// Four pair records taken at once: each pair's reach, and which pairs are apart by the law's test (the
// radii's sum less the centres' distance at most 0), the root taken only where the squares leave a lane
// undecided. A lane past the records given, or whose ends are not both balls of the list, reads no
// point and is never apart.
struct QuadReach {
    static constexpr int Width = 4;

    alignas(32) double squared[Width];
    alignas(32) double radiusA[Width];
    alignas(32) double radiusT[Width];
    alignas(32) double reach[Width];
    unsigned apart; // bit l for lane l

    PairReach operator[](int lane) const {
        return PairReach{squared[lane], radiusA[lane], radiusT[lane], reach[lane]};
    }
};

// The reaches of the records [records, records + count), count at most four, whose balls' records are
// found in balls. Two widths, which give the same bits: every lane performs the one-pair test's IEEE
// operations in its order.
using ReachQuadFunction = void (*)(const PairRecord *records, int count, BallStore::View balls,
                                   QuadReach &out);
void ReachQuadSse2(const PairRecord *records, int count, BallStore::View balls, QuadReach &out);
void ReachQuadAvx2(const PairRecord *records, int count, BallStore::View balls, QuadReach &out);
// The widest the processor has.
ReachQuadFunction WidestReachQuad();
