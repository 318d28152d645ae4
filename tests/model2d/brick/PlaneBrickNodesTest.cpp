/*
 * Checks the plane's brick nodes on a model with a single cell: a test sets node fields by hand,
 * runs one phase and reads the same nodes back. MatrixForces turns node velocities into forces in
 * appliedForce, and MatrixMotion turns appliedForce into velocity and, for matrix cells, movement.
 * The timestep is not part of the model but sits in the shared ModelState, so it has to be set
 * before a phase runs. Drawing, extents and the byte layout of the exchange record are checked
 * apart from the phases.
 */
#include "model2d/brick/BrickModel.h"

#include "durv/ranges/Range.h"
#include "model/brick/cells/BrickDrawList.h"
#include "model2d/ranges/RangeElements2D.h"

#include "model/cycle/ModelState.h"
#include "tests/model/brick/cells/NodeCells.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace model2d {

namespace {

class PlaneBrickNodesTest : public PlaneFixture {
protected:
    // The reference is to the model's own cell, so what a test writes through it is what the next
    // phase works on.
    static BrickModel::BrickCell &OneCell(BrickModel &model, int32_t kind, int32_t n) {
        return OneNodeCell(model, kind, n);
    }
    static void Timestep(double dt) { ModelState::Instance().timestep = dt; }
};

} // namespace

// The position must advance by the velocity after its update, not before: the check multiplies dt
// by the new node.velocity.x.
TEST_F(PlaneBrickNodesTest, ANodeMovesByTheLawOfMotionWithLocalDamping) {
    for (const NodeMotionCase &c : NodeMotionCases) {
        BrickModel model;
        BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Matrix, 1);
        model.captureTimestep = 0.1;
        Timestep(c.dt);
        BrickModel::BrickNode &node = cell.nodes[0];
        node.velocity = Vector2D(c.velocity, 0.0);
        node.position = Vector2D();
        // Position and displacement both start from zero, so one step must leave them exactly
        // equal.
        node.displacement = Vector2D();
        node.appliedForce = Vector2D(c.force, 0.0);
        model.MatrixMotion();
        EXPECT_NEAR(node.velocity.x, c.expected, 1e-15) << c.dt << " " << c.velocity;
        EXPECT_NEAR(node.position.x, c.dt * node.velocity.x, 1e-15);
        EXPECT_EQ(node.displacement.x, node.position.x);
        // The motion uses up the force; a remainder would be counted again in the next step.
        EXPECT_EQ(node.appliedForce.x, 0.0);
    }
}

TEST_F(PlaneBrickNodesTest, AnImageNodeMovesOnlyAlongItsFixedAxes) {
    BrickModel model;
    BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Matrix, 1);
    // A non-empty family list makes disk 0 an image, and with it the node that stands for it.
    model.balls[0].siblings = {0};
    model.captureTimestep = 0.1;
    Timestep(0.1);
    BrickModel::BrickNode &node = cell.nodes[0];
    node.velocity = Vector2D(1.0, 0.0);
    node.fix[0] = 1;
    node.appliedForce = Vector2D(4.0, 4.0);
    model.MatrixMotion();
    // Along the fixed x axis the velocity is kept and the force of 4 ignored: 0.1 x 1.0 = 0.1.
    // Along the free y axis the same force gives neither velocity nor movement, yet it is cleared
    // on both axes.
    EXPECT_DOUBLE_EQ(node.position.x, 0.1);
    EXPECT_EQ(node.position.y, 0.0);
    EXPECT_EQ(node.velocity.y, 0.0);
    EXPECT_EQ(node.appliedForce.x, 0.0);
    EXPECT_EQ(node.appliedForce.y, 0.0);
}

TEST_F(PlaneBrickNodesTest, ElementNodesChangeOnlyTheirVelocity) {
    BrickModel model;
    BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Element, 4);
    model.captureTimestep = 0.1;
    Timestep(0.1);
    cell.nodes[2].appliedForce = Vector2D(0.0, -4.0);
    model.MatrixMotion();
    EXPECT_DOUBLE_EQ(cell.nodes[2].velocity.y, -0.2);
    // A matrix node with this velocity would have moved by 0.1 x -0.2 = -0.02; an element node
    // stays where it is.
    EXPECT_EQ(cell.nodes[2].position.y, 0.0);
}

TEST_F(PlaneBrickNodesTest, SpringForcesByContactKind) {
    // Disk a at rest and c moving at (1, 0), Kxx -1e6: f = dt K dv = (-1e5, 0).
    for (const auto &[kind, share] : {std::pair{0, 1e5}, std::pair{1, 5e4}, std::pair{2, 0.0}}) {
        BrickModel model;
        BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Matrix, 2);
        Timestep(0.1);
        model.contacts.assign(1, BrickModel::BrickContact{});
        model.contacts[0].kind = kind;
        // The spring joins nodes 0 and 1 and takes its kind from the model's contact at the same
        // index, here 0.
        cell.matrixContacts = std::make_shared<std::vector<BrickModel::MatrixContact>>(
            1, BrickModel::MatrixContact{0, 1, {-1e6, 0.0, 0.0}});
        cell.nodes[1].velocity = Vector2D(1.0, 0.0);
        model.MatrixForces();
        // The ends get equal and opposite forces, scaled by kind: the full 1e5 for kind 0, half
        // for kind 1, nothing for kind 2.
        EXPECT_NEAR(cell.nodes[0].appliedForce.x, share, 1e-6) << kind;
        EXPECT_NEAR(cell.nodes[1].appliedForce.x, -share, 1e-6) << kind;
        EXPECT_EQ(cell.nodes[0].appliedForce.y, 0.0);
    }
}

