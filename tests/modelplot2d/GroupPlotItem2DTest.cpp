#include "modelplot2d/groups/GroupPlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "graph/views/ModelView.h"
#include "kernel/app/PlotClient.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/RemoteCall.h"
#include "model/cycle/Cycle.h"
#include "model/groups/BallGroup.h"
#include "model/partition/Par.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clusters/ClusterPlotItem.h"
#include "modelplot2d/measures/MeasurePlotItem.h"
#include "modelplot2d/walls/WallPlotItem.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/ForkedGroup.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

// Counts the ball pictures an automation client is sent and keeps the last one's header.
class HeaderClient : public PlotClient {
public:
    std::int32_t SendBalls(PlotHandles *, const ModelItemHeader &header, const GeometryCircle *,
                           std::int32_t count) override {
        name = header.name;
        counts.push_back(count);
        return 0;
    }
    std::int32_t SendFlatWalls(PlotHandles *, const ModelItemHeader &header, const GeometryVertex *,
                               std::int32_t count) override {
        name = header.name;
        counts.push_back(count);
        return 0;
    }

    std::string name;
    std::vector<std::int32_t> counts;
};

class DiskItemsTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
    }
    void TearDown() override {
        while (GroupList::Instance().First())
            DeleteGroup(GroupList::Instance().First());
        PlaneFixture::TearDown();
    }

    template <class Item> Item &Add() {
        auto *item = new Item(&view);
        view.Items().Add(item);
        return *item;
    }
    template <class Primitive> static std::vector<const Primitive *> Built(Item3D &item) {
        item.BuildDisplayList();
        return Primitives<Primitive>(item.OwnList());
    }
    // The disks' colours as places in the item's colours, in list order.
    static std::vector<int> Indices(Item3D &item) {
        std::vector<int> indices;
        for (const DrawDisk2D *disk : Built<DrawDisk2D>(item)) {
            int index = 0;
            while (index < 16 && !(item.Color(index) == disk->colour))
                ++index;
            indices.push_back(index);
        }
        return indices;
    }
    std::vector<std::string> Legend(PlotItem &item) {
        view.Lines().lines.clear();
        item.Draw();
        std::vector<std::string> legend;
        for (const std::string &line : view.Lines().lines)
            if (line.rfind("colour ", 0) == 0 || line.rfind("  Level", 0) == 0)
                legend.push_back(line.substr(0, line.find(' ', 7)));
        return legend;
    }
    static model2d::Ball *Disk(double x, double y, std::uint32_t id, BallGroup *group = nullptr) {
        auto *disk = new model2d::Ball(Vector2D(x, y), 0.5, id, 0, 0, 1000);
        if (group)
            disk->MakeRare().group = group;
        return disk;
    }

    ItemView view;
};

} // namespace

// "top" owns "low"; disks 1 (low), 2 (none), 3 (top). Level 2 takes each disk's group one step up.
TEST_F(DiskItemsTest, TheGroupItemColoursEachDiskByItsGroupAtTheLevel) {
    BallGroup &top = FindOrCreateGroup(String("top"), nullptr);
    BallGroup &low = FindOrCreateGroup(String("low"), &top);
    Disk(1, 0, 1, &low);
    Disk(2, 0, 2);
    Disk(3, 0, 3, &top);
    auto &item = Add<plot2d::GroupPlotItem>();
    EXPECT_EQ(item.Dimension(), 2);
    EXPECT_TRUE(item.AutoColors());
    EXPECT_EQ(Indices(item), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Legend(item), (std::vector<std::string>{"colour low", "colour None", "colour top"}));

    ParseAll(item, "level 2");
    EXPECT_EQ(Indices(item), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Legend(item), (std::vector<std::string>{"  Level", "colour top", "colour None"}));
    EXPECT_NE(Listing(item).find("       Level : 2\n"), std::string::npos);

    // After the ball item's fields: the level.
    ParseAll(item, "angle on");
    MemoryStream stream;
    item.Save(stream);
    plot2d::GroupPlotItem other(&view);
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(other.Level(), 2u);
    EXPECT_TRUE(other.AngleMark());
}

