#include "model/hotpath/BallStore.h"

#include "model/balls/Ball.h"
#include "model/hotpath/BallMotion.h"
#include "model/hotpath/BallStoreOrder.h"
#include "model/hotpath/ContactShare.h"
#include "tests/model/ModelFixture.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

class BallStoreTest : public ModelFixture {};

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// The cell of the grid holding a point, x fastest.
int64_t GridCell(const Vector3D &p) {
    const CellGrid &g = CellSpace::Instance().Grid();
    const int64_t i = CellCoordinate(p.x, g.low.x, g.cellSize, g.nx);
    const int64_t j = CellCoordinate(p.y, g.low.y, g.cellSize, g.ny);
    const int64_t k = CellCoordinate(p.z, g.low.z, g.cellSize, g.nz);
    return i + g.nx * (j + g.ny * k);
}

// Sets one of the store order's settings for a test and puts the program's back.
template <class T, T (BallStoreOrder::*Get)() const, void (BallStoreOrder::*Set)(T)> class OrderScope {
public:
    explicit OrderScope(T value) : kept_((BallStoreOrder::Instance().*Get)()) {
        (BallStoreOrder::Instance().*Set)(value);
    }
    ~OrderScope() { (BallStoreOrder::Instance().*Set)(kept_); }

private:
    T kept_;
};

// The re-sort interval in the grid's order; the store in slabs for the threaded pass, or not.
using IntervalScope = OrderScope<uint32_t, &BallStoreOrder::Interval, &BallStoreOrder::SetInterval>;
using SlabsScope = OrderScope<bool, &BallStoreOrder::Slabs, &BallStoreOrder::SetSlabs>;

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

// Slot s is the s-th record of one range, across blocks; a re-sort that leaves a block empty gives its
// memory back, and the store takes it again as it grows.
TEST_F(BallStoreTest, TheRecordsLieInOneRangeAndStayThereAsBlocksComeAndGo) {
    BallStore &store = BallStore::Instance();
    const BallStore::View view = store.Records();
    std::vector<Ball *> balls;
    for (uint32_t i = 0; i < BallStore::BlockSize + 10; ++i) {
        balls.push_back(Ball::BallEmpty());
        balls.back()->Position() = Vector3D(i, 1, 2);
    }
    for (BallSlot slot : {0u, BallStore::BlockSize - 1, BallStore::BlockSize, BallStore::BlockSize + 9}) {
        EXPECT_EQ(&view[slot], &store.At(0) + slot) << slot;
        EXPECT_EQ(&view[slot], balls[slot]->HotRecord()) << slot;
    }
    BallHotRecord *const first = balls[0]->HotRecord();
    // The second block emptied and its memory given back by a re-sort that keeps the order.
    for (std::size_t i = BallStore::BlockSize - 10; i < balls.size(); ++i)
        delete balls[i];
    balls.resize(BallStore::BlockSize - 10);
    std::vector<BallSlot> order;
    for (const Ball *ball : balls)
        order.push_back(ball->Slot());
    store.Reorder(order);
    EXPECT_EQ(store.Size(), BallStore::BlockSize - 10);
    EXPECT_EQ(balls[0]->HotRecord(), first);
    // Filled again across the block boundary: fresh records, the others where they were.
    for (uint32_t i = 0; i < 30; ++i) {
        balls.push_back(Ball::BallEmpty());
        EXPECT_EQ(balls.back()->Position(), Vector3D()) << i;
        balls.back()->Position() = Vector3D(-1.0 * i, 0, 0);
    }
    EXPECT_EQ(balls.back()->Slot(), BallStore::BlockSize + 19);
    EXPECT_EQ(balls.back()->HotRecord(), &view[BallStore::BlockSize + 19]);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const double x = i < BallStore::BlockSize - 10 ? static_cast<double>(i)
                                                        : -1.0 * static_cast<double>(i - (BallStore::BlockSize - 10));
        ASSERT_EQ(balls[i]->Position().x, x) << i;
    }
    for (Ball *ball : balls)
        delete ball;
    EXPECT_EQ(store.Size(), 0u);
    Ball *fresh = Ball::BallEmpty();
    EXPECT_EQ(fresh->HotRecord(), first);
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
        // Reading makes no block of loads: the law of motion's zeros are read.
        EXPECT_EQ(&ball->MotionLoads().appliedForce, &std::as_const(*ball).AppliedForce()) << c.name;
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

