/*
 * Checks how the plane's measurement-circle item draws the circles held by the model, using a
 * recording device in place of a screen. The fixture empties the shared circle list around each
 * test, and a test then creates circles, draws the item and compares the logged device calls and
 * font requests with the expected ones.
 */
#include "modelplot2d/measures/MeasurePlotItem.h"

#include "model2d/measures/MeasureList.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MeasurePlotItem2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        model2d::MeasureList::Instance().Reset();
        view.Items().Add(&item);
        view.TwoD();
    }
    void TearDown() override {
        model2d::MeasureList::Instance().Reset();
        PlaneFixture::TearDown();
    }
    std::vector<std::string> Drawn() {
        // Both logs are emptied first, so the counts checked after a call cover that one draw and
        // not earlier ones.
        view.device.log.clear();
        view.device.fontRequests.clear();
        item.Draw();
        return view.Drawn({"Circle", "Text", "SetMode"});
    }
    static void Circle(std::int32_t id, double x, double y, double radius) {
        // The new circle is handed to nothing here, yet the item draws it: constructing it is what
        // enters it in the model.
        auto *circle = new model2d::MeasureCircle(id);
        circle->center = Vector2D(x, y);
        circle->radius = radius;
    }

    ItemView view;
    plot2d::MeasurePlotItem &item = *new plot2d::MeasurePlotItem(&view);
};

} // namespace

// Each circle where the model puts it, its id at its centre in merge mode; the plane's answers.
TEST_F(MeasurePlotItem2DTest, EachCircleIsDrawnWithItsIdAtItsCentre) {
    EXPECT_STREQ(item.Name().Text(), "Measurement Circles");
    EXPECT_EQ(item.Dimension(), 2);
    EXPECT_EQ(item.Scale(), 0.04f);
    EXPECT_TRUE(item.HasScale() && item.HasId());
    EXPECT_FALSE(item.HasRange() || item.HasWireframe() || item.HasTransparency() || item.HasCuttingPlane() ||
                 item.HasShade() || item.HasOutline());
    EXPECT_TRUE(Drawn().empty()) << "no circle, nothing but the legend";
    Circle(12, 5, 2.5, 1);
    const std::vector<std::string> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 4u);
    // 100 device units a model unit about the middle of the 1000 x 500 window.
    EXPECT_EQ(drawn[0], "Circle 500 250 100");
    EXPECT_EQ(drawn[1], "SetMode 2");
    EXPECT_EQ(drawn[2], "Text 500 250 12");
    // The mode goes back to 0 once the id is written, so later drawing is not merged.
    EXPECT_EQ(drawn[3], "SetMode 0");
    ASSERT_EQ(view.device.fontRequests.size(), 1u);
    // The default scale 0.04 is a fraction of the window: 0.04 x 1000 = 40 wide and 0.04 x 500 =
    // 20 high.
    EXPECT_EQ(view.device.fontRequests[0].width, 40u);
    EXPECT_EQ(view.device.fontRequests[0].height, 20);
    EXPECT_STREQ(view.device.fontRequests[0].face.Text(), "Arial");
    ParseAll(item, "id off");
    EXPECT_EQ(Drawn().size(), 1u) << "the circle alone";
}

// A font of 5 device units or less either way is left to the device's own face.
TEST_F(MeasurePlotItem2DTest, ASmallIdFontTakesTheDevicesFace) {
    Circle(1, 5, 2.5, 1);
    ParseAll(item, "scale 0.01");
    Drawn();
    ASSERT_EQ(view.device.fontRequests.size(), 1u);
    // 0.01 x 500 = 5 reaches the limit in height alone, which is enough to drop the named face.
    EXPECT_EQ(view.device.fontRequests[0].height, 5);
    EXPECT_STREQ(view.device.fontRequests[0].face.Text(), "");
}
