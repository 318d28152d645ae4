#include "modelplot2d/PlanePlotItems.h"

#include "graph/items/PlotItemPrototypes.h"
#include "modelplot2d/balls/BallPlotItem.h"
#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/bonds/ContactBondPlotItem.h"
#include "modelplot2d/brick/BrickPlotItems.h"
#include "modelplot2d/cells/CellPlotItem.h"
#include "modelplot2d/clusters/ClusterPlotItem.h"
#include "modelplot2d/contacts/ContactPlotItem.h"
#include "modelplot2d/fluid/FluidPlotItems2D.h"
#include "modelplot2d/fluid/FluidScalarPlotItem.h"
#include "modelplot2d/forces/BondForcePlotItem.h"
#include "modelplot2d/groups/GroupPlotItem.h"
#include "modelplot2d/measures/MeasurePlotItem.h"
#include "modelplot2d/pipes/PipePlotItem.h"
#include "modelplot2d/vectors/ContactVectorPlotItem.h"
#include "modelplot2d/vectors/VectorKinds.h"
#include "modelplot2d/walls/WallPlotItem.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace {

using PlanePlotItemsTest = PlaneFixture;

template <class Item> bool MakesPlaneItem(const char *keyword, ItemView &view) {
    PlotItem *prototype = PlotItemPrototypes::Instance().Find(Item::Type);
    if (!prototype)
        return false;
    CommandLine line(keyword);
    int position = 0;
    std::unique_ptr<PlotItem> made = prototype->CreateFromKeyword(line.command, &position, &view);
    return dynamic_cast<Item *>(made.get()) && made->Dimension() == 2;
}

} // namespace

// Each keyword makes the plane's item of its type; the prototypes follow the type ids.
TEST_F(PlanePlotItemsTest, TheKeywordsMakeThePlanesItems) {
    RegisterPlanePlotItemPrototypes();
    ItemView view;
    EXPECT_TRUE(MakesPlaneItem<plot2d::BallPlotItem>("ball", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::WallPlotItem>("wall", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ContactPlotItem>("contact", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::BondPlotItem>("pbond", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ContactBondPlotItem>("cbond", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::GroupPlotItem>("group", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ClusterPlotItem>("cluster", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ClumpPlotItem>("clump", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::MeasurePlotItem>("measure", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::FluidCellPlotItem>("fluidcell", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::FluidVelocityPlotItem>("fluidvelocity", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::CellPlotItem>("cell", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::DofPlotItem>("dof", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ElemPlotItem>("elem", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::FluidPorosityPlotItem>("fluidporosity", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::FluidPressurePlotItem>("fluidpressure", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ContactForcePlotItem>("cforce", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::BondForcePlotItem>("pforce", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::VelocityPlotItem>("velocity", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::DisplacementPlotItem>("displacement", view));
    EXPECT_TRUE(MakesPlaneItem<plot2d::ExtraVectorPlotItem>("extra 1 2", view));
    CommandLine other("wall");
    int position = 0;
    EXPECT_EQ(PlotItemPrototypes::Instance()
                  .Find(plot2d::BallPlotItem::Type)
                  ->CreateFromKeyword(other.command, &position, &view),
              nullptr);
}
