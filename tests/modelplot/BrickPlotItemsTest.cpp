#include "modelplot/brick/BrickPlotItems.h"

#include "graph/items/PlotItemPrototypes.h"
#include "graph/style/NamedColors.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"
#include "modelplot/ModelPlotItems.h"
#include "modelplot/vectors/VectorKinds.h"
#include "tests/model/brick/MatrixBrick.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

// A brick model of one matrix cell in the model state: nodes at (0.3, 1, 1) and (2.3, 1, 1), joined
// by one matrix contact. The view's window shows x from 0 to 10 and y from 0 to 5.
class BrickPlotItemsTest : public ModelPlotFixture {
protected:
    BrickPlotItemsTest() { view.TwoD(); }
    void SetUp() override {
        ModelPlotFixture::SetUp();
        RegisterModelPlotItemPrototypes();
    }

    static BrickModel &NewBrickModel() {
        ModelState &state = ModelState::Instance();
        state.Reset();
        state.brickModel = new BrickModel;
        MakeMatrixBrick(*state.brickModel, 1, 1, 1.0, 1.0);
        return *state.brickModel;
    }
    // Over the item's own type: called through Item3D, GCC guesses another item's BuildDisplayList.
    template <class Primitive, class Item> static std::size_t Count(Item &item) {
        item.BuildDisplayList();
        return Primitives<Primitive>(item.OwnList()).size();
    }
    // The shafts and barbs of a vector item's arrows.
    std::size_t ArrowLines(PlotItem &item) {
        view.device.log.clear();
        item.Draw();
        return view.Drawn({"LineTo"}).size();
    }
};

} // namespace

// A sphere of 0.3 times the scale at every node, in blue unless told otherwise; a new scale rebuilds
// them. The elem item draws the matrix contact.
TEST_F(BrickPlotItemsTest, TheItemsDrawTheNodesAndTheMatrixContacts) {
    NewBrickModel();
    auto &dof = Add<DofPlotItem>();
    auto &elem = Add<ElemPlotItem>();
    EXPECT_EQ(std::string(dof.Name().Text()), "DoF");
    EXPECT_EQ(std::string(elem.Name().Text()), "Elem");
    EXPECT_TRUE(dof.HasShade() && dof.HasOutline() && dof.HasScale());
    EXPECT_FALSE(elem.HasShade() || elem.HasOutline() || elem.HasScale() || elem.HasRange());
    EXPECT_TRUE(elem.OwnList().Outline());
    dof.Draw();
    EXPECT_FALSE(dof.IsChanged());
    ParseAll(dof, "scale 10");
    ASSERT_EQ(dof.Scale(), 10.0f);
    EXPECT_TRUE(dof.IsChanged());
    dof.BuildDisplayList();
    const auto spheres = Primitives<DisplaySphere>(dof.OwnList());
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[0]->radius, 3.0f);
    EXPECT_EQ(spheres[0]->colour, NamedColors::At(NamedColors::Blue));
    EXPECT_EQ(Count<DisplayLine>(elem), 1u);
}

// An item keeps to the brick model it was made with: made before any, it draws nothing once one is
// built; made with one that was then replaced, nothing either, wherever the new one lies.
TEST_F(BrickPlotItemsTest, AnItemDrawsOnlyTheBrickModelItWasMadeWith) {
    auto &early = Add<DofPlotItem>();
    EXPECT_EQ(Count<DisplaySphere>(early), 0u);
    NewBrickModel();
    EXPECT_EQ(Count<DisplaySphere>(early), 0u);
    auto &made = Add<DofPlotItem>();
    auto &lines = Add<ElemPlotItem>();
    EXPECT_EQ(Count<DisplaySphere>(made), 2u);
    NewBrickModel();
    EXPECT_EQ(Count<DisplaySphere>(made), 0u);
    EXPECT_EQ(Count<DisplayLine>(lines), 0u);
    ModelState::Instance().Reset();
    EXPECT_EQ(Count<DisplaySphere>(made), 0u);
    const std::unique_ptr<PlotItem> prototype =
        PlotItemPrototypes::Instance().Find(DofPlotItem::Type)->CreateDefault(&view);
    EXPECT_EQ(prototype->TypeId(), 121);
}

// With the multi-processor flag the velocity and displacement items draw an arrow at every node the
// window shows; other vector items and a model without the flag draw none.
TEST_F(BrickPlotItemsTest, VelocityAndDisplacementItemsDrawTheNodesArrows) {
    BrickModel &brick = NewBrickModel();
    BrickCell &cell = *brick.Cell(0);
    cell.nodes[0].velocity = Vector3D(1, 0, 0);
    cell.nodes[0].displacement = Vector3D(0, 1, 0);
    cell.nodes[1].velocity = Vector3D(1, 0, 0);
    cell.nodes[1].position = Vector3D(12, 1, 1);
    auto &velocity = Add<VelocityPlotItem>();
    auto &displacement = Add<DisplacementPlotItem>();
    auto &temperature = Add<TemperaturePlotItem>();
    for (PlotItem *item : {static_cast<PlotItem *>(&velocity), static_cast<PlotItem *>(&displacement),
                           static_cast<PlotItem *>(&temperature)})
        ASSERT_EQ(ParseAll(*item, "maximum 1"), ReadMissing) << "the whole line taken";
    EXPECT_EQ(ArrowLines(velocity), 0u) << "the multi-processor flag is off";
    ModelState::Instance().brickOn = 1;
    EXPECT_EQ(ArrowLines(velocity), 3u) << "one arrow: the second node lies outside the window";
    EXPECT_EQ(ArrowLines(displacement), 3u);
    EXPECT_EQ(ArrowLines(temperature), 0u);
    cell.nodes[0].position = Vector3D(10, 5, 1);
    EXPECT_EQ(ArrowLines(velocity), 3u) << "the window's corner is inside";
}
