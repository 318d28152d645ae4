/*
 * Edits the list of tables drawn by a plot item and the style of the selected one. Build puts the
 * page's controls below the axes block, SetValues fills the list box from the item, and OnCommand
 * then changes the item and the list box side by side. The shared state is selected_, an index
 * used both for the item's entries and for the list rows, so the two must stay in the same order.
 * UpdateButtons sets the radios again from the item, and ids unknown here go on to the axes block.
 */
#include "gui/items/TablePlotItemPage.h"

#include "durv/tables/Table.h"
#include "durv/tables/Table2List.h"
#include "graph/charts/TablePlotItem.h"
#include "gui/common/ListSelectDialog.h"
#include "gui/controls/ListBox.h"

#include <algorithm>

namespace {
// The radio ids run without a gap in style order, so the id less DefaultRadio is the style: 102
// stands for style 2.
enum : std::int32_t {
    DefaultRadio = 100,
    BothRadio = 103,
    AddButton = 104,
    EntryList = 105,
    SubButton = 106
};
} // namespace

std::int32_t TablePlotItemPage::TypeId() { return TablePlotItem::Type; }

TablePlotItem &TablePlotItemPage::Tables() const { return static_cast<TablePlotItem &>(Item()); }

ListBox *TablePlotItemPage::Entries() const { return dynamic_cast<ListBox *>(Control(EntryList)); }

bool TablePlotItemPage::ValidSelection() const { return selected_ >= 0 && selected_ < Tables().EntryCount(); }

String TablePlotItemPage::EntryLine(std::int32_t n) const {
    const Table &table = Tables().EntryName(n);
    return IntToString(table.Id()) + " " + table.Name();
}

DialogBody &TablePlotItemPage::Build() {
    BuildAxes();
    // Read after BuildAxes and before the first AddControl, so that the offsets below are measured
    // from the bottom of the axes block.
    const std::int32_t b = ControlBounds().bottom;
    AddControl(KindPushButton, AddButton, 0, b + 5, 50, 15, String("~Add"), 3);
    AddControl(KindPushButton, SubButton, 54, b + 5, 50, 15, String("~Sub"), 0);
    AddControl(KindRadioButton, DefaultRadio, 0, b + 25, 110, 15, String("Default"), 3);
    AddControl(KindRadioButton, DefaultRadio + 1, 0, b + 45, 110, 15, String("Line"), 0);
    AddControl(KindRadioButton, DefaultRadio + 2, 0, b + 65, 110, 15, String("Mark"), 0);
    AddControl(KindRadioButton, BothRadio, 0, b + 85, 110, 15, String("Both"), 0);
    AddControl(KindListBox, EntryList, 120, b + 5, 290, 80, String("~L"), 3);
    return Body();
}

void TablePlotItemPage::SetValues() {
    selected_ = -1;
    const std::int32_t count = Tables().EntryCount();
    if (ListBox *list = Entries()) {
        for (std::int32_t n = 0; n < count; ++n)
            list->AddItem(EntryLine(n), 0);
        // The last entry starts out selected; an empty item leaves -1.
        if (count > 0) {
            selected_ = count - 1;
            list->SetInt(selected_);
        }
    }
    UpdateButtons();
    SetAxesValues();
}

void TablePlotItemPage::UpdateButtons() {
    SetIntRange(DefaultRadio, BothRadio, 0);
    const bool any = Tables().EntryCount() > 0;
    EnableRange(DefaultRadio, BothRadio, any);
    Enable(SubButton, any);
    if (!any)
        return;
    Enable(AddButton, Tables().Tables().Count() > 0);
    if (!ValidSelection())
        return;
    // A stored style outside 1 to 3 is shown as Default, and the item keeps its value.
    const std::uint8_t style = Tables().EntryStyle(selected_);
    SetInt(style >= 1 && style <= 3 ? DefaultRadio + style : DefaultRadio, 1);
}

bool TablePlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                  std::int32_t value4) {
    TablePlotItem &item = Tables();
    switch (id) {
    case AddButton: {
        Table *table = nullptr;
        ListSelectDialog picker;
        if (picker.Run(Control(AddButton), item.Tables(), table) && table) {
            item.AddTable(*table);
            // The new entry is taken to be the last, matching the row appended to the list.
            selected_ = item.EntryCount() - 1;
            if (ListBox *list = Entries()) {
                list->AddItem(EntryLine(selected_), 0);
                list->SetInt(selected_);
            }
            UpdateButtons();
        }
        return true;
    }
    case EntryList:
        selected_ = GetInt(EntryList);
        UpdateButtons();
        return true;
    case SubButton:
        if (ValidSelection()) {
            item.RemoveEntry(selected_);
            if (ListBox *list = Entries())
                list->DeleteItem(selected_);
            // With three entries, removing index 2 selects 1, while removing index 1 keeps 1, now
            // the entry that followed. Removing the last one left gives -1.
            selected_ = std::min(selected_, item.EntryCount() - 1);
            if (selected_ >= 0)
                SetInt(EntryList, selected_);
        }
        UpdateButtons();
        return true;
    default:
        break;
    }
    if (id >= DefaultRadio && id <= BothRadio) {
        // The radios are cleared first, so without a valid selection none stays lit and no style
        // is stored.
        SetIntRange(DefaultRadio, BothRadio, 0);
        if (ValidSelection()) {
            SetInt(id, 1);
            item.SetEntryStyle(selected_, std::uint8_t(id - DefaultRadio));
        }
        return true;
    }
    return OnAxesCommand(id, control, value2, value4);
}
