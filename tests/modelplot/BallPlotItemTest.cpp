#include "modelplot/balls/BallPlotItem.h"

#include "graph/style/NamedColors.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/RemoteCall.h"
#include "model/partition/Par.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/ForkedGroup.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

class BallPlotItemTest : public ModelPlotFixture {
protected:
    std::vector<const DisplaySphere *> Build() {
        item.BuildDisplayList();
        return Primitives<DisplaySphere>(item.OwnList());
    }

    BallPlotItem &item = Add<BallPlotItem>();
};

} // namespace

// Each ball a sphere of its centre and radius, labelled with its id, in the colour its attribute
// indexes; the colours fold over the item's list.
TEST_F(BallPlotItemTest, EveryBallIsASphereInTheColourOfItsAttribute) {
    LoneBall(Vector3D(0, 0, 0), 1, 1);
    Ball *second = LoneBall(Vector3D(3, 0.5, -2), 0.5, 7);
    second->color = 3;
    const std::vector<const DisplaySphere *> spheres = Build();
    ASSERT_EQ(spheres.size(), 2u);
    // The ball list holds the newest ball first.
    EXPECT_EQ(spheres[0]->centre, Vec3f(3, 0.5f, -2));
    EXPECT_EQ(spheres[0]->radius, 0.5f);
    EXPECT_EQ(spheres[0]->id, 7);
    EXPECT_EQ(spheres[0]->colour, NamedColors::At(NamedColors::Red));
    EXPECT_EQ(spheres[1]->id, 1);
    EXPECT_EQ(spheres[1]->colour, NamedColors::At(NamedColors::Blue));
    EXPECT_EQ(item.Scale(), 0.015f);
    EXPECT_FALSE(item.OwnList().Outline());
    EXPECT_TRUE(item.OwnList().SortEnabled());
    EXPECT_TRUE(item.Linked());

    ParseAll(item, "range x 2 4");
    EXPECT_EQ(Build().size(), 1u);
    ModelFixture::Clear();
    EXPECT_TRUE(Build().empty());
}

TEST_F(BallPlotItemTest, AChangeOfTheBallsRebuildsTheList) {
    item.Draw();
    EXPECT_FALSE(item.IsChanged());
    view.ClearRedrawNeeded();
    LoneBall(Vector3D(0, 0, 0), 1, 1);
    NotifyBallsChanged();
    EXPECT_TRUE(item.IsChanged());
    EXPECT_TRUE(view.RedrawNeeded());
}

// The flag byte follows the display-list fields and is always read back; a copy takes it.
TEST_F(BallPlotItemTest, ColouringByProcessIsSavedRestoredAndCopied) {
    item.SetColorByProcessor(true);
    MemoryStream stream;
    item.Save(stream);
    BallPlotItem other(&view);
    ParseAll(other, "id on");
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(other.ColorByProcessor());
    EXPECT_FALSE(other.ShowId());
    BallPlotItem copy(&view);
    copy.CopyFrom(item);
    EXPECT_TRUE(copy.ColorByProcessor());
    EXPECT_TRUE(copy.IsChanged());
}

// "processor" is an option only while the process channel is active; the caption then says how
// the balls are coloured.
TEST_F(BallPlotItemTest, ProcessorIsAnOptionOfAGroupOnly) {
    EXPECT_EQ(ParseAll(item, "processor on"), ReadUnrecognized);
    EXPECT_EQ(Listing(item).find("Color by Proc: "), std::string::npos);
    LoopbackChannel group(3, 0);
    EXPECT_EQ(ParseAll(item, "processor on"), ReadMissing);
    EXPECT_TRUE(item.ColorByProcessor());
    EXPECT_NE(Listing(item).find("Color by Proc: On\n"), std::string::npos);
    LoneBall(Vector3D(0, 0, 0), 1, 1)->color = 1;
    item.Draw();
    EXPECT_EQ(view.Lines().lines.back(), "  Colored by processor");
    const std::vector<const DisplaySphere *> spheres = Build();
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0]->colour, item.Color(0)) << "the master's own balls: process 0";
}

// A client answers the ball call with a marker and a 40-byte record for each ball its filter
// passes, and the end marker; one without balls sends the end marker alone.
TEST_F(BallPlotItemTest, AClientSendsARecordOfEachBallItShows) {
    LoopbackChannel group(2, 1);
    // What the client sends the master after the master's filter, which the loopback brings back.
    const auto answer = [&] {
        PlotFilter::Send(0, item);
        BallPlotItem::SendSlaveData(0);
        const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
        group.links[0]->pending.clear();
        return packets;
    };
    std::vector<LoopbackChannel::Packet> packets = answer();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{0});

    LoneBall(Vector3D(10, 0, 0), 1, 7)->color = 5;
    LoneBall(Vector3D(-10, 0, 0), 1, 8);
    ParseAll(item, "range x 0 20");
    packets = answer();
    ASSERT_EQ(packets.size(), 3u);
    for (const LoopbackChannel::Packet &packet : packets)
        EXPECT_EQ(packet.type, 1);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{1});
    ASSERT_EQ(packets[1].data.size(), 40u);
    FieldReader record(packets[1].data.data(), int(packets[1].data.size()));
    for (double expected : {10.0, 0.0, 0.0, 1.0})
        EXPECT_EQ(record.GetF64(), expected);
    for (int expected : {5, 0, 0, 0})
        EXPECT_EQ(record.GetU8(), expected);
    EXPECT_EQ(record.GetI32(), 7);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});
}

// Two processes sharing a model in slabs, the face at x = 5: the client holds one ball at
// (10, 0, 0), the master none; with "processor on" the master draws the client's ball in the
// client's colour, with its id as label.
TEST_F(BallPlotItemTest, AGroupsMasterDrawsTheBallsOfItsClients) {
    RemoteCallRegistry::Instance().Add(BallPlotItem::DataCall());
    RemoteCallRegistry::Instance().NumberCalls();
    Par::State().count = 1;
    Par::State().coordinates[0] = 5.0;
    ForkedGroup group(2, [](std::int32_t) {
        LoneBall(Vector3D(10, 0, 0), 1, 7);
        RemoteCall::ServeLoop(0);
    });
    ParseAll(item, "processor on");
    const std::vector<const DisplaySphere *> spheres = Build();
    RemoteCall::SendEnd(1);
    EXPECT_EQ(group.Wait(), std::vector<int>{0});
    Par::Reset();
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0]->centre, Vec3f(10, 0, 0));
    EXPECT_EQ(spheres[0]->radius, 1.0f);
    EXPECT_EQ(spheres[0]->id, 7);
    EXPECT_EQ(spheres[0]->colour, item.Color(1));
}
