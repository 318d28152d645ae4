#include "modelplot/contacts/ContactPlotItem.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/FixtureWall.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

class ContactPlotItemTest : public ModelPlotFixture {
protected:
    void SetUp() override {
        ModelPlotFixture::SetUp();
        RegisterDefaultContactModels();
    }

    // Two balls of radius 1, overlapping when the gap is negative.
    Contact *Pair(double x, double gap) {
        Ball *a = LoneBall(Vector3D(x, 0, 0), 1, std::uint32_t(++ids));
        Ball *b = LoneBall(Vector3D(x + 2 + gap, 0, 0), 1, std::uint32_t(++ids));
        Contact *contact = Contact::Link(*a, *b);
        contact->Point() = Vector3D(x + 1 + gap / 2, 0, 0);
        return contact;
    }
    std::vector<std::string> Legend() {
        view.Lines().lines.clear();
        item.Draw();
        std::vector<std::string> legend;
        for (const std::string &line : view.Lines().lines)
            if (line.rfind("colour ", 0) == 0 || line == "    Model:")
                legend.push_back(line);
        return legend;
    }

    ContactPlotItem &item = Add<ContactPlotItem>();
    FixtureWall wall;
    int ids = 0;
};

std::string Entry(const char *name, const Color &colour) {
    return std::string("colour ") + name + " " + DescribeColor(colour).Text();
}

} // namespace

// A line joins the two ball centres, or the ball's centre and its mirror through the contact point
// on a wall; coloured by model, a sphere at the contact point of the scale times the mean radius.
TEST_F(ContactPlotItemTest, ContactsAreLinesOrSpheresAtTheirPoints) {
    Pair(0, -0.5);
    Ball *ball = LoneBall(Vector3D(0, 0, 5), 2, 9);
    Contact *onWall = Contact::Link(*ball, wall);
    onWall->Point() = Vector3D(0, 0, 3.5);
    onWall->NormalForce() = 1.0;
    item.BuildDisplayList();
    std::vector<const DisplayLine *> lines = Primitives<DisplayLine>(item.OwnList());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->first, Vec3f(0, 0, 0));
    EXPECT_EQ(lines[0]->second, Vec3f(1.5f, 0, 0));
    EXPECT_EQ(lines[1]->first, Vec3f(0, 0, 5));
    EXPECT_EQ(lines[1]->second, Vec3f(0, 0, 2));
    EXPECT_EQ(lines[1]->colour, item.Color(0));

    ParseAll(item, "model on");
    item.BuildDisplayList();
    const std::vector<const DisplaySphere *> spheres = Primitives<DisplaySphere>(item.OwnList());
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[0]->centre, Vec3f(0.75f, 0, 0));
    EXPECT_FLOAT_EQ(spheres[0]->radius, 0.05f);
    EXPECT_EQ(spheres[1]->centre, Vec3f(0, 0, 3.5f));
    EXPECT_FLOAT_EQ(spheres[1]->radius, 0.05f * 2);
    EXPECT_EQ(spheres[1]->id, 0);
}

// A contact that carries nothing (balls apart, no bond or model) shows only with "virtual on".
TEST_F(ContactPlotItemTest, VirtualContactsShowOnlyWhenAsked) {
    Pair(0, 0.5);
    item.BuildDisplayList();
    EXPECT_EQ(item.OwnList().Count(), 0);
    ParseAll(item, "virtual on");
    item.BuildDisplayList();
    EXPECT_EQ(item.OwnList().Count(), 1);
    EXPECT_NE(Listing(item).find(" Virtual Con.: On     Model:Off\n"), std::string::npos);
}

// Built-in models in the order met, then plug-in models, whose colours follow all the built-in
// ones as the legend shows them; a contact of mixed laws has neither and takes colour 0. Listing
// the contacts makes their model records, which changes nothing in the plot.
TEST_F(ContactPlotItemTest, TheLegendListsBuiltInModelsBeforePlugInModels) {
    ParseAll(item, "model on blue red green");
    Pair(0, -0.5);
    Pair(10, -0.5)->AttachUserModel(new RecordModel(9301, false));
    Pair(20, -0.5)->MakeRare().n_bond = 5;
    CommandLine print("");
    PrintContacts(print.command, print.console, nullptr, true);
    const std::vector<std::string> expected = {"    Model:", Entry("default:linear", item.Color(0)),
                                               Entry("default:cbond", item.Color(1)),
                                               Entry("record", item.Color(2))};
    EXPECT_EQ(Legend(), expected);
    std::vector<const DisplaySphere *> spheres = Primitives<DisplaySphere>(item.OwnList());
    ASSERT_EQ(spheres.size(), 3u);
    EXPECT_EQ(spheres[0]->colour, item.Color(0));
    EXPECT_EQ(spheres[1]->colour, item.Color(2)) << "the plug-in model's legend colour";
    EXPECT_EQ(spheres[2]->colour, item.Color(1));

    Pair(30, -0.5)->End1()->hertz = 1;
    item.SetChanged();
    EXPECT_EQ(Legend(), expected);
    spheres = Primitives<DisplaySphere>(item.OwnList());
    ASSERT_EQ(spheres.size(), 4u);
    EXPECT_EQ(spheres[3]->colour, item.Color(0)) << "mixed laws: no model";
    ContactList::Instance().Reset();
    item.SetChanged();
    EXPECT_EQ(Legend(), std::vector<std::string>{"    Model:"}) << "rebuilt at every build";
}

// Files of build 33 and older hold the model byte alone.
TEST_F(ContactPlotItemTest, OldFilesHoldNoShowVirtualByte) {
    ParseAll(item, "virtual on model on");
    std::vector<std::uint8_t> older = OlderRecord(item, 11);
    older.resize(older.size() - 2);
    for (const std::int32_t build : {33, 34}) {
        RestoredFile file(3.1f, build);
        MemoryStream stream;
        stream.Load(older);
        if (build > 33)
            stream.Load({1});
        stream.Load({1});
        ContactPlotItem restored(&view);
        restored.Restore(stream);
        EXPECT_TRUE(stream.AtEnd()) << build;
        EXPECT_EQ(restored.ShowVirtual(), build > 33);
        EXPECT_TRUE(restored.ColourByModel());
    }
}

// A client reads the filter and the show-virtual byte, then sends a 64-byte record of each contact
// it shows: the ends and the radii (a wall contact's mirrored end and the ball's radius twice).
TEST_F(ContactPlotItemTest, AClientSendsTheEndsOfEachContactItShows) {
    Pair(0, 0.5);
    Ball *ball = LoneBall(Vector3D(0, 0, 5), 2, 9);
    Contact *onWall = Contact::Link(*ball, wall);
    onWall->Point() = Vector3D(0, 0, 3.5);
    onWall->NormalForce() = 1.0;
    LoopbackChannel group(2, 1);
    PlotFilter::Send(0, item);
    const std::uint8_t showVirtual = 0;
    CommSend(0, &showVirtual, 1, PacketType::Data, 0);
    ContactPlotItem::SendSlaveData(0);
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
    ASSERT_EQ(packets.size(), 3u);
    ASSERT_EQ(packets[1].data.size(), 64u);
    FieldReader record(packets[1].data.data(), int(packets[1].data.size()));
    for (double expected : {0.0, 0.0, 5.0, 0.0, 0.0, 2.0, 2.0, 2.0})
        EXPECT_EQ(record.GetF64(), expected);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});
}
