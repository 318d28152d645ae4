/*
 * Edits a plane in a modal page, with the origin on the left and a choice between normal and dip
 * angles on the right. Run works on the copy plane_, and PlaneControls moves values between it and
 * the edits. OnCommand switches between the two ways of giving the orientation, and the caller's
 * plane is written once the page ends with OK.
 */
#include "gui/views/CuttingPlaneDialog.h"

#include "gui/controls/Control.h"

namespace {
// OriginX and NormalX each stand for three consecutive ids, for X, Y and Z: 10 to 12 and 14 to 16.
// An id put between them would collide with Y or Z.
enum : std::int32_t {
    OriginX = 10,
    NormalRadio = 13,
    NormalX = 14,
    DipRadio = 17,
    DipEdit = 18,
    DipDirectionEdit = 19
};
} // namespace

CuttingPlaneDialog::CuttingPlaneDialog()
    : DialogPage(String()),
      controls_(*this, {OriginX, NormalRadio, NormalX, DipRadio, DipEdit, DipDirectionEdit}) {}

DialogBody &CuttingPlaneDialog::Build() {
    AddControl(KindStaticText, 0, 0, 0, 200, 15, String("O~rigin:"), 0);
    AddControl(KindLabelledEdit, OriginX, 10, 20, 190, 15, String("X: "), 3);
    AddControl(KindLabelledEdit, OriginX + 1, 10, 40, 190, 15, String("Y: "), 1);
    AddControl(KindLabelledEdit, OriginX + 2, 10, 60, 190, 15, String("Z: "), 1);
    AddControl(KindRadioButton, NormalRadio, 210, 0, 200, 15, String("~Normal"), 3);
    AddControl(KindLabelledEdit, NormalX, 220, 20, 190, 15, String("X: "), 1);
    AddControl(KindLabelledEdit, NormalX + 1, 220, 40, 190, 15, String("Y: "), 1);
    AddControl(KindLabelledEdit, NormalX + 2, 220, 60, 190, 15, String("Z: "), 1);
    AddControl(KindRadioButton, DipRadio, 420, 0, 200, 15, String("~Dip/Dip Direction"), 3);
    AddControl(KindLabelledEdit, DipEdit, 430, 20, 190, 15, String("Dip: "), 1);
    AddControl(KindLabelledEdit, DipDirectionEdit, 430, 40, 190, 15, String("DD: "), 1);
    AddControl(KindPushButton, 1, 115, 80, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 425, 80, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void CuttingPlaneDialog::SetValues() {
    controls_.ShowOrigin(plane_);
    controls_.ShowAngles(plane_);
    controls_.ShowMode(plane_.NormalGiven());
    DialogPage::SetValues();
}

bool CuttingPlaneDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    // The value edits are offered to PlaneControls first; what it accepts needs no further
    // handling.
    if (controls_.TakeValue(id, plane_))
        return true;
    switch (id) {
    case NormalRadio:
        controls_.ShowMode(true);
        // A plane already given by its normal is left alone, so choosing the chosen radio again
        // changes nothing.
        if (!plane_.NormalGiven())
            plane_.SetNormal(controls_.TypedNormal());
        return true;
    case DipRadio:
        controls_.ShowMode(false);
        if (plane_.NormalGiven()) {
            // Leaving normal mode, the plane takes the normal as typed and then the dip from its
            // edit, scaled from degrees to radians. The angles are shown again afterwards from the
            // resulting plane.
            plane_.SetNormal(controls_.TypedNormal());
            plane_.SetDip(GetFloat(DipEdit) * PlaneControls::Radians);
        }
        controls_.ShowAngles(plane_);
        return true;
    case 1:
        // The typed normal is taken before the base page handles OK, because Run copies plane_ out
        // as soon as the page has ended.
        controls_.TakeTypedNormal(plane_);
        return DialogPage::OnCommand(id, control, value2, value4);
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

bool CuttingPlaneDialog::Run(::Window *owner, const String &title, Plane &plane) {
    plane_ = plane;
    SetTitle(title);
    if (RunModal(owner) != 1)
        return false;
    plane = plane_;
    return true;
}

CuttingPlaneDialog &TheCuttingPlaneDialog() {
    static CuttingPlaneDialog dialog;
    return dialog;
}
