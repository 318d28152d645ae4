#include "modelplot/vectors/ContactVectorPlotItem.h"
#include "modelplot/vectors/VectorKinds.h"

#include "graph/items/PlotItemPrototypes.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/CommExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/thermal/BallThermal.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"
#include "modelplot/ModelPlotItems.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

// Plain x from 0 to 10 and y from 0 to 5.
class VectorPlotItemsTest : public ModelPlotFixture {
protected:
    VectorPlotItemsTest() { view.TwoD(); }
    void SetUp() override {
        ModelPlotFixture::SetUp();
        RegisterModelPlotItemPrototypes();
    }

    Ball *At(double x, double y, const Vector3D &velocity = Vector3D()) {
        Ball *ball = LoneBall(Vector3D(x, y, 0), 0.5, std::uint32_t(++ids));
        ball->Velocity() = velocity;
        return ball;
    }
    // What a client sends for a request of the mode about the kind: the master's packets first.
    std::vector<LoopbackChannel::Packet> ClientAnswer(std::uint8_t mode, std::int32_t typeId,
                                                      PlotItem &item) {
        LoopbackChannel group(2, 1);
        ClientRecords::SendByte(0, mode);
        ClientRecords::SendByte(0, 0);
        ClientRecords::SendInt(0, typeId);
        PlotFilter::Send(0, static_cast<ModelPlotItem &>(item));
        view.Window().SendState(0);
        ModelVectorPlotItem::SendSlaveData(0);
        return group.Packets(0);
    }

    int ids = 0;
};

} // namespace

// Only balls whose centres the window shows count and are drawn, its edges included.
TEST_F(VectorPlotItemsTest, OnlyBallsTheWindowShowsSetTheMaximumAndAreDrawn) {
    auto &item = Add<VelocityPlotItem>();
    At(5, 2.5, Vector3D(1, 0, 0));
    At(10, 5, Vector3D(0, 2, 0));
    At(12, 2.5, Vector3D(9, 0, 0));
    EXPECT_EQ(item.FindMaximum(), 2.0f);
    view.device.log.clear();
    item.Draw();
    EXPECT_EQ(item.Largest(), 2.0f) << "the ball outside is not drawn";
    EXPECT_EQ(view.Drawn({"LineTo"}).size(), 6u) << "two arrows of a shaft and two barbs";
}

// Positive values in colour 0, zero and negative ones in colour 1; a ball without a thermal
// record has the value 0, also for an item made without the thermal model's keyword check.
TEST_F(VectorPlotItemsTest, ScalarDiscsTakeTheColourOfTheirSign) {
    ASSERT_EQ(CurrentThermalModel(), nullptr);
    PlotItem *prototype = PlotItemPrototypes::Instance().Find(TemperaturePlotItem::Type);
    ASSERT_NE(prototype, nullptr);
    std::unique_ptr<PlotItem> made = prototype->CreateDefault(&view);
    auto &item = static_cast<TemperaturePlotItem &>(*made);
    ParseAll(item, "red blue");
    At(5, 2.5);
    EXPECT_EQ(item.FindMaximum(), 0.0f);
    EXPECT_EQ(item.BallValue(*BallList::Instance().First()), Vector3D());
    Ball &ball = *BallList::Instance().First();
    auto *thermal = new BallThermal;
    ball.thermal = thermal;
    for (const double t : {5.0, -2.0}) {
        thermal->temperature = t;
        view.device.log.clear();
        item.Draw();
        EXPECT_EQ(item.Largest(), float(std::fabs(t)));
        EXPECT_EQ(view.Drawn({"SetColor"}).back(), t > 0 ? "SetColor 255" : "SetColor 16711680") << t;
    }
    ball.thermal = nullptr;
    delete thermal;
}

// The extra numbers, their title and their save; an item made from the prototype (0, 0, 0) draws
// nothing and reads no extra value.
TEST_F(VectorPlotItemsTest, ExtraVectorsNameTheirNumbersAndAreSavedAfterTheBase) {
    ExtraVectorPlotItem item(&view, false, 1, 2, 3);
    EXPECT_EQ(std::string(item.Name().Text()), "Extra Variables (1,2,3)");
    MemoryStream stream;
    item.Save(stream);
    ExtraVectorPlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(std::string(restored.Name().Text()), "Extra Variables (1,2,3)");

    At(5, 2.5);
    std::unique_ptr<PlotItem> unset =
        PlotItemPrototypes::Instance().Find(ExtraVectorPlotItem::Type)->CreateDefault(&view);
    auto &blank = static_cast<ExtraVectorPlotItem &>(*unset);
    EXPECT_EQ(blank.FindMaximum(), 0.0f);
    EXPECT_NO_THROW(blank.DrawVectors());
    EXPECT_THROW(item.FindMaximum(), TVRExcept) << "a ball without extra values";
}

// A client answers a maximum request with one float, a draw request with its points and values;
// the extra kind and kinds it does not serve raise as soon as the type id is read.
TEST_F(VectorPlotItemsTest, AClientServesTheVectorKindsItKnows) {
    auto &item = Add<VelocityPlotItem>();
    At(5, 2.5, Vector3D(3, 4, 0));
    std::vector<LoopbackChannel::Packet> packets = ClientAnswer(1, VelocityPlotItem::Type, item);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(FieldReader(packets[0].data.data(), 4).GetF32(), 5.0f);

    packets = ClientAnswer(2, VelocityPlotItem::Type, item);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{1});
    FieldReader value(packets[2].data.data(), 12);
    for (float expected : {3.0f, 4.0f, 0.0f})
        EXPECT_EQ(value.GetF32(), expected);
    EXPECT_EQ(packets[3].data, std::vector<std::uint8_t>{0});

    EXPECT_THROW(ClientAnswer(1, ExtraVectorPlotItem::Type, item), TVRExcept);
    EXPECT_THROW(ClientAnswer(1, 100, item), IDCommExcept);
}

// The heat flow through an active pipe along the contact's normal, at the contact point; a
// contact whose pipe is off has none.
TEST_F(VectorPlotItemsTest, ThePowerItemTakesTheFlowThroughActivePipes) {
    PowerPlotItem &item = Add<PowerPlotItem>();
    Ball *hot = LoneBall(Vector3D(2, 2.5, 0), 1, 1);
    Ball *cold = LoneBall(Vector3D(4, 2.5, 0), 1, 2);
    Contact *contact = Contact::Link(*hot, *cold);
    contact->Point() = Vector3D(3, 2.5, 0);
    contact->Normal() = Vector3D(1, 0, 0);
    hot->thermal = new BallThermal;
    hot->thermal->temperature = 5;
    cold->thermal = new BallThermal;
    cold->thermal->temperature = 1;
    contact->MakeRare().thermalPipe = new ThermalPipe{0.5, 0};
    EXPECT_EQ(item.ContactValue(*contact), Vector3D());
    contact->MakeRare().thermalPipe->active = 1;
    EXPECT_EQ(item.ContactValue(*contact), Vector3D(4, 0, 0)) << "(5 - 1) / (2 x 0.5)";
    EXPECT_EQ(item.FindMaximum(), 4.0f);
}
