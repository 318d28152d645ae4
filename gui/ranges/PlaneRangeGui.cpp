/*
 * Edits a plane element: its origin, its normal or dip and dip direction, and the side or distance
 * that counts as in range. A PlaneControls helper handles the plane's own fields, while the code
 * here handles the mode buttons, the side and the distance. A command is offered to the helper
 * first, then to the switch, and what remains goes to OnNotAny.
 */
#include "gui/ranges/PlaneRangeGui.h"

#include "durv/ranges/GenericRangeElements.h"
#include "gui/common/PlaneControls.h"
#include "gui/controls/Control.h"
#include "gui/ranges/RangeDialog.h"

namespace {

// The gaps are taken: 122 lies inside the normal's fields, 129 and 130 follow OriginX, and 132 is
// the Below button. Removal covers 120 to 134 in one span.
enum : std::int32_t {
    NormalRadio = 120,
    NormalX = 121,
    NormalZ = 123,
    DipRadio = 124,
    DipEdit = 125,
    DipDirectionEdit = 126,
    OriginLabel = 127,
    OriginX = 128,
    AboveRadio = 131,
    WithinRadio = 133,
    DistanceEdit = 134
};
constexpr std::int32_t Top = 15;

// The helper is made anew for each use, so nothing kept in it lasts from one command to the next.
PlaneControls Controls(DialogPage &page) {
    return PlaneControls(page, {OriginX, NormalRadio, NormalX, DipRadio, DipEdit, DipDirectionEdit});
}

} // namespace

void PlaneRangeGui::Build() {
    AddNotAny();
    Add(KindStaticText, OriginLabel, 0, Top + 5, 200, "~Origin", 3);
    AddVector(OriginX, 10, Top + 25, 190);
    Add(KindRadioButton, NormalRadio, 210, Top + 5, 200, "Normal", 1);
    AddVector(NormalX, 220, Top + 25, 190);
    Add(KindRadioButton, DipRadio, 210, Top + 90, 200, "Dip/Dip Direction", 1);
    Add(KindLabelledEdit, DipEdit, 220, Top + 110, 190, "Dip: ", 1);
    Add(KindLabelledEdit, DipDirectionEdit, 220, Top + 130, 190, "DD: ", 1);
    Add(KindRadioButton, AboveRadio, 0, Top + 90, 200, "Above", 1);
    Add(KindRadioButton, AboveRadio + 1, 0, Top + 110, 200, "Below", 0);
    Add(KindRadioButton, WithinRadio, 0, Top + 130, 200, "Distance", 0);
    Add(KindLabelledEdit, DistanceEdit, 10, Top + 150, 190, "Value: ", 1);
    const auto &element = static_cast<const RangePlane &>(*element_);
    PlaneControls controls = Controls(*dialog_);
    // The controls must already have been added, since these calls fill them from the element.
    controls.ShowOrigin(element.plane);
    controls.ShowAngles(element.plane);
    controls.ShowMode(element.plane.NormalGiven());
    ShowSide();
    Show(DistanceEdit, element.distance);
}

void PlaneRangeGui::ShowSide() {
    const std::uint8_t mode = static_cast<const RangePlane &>(*element_).mode;
    // Clearing the whole group first leaves no button set for a mode outside the range. The sum
    // below relies on Above being 1: mode 2 then sets 131 + 2 - 1 = 132.
    dialog_->SetIntRange(AboveRadio, WithinRadio, 0);
    if (mode >= RangePlane::Above && mode <= RangePlane::Within)
        dialog_->SetInt(AboveRadio + mode - 1, 1);
    dialog_->Enable(DistanceEdit, mode == RangePlane::Within);
}

void PlaneRangeGui::Remove() {
    RemoveNotAny();
    // The typed normal has to be taken while its fields still exist.
    Controls(*dialog_).TakeTypedNormal(static_cast<RangePlane &>(*element_).plane);
    dialog_->RemoveControls(NormalRadio, DistanceEdit);
}

bool PlaneRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &element = static_cast<RangePlane &>(*element_);
    Plane &plane = element.plane;
    PlaneControls controls = Controls(*dialog_);
    // An id the helper accepts is finished here, so the switch sees only those it turned down.
    if (controls.TakeValue(id, plane))
        return true;
    switch (id) {
    case 1:
        // OK goes on to the dialog.
        if (plane.NormalGiven()) {
            // Returning false below lets the dialog act on OK too, by which time the plane holds
            // the typed normal.
            controls.TakeTypedNormal(plane);
            controls.ShowAngles(plane);
        }
        return false;
    case NormalRadio:
        plane.SetNormal(plane.Normal());
        controls.ShowMode(true);
        return true;
    case DipRadio:
        // The typed normal goes in before the dip is read back, so the switch starts from what the
        // fields show.
        plane.SetNormal(controls.TypedNormal());
        plane.SetDip(plane.Dip());
        controls.ShowMode(false);
        controls.ShowAngles(plane);
        return true;
    case AboveRadio:
    case AboveRadio + 1:
    case WithinRadio:
        // Ids 131 to 133 become modes 1 to 3, and ShowSide then enables the distance field only
        // for Within.
        element.SetMode(std::uint8_t(id - AboveRadio + 1));
        ShowSide();
        return true;
    case DistanceEdit:
        element.distance = Read(id);
        // The field is rewritten from the element, so it shows the number that was stored.
        Show(id, element.distance);
        return true;
    default:
        // The normal is read on OK, on the switch to dip and when the editor goes.
        return (id >= NormalX && id <= NormalZ) || OnNotAny(id);
    }
}
