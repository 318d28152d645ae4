#include "model2d/brick/BrickModel.h"

#include "kernel/console/Console.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/ModelState.h"
#include "model2d/cycle/CyclePasses.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/brick/MatrixBrick.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The plane's brick phases on one process: items move between the process's own cells.
namespace model2d {

namespace {

using BrickCell = BrickModel::BrickCell;
using BrickNode = BrickModel::BrickNode;
using TransferRecord = BrickModel::TransferRecord;

class PlaneBrickExchangeTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        ModelState::Instance().timestep = 0.01;
    }

    void VelocityPhase(BrickModel &model) {
        double sum = 0.0;
        int32_t count = 0;
        model.VelocityPhase(sum, count, console);
    }

    // An nx x ny matrix of element cells with nodes of mass 1e30 at the corners of 1 x 1 bricks and
    // a table of zeros; each cell's neighbour table names the element cells around it (no wrap).
    static void MakeElements(BrickModel &model, int32_t nx, int32_t ny) {
        constexpr int32_t offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                           {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        constexpr double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        model.SetSize(nx, ny, 1);
        model.itemCapacity = 12;
        model.stiffness.assign(BrickModel::StiffnessEntries, StiffnessEntry{});
        model.matrixActive = 1;
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                BrickCell &cell = *model.Cell(model.CellIndex(i, j, 0));
                cell.kind = BrickCell::Element;
                cell.nodes = std::make_unique<BrickNode[]>(4);
                cell.nodeCount = 4;
                for (int32_t n = 0; n < 4; ++n) {
                    cell.nodes[n].mass = 1e30;
                    cell.nodes[n].position = Vector2D(i + corners[n][0], j + corners[n][1]);
                }
                for (const auto &[dx, dy] : offsets)
                    cell.neighbours.push_back(
                        model.OutOfBounds(i + dx, j + dy, 0) ? -1 : model.CellIndex(i + dx, j + dy, 0));
                cell.items.resize(12);
            }
    }

    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

// At i = 0 the master pair's dx = -1 wraps to the last column, and the position sent is shifted by
// the periodic length; the other way no wrap is needed.
TEST_F(PlaneBrickExchangeTest, AMastersMotionReachesItsImageInTheNextCell) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1e30, 0.0);
    model.Cell(0)->nodes[0].velocity = Vector2D(1, 2);
    model.Cell(1)->nodes[0].velocity = Vector2D(4, 5);
    VelocityPhase(model);
    const BrickNode &master0 = model.Cell(0)->nodes[0];
    const BrickNode &master1 = model.Cell(1)->nodes[0];
    EXPECT_EQ(master0.position, Vector2D(0.3, 1) + Vector2D(0.01, 0.02)) << "the master moved first";
    EXPECT_EQ(model.Cell(1)->nodes[1].velocity, Vector2D(1, 2));
    EXPECT_EQ(model.Cell(1)->nodes[1].position, master0.position + Vector2D(4, 0));
    EXPECT_EQ(model.Cell(0)->nodes[1].velocity, Vector2D(4, 5));
    EXPECT_EQ(model.Cell(0)->nodes[1].position, master1.position);
    EXPECT_EQ(model.Cell(0)->itemCount, 0);
    EXPECT_EQ(model.Cell(1)->itemCount, 0);
}

// The force on an image goes to its master in the next cell, where the next motion step uses it.
TEST_F(PlaneBrickExchangeTest, AnImagesForceReachesItsMaster) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1.0, -1e3);
    model.Cell(0)->nodes[0].velocity = Vector2D(1, 0);
    model.ForcePhase(console);
    // Cell 0's contact: kind 1, half of dt K dv on each node.
    const double half = 0.5 * 0.01 * -1e3 * -1.0;
    EXPECT_DOUBLE_EQ(model.Cell(0)->nodes[0].internalForce.x, -half);
    EXPECT_DOUBLE_EQ(model.Cell(1)->nodes[0].appliedForce.x, half) << "cell 0's image pushes it";
    EXPECT_EQ(model.Cell(0)->itemCount, 0);
}

TEST_F(PlaneBrickExchangeTest, AFullItemBufferIsRefused) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1.0, 0.0);
    model.itemCapacity = 0;
    EXPECT_THROW(model.PackVelocities(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "commBuf overflow");
}

TEST_F(PlaneBrickExchangeTest, AnElementNodeTakesTheMeanOfItsOwnAndTheSharedVelocities) {
    BrickModel model;
    MakeElements(model, 1, 1);
    BrickCell &cell = *model.Cell(0);
    cell.nodes[2].velocity = Vector2D(1, 1);
    for (double v : {3.0, 5.0}) {
        TransferRecord item;
        item.target = 2;
        item.reals[0] = item.reals[1] = v;
        cell.items[static_cast<std::size_t>(cell.itemCount++)] = item;
    }
    model.UnpackVelocities();
    EXPECT_EQ(cell.nodes[2].velocity, Vector2D(3, 3));
    EXPECT_EQ(cell.nodes[2].position, Vector2D(1, 1) + 0.01 * Vector2D(3, 3));
    EXPECT_EQ(cell.nodes[2].displacement, 0.01 * Vector2D(3, 3));
}