// The force scale takes each free axis's magnitude and nothing of a fixed one, bit for bit as adding
// only the free axes' terms does: also from a -0 sum, with a fixed axis's force not a number, and for
// fixity bytes other than 0 and 1 (free).
TEST(BallHotRecordTest, TheForceScaleTakesTheFreeAxesMagnitudesAndKeepsItsBitsOnAFixedOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double scale;
        Vector3D force;
        std::array<uint8_t, 3> fixed;
    };
    const Case cases[] = {
        {0.0, {-1.5, 2.0, -0.0}, {0, 0, 0}},
        {-0.0, {-1.5, 2.0, 3.0}, {1, 1, 1}},
        {-0.0, {-0.0, 2.0, 3.0}, {0, 1, 1}},
        {0.25, {nan, -2.0, inf}, {1, 0, 1}},
        {1e300, {1e300, 1e-300, -7.0}, {2, 255, 1}},
        {0.5, {-inf, 1.0, 1.0}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        BallHotRecord record;
        record.forceScale = c.scale;
        double expected = c.scale;
        for (int i = 0; i < 3; ++i) {
            record.velocityFixed[i] = c.fixed[i];
            if (c.fixed[i] != 1)
                expected += std::fabs(c.force.Component(i));
        }
        record.AddForceScale(c.force);
        EXPECT_EQ(Bits(record.forceScale), Bits(expected)) << c.scale << " " << c.force.x;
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

// Balls made in no order in space, some deleted: a re-sort puts the records in the cell grid's order
// (within a cell in the order they had), with their values; each sphere learns its new slot and record,
// the holes go and the placement changes. A store already in order is left as it is.
TEST_F(BallStoreTest, AReSortPutsTheRecordsInTheGridsOrderAndTellsEachSphere) {
    IntervalScope every(1);
    BallStore &store = BallStore::Instance();
    std::vector<Ball *> balls;
    for (uint32_t id = 1; id <= 300; ++id) {
        const double x = (id * 37) % 41;
        balls.push_back(LoneBall(Vector3D(x, (id * 11) % 13, (id * 5) % 7), 0.1, id));
        balls.back()->Velocity() = Vector3D(id, -x, 0.5);
    }
    for (std::size_t i = 0; i < balls.size(); i += 3) {
        balls[i]->Remove();
        delete balls[i];
        balls[i] = nullptr;
    }
    std::erase(balls, nullptr);
    CellSpace::Instance().RemapAll();
    ASSERT_GT(CellSpace::Instance().Grid().nx, 4);
    ASSERT_GT(store.Holes(), 0u);
    const uint64_t placement = store.Placement();
    // The slots each cell held, in order, before the re-sort.
    std::map<int64_t, std::vector<const Ball *>> cells;
    for (BallSlot slot = 0; slot < store.Size(); ++slot)
        if (const Ball *ball = static_cast<const Ball *>(store.Owner(slot)))
            cells[GridCell(ball->Position())].push_back(ball);
    BallStoreOrder::Instance().Step(1);
    EXPECT_NE(store.Placement(), placement);
    EXPECT_EQ(store.Size(), balls.size());
    EXPECT_EQ(store.Holes(), 0u);
    std::vector<const Ball *> expected;
    for (const auto &[cell, held] : cells)
        expected.insert(expected.end(), held.begin(), held.end());
    for (BallSlot slot = 0; slot < store.Size(); ++slot) {
        const Ball *ball = static_cast<const Ball *>(store.Owner(slot));
        ASSERT_EQ(ball, expected[slot]) << slot;
        EXPECT_EQ(ball->Slot(), slot);
        EXPECT_EQ(ball->HotRecord(), &store.At(slot));
        const double x = ((ball->id * 37) % 41);
        EXPECT_EQ(ball->Position(), Vector3D(x, (ball->id * 11) % 13, (ball->id * 5) % 7)) << ball->id;
        EXPECT_EQ(ball->Velocity(), Vector3D(ball->id, -x, 0.5)) << ball->id;
        EXPECT_EQ(ball->Radius(), 0.1);
    }
    const uint64_t sorted = store.Placement();
    BallStoreOrder::Instance().Step(1);
    EXPECT_EQ(store.Placement(), sorted);
    // A new ball takes the next slot and is put in its place at the next step.
    Ball *late = LoneBall(Vector3D(-5, -5, -5), 0.1, 999);
    EXPECT_EQ(late->Slot(), balls.size());
    BallStoreOrder::Instance().Step(1);
    EXPECT_EQ(late->Slot(), 0u);
    EXPECT_EQ(late->HotRecord(), &store.At(0));
    EXPECT_EQ(late->Position(), Vector3D(-5, -5, -5));
}

// When the store is re-sorted: at every interval-th step and at the first step on a new grid; never
// with an interval of 0.
TEST_F(BallStoreTest, TheStoreIsReSortedEveryIntervalAndOnANewGrid) {
    struct Case {
        uint32_t interval;
        bool newGrid;
        int steps;
        int sorts;
    };
    const Case cases[] = {
        {0, false, 5, 0}, {0, true, 5, 0}, {3, false, 7, 2}, {3, true, 2, 1}, {1, false, 4, 4}};
    for (const Case &c : cases) {
        Clear();
        IntervalScope interval(c.interval);
        // Each step finds the balls out of order again: two balls whose records swap places.
        Ball *first = LoneBall(Vector3D(5, 5, 5), 0.1, 1);
        Ball *second = LoneBall(Vector3D(-5, -5, -5), 0.1, 2);
        CellSpace::Instance().RemapAll();
        BallStoreOrder::Instance().Step(1);
        if (c.newGrid)
            CellSpace::Instance().RebuildWithin(Vector3D(-20, -20, -20), Vector3D(20, 20, 20));
        int sorts = 0;
        for (int step = 0; step < c.steps; ++step) {
            std::swap(first->Position(), second->Position());
            const uint64_t placement = BallStore::Instance().Placement();
            BallStoreOrder::Instance().Step(1);
            sorts += BallStore::Instance().Placement() != placement ? 1 : 0;
        }
        EXPECT_EQ(sorts, c.sorts) << c.interval << (c.newGrid ? " new grid" : "");
    }
}

// Balls made in rows along x, row after row along y, in two layers, some deleted. The box is widest along
// x, but slabs across x would cut the order the balls were made in every few balls: a re-sort for four
// gather blocks gives each block's slots one slab across y, the balls of a slab in the order they were
// made; each sphere learns its new slot and record and the holes go. Eight blocks share the slabs,
// which stay at MaxSlabs. Back on one block the store is in the order the balls were made again.
TEST_F(BallStoreTest, AReSortInSlabsGivesEachGatherBlockASlabAcrossTheBed) {
    SlabsScope slabsOn(true);
    BallStore &store = BallStore::Instance();
    const auto centre = [](uint32_t id) {
        return Vector3D(2.0 * ((id - 1) % 12), ((id - 1) / 12) % 20, (id - 1) / 240);
    };
    std::vector<Ball *> balls;
    for (uint32_t id = 1; id <= 480; ++id)
        balls.push_back(LoneBall(centre(id), 0.1, id));
    for (std::size_t i = 0; i < balls.size(); i += 4) {
        balls[i]->Remove();
        delete balls[i];
    }
    ASSERT_GT(store.Holes(), 0u);
    BallStoreOrder::Instance().Step(1);
    // The slots [first, end) hold the balls made in order, each where it was and told its slot.
    const auto expectMadeInOrder = [&](uint32_t first, uint32_t end) {
        for (BallSlot slot = first; slot < end; ++slot) {
            const Ball *ball = static_cast<const Ball *>(store.Owner(slot));
            ASSERT_NE(ball, nullptr);
            EXPECT_EQ(ball->Slot(), slot);
            EXPECT_EQ(ball->HotRecord(), &store.At(slot));
            EXPECT_EQ(ball->Position(), centre(ball->id)) << ball->id;
            if (slot > first) {
                EXPECT_LT(static_cast<const Ball *>(store.Owner(slot - 1))->id, ball->id) << slot;
            }
        }
    };
    for (const uint32_t count : {4u, 8u}) {
        SCOPED_TRACE(count);
        BallStoreOrder::Instance().Step(1);
        const uint64_t before = store.Placement();
        BallStoreOrder::Instance().Step(count);
        EXPECT_NE(store.Placement(), before);
        ASSERT_EQ(store.Holes(), 0u);
        ASSERT_EQ(store.Size(), 360u);
        ASSERT_EQ(BallStoreOrder::SlabsFor(count), 4u);
        const GatherBlocks slabs(store.Size(), 4);
        double reached = -HUGE_VAL; // the largest y of the slabs before
        for (uint32_t b = 0; b < 4; ++b) {
            const uint32_t first = slabs.First(b, store.Size());
            const uint32_t end = slabs.First(b + 1, store.Size());
            ASSERT_GT(end, first + 80) << b;
            expectMadeInOrder(first, end);
            double low = HUGE_VAL;
            double high = -HUGE_VAL;
            for (BallSlot slot = first; slot < end; ++slot) {
                low = std::min(low, store.At(slot).position.y);
                high = std::max(high, store.At(slot).position.y);
            }
            EXPECT_LE(reached, low) << b;
            reached = high;
        }
        const uint64_t sorted = store.Placement();
        BallStoreOrder::Instance().Step(count);
        EXPECT_EQ(store.Placement(), sorted);
    }
    const uint64_t sorted = store.Placement();
    BallStoreOrder::Instance().Step(1);
    EXPECT_NE(store.Placement(), sorted);
    expectMadeInOrder(0, store.Size());
}

// When the store is re-sorted in slabs: when the gather blocks change, every SlabInterval steps and
// when the ball count has moved by more than an eighth; never on one block, nor with slabs off.
TEST_F(BallStoreTest, TheStoreIsReSortedInSlabsWhenTheBlocksChangeAndAsTheBallsMoveAndCome) {
    struct Case {
        const char *what;
        std::vector<uint32_t> blocks; // a step each
        uint32_t added;               // balls made before the last step
        bool slabs;
        int sorts;
    };
    const uint32_t interval = BallStoreOrder::SlabInterval;
    const Case cases[] = {
        {"one block", std::vector<uint32_t>(5, 1), 0, true, 0},
        {"the same blocks", std::vector<uint32_t>(5, 3), 0, true, 1},
        {"blocks change", {3, 3, 2, 2, 1, 1, 3}, 0, true, 4},
        {"blocks change on the same slabs", {4, 8, 4, 8, 5}, 0, true, 1},
        {"an interval", std::vector<uint32_t>(interval + 1, 3), 0, true, 2},
        {"an eighth more balls", {3, 3, 3}, 26, true, 2},
        {"an eighth, not more", {3, 3, 3}, 25, true, 1},
        {"slabs off", {3, 3, 2}, 0, false, 0},
    };
    for (const Case &c : cases) {
        Clear();
        SlabsScope slabs(c.slabs);
        for (uint32_t id = 1; id <= 200; ++id)
            LoneBall(Vector3D(id, 0, 0), 0.1, id);
        BallStoreOrder::Instance().Step(1);
        int sorts = 0;
        for (std::size_t step = 0; step < c.blocks.size(); ++step) {
            // Each step finds the balls out of order: the store's first moves past every other.
            BallStore::Instance().Owner(0)->Position() = Vector3D(1000.0 + step, 0, 0);
            if (step + 1 == c.blocks.size())
                for (uint32_t id = 0; id < c.added; ++id)
                    LoneBall(Vector3D(-1.0 - id, 0, 0), 0.1, 1000 + id);
            const uint64_t placement = BallStore::Instance().Placement();
            BallStoreOrder::Instance().Step(c.blocks[step]);
            sorts += BallStore::Instance().Placement() != placement ? 1 : 0;
        }
        EXPECT_EQ(sorts, c.sorts) << c.what;
    }
}
