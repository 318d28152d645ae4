#include "model/brick/BrickModel.h"

#include "model/brick/multi/BrickWire.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/brick/MatrixBrick.h"
#include "tests/model/brick/multi/LoopbackTransport.h"

#include <gtest/gtest.h>

#include <string>

// The distribution of space's brick model: every message as the multi-processor model has always
// sent it, a vector as one message of three values.
namespace {

class BrickMultiWireTest : public ModelFixture {};

} // namespace

TEST_F(BrickMultiWireTest, SendModelSendsEachRecordInItsMessages) {
    BrickModel model;
    MakeMatrixBrick(model, 1, 1, 1.0, 1.0);
    model.contacts[0].hasParallelBond = 1;
    model.stiffness.assign(BrickModel::StiffnessEntries, StiffnessEntry{});
    LoopbackTransport transport;
    BrickWire wire(transport, 1);
    model.SendModel(wire);
    // Radius, position, six values, flags, partner, the two lists (a count, then one index), force,
    // eight weights.
    const std::string ball = "d1 d3 " + Repeated(6, "d1") + " i1 i1 i1 i1 i1 d3 " + Repeated(8, "d1");
    // Ends and kind, six values, shear force, six stiffness terms, the bond: nine values, its shear
    // force and moment.
    const std::string contact = Repeated(3, "i1") + " " + Repeated(6, "d1") + " d3 " + Repeated(6, "d1") +
                                " i1 " + Repeated(9, "d1") + " d3 d3";
    const std::string pairs = "i1 i1 " + Repeated(10, "i1");
    const std::string cells = "d1 d1 i3 i1 i1 i1 i1";
    const std::string rest = "i1 i1 i3 d3 d3 i1 " + Repeated(576, "i1 i1 d1");
    EXPECT_EQ(transport.shape,
              "i1 i1 " + ball + " " + ball + " " + contact + " " + pairs + " " + cells + " " + rest);
}
