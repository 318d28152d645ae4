#include "modelplot2d/brick/BrickPlotItems.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/style/NamedColors.h"
#include "modelplot/MechModelView.h"
#include "modelplot2d/PlaneModelBox.h"
#include "modelplot2d/PlanePlotItems.h"
#include "modelplot2d/vectors/VectorKinds.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model/brick/cells/NodeCells.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using PlaneBrick = model2d::BrickModel;

// grn2d's brick model of one matrix cell in its slot: nodes at (1, 1) and (3, 2), joined by one
// matrix contact. The view's window shows x from 0 to 10 and y from 0 to 5.
class BrickPlotItems2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        RegisterPlanePlotItemPrototypes();
        view.TwoD();
    }
    void TearDown() override {
        DropBrickModel();
        PlaneFixture::TearDown();
    }

    static void DropBrickModel() {
        delete PlaneBrick::Current();
        PlaneBrick::Current() = nullptr;
    }
    static PlaneBrick::BrickCell &NewBrickModel() {
        DropBrickModel();
        PlaneBrick::Current() = new PlaneBrick;
        PlaneBrick::BrickCell &cell = OneNodeCell(*PlaneBrick::Current(), PlaneBrick::BrickCell::Matrix, 2);
        cell.nodes[0].position = Vector2D(1, 1);
        cell.nodes[1].position = Vector2D(3, 2);
        PlaneBrick::Current()->contactCount = 1;
        cell.matrixContacts = std::make_shared<std::vector<PlaneBrick::MatrixContact>>(
            1, PlaneBrick::MatrixContact{0, 1, {1e6, 0.0, 1e6}});
        return cell;
    }

    template <class Item> Item &Add() {
        auto *item = new Item(&view);
        view.Items().Add(item);
        return *item;
    }
    // Over the item's own type: called through Item3D, GCC guesses another item's BuildDisplayList.
    template <class Primitive, class Item> static std::vector<const Primitive *> Built(Item &item) {
        item.BuildDisplayList();
        return Primitives<Primitive>(item.OwnList());
    }
    // The shafts and barbs of a vector item's arrows.
    std::size_t ArrowLines(PlotItem &item) {
        view.device.log.clear();
        item.Draw();
        return view.Drawn({"LineTo"}).size();
    }
    // The first arrow's shaft: where it starts and where it ends, in device points.
    std::vector<std::string> FirstShaft(PlotItem &item) {
        ArrowLines(item);
        const std::vector<std::string> moves = view.Drawn({"MoveTo", "LineTo"});
        return std::vector<std::string>(moves.begin(),
                                        moves.begin() + std::min<std::size_t>(2, moves.size()));
    }

    ItemView view;
};

} // namespace

// A disk of 0.3 times the scale at each node, in blue unless told otherwise, a new scale rebuilding
// them; a line from node to node along the matrix contact. Both answer as items of the plane.
TEST_F(BrickPlotItems2DTest, DisksAtTheNodesAndALineAlongTheMatrixContact) {
    NewBrickModel();
    auto &dof = Add<plot2d::DofPlotItem>();
    auto &elem = Add<plot2d::ElemPlotItem>();
    EXPECT_EQ(std::string(dof.Name().Text()), "DoF");
    EXPECT_EQ(std::string(elem.Name().Text()), "Elem");
    for (Item3D *item : {static_cast<Item3D *>(&dof), static_cast<Item3D *>(&elem)}) {
        EXPECT_EQ(item->Dimension(), 2);
        EXPECT_FALSE(item->HasShade() || item->HasNumShade() || item->HasOutline() || item->HasRange() ||
                     item->HasCuttingPlane() || item->HasWireframe() || item->HasTransparency());
    }
    EXPECT_TRUE(dof.HasScale());
    EXPECT_FALSE(elem.HasScale());
    dof.Draw();
    ASSERT_EQ(ParseAll(dof, "scale 10"), ReadMissing);
    EXPECT_TRUE(dof.IsChanged());
    const auto disks = Built<DrawDisk2D>(dof);
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[1]->centre, (Point2f{3.0f, 2.0f}));
    EXPECT_EQ(disks[1]->size, 3.0f);
    EXPECT_EQ(disks[1]->colour, NamedColors::At(NamedColors::Blue));
    EXPECT_EQ(disks[1]->id, 0);
    const auto lines = Built<DrawLine2D>(elem);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->first, (Point2f{1.0f, 1.0f}));
    EXPECT_EQ(lines[0]->second, (Point2f{3.0f, 2.0f}));
    EXPECT_EQ(elem.OwnList().Count(), 1);
}

