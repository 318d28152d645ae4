/*
 * Edits copies of the model's display choice and plot interval, which are taken in the constructor
 * and written back only when the base dialog's Run returns true. The check box and the two radio
 * buttons change the copies and then go through ShowDisplay, which passes the flags to the
 * controls and settles which of them can be used. The mode flags exclude each other, but each mode
 * keeps its own target pointer, so switching from history to symbol and back does not lose the
 * earlier pick.
 */
#include "modelgui/CycleDisplayDialog.h"

#include "durv/histories/HistoryHandler.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "gui/common/SymbolPickerDialog.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/history/HistoryListDialog.h"
#include "model/cycle/ModelState.h"

#include <algorithm>

namespace {
enum : std::int32_t {
    DisplayBox = 200,
    HistoryRadio = 201,
    SymbolRadio = 202,
    TargetButton = 203,
    IntervalEdit = 204
};
enum : std::uint8_t { DisplayOff = 0, DisplayHistory = 1, DisplaySymbol = 2 };
} // namespace

CycleDisplayDialog::CycleDisplayDialog(ModelState &state) : state_(state) {
    displayOn_ = state.displayKind != DisplayOff;
    historyMode_ = state.displayKind == DisplayHistory;
    symbolMode_ = state.displayKind == DisplaySymbol;
    // The kind alone tells what displayTarget points to, so each cast runs only under its own
    // kind. With the display off both pointers stay null.
    if (historyMode_)
        history_ = static_cast<History *>(state.displayTarget);
    if (symbolMode_)
        symbol_ = static_cast<Symbol *>(state.displayTarget);
    interval_ = state.plotInterval;
}

DialogBody &CycleDisplayDialog::Build() {
    DialogBody &body = OutputSettingsDialog::Build();
    // Measured after the base has placed its controls, so that the new column stands to the right
    // of them: with a right edge of 300 the check box starts at 320 and the radio buttons at 330.
    const std::int32_t r = ControlBounds().right;
    AddControl(KindLabelledEdit, IntervalEdit, r + 20, 0, 300, 15, String("~View update interval: "), 3);
    AddControl(KindCheckBox, DisplayBox, r + 20, 20, 300, 15, String("Display during cycling"), 1);
    AddControl(KindRadioButton, HistoryRadio, r + 30, 40, 290, 15, String("History"), 3);
    AddControl(KindRadioButton, SymbolRadio, r + 30, 60, 290, 15, String("DURV symbol"), 0);
    AddControl(KindPushButton, TargetButton, r + 40, 80, 280, 20, String(), 3);
    return body;
}

bool CycleDisplayDialog::HasHistories() const { return state_.histories->Count() > 0; }

Symbol *CycleDisplayDialog::FirstSymbol() { return TheDurvState().symbols.First(); }

void CycleDisplayDialog::ShowTarget() {
    if (symbolMode_ && symbol_)
        SetText(TargetButton, symbol_->name);
    else if (historyMode_ && history_)
        SetText(TargetButton, IntToString(history_->id) + " " + history_->name);
    else
        SetText(TargetButton, String());
}

void CycleDisplayDialog::ShowDisplay() {
    SetInt(DisplayBox, displayOn_);
    SetInt(HistoryRadio, historyMode_);
    SetInt(SymbolRadio, symbolMode_);
    // The range has to come before the single Enable calls, which narrow it again: with the
    // display on but no histories, the history radio is switched back off.
    EnableRange(HistoryRadio, TargetButton, displayOn_);
    if (displayOn_) {
        Enable(HistoryRadio, HasHistories());
        Enable(SymbolRadio, FirstSymbol() != nullptr);
    }
    ShowTarget();
}

void CycleDisplayDialog::SetValues() {
    OutputSettingsDialog::SetValues();
    SetInt(IntervalEdit, interval_);
    ShowDisplay();
    // With neither a history nor a symbol there is nothing to display. ShowDisplay sets only the
    // box's value, not its enabled state, so the box stays disabled after later redraws.
    if (!HasHistories() && !FirstSymbol())
        Enable(DisplayBox, false);
}

void CycleDisplayDialog::ChooseHistoryMode() {
    historyMode_ = true;
    symbolMode_ = false;
    // An earlier pick is kept; only a null one falls back to the history at position 0.
    if (!history_)
        history_ = state_.histories->HistoryByPosition(0);
}

void CycleDisplayDialog::ChooseSymbolMode() {
    symbolMode_ = true;
    historyMode_ = false;
    if (!symbol_)
        symbol_ = FirstSymbol();
}

void CycleDisplayDialog::PickTarget() {
    if (historyMode_) {
        RunHistoryList(Window(), *state_.histories, history_);
    } else if (symbolMode_) {
        SymbolPickerDialog picker;
        picker.Run(Window(), symbol_);
    }
    // The button's text is built again after either picker returns, so it follows whatever target
    // is now held.
    ShowTarget();
}

bool CycleDisplayDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    switch (id) {
    case IntervalEdit:
        // An entry of 0 or less becomes 1 and is written back, so that the field and the copy
        // agree.
        interval_ = std::max(GetInt(id), 1);
        SetInt(id, interval_);
        return true;
    case DisplayBox:
        displayOn_ = !displayOn_;
        // Only a dialog that has had no mode yet needs a choice here, histories first. Switching
        // the display off leaves the mode flags alone, so switching it on again brings back the
        // same mode.
        if (displayOn_ && !historyMode_ && !symbolMode_) {
            if (HasHistories())
                ChooseHistoryMode();
            else
                ChooseSymbolMode();
        }
        ShowDisplay();
        return true;
    case HistoryRadio:
        ChooseHistoryMode();
        ShowDisplay();
        return true;
    case SymbolRadio:
        ChooseSymbolMode();
        ShowDisplay();
        return true;
    case TargetButton:
        PickTarget();
        OutputSettingsDialog::OnCommand(id, control, value2, value4);
        return true;
    default:
        return OutputSettingsDialog::OnCommand(id, control, value2, value4);
    }
}

bool CycleDisplayDialog::Run(Console *console, InputStack &input, ::Window *owner) {
    if (!OutputSettingsDialog::Run(console, input, owner))
        return false;
    // Kind and target are stored together, because the next dialog's constructor picks its cast by
    // the kind.
    if (!displayOn_) {
        state_.displayKind = DisplayOff;
        state_.displayTarget = nullptr;
    } else if (historyMode_) {
        state_.displayKind = DisplayHistory;
        state_.displayTarget = history_;
    } else if (symbolMode_) {
        state_.displayKind = DisplaySymbol;
        state_.displayTarget = symbol_;
    }
    state_.plotInterval = interval_;
    return true;
}
