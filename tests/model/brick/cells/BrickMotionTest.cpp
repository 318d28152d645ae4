/*
 * Checks the motion and force steps of the brick model on a single cell. Each test builds a
 * one-cell model, sets velocities, forces or stiffnesses by hand, puts the timestep in the shared
 * ModelState and then calls MatrixMotion or MatrixForces. The motion step turns applied force into
 * velocity, and the force step turns velocity into internal and applied force.
 */
#include "model/brick/BrickModel.h"

#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/brick/cells/NodeCells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BrickMotionTest : public ModelFixture {
protected:
    static BrickCell &OneCell(BrickModel &model, int32_t kind, int32_t n) {
        return OneNodeCell(model, kind, n);
    }
    // The step lives in the shared ModelState, not in the model, so it must be set before a motion
    // or force step is called.
    static void Timestep(double dt) { ModelState::Instance().timestep = dt; }
};

} // namespace

TEST_F(BrickMotionTest, ANodeMovesByTheLawOfMotionWithLocalDamping) {
    for (const NodeMotionCase &c : NodeMotionCases) {
        BrickModel model;
        BrickCell &cell = OneCell(model, BrickCell::Matrix, 1);
        // A step above this one scales the mass by the square of the ratio: 0.3 against 0.1 turns
        // 2 into 18, and 4 / 18 * 0.3 gives 0.0667.
        model.captureTimestep = 0.1;
        Timestep(c.dt);
        BrickNode &node = cell.nodes[0];
        node.velocity = Vector3D(c.velocity, 0, 0);
        node.appliedForce = Vector3D(c.force, 3.0, 0);
        node.fix[1] = 1;
        model.MatrixMotion();
        EXPECT_NEAR(node.velocity.x, c.expected, 1e-15) << c.dt << " " << c.velocity;
        // The move uses the new velocity, so the node at rest under force 4 goes 0.2 * 0.1 = 0.02.
        EXPECT_NEAR(node.position.x, c.expected * c.dt, 1e-15);
        EXPECT_EQ(node.displacement.x, node.position.x);
        EXPECT_EQ(node.velocity.y, 0.0) << "fixed";
        EXPECT_EQ(node.appliedForce, Vector3D());
    }
}

TEST_F(BrickMotionTest, AnImageNodeKeepsItsVelocityAndMovesOnlyAlongFixedAxes) {
    BrickModel model;
    BrickCell &cell = OneCell(model, BrickCell::Matrix, 2);
    // A sibling entry is what makes ball 1, and with it node 1, an image.
    model.balls[1].siblings = {0};
    Timestep(0.1);
    BrickNode &image = cell.nodes[1];
    image.velocity = Vector3D(1, 2, 0);
    image.appliedForce = Vector3D(5, 5, 5);
    image.fix[0] = 1;
    model.MatrixMotion();
    EXPECT_EQ(image.velocity, Vector3D(1, 2, 0));
    EXPECT_EQ(image.position, Vector3D(0.1, 0, 0));
    EXPECT_EQ(image.appliedForce, Vector3D());
}

TEST_F(BrickMotionTest, AnElementNodeDoesNotMoveInTheMotionStep) {
    BrickModel model;
    BrickCell &cell = OneCell(model, BrickCell::Element, 8);
    Timestep(0.1);
    cell.nodes[3].appliedForce = Vector3D(0, 0, 4);
    model.MatrixMotion();
    // 4 / 2 * 0.1 = 0.2, undamped from rest. The position waits for UnpackVelocities, which first
    // averages the velocities shared with neighbouring cells.
    EXPECT_EQ(cell.nodes[3].velocity, Vector3D(0, 0, 0.2));
    EXPECT_EQ(cell.nodes[3].position, Vector3D());
}

TEST_F(BrickMotionTest, AMatrixContactPutsItsIncrementOnBothNodesByItsKind) {
    // Kind 0 takes the whole increment 1e6 * 0.1 * 1 = 1e5, kind 1 half of it and kind 2 nothing.
    for (const auto &[kind, expected] : {std::pair{0, 1e5}, {1, 5e4}, {2, 0.0}}) {
        BrickModel model;
        BrickCell &cell = OneCell(model, BrickCell::Matrix, 2);
        model.contacts.assign(1, BrickContact{});
        model.contacts[0].kind = kind;
        MatrixContact link{0, 1, {-1e6, 0, 0, 0, 0, 0}};
        cell.matrixContacts = std::make_shared<std::vector<MatrixContact>>(1, link);
        Timestep(0.1);
        cell.nodes[1].velocity = Vector3D(1, 0, 0);
        model.MatrixForces();
        EXPECT_DOUBLE_EQ(cell.nodes[0].internalForce.x, expected) << kind;
        EXPECT_DOUBLE_EQ(cell.nodes[1].internalForce.x, -expected) << kind;
        EXPECT_EQ(cell.nodes[0].appliedForce, cell.nodes[0].internalForce);
        EXPECT_EQ(cell.nodes[1].appliedForce, cell.nodes[1].internalForce);
    }
}

TEST_F(BrickMotionTest, AnElementAddsItsStiffnessTableInOrder) {
    BrickModel model;
    BrickCell &cell = OneCell(model, BrickCell::Element, 8);
    Timestep(0.1);
    EXPECT_EQ(
        [&] {
            try {
                model.MatrixForces();
            } catch (const TVRExcept &) {
                return std::string(LastErrorText());
            }
            return std::string();
        }(),
        "Element cells need a stiffness table: use BUILD READ");
    model.stiffness.assign(BrickModel::StiffnessEntries, StiffnessEntry{});
    cell.nodes[2].internalForce = Vector3D(1, 2, 3);
    cell.nodes[0].velocity = Vector3D(0.5, 0, 0);
    model.MatrixForces();
    EXPECT_EQ(cell.nodes[2].internalForce, Vector3D(1, 2, 3));
    EXPECT_EQ(cell.nodes[2].appliedForce, Vector3D(1, 2, 3));
    EXPECT_EQ(cell.nodes[0].internalForce, Vector3D());
    // The entry carries its own two indices, so even in slot 7 it ties node 0's x force to its x
    // velocity: -2e6 * 0.1 * 0.5 = -1e5.
    model.stiffness[7] = StiffnessEntry{0, 0, -2e6};
    model.MatrixForces();
    EXPECT_DOUBLE_EQ(cell.nodes[0].internalForce.x, -1e5);
    EXPECT_EQ(cell.nodes[0].appliedForce, cell.nodes[0].internalForce);
}
