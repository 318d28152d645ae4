#include "model/hotpath/lanes/QuadReach.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// A ball's centre and radius.
struct BallPoint {
    Vector3D position;
    double radius;
};

// The points as the pass reads them: in the hot records of a store of their own, the slot of each its
// index.
class StoredPoints {
public:
    explicit StoredPoints(const std::vector<BallPoint> &points) {
        for (const BallPoint &point : points) {
            BallSlot slot = 0;
            BallHotRecord &record = *store_.Take(nullptr, slot);
            record.position = point.position;
            record.radius = point.radius;
        }
    }
    BallStore::View Records() const { return store_.Records(); }

private:
    BallStore store_;
};

// The law's own test of a pair apart: the overlap, the radii's sum less the centres' distance, at most 0.
bool LawApart(const BallPoint &a, const BallPoint &t) {
    return a.radius + t.radius - (t.position - a.position).Length() <= 0.0;
}

struct Case {
    const char *name;
    BallPoint a;
    BallPoint t;
};

// Points whose distance is the reach times (1 + offset), along a slanted line, so that every product rounds.
Case Along(const char *name, double radiusA, double radiusT, double offset) {
    const Vector3D unit = Vector3D::Unit(Vector3D(0.3, -0.7, 0.52));
    const Vector3D a(0.125, 1.75, -2.5);
    return Case{name, {a, radiusA}, {a + (radiusA + radiusT) * (1.0 + offset) * unit, radiusT}};
}

std::vector<Case> Cases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = 1e-160; // its square is below the least normal number
    return {Along("far apart", 1.0, 0.5, 0.5),
            Along("deep", 1.0, 0.5, -0.2),
            Along("one ulp apart", 1.0, 1.0, 0x1p-52),
            Along("within the margin, apart", 0.001, 0.0013, 0x1p-44),
            Along("within the margin, touching", 0.001, 0.0013, -0x1p-44),
            Along("at the margin, apart", 1.0, 0.25, 0x1p-40),
            Along("at the margin, touching", 1.0, 0.25, -0x1p-40),
            Along("at the reach", 1.0, 1.0, 0.0),
            Along("tiny, apart", tiny, tiny, 0.5),
            Along("tiny, touching", tiny, tiny, -0.5),
            Case{"same centre, no radius", {{1, 2, 3}, 0.0}, {{1, 2, 3}, 0.0}},
            Case{"same centre", {{1, 2, 3}, 0.5}, {{1, 2, 3}, 0.5}},
            Case{"not a number", {{nan, 2, 3}, 0.5}, {{1, 2, 3}, 0.5}},
            Case{"no radius", {{nan, 2, 3}, 0.5}, {{1, 2, 3}, nan}},
            Case{"infinite", {{1, 2, 3}, 0.5}, {{1, std::numeric_limits<double>::infinity(), 3}, 0.5}}};
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs both widths over the records and checks every present lane against the law (and its reach against
// the one-pair reach's bits), and every absent lane left out of the apart bits.
void ExpectLikeTheLaw(const std::vector<BallPoint> &points, const PairRecord *records, int count,
                      const char *name) {
    const StoredPoints stored(points);
    for (const ReachQuadFunction reach : {ReachQuadSse2, ReachQuadAvx2}) {
        if (reach == ReachQuadAvx2 && !ProcessorHasAvx2())
            continue;
        QuadReach out{};
        reach(records, count, stored.Records(), out);
        const char *width = reach == ReachQuadAvx2 ? "avx2" : "sse2";
        for (int l = 0; l < QuadReach::Width; ++l) {
            const bool apart = (out.apart >> l & 1) != 0;
            if (l >= count || !records[l].ends.BallsKnown()) {
                EXPECT_FALSE(apart) << name << ", " << width << ", absent lane " << l;
                continue;
            }
            const BallPoint &a = points[static_cast<std::size_t>(records[l].ends.ball1)];
            const BallPoint &t = points[static_cast<std::size_t>(records[l].ends.ball2)];
            EXPECT_EQ(apart, LawApart(a, t)) << name << ", " << width << ", lane " << l;
            const Vector3D d = t.position - a.position;
            const PairReach one{d.Dot(d), a.radius, t.radius, a.radius + t.radius};
            const PairReach lane = out[l];
            EXPECT_TRUE(SameBits(lane.squared, one.squared) && SameBits(lane.reach, one.reach) &&
                        SameBits(lane.radiusA, one.radiusA) && SameBits(lane.radiusT, one.radiusT))
                << name << ", " << width << ", lane " << l;
        }
    }
}

PairRecord Record(int32_t ball1, int32_t ball2) { return PairRecord{PairEnds{ball1, ball2}, 0, 0}; }

TEST(QuadReachTest, EveryLaneTellsAPairApartAsTheLawDoes) {
    for (const Case &c : Cases()) {
        // The case in every lane, among pairs clearly apart and clearly touching.
        const std::vector<BallPoint> points{c.a, c.t, Along("", 1, 1, 1).a, Along("", 1, 1, 1).t,
                                            Along("", 1, 1, -0.5).t};
        for (int lane = 0; lane < QuadReach::Width; ++lane) {
            PairRecord records[QuadReach::Width] = {Record(2, 3), Record(2, 4), Record(3, 2), Record(4, 2)};
            records[lane] = Record(0, 1);
            ExpectLikeTheLaw(points, records, QuadReach::Width, c.name);
        }
    }
}

TEST(QuadReachTest, LanesPastTheCountOrWithoutTwoBallsAreNeverApart) {
    // Points that would be apart in every lane; the absent lanes read no point (NoBall is no slot).
    const std::vector<BallPoint> points{Along("", 1, 1, 1).a, Along("", 1, 1, 1).t};
    const PairRecord wall = Record(0, PairEnds::NoBall);
    const PairRecord lost = Record(PairEnds::NoBall, 1);
    const PairRecord records[QuadReach::Width] = {Record(0, 1), wall, lost, Record(1, 0)};
    for (int count = 1; count <= QuadReach::Width; ++count)
        ExpectLikeTheLaw(points, records, count, "partial");
}

TEST(QuadReachTest, PairsNearTheReachAgreeWithTheLaw) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> radius(0.0005, 0.002);
    std::vector<BallPoint> points;
    for (int n = 0; n < 400; ++n) {
        const Vector3D direction = Vector3D::Unit(Vector3D(unit(random), unit(random), unit(random)));
        const Vector3D a(unit(random), unit(random), unit(random));
        const double ra = radius(random);
        const double rt = radius(random);
        // Offsets from the reach of a few roundings to well past the margin.
        const double offset = std::ldexp(unit(random), -static_cast<int>(random() % 56));
        points.push_back({a, ra});
        points.push_back({a + (ra + rt) * (1.0 + offset) * direction, rt});
    }
    for (int32_t first = 0; first + 8 <= static_cast<int32_t>(points.size()); first += 8) {
        const PairRecord records[QuadReach::Width] = {Record(first, first + 1), Record(first + 2, first + 3),
                                                      Record(first + 5, first + 4),
                                                      Record(first + 6, first + 7)};
        ExpectLikeTheLaw(points, records, QuadReach::Width, "near the reach");
    }
}

} // namespace
