#include "apps/ComPlotSender.h"

#include "kernel/app/PlotClient.h"
#include "kernel/console/Console.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/measures/MeasureSphere.h"
#include "model/space/CellSpace.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/axial/SpiralWall.h"
#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/bonds/BondPlotItem.h"
#include "modelplot/bonds/ContactBondPlotItem.h"
#include "modelplot/cells/CellPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"
#include "modelplot/forces/ContactForcePlotItem.h"
#include "modelplot/groups/ClusterPlotItem.h"
#include "modelplot/measures/MeasurePlotItem.h"
#include "modelplot/vectors/VectorKinds.h"
#include "modelplot/walls/WallPlotItem.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/model/WallLine.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// What the model's plot items send an attached automation client in place of drawing.
namespace {

// Writes down every picture of a model item: its slot in the client's table, where its handles
// are, its header and arrays, and its primitives as doubles (one zeroed primitive when none).
class RecordingClient : public PlotClient {
public:
    struct Picture {
        int slot;
        const PlotHandles *handles;
        ModelItemHeader header;
        std::string name;
        std::vector<std::int32_t> faceEnds, ids, indices;
        std::int32_t count;
        std::vector<double> values;
    };

    std::int32_t SendBalls(PlotHandles *h, const ModelItemHeader &m, const GeometryCircle *p,
                           std::int32_t n) override {
        return Record(7, h, m, p, n);
    }
    std::int32_t SendBars(PlotHandles *h, const ModelItemHeader &m, const GeometryBar *p,
                          std::int32_t n) override {
        return Record(9, h, m, p, n);
    }
    std::int32_t SendCylinderWalls(PlotHandles *h, const ModelItemHeader &m, const GeometryCone *p,
                                   std::int32_t n) override {
        return Record(10, h, m, p, n);
    }
    std::int32_t SendSpiralWalls(PlotHandles *h, const ModelItemHeader &m, const GeometrySpiral *p,
                                 std::int32_t n) override {
        return Record(11, h, m, p, n);
    }
    std::int32_t SendContactPoints(PlotHandles *h, const ModelItemHeader &m, const GeometryVertex *p,
                                   std::int32_t n) override {
        return Record(12, h, m, p, n);
    }
    std::int32_t SendArrows(PlotHandles *h, const ModelItemHeader &m, const GeometryVertex *p,
                            std::int32_t n) override {
        return Record(13, h, m, p, n);
    }
    std::int32_t SendContactLines(PlotHandles *h, const ModelItemHeader &m, const GeometryVertex *p,
                                  std::int32_t n) override {
        return Record(14, h, m, p, n);
    }
    std::int32_t SendFlatWalls(PlotHandles *h, const ModelItemHeader &m, const GeometryVertex *p,
                               std::int32_t n) override {
        return Record(15, h, m, p, n);
    }
    std::int32_t SendItem(PlotHandles *, const ItemRecord &item) override {
        items.push_back(item.name);
        return 0;
    }

    std::vector<Picture> pictures;
    std::vector<std::string> items;
    std::int32_t answer = 0;

private:
    static std::vector<std::int32_t> Copy(const std::int32_t *values, std::int32_t count) {
        return count > 0 ? std::vector<std::int32_t>(values, values + count) : std::vector<std::int32_t>();
    }
    template <class Primitive>
    std::int32_t Record(int slot, const PlotHandles *handles, const ModelItemHeader &header,
                        const Primitive *primitives, std::int32_t count) {
        std::vector<double> values(std::size_t(std::max(count, 1)) * sizeof(Primitive) / sizeof(double));
        std::memcpy(values.data(), primitives, values.size() * sizeof(double));
        pictures.push_back({slot, handles, header, header.name, Copy(header.faceEnds, header.faceEndCount),
                            Copy(header.ids, header.idCount), Copy(header.indices, header.indexCount), count,
                            values});
        return answer;
    }
};

std::ptrdiff_t Offset(const RecordingClient::Picture &picture, const RecordingClient::Picture &first) {
    return reinterpret_cast<const char *>(picture.handles) - reinterpret_cast<const char *>(first.handles);
}

class ModelItemSendTest : public ModelPlotFixture {
protected:
    void SetUp() override {
        ModelPlotFixture::SetUp();
        RegisterDefaultContactModels();
    }

