/*
 * Checks the plot items of the plane through the shared registry of prototypes, in two passes. The
 * first finds each prototype by its type id, has it read a keyword and looks at the class and
 * dimension of what it makes. The second walks a table of expected answers, makes a default item
 * for each row and compares its title, way of drawing and settings, then compares the registry's
 * order of ids with the table's. Both register the plane's prototypes before any lookup, so a
 * change to an item's settings, id or place in the registration must be matched in the table.
 */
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

// The prototype is looked up by the type id of Item, not by the keyword, so this shows that the id
// and the keyword lead to the same class. A missing prototype gives false. So does a declined
// keyword: the cast of a null pointer is null, and the && then stops before Dimension is called.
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
    // Find searches the registry, so the prototypes have to be in it before the first lookup.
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
    // This keyword is followed by the item's two numbers, which the prototype reads from the same
    // line.
    EXPECT_TRUE(MakesPlaneItem<plot2d::ExtraVectorPlotItem>("extra 1 2", view));
    // A prototype answers a keyword that is not its own with null and raises nothing. The line and
    // the position are fresh, so the ball's prototype reads "wall" from its start.
    CommandLine other("wall");
    int position = 0;
    EXPECT_EQ(PlotItemPrototypes::Instance()
                  .Find(plot2d::BallPlotItem::Type)
                  ->CreateFromKeyword(other.command, &position, &view),
              nullptr);
}

namespace {

// How an item draws: through its display list, as signed bars (a display list too), arrows of the
// disks' vectors or other vectors.
enum class Drawing { List, Arrows, Bars, Vectors };

// One row of expected answers. The id finds the prototype, and the row's place in the table gives
// its expected place among the registered ids.
struct ItemRow {
    std::int32_t id;
    const char *title; // null where the title carries the item's numbers
    Drawing drawing;
    // The flag labels is compared with HasId; scale, maximum and range are compared with the
    // methods of the same name.
    bool scale, maximum, range, labels, shade; // shade stands for shade, shades and outline
};

// The plane's item table: type ids in registration order, titles, how each draws, and the settings
// it offers. The dof item offers its scale, which sizes its disks, as grn3d's does.
constexpr ItemRow PlaneItems[] = {
    {100, "Ball", Drawing::List, true, false, true, true, true},
    {101, "Wall", Drawing::List, true, false, true, true, false},
    {102, "Contact", Drawing::List, true, false, true, false, false},
    {103, "PBond Locations", Drawing::List, false, false, true, false, false},
    {104, "Velocity", Drawing::Arrows, true, true, true, false, false},
    {105, "CForce Chains", Drawing::Bars, true, true, true, false, false},
    {106, "Group", Drawing::List, true, false, true, true, true},
    {107, "Measurement Circles", Drawing::List, true, false, false, true, false},
    {108, "Contact Bonds", Drawing::List, false, false, true, false, false},
    {109, "Cluster", Drawing::List, true, false, true, true, true},
    {110, "Clumps", Drawing::List, true, false, true, true, true},
    {113, "PForce Chains", Drawing::Bars, true, true, true, false, false},
    {114, "Displacement", Drawing::Arrows, true, true, true, false, false},
    {115, nullptr, Drawing::Arrows, true, true, true, false, false},
    {117, "Thermal Pipe", Drawing::List, false, false, false, false, false},
    {118, "Temperature", Drawing::Arrows, true, true, false, false, false},
    {119, "Power", Drawing::Vectors, true, true, false, false, false},
    {120, "POB", Drawing::Arrows, true, true, false, false, false},
    {121, "DoF", Drawing::List, true, false, false, false, false},
    {122, "Elem", Drawing::List, false, false, false, false, false},
    {123, "Fluid Cell", Drawing::List, true, false, false, false, false},
    {124, "Fluid Velocity", Drawing::Vectors, true, true, false, false, false},
    {125, "Fluid Porosity", Drawing::List, false, false, false, false, false},
    {126, "Fluid Pressure", Drawing::List, false, false, false, false, false},
    {902, "Cell", Drawing::List, true, false, false, true, false},
};

// The order of the casts matters: signed bars also pass as Item3D, so they are asked for first, or
// they would be reported as List. Vectors is what remains when all three casts fail, so an item of
// some quite different class would be reported as Vectors too.
Drawing DrawingOf(PlotItem &item) {
    if (dynamic_cast<SignedVectorPlotItem *>(&item))
        return Drawing::Bars;
    if (dynamic_cast<Item3D *>(&item))
        return Drawing::List;
    return dynamic_cast<plot2d::ModelVectorPlotItem *>(&item) ? Drawing::Arrows : Drawing::Vectors;
}

} // namespace

// Every item of the plane answers as the table says, none offers wireframe or transparency, and only
// the power item a cutting plane; the prototypes follow the table's order.
TEST_F(PlanePlotItemsTest, EveryItemAnswersAsThePlanesTableSays) {
    RegisterPlanePlotItemPrototypes();
    ItemView view;
    std::vector<std::int32_t> registered;
    const PlotItemPrototypes &prototypes = PlotItemPrototypes::Instance();
    // The table starts at 100, so prototypes with lower ids are left out; one of them in the list
    // would break the comparison at the end.
    for (std::uint32_t n = 0; n < prototypes.Count(); ++n)
        if (prototypes.At(n)->TypeId() >= 100)
            registered.push_back(prototypes.At(n)->TypeId());
    std::vector<std::int32_t> ids;
    for (const ItemRow &row : PlaneItems) {
        ids.push_back(row.id);
        const std::unique_ptr<PlotItem> made = prototypes.Find(row.id)->CreateDefault(&view);
        // A cast to a reference throws std::bad_cast when the item is no ModelPlotItem, which
        // fails the test before any setting is asked for.
        auto &item = dynamic_cast<ModelPlotItem &>(*made);
        // Only row 115 has no title here, because its title contains the two numbers of the item.
        if (row.title) {
            EXPECT_EQ(std::string(item.Name().Text()), row.title);
        }
        EXPECT_EQ(item.Dimension(), 2) << row.id;
        EXPECT_EQ(DrawingOf(item), row.drawing) << row.id;
        EXPECT_EQ(item.HasScale(), row.scale) << row.id;
        EXPECT_EQ(item.HasMaximum(), row.maximum) << row.id;
        EXPECT_EQ(item.HasRange(), row.range) << row.id;
        EXPECT_EQ(item.HasId(), row.labels) << row.id;
        EXPECT_FALSE(item.HasWireframe() || item.HasTransparency()) << row.id;
        EXPECT_EQ(item.HasCuttingPlane(), row.id == 119) << row.id;
        // Only items with a display list have these three methods. The single flag shade has to
        // match all of them, so an item that offered shades without an outline would fail in
        // either case.
        if (auto *listed = dynamic_cast<Item3D *>(&item)) {
            EXPECT_EQ(listed->HasShade(), row.shade) << row.id;
            EXPECT_EQ(listed->HasNumShade(), row.shade) << row.id;
            EXPECT_EQ(listed->HasOutline(), row.shade) << row.id;
        }
    }
    // Vectors are equal only with the same length and order, so a missing id, an extra one from
    // 100 up, or two registered in swapped order all fail here.
    EXPECT_EQ(registered, ids);
}