// The group item takes "angle" and, while connected, "processor", and draws neither.
TEST_F(DiskItemsTest, TheGroupItemTakesTheBallsOptionsAndDrawsNeither) {
    Disk(1, 0, 1)->angle = 1.0;
    auto &item = Add<plot2d::GroupPlotItem>();
    LoopbackChannel group(3, 0);
    EXPECT_EQ(ParseAll(item, "angle on"), ReadMissing);
    EXPECT_EQ(ParseAll(item, "processor on"), ReadMissing);
    EXPECT_TRUE(item.AngleMark());
    EXPECT_TRUE(item.ColorByProcessor());
    EXPECT_TRUE(Built<DrawLine2D>(item).empty());
    EXPECT_EQ(Indices(item), (std::vector<int>{0}));
}

// A client answers the ball call with a marker and a 40-byte record (the angle last) for each disk
// its range passes, and the end marker; the group call's records are 32 bytes and the group's name.
TEST_F(DiskItemsTest, AClientSendsEachDiskItShows) {
    BallGroup &top = FindOrCreateGroup(String("top"), nullptr);
    Disk(10, 2, 7, &top)->color = 5;
    Disk(-10, 0, 8)->angle = 3.0;
    auto &balls = Add<plot2d::BallPlotItem>();
    auto &groups = Add<plot2d::GroupPlotItem>();
    ParseAll(balls, "range x 0 20");
    ParseAll(groups, "range x 0 20");
    LoopbackChannel channel(2, 1);
    // What the client sends the master after the master's request, which the loopback brings back.
    const auto answer = [&](ModelPlotItem &item, void (*serve)(std::int32_t)) {
        SendPlotFilter2D(0, item);
        if (&item == &groups)
            ClientRecords::SendInt(0, 1);
        serve(0);
        const std::vector<LoopbackChannel::Packet> packets = channel.Packets(0);
        channel.links[0]->pending.clear();
        return packets;
    };
    Disks()[0]->angle = 0.25;
    std::vector<LoopbackChannel::Packet> packets = answer(balls, &plot2d::BallPlotItem::SendSlaveData);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{1});
    ASSERT_EQ(packets[1].data.size(), 40u);
    FieldReader record(packets[1].data.data(), int(packets[1].data.size()));
    for (double expected : {10.0, 2.0, 0.5})
        EXPECT_EQ(record.GetF64(), expected);
    for (int expected : {5, 0, 0, 0})
        EXPECT_EQ(record.GetU8(), expected);
    EXPECT_EQ(record.GetI32(), 7);
    EXPECT_EQ(record.GetF64(), 0.25);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});

    packets = answer(groups, &plot2d::GroupPlotItem::SendSlaveData);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[1].data.size(), 32u);
    EXPECT_EQ(std::string(packets[2].data.begin(), packets[2].data.end()).find("top"), 0u);
    EXPECT_EQ(packets[3].data, std::vector<std::uint8_t>{0});
}

