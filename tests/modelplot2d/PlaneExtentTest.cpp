/*
 * Checks the box MechModelView::ComputeExtent gives for disks of the plane: SetUp installs the
 * plane's box function, each test makes its disks, and Extent then asks the view for the box.
 */
#include "modelplot/MechModelView.h"
#include "modelplot2d/PlaneModelBox.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace {

class PlaneExtentTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        MechModelView::SetModelBox(&PlaneModelBox);
    }

    Box3f Extent() {
        Box3f box;
        view.ComputeExtent(box);
        return box;
    }

    MechModelView view;
};

} // namespace

// The disk's box in the plane z = 0, each side widened by 5 % of the box's size.
TEST_F(PlaneExtentTest, OneDiskAtTheOriginGivesItsBoxWidened) {
    new model2d::Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 1000);
    const Box3f box = Extent();
    // The disk spans -1 to 1, a size of 2, so each side moves out by 0.05 x 2 = 0.1; z has size 0
    // and stays at 0.
    const float expected[6] = {-1.1f, -1.1f, 0.0f, 1.1f, 1.1f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(box.v[i], expected[i]) << i;
}

TEST_F(PlaneExtentTest, SeveralDisksMakeOneBox) {
    new model2d::Ball(Vector2D(-2, 1), 0.5, 1, 0, 0, 1000);
    new model2d::Ball(Vector2D(6, 3), 1.0, 2, 0, 0, 1000);
    const Box3f box = Extent();
    // x -2.5 .. 7 (size 9.5), y 0.5 .. 4 (size 3.5).
    EXPECT_FLOAT_EQ(box.v[0], -2.5f - 0.05f * 9.5f);
    EXPECT_FLOAT_EQ(box.v[3], 7.0f + 0.05f * 9.5f);
    EXPECT_FLOAT_EQ(box.v[1], 0.5f - 0.05f * 3.5f);
    EXPECT_FLOAT_EQ(box.v[4], 4.0f + 0.05f * 3.5f);
}
