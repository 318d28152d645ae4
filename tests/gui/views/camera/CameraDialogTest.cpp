/*
 * Runs the camera dialog on a view with a 3D plot window and checks which settings reach that
 * window. Controls 10, 11 and 12 choose the model, eye and plane modes, and each mode has its own
 * page, whose controls exist only while it is shown. Leaving a page or pressing OK reads its
 * edits. Settings are written to the window on OK, while Cancel leaves its mode, angle and
 * increment alone. The dialog is used again from run to run, so what an earlier run left behind
 * matters too.
 */
#include "gui/views/camera/CameraDialog.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "gui/controls/Control.h"
#include "tests/gui/dialogs/DialogFixture.h"
#include "tests/gui/views/camera/Window3DViewList.h"

#include <gtest/gtest.h>

namespace {

struct CameraDialogTest : DialogFixture {
    Window3DViewList views;
    CameraDialog &dialog = TheCameraDialog();
    ModelView *view = nullptr;
    Window3D *window = nullptr;

    CameraDialogTest() {
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
        window = view->PlotWindow3D();
        window->threeD = 1;
    }
    // Typed only: the edit is never left.
    void Put(std::int32_t id, const char *text) { dialog.Control(id)->SetText(String(text)); }
    // Typed, then the edit's own event.
    void Type(std::int32_t id, const char *text) {
        Put(id, text);
        Press(id);
    }
    void Press(std::int32_t id) { dialog.OnCommand(id, dialog.Control(id), 0, 0); }
    bool Enabled(std::int32_t id) { return dialog.Control(id)->IsEnabled(); }
    // The three components sit in edits with consecutive ids, x first.
    void ExpectShown(std::int32_t first, const Vec3f &v) {
        EXPECT_NEAR(dialog.GetFloat(first), v.x, 1e-6);
        EXPECT_NEAR(dialog.GetFloat(first + 1), v.y, 1e-6);
        EXPECT_NEAR(dialog.GetFloat(first + 2), v.z, 1e-6);
    }
    // Steps and button are queued before Run(), which plays them and returns once the dialog has
    // closed: true for button 1, OK, and false for button 2, Cancel.
    bool RunWith(std::int32_t button, std::function<void()> steps) {
        Then(std::move(steps));
        Click(dialog, button);
        return dialog.Run(nullptr, *view);
    }
};

} // namespace

TEST_F(CameraDialogTest, TheEyePageKeepsItsTypedDirectionNormalisedAcrossASwitch) {
    EXPECT_FALSE(RunWith(2, [&] {
        EXPECT_EQ(std::string(dialog.Window()->Title().Text()), "Camera Settings for View 1");
        EXPECT_EQ(dialog.GetInt(10), 1);
        EXPECT_NE(dialog.Control(100), nullptr);
        Press(11);
        EXPECT_EQ(dialog.GetInt(10), 0);
        EXPECT_EQ(dialog.GetInt(11), 1);
        EXPECT_EQ(dialog.Control(100), nullptr);
        // Only typed, so it is the switch to another page that has to read the edits. (0, 0, 2) is
        // stored at length 1 and is shown as (0, 0, 1) when the page comes back.
        Put(205, "0");
        Put(206, "0");
        Put(207, "2");
        Press(10);
        EXPECT_EQ(dialog.Control(205), nullptr);
        Press(11);
        ExpectShown(205, {0, 0, 1});
    }));
    EXPECT_EQ(window->mode, Camera::ModelMode);
}

// The first-person page a cancelled run left is found again, but its empty edits are not taken for
// the camera's direction.
TEST_F(CameraDialogTest, APageLeftByCancelIsReplacedWithoutStoringIt) {
    EXPECT_FALSE(RunWith(2, [&] { Press(11); }));
    // A direction that empty edits could not produce, so storing the old page would be noticed at
    // the end.
    window->eyeDirection = Vec3f(0, 1, 0);
    EXPECT_TRUE(RunWith(1, [&] {
        EXPECT_EQ(dialog.GetInt(10), 1);
        EXPECT_EQ(dialog.Control(200), nullptr);
        EXPECT_NE(dialog.Control(100), nullptr);
    }));
    EXPECT_EQ(window->eyeDirection, Vec3f(0, 1, 0));
}

