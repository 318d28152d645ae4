#include "model/brick/BrickModel.h"

#include "kernel/core/TVRExcept.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/brick/MatrixBrick.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The phases of the multi-processor mode on one process: items move between the process's own cells
// and no message is sent.
namespace {

class BrickExchangeTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ModelState::Instance().timestep = 0.01;
    }
    static std::string Raised(const std::function<void()> &operation) {
        try {
            operation();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
    CommandLine line{""};
};

} // namespace

// At i = 0 the master pair's dx = -1 wraps to the last cell, and the position sent is shifted by the
// periodic length; the other way no wrap is needed.
TEST_F(BrickExchangeTest, AMastersMotionReachesItsImageInTheNextCell) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1e30, 0.0);
    model.Cell(0)->nodes[0].velocity = Vector3D(1, 2, 3);
    model.Cell(1)->nodes[0].velocity = Vector3D(4, 5, 6);
    double sum = 0.0;
    int32_t count = 0;
    model.VelocityPhase(sum, count, line.console);
    const BrickNode &master0 = model.Cell(0)->nodes[0];
    const BrickNode &master1 = model.Cell(1)->nodes[0];
    const BrickNode &image1 = model.Cell(1)->nodes[1];
    const BrickNode &image0 = model.Cell(0)->nodes[1];
    EXPECT_EQ(image1.velocity, Vector3D(1, 2, 3));
    EXPECT_EQ(image1.position, master0.position + Vector3D(4, 0, 0));
    EXPECT_EQ(image0.velocity, Vector3D(4, 5, 6));
    EXPECT_EQ(image0.position, master1.position);
    EXPECT_EQ(master0.position, Vector3D(0.3, 1, 1) + Vector3D(0.01, 0.02, 0.03)) << "the master moved first";
    EXPECT_EQ(model.Cell(0)->itemCount, 0);
    EXPECT_EQ(model.Cell(1)->itemCount, 0);
}

// The force on an image goes to its master in the next cell, where the next motion step uses it.
TEST_F(BrickExchangeTest, AnImagesForceReachesItsMaster) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1.0, -1e3);
    model.Cell(0)->nodes[0].velocity = Vector3D(1, 0, 0);
    model.ForcePhase(line.console);
    // Cell 0's contact: kind 1, half of dt K dv on each node; the image's force goes to cell 1's
    // master, whose own force is then the sum of both.
    const double half = 0.5 * 0.01 * -1e3 * -1.0;
    EXPECT_DOUBLE_EQ(model.Cell(0)->nodes[0].internalForce.x, -half);
    EXPECT_DOUBLE_EQ(model.Cell(0)->nodes[1].appliedForce.x, half);
    EXPECT_DOUBLE_EQ(model.Cell(1)->nodes[0].appliedForce.x, half);
}

TEST_F(BrickExchangeTest, AFullItemBufferIsRefused) {
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1.0, 0.0);
    model.itemCapacity = 0;
    EXPECT_EQ(Raised([&] { model.PackVelocities(); }), "commBuf overflow");
}

namespace {

// A row of n element cells along x with a table of zeros; the neighbour tables name no cell yet.
void MakeElements(BrickModel &model, int32_t n) {
    model.SetSize(n, 1, 1);
    model.itemCapacity = 8;
    model.stiffness.assign(BrickModel::StiffnessEntries, StiffnessEntry{});
    model.matrixActive = 1;
    for (int32_t c = 0; c < model.CellCount(); ++c) {
        BrickCell &cell = *model.Cell(c);
        cell.kind = BrickCell::Element;
        cell.nodes = std::make_unique<BrickNode[]>(8);
        cell.nodeCount = 8;
        for (int32_t k = 0; k < 8; ++k)
            cell.nodes[k].mass = 1e30;
        cell.neighbours.assign(26, -1);
        cell.items.resize(8);
    }
}

} // namespace

TEST_F(BrickExchangeTest, AnElementNodeTakesTheMeanOfItsOwnAndTheSharedVelocities) {
    BrickModel model;
    MakeElements(model, 1);
    BrickCell &cell = *model.Cell(0);
    cell.nodes[2].velocity = Vector3D(1, 1, 1);
    for (double v : {3.0, 5.0}) {
        TransferRecord item;
        item.target = 2;
        item.reals[0] = item.reals[1] = item.reals[2] = v;
        cell.items[static_cast<std::size_t>(cell.itemCount++)] = item;
    }
    model.UnpackVelocities();
    EXPECT_EQ(cell.nodes[2].velocity, Vector3D(3, 3, 3));
    EXPECT_EQ(cell.nodes[2].position, Vector3D(0.03, 0.03, 0.03));
}

// A lone element has no neighbour to send it anything: its nodes move all the same.
TEST_F(BrickExchangeTest, ALoneElementMovesItsNodesEveryStep) {
    BrickModel model;
    MakeElements(model, 1);
    BrickCell &cell = *model.Cell(0);
    for (int32_t k = 0; k < 8; ++k)
        cell.nodes[k].velocity = Vector3D(1, 0, 0);
    double sum = 0.0;
    int32_t count = 0;
    for (int step = 1; step <= 3; ++step) {
        model.VelocityPhase(sum, count, line.console);
        for (int32_t k = 0; k < 8; ++k)
            EXPECT_DOUBLE_EQ(cell.nodes[k].position.x, 0.01 * step) << k;
    }
}

// Two elements side by side along x: each hands the other the velocities of the corners they share.
TEST_F(BrickExchangeTest, NeighbouringElementsShareTheirCornerVelocities) {
    BrickModel model;
    MakeElements(model, 2);
    model.Cell(0)->neighbours[13] = 1; // (+1, 0, 0)
    model.Cell(1)->neighbours[12] = 0; // (-1, 0, 0)
    for (int32_t k = 0; k < 8; ++k) {
        model.Cell(0)->nodes[k].velocity = Vector3D(2, 0, 0);
        model.Cell(1)->nodes[k].velocity = Vector3D(4, 0, 0);
    }
    model.PackVelocities();
    EXPECT_EQ(model.Cell(1)->itemCount, 4);
    EXPECT_EQ(model.Cell(1)->items[0].target, 0) << "node 0 of the right element is node 1 of the left";
    model.UnpackVelocities();
    // The shared corners (1, 4, 6, 7 on the left; 0, 2, 3, 5 on the right) average; the others not.
    for (int32_t k : {1, 4, 6, 7})
        EXPECT_EQ(model.Cell(0)->nodes[k].velocity, Vector3D(3, 0, 0)) << k;
    for (int32_t k : {0, 2, 3, 5})
        EXPECT_EQ(model.Cell(0)->nodes[k].velocity, Vector3D(2, 0, 0)) << k;
    for (int32_t k : {0, 2, 3, 5})
        EXPECT_EQ(model.Cell(1)->nodes[k].velocity, Vector3D(3, 0, 0)) << k;
}
