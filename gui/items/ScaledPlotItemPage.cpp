/*
 * Adds scale, maximum, id, range and cutting plane options to the base page. Build asks the item
 * which of them it supports, so the layout differs from one kind of item to another. Commands go
 * to the edited copy, and the controls are then set from what the item reports. Other pages derive
 * from this one, place their controls below its bounds and send it the ids they do not handle.
 */
#include "gui/items/ScaledPlotItemPage.h"

#include "durv/ranges/Range.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/ranges/RangeDialog.h"

namespace {
enum : std::int32_t {
    ScaleEdit = 20,
    AutoMaximumBox = 21,
    MaximumEdit = 22,
    IdBox = 23,
    OnPlaneBox = 24,
    BehindBox = 25,
    FrontBox = 26,
    RangeButton = 27
};
} // namespace

// The cast is unchecked, so every page built on this one must edit items that are a ModelPlotItem.
ModelPlotItem &ScaledPlotItemPage::Scaled() const { return static_cast<ModelPlotItem &>(Item()); }

DialogBody &ScaledPlotItemPage::Build() {
    PlotItemPage::Build();
    ModelPlotItem &item = Scaled();
    // Tracks the next free row of the column at x = 480, so options the item lacks leave no gap.
    // With all of them the scale is at 20, the automatic box at 40, the maximum at 60, the id box
    // at 80 and the range button at 100. Without a scale the rest moves up by 20.
    std::int32_t y = 20;
    if (item.HasScale()) {
        AddControl(KindLabelledEdit, ScaleEdit, 480, 20, 110, 15, String("~Scale: "), 3);
        y = 40;
    }
    if (item.HasMaximum()) {
        AddControl(KindCheckBox, AutoMaximumBox, 480, y, 100, 15, String("M~ax Auto"), 1);
        AddControl(KindLabelledEdit, MaximumEdit, 490, y + 20, 220, 15, String("~Maximum: "), 1);
        y += 40;
    }
    if (item.HasId()) {
        AddControl(KindCheckBox, IdBox, 480, y, 60, 15, String("~ID"), 1);
        y += 20;
    }
    if (item.HasRange())
        AddControl(KindPushButton, RangeButton, 480, y, 230, 20, String("~Edit Range"), 3);
    if (item.HasCuttingPlane()) {
        AddControl(KindCheckBox, OnPlaneBox, 720, 0, 200, 15, String("~On Plane"), 3);
        AddControl(KindCheckBox, BehindBox, 720, 20, 200, 15, String("~Behind Plane"), 0);
        AddControl(KindCheckBox, FrontBox, 720, 40, 200, 15, String("In ~Front of Plane"), 0);
    }
    // The base call has already built the body, so it is just returned after the controls were
    // added.
    return Body();
}

void ScaledPlotItemPage::SetValues() {
    ModelPlotItem &item = Scaled();
    SetFloat(ScaleEdit, item.Scale());
    SetInt(AutoMaximumBox, item.AutoMaximum());
    SetFloat(MaximumEdit, item.Maximum());
    // The maximum can be typed in just while it is not automatic.
    Enable(MaximumEdit, !item.AutoMaximum());
    SetInt(IdBox, item.ShowId());
    SetInt(OnPlaneBox, (item.PlaneFlags() & ModelPlotItem::PlaneOn) != 0);
    SetInt(BehindBox, (item.PlaneFlags() & ModelPlotItem::PlaneBehind) != 0);
    SetInt(FrontBox, (item.PlaneFlags() & ModelPlotItem::PlaneFront) != 0);
    // Last, so that the default focus is set after the maximum field got its enabled state.
    PlotItemPage::SetValues();
}

bool ScaledPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    ModelPlotItem &item = Scaled();
    // Reads the flags anew at each call, so the same expression gives the old state before a
    // setter and the new one after it.
    const auto plane = [&](std::int32_t bits) { return (item.PlaneFlags() & bits) != 0; };
    switch (id) {
    case ScaleEdit:
        item.SetScale(float(GetFloat(id)));
        SetFloat(id, item.Scale());
        return true;
    case AutoMaximumBox:
        // Leaving automatic mode hands the current maximum back as the set value: a maximum of 7.5
        // found automatically is passed on as 7.5, so the user starts from the number on display.
        if (item.AutoMaximum())
            item.SetMaximum(item.Maximum());
        else
            item.SetAutoMaximum();
        SetInt(id, item.AutoMaximum());
        // The switch to automatic can change the number, so the field is refreshed together with
        // the box.
        SetFloat(MaximumEdit, item.Maximum());
        Enable(MaximumEdit, !item.AutoMaximum());
        return true;
    case MaximumEdit:
        item.SetMaximum(float(GetFloat(id)));
        SetFloat(id, item.Maximum());
        return true;
    case IdBox:
        item.SetShowId(!item.ShowId());
        SetInt(id, item.ShowId());
        return true;
    case OnPlaneBox:
        item.SetPlaneOn(!plane(ModelPlotItem::PlaneOn));
        SetInt(id, plane(ModelPlotItem::PlaneOn));
        return true;
    case BehindBox:
        item.SetPlaneBehind(!plane(ModelPlotItem::PlaneBehind));
        SetInt(id, plane(ModelPlotItem::PlaneBehind));
        return true;
    case FrontBox:
        item.SetPlaneFront(!plane(ModelPlotItem::PlaneFront));
        SetInt(id, plane(ModelPlotItem::PlaneFront));
        return true;
    case RangeButton: {
        // The dialog works on a local range, and the item gets it just when the dialog is
        // confirmed. Even then it goes into the edited copy, so cancelling the page still drops
        // it.
        Range range;
        range = item.Objects();
        if (RunRangeDialog(range, Window()))
            item.SetRange(range);
        return true;
    }
    default:
        return PlotItemPage::OnCommand(id, control, value2, value4);
    }
}