TEST_F(CameraDialogTest, AnglesAreTypedInDegreesAndKeptInRadiansAndResetRefills) {
    EXPECT_TRUE(RunWith(1, [&] {
        Type(15, "60");
        EXPECT_FLOAT_EQ(float(dialog.GetFloat(15)), 60.0f);
        Type(14, "3");
        Type(105, "30");
        Type(17, "5");
        // Reset refills the edits and keeps the dialog open. Magnification returns to 1 and the
        // angle in 105 to 0, but the viewing angle stays at the typed 60 rather than the initial
        // 22.5.
        Press(20);
        EXPECT_NE(dialog.Window(), nullptr);
        EXPECT_FLOAT_EQ(float(dialog.GetFloat(14)), 1.0f);
        EXPECT_FLOAT_EQ(float(dialog.GetFloat(105)), 0.0f);
        EXPECT_EQ(dialog.GetInt(100), 1);
        EXPECT_FALSE(Enabled(101));
        EXPECT_FLOAT_EQ(float(dialog.GetFloat(15)), 60.0f);
    }));
    // 60 degrees times pi / 180.
    EXPECT_FLOAT_EQ(window->viewingAngle, 1.0471976f);
    EXPECT_FLOAT_EQ(window->magnification, 1.0f);
    EXPECT_NEAR(window->rotationIncrement, 5 * 0.017453292519943295, 1e-7);
    EXPECT_TRUE(view->Changed());
}

TEST_F(CameraDialogTest, OkInPlaneModeTakesANormalTypedAndNeverLeft) {
    EXPECT_TRUE(RunWith(1, [&] {
        Press(12);
        // 308 gives the plane by dip and 304 by its normal; each enables its own edits and
        // disables the other's.
        Press(308);
        EXPECT_FALSE(Enabled(305));
        EXPECT_TRUE(Enabled(309));
        Press(304);
        EXPECT_TRUE(Enabled(305));
        EXPECT_FALSE(Enabled(309));
        // No event follows these, so OK itself must read the edits. It also brings (0, 0, 3) to
        // length 1.
        Put(305, "0");
        Put(306, "0");
        Put(307, "3");
    }));
    EXPECT_EQ(window->mode, Camera::PlaneMode);
    EXPECT_EQ(window->planeNormal, Vec3f(0, 0, 1));
    EXPECT_TRUE(window->normalGiven);
}

TEST_F(CameraDialogTest, WithoutPerspectiveTheDistanceIsDisabledAndTheSizeEnabled) {
    // With both automatic settings off, perspective alone decides which of the distance and size
    // controls are enabled.
    window->autoViewSize = 0;
    window->autoDistance = 0;
    EXPECT_TRUE(RunWith(1, [&] {
        EXPECT_TRUE(Enabled(108));
        EXPECT_TRUE(Enabled(109));
        EXPECT_FALSE(Enabled(18));
        EXPECT_FALSE(Enabled(19));
        Press(13);
        EXPECT_EQ(dialog.GetInt(13), 0);
        for (std::int32_t id : {108, 109})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_TRUE(Enabled(18));
        EXPECT_TRUE(Enabled(19));
        // The plane page has its own distance controls, which must come up disabled although
        // perspective was turned off on another page.
        Press(12);
        for (std::int32_t id : {312, 313})
            EXPECT_FALSE(Enabled(id)) << id;
        // Turns the automatic size on, so the size edit closes again; OK stores this as
        // autoViewSize.
        Press(18);
        EXPECT_FALSE(Enabled(19));
        Type(16, "0.25");
    }));
    EXPECT_FALSE(window->perspective);
    EXPECT_TRUE(window->autoViewSize);
    EXPECT_FLOAT_EQ(window->MoveIncrement(), 0.25f);
}

TEST_F(CameraDialogTest, CancelChangesNothing) {
    const float increment = window->MoveIncrement();
    // Leaves the view unchanged before the run, so Changed() at the end speaks for the dialog
    // alone.
    view->Redraw();
    EXPECT_FALSE(RunWith(2, [&] {
        Type(15, "80");
        Type(16, "7");
        Press(12);
    }));
    EXPECT_EQ(window->mode, Camera::ModelMode);
    EXPECT_FLOAT_EQ(window->viewingAngle, 22.5f * 0.017453292519943295f);
    EXPECT_FLOAT_EQ(window->MoveIncrement(), increment);
    EXPECT_FALSE(view->Changed());
}

// The camera copy leaves the normal-given flag, so the run carries it: a plane given by dip and dip
// direction shows "~Dip/DD", and a normal chosen in the dialog reaches the plot window.
TEST_F(CameraDialogTest, ThePlanePageShowsAndReturnsHowThePlaneIsGiven) {
    window->SetMode(Camera::PlaneMode);
    // In radians: 0.5 * 180 / pi = 28.6479 degrees, the value the dip edit shows.
    window->SetDip(0.5f);
    EXPECT_TRUE(RunWith(1, [&] {
        EXPECT_EQ(dialog.GetInt(12), 1);
        EXPECT_EQ(dialog.GetInt(308), 1);
        EXPECT_EQ(dialog.GetInt(304), 0);
        EXPECT_NEAR(dialog.GetFloat(309), 28.6479, 1e-3);
        Press(304);
    }));
    EXPECT_TRUE(window->normalGiven);
}
