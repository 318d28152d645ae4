/*
 * Edits where an axes item stands: at a fixed place given by x and y, or at a position given by x,
 * y and z. The same X and Y fields serve both modes, and ShowPlace fills them from whichever one
 * is in force. OnCommand changes the edited copy of the item and then shows the value the item
 * holds. Ids that are not handled here go on to the scaled page.
 */
#include "gui/items/AxesPlotItemPage.h"

#include "graph/charts/AxesPlotItem.h"
#include "gui/controls/Control.h"

namespace {
// These ids start at 100, clear of the base pages' ids from 10 to 27 and of their colour swatches
// from 0xFF00.
enum : std::int32_t { FixRadio = 100, PositionRadio = 103, XEdit = 104, YEdit = 105, ZEdit = 106 };
} // namespace

std::int32_t AxesPlotItemPage::TypeId() { return AxesPlotItem::Type; }

DialogBody &AxesPlotItemPage::Build() {
    ScaledPlotItemPage::Build();
    // Taken after the base page has added its controls, whose number depends on the item, so the
    // new rows start below the lowest of them.
    const std::int32_t b = ControlBounds().bottom;
    AddControl(KindRadioButton, FixRadio, 0, b + 5, 110, 15, String("~Fix"), 3);
    AddControl(KindRadioButton, PositionRadio, 0, b + 25, 110, 15, String("~Position"), 0);
    AddControl(KindLabelledEdit, XEdit, 120, b + 5, 150, 15, String("X: "), 3);
    AddControl(KindLabelledEdit, YEdit, 120, b + 25, 150, 15, String("Y: "), 1);
    AddControl(KindLabelledEdit, ZEdit, 120, b + 45, 150, 15, String("Z: "), 1);
    // Their pictures give their sizes; they change nothing of the item.
    AddControl(KindToggleBitmap, 107, 300, b + 5, 0, 0, String("testbitmap"), 0);
    AddControl(KindToggleBitmap, 108, 350, b + 5, 0, 0, String("testbitmap;testbitmap2"), 0);
    AddControl(KindToggleBitmap, 109, 400, b + 5, 0, 0, String("testbitmap;testbitmap2"), FlagToggle);
    AddControl(KindToggleBitmap, 110, 450, b + 5, 0, 0, String("testbitmap"), 0);
    return Body();
}

void AxesPlotItemPage::ShowPlace() {
    const auto &axes = static_cast<const AxesPlotItem &>(Item());
    SetInt(FixRadio, axes.Fixed());
    SetInt(PositionRadio, !axes.Fixed());
    // In fixed mode the z field is not written, just disabled, so it keeps the text it had.
    if (axes.Fixed()) {
        SetFloat(XEdit, axes.FixedAt().x);
        SetFloat(YEdit, axes.FixedAt().y);
    } else {
        SetFloat(XEdit, axes.Position().x);
        SetFloat(YEdit, axes.Position().y);
        SetFloat(ZEdit, axes.Position().z);
    }
    Enable(ZEdit, !axes.Fixed());
}

void AxesPlotItemPage::SetValues() {
    ShowPlace();
    Enable(110, false);
    // Comes last because the base chain ends by setting the default focus, after the fields have
    // been enabled or disabled.
    ScaledPlotItemPage::SetValues();
}

bool AxesPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                 std::int32_t value4) {
    auto &axes = static_cast<AxesPlotItem &>(Item());
    const float value = float(GetFloat(id));
    switch (id) {
    case FixRadio:
    case PositionRadio:
        axes.SetFixed(id == FixRadio);
        ShowPlace();
        return true;
    case XEdit:
    case YEdit:
        // A fixed place takes the new value for one coordinate and keeps the other. In position
        // mode X and Y fall through to the case that Z uses.
        if (axes.Fixed()) {
            const Point2f at = axes.FixedAt();
            axes.SetFixedAt(id == XEdit ? value : at.x, id == YEdit ? value : at.y);
            SetFloat(id, id == XEdit ? axes.FixedAt().x : axes.FixedAt().y);
            return true;
        }
        [[fallthrough]];
    case ZEdit: {
        // With the position at (1, 2, 3), entering 5 in the Y field calls SetPosition(1, 5, 3).
        Vec3f p = axes.Position();
        (id == XEdit ? p.x : id == YEdit ? p.y : p.z) = value;
        axes.SetPosition(p.x, p.y, p.z);
        SetFloat(id, id == XEdit ? axes.Position().x : id == YEdit ? axes.Position().y : axes.Position().z);
        return true;
    }
    default:
        return ScaledPlotItemPage::OnCommand(id, control, value2, value4);
    }
}
