/*
 * Runs the fluid cell and velocity plot items against a stub model that each test keeps on its
 * stack and installs through the ModelState singleton. Drawing an item makes it query the stub,
 * and the tests then read the item's display list, its pending and changed flags, or the device
 * log. The stub's notify calls fire the shared notifiers, which is how a built item learns that
 * its list is stale.
 */
#include "modelplot/fluid/FluidPlotItems.h"

#include "fluid/FluidState.h"
#include "model/cycle/FluidDrawSinks.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

// A fluid model whose grid shows once it is set up: one line, one cell arrow of speed 2.
class StubFluid : public FluidModel {
public:
    void ResetState() override {}
    void Save(File &) override {}
    void Restore(File &) override {}
    void Step(Console &, int &) override {}
    void NotifyCellsChanged() override { FluidCellNotifier().Fire(0, nullptr); }
    void NotifyVelocitiesChanged() override { FluidVelocityNotifier().Fire(0, nullptr); }
    void SetStatusPrefix(const char *) override {}
    int32_t StepCount() const override { return 0; }
    double Timestep() const override { return 0.0; }
    int32_t CellCount(int) const override { return 1; }
    void Extent(Vector3D &lower, Vector3D &upper) const override {
        lower = Vector3D(0, 0, 0);
        upper = Vector3D(10, 5, 1);
    }
    void DrawGrid(FluidGridSink &sink, bool &nothingDrawn) override {
        // Reports back that there was no grid to show, which keeps the cell item's rebuild
        // pending.
        nothingDrawn = !setUp;
        if (setUp)
            sink.AddLine(Vec3f(0, 0, 0), Vec3f(10, 0, 0), false);
    }
    int ForEachCellVelocity(FluidArrowSink &sink) override {
        sink.DrawArrow(Vector3D(5, 2.5, 0), Vector3D(2, 0, 0));
        return 1;
    }
    // Matches the length of the one vector sent above, (2, 0, 0), so that arrow is drawn at full
    // scale: 2 / 2 = 1.
    double MaxCellSpeed() const override { return 2.0; }
    bool ForEachInteriorCell(FluidCellValueSink &) override { return false; }
    void ParseModel(Command &) override {}
    void ParseProperty(Command &) override {}
    void ParseSet(Command &, Console &) override {}
    void ParseBoundary(Command &, Console &) override {}
    void AllocateGrid() override {}

    bool setUp = false;
};

class FluidPlotItemsTest : public ModelPlotFixture {
protected:
    FluidPlotItemsTest() { view.TwoD(); }
    void TearDown() override {
        // The stub is a local of the test body and is already destroyed here, so the pointer must
        // be cleared before the base tear-down runs.
        ModelState::Instance().fluidModel = nullptr;
        ModelPlotFixture::TearDown();
    }
};

} // namespace

// Without a fluid model nothing is drawn and the largest speed is 0; an item made before the grid
// is set up rebuilds at every draw until the grid shows.
TEST_F(FluidPlotItemsTest, TheCellItemRebuildsUntilTheGridIsSetUp) {
    FluidCellPlotItem &cells = Add<FluidCellPlotItem>();
    FluidVelocityPlotItem &velocity = Add<FluidVelocityPlotItem>();
    cells.Draw();
    EXPECT_EQ(cells.OwnList().Count(), 0);
    EXPECT_EQ(velocity.FindMaximum(), 0.0f);
    EXPECT_TRUE(cells.RebuildPending());

    StubFluid fluid;
    ModelState::Instance().fluidModel = &fluid;
    // Cleared first, so that a redraw request seen below can come only from this draw.
    view.ClearRedrawNeeded();
    cells.Draw();
    EXPECT_TRUE(view.RedrawNeeded()) << "still pending";
    EXPECT_EQ(cells.OwnList().Count(), 0);
    // No notifier fires here: the pending rebuild alone makes the next draw pick up the grid.
    fluid.setUp = true;
    cells.Draw();
    EXPECT_FALSE(cells.RebuildPending());
    EXPECT_EQ(Primitives<DisplayLine>(cells.OwnList()).size(), 1u);
    view.ClearRedrawNeeded();
    cells.Draw();
    EXPECT_FALSE(view.RedrawNeeded());
    EXPECT_FALSE(cells.IsChanged());
    fluid.NotifyCellsChanged();
    EXPECT_TRUE(cells.IsChanged());
    EXPECT_EQ(cells.Color(0), NamedColors::At(NamedColors::Black));
}

// An arrow per cell, scaled to the largest speed.
TEST_F(FluidPlotItemsTest, TheVelocityItemDrawsAnArrowPerCell) {
    StubFluid fluid;
    ModelState::Instance().fluidModel = &fluid;
    FluidVelocityPlotItem &item = Add<FluidVelocityPlotItem>();
    EXPECT_EQ(item.FindMaximum(), 2.0f);
    // Empties the log so that the LineTo count covers this draw alone.
    view.device.log.clear();
    item.Draw();
    EXPECT_EQ(view.Drawn({"LineTo"}).size(), 3u) << "a shaft and two barbs";
}
