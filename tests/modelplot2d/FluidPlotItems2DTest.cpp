#include "modelplot2d/fluid/FluidPlotItems2D.h"

#include "fluid/FluidModelOf.h"
#include "fluid/FluidState.h"
#include "fluid/plane/FluidModel2D.h"
#include "graph/display/DrawItems2D.h"
#include "kernel/commands/ConfigFlags.h"
#include "model/cycle/ModelState.h"
#include "model/module/FluidCommand.h"
#include "model/module/ModelServices.h"
#include "model2d/Dim2.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <string>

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
