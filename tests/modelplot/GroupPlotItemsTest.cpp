#include "modelplot/groups/ClusterPlotItem.h"
#include "modelplot/groups/GroupPlotItem.h"

#include "graph/style/NamedColors.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/clumps/Clump.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/groups/BallGroup.h"
#include "model/partition/Par.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/ForkedGroup.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GroupPlotItemsTest : public ModelPlotFixture {
protected:
    void TearDown() override {
        while (GroupList::Instance().First())
            DeleteGroup(GroupList::Instance().First());
        ModelPlotFixture::TearDown();
    }

    // The spheres' colour indices in the item's colours, in list order.
    static std::vector<int> Indices(Item3D &item) {
        item.BuildDisplayList();
        std::vector<int> indices;
        for (const DisplaySphere *sphere : Primitives<DisplaySphere>(item.OwnList())) {
            int index = 0;
            while (index < 16 && !(item.Color(index) == sphere->colour))
                ++index;
            indices.push_back(index);
        }
        return indices;
    }
    static std::vector<int> Labels(Item3D &item) {
        item.BuildDisplayList();
        std::vector<int> labels;
        for (const DisplaySphere *sphere : Primitives<DisplaySphere>(item.OwnList()))
            labels.push_back(sphere->id);
        return labels;
    }
    // The legend's lines after the heading.
    std::vector<std::string> Legend(PlotItem &item) {
        view.Lines().lines.clear();
        item.Draw();
        std::vector<std::string> legend;
        for (const std::string &line : view.Lines().lines)
            if (line.rfind("colour ", 0) == 0 || line.rfind("  Level", 0) == 0)
                legend.push_back(
                    line.substr(0, line.find(" ", 7) == std::string::npos ? line.size() : line.find(' ', 7)));
        return legend;
    }
    // Balls 1 to n along x, listed in id order, radius 0.5.
    void Row(int n) {
        for (int id = n; id >= 1; --id)
            LoneBall(Vector3D(id, 0, 0), 0.5, std::uint32_t(id));
    }
    static Ball &BallOf(int id) {
        for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball))
            if (ball->id == id)
                return *ball;
        throw std::runtime_error("no ball");
    }
    static Contact *Bond(int first, int second) {
        Contact *contact = Contact::Link(BallOf(first), BallOf(second));
        contact->Bonded() = 1;
        return contact;
    }
};

} // namespace

