/*
 * Lets the user pick from a list the object a range element refers to. The base class builds the
 * list and handles the selection, while each derived class fills it and stores the choice through
 * Fill and Choose. A choice goes into the element at once, so Remove has nothing to read from the
 * list.
 */
#include "gui/ranges/ListRangeGuis.h"

#include "durv/ranges/GenericRangeElements.h"
#include "durv/ranges/NamedRanges.h"
#include "durv/ranges/Range.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "gui/controls/ListBox.h"
#include "gui/ranges/RangeDialog.h"
#include "model/groups/BallGroup.h"
#include "model/intrinsics/ModelRangeElements.h"

namespace {
enum : std::int32_t { CaptionText = 120, ObjectList = 121 };
constexpr std::int32_t Top = 15;
// The kind of a compiled range-element function.
constexpr std::int32_t RangeFunctionKind = 5;

// Level 2 puts four blanks before the name. Group lines are also looked up by this text, so a
// search must use the same level as the line it wants.
String Indented(std::int32_t level, const String &name) {
    return String(std::string(2 * level, ' ').c_str()) + name;
}
} // namespace

// Gives null when the control is absent or is not a list box, so callers have to check.
ListBox *ListRangeGui::List() const { return dynamic_cast<ListBox *>(dialog_->Control(ObjectList)); }

void ListRangeGui::Build() {
    AddNotAny();
    Add(KindStaticText, CaptionText, 0, Top + 5, ListWidth(), Caption(), 0);
    Add(KindListBox, ObjectList, 0, Top + 20, ListWidth(), ListText(), 3, 100);
    if (ListBox *list = List())
        Fill(*list);
}

void ListRangeGui::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(CaptionText, ObjectList);
}

bool ListRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    if (id != ObjectList)
        return OnNotAny(id);
    ListBox *list = List();
    // A missing list gives -1, which fails the range check below; the command is still reported as
    // handled.
    const std::int32_t line = list ? list->GetInt() : -1;
    if (line >= 0 && line < list->Count()) {
        Choose(*list, line);
        dialog_->RefreshElementLine();
    }
    return true;
}

void NamedRangeGui::Fill(ListBox &list) {
    const Range *current = static_cast<const RangeNamed &>(*element_).range;
    for (std::int32_t i = 0; i < NamedRanges::Count(); ++i) {
        Range *range = NamedRanges::At(i);
        // Lines must stay in the order of NamedRanges, because Choose uses the line number as the
        // index there.
        list.AddItem(range->Name(), std::uintptr_t(range));
        if (range == current)
            list.SetInt(i);
    }
}

void NamedRangeGui::Choose(ListBox &, std::int32_t line) {
    static_cast<RangeNamed &>(*element_).range = NamedRanges::At(line);
}

void DurvRangeGui::Fill(ListBox &list) {
    const Symbol *current = static_cast<const RangeDurv &>(*element_).function;
    for (Symbol *symbol = TheDurvState().symbols.First(); symbol; symbol = symbol->Next()) {
        if (symbol->FunctionKind() != RangeFunctionKind)
            continue;
        list.AddItem(symbol->name, 0);
        // Skipped symbols make list lines and symbol positions differ, so the line just added is
        // found from the count.
        if (symbol == current)
            list.SetInt(list.Count() - 1);
    }
}

void DurvRangeGui::Choose(ListBox &list, std::int32_t line) {
    // The lines carry no data, so the function is looked up again by its name.
    static_cast<RangeDurv &>(*element_).function = Durv::FindSymbol(list.ItemText(line));
}

void GroupRangeGui::Fill(ListBox &list) {
    FillGroupTree(list);
    // Insertion moves lines while the tree is built, so the current group's line is found by its
    // text afterwards.
    if (const BallGroup *group = RangeElementGroup(*element_))
        list.SetInt(list.FindExact(Indented(group->OwnerDepth(), group->name)));
}

void GroupRangeGui::Choose(ListBox &list, std::int32_t line) {
    // The line's data is the group pointer stored by FillGroupTree, so the group must still exist
    // when the line is chosen.
    SetRangeElementGroup(*element_, reinterpret_cast<BallGroup *>(list.ItemData(line)));
}

// Makes one pass over all groups per depth, so an owner is listed before the groups under it. The
// loop ends at the first depth that has no group.
void FillGroupTree(ListBox &list) {
    list.Clear();
    bool found = true;
    for (std::int32_t level = 0; found; ++level) {
        found = false;
        for (BallGroup *group = GroupList::Instance().First(); group; group = GroupList::Next(group)) {
            if (group->OwnerDepth() != level)
                continue;
            found = true;
            const String line = Indented(level, group->name);
            if (level == 0) {
                list.AddItem(line, std::uintptr_t(group));
                continue;
            }
            const std::int32_t owner = list.FindExact(Indented(level - 1, group->owner->name));
            // Each group goes directly below its owner, so later siblings land above earlier ones.
            // With A and B at the top and C, then D, owned by A, the list goes from A, C, B to A,
            // D, C, B.
            list.InsertItem(owner + 1, line, std::uintptr_t(group));
        }
    }
}
