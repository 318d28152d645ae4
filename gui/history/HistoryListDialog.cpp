/*
 * Runs a modal picker over the defined histories. SetValues fills the list in the handler's
 * position order and OnCommand turns the selected line back into a history by that same position,
 * so lines and positions must stay in step. The caller's pointer changes only when the dialog ends
 * with 1.
 */
#include "gui/history/HistoryListDialog.h"

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "gui/controls/ListBox.h"

namespace {
enum : std::int32_t { HistoryLines = 10 };
constexpr std::int32_t DoubleClick = 2;
} // namespace

HistoryListDialog::HistoryListDialog(HistoryHandler &histories, History *history)
    : DialogPage(String("Get History from List")), histories_(histories), history_(history) {}

DialogBody &HistoryListDialog::Build() {
    AddControl(KindListBox, HistoryLines, 0, 0, 500, 200, String("~L"), 3);
    AddControl(KindPushButton, 1, 85, 210, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 335, 210, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void HistoryListDialog::SetValues() {
    auto *list = dynamic_cast<ListBox *>(Control(HistoryLines));
    // Stays -1 when the given history is null or not among the lines, and OK then starts disabled.
    std::int32_t chosen = -1;
    for (std::int32_t n = 0; list && n < histories_.Count(); ++n) {
        History *history = histories_.HistoryByPosition(n);
        list->AddItem(IntToString(history->id) + " " + history->name, std::uintptr_t(history));
        if (history == history_)
            chosen = n;
    }
    if (list && chosen >= 0)
        list->SetInt(chosen);
    Enable(1, chosen >= 0);
    DialogPage::SetValues();
}

bool HistoryListDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                  std::int32_t value4) {
    if (id != HistoryLines)
        return DialogPage::OnCommand(id, control, value2, value4);
    const std::int32_t position = GetInt(HistoryLines);
    History *history =
        position >= 0 && position < histories_.Count() ? histories_.HistoryByPosition(position) : nullptr;
    // With five histories, positions 0 to 4 enable OK; -1 or 5 disables it and leaves history_ at
    // the last valid choice.
    Enable(1, history != nullptr);
    if (!history)
        return true;
    history_ = history;
    // Ends with the value RunHistoryList takes for OK; only a valid line gets this far.
    if (value4 == DoubleClick)
        End(1);
    return true;
}

bool RunHistoryList(::Window *owner, HistoryHandler &histories, History *&history) {
    HistoryListDialog dialog(histories, history);
    if (dialog.RunModal(owner) != 1)
        return false;
    history = dialog.Chosen();
    return true;
}
