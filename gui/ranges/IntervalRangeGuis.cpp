/*
 * Edits an interval of real numbers or of integers inside a range dialog. The real editor writes
 * each change to the element at once and then refreshes its controls from it, so the element, not
 * the dialog, holds the current values. The integer editor stores nothing while the user types and
 * reads both ends in Remove. Both number their controls from 120, so one editor's controls have to
 * go before the other's are added.
 */
#include "gui/ranges/IntervalRangeGuis.h"

#include "durv/ranges/RangeElement.h"
#include "gui/controls/Control.h"
#include "gui/ranges/RangeDialog.h"

namespace {

// The order matters: enabling and removal work on spans of ids, such as LowEdit to HighEdit or
// SingleRadio to HighEdit.
enum : std::int32_t {
    SingleRadio = 120,
    RangeRadio = 121,
    CentreEdit = 122,
    ToleranceBox = 123,
    HalfWidthEdit = 124,
    LowEdit = 125,
    HighEdit = 126
};
enum : std::int32_t { IdLow = 120, IdHigh = 121 };
constexpr std::int32_t Top = 15;
// The single-precision 1e-6 of an interval without a tolerance.
constexpr double DefaultHalfWidth = 9.999999974752427e-7;

} // namespace

void ValueRangeGui::Build() {
    AddNotAny();
    Add(KindRadioButton, SingleRadio, 0, Top + 5, 210, "~Single Value", 3);
    Add(KindLabelledEdit, CentreEdit, 10, Top + 25, 200, "Value: ", 1);
    Add(KindCheckBox, ToleranceBox, 10, Top + 45, 200, "Tolerance", 1);
    Add(KindLabelledEdit, HalfWidthEdit, 20, Top + 65, 190, "Value: ", 1);
    Add(KindRadioButton, RangeRadio, 0, Top + 85, 210, "Range", 1);
    Add(KindLabelledEdit, LowEdit, 10, Top + 105, 200, "Minimum: ", 1);
    Add(KindLabelledEdit, HighEdit, 10, Top + 125, 200, "Maximum: ", 1);
    Refresh();
}

// The form follows two flags. With fromTo set only the ends can be edited; otherwise the centre
// and the tolerance box can, and the half width only while widthGiven is set.
void ValueRangeGui::Refresh() {
    const auto &interval = static_cast<const RangeInterval &>(*element_);
    const bool range = interval.fromTo;
    dialog_->SetInt(SingleRadio, !range);
    dialog_->SetInt(RangeRadio, range);
    Show(CentreEdit, interval.centre);
    dialog_->SetInt(ToleranceBox, interval.widthGiven);
    Show(HalfWidthEdit, interval.halfWidth);
    Show(LowEdit, interval.Low());
    Show(HighEdit, interval.High());
    dialog_->EnableRange(CentreEdit, ToleranceBox, !range);
    dialog_->Enable(HalfWidthEdit, !range && interval.widthGiven);
    dialog_->EnableRange(LowEdit, HighEdit, range);
}

void ValueRangeGui::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(SingleRadio, HighEdit);
}

bool ValueRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &interval = static_cast<RangeInterval &>(*element_);
    switch (id) {
    case SingleRadio:
        // The radio cases write back a value the interval already has. This editor does not assign
        // fromTo itself; it relies on the setters for that, and Refresh then shows the result.
        interval.SetCentre(interval.centre);
        break;
    case RangeRadio:
        interval.SetLow(interval.Low());
        break;
    case CentreEdit:
        interval.SetCentre(Read(id));
        break;
    case ToleranceBox:
        if (interval.widthGiven) {
            // The flag is cleared after SetHalfWidth, so it ends at 0 whatever the setter does to
            // it.
            interval.SetHalfWidth(DefaultHalfWidth);
            interval.widthGiven = 0;
        } else {
            interval.widthGiven = 1;
        }
        break;
    case HalfWidthEdit:
        interval.SetHalfWidth(Read(id));
        break;
    case LowEdit:
        interval.SetLow(Read(id));
        break;
    case HighEdit:
        interval.SetHigh(Read(id));
        break;
    default:
        return OnNotAny(id);
    }
    Refresh();
    return true;
}

void IdRangeGui::Build() {
    AddNotAny();
    const auto &interval = static_cast<const RangeIdInterval &>(*element_);
    Add(KindLabelledEdit, IdLow, 0, Top + 5, 120, "~Low: ", 3);
    Add(KindLabelledEdit, IdHigh, 0, Top + 25, 120, "High: ", 1);
    dialog_->SetInt(IdLow, interval.low);
    dialog_->SetInt(IdHigh, interval.high);
}

void IdRangeGui::Remove() {
    RemoveNotAny();
    // The edits must be read before RemoveControls takes them away.
    static_cast<RangeIdInterval &>(*element_).Set(dialog_->GetInt(IdLow), dialog_->GetInt(IdHigh));
    dialog_->RemoveControls(IdLow, IdHigh);
}

bool IdRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    // The ends are read when the editor goes.
    return id == IdLow || id == IdHigh || OnNotAny(id);
}
