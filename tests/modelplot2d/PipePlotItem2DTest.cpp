#include "modelplot2d/pipes/PipePlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "kernel/file/FieldBuffer.h"
#include "model/thermal/ThermalPipe.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/Wall.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PipePlotItem2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        view.Items().Add(&item);
    }

    std::vector<const DrawLine2D *> Lines() {
        item.BuildDisplayList();
        return Primitives<DrawLine2D>(item.OwnList());
    }

    // A disk of radius 1 at the origin and its contact with a disk at (2, 0) or with a wall, touching at
    // x = 1, with a pipe in the state given.
    static model2d::Contact &Piped(model2d::Body &other, std::uint8_t active) {
        auto *first = new model2d::Ball(Vector2D(0, 0), 1, 1, 0, 0, 1000);
        model2d::Contact &contact = *model2d::Contact::Link(*first, other);
        contact.point = Vector2D(1, 0);
        contact.normal = Vector2D(1, 0);
        contact.MakeRare().thermalPipe = new ThermalPipe{1, active};
        return contact;
    }

    ItemView view;
    plot2d::PipePlotItem &item = *new plot2d::PipePlotItem(&view);
};

} // namespace

TEST_F(PipePlotItem2DTest, AnswersAsAnItemOfThePlane) {
    EXPECT_EQ(item.Dimension(), 2);
    EXPECT_FALSE(item.HasScale());
    EXPECT_FALSE(item.HasRange());
    EXPECT_FALSE(item.HasCuttingPlane());
    EXPECT_FALSE(item.HasTransparency());
    EXPECT_FALSE(item.HasShade());
}

// An active pipe runs from the first centre along the normal over the distance of the centres; an
// inactive one shows only with "inactive on".
TEST_F(PipePlotItem2DTest, APipeRunsFromTheFirstCentreOverTheDistanceOfTheCentres) {
    auto *second = new model2d::Ball(Vector2D(20, 0), 1, 2, 0, 0, 1000);
    model2d::Contact &contact = Piped(*second, 1);
    second->position = Vector2D(2, 0);
    std::vector<const DrawLine2D *> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->first, (Point2f{0, 0}));
    EXPECT_EQ(lines[0]->second, (Point2f{2, 0}));
    EXPECT_EQ(lines[0]->colour, item.Color(0));

    contact.MakeRare().thermalPipe->active = 0;
    EXPECT_TRUE(Lines().empty());
    ParseAll(item, "inactive on");
    EXPECT_EQ(Lines().size(), 1u);
}

// Against a wall the pipe is the disk's radius long; a client sends its pipes' ends as 32 bytes after
// reading the range and the "inactive" byte.
TEST_F(PipePlotItem2DTest, AWallsPipeIsARadiusLongAndAClientSendsItsEnds) {
    Piped(*new model2d::Wall(7, false), 1);
    std::vector<const DrawLine2D *> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->second, (Point2f{1, 0}));

    LoopbackChannel group(2, 1);
    SendPlotFilter2D(0, item);
    ClientRecords::SendByte(0, 0);
    plot2d::PipePlotItem::SendSlaveData(0);
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
    ASSERT_EQ(packets.size(), 3u);
    ASSERT_EQ(packets[1].data.size(), 32u);
    FieldReader ends(packets[1].data.data(), 32);
    for (double expected : {0.0, 0.0, 1.0, 0.0})
        EXPECT_EQ(ends.GetF64(), expected);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});
}
