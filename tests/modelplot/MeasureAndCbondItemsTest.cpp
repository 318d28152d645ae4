#include "modelplot/bonds/ContactBondPlotItem.h"
#include "modelplot/measures/MeasurePlotItem.h"

#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "model/partition/Par.h"
#include "modelplot/balls/BallPlotItem.h"
#include "tests/kernel/ForkedGroup.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/FixtureWall.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MeasureAndCbondItemsTest : public ModelPlotFixture {
protected:
    std::vector<std::string> Drawn(PlotItem &item) {
        view.device.log.clear();
        item.Draw();
        return view.Drawn({"Circle", "Text", "SetMode"});
    }
    std::vector<const DisplayLine *> Lines(ContactBondPlotItem &item) {
        item.BuildDisplayList();
        return Primitives<DisplayLine>(item.OwnList());
    }
    Contact *Bonded(const Vector3D &first, const Vector3D &second) {
        Ball &one = *LoneBall(first, 1, std::uint32_t(++ids));
        Ball &other = *LoneBall(second, 1, std::uint32_t(++ids));
        Contact *contact = Contact::Link(one, other);
        contact->Bonded() = 1;
        return contact;
    }

    int ids = 0;
};

} // namespace

// Each sphere a circle; with ids (the default) its id at the centre, written in merge mode.
TEST_F(MeasureAndCbondItemsTest, MeasurementSpheresAreCirclesWithTheirIds) {
    MeasurePlotItem &item = Add<MeasurePlotItem>();
    EXPECT_TRUE(item.ShowId());
    EXPECT_EQ(item.Scale(), 0.04f);
    EXPECT_TRUE(Drawn(item).empty()) << "no sphere, nothing but the legend";
    MeasureSphere *sphere = new MeasureSphere(12);
    sphere->radius = 1;
    const std::vector<std::string> drawn = Drawn(item);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].rfind("Circle", 0), 0u);
    EXPECT_EQ(drawn[1], "SetMode 2");
    EXPECT_EQ(drawn[2].rfind("Text", 0), 0u);
    EXPECT_NE(drawn[2].find(" 12"), std::string::npos);
    EXPECT_EQ(drawn[3], "SetMode 0");
    ParseAll(item, "id off");
    EXPECT_EQ(Drawn(item).size(), 1u) << "the circle alone";
}

// Files before build 236 hold the model-item fields alone; the next item reads right after it.
TEST_F(MeasureAndCbondItemsTest, OlderFilesHoldTheMeasureItemsModelFieldsAlone) {
    MeasurePlotItem &item = Add<MeasurePlotItem>();
    BallPlotItem &ball = Add<BallPlotItem>();
    ParseAll(ball, "id on");
    // The model-item fields without the wireframe and transparency, which come last.
    MemoryStream saved;
    static_cast<ModelPlotItem &>(item).ModelPlotItem::Save(saved);
    std::vector<std::uint8_t> measureBytes = saved.bytes;
    measureBytes.resize(measureBytes.size() - 5);
    const std::vector<std::uint8_t> ballBytes = OlderRecord(ball, 10);
    RestoredFile older(3.0f, 235);
    SetRestoredGates(301, 235);
    MemoryStream stream;
    stream.Load(measureBytes);
    stream.Load(ballBytes);
    MeasurePlotItem measure(&view);
    measure.Restore(stream);
    BallPlotItem next(&view);
    next.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(next.ShowId());
}

// A bond between two balls is a line between their centres; a ball-wall bond is never drawn.
TEST_F(MeasureAndCbondItemsTest, ContactBondsAreLinesBetweenTheCentres) {
    ContactBondPlotItem &item = Add<ContactBondPlotItem>();
    Contact *bond = Bonded(Vector3D(0, 0, 0), Vector3D(2, 0, 0));
    FixtureWall wall;
    Contact::Link(*LoneBall(Vector3D(5, 0, 0), 1, 9), wall)->Bonded() = 1;
    Contact::Link(*LoneBall(Vector3D(8, 0, 0), 1, 10), *LoneBall(Vector3D(10, 0, 0), 1, 11));
    const std::vector<const DisplayLine *> lines = Lines(item);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->colour, item.Color(0));
    bond->Bonded() = 0;
    EXPECT_TRUE(Lines(item).empty());
}

// Two processes, the face at x = 5: the client's bond follows the master's own.
TEST_F(MeasureAndCbondItemsTest, AGroupsMasterDrawsItsClientsBondsAfterItsOwn) {
    RemoteCallRegistry::Instance().Add(ContactBondPlotItem::DataCall());
    RemoteCallRegistry::Instance().NumberCalls();
    Par::State().count = 1;
    Par::State().coordinates[0] = 5.0;
    ForkedGroup processes(2, [this](std::int32_t) {
        Bonded(Vector3D(10, 0, 0), Vector3D(12, 0, 0));
        RemoteCall::ServeLoop(0);
    });
    ContactBondPlotItem &item = Add<ContactBondPlotItem>();
    Bonded(Vector3D(0, 0, 0), Vector3D(2, 0, 0));
    const std::vector<const DisplayLine *> lines = Lines(item);
    RemoteCall::SendEnd(1);
    EXPECT_EQ(processes.Wait(), std::vector<int>{0});
    Par::Reset();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->first, Vec3f(0, 0, 0));
    EXPECT_EQ(lines[1]->first, Vec3f(10, 0, 0));
    EXPECT_EQ(lines[1]->second, Vec3f(12, 0, 0));
}

// A change of the measurement spheres only redraws the view, the item draws from the model; a
// change of the contact bonds rebuilds the bond item's list.
TEST_F(MeasureAndCbondItemsTest, ChangesRedrawOrRebuildTheItems) {
    MeasurePlotItem &measures = Add<MeasurePlotItem>();
    ContactBondPlotItem &bonds = Add<ContactBondPlotItem>();
    measures.Draw();
    bonds.Draw();
    view.ClearRedrawNeeded();
    FireMeasures();
    EXPECT_TRUE(view.RedrawNeeded());
    EXPECT_FALSE(bonds.IsChanged());
    NotifyContactBondsChanged();
    EXPECT_TRUE(bonds.IsChanged());
}
