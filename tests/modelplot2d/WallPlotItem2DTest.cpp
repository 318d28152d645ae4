#include "modelplot2d/walls/WallPlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "graph/style/NamedColors.h"
#include "model2d/ModelDrawList2D.h"
#include "model2d/walls/Wall.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace {

// A wall that draws one line from its point one unit along x, with its id.
class LineWall : public model2d::Wall {
public:
    LineWall(std::uint32_t id, double x, double y) : Wall(id, false) { trackPoint = Vector2D(x, y); }
    void Draw(ModelDrawList2D &list) override {
        list.AddLine(Point2f{float(trackPoint.x), float(trackPoint.y)},
                     Point2f{float(trackPoint.x) + 1.0f, float(trackPoint.y)}, id);
    }
};

class WallPlotItem2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        view.Items().Add(&item);
    }

    std::vector<const DrawLine2D *> Lines() {
        item.BuildDisplayList();
        return Primitives<DrawLine2D>(item.OwnList());
    }

    ItemView view;
    plot2d::WallPlotItem &item = *new plot2d::WallPlotItem(&view);
};

} // namespace

// Each wall in range draws itself, in the item's colour for the wall's attribute.
TEST_F(WallPlotItem2DTest, WallsInRangeDrawThemselvesInTheirColour) {
    new LineWall(1, 0, 0);
    (new LineWall(2, 5, 1))->color = 1;
    ParseAll(item, "red green");
    std::vector<const DrawLine2D *> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->first, (Point2f{0, 0}));
    EXPECT_EQ(lines[0]->colour, NamedColors::At(NamedColors::Red));
    EXPECT_EQ(lines[1]->second, (Point2f{6, 1}));
    EXPECT_EQ(lines[1]->colour, NamedColors::At(NamedColors::Green));
    EXPECT_EQ(lines[1]->id, 2);

    ParseAll(item, "range x 4 6");
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->id, 2);
}

// A plane item: no shading, outline or wireframe to offer; the scale 0.03.
TEST_F(WallPlotItem2DTest, AnswersAsAnItemOfThePlane) {
    EXPECT_EQ(item.Dimension(), 2);
    EXPECT_EQ(item.Scale(), 0.03f);
    EXPECT_TRUE(item.HasRange());
    EXPECT_TRUE(item.HasId());
    EXPECT_FALSE(item.HasShade());
    EXPECT_FALSE(item.HasOutline());
    EXPECT_FALSE(item.HasWireframe());
    EXPECT_FALSE(item.HasCuttingPlane());
}