// Two processes sharing the plane: the client holds disk 7 at (10, 0) turned a quarter, the master
// disk 1. The master's list holds each disk once, the client's in the client's colour with its mark;
// the group item finds the client's group by name.
TEST_F(DiskItemsTest, AMasterDrawsItsClientsDisks) {
    BallGroup &top = FindOrCreateGroup(String("top"), nullptr);
    RemoteCallRegistry::Instance().Add(plot2d::BallPlotItem::DataCall());
    RemoteCallRegistry::Instance().Add(plot2d::GroupPlotItem::DataCall());
    RemoteCallRegistry::Instance().NumberCalls();
    Par::State().count = 1;
    Par::State().coordinates[0] = 5.0;
    ForkedGroup group(2, [&top](std::int32_t) {
        Disk(10, 0, 7, &top)->angle = std::numbers::pi / 2;
        RemoteCall::ServeLoop(0);
    });
    Disk(0, 0, 1);
    auto &balls = Add<plot2d::BallPlotItem>();
    auto &groups = Add<plot2d::GroupPlotItem>();
    ParseAll(balls, "processor on angle on");
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>(balls);
    const std::vector<const DrawLine2D *> marks = Primitives<DrawLine2D>(balls.OwnList());
    const std::vector<int> groupIndices = Indices(groups);
    const std::vector<std::string> legend = Legend(groups);
    RemoteCall::SendEnd(1);
    EXPECT_EQ(group.Wait(), std::vector<int>{0});
    Par::Reset();
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0]->id, 1);
    EXPECT_EQ(disks[0]->colour, balls.Color(0));
    EXPECT_EQ(disks[1]->centre, (Point2f{10, 0}));
    EXPECT_EQ(disks[1]->id, 7);
    EXPECT_EQ(disks[1]->colour, balls.Color(1));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_FLOAT_EQ(marks[1]->second.x, 10.0f);
    EXPECT_FLOAT_EQ(marks[1]->second.y, 0.5f);
    EXPECT_EQ(groupIndices, (std::vector<int>{0, 1}));
    EXPECT_EQ(legend, (std::vector<std::string>{"colour None", "colour top"}));
}

// The redraw after a command between runs keeps the ball item's list as it was, without asking the
// client; with a run in progress, or in any other redraw, the list is built again.
TEST_F(DiskItemsTest, TheRedrawAfterACommandBetweenRunsKeepsTheMastersList) {
    RemoteCallRegistry::Instance().Add(plot2d::BallPlotItem::DataCall());
    RemoteCallRegistry::Instance().NumberCalls();
    Par::State().count = 1;
    Par::State().coordinates[0] = 5.0;
    ForkedGroup group(2, [](std::int32_t) {
        Disk(10, 0, 7);
        RemoteCall::ServeLoop(0);
    });
    Disk(0, 0, 1);
    auto &balls = Add<plot2d::BallPlotItem>();
    const std::size_t first = Built<DrawDisk2D>(balls).size();
    Disk(2, 0, 2);
    ModelView::SetRedrawingAfterCommand(true);
    IdleFlag() = 1;
    const std::size_t kept = Built<DrawDisk2D>(balls).size();
    IdleFlag() = 0;
    const std::size_t running = Built<DrawDisk2D>(balls).size();
    ModelView::SetRedrawingAfterCommand(false);
    IdleFlag() = 1;
    const std::size_t plain = Built<DrawDisk2D>(balls).size();
    RemoteCall::SendEnd(1);
    EXPECT_EQ(group.Wait(), std::vector<int>{0});
    Par::Reset();
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(kept, 2u);
    EXPECT_EQ(running, 3u);
    EXPECT_EQ(plain, 3u);
}

// An automation client gets the items' headers with no geometry; in partition mode the master
// still reads every client to its end first.
TEST_F(DiskItemsTest, AnAutomationClientGetsHeadersOnly) {
    Disk(1, 0, 1);
    auto &balls = Add<plot2d::BallPlotItem>();
    HeaderClient client;
    EXPECT_EQ(balls.SendToClient(client, 1, 1), 0);
    EXPECT_EQ(client.name, "Ball");
    auto &walls = Add<plot2d::WallPlotItem>();
    EXPECT_EQ(walls.SendToClient(client, 1, 2), 0);
    EXPECT_EQ(client.name, "Wall");
    EXPECT_EQ(Add<plot2d::ClumpPlotItem>().SendToClient(client, 1, 3), 0);
    EXPECT_EQ(client.name, "Clumps");
    EXPECT_EQ(Add<plot2d::MeasurePlotItem>().SendToClient(client, 1, 4), 0);
    EXPECT_EQ(client.name, "Measurement Circles");
    EXPECT_EQ(client.counts, (std::vector<std::int32_t>{0, 0, 0, 0}));
}
