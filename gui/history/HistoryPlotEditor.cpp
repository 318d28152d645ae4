/*
 * Edits a HistoryPlotSet through controls appended to a host dialog page. The host calls Build,
 * then SetValues, then passes its commands to OnCommand. The page and the set are pointed to, not
 * owned, so both must outlive the editing. Editing commands change the set first and then bring
 * the controls into line with it. The list box shows the entries in set order, so selected_
 * indexes both, and adding or removing must touch both.
 */
#include "gui/history/HistoryPlotEditor.h"

#include "durv/histories/HistoryHandler.h"
#include "graph/charts/HistoryPlotSet.h"
#include "gui/controls/ListBox.h"
#include "gui/history/HistoryListDialog.h"

#include <algorithm>

namespace {

enum : std::int32_t {
    // The style radios must stay consecutive from LineRadio to DefaultRadio: they are cleared and
    // enabled as one range, and the style is computed from the identifier.
    LineRadio = 100,
    DefaultRadio = 103,
    AddButton = 104,
    ReverseBox = 105,
    EntryList = 106,
    SubButton = 107,
    StepRadio = 108,
    HistoryRadio = 109,
    VersusButton = 111,
    VersusReverseBox = 112
};

// The radio of each entry style: 0 default, 1 line, 2 marks, 3 both.
std::int32_t RadioOfStyle(std::int32_t style) {
    // Style 2 gives 100 + 2 - 1 = 101; 0 and anything outside 1 to 3 fall to the default radio.
    return style >= 1 && style <= 3 ? LineRadio + style - 1 : DefaultRadio;
}
// The inverse of RadioOfStyle: 102 gives 102 - 100 + 1 = 3. It expects one of the four style
// radios.
std::int32_t StyleOfRadio(std::int32_t radio) { return radio == DefaultRadio ? 0 : radio - LineRadio + 1; }

} // namespace

void HistoryPlotEditor::Build(DialogPage &page) {
    page_ = &page;
    // Taken once, before the first control is added, so the new controls cannot shift the rows
    // after them. With a bottom of 200 the buttons sit at 205 and the first radio at 220.
    const std::int32_t b = page.ControlBounds().bottom;
    page.AddControl(KindPushButton, AddButton, 0, b + 5, 50, 15, String("Add"), 3);
    page.AddControl(KindPushButton, SubButton, 54, b + 5, 50, 15, String("Sub"), 0);
    page.AddControl(KindRadioButton, DefaultRadio, 0, b + 20, 110, 15, String("Default"), 3);
    page.AddControl(KindRadioButton, LineRadio, 0, b + 35, 110, 15, String("Hist Line"), 0);
    page.AddControl(KindRadioButton, LineRadio + 1, 0, b + 50, 110, 15, String("Hist Mark"), 0);
    page.AddControl(KindRadioButton, LineRadio + 2, 0, b + 65, 110, 15, String("Hist Both"), 0);
    page.AddControl(KindCheckBox, ReverseBox, 0, b + 80, 110, 15, String("Reverse"), 3);
    page.AddControl(KindListBox, EntryList, 120, b + 5, 230, 90, String("~L"), 3);
    page.AddControl(KindStaticText, 0, 420, b + 5, 230, 15, String("Versus..."), 0);
    page.AddControl(KindRadioButton, StepRadio, 430, b + 25, 220, 15, String("Step"), 3);
    page.AddControl(KindRadioButton, HistoryRadio, 430, b + 45, 220, 15, String("History"), 0);
    // Made without text; ShowVersus gives it the set's label.
    page.AddControl(KindPushButton, VersusButton, 440, b + 65, 210, 15, String(), 0);
    page.AddControl(KindCheckBox, VersusReverseBox, 430, b + 85, 220, 15, String("Reverse"), 0);
}

// Null when the control is not a list box, which is why callers test the result; page_ must be
// set.
ListBox *HistoryPlotEditor::List() const { return dynamic_cast<ListBox *>(page_->Control(EntryList)); }

// Checked before an entry is touched, since selected_ can be out of range when the set is empty or
// the list has no selection.
bool HistoryPlotEditor::ValidSelection() const { return set_ && selected_ >= 0 && selected_ < set_->Count(); }

// The add button is left out because it must work while the set is empty.
void HistoryPlotEditor::EnableEntryControls(bool on) {
    page_->EnableRange(LineRadio, DefaultRadio, on);
    page_->Enable(ReverseBox, on);
    page_->Enable(EntryList, on);
    page_->Enable(SubButton, on);
}

void HistoryPlotEditor::UpdateStyle() {
    // All four radios are cleared first, so none stays on when no entry is selected.
    page_->SetIntRange(LineRadio, DefaultRadio, 0);
    if (!ValidSelection()) {
        page_->SetInt(ReverseBox, 0);
        return;
    }
    page_->SetInt(RadioOfStyle(set_->EntryStyle(selected_)), 1);
    bool reversed = false;
    // Called for the flag it writes into its second argument.
    set_->Entry(selected_, reversed);
    page_->SetInt(ReverseBox, reversed);
}

void HistoryPlotEditor::ChooseVersusRadio(bool history) {
    page_->SetInt(StepRadio, !history);
    page_->SetInt(HistoryRadio, history);
}

