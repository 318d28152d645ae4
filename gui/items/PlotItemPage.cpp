/*
 * Runs the editing of a plot item on a copy and keeps the list of pages, one for each kind of
 * item. RunPlotItemPage finds the page by the item's type id and calls Modify, which makes the
 * copy, runs the dialog and copies the result back on OK. In between, the controls are built and
 * filled from the copy, and commands change the copy alone. Derived pages extend Build, SetValues
 * and OnCommand, and pass on to this class what they do not handle.
 */
#include "gui/items/PlotItemPage.h"

#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/views/ModelView.h"
#include "gui/common/SmallDialogs.h"
#include "gui/controls/Control.h"
#include "gui/menus/CreateMenuList.h"

#include <algorithm>

namespace {
enum : std::int32_t { ColorsEdit = 10, AliasEdit = 11, ActiveBox = 12, FirstSwatch = 0xFF00 };
constexpr std::int32_t MaxSwatches = 36;
} // namespace

PlotItemPage::PlotItemPage() : DialogPage(String()) {}

// Defined here, where PlotItem is a complete type, because destroying the unique_ptr member needs
// its definition.
PlotItemPage::~PlotItemPage() = default;

// An item that allows 50 colours gets 36 swatches, and a negative maximum gives none.
std::int32_t PlotItemPage::SwatchCount() const { return std::clamp(edited_->MaxColors(), 0, MaxSwatches); }

DialogBody &PlotItemPage::Build() {
    AddControl(KindLabelledEdit, ColorsEdit, 0, 0, 230, 15, String("~Colors: "), 3);
    // Eight swatches to a row: number 10 is in column 2 of row 1, at x = 2 * 57 = 114 and y = 15 +
    // 20 = 35.
    for (std::int32_t i = 0; i < SwatchCount(); ++i)
        AddControl(KindColorSwatch, FirstSwatch + i, i % 8 * 57, i / 8 * 15 + 20, 57, 15, String(),
                   i == 0 ? 3 : 0);
    AddControl(KindLabelledEdit, AliasEdit, 250, 0, 230, 15, String("~Alias: "), 3);
    AddControl(KindCheckBox, ActiveBox, 500, 0, 90, 15, String("Ac~tive"), 3);
    return DialogPage::Build();
}

void PlotItemPage::AddOkCancel() {
    // The buttons are placed from the bounds of the controls present, so this has to run after the
    // page's other controls were added.
    const DeviceRect b = ControlBounds();
    const std::int32_t width = b.right - b.left;
    // Each button is centred on a quarter point: with left 0 and width 800, OK starts at 160 and
    // Cancel at 560. The id 1 is the result that Modify takes as OK.
    AddControl(KindPushButton, 1, b.left + width / 4 - 40, b.bottom + 20, 80, 20, String("OK"), 131);
    AddControl(KindPushButton, 2, b.left + 3 * width / 4 - 40, b.bottom + 20, 80, 20, String("Cancel"), 0);
}

void PlotItemPage::SetValues() {
    PlotItem &item = Item();
    const std::int32_t count = item.ColorCount();
    SetInt(ColorsEdit, count);
    // With fewer than two colours allowed there is no number to choose.
    Enable(ColorsEdit, item.MaxColors() >= 2);
    for (std::int32_t i = 0; i < SwatchCount(); ++i) {
        if (i < count)
            SetColor(FirstSwatch + i, item.Color(i));
        else
            Enable(FirstSwatch + i, false);
    }
    SetText(AliasEdit, item.Alias());
    SetInt(ActiveBox, item.IsActive());
    FocusDefault();
}

bool PlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    PlotItem &item = Item();
    switch (id) {
    case ColorsEdit: {
        const std::int32_t old = item.ColorCount();
        item.SetColorCount(GetInt(id));
        // Read back because the item decides which count it keeps.
        const std::int32_t count = item.ColorCount();
        SetInt(id, count);
        // Just the swatches between the two counts change state. Going from 2 to 5 enables and
        // colours 2, 3 and 4, and going back disables the same three.
        for (std::int32_t i = std::min(old, count); i < std::min(std::max(old, count), SwatchCount()); ++i) {
            Enable(FirstSwatch + i, i < count);
            if (i < count)
                SetColor(FirstSwatch + i, item.Color(i));
        }
        return true;
    }
    case AliasEdit:
        item.SetAlias(GetText(id));
        return true;
    case ActiveBox:
        item.SetActive(!item.IsActive());
        SetInt(id, item.IsActive());
        return true;
    default:
        break;
    }
    if (id >= FirstSwatch && id < FirstSwatch + item.MaxColors()) {
        if (const std::optional<::Color> color = GetColor(id))
            item.SetColor(id - FirstSwatch, *color);
        return true;
    }
    return DialogPage::OnCommand(id, control, value2, value4);
}

std::unique_ptr<PlotItem> PlotItemPage::CreateItem(ModelView *view, std::int32_t) {
    PlotItem *prototype = PlotItemPrototypes::Instance().Find(TypeId());
    // Null when no prototype is found for the type, so callers must expect that.
    return prototype ? prototype->CreateDefault(view) : nullptr;
}

bool PlotItemPage::Modify(::Window *owner, PlotItem &item) {
    SetTitle(String("Modify ") + item.Name() + " PlotItem");
    // The copy must exist before the dialog runs, since Build and SetValues reach it through
    // Item().
    edited_ = item.CreateDefault(item.View());
    edited_->CopyFrom(item);
    const bool ok = RunModal(owner) == 1;
    if (ok) {
        item.CopyFrom(*edited_);
        // An item without a view is still updated, but there is nothing to mark.
        if (ModelView *view = item.View())
            view->MarkChanged();
    }
    // From here until the next Modify, Item() must not be called. One page object holds one copy,
    // so the same page cannot run twice at once.
    edited_.reset();
    return ok;
}

void PlotItemPage::SetMenuEntry(const char *group, const char *label) {
    menuGroup_ = group;
    menuLabel_ = label;
}

void PlotItemPage::AddToCreateMenu(CreateMenuList &list) {
    // A page that never got a label through SetMenuEntry adds nothing.
    if (!menuLabel_)
        return;
    if (!menuGroup_) {
        list.Add(String(menuLabel_), TypeId(), 0);
        return;
    }
    list.Add(String(menuGroup_), 0, 0);
    // The type id goes with the entry inside the group, while the group's own entry carries 0.
    list.AddToGroup(String(menuGroup_), String(menuLabel_), TypeId(), 0);
}

void BuildCreateMenuList(CreateMenuList &list) {
    list.Clear();
    for (PlotItemPage *page : PlotItemPageList())
        page->AddToCreateMenu(list);
}

std::vector<PlotItemPage *> &PlotItemPageList() {
    // Built on the first call, so pages can be registered from any place without regard to the
    // order in which globals are initialised.
    static std::vector<PlotItemPage *> list;
    return list;
}

PlotItemPage *FindPlotItemPage(std::int32_t typeId) {
    // If two pages had the same type id, the one registered first would be used.
    for (PlotItemPage *page : PlotItemPageList())
        if (page->TypeId() == typeId)
            return page;
    return nullptr;
}

bool RunPlotItemPage(::Window *owner, PlotItem &item) {
    if (PlotItemPage *page = FindPlotItemPage(item.TypeId()))
        return page->Modify(owner, item);
    ShowMessage(String("No GUI structure available for that PlotItem"), nullptr);
    return true;
}
