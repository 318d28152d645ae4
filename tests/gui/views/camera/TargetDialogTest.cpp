/*
 * Checks the camera dialog of a two-dimensional view, which edits a target range and a move
 * increment. Box 10 switches the range between automatic, with its four edits disabled, and typed
 * values. The steps are queued before Run() plays them; OK stores the range in the plot window and
 * Cancel leaves it as it was.
 */
#include "gui/views/camera/TargetDialog.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "gui/controls/Control.h"
#include "tests/gui/dialogs/DialogFixture.h"
#include "tests/gui/views/camera/Window3DViewList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TargetDialogTest : DialogFixture {
    Window3DViewList views;
    TargetDialog &dialog = TheTargetDialog();
    ModelView *view = nullptr;
    Window3D *window = nullptr;

    TargetDialogTest() {
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(2)));
        window = view->PlotWindow3D();
        // Overrides the window's three-dimensional setting, as this dialog is tested on a flat
        // view.
        window->threeD = 0;
    }
    void Type(std::int32_t id, const char *text) {
        dialog.Control(id)->SetText(String(text));
        dialog.OnCommand(id, dialog.Control(id), 0, 0);
    }
    // Copies the four numbers into a vector, so that a comparison covers the values and not the
    // pointer.
    std::vector<float> Target() const {
        const float *t = window->targetRange.Target();
        return {t[0], t[1], t[2], t[3]};
    }
};

} // namespace

TEST_F(TargetDialogTest, TheAutomaticBoxTogglesTheDefaultExtentAndOkStoresRangeAndIncrement) {
    Then([&] {
        EXPECT_EQ(std::string(dialog.Window()->Title().Text()), "Camera Settings for View 2");
        EXPECT_EQ(dialog.GetInt(10), 1);
        EXPECT_FALSE(dialog.Control(11)->IsEnabled());
        dialog.OnCommand(10, dialog.Control(10), 0, 0);
        EXPECT_EQ(dialog.GetInt(10), 0);
        for (std::int32_t id = 11; id <= 14; ++id)
            EXPECT_TRUE(dialog.Control(id)->IsEnabled()) << id;
        // Turning automatic off fills in a range from 0 to 10 on both axes; turning it on again
        // shows 0.
        EXPECT_EQ(dialog.GetFloat(12), 10);
        EXPECT_EQ(dialog.GetFloat(14), 10);
        dialog.OnCommand(10, dialog.Control(10), 0, 0);
        EXPECT_EQ(dialog.GetInt(10), 1);
        EXPECT_EQ(dialog.GetFloat(12), 0);
        EXPECT_FALSE(dialog.Control(11)->IsEnabled());
        dialog.OnCommand(10, dialog.Control(10), 0, 0);
        Type(11, "5");
        Type(15, "0.5");
    });
    Click(dialog, 1);
    EXPECT_TRUE(dialog.Run(nullptr, *view));
    // Both minimums come first, then both maximums, so the order by edit is 11, 13, 12, 14. Only
    // the typed 5 differs from the default 0 to 10.
    EXPECT_EQ(Target(), (std::vector<float>{5, 0, 10, 10}));
    EXPECT_FLOAT_EQ(window->MoveIncrement(), 0.5f);
    EXPECT_TRUE(view->Changed());
}

TEST_F(TargetDialogTest, AMinimumAboveItsMaximumMakesTheRangeAutomaticAndCancelKeepsIt) {
    window->targetRange.Set(1, 2, 3, 4);
    Then([&] {
        EXPECT_EQ(dialog.GetFloat(13), 2);
        EXPECT_EQ(dialog.GetFloat(12), 3);
        // The minimum 9 is now above its maximum of 4. OK still succeeds, but the range becomes
        // automatic instead of being stored reversed.
        Type(13, "9");
    });
    Click(dialog, 1);
    EXPECT_TRUE(dialog.Run(nullptr, *view));
    EXPECT_TRUE(window->targetRange.IsAuto());
    // Sets a fixed range again, since the run above left it automatic, so that Cancel has one to
    // preserve.
    window->targetRange.Set(1, 2, 3, 4);
    Then([&] { Type(11, "-4"); });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.Run(nullptr, *view));
    EXPECT_EQ(Target(), (std::vector<float>{1, 2, 3, 4}));
}
