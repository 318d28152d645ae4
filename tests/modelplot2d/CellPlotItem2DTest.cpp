/*
 * Checks that two small disks near opposite corners, once mapped into cells, give a display list
 * of a single grid primitive whose origin and cell size equal those of the shared cell space.
 */
#include "modelplot2d/cells/CellPlotItem.h"

#include "graph/display/DrawItems2D.h"
#include "graph/style/NamedColors.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace {

using CellPlotItem2DTest = PlaneFixture;

} // namespace

// The cell space's grid, in black, rebuilt when the cells change.
TEST_F(CellPlotItem2DTest, TheItemIsTheCellSpacesGrid) {
    ItemView view;
    auto *item = new plot2d::CellPlotItem(&view);
    view.Items().Add(item);
    new model2d::Ball(Vector2D(0.2, 0.2), 0.2, 1, 0, 0, 1);
    new model2d::Ball(Vector2D(9.8, 9.8), 0.2, 2, 0, 0, 1);
    // Mapping comes after both disks exist and before the build, so the drawn grid and the one
    // read back below describe the same cells.
    model2d::CellSpace::Instance().RemapAll();
    item->BuildDisplayList();
    ASSERT_EQ(item->OwnList().Count(), 1);
    const auto *grid = dynamic_cast<const DrawGrid2D *>(&item->OwnList().At(0));
    ASSERT_NE(grid, nullptr);
    const model2d::CellGrid &cells = model2d::CellSpace::Instance().Grid();
    EXPECT_EQ(grid->origin.x, cells.low.x);
    EXPECT_EQ(grid->nx, 22);
    EXPECT_EQ(grid->ny, 22);
    EXPECT_EQ(grid->size, cells.cellSize);
    EXPECT_EQ(grid->colour, NamedColors::At(NamedColors::Black));
    EXPECT_EQ(item->Dimension(), 2);
    EXPECT_FALSE(item->HasCuttingPlane());
    EXPECT_FALSE(item->HasTransparency());
}