// Each corner of the middle element of 3 x 3 is shared by four elements, whose nodes move at their
// cell index along x: it ends at the mean of the four cells' indices.
TEST_F(PlaneBrickExchangeTest, EveryNeighbourSendsTheCornersItShares) {
    BrickModel model;
    MakeElements(model, 3, 3);
    for (int32_t c = 0; c < 9; ++c)
        for (int32_t n = 0; n < 4; ++n)
            model.Cell(c)->nodes[n].velocity = Vector2D(c, 0);
    model.PackVelocities();
    EXPECT_EQ(model.Cell(4)->itemCount, 12) << "two items from each side, one from each corner";
    model.UnpackVelocities();
    // Lower left: cells 0, 1, 3, 4; lower right 1, 2, 4, 5; upper right 4, 5, 7, 8; upper left
    // 3, 4, 6, 7.
    const double expected[4] = {2.0, 3.0, 6.0, 5.0};
    for (int32_t n = 0; n < 4; ++n)
        EXPECT_EQ(model.Cell(4)->nodes[n].velocity, Vector2D(expected[n], 0)) << n;
    // The lower left element's upper right corner is the same node.
    EXPECT_EQ(model.Cell(0)->nodes[2].velocity, Vector2D(2, 0));
    for (int32_t c = 0; c < 9; ++c)
        EXPECT_EQ(model.Cell(c)->itemCount, 0);
}

// An element in column 0 beside a matrix cell in the last column of an assembly periodic along x:
// the element's master pair (dx = -1) wraps to the matrix cell, whose image takes the velocity and
// displacement interpolated by the master's weights and moves by dt times that velocity; the
// image's force comes back spread over the element's nodes by the same weights.
TEST_F(PlaneBrickExchangeTest, AnElementAndAMatrixCellCoupleAcrossThePeriodicEdge) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1e30, 0.0);
    model.balls[0].weights[0] = 0.25;
    model.balls[0].weights[3] = 0.75;
    model.stiffness.assign(BrickModel::StiffnessEntries, StiffnessEntry{});
    BrickCell &element = *model.Cell(0);
    element.kind = BrickCell::Element;
    element.nodes = std::make_unique<BrickNode[]>(4);
    element.nodeCount = 4;
    element.neighbours.assign(8, -1);
    for (int32_t n = 0; n < 4; ++n)
        element.nodes[n].mass = 1e30;
    element.nodes[0].velocity = Vector2D(1, 0);
    element.nodes[0].displacement = Vector2D(0, 4);
    element.nodes[3].velocity = Vector2D(3, 0);
    BrickNode &image = model.Cell(1)->nodes[1];
    const Vector2D before = image.position;
    model.PackVelocities();
    ASSERT_EQ(model.Cell(1)->itemCount, 1);
    EXPECT_EQ(model.Cell(1)->items[0].integers[0], 1) << "an increment";
    model.UnpackVelocities();
    EXPECT_EQ(image.velocity, Vector2D(2.5, 0));
    EXPECT_EQ(image.displacement, Vector2D(0, 1));
    EXPECT_EQ(image.position, before + Vector2D(0.01 * 2.5, 0));

    model.Cell(1)->nodes[1].appliedForce = Vector2D(8, -4);
    model.PackForces();
    model.UnpackForces();
    EXPECT_EQ(element.nodes[0].appliedForce, Vector2D(2, -1));
    EXPECT_EQ(element.nodes[3].appliedForce, Vector2D(6, -3));
    EXPECT_EQ(element.nodes[1].appliedForce, Vector2D());
}

namespace {

// grn2d's cycle on a brick model of the multi-processor mode that the test holds.
class PlaneBrickCycleTest : public PlaneBrickExchangeTest {
protected:
    void SetUp() override {
        PlaneBrickExchangeTest::SetUp();
        SetCyclePhases(PlaneCyclePhases());
        ModelState &state = ModelState::Instance();
        state.brickOn = 1;
        state.timestepMode = 1;
        state.givenTimestep = Dt;
        BrickModel::Current() = &model;
    }
    void TearDown() override {
        BrickModel::Current() = nullptr;
        SetCyclePhases(SpaceCyclePhases());
        PlaneBrickExchangeTest::TearDown();
    }

    static constexpr double Dt = 1e-3;
    BrickModel model;
};

} // namespace

