/*
 * Edits a 2D line element: its origin, its direction as a normal or a dip angle, and the side or
 * distance that counts as in range. Origin, dip, side and distance reach the element as their
 * controls report a change, while a typed normal waits for one of a few later moments. The element
 * keeps the dip in radians and the dialog shows degrees.
 */
#include "gui/ranges/LineRangeGui.h"

#include "gui/controls/Control.h"
#include "gui/ranges/RangeDialog.h"
#include "model2d/ranges/RangeElements2D.h"

namespace {

// The unnamed ids are in use: 127 is the second origin component and 129 the Below button. Removal
// covers the whole span from 120 to 131.
enum : std::int32_t {
    NormalRadio = 120,
    NormalX = 121,
    NormalY = 122,
    DipRadio = 123,
    DipEdit = 124,
    OriginLabel = 125,
    OriginX = 126,
    AboveRadio = 128,
    WithinRadio = 130,
    DistanceEdit = 131
};
constexpr std::int32_t Top = 15;
// Multiplying degrees by this gives radians, so 90 becomes about 1.5708; dividing goes back.
constexpr double Radians = 0.017453292519943295;

RangePlane2D &Line(RangeElement &element) { return static_cast<RangePlane2D &>(element); }

} // namespace

void LineRangeGui::Build() {
    AddNotAny();
    Add(KindStaticText, OriginLabel, 0, Top + 5, 200, "~Origin", 3);
    AddVector(OriginX, 10, Top + 25, 190, 2);
    Add(KindRadioButton, NormalRadio, 210, Top + 5, 200, "Normal", 1);
    AddVector(NormalX, 220, Top + 25, 190, 2);
    Add(KindRadioButton, DipRadio, 210, Top + 70, 200, "Dip", 1);
    Add(KindLabelledEdit, DipEdit, 220, Top + 90, 190, "Dip: ", 1);
    Add(KindRadioButton, AboveRadio, 0, Top + 70, 200, "Above", 1);
    Add(KindRadioButton, AboveRadio + 1, 0, Top + 90, 200, "Below", 0);
    Add(KindRadioButton, WithinRadio, 0, Top + 110, 200, "Distance", 0);
    Add(KindLabelledEdit, DistanceEdit, 10, Top + 130, 190, "Value: ", 1);
    const RangePlane2D &line = Line(*element_);
    ShowVector(OriginX, line.plane.Origin());
    ShowVector(NormalX, line.plane.Normal());
    ShowDip();
    ShowMode(line.plane.NormalGiven());
    ShowSide();
    Show(DistanceEdit, line.distance);
}

Vector2D LineRangeGui::TypedNormal() const { return Vector2D(Read(NormalX), Read(NormalY)); }

void LineRangeGui::TakeTypedNormal() {
    Plane2D &plane = Line(*element_).plane;
    // In dip mode the normal fields are only a display, so they must not overwrite the plane.
    if (plane.NormalGiven())
        plane.SetNormal(TypedNormal());
}

void LineRangeGui::ShowMode(bool normal) {
    dialog_->SetInt(NormalRadio, normal);
    dialog_->SetInt(DipRadio, !normal);
    dialog_->EnableRange(NormalX, NormalY, normal);
    dialog_->Enable(DipEdit, !normal);
}

void LineRangeGui::ShowDip() { Show(DipEdit, Line(*element_).plane.Dip() / Radians); }

void LineRangeGui::ShowSide() {
    const std::uint8_t mode = Line(*element_).mode;
    // All three buttons are cleared first, so a mode outside 1 to 3 leaves none set. Mode 2 sets
    // 128 + 2 - 1 = 129, Below.
    dialog_->SetIntRange(AboveRadio, WithinRadio, 0);
    if (mode >= 1 && mode <= 3)
        dialog_->SetInt(AboveRadio + mode - 1, 1);
    dialog_->Enable(DistanceEdit, mode == 3);
}

void LineRangeGui::Remove() {
    RemoveNotAny();
    // This reads the normal fields, so it has to come before the controls are removed.
    TakeTypedNormal();
    dialog_->RemoveControls(NormalRadio, DistanceEdit);
}

bool LineRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    RangePlane2D &line = Line(*element_);
    Plane2D &plane = line.plane;
    switch (id) {
    case 1:
        // OK goes on to the dialog.
        if (plane.NormalGiven()) {
            // The fields are then shown again from the plane, so they match what it now holds.
            TakeTypedNormal();
            ShowVector(NormalX, plane.Normal());
        }
        return false;
    case NormalRadio:
        plane.SetNormal(plane.Normal());
        ShowMode(true);
        return true;
    case NormalX:
    case NormalY:
        // The normal is read on OK, on the switch to dip and when the editor goes.
        return true;
    case DipRadio:
        // The typed normal is stored first, so the dip taken from the plane on the next step
        // belongs to what the user last entered.
        plane.SetNormal(TypedNormal());
        plane.SetDip(plane.Dip());
        ShowMode(false);
        ShowDip();
        return true;
    case DipEdit:
        // A typed 30 is stored as about 0.5236. Both the dip and the normal fields are then
        // refreshed, because the normal changes with the angle.
        plane.SetDip(Read(id) * Radians);
        ShowDip();
        ShowVector(NormalX, plane.Normal());
        return true;
    case OriginX:
    case OriginX + 1: {
        // One component is replaced in a copy, and the whole origin is then set, which leaves the
        // other component as it was.
        Vector2D origin = plane.Origin();
        TakeComponent(id, OriginX, origin);
        plane.SetOrigin(origin);
        return true;
    }
    case AboveRadio:
    case AboveRadio + 1:
    case WithinRadio:
        // This reverses the sum in ShowSide: id 130 gives mode 3, the one that enables the
        // distance field.
        line.mode = std::uint8_t(id - AboveRadio + 1);
        ShowSide();
        return true;
    case DistanceEdit:
        line.distance = Read(id);
        Show(id, line.distance);
        return true;
    default:
        return OnNotAny(id);
    }
}