// An item keeps to the brick model it was made with, and so does its copy: made before any, it draws
// nothing once one is built; made with one that was then replaced or dropped, nothing either.
TEST_F(BrickPlotItems2DTest, AnItemDrawsOnlyTheBrickModelItWasMadeWith) {
    auto &early = Add<plot2d::DofPlotItem>();
    EXPECT_TRUE(Built<DrawDisk2D>(early).empty());
    NewBrickModel();
    EXPECT_TRUE(Built<DrawDisk2D>(early).empty());
    auto &made = Add<plot2d::DofPlotItem>();
    auto &lines = Add<plot2d::ElemPlotItem>();
    EXPECT_EQ(Built<DrawDisk2D>(made).size(), 2u);
    // A copy, as a hardcopy makes, keeps to its source's model.
    auto &earlyCopy = Add<plot2d::DofPlotItem>();
    earlyCopy.CopyFrom(early);
    EXPECT_TRUE(Built<DrawDisk2D>(earlyCopy).empty());
    auto &madeCopy = Add<plot2d::DofPlotItem>();
    madeCopy.CopyFrom(made);
    EXPECT_EQ(Built<DrawDisk2D>(madeCopy).size(), 2u);
    NewBrickModel();
    EXPECT_TRUE(Built<DrawDisk2D>(made).empty());
    EXPECT_TRUE(Built<DrawDisk2D>(madeCopy).empty());
    EXPECT_TRUE(Built<DrawLine2D>(lines).empty());
    auto &lateCopy = Add<plot2d::DofPlotItem>();
    lateCopy.CopyFrom(made);
    EXPECT_TRUE(Built<DrawDisk2D>(lateCopy).empty());
    DropBrickModel();
    EXPECT_TRUE(Built<DrawDisk2D>(made).empty());
    NewBrickModel();
    for (const int type : {121, 122}) {
        const std::unique_ptr<PlotItem> fresh =
            PlotItemPrototypes::Instance().Find(type)->CreateDefault(&view);
        EXPECT_EQ(fresh->TypeId(), type);
        EXPECT_EQ(Built<DrawItem2D>(static_cast<Item3D &>(*fresh)).size(), type == 121 ? 2u : 1u);
    }
}

// With the multi-processor flag the velocity and displacement items draw an arrow at every node the
// window shows; other vector items, and a model without the flag, draw none.
TEST_F(BrickPlotItems2DTest, VelocityAndDisplacementItemsDrawTheNodesArrows) {
    PlaneBrick::BrickCell &cell = NewBrickModel();
    cell.nodes[0].velocity = Vector2D(1, 0);
    cell.nodes[0].displacement = Vector2D(0, 1);
    cell.nodes[1].velocity = Vector2D(1, 0);
    cell.nodes[1].position = Vector2D(12, 1);
    auto &velocity = Add<plot2d::VelocityPlotItem>();
    auto &displacement = Add<plot2d::DisplacementPlotItem>();
    auto &pob = Add<plot2d::PobPlotItem>();
    for (PlotItem *item : {static_cast<PlotItem *>(&velocity), static_cast<PlotItem *>(&displacement),
                           static_cast<PlotItem *>(&pob)})
        ASSERT_EQ(ParseAll(*item, "maximum 1"), ReadMissing);
    EXPECT_EQ(ArrowLines(velocity), 0u) << "the multi-processor flag is off";
    ModelState::Instance().brickOn = 1;
    EXPECT_EQ(ArrowLines(velocity), 3u) << "one arrow: the second node lies outside the window";
    EXPECT_EQ(ArrowLines(displacement), 3u);
    EXPECT_EQ(ArrowLines(pob), 0u);
    // From the node at (1, 1), 100 points a unit with y down: along x, and along y.
    const std::vector<std::string> along = FirstShaft(velocity);
    const std::vector<std::string> up = FirstShaft(displacement);
    ASSERT_EQ(along.size(), 2u);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(along[0], "MoveTo 100 400");
    EXPECT_EQ(up[0], "MoveTo 100 400");
    EXPECT_EQ(along[1].substr(along[1].rfind(' ')), " 400") << along[1];
    EXPECT_EQ(up[1].substr(0, 11), "LineTo 100 ") << up[1];
    EXPECT_NE(along[1], "LineTo 100 400");
    EXPECT_NE(up[1], "LineTo 100 400");
}

// The model view's box takes in the brick model's nodes beside the disks.
TEST_F(BrickPlotItems2DTest, TheNodesWidenTheModelViewsBox) {
    MechModelView::SetModelBox(&PlaneModelBox);
    new model2d::Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 1000);
    PlaneBrick::BrickCell &cell = NewBrickModel();
    cell.nodes[1].position = Vector2D(9, 4);
    MechModelView modelView;
    Box3f box;
    modelView.ComputeExtent(box);
    // x -1 .. 9 (size 10), y -1 .. 4 (size 5).
    const float expected[6] = {-1.5f, -1.25f, 0.0f, 9.5f, 4.25f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(box.v[i], expected[i]) << i;
}
