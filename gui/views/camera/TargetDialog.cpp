/*
 * Edits a view's two-dimensional target extent and move increment on private copies. Run loads the
 * copies from the plot window, shows the dialog modally and writes them back only when it ends
 * with 1, the id of the OK button. In between, SetValues fills the controls from the copies and
 * OnCommand carries each entry into them, so a cancelled run leaves the plot window as it was.
 */
#include "gui/views/camera/TargetDialog.h"

#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "gui/controls/Control.h"

#include <algorithm>

namespace {

// The four extent edits must stay consecutive and in the order of TargetIndex: they are looped
// over and indexed by id - XMinEdit.
enum : std::int32_t {
    AutoBox = 10,
    XMinEdit = 11,
    XMaxEdit = 12,
    YMinEdit = 13,
    YMaxEdit = 14,
    MoveEdit = 15
};

// The target's index of each edit: x min, x max, y min, y max are 0, 2, 1, 3.
constexpr int TargetIndex[] = {0, 2, 1, 3};

} // namespace

TargetDialog::TargetDialog() : DialogPage(String()) {}

DialogBody &TargetDialog::Build() {
    AddControl(KindCheckBox, AutoBox, 0, 0, 250, 15, String("Target Extent ~Automatic"), 3);
    AddControl(KindLabelledEdit, XMinEdit, 10, 20, 240, 15, String("~X Min: "), 1);
    AddControl(KindLabelledEdit, XMaxEdit, 260, 20, 240, 15, String("X Max: "), 1);
    AddControl(KindLabelledEdit, YMinEdit, 10, 40, 240, 15, String("~Y Min: "), 1);
    AddControl(KindLabelledEdit, YMaxEdit, 260, 40, 240, 15, String("Y Max: "), 1);
    AddControl(KindLabelledEdit, MoveEdit, 0, 60, 250, 15, String("~Move Increment: "), 1);
    AddControl(KindPushButton, 1, 85, 90, 80, 20, String("~OK"), 131);
    AddControl(KindPushButton, 2, 335, 90, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void TargetDialog::ShowExtent() {
    for (std::int32_t id = XMinEdit; id <= YMaxEdit; ++id)
        SetFloat(id, range_.Target()[TargetIndex[id - XMinEdit]]);
    EnableRange(XMinEdit, YMaxEdit, !range_.IsAuto());
}

void TargetDialog::SetValues() {
    SetInt(AutoBox, range_.IsAuto());
    ShowExtent();
    SetFloat(MoveEdit, moveIncrement_);
    DialogPage::SetValues();
}

bool TargetDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    switch (id) {
    case AutoBox:
        // Ticking sets an empty extent, which the range takes as automatic; unticking starts from
        // 0 to 10 on both axes.
        if (range_.IsAuto())
            range_.Set(0, 0, 10, 10);
        else
            range_.Set(0, 0, 0, 0);
        SetInt(AutoBox, range_.IsAuto());
        ShowExtent();
        return true;
    case XMinEdit:
    case XMaxEdit:
    case YMinEdit:
    case YMaxEdit: {
        // A min at or above its max makes the range automatic; the box stays as it was.
        float extent[4];
        // Set takes all four bounds at once, so the other three come from the present target. Y
        // Min, id 13, replaces extent[1].
        std::copy(range_.Target(), range_.Target() + 4, extent);
        extent[TargetIndex[id - XMinEdit]] = float(GetFloat(id));
        range_.Set(extent[0], extent[1], extent[2], extent[3]);
        return true;
    }
    case MoveEdit:
        moveIncrement_ = float(GetFloat(id));
        // Written back so that the edit shows the number as stored in a float.
        SetFloat(id, moveIncrement_);
        return true;
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

bool TargetDialog::Run(::Window *owner, ModelView &view) {
    Window3D *window = view.PlotWindow3D();
    if (!window)
        return false;
    SetTitle(String("Camera Settings for View ") + view.Key().Text());
    range_.CopyTarget(window->targetRange);
    moveIncrement_ = window->MoveIncrement();
    if (RunModal(owner) != 1)
        return false;
    window->targetRange.CopyTarget(range_);
    window->moveIncrement = moveIncrement_;
    // OK fixes the increment even when it was not edited, so the window stops using its automatic
    // one.
    window->autoMoveIncrement = 0;
    view.MarkChanged();
    return true;
}

TargetDialog &TheTargetDialog() {
    static TargetDialog dialog;
    return dialog;
}