// "top" owns "mid", which owns "low"; balls 1 (low), 2 (mid), 3 (none), 4 (top).
TEST_F(GroupPlotItemsTest, AGroupPlotColoursEachBallByItsGroupAtTheLevel) {
    BallGroup &top = FindOrCreateGroup(String("top"), nullptr);
    BallGroup &mid = FindOrCreateGroup(String("mid"), &top);
    BallGroup &low = FindOrCreateGroup(String("low"), &mid);
    Row(4);
    BallOf(1).MakeRare().group = &low;
    BallOf(2).MakeRare().group = &mid;
    BallOf(4).MakeRare().group = &top;
    GroupPlotItem &item = Add<GroupPlotItem>();
    EXPECT_TRUE(item.AutoColors());
    EXPECT_FALSE(item.OffersProcessor());
    EXPECT_EQ(Indices(item), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Legend(item),
              (std::vector<std::string>{"colour low", "colour mid", "colour None", "colour top"}));

    ParseAll(item, "level 2");
    EXPECT_EQ(Indices(item), (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(Legend(item), (std::vector<std::string>{"  Level", "colour mid", "colour top", "colour None"}));
    ParseAll(item, "level 0");
    EXPECT_EQ(item.Level(), 1u);
    EXPECT_NE(Listing(item).find("       Level : 1\n"), std::string::npos) << Listing(item);
    ParseAll(item, "level -1");
    EXPECT_EQ(Indices(item), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(Legend(item), (std::vector<std::string>{"  Level", "colour top", "colour None"}));

    MemoryStream stream;
    item.Save(stream);
    GroupPlotItem other(&view);
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(other.Level(), 0xFFFFFFFFu);
}

// A client sends each ball it shows with the name of its group at the level the master sent; the
// master looks the names up, and a group it does not know is "None".
TEST_F(GroupPlotItemsTest, AClientSendsItsBallsWithTheirGroupsNames) {
    BallGroup &top = FindOrCreateGroup(String("top"), nullptr);
    BallGroup &low = FindOrCreateGroup(String("low"), &top);
    Row(2);
    BallOf(1).MakeRare().group = &low;
    GroupPlotItem &item = Add<GroupPlotItem>();
    ParseAll(item, "level 2");
    LoopbackChannel group(2, 1);
    PlotFilter::Send(0, item);
    CommSend(0, "\x02\0\0\0", 4, PacketType::Data, 0);
    GroupPlotItem::SendSlaveData(0);
    // Each record is followed by the name's packet.
    std::vector<std::string> names;
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
    for (std::size_t i = 0; i + 1 < packets.size(); ++i)
        if (packets[i].data.size() == BallPlotRecord::Bytes)
            names.emplace_back(packets[i + 1].data.begin(), packets[i + 1].data.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0].find("top"), std::string::npos);
    EXPECT_EQ(names[1].find("top"), std::string::npos) << "ball 2 has no group";
}

// Balls 1 to 5 with bonds 1-2 and 4-5: walking back from ball 5 (the spheres come in that order),
// the clusters {5, 4} and {2, 1} are numbered 1 and 2; the single ball 3 has colour and label 0.
TEST_F(GroupPlotItemsTest, BondedBallsFormNumberedClusters) {
    Row(5);
    Contact *first = Bond(1, 2);
    Bond(4, 5);
    ClusterPlotItem &item = Add<ClusterPlotItem>();
    EXPECT_EQ(Indices(item), (std::vector<int>{1, 1, 0, 2, 2}));
    EXPECT_EQ(Labels(item), (std::vector<int>{1, 1, 0, 2, 2}));

    first->Broken() = 1;
    EXPECT_EQ(Indices(item), (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(Labels(item), (std::vector<int>{1, 1, 0, 0, 0}));
    new ParallelBond(first, true);
    EXPECT_EQ(Indices(item), (std::vector<int>{1, 1, 0, 2, 2})) << "a parallel bond joins them";
    first->SetJointSet(1);
    EXPECT_EQ(Indices(item), (std::vector<int>{1, 1, 0, 0, 0})) << "not on a joint set";
}

// A ball outside the range still joins its bonded neighbours but is not drawn.
TEST_F(GroupPlotItemsTest, ABallOutsideTheRangeStillJoinsItsNeighbours) {
    Row(2);
    LoneBall(Vector3D(10, 0, 0), 0.5, 6);
    Bond(1, 6);
    Bond(6, 2);
    ClusterPlotItem &item = Add<ClusterPlotItem>();
    ParseAll(item, "range x 0 5");
    EXPECT_EQ(Labels(item), (std::vector<int>{1, 1}));
}

// A clump's ball outside the range is shown when the clump's centre is inside.
TEST_F(GroupPlotItemsTest, AClumpIsOneClusterThroughItsRange) {
    LoneBall(Vector3D(1.5, 0, 0), 0.5, 3);
    LoneBall(Vector3D(0.5, 0, 0), 0.5, 2);
    LoneBall(Vector3D(0, 0, 0), 0.5, 1);
    LoneBall(Vector3D(4, 0, 0), 0.5, 4);
    Clump *clump = new Clump(1);
    for (int id : {1, 2, 3})
        clump->AddBall(BallOf(id));
    clump->centre = Vector3D(2.0 / 3.0, 0, 0);
    ClumpPlotItem &item = Add<ClumpPlotItem>();
    ParseAll(item, "range x -1 1");
    EXPECT_EQ(Labels(item), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Indices(item), (std::vector<int>{1, 1, 1}));
    ParseAll(item, "range x 3 5");
    EXPECT_EQ(Labels(item), (std::vector<int>{0})) << "ball 4 alone";
}

// Two processes, the face at x = 5: the client's balls come with their groups' names; the master
// knows "shared" but not "only", which it draws and lists as "None".
TEST_F(GroupPlotItemsTest, AGroupKnownOnlyToAClientIsNoneOnTheMaster) {
    RemoteCallRegistry::Instance().Add(GroupPlotItem::DataCall());
    RemoteCallRegistry::Instance().NumberCalls();
    Par::State().count = 1;
    Par::State().coordinates[0] = 5.0;
    FindOrCreateGroup(String("shared"), nullptr);
    ForkedGroup processes(2, [](std::int32_t) {
        LoneBall(Vector3D(10, 0, 0), 1, 7)->MakeRare().group = &FindOrCreateGroup(String("only"), nullptr);
        LoneBall(Vector3D(12, 0, 0), 1, 8)->MakeRare().group = LookupGroup(String("shared"));
        RemoteCall::ServeLoop(0);
    });
    GroupPlotItem &item = Add<GroupPlotItem>();
    const std::vector<std::string> legend = Legend(item);
    RemoteCall::SendEnd(1);
    EXPECT_EQ(processes.Wait(), std::vector<int>{0});
    Par::Reset();
    EXPECT_EQ(legend, (std::vector<std::string>{"colour shared", "colour None"}));
}