    // The item's pictures alone, as the view's first item.
    std::vector<RecordingClient::Picture> Sent(PlotItem &item, std::int32_t expected = 0) {
        client.pictures.clear();
        EXPECT_EQ(item.SendToClient(client, 1, 1), expected);
        return client.pictures;
    }
    // Two balls of the radius, overlapping, in contact at the middle, with the normal force.
    Contact *Pair(const Vector3D &first, const Vector3D &second, double radius, double normal = 0.0) {
        Ball *a = LoneBall(first, radius, std::uint32_t(++ids));
        Ball *b = LoneBall(second, radius, std::uint32_t(++ids));
        Contact *contact = Contact::Link(*a, *b);
        contact->Point() = (first + second) * 0.5;
        contact->NormalForce() = normal;
        return contact;
    }

    RecordingClient client;
    int ids = 0;
};

} // namespace

// Three balls as 32-byte spheres with their ids and colour attributes; ids and shading set the flags
// (91 with both, 27 unshaded), the item its number and the value 1.
TEST_F(ModelItemSendTest, BallsAreSpheresWithTheirIdsAndColourIndices) {
    BallPlotItem &item = Add<BallPlotItem>();
    ParseAll(item, "id on");
    // The list holds the newest ball first.
    const Vector3D centres[] = {Vector3D(0, 3, 0), Vector3D(3, 0, 0), Vector3D(0, 0, 0)};
    for (int i = 0; i < 3; ++i)
        LoneBall(centres[i], 1, std::uint32_t(3 - i))->color = std::uint8_t(2 - i);
    std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    const RecordingClient::Picture balls = sent[0];
    EXPECT_EQ(balls.slot, 7);
    EXPECT_EQ(balls.count, 3);
    EXPECT_EQ(balls.values, (std::vector<double>{0, 0, 0, 1, 3, 0, 0, 1, 0, 3, 0, 1}));
    EXPECT_EQ(balls.ids, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(balls.indices, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(balls.header.flags, 91);
    EXPECT_EQ(balls.header.item, 1);
    EXPECT_EQ(balls.header.view, 1);
    EXPECT_EQ(balls.header.value, 1.0);
    EXPECT_EQ(balls.name, "Ball");
    EXPECT_EQ(balls.header.colorCount, item.ColorCount());

    ParseAll(item, "shade off");
    sent = Sent(item);
    EXPECT_EQ(sent[0].header.flags, 27);
    EXPECT_EQ(sent[0].handles, balls.handles) << "one handle entry";
    EXPECT_TRUE(item.IsChanged()) << "the display list is built again at the next draw";
}

// Each kind of wall has its own handle entry; a flat wall sends its faces' corners with the running
// count after each face. Without walls the flat walls' picture goes once, empty.
TEST_F(ModelItemSendTest, WallsAreSentByKindEachWithItsOwnHandles) {
    WallPlotItem &item = Add<WallPlotItem>();
    std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 15);
    EXPECT_EQ(sent[0].count, 0);
    EXPECT_EQ(sent[0].values, std::vector<double>(3, 0.0));

    WallLine<CylinderWall>("type cylinder id 2 end1 0 0 0 end2 0 0 4 rad 1 0.5", 2);
    WallLine<SpiralWall>("type spiral id 3 end1 0 0 0 end2 0 0 2 radin 0.2 radout 1 pitch 1", 3);
    // The face list holds the newer face first.
    WallLine("id 4 face 0 0 5 1 0 5 1 1 5 0 1 5", 4);
    WallLine("id 4 face 0 0 0 1 0 0 0 1 0", 4);
    sent = Sent(item);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].slot, 10);
    EXPECT_EQ(sent[1].slot, 11);
    EXPECT_EQ(sent[2].slot, 15);
    EXPECT_EQ(Offset(sent[1], sent[0]), 8);
    EXPECT_EQ(Offset(sent[2], sent[0]), 16);
    EXPECT_EQ(sent[0].values, (std::vector<double>{0, 0, 0, 0, 0, 4, 1, 0.5}));
    EXPECT_EQ(sent[0].ids, std::vector<std::int32_t>{2});
    EXPECT_EQ(sent[1].count, 1);
    EXPECT_EQ(std::vector<double>(sent[1].values.begin(), sent[1].values.begin() + 9),
              (std::vector<double>{0, 0, 0, 0, 0, 2, 0.2, 1, 1}));
    EXPECT_EQ(sent[2].count, 7);
    EXPECT_EQ(sent[2].faceEnds, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(sent[2].ids, (std::vector<std::int32_t>{4, 4}));
    EXPECT_EQ(sent[2].indices, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(std::vector<double>(sent[2].values.begin() + 9, sent[2].values.begin() + 12),
              (std::vector<double>{0, 0, 5}));

    client.answer = 1;
    EXPECT_EQ(Sent(item, PlotClient::Failed).size(), 3u) << "every kind is still sent";
}

// A contact is a line of its two ends with the fixed flags (541 with a slice plane) or, coloured by
// model, its contact point in the second handle entry.
TEST_F(ModelItemSendTest, ContactsAreLinesOrByModelTheirPoints) {
    ContactPlotItem &item = Add<ContactPlotItem>();
    Pair(Vector3D(0, 0, 0), Vector3D(1.5, 0, 0), 1);
    std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    const RecordingClient::Picture lines = sent[0];
    EXPECT_EQ(lines.slot, 14);
    EXPECT_EQ(lines.count, 2);
    EXPECT_EQ(lines.values, (std::vector<double>{0, 0, 0, 1.5, 0, 0}));
    EXPECT_EQ(lines.header.flags, 29);
    EXPECT_TRUE(lines.ids.empty());

    ParseAll(item, "plane on plane slice");
    EXPECT_EQ(Sent(item)[0].header.flags, 541);
    ParseAll(item, "plane off model on");
    sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 12);
    EXPECT_EQ(Offset(sent[0], lines), 8);
    EXPECT_EQ(sent[0].values, (std::vector<double>{0.75, 0, 0}));

    client.answer = 1;
    EXPECT_EQ(Sent(item, PlotClient::Failed).size(), 1u);
}

