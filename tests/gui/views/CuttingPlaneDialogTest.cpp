/*
 * Checks how the cutting plane dialog turns typed normals and dip angles into a plane. Normals are
 * typed without the edit's own event, so the dialog has to read the edits itself when the user
 * switches to dip or presses OK. Each run is queued with Then() and Click() before Run() plays it.
 */
#include "gui/views/CuttingPlaneDialog.h"
#include "gui/controls/Control.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace {

struct CuttingPlaneDialogTest : DialogFixture {
    CuttingPlaneDialog &dialog = TheCuttingPlaneDialog();
    Plane plane;

    // This normal has dip acos(0.5) = 60 degrees, and its horizontal part points along -y, which
    // gives dip direction 180.
    CuttingPlaneDialogTest() { plane.SetNormal({0, -0.866025, 0.5}); }
    // Typed only: the edit is never left.
    void Put(std::int32_t id, const char *text) { dialog.Control(id)->SetText(String(text)); }
};

} // namespace

TEST_F(CuttingPlaneDialogTest, SwitchingToDipTakesTheTypedNormalThenTheDipField) {
    Then([&] {
        EXPECT_NEAR(dialog.GetFloat(18), 60, 1e-3);
        EXPECT_NEAR(dialog.GetFloat(19), 180, 1e-3);
        // The typed (0, 2, 2) alone would dip 45 degrees towards 0. Its direction 0 is taken, but
        // the dip field still holds 60 and is applied afterwards, so the normal becomes (0, sin
        // 60, cos 60).
        Put(14, "0");
        Put(15, "2");
        Put(16, "2");
        dialog.OnCommand(17, dialog.Control(17), 0, 0);
        EXPECT_NEAR(dialog.GetFloat(18), 60, 1e-3);
        EXPECT_NEAR(dialog.GetFloat(19), 0, 1e-3);
        EXPECT_NEAR(dialog.GetFloat(15), 0.866025, 1e-5);
        EXPECT_NEAR(dialog.GetFloat(16), 0.5, 1e-5);
    });
    Click(dialog, 1);
    EXPECT_TRUE(dialog.Run(nullptr, String("Cutting Plane for View 1"), plane));
    EXPECT_FALSE(plane.NormalGiven());
    EXPECT_NEAR(plane.Normal().y, 0.866025, 1e-5);
}

TEST_F(CuttingPlaneDialogTest, OkTakesANormalTypedAndNeverLeftAndCancelKeepsThePlane) {
    Then([&] {
        Put(14, "0");
        Put(15, "0");
        Put(16, "3");
    });
    Click(dialog, 1);
    EXPECT_TRUE(dialog.Run(nullptr, String("Cutting Plane for View 1"), plane));
    EXPECT_NEAR(plane.Normal().z, 1, 1e-12);
    EXPECT_NEAR(plane.Normal().y, 0, 1e-12);
    // Had Cancel stored this, z would be -1.
    Then([&] { Put(16, "-5"); });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.Run(nullptr, String("Cutting Plane for View 1"), plane));
    EXPECT_NEAR(plane.Normal().z, 1, 1e-12);
}
