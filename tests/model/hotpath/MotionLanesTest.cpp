#include "model/hotpath/lanes/MotionLanes.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/hotpath/BallMotion.h"
#include "model/hotpath/lanes/PairLanes.h"
#include "tests/model/ModelFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Both widths where the processor has AVX2, else SSE2 alone.
std::vector<std::pair<const char *, MotionLanesFunction>> Widths() {
    std::vector<std::pair<const char *, MotionLanesFunction>> widths = {{"SSE2", RunMotionLanesSse2}};
    if (ProcessorHasAvx2())
        widths.emplace_back("AVX2", RunMotionLanesAvx2);
    return widths;
}

// What the one-ball law leaves of a walk: the records, each ball's force scale and force before
// they were cleared, which balls re-mapped, and the totals in list order.
struct Outcome {
    std::vector<BallHotRecord> records;
    std::vector<double> forceScales;
    std::vector<Vector3D> forces;
    std::vector<bool> remapped;
    double sum = 0.0;
    int32_t count = 0;
    double maxUnbalanced = 0.0;
    RatioSums ratios;
    double maxRatioUnbalanced = 0.0;
    double maxRatio = 0.0;
};

// The ratio walk's totals from one ball's terms, added as the walks add them; the local ratio the lanes
// gave, which must be the walk's.
void AddRatio(Outcome &out, double unbalanced, double forceScale, double lanesRatio) {
    out.ratios.unbalanced += unbalanced;
    if (unbalanced >= out.maxRatioUnbalanced)
        out.maxRatioUnbalanced = unbalanced;
    out.ratios.forceScale += forceScale;
    const double ratio = forceScale > static_cast<double>(1e-14f) ? unbalanced / forceScale : 0.0;
    EXPECT_TRUE(SameBits(lanesRatio, ratio)) << forceScale;
    if (lanesRatio >= out.maxRatio)
        out.maxRatio = lanesRatio;
    ++out.ratios.count;
}

class MotionLanesTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ModelState &state = ModelState::Instance();
        state.timestep = 1e-3;
        state.gravity = Vector3D(0.3, -0.0, -9.81);
        LoneBall(Vector3D(-500, -500, -500), 1.0, 999); // lays the grid and the tolerance
        MakeAwkwardBalls(state.tolerance);
    }

    // Balls that take every awkward turn of the law, far apart: every combination of fixed axes, -0.0 in
    // the velocity, spin and force, damping 0 and 0.7, loads on some, and map shifts at, just below and
    // past the tolerance, and a force scale too small for a ratio. With the first ball, the first quad in
    // list order has no fixed axis and the last only one ball.
    static void MakeAwkwardBalls(double tolerance) {
        const double nz = -0.0;
        for (int i = 0; i < 12; ++i) {
            const double k = 1.0 + i;
            Ball &ball = *LoneBall(Vector3D(10.0 * k, 0, 0), 1.0, static_cast<uint32_t>(i + 1));
            ball.Mass() = ball.ScaledMass() = 2.7e-3 * k;
            ball.Inertia() = ball.ScaledInertia() = 3.1e-7 * k;
            ball.Damping() = i % 2 == 1 ? 0.7 : 0.0;
            for (int axis = 0; axis < 3; ++axis) {
                ball.VelocityFixed()[axis] = i < 8 ? (i >> axis) & 1 : 0;
                ball.SpinFixed()[axis] = i < 8 ? ((i * 5 + 3) >> axis) & 1 : 0;
            }
            ball.Velocity() = Vector3D(i % 3 == 0 ? nz : 0.11 * k, -0.37, i % 4 == 1 ? nz : 1.0 / 3.0);
            ball.Spin() = Vector3D(-2.3, i % 2 == 1 ? nz : 0.9, 1.0 / 7.0);
            ball.Force() = Vector3D(0.013 * k, i % 3 == 1 ? nz : 0.029, -1.0 / k);
            ball.Moment() = Vector3D(1e-6, -2e-7 * k, i % 5 == 0 ? nz : 3e-6);
            ball.ForceScale() = 0.5 * k;
            ball.MapShift() = Vector3D(0.01 * tolerance, -0.3 * tolerance, 0.2 * tolerance);
            if (i % 3 == 2) {
                // Ball 6 is free along y alone, where gravity is -0: its force scale stays below the
                // least a ratio is taken of.
                ball.AppliedForce() = Vector3D(-0.021, i == 5 ? 1e-16 : 0.0047 * k, 0.033);
                if (i == 5)
                    ball.ForceScale() = 0.0;
                ball.ExtraForce() = Vector3D(1e-4, nz, 7e-6);
                ball.AppliedMoment() = Vector3D(-4e-7, 5e-6, nz);
            }
        }
        // A still axis whose shift stands at the tolerance, one just below it, and one that the step
        // takes past it.
        Ball &at = *FindBall(4);
        at.Velocity().x = 0.0; // its x is fixed
        at.MapShift().x = -tolerance;
        Ball &below = *FindBall(2);
        below.Velocity().x = nz; // fixed too
        below.MapShift().x = std::nextafter(tolerance, 0.0);
        Ball &past = *FindBall(9);
        past.MapShift().z = tolerance - 1e-7;
    }

    static std::vector<Ball *> ListOrder() {
        std::vector<Ball *> balls;
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
            balls.push_back(ball);
        return balls;
    }

    // The one-ball law over the ball list: its law of motion walk, then its ratio walk.
    static Outcome Scalar(const std::vector<Ball *> &balls) {
        Outcome out;
        BallsLawOfMotion(out.sum, out.count);
        out.maxUnbalanced = ModelState::Instance().maxUnbalanced;
        for (Ball *ball : balls) {
            out.forceScales.push_back(ball->ForceScale());
            out.forces.push_back(ball->Force());
            out.remapped.push_back(ball->MapShift() == Vector3D());
        }
        BallRatioSumsAndReset(out.ratios, out.maxRatioUnbalanced, out.maxRatio);
        for (Ball *ball : balls)
            out.records.push_back(*ball->HotRecord());
        return out;
    }

    // The lanes over copies of the records in list order, four at a time, every lane written; the totals
    // added lane by lane as the walks add them.
    static Outcome Lanes(MotionLanesFunction run, const std::vector<BallHotRecord> &records,
                         const std::vector<GeneralBall::Loads> &loads) {
        const ModelState &state = ModelState::Instance();
        Outcome out;
        out.records = records;
        const int n = static_cast<int>(records.size());
        for (int from = 0; from < n; from += MotionLanes::Width) {
            MotionLanes lanes;
            lanes.count = std::min(MotionLanes::Width, n - from);
            for (int l = 0; l < lanes.count; ++l) {
                lanes.records[l] = &out.records[from + l];
                lanes.loads[l] = &loads[from + l].appliedForce.x;
                lanes.anyLoads = lanes.anyLoads || records[from + l].loads != 0;
            }
            lanes.timestep = state.timestep;
            lanes.tolerance = state.tolerance;
            for (int axis = 0; axis < 3; ++axis)
                lanes.gravity[axis] = lanes.ratioGravity[axis] = state.gravity.Component(axis);
            run(lanes);
            EXPECT_EQ(lanes.committed, lanes.count);
            for (int l = 0; l < lanes.count; ++l) {
                bool counted = false;
                for (int axis = 0; axis < 3; ++axis) {
                    if (((lanes.free[axis] >> l) & 1u) == 0)
                        continue;
                    counted = true;
                    const double u = lanes.unbalanced[axis][l];
                    ++out.count;
                    out.sum += u;
                    if (u > out.maxUnbalanced)
                        out.maxUnbalanced = u;
                }
                if (counted)
                    AddRatio(out, lanes.ratioUnbalanced[l], lanes.own.forceScale[l], lanes.ratio[l]);
                out.forceScales.push_back(lanes.own.forceScale[l]);
                out.forces.emplace_back(lanes.own.force[0][l], lanes.own.force[1][l], lanes.own.force[2][l]);
                out.remapped.push_back(((lanes.remap >> l) & 1u) != 0);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(MotionLanesTest, EveryLaneGivesTheBitsOfTheOneBallLaw) {
    const std::vector<Ball *> balls = ListOrder();
    std::vector<BallHotRecord> records;
    std::vector<GeneralBall::Loads> loads;
    for (const Ball *ball : balls) {
        records.push_back(*ball->HotRecord());
        loads.push_back(ball->MotionLoads());
    }
    const Outcome scalar = Scalar(balls);
    EXPECT_EQ(std::count(scalar.remapped.begin(), scalar.remapped.end(), true), 2)
        << "at and past the tolerance";
    for (const auto &[name, run] : Widths()) {
        const Outcome lanes = Lanes(run, records, loads);
        for (size_t i = 0; i < balls.size(); ++i) {
            const std::string ball = std::string(name) + " ball " + std::to_string(balls[i]->id);
            EXPECT_EQ(lanes.remapped[i], scalar.remapped[i]) << ball;
            EXPECT_TRUE(SameBits(lanes.forceScales[i], scalar.forceScales[i])) << ball;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_TRUE(SameBits(lanes.forces[i].Component(axis), scalar.forces[i].Component(axis)))
                    << ball;
            BallHotRecord moved = lanes.records[i];
            if (scalar.remapped[i])
                moved.mapShift = scalar.records[i].mapShift; // the re-mapping cleared it
            EXPECT_EQ(std::memcmp(&moved, &scalar.records[i], sizeof moved), 0) << ball;
        }
        EXPECT_TRUE(SameBits(lanes.sum, scalar.sum)) << name;
        EXPECT_EQ(lanes.count, scalar.count) << name;
        EXPECT_TRUE(SameBits(lanes.maxUnbalanced, scalar.maxUnbalanced)) << name;
        EXPECT_EQ(lanes.ratios.count, scalar.ratios.count) << name;
        EXPECT_TRUE(SameBits(lanes.ratios.unbalanced, scalar.ratios.unbalanced)) << name;
        EXPECT_TRUE(SameBits(lanes.ratios.forceScale, scalar.ratios.forceScale)) << name;
        EXPECT_TRUE(SameBits(lanes.maxRatioUnbalanced, scalar.maxRatioUnbalanced)) << name;
        EXPECT_TRUE(SameBits(lanes.maxRatio, scalar.maxRatio)) << name;
    }
}

TEST_F(MotionLanesTest, AWalkThatStopsAtARemapWritesOnlyTheLanesBeforeIt) {
    const ModelState &state = ModelState::Instance();
    std::vector<BallHotRecord> records;
    std::vector<const double *> loads;
    for (uint32_t id : {1u, 3u, 4u, 9u}) { // ball 4 stands at the tolerance, ball 9 moves past it
        const Ball &ball = *FindBall(id);
        records.push_back(*ball.HotRecord());
        loads.push_back(&ball.MotionLoads().appliedForce.x);
    }
    for (const auto &[name, run] : Widths()) {
        std::vector<BallHotRecord> all = records;
        std::vector<BallHotRecord> stopped = records;
        MotionLanes lanes;
        lanes.count = 4;
        lanes.anyLoads = true;
        lanes.timestep = state.timestep;
        lanes.tolerance = state.tolerance;
        for (int axis = 0; axis < 3; ++axis)
            lanes.gravity[axis] = lanes.ratioGravity[axis] = state.gravity.Component(axis);
        for (int l = 0; l < 4; ++l) {
            lanes.records[l] = &all[l];
            lanes.loads[l] = loads[l];
        }
        run(lanes);
        EXPECT_EQ(lanes.committed, 4) << name;
        EXPECT_EQ(lanes.remap, 0b1100u) << name;
        for (int l = 0; l < 4; ++l)
            lanes.records[l] = &stopped[l];
        lanes.stopAtRemap = true;
        run(lanes);
        EXPECT_EQ(lanes.committed, 2) << name;
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(std::memcmp(&stopped[l], l < 2 ? &all[l] : &records[l], sizeof records[l]), 0)
                << name << l;
    }
}