// A contact the client refuses is named on the console; the view's next item is still sent.
TEST_F(ModelItemSendTest, ARefusedItemIsNamedAndTheNextOneIsStillSent) {
    Add<ContactPlotItem>();
    Add<BallPlotItem>();
    Pair(Vector3D(0, 0, 0), Vector3D(1.5, 0, 0), 1);
    client.answer = 1;
    RecordingTerminal terminal;
    Console console(&terminal);
    ComPlotSender(client).SendView(view, &console);
    EXPECT_EQ(terminal.output, "+++ failed to send Contact\n+++ failed to send Ball\n");
    ASSERT_EQ(client.pictures.size(), 2u);
    EXPECT_EQ(client.pictures[1].slot, 7);
    EXPECT_EQ(client.pictures[1].header.item, 2);
}

// Arrows as tail and head with the longest arrow as the value; a ball at rest sends none, and with
// none at all the count is 0 and the value -1.
TEST_F(ModelItemSendTest, VelocitiesAreArrowsWithTheLongestAsTheValue) {
    view.TwoD();
    VelocityPlotItem &item = Add<VelocityPlotItem>();
    LoneBall(Vector3D(5, 2.5, 0), 0.5, 1);
    LoneBall(Vector3D(2, 2, 0), 0.5, 2);
    std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 13);
    EXPECT_EQ(sent[0].count, 0);
    EXPECT_EQ(sent[0].header.value, -1.0);
    EXPECT_EQ(sent[0].header.flags, 29);

    BallList::Instance().First()->Velocity() = Vector3D(0, 2, 0);
    sent = Sent(item);
    EXPECT_EQ(sent[0].count, 2);
    EXPECT_EQ(sent[0].header.value, 2.0);
    BallList::Next(BallList::Instance().First())->Velocity() = Vector3D(1, 0, 0);
    sent = Sent(item);
    EXPECT_EQ(sent[0].count, 4);
    EXPECT_EQ(sent[0].values, (std::vector<double>{2, 2, 0, 2, 4, 0, 5, 2.5, 0, 6, 2.5, 0}));
    EXPECT_EQ(sent[0].header.value, 2.0);
}

// One bar a loaded contact, its magnitude and a tension flag; the value is the maximum, found or
// fixed.
TEST_F(ModelItemSendTest, ForcesAreBarsWithTensionFlagsAndTheMaximum) {
    view.TwoD();
    ContactForcePlotItem &item = Add<ContactForcePlotItem>();
    Pair(Vector3D(1, 1, 0), Vector3D(3, 1, 0), 1, 3.0);
    Pair(Vector3D(5, 2, 0), Vector3D(7, 2, 0), 1, -4.0);
    Pair(Vector3D(5, 4, 0), Vector3D(7, 4, 0), 1);
    std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 9);
    EXPECT_EQ(sent[0].count, 2) << "the unloaded contact is left out";
    // The bar of the stretched contact points back along its normal.
    EXPECT_EQ(sent[0].values, (std::vector<double>{1, 1, 0, 3, 1, 0, 3, 7, 2, 0, 5, 2, 0, 4}));
    EXPECT_EQ(sent[0].indices, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(sent[0].header.value, 4.0);
    EXPECT_EQ(sent[0].header.flags, 89);

    ParseAll(item, "maximum 5");
    EXPECT_EQ(Sent(item)[0].header.value, 5.0);
}