// One matrix cell whose two nodes are joined by a spring k = 800: node 0 fixed, node 1 (mass 2,
// undamped) started at v0 = 1 along x. The explicit scheme with the incremental spring force is the
// recurrence x(n+1) = (2 - w^2 dt^2) x(n) - x(n-1), x(0) = 0, x(1) = v0 dt (w^2 = k / m): x(n) =
// v0 dt sin(n t) / sin(t) with cos(t) = 1 - w^2 dt^2 / 2.
TEST_F(PlaneBrickCycleTest, ANodePulledByASpringSwingsAndAFixedNodeStaysPut) {
    MakeMatrixBrick(model, 1, 1, 2.0, -800.0);
    model.balls[1].siblings.clear();
    model.contacts[0].kind = 0;
    BrickCell &cell = *model.Cell(0);
    cell.masterPairs.reset();
    cell.imagePairs.reset();
    BrickNode &fixed = cell.nodes[0];
    BrickNode &free = cell.nodes[1];
    fixed.fix[0] = fixed.fix[1] = 1;
    free.damping = 0.0;
    free.velocity = Vector2D(1, 0);
    const Vector2D start = free.position;
    const Vector2D anchor = fixed.position;
    constexpr int Steps = 100;
    RunCycles(Steps, console, nullptr);
    EXPECT_EQ(ModelState::Instance().timestep, Dt);
    const double w2 = 800.0 / 2.0;
    const double t = std::acos(1.0 - w2 * Dt * Dt / 2.0);
    const double x = Dt * std::sin(Steps * t) / std::sin(t);
    EXPECT_NEAR(free.position.x - start.x, x, 1e-12);
    EXPECT_NEAR(free.displacement.x, x, 1e-12);
    EXPECT_EQ(free.position.y, start.y);
    EXPECT_EQ(fixed.position, anchor);
    EXPECT_NEAR(fixed.internalForce.x, 800.0 * x, 1e-8) << "the spring pulls the fixed node";
}

} // namespace model2d

namespace model2d {

namespace {

// Two disks of radius 1 at (0, 0) and (1.9, 0), kn 1e6 between them, in the one ball cell of a brick
// of four records: 0 a source whose image is 1, 1 and 3 images of 0, 2 a disk of no family; the
// exchange carries every disk of the cell but record 2's.
class PlaneBrickLawTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        model.balls.resize(4);
        model.ballCount = 4;
        model.balls[0].images = {1, 3};
        model.balls[0].partner = -1;
        model.balls[1].siblings = {0};
        model.balls[3].siblings = {0};
        model.SetSize(1, 1, 1);
        BrickModel::Current() = &model;
    }
    void TearDown() override {
        BrickModel::Current() = nullptr;
        PlaneFixture::TearDown();
    }

    // The contact's first disk made from record first, its second from record second; the law run
    // once. Answers the force on the second disk along x.
    double PushWith(int32_t first, int32_t second) {
        ModelState &state = ModelState::Instance();
        state.timestep = 1e-3;
        state.brickOn = 1;
        for (double x : {0.0, 1.9}) {
            Ball *disk = new Ball(Vector2D(x, 0), 1.0, 0, 0, 0, 1000);
            disk->kn = 2e6;
        }
        Contact &contact = *ContactList::Instance().First();
        contact.UpdateProperties();
        Ball &one = static_cast<Ball &>(*contact.end1);
        Ball &two = static_cast<Ball &>(*contact.end2);
        BrickCell &cell = *model.Cell(0);
        cell.balls.assign(4, nullptr);
        cell.balls[static_cast<std::size_t>(first)] = &one;
        cell.balls[static_cast<std::size_t>(second)] = &two;
        cell.exchanged = {1, 1, 0, 1};
        one.imageInfo = first;
        two.imageInfo = second;
        two.ForceDisplacement(contact);
        EXPECT_EQ(one.force.x, -two.force.x);
        normalForce = contact.normalForce;
        return two.position.x > one.position.x ? two.force.x : -two.force.x;
    }

    BrickModel model;
    double normalForce = 0.0;
};

} // namespace

// A source and the image of a neighbouring cell's disk hold a contact that cell holds too: each disk
// takes half. The source's unpaired partner and a disk the exchange does not carry take it whole; two
// images carry nothing, for their contact is the neighbouring cells'.
TEST_F(PlaneBrickLawTest, EachDiskTakesItsShareOfTheContact) {
    const struct {
        int32_t first, second, partner;
        double share;
    } cases[] = {
        {0, 1, -1, 0.5}, {1, 0, -1, 0.5}, {0, 1, 1, 1.0}, {1, 2, -1, 1.0}, {2, 1, -1, 1.0}, {1, 3, -1, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second) + " " +
                     std::to_string(c.partner));
        model.balls[0].partner = c.partner;
        const double pushed = PushWith(c.first, c.second);
        EXPECT_NEAR(pushed, c.share * 1e5, 1e-6);
        EXPECT_NEAR(normalForce, c.share == 0.0 ? 0.0 : 1e5, 1e-6);
        Clear();
    }
}

} // namespace model2d
