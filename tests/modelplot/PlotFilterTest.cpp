#include "modelplot/clients/PlotFilter.h"

#include "kernel/file/RangeFields.h"
#include "modelplot/balls/BallPlotItem.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Balls of radius 1 on the x axis and a cutting plane through the origin across x.
class PlotFilterTest : public ModelPlotFixture {
protected:
    void SetUp() override {
        ModelPlotFixture::SetUp();
        PlaneAcrossX();
    }

    Ball *At(double x) { return LoneBall(Vector3D(x, 0, 0), 1, std::uint32_t(++ids)); }

    bool Shows(const char *plane, Ball *ball) {
        ParseAll(item, plane);
        return PlotFilter(item).PassesBall(*ball);
    }

    BallPlotItem &item = Add<BallPlotItem>();
    int ids = 0;
};

} // namespace

// A ball must lie beyond its radius to be on a side, within it to cut the plane; a contact's end
// ball may touch the plane and still count for a side, and either end ball may be the one.
TEST_F(PlotFilterTest, BallsAreTestedStrictlyContactsByEitherBallInclusively) {
    Ball *touching = At(1);
    EXPECT_FALSE(Shows("plane front", touching));
    EXPECT_TRUE(Shows("plane on", touching));
    EXPECT_TRUE(Shows("plane front", At(1.5)));
    EXPECT_FALSE(Shows("plane front", At(-1.5)));
    EXPECT_TRUE(Shows("plane behind", At(-1.5)));
    EXPECT_TRUE(Shows("plane off", At(-1.5)));

    Ball *behind = At(-1.2);
    Contact *contact = Contact::Link(*touching, *behind);
    ParseAll(item, "plane front");
    EXPECT_TRUE(PlotFilter(item).PassesContact(*contact));
    contact = Contact::Link(*behind, *touching);
    EXPECT_TRUE(PlotFilter(item).PassesContact(*contact)) << "the second ball hits";
    ParseAll(item, "plane behind");
    EXPECT_TRUE(PlotFilter(item).PassesContact(*contact));
    ParseAll(item, "plane front range x 5 6");
    EXPECT_FALSE(PlotFilter(item).PassesContact(*contact)) << "the range asks about the contact point";
}

// Seen from behind the plane, the viewer's front is the plane's back: the master keeps the ball at
// x = -1.5 for "front", and a client given the plane as sent keeps the same ball.
TEST_F(PlotFilterTest, TheViewersSideTravelsWithThePlane) {
    Ball *back = At(-1.5);
    Ball *ahead = At(1.5);
    view.Window().facingSign = -1.0f;
    ParseAll(item, "plane front");
    EXPECT_TRUE(PlotFilter(item).PassesBall(*back));
    EXPECT_FALSE(PlotFilter(item).PassesBall(*ahead));

    LoopbackChannel group(2, 0);
    PlotFilter::Send(1, item);
    PlotFilter received;
    received.Receive(1);
    EXPECT_TRUE(received.PassesBall(*back));
    EXPECT_FALSE(received.PassesBall(*ahead));
    EXPECT_EQ(received.Normal().x, -1.0);
}

// The range by its own transfer, the flags on (mode and 9), front (bit 1) and behind (bit 2) as one
// byte each, then the plane's 80-byte record: what a client receives is what the item holds.
TEST_F(PlotFilterTest, AClientReceivesTheItemsRangeFlagsAndPlane) {
    ParseAll(item, "plane onbehind range x 1 2 y -1 1");
    Plane plane;
    plane.SetOrigin(Vector3D(0.5, 2, 3));
    plane.SetNormal(Vector3D(0, 3, 4));
    ASSERT_TRUE(view.Window().cuttingPlane.Set(plane));
    LoopbackChannel group(2, 0);
    PlotFilter::Send(1, item);
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(1);
    ASSERT_GE(packets.size(), 4u);
    const std::size_t flags = packets.size() - 4;
    EXPECT_EQ(packets[flags].data, std::vector<std::uint8_t>{1});
    EXPECT_EQ(packets[flags + 1].data, std::vector<std::uint8_t>{0});
    EXPECT_EQ(packets[flags + 2].data, std::vector<std::uint8_t>{1});
    std::vector<std::uint8_t> record;
    ByteFieldWriter writer(record);
    plane.Write(writer);
    EXPECT_EQ(packets.back().data, record);

    PlotFilter received;
    received.Receive(1);
    EXPECT_TRUE(group.links[1]->pending.empty());
    EXPECT_TRUE(received.PlaneActive());
    EXPECT_TRUE(received.On());
    EXPECT_FALSE(received.Front());
    EXPECT_TRUE(received.Behind());
    EXPECT_EQ(received.Normal().z, plane.Normal().z);
    EXPECT_EQ(received.Offset(), plane.Offset());
    std::ostringstream sent, got;
    item.Objects().Print(sent);
    received.Objects().Print(got);
    EXPECT_EQ(got.str(), sent.str());
    EXPECT_NE(got.str(), "");
}