// A parallel bond between two balls: both centres and the bond's radius, from the smaller ball.
TEST_F(ModelItemSendTest, ParallelBondsAreBarsOfTheirCentresAndRadius) {
    BondPlotItem &item = Add<BondPlotItem>();
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1, 1);
    Ball *b = LoneBall(Vector3D(1.5, 0, 0), 0.5, 2);
    Contact *contact = Contact::Link(*a, *b);
    contact->Point() = Vector3D(1, 0, 0);
    new ParallelBond(contact, true);
    contact->GetParallelBond()->radiusMultiplier = 0.8;
    const std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 9);
    EXPECT_EQ(sent[0].values, (std::vector<double>{0, 0, 0, 1.5, 0, 0, 0.4}));
}

// The cluster item's own spheres, in the order of its scan (balls 5 to 1), with the balls' ids and
// the cluster numbers.
TEST_F(ModelItemSendTest, ClustersAreSpheresWithTheirNumbers) {
    ClusterPlotItem &item = Add<ClusterPlotItem>();
    EXPECT_EQ(Sent(item)[0].count, 0);
    std::vector<Ball *> balls(6);
    for (int id = 5; id >= 1; --id)
        balls[std::size_t(id)] = LoneBall(Vector3D(id, 0, 0), 0.5, std::uint32_t(id));
    Contact::Link(*balls[1], *balls[2])->Bonded() = 1;
    Contact::Link(*balls[4], *balls[5])->Bonded() = 1;
    const std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 7);
    EXPECT_EQ(sent[0].count, 5);
    EXPECT_EQ(sent[0].ids, (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(sent[0].indices, (std::vector<std::int32_t>{1, 1, 0, 2, 2}));
    EXPECT_EQ(std::vector<double>(sent[0].values.begin(), sent[0].values.begin() + 4),
              (std::vector<double>{5, 0, 0, 0.5}));
}

// A contact bond as the two centres, with the fixed flags; measurement spheres with their ids and
// no colour indices.
TEST_F(ModelItemSendTest, ContactBondsAreTwoPointsAndMeasuresSpheresWithIds) {
    ContactBondPlotItem &bonds = Add<ContactBondPlotItem>();
    Pair(Vector3D(0, 0, 0), Vector3D(2, 0, 0), 1)->Bonded() = 1;
    std::vector<RecordingClient::Picture> sent = Sent(bonds);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 12);
    EXPECT_EQ(sent[0].header.flags, 29);
    EXPECT_EQ(sent[0].values, (std::vector<double>{0, 0, 0, 2, 0, 0}));

    MeasurePlotItem &measures = Add<MeasurePlotItem>();
    MeasureSphere *sphere = new MeasureSphere(4);
    sphere->position = Vector3D(1, 2, 3);
    sphere->radius = 0.5;
    sent = Sent(measures);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 7);
    EXPECT_EQ(sent[0].ids, std::vector<std::int32_t>{4});
    EXPECT_TRUE(sent[0].indices.empty());
    EXPECT_EQ(sent[0].values, (std::vector<double>{1, 2, 3, 0.5}));
    EXPECT_EQ(sent[0].header.flags, 91) << "ids on, shaded";
}

// The cell space's planes as lines over its whole box, two points a line: (nx + 1)(ny + 1) along z
// first, from the lower corner.
TEST_F(ModelItemSendTest, TheCellGridIsItsPlanesLines) {
    CellPlotItem &item = Add<CellPlotItem>();
    LoneBall(Vector3D(0, 0, 0), 1, 1);
    LoneBall(Vector3D(4, 2, 1), 1, 2);
    CellSpace::Instance().RemapAll();
    const CellGrid &grid = CellSpace::Instance().Grid();
    const std::vector<RecordingClient::Picture> sent = Sent(item);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 12);
    EXPECT_EQ(sent[0].header.flags, 29);
    EXPECT_EQ(sent[0].header.colorCount, 1);
    const int lines =
        (grid.nx + 1) * (grid.ny + 1) + (grid.nx + 1) * (grid.nz + 1) + (grid.nz + 1) * (grid.ny + 1);
    EXPECT_EQ(sent[0].count, 2 * lines);
    EXPECT_EQ(std::vector<double>(sent[0].values.begin(), sent[0].values.begin() + 6),
              (std::vector<double>{grid.low.x, grid.low.y, grid.low.z, grid.low.x, grid.low.y, grid.high.z}));
}
