#include "modelplot2d/fluid/FluidPlotItems2D.h"
#include "modelplot2d/fluid/FluidScalarPlotItem.h"

#include "fluid/FluidCommand.h"
#include "fluid/FluidModelOf.h"
#include "fluid/FluidState.h"
#include "fluid/plane/FluidModel2D.h"
#include "graph/display/DrawItems2D.h"
#include "graph/style/NamedColors.h"
#include "kernel/commands/ConfigFlags.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model2d/Dim2.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The plane's fluid, set up through the FLUID command as grn2d runs it.
class FluidPlotItems2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        FluidSetupDone = FluidGridReady = false;
        FluidMode = 1;
        SetFluidModelMaker(&NewFluidModel2D);
    }
    void TearDown() override {
        delete ModelState::Instance().fluidModel;
        ModelState::Instance().fluidModel = nullptr;
        FluidSetupDone = FluidGridReady = false;
        FluidMode = 0;
        PlaneFixture::TearDown();
    }
    static void Fluid(const std::string &line) {
        CommandLine input(("fluid " + line).c_str());
        input.command.Skip();
        CmdFluid(input.command, input.console);
    }
    static FluidModelOf<Dim2> &Model() {
        return *dynamic_cast<FluidModelOf<Dim2> *>(ModelState::Instance().fluidModel);
    }

    ItemView view;
};

} // namespace

// A 3 x 2 grid with one nonactive cell: 6 lines across and 5 up in the plane's list, then the
// nonactive cell's 4 edges in the item's second colour; an arrow of each interior cell's mean
// velocity in the plane.
TEST_F(FluidPlotItems2DTest, TheGridAndTheArrowsAreDrawnInThePlane) {
    Fluid("model 0 3 0 2 size 3 2 property density 1000 viscosity 1e-3");
    Fluid("boundary nonactive at 1 1");
    Model().Setup();
    auto *cells = new plot2d::FluidCellPlotItem(&view);
    view.Items().Add(cells);
    EXPECT_EQ(cells->Dimension(), 2);
    EXPECT_FALSE(cells->HasCuttingPlane());
    cells->BuildDisplayList();
    ASSERT_EQ(cells->OwnList().Count(), 15);
    int nonactive = 0;
    for (int i = 0; i < 15; ++i) {
        const auto *line = dynamic_cast<const DrawLine2D *>(&cells->OwnList().At(i));
        ASSERT_NE(line, nullptr);
        nonactive += line->colour == cells->Color(1) ? 1 : 0;
    }
    EXPECT_EQ(nonactive, 4);
    EXPECT_FALSE(cells->RebuildPending());

    for (auto &cell : Model().cells)
        cell.velocity = Vector2D(3, 4);
    auto *arrows = new plot2d::FluidVelocityPlotItem(&view);
    view.Items().Add(arrows);
    EXPECT_EQ(arrows->Dimension(), 2);
    EXPECT_EQ(arrows->FindMaximum(), 5.0f);
    arrows->DrawVectors();
    EXPECT_EQ(arrows->Largest(), 5.0f);
}

// The two default colours, green to yellow, over the porosity's 0 .. 1: bins -1 .. 10 between the
// breakpoints -1 and 11; a value's colour t of the way along from its bin, t = (bin + 1) / 12.
TEST(FluidColourScaleTest, APorositysColourIsInterpolatedFromItsBin) {
    const plot2d::FluidColourScale scale(
        0, 1, {NamedColors::At(NamedColors::Green), NamedColors::At(NamedColors::Yellow)});
    EXPECT_EQ(scale.Lowest(), -1);
    EXPECT_EQ(scale.Highest(), 11);
    EXPECT_EQ(scale.Breakpoints(), (std::vector<std::int64_t>{-1, 11}));
    struct Case {
        double value;
        std::int64_t bin;
        std::uint8_t red;
    };
    for (const Case &c : {Case{0, -1, 0}, Case{0.3, 2, 63}, Case{0.5, 4, 106}, Case{1, 9, 212}}) {
        EXPECT_EQ(scale.Bin(c.value), c.bin) << c.value;
        const Color colour = scale.ColourOf(c.value);
        EXPECT_EQ(colour.red, c.red) << c.value;
        EXPECT_EQ(colour.green, 255) << c.value;
        EXPECT_EQ(colour.blue, 0) << c.value;
    }
}

