/*
 * Runs the modal editing of a range on a private copy, with a small picker that supplies the kind
 * of a new element. Run fills range_, SetValues lists its elements and attaches the first one's
 * editor, and OnCommand then routes events to the dialog's own controls, the attached editor or
 * the page. List lines and range indices are kept in step, and selected_, element_ and editor_
 * move together in SelectElement. Editors write straight into the elements of the copy, so the
 * caller's range changes only when Run copies range_ back after OK.
 */
#include "gui/ranges/RangeDialog.h"

#include "durv/ranges/NamedRanges.h"
#include "gui/common/SmallDialogs.h"
#include "gui/controls/ListBox.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/ranges/RangeElementGui.h"

#include <algorithm>

namespace {

enum : std::int32_t { AddButton = 100, RemoveButton = 101, NameEdit = 102, ElementList = 103 };
constexpr std::int32_t DoubleClick = 2;
// Clears the left-hand controls: the list ends at 100 + 180 = 280 and the separator at 288 + 4 =
// 292.
constexpr std::int32_t Origin = 300;

// Lists every element kind; OK is possible once one is chosen.
class ElementListDialog : public DialogPage {
public:
    explicit ElementListDialog(const RangeElement *current)
        : DialogPage(String("Range Elements")), current_(current) {}

    DialogBody &Build() override {
        AddControl(KindListBox, 100, 0, 0, 200, 170, String("~L"), 3);
        AddControl(KindPushButton, 1, 10, 180, 80, 20, String("~OK"), 3);
        AddControl(KindPushButton, 2, 110, 180, 80, 20, String("~Cancel"), 0);
        return DialogPage::Build();
    }
    void SetValues() override {
        Enable(1, false);
        auto *list = dynamic_cast<ListBox *>(Control(100));
        for (std::int32_t i = 0; list && i < RangeElementPrototypeCount(); ++i) {
            const RangeElement *prototype = RangeElementPrototype(i);
            // The line carries the prototype's address, which OnCommand casts back, so the
            // prototypes must outlive the dialog.
            list->AddItem(String(prototype->Name()), std::uintptr_t(prototype));
            if (prototype == current_) {
                list->SetInt(i);
                Enable(1, true);
            }
        }
        DialogPage::SetValues();
    }
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override {
        if (id != 100)
            return DialogPage::OnCommand(id, control, value2, value4);
        auto *list = dynamic_cast<ListBox *>(control);
        const std::int32_t line = list ? list->GetInt() : -1;
        // Without a selected line the earlier choice stays as it is.
        if (line < 0)
            return true;
        current_ = reinterpret_cast<const RangeElement *>(list->ItemData(line));
        Enable(1, true);
        // Ends with the same result as OK, so current_ has to be set before this point.
        if (value4 == DoubleClick)
            End(1);
        return true;
    }
    const RangeElement *Current() const { return current_; }

private:
    const RangeElement *current_;
};

} // namespace

RangeDialog::RangeDialog() : DialogPage(String("Create or Modify a Range")) {}

DialogBody &RangeDialog::Build() {
    DeviceSize largest;
    // Takes the greatest width and height separately, over the kinds that have a registered
    // editor; the others need no room.
    for (std::int32_t i = 0; i < RangeElementPrototypeCount(); ++i)
        if (const RangeElementGui *editor = FindRangeElementGui(RangeElementPrototype(i)->TypeId())) {
            largest.width = std::max(largest.width, editor->ControlSize().width);
            largest.height = std::max(largest.height, editor->ControlSize().height);
        }
    AddControl(KindPushButton, AddButton, 0, 15, 90, 20, String("~Add"), 3);
    AddControl(KindPushButton, RemoveButton, 0, 40, 90, 20, String("~Remove"), 0);
    AddControl(KindPushButton, 1, 0, 85, 90, 20, String("~OK"), 128);
    AddControl(KindPushButton, 2, 0, 110, 90, 20, String("~Cancel"), 0);
    AddControl(KindStaticText, 0, 100, 0, 180, 15, String("~Elements"), 0);
    AddControl(KindListBox, ElementList, 100, 15, 180, 140, String("~E"), 3);
    AddControl(KindLabelledEdit, NameEdit, 0, 160, 280, 15, String("~Name: "), 3);
    AddControl(KindSeparator, 0, 288, 0, 4, 175, String(), 0);
    editorOrigin_ = Origin;
    // Reserves room for whichever editor is attached later, so that changing the selection needs
    // no new layout. With a widest editor of 410 the spacer is 410 + 300 = 710 wide.
    AddControl(KindSpacer, 0, 0, 0, largest.width + Origin, largest.height, String(), 0);
    return DialogPage::Build();
}

ListBox *RangeDialog::Elements() const { return dynamic_cast<ListBox *>(Control(ElementList)); }

