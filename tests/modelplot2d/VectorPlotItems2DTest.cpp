#include "modelplot2d/vectors/ContactVectorPlotItem.h"
#include "modelplot2d/vectors/VectorKinds.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/items/PlotItemPrototypes.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/CommExcept.h"
#include "model/thermal/BallThermal.h"
#include "model/thermal/ThermalPipe.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlanePlotItems.h"
#include "modelplot2d/PlotFilter2D.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plain x from 0 to 10 and y from 0 to 5.
class VectorPlotItems2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        RegisterPlanePlotItemPrototypes();
        view.TwoD();
    }

    model2d::Ball &At(double x, double y, const Vector2D &velocity = Vector2D()) {
        auto *ball = new model2d::Ball(Vector2D(x, y), 0.5, std::uint32_t(++ids), 0, 0, 1000);
        ball->velocity = velocity;
        return *ball;
    }

    template <class Item> Item &Add(Item *item) {
        view.Items().Add(item);
        return *item;
    }

    std::vector<std::string> Draws(PlotItem &item) {
        view.device.log.clear();
        item.Draw();
        return view.Drawn({"SetColor", "LineTo", "Ellipse"});
    }

    // What a client sends for a request of the mode about the kind: the master's packets first.
    std::vector<LoopbackChannel::Packet> ClientAnswer(std::uint8_t mode, std::int32_t typeId,
                                                      PlotItem &item) {
        LoopbackChannel group(2, 1);
        ClientRecords::SendByte(0, mode);
        ClientRecords::SendByte(0, 0);
        ClientRecords::SendInt(0, typeId);
        SendPlotFilter2D(0, static_cast<ModelPlotItem &>(item));
        view.Window().SendState(0);
        plot2d::ModelVectorPlotItem::SendSlaveData(0);
        return group.Packets(0);
    }

    ItemView view;
    int ids = 0;
};

} // namespace

TEST_F(VectorPlotItems2DTest, AnswerAsItemsOfThePlane) {
    auto &velocity = Add(new plot2d::VelocityPlotItem(&view));
    auto &temperature = Add(new plot2d::TemperaturePlotItem(&view));
    auto &power = Add(new plot2d::PowerPlotItem(&view));
    for (VectorPlotItem *item : std::initializer_list<VectorPlotItem *>{&velocity, &temperature, &power}) {
        EXPECT_EQ(item->Dimension(), 2);
        EXPECT_TRUE(item->HasScale());
        EXPECT_TRUE(item->HasMaximum());
        EXPECT_FALSE(item->HasTransparency());
        EXPECT_FALSE(item->HasWireframe());
    }
    EXPECT_TRUE(velocity.HasRange());
    EXPECT_FALSE(velocity.HasCuttingPlane());
    EXPECT_FALSE(temperature.HasRange());
    EXPECT_FALSE(power.HasRange());
    EXPECT_TRUE(power.HasCuttingPlane());
    EXPECT_TRUE(velocity.Walls());
    EXPECT_FALSE(velocity.Disc());
    EXPECT_TRUE(temperature.Disc());
    EXPECT_FALSE(temperature.Walls());
}

// Only disks whose centres lie in the visible rectangle count and are drawn, even when the arrow of
// one outside would reach in.
TEST_F(VectorPlotItems2DTest, OnlyDisksInsideTheRectangleSetTheMaximumAndAreDrawn) {
    auto &item = Add(new plot2d::VelocityPlotItem(&view));
    At(5, 2.5, Vector2D(1, 0));
    At(10, 5, Vector2D(0, 2));
    At(10.5, 2.5, Vector2D(-9, 0));
    EXPECT_EQ(item.FindMaximum(), 2.0f);
    EXPECT_EQ(Draws(item).size(), 7u) << "the colour, and two arrows of a shaft and two barbs";
    EXPECT_EQ(item.Largest(), 2.0f);
}

// A disc of the x component: positive in colour 0, zero and negative in colour 1.
TEST_F(VectorPlotItems2DTest, DiscsOfZeroOrLessTakeColourOne) {
    auto &item = Add(new plot2d::TemperaturePlotItem(&view));
    ParseAll(item, "red blue");
    model2d::Ball &ball = At(5, 2.5);
    auto *thermal = new BallThermal;
    ball.thermal = thermal;
    for (const double t : {5.0, 0.0, -2.0}) {
        thermal->temperature = t;
        ParseAll(item, "maximum 5");
        view.device.log.clear();
        item.Draw();
        EXPECT_EQ(view.Drawn({"SetColor"}).back(), t > 0 ? "SetColor 255" : "SetColor 16711680") << t;
    }
    ball.thermal = nullptr;
    delete thermal;
}