TEST_F(PlaneBrickNodesTest, AnElementAddsItsTableTimesTheVelocityStep) {
    BrickModel model;
    BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Element, 4);
    Timestep(0.1);
    // Row 1, column 1 of the file: node 0 along x.
    model.stiffness.assign(BrickModel::StiffnessEntries, StiffnessEntry{});
    // The other entries are zero, so this one alone gives node 0 its force: 0.1 x -2e6 x 0.5 =
    // -1e5.
    model.stiffness[0] = StiffnessEntry{0, 0, -2e6};
    cell.nodes[0].velocity = Vector2D(0.5, 0.0);
    cell.nodes[3].internalForce = Vector2D(0.0, 7.0);
    model.MatrixForces();
    EXPECT_NEAR(cell.nodes[0].appliedForce.x, -1e5, 1e-6);
    // The internal force is carried into the applied force and also kept, so unlike the applied
    // force it lasts beyond the step.
    EXPECT_EQ(cell.nodes[3].appliedForce.y, 7.0);
    EXPECT_EQ(cell.nodes[3].internalForce.y, 7.0);
}

namespace {

// Keeps the calls in the order they arrive, so the test can pick a node or a line by its index.
struct RecordedDrawing : BrickDrawList {
    void AddNode(const Vec3f &centre, float size) override { nodes.emplace_back(centre, size); }
    void AddLine(const Vec3f &first, const Vec3f &second) override { lines.emplace_back(first, second); }

    std::vector<std::pair<Vec3f, float>> nodes;
    std::vector<std::pair<Vec3f, Vec3f>> lines;
};

} // namespace

// A unit element at (1, 1)-(2, 2): its four edges and both diagonals, a disk of 0.3 x the size at
// each corner in the plane z = 0, and the box of its corners; with no nodes the box stays inverted.
TEST_F(PlaneBrickNodesTest, AnElementDrawsSixLinesAndFourNodes) {
    BrickModel model;
    Vector2D low, high;
    model.BallExtent(low, high);
    EXPECT_EQ(low, Vector2D(1e20, 1e20));
    EXPECT_EQ(high, Vector2D(-1e20, -1e20));
    BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Element, 4);
    // Counter-clockwise from the lower left, so nodes 0 and 2 are opposite corners.
    const Vector2D corners[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (int n = 0; n < 4; ++n)
        cell.nodes[n].position = corners[n];
    RegisterRangeElements2D();
    const Range everything;
    RecordedDrawing drawn;
    model.DrawNodes(everything, drawn, 2.0f);
    model.DrawElements(drawn);
    ASSERT_EQ(drawn.nodes.size(), 4u);
    EXPECT_EQ(drawn.nodes[2].first.x, 2.0f);
    EXPECT_EQ(drawn.nodes[2].first.z, 0.0f);
    EXPECT_FLOAT_EQ(drawn.nodes[2].second, 0.6f);
    ASSERT_EQ(drawn.lines.size(), 6u);
    // The diagonal from node 2 to node 0.
    EXPECT_EQ(drawn.lines[4].first.x, 2.0f);
    EXPECT_EQ(drawn.lines[4].second.y, 1.0f);
    model.BallExtent(low, high);
    EXPECT_EQ(low, Vector2D(1, 1));
    EXPECT_EQ(high, Vector2D(2, 2));
    // The box still holds (1, 1)-(2, 2) from the call before; without contacts it must come back
    // inverted, so the extent starts afresh and does not widen what it is given.
    model.ContactExtent(low, high);
    EXPECT_EQ(low, Vector2D(1e20, 1e20));
}

// The plane's exchange record: seven i32 at 0 to 24, four spare bytes, ten f64 at 32 to 104.
TEST(PlaneTransferRecordTest, FieldsAtTheirOffsets) {
    BrickModel::TransferRecord record;
    // The seven integers take the values 1 to 7 in the order of their offsets, so a swapped or
    // shifted field shows up as a wrong number.
    record.code = 1;
    record.count = 2;
    record.cell = 3;
    record.target = 4;
    for (int32_t n = 0; n < 3; ++n)
        record.integers[n] = 5 + n;
    for (int32_t n = 0; n < 10; ++n)
        record.reals[n] = 0.5 + n;
    // 32 bytes up to the first real and ten reals of 8 make 112.
    static_assert(BrickModel::TransferRecord::Bytes == 112);
    uint8_t bytes[112];
    record.Write(bytes);
    for (int32_t n = 0; n < 7; ++n) {
        int32_t value;
        // Copied out in the machine's own byte order; integers[0], for example, is the fifth value
        // and must be 5 at offset 16.
        std::memcpy(&value, bytes + 4 * n, 4);
        EXPECT_EQ(value, n + 1);
    }
    for (int32_t n = 0; n < 10; ++n) {
        double value;
        std::memcpy(&value, bytes + 32 + 8 * n, 8);
        // Halves are exact in binary, so plain equality holds; the last real, 9.5, lies at 32 + 8
        // x 9 = 104.
        EXPECT_EQ(value, 0.5 + n);
    }
}

} // namespace model2d
