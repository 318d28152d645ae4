/*
 * Runs the plane program's dialogs through the checks of DialogFitFixture, which look at their
 * labels and values. The settings and vector dialogs are opened directly with sample data, while
 * range editors and plot item pages are found through registries that each test fills first.
 */
#include "gui/common/VectorDialog.h"
#include "gui/ranges/RangeElementGui.h"
#include "kernel/app/ProgramIdentity.h"
#include "model2d/ranges/ModelRangeElements2D.h"
#include "model2d/ranges/RangeElements2D.h"
#include "modelgui/ModelSettingsDialog.h"
#include "modelgui/items/PlaneEntryPages.h"
#include "modelplot2d/PlanePlotItems.h"
#include "tests/modelgui/DialogFitFixture.h"

#include <gtest/gtest.h>

namespace {

// The dialogs of grn2d that differ from grn3d's.
struct PlaneDialogFitTest : DialogFitFixture {
    PlaneDialogFitTest() { SetProgramIdentity(2, 0x04526DCA, "Two"); }
    // Puts the thickness back to -1.0 after the settings test has stored 0.25 in the state.
    ~PlaneDialogFitTest() override { state.diskThickness = -1.0; }
};

} // namespace

TEST_F(PlaneDialogFitTest, TheModelSettingsAndTheVectorShowTheirLabelsAndValues) {
    state.gravity = {0, -9.81, 0};
    state.diskThickness = 0.25;
    ModelSettingsDialog model(state, 2);
    Check("Model Settings", [&] { model.Run(nullptr); });
    IntVector2 vector{1, 2};
    Check("Enter a Vector", [&] { RunVectorDialog(nullptr, vector, {1, 1}, {8, 8}); });
}

TEST_F(PlaneDialogFitTest, EveryRangeElementsEditorShowsItsLabelsAndValues) {
    // The check takes no list of editors, so the elements and their editors have to be registered
    // before it runs.
    RegisterRangeElements2D();
    model2d::RegisterModelRangeElements();
    RegisterRangeElementGuis2D();
    CheckEveryRangeEditor();
}

TEST_F(PlaneDialogFitTest, EveryPlotItemPageShowsItsLabelsAndValues) {
    RegisterPlanePlotItemPrototypes();
    RegisterPlaneModelPlotItemPages();
    CheckEveryPlotItemPage();
}