// The two numbers, their title and their 8 bytes after the base; an item from the prototype (0, 0)
// draws nothing; an index beyond the disk's extra values raises.
TEST_F(VectorPlotItems2DTest, ExtraVectorsNameTheirTwoNumbersAndAreSavedAfterTheBase) {
    CommandLine line("extra 2 5");
    int position = 0;
    std::unique_ptr<PlotItem> made = PlotItemPrototypes::Instance()
                                         .Find(plot2d::ExtraVectorPlotItem::Type)
                                         ->CreateFromKeyword(line.command, &position, &view);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->Name().Text()), "Extra Variables (2,5)");
    MemoryStream stream;
    made->Save(stream);
    MemoryStream base;
    plot2d::VelocityPlotItem(&view).Save(base);
    EXPECT_EQ(stream.bytes.size(), base.bytes.size() + 8);
    plot2d::ExtraVectorPlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(std::string(restored.Name().Text()), "Extra Variables (2,5)");
    EXPECT_FALSE(static_cast<plot2d::ExtraVectorPlotItem &>(*made).Walls());

    At(5, 2.5);
    plot2d::ExtraVectorPlotItem blank(&view);
    EXPECT_EQ(blank.FindMaximum(), 0.0f);
    EXPECT_THROW(restored.FindMaximum(), TVRExcept) << "a disk without extra values";
}

// A client answers a maximum with one float and a draw with its points and vectors of two floats;
// the extra kind and an id of no vector kind raise as soon as the id is read.
TEST_F(VectorPlotItems2DTest, AClientServesTheVectorKindsItKnows) {
    auto &item = Add(new plot2d::VelocityPlotItem(&view));
    At(5, 2.5, Vector2D(3, 4));
    std::vector<LoopbackChannel::Packet> packets = ClientAnswer(1, plot2d::VelocityPlotItem::Type, item);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(FieldReader(packets[0].data.data(), 4).GetF32(), 5.0f);

    packets = ClientAnswer(2, plot2d::VelocityPlotItem::Type, item);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{1});
    ASSERT_EQ(packets[2].data.size(), 8u);
    FieldReader value(packets[2].data.data(), 8);
    EXPECT_EQ(value.GetF32(), 3.0f);
    EXPECT_EQ(value.GetF32(), 4.0f);
    EXPECT_EQ(packets[3].data, std::vector<std::uint8_t>{0});

    try {
        ClientAnswer(1, plot2d::ExtraVectorPlotItem::Type, item);
        ADD_FAILURE() << "no error";
    } catch (const TVRExcept &error) {
        EXPECT_STREQ(LastErrorText(), "Cannot plot extra vectors in parallel mode");
    }
    EXPECT_THROW(ClientAnswer(1, plot2d::PowerPlotItem::Type, item), IDCommExcept) << "no vector kind";
    EXPECT_THROW(ClientAnswer(1, 100, item), IDCommExcept);
}

// The heat flow through an active pipe along the contact's normal; none through a pipe that is off.
TEST_F(VectorPlotItems2DTest, ThePowerItemTakesTheFlowThroughActivePipes) {
    auto &item = Add(new plot2d::PowerPlotItem(&view));
    model2d::Ball &hot = At(2, 2.5);
    model2d::Ball &cold = At(20, 2.5);
    model2d::Contact &contact = *model2d::Contact::Link(hot, cold);
    cold.position = Vector2D(4, 2.5);
    contact.point = Vector2D(3, 2.5);
    contact.normal = Vector2D(1, 0);
    hot.thermal = new BallThermal;
    hot.thermal->temperature = 5;
    cold.thermal = new BallThermal;
    cold.thermal->temperature = 1;
    contact.MakeRare().thermalPipe = new ThermalPipe{0.5, 0};
    EXPECT_EQ(item.ContactVector(contact), Vector2D());
    contact.MakeRare().thermalPipe->active = 1;
    EXPECT_EQ(item.ContactVector(contact), Vector2D(4, 0)) << "(5 - 1) / (2 x 0.5)";
    EXPECT_EQ(item.FindMaximum(), 4.0f);
}