void RangeDialog::SetValues() {
    ListBox *list = Elements();
    if (list) {
        list->Clear();
        for (std::int32_t i = 0; i < range_.Count(); ++i)
            list->AddItem(String(range_.ElementAt(i)->Name()), std::uintptr_t(range_.ElementAt(i)));
    }
    SetText(NameEdit, range_.Name());
    if (range_.Count() > 0)
        SelectElement(range_.ElementAt(0), 0);
    else
        Enable(RemoveButton, false);
    DialogPage::SetValues();
}

// The old editor goes first for two reasons: editors reuse the same control ids, and two elements
// of one type share a single editor object, whose element pointer Attach overwrites. A null
// element leaves nothing selected and no editor; an element of a type without an editor is still
// selected.
void RangeDialog::SelectElement(RangeElement *element, std::int32_t index) {
    if (editor_)
        editor_->Remove();
    element_ = element;
    selected_ = element ? index : -1;
    editor_ = element ? FindRangeElementGui(element->TypeId()) : nullptr;
    if (editor_)
        editor_->Attach(*this, *element);
    if (ListBox *list = Elements(); list && selected_ >= 0)
        list->SetInt(selected_);
}

void RangeDialog::RefreshElementLine() {
    ListBox *list = Elements();
    // The index is checked against the list as well, since it addresses a line there and not only
    // an element of the range.
    if (list && element_ && selected_ >= 0 && selected_ < list->Count()) {
        list->ReplaceItem(selected_, String(element_->Name()), std::uintptr_t(element_));
        list->SetInt(selected_);
    }
}

void RangeDialog::AddElement() {
    const RangeElement *picked = PickRangeElement(element_, Window());
    if (!picked)
        return;
    std::unique_ptr<RangeElement> clone = picked->Clone();
    // The raw pointer is taken before the move, which leaves clone empty; from then on the range
    // owns the element.
    RangeElement *added = clone.get();
    range_.Add(std::move(clone));
    if (ListBox *list = Elements())
        list->AddItem(String(added->Name()), std::uintptr_t(added));
    // The new element has the last index, which is also its line in the list: the third element
    // gets index 2.
    SelectElement(added, range_.Count() - 1);
    Enable(RemoveButton, true);
}

void RangeDialog::RemoveElement() {
    // Kept in a local because SelectElement resets selected_ to -1.
    const std::int32_t index = selected_;
    // The editor applies its values to the element while it still exists.
    SelectElement(nullptr, -1);
    if (index < 0 || index >= range_.Count())
        return;
    range_.RemoveAt(index);
    if (ListBox *list = Elements())
        list->DeleteItem(index);
    // Selects the element that moved into the gap, or the new last one. Removing index 2 of three
    // gives min(2, 1) = 1; removing the only element gives min(0, -1) = -1, and nothing is left to
    // select.
    const std::int32_t next = std::min(index, range_.Count() - 1);
    if (next < 0)
        Enable(RemoveButton, false);
    else
        SelectElement(range_.ElementAt(next), next);
}

bool RangeDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    switch (id) {
    case AddButton:
        AddElement();
        return true;
    case RemoveButton:
        RemoveElement();
        return true;
    case NameEdit:
        range_.SetName(GetText(NameEdit));
        // Shows the name as the range now holds it.
        SetText(NameEdit, range_.Name());
        return true;
    case ElementList: {
        const std::int32_t line = GetInt(ElementList);
        SelectElement(range_.ElementAt(line), line);
        return true;
    }
    default:
        break;
    }
    // The editor is asked before OK is handled below, so it can act on id 1 and return false to
    // let the dialog go on.
    if (editor_ && editor_->OnCommand(id, control, value2, value4))
        return true;
    if (id == 1) {
        // Detaching makes the editor apply its pending values, so the check below sees the final
        // elements. If the check fails, the dialog stays open with no element selected.
        SelectElement(nullptr, -1);
        if (!range_.NoSelfReference()) {
            ShowMessage(String("Range named referenced recursively!"), Window());
            return true;
        }
    }
    return DialogPage::OnCommand(id, control, value2, value4);
}

bool RangeDialog::Run(Range &range, ::Window *owner) {
    range_ = range;
    // Cancel does not detach the editor, so an earlier run can leave these pointing at an element
    // of the former copy. SelectElement would then call Remove on that stale editor.
    selected_ = -1;
    element_ = nullptr;
    editor_ = nullptr;
    if (RunModal(owner) != 1)
        return false;
    range = range_;
    if (!range_.Name().IsEmpty())
        NamedRanges::Store(range_);
    return true;
}

bool RunRangeDialog(Range &range, ::Window *owner) {
    RangeDialog dialog;
    return dialog.Run(range, owner);
}

const RangeElement *PickRangeElement(const RangeElement *current, ::Window *owner) {
    ElementListDialog dialog(current);
    return dialog.RunModal(owner) == 1 ? dialog.Current() : current;
}
