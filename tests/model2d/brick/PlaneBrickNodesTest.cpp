#include "model2d/brick/BrickModel.h"

#include "model/cycle/ModelState.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace model2d {

namespace {

// One owned cell of the kind with n nodes of mass 2 and damping 0.7; a matrix cell's nodes stand for
// brick disks without family unless the test gives them one.
class PlaneBrickNodesTest : public PlaneFixture {
protected:
    static BrickModel::BrickCell &OneCell(BrickModel &model, int32_t kind, int32_t n) {
        model.SetSize(1, 1, 1);
        BrickModel::BrickCell &cell = *model.Cell(0);
        cell.kind = kind;
        cell.nodes = std::make_unique<BrickModel::BrickNode[]>(static_cast<std::size_t>(n));
        cell.nodeCount = n;
        for (int32_t i = 0; i < n; ++i) {
            cell.nodes[i].mass = 2.0;
            cell.nodes[i].damping = 0.7;
        }
        model.ballCount = kind == BrickModel::BrickCell::Matrix ? n : 0;
        model.balls.resize(static_cast<std::size_t>(model.ballCount));
        return cell;
    }
    static void Timestep(double dt) { ModelState::Instance().timestep = dt; }
};

} // namespace

TEST_F(PlaneBrickNodesTest, ANodeMovesByTheLawOfMotionWithLocalDamping) {
    const struct {
        double dt;
        double velocity;
        double force;
        double expected;
    } cases[] = {
        {0.1, 0.0, 4.0, 0.2},          // at rest: undamped
        {0.1, 1.0, 4.0, 1.06},         // damped, keeping its sign
        {0.1, 0.1, -4.0, -0.1},        // the damped value would change sign: undamped
        {0.3, 0.0, 4.0, 0.0666666667}, // three times the creation step: nine times the mass
        {0.05, 0.0, 4.0, 0.1},         // a smaller step leaves the mass as it is
    };
    for (const auto &c : cases) {
        BrickModel model;
        BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Matrix, 1);
        model.captureTimestep = 0.1;
        Timestep(c.dt);
        BrickModel::BrickNode &node = cell.nodes[0];
        node.velocity = Vector2D(c.velocity, 0.0);
        node.position = Vector2D();
        node.displacement = Vector2D();
        node.appliedForce = Vector2D(c.force, 0.0);
        model.MatrixMotion();
        EXPECT_NEAR(node.velocity.x, c.expected, 1e-9) << c.dt << " " << c.velocity;
        EXPECT_NEAR(node.position.x, c.dt * node.velocity.x, 1e-15);
        EXPECT_EQ(node.displacement.x, node.position.x);
        EXPECT_EQ(node.appliedForce.x, 0.0);
    }
}

TEST_F(PlaneBrickNodesTest, AnImageNodeMovesOnlyAlongItsFixedAxes) {
    BrickModel model;
    BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Matrix, 1);
    model.balls[0].siblings = {0};
    model.captureTimestep = 0.1;
    Timestep(0.1);
    BrickModel::BrickNode &node = cell.nodes[0];
    node.velocity = Vector2D(1.0, 0.0);
    node.fix[0] = 1;
    node.appliedForce = Vector2D(4.0, 4.0);
    model.MatrixMotion();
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
    EXPECT_EQ(cell.nodes[2].position.y, 0.0);
}

TEST_F(PlaneBrickNodesTest, SpringForcesByContactKind) {
    // Disk a at rest and c moving at (1, 0), Kxx -1e6: f = dt K dv = (-1e5, 0).
    for (const auto [kind, share] : {std::pair{0, 1e5}, std::pair{1, 5e4}, std::pair{2, 0.0}}) {
        BrickModel model;
        BrickModel::BrickCell &cell = OneCell(model, BrickModel::BrickCell::Matrix, 2);
        Timestep(0.1);
        model.contacts.assign(1, BrickModel::BrickContact{});
        model.contacts[0].kind = kind;
        cell.matrixContacts = std::make_shared<std::vector<BrickModel::MatrixContact>>(
            1, BrickModel::MatrixContact{0, 1, {-1e6, 0.0, 0.0}});
        cell.nodes[1].velocity = Vector2D(1.0, 0.0);
        model.MatrixForces();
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
    model.stiffness[0] = StiffnessEntry{0, 0, -2e6};
    cell.nodes[0].velocity = Vector2D(0.5, 0.0);
    cell.nodes[3].internalForce = Vector2D(0.0, 7.0);
    model.MatrixForces();
    EXPECT_NEAR(cell.nodes[0].appliedForce.x, -1e5, 1e-6);
    EXPECT_EQ(cell.nodes[3].appliedForce.y, 7.0);
    EXPECT_EQ(cell.nodes[3].internalForce.y, 7.0);
}

} // namespace model2d
