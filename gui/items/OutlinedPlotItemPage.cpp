/*
 * Adds sorting, linking, outline and shading to the scaled page for items that are an Item3D.
 * Build asks the item which of the outline and shading controls apply, while sorting and linking
 * are offered for each item. OnCommand toggles the value in the item, reads it back into the
 * control and enables the control that depends on it. Sorting and the outline are read from the
 * item's own display list, linking and shading from the item itself.
 */
#include "gui/items/OutlinedPlotItemPage.h"

#include "graph/modelitems/Item3D.h"
#include "gui/controls/Control.h"

namespace {
enum : std::int32_t {
    OutlineBox = 100,
    SortBox = 101,
    LinkBox = 102,
    ShadeBox = 103,
    ShadesEdit = 104,
    OutlineSwatch = 105
};
} // namespace

// The cast is unchecked, so a page derived from this one must have a TypeId whose items are Item3D
// objects.
Item3D &OutlinedPlotItemPage::Outlined() const { return static_cast<Item3D &>(Item()); }

DialogBody &OutlinedPlotItemPage::Build() {
    ScaledPlotItemPage::Build();
    Item3D &item = Outlined();
    // One row serves all these controls. Their x positions are fixed, so a control that is left
    // out leaves a gap and the others stay in place.
    const std::int32_t y = ControlBounds().bottom + 5;
    AddControl(KindCheckBox, SortBox, 0, y, 110, 15, String("Sort"), 0);
    AddControl(KindCheckBox, LinkBox, 120, y, 110, 15, String("Link"), 0);
    if (item.HasOutline()) {
        AddControl(KindCheckBox, OutlineBox, 240, y, 89, 15, String("~Outline"), 3);
        AddControl(KindColorSwatch, OutlineSwatch, 330, y, 40, 15, String(), 0);
    }
    if (item.HasShade())
        AddControl(KindCheckBox, ShadeBox, 400, y, 85, 15, String("Shade"), 0);
    if (item.HasNumShade())
        AddControl(KindEditField, ShadesEdit, 490, y, 40, 15, String(), 1);
    return Body();
}

void OutlinedPlotItemPage::SetValues() {
    Item3D &item = Outlined();
    SetInt(SortBox, item.OwnList().SortEnabled());
    SetInt(LinkBox, item.Linked());
    // Outline and shading values are set without asking the item again what it has, so ids that
    // Build left out are passed here as well.
    SetInt(OutlineBox, item.OwnList().Outline());
    SetColor(OutlineSwatch, item.OwnList().OutlineColor());
    Enable(OutlineSwatch, item.OwnList().Outline());
    SetInt(ShadeBox, item.Shade());
    SetInt(ShadesEdit, item.NumShade());
    Enable(ShadesEdit, item.Shade());
    // Stays last, because the base chain closes by setting the default focus.
    ScaledPlotItemPage::SetValues();
}

bool OutlinedPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                     std::int32_t value4) {
    Item3D &item = Outlined();
    switch (id) {
    case OutlineBox:
        item.SetOutline(!item.OwnList().Outline());
        SetInt(id, item.OwnList().Outline());
        // The swatch can be used just while the outline is on, as in SetValues.
        Enable(OutlineSwatch, item.OwnList().Outline());
        return true;
    case SortBox:
        item.SetSort(!item.OwnList().SortEnabled());
        SetInt(id, item.OwnList().SortEnabled());
        return true;
    case LinkBox:
        item.SetLink(!item.Linked());
        SetInt(id, item.Linked());
        return true;
    case ShadeBox:
        item.SetShade(!item.Shade());
        SetInt(id, item.Shade());
        Enable(ShadesEdit, item.Shade());
        return true;
    case ShadesEdit:
        item.SetNumShade(GetInt(id));
        // Shows the number the item holds now, which need not be the one entered.
        SetInt(id, item.NumShade());
        return true;
    case OutlineSwatch:
        // Without a colour from the swatch the item keeps its outline colour, and the command
        // still counts as handled.
        if (const std::optional<::Color> color = GetColor(id))
            item.SetOutlineColor(*color);
        return true;
    default:
        return ScaledPlotItemPage::OnCommand(id, control, value2, value4);
    }
}