// One colour paints every value; values beyond the range, not finite or huge take its ends without
// leaving the scale; the grey byte is interpolated with the others.
TEST(FluidColourScaleTest, ScalesOfOneColourHugeValuesAndGreyHoldTogether) {
    Color dark, light;
    dark.Set(0, 0, 0, 0);
    light.Set(255, 255, 255, 240);
    const plot2d::FluidColourScale single(0, 1, {light});
    EXPECT_EQ(single.ColourOf(0.5), light);

    const plot2d::FluidColourScale grey(0, 1, {dark, light});
    EXPECT_EQ(grey.ColourOf(1).gray, 200) << "10 / 12 of 240";
    EXPECT_EQ(grey.ColourOf(std::nan("")), grey.ColourOf(0));
    EXPECT_EQ(grey.ColourOf(7), grey.ColourOf(1));

    const plot2d::FluidColourScale wide(-1e300, std::numeric_limits<double>::infinity(), {dark, light});
    EXPECT_EQ(wide.ColourOf(-std::numeric_limits<double>::infinity()), dark);
    EXPECT_EQ(wide.ColourOf(1e300).red, 255);
    EXPECT_EQ(wide.Breakpoints().front(), wide.Lowest());
    EXPECT_LT(wide.Lowest(), wide.Highest());
}

// Porosity over a 3 x 2 grid: one rectangle per interior cell, x outer, each a cell across, green to
// yellow; nothing but the caption before the grid is allocated. Pressure, yellow to red, over cells at
// 0 and 1 takes its range from them; all at 0, every cell is yellow.
TEST_F(FluidPlotItems2DTest, TheFluidMapsPaintEachInteriorCellInTheColourOfItsValue) {
    auto *porosity = new plot2d::FluidPorosityPlotItem(&view);
    auto *pressure = new plot2d::FluidPressurePlotItem(&view);
    view.Items().Add(porosity);
    view.Items().Add(pressure);
    porosity->BuildDisplayList();
    EXPECT_EQ(porosity->OwnList().Count(), 0) << "no fluid";
    EXPECT_TRUE(porosity->OwnList().Outline());
    EXPECT_EQ(porosity->Dimension(), 2);
    EXPECT_FALSE(porosity->HasScale());
    EXPECT_FALSE(porosity->HasOutline());

    Fluid("model 0 3 0 2 size 3 2 property density 1000 viscosity 1e-3");
    Model().AllocateGrid();
    for (auto &cell : Model().cells)
        cell.porosity = 0.3;
    porosity->BuildDisplayList();
    ASSERT_EQ(porosity->OwnList().Count(), 6);
    const auto *first = dynamic_cast<const DrawPolygon2D *>(&porosity->OwnList().At(0));
    const auto *second = dynamic_cast<const DrawPolygon2D *>(&porosity->OwnList().At(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->points, (std::vector<Point2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(second->points, (std::vector<Point2f>{{0, 1}, {1, 1}, {1, 2}, {0, 2}})) << "y inner";
    Color expected;
    expected.Set(63, 255, 0, first->colour.gray);
    EXPECT_EQ(first->colour, expected);

    for (auto &cell : Model().cells)
        cell.pressure = 0;
    pressure->BuildDisplayList();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dynamic_cast<const DrawPolygon2D &>(pressure->OwnList().At(i)).colour, pressure->Color(0));
    const std::int32_t last[3] = {3, 2, 0};
    Model().At(last).pressure = 1;
    pressure->BuildDisplayList();
    const Color top = dynamic_cast<const DrawPolygon2D &>(pressure->OwnList().At(5)).colour;
    EXPECT_EQ(top.red, 255);
    EXPECT_EQ(top.green, 42);
    EXPECT_EQ(dynamic_cast<const DrawPolygon2D &>(pressure->OwnList().At(0)).colour, pressure->Color(0));
}

// Only the display-list item's record is saved.
TEST_F(FluidPlotItems2DTest, TheFluidMapsSaveTheDisplayListRecordAlone) {
    plot2d::FluidPressurePlotItem pressure(&view);
    ParseAll(pressure, "blue green red");
    MemoryStream stream;
    pressure.Save(stream);
    plot2d::FluidPressurePlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(restored.ColorCount(), 3);
    EXPECT_EQ(restored.Color(2), pressure.Color(2));
}