void HistoryPlotEditor::ShowVersus() {
    // A null versus history stands for steps on the x axis.
    const bool versus = set_->Versus() != nullptr;
    page_->Enable(VersusButton, versus);
    page_->Enable(VersusReverseBox, versus);
    page_->SetText(VersusButton, set_->VersusLabel());
    page_->SetInt(VersusReverseBox, set_->VersusReversed());
    ChooseVersusRadio(versus);
}

void HistoryPlotEditor::SetValues(HistoryPlotSet &set) {
    set_ = &set;
    selected_ = 0;
    ShowVersus();
    // Without histories the picker would have no lines, and the history radio would have no first
    // history to fall back on.
    if (set.Histories().Count() == 0) {
        page_->Enable(HistoryRadio, false);
        page_->Enable(AddButton, false);
    }
    EnableEntryControls(set.Count() > 0);
    if (ListBox *list = List()) {
        list->Clear();
        for (std::int32_t n = 0; n < set.Count(); ++n)
            list->AddItem(set.EntryLabel(n), 0);
        if (set.Count() > 0)
            list->SetInt(0);
    }
    UpdateStyle();
}

bool HistoryPlotEditor::OnCommand(std::int32_t id, ::Control *control) {
    if (!set_ || !page_)
        return false;
    ListBox *list = List();
    switch (id) {
    case LineRadio:
    case LineRadio + 1:
    case LineRadio + 2:
    case DefaultRadio:
        // Without a selected entry nothing changes, but the command still counts as handled
        // because the identifier is the editor's.
        if (ValidSelection()) {
            set_->SetEntryStyle(selected_, StyleOfRadio(id));
            UpdateStyle();
        }
        return true;
    case AddButton: {
        // Null means no line is preselected, so the picker's OK waits for a choice; a cancel
        // leaves the set as it was.
        History *history = nullptr;
        if (!RunHistoryList(control, set_->Histories(), history) || !history)
            return true;
        set_->Add(*history);
        // Relies on Add putting the new entry last, where AddItem puts its line too.
        selected_ = set_->Count() - 1;
        if (list) {
            list->AddItem(set_->EntryLabel(selected_), 0);
            list->SetInt(selected_);
        }
        // Needed when this is the first entry, as the entry controls are disabled for an empty
        // set.
        EnableEntryControls(true);
        UpdateStyle();
        return true;
    }
    case ReverseBox:
        if (ValidSelection()) {
            bool reversed = false;
            // The flag is toggled from the set's value rather than the check box's, so the set
            // decides what is shown.
            set_->Entry(selected_, reversed);
            set_->SetEntryReversed(selected_, !reversed);
            page_->SetInt(ReverseBox, !reversed);
            if (list) {
                list->ReplaceItem(selected_, set_->EntryLabel(selected_), 0);
                // Selects the line again after its text has been replaced, keeping the list on the
                // entry being edited.
                list->SetInt(selected_);
            }
        }
        return true;
    case EntryList:
        // May be out of range when no line is selected; UpdateStyle then clears the style
        // controls.
        selected_ = page_->GetInt(EntryList);
        UpdateStyle();
        return true;
    case SubButton:
        if (!ValidSelection())
            return true;
        set_->Remove(selected_);
        if (list)
            list->DeleteItem(selected_);
        if (set_->Count() > 0) {
            // Keeps the selection in range: removing entry 2 of three leaves two, and min(2, 1)
            // selects entry 1. Removing entry 0 keeps 0, now the entry that followed it.
            selected_ = std::min(selected_, set_->Count() - 1);
            if (list)
                list->SetInt(selected_);
        } else {
            selected_ = 0;
            EnableEntryControls(false);
        }
        UpdateStyle();
        return true;
    case StepRadio:
        // The null history selects steps, while the reversed flag is carried over unchanged.
        set_->SetVersus(nullptr, set_->VersusReversed());
        ChooseVersusRadio(false);
        page_->Enable(VersusButton, false);
        page_->SetText(VersusButton, set_->VersusLabel());
        return true;
    case HistoryRadio:
        // A versus history already set is kept; otherwise the first one serves until the button
        // picks another. SetValues disables this radio when there are no histories, so position 0
        // exists.
        if (!set_->Versus())
            set_->SetVersus(set_->Histories().HistoryByPosition(0), set_->VersusReversed());
        ChooseVersusRadio(true);
        page_->Enable(VersusButton, true);
        page_->Enable(VersusReverseBox, true);
        page_->SetText(VersusButton, set_->VersusLabel());
        return true;
    case VersusButton: {
        // Starts from the current versus history so that the picker preselects it; a cancel
        // changes neither the set nor the label.
        History *history = set_->Versus();
        if (RunHistoryList(control, set_->Histories(), history)) {
            set_->SetVersus(history, set_->VersusReversed());
            page_->SetText(VersusButton, set_->VersusLabel());
        }
        return true;
    }
    case VersusReverseBox:
        // SetVersus takes history and flag together, so the same history is passed again to flip
        // the flag alone.
        set_->SetVersus(set_->Versus(), !set_->VersusReversed());
        page_->SetInt(VersusReverseBox, set_->VersusReversed());
        page_->SetText(VersusButton, set_->VersusLabel());
        return true;
    default:
        return false;
    }
}

HistoryPlotEditor &TheHistoryPlotEditor() {
    // Made on first use and shared, so the latest Build and SetValues replace the page and set of
    // an earlier use.
    static HistoryPlotEditor editor;
    return editor;
}
