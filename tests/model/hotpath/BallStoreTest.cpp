#include "model/hotpath/BallStore.h"

#include "model/balls/Ball.h"
#include "model/hotpath/BallMotion.h"
#include "tests/model/ModelFixture.h"

#include <bit>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

class BallStoreTest : public ModelFixture {};

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

} // namespace

TEST_F(BallStoreTest, ASpheresRecordLiesInTheStoreAndStaysThereWhileBallsComeAndGo) {
    BallStore &store = BallStore::Instance();
    Ball *first = Ball::BallEmpty();
    EXPECT_EQ(&store.At(first->Slot()), first->HotRecord());
    EXPECT_EQ(store.Owner(first->Slot()), first);
    Vector3D &position = first->Position();
    position = Vector3D(1, 2, 3);
    first->Radius() = 0.5;
    // More than a block, so that the store grows while the reference is held.
    std::vector<Ball *> balls;
    for (uint32_t i = 0; i < BallStore::BlockSize + 10; ++i) {
        balls.push_back(Ball::BallEmpty());
        balls.back()->Position() = Vector3D(i, 0, 0);
    }
    std::set<BallSlot> freed;
    for (std::size_t i = 0; i < balls.size(); i += 2) {
        freed.insert(balls[i]->Slot());
        delete balls[i];
        balls[i] = nullptr;
    }
    EXPECT_EQ(&first->Position(), &position);
    EXPECT_EQ(first->Position(), Vector3D(1, 2, 3));
    EXPECT_EQ(first->Radius(), 0.5);
    for (std::size_t i = 1; i < balls.size(); i += 2)
        EXPECT_EQ(balls[i]->Position(), Vector3D(static_cast<double>(i), 0, 0)) << i;
    // A freed slot is given again, with a record of constructed values.
    Ball *again = Ball::BallEmpty();
    EXPECT_EQ(freed.count(again->Slot()), 1u);
    EXPECT_EQ(again->Position(), Vector3D());
    EXPECT_EQ(again->Kind(), BallKind);
    EXPECT_EQ(store.Size(), balls.size() + 1);
    delete again;
    for (Ball *ball : balls)
        delete ball;
    delete first;
    EXPECT_EQ(store.Size(), 0u);
    Ball *fresh = Ball::BallEmpty();
    EXPECT_EQ(fresh->Slot(), 0u);
    delete fresh;
}

TEST_F(BallStoreTest, TheModelsResetEmptiesTheStore) {
    for (uint32_t id = 1; id <= 3; ++id)
        LoneBall(Vector3D(3.0 * id, 0, 0), 1.0, id);
    EXPECT_EQ(BallStore::Instance().Size(), 3u);
    Clear();
    EXPECT_EQ(BallStore::Instance().Size(), 0u);
}

// The law of motion reads zeros of its own while the record says the loads are +0: a write through a
// non-const accessor marks the record, a -0 keeps the mark (its bits differ), and the mark goes only
// when the law of motion finds all three +0.
TEST_F(BallStoreTest, TheLoadsAreReadFromTheBallOnlyWhileTheRecordSaysTheyMayNotBeZero) {
    struct Case {
        const char *name;
        Vector3D applied;
        Vector3D extra;
        Vector3D moment;
        bool kept;
    };
    const Case cases[] = {
        {"all +0", Vector3D(), Vector3D(), Vector3D(), false},
        {"a force", Vector3D(0, 0, 2), Vector3D(), Vector3D(), true},
        {"an extra force", Vector3D(), Vector3D(-1, 0, 0), Vector3D(), true},
        {"a moment", Vector3D(), Vector3D(), Vector3D(0, 3, 0), true},
        {"a -0", Vector3D(), Vector3D(0, -0.0, 0), Vector3D(), true},
    };
    for (const Case &c : cases) {
        Clear();
        ModelState::Instance().timestep = 0.1;
        Ball *ball = LoneBall(Vector3D(), 1.0, 1);
        ball->Mass() = ball->ScaledMass() = ball->Inertia() = ball->ScaledInertia() = 1.0;
        EXPECT_EQ(ball->HotRecord()->loads, 0) << c.name;
        const Vector3D *zeros = &ball->MotionLoads().appliedForce;
        EXPECT_NE(zeros, &std::as_const(*ball).AppliedForce()) << c.name;
        ball->AppliedForce() = c.applied;
        EXPECT_EQ(ball->HotRecord()->loads, 1) << c.name;
        ball->ExtraForce() = c.extra;
        ball->AppliedMoment() = c.moment;
        double sum = 0.0;
        int32_t count = 0;
        BallsLawOfMotion(sum, count);
        EXPECT_EQ(ball->HotRecord()->loads, c.kept ? 1 : 0) << c.name;
        EXPECT_EQ(&ball->MotionLoads().extraForce == &std::as_const(*ball).ExtraForce(), c.kept) << c.name;
        // The step used the loads: velocity from the force, spin from the moment.
        EXPECT_EQ(Bits(ball->Velocity().z), Bits(0.1 * (c.applied.z + c.extra.z))) << c.name;
        EXPECT_EQ(Bits(ball->Velocity().x), Bits(0.1 * (c.applied.x + c.extra.x))) << c.name;
        EXPECT_EQ(Bits(ball->Spin().y), Bits(0.1 * (c.moment.y + 0.0))) << c.name;
    }
}

TEST_F(BallStoreTest, AWallOrGeneralBallHasARecordOfItsOwn) {
    GeneralBall general(0);
    const BallHotRecord *record = general.HotRecord();
    ASSERT_NE(record, nullptr);
    general.Position() = Vector3D(1, 1, 1);
    EXPECT_EQ(record->position, Vector3D(1, 1, 1));
    EXPECT_EQ(general.Kind(), GeneralBallKind);
    EXPECT_EQ(general.Damping(), ModelState::Instance().localDamping);
    const uint32_t before = BallStore::Instance().Size();
    GeneralBall other(0);
    EXPECT_EQ(BallStore::Instance().Size(), before);
    EXPECT_NE(other.HotRecord(), record);
}
