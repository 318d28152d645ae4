#pragma once

#include "gui/dialogs/DialogPage.h"

class History;
class HistoryHandler;

// "Get History from List": one line per defined history ("id name"); OK only while a line is
// chosen, a double click chooses and ends.
class HistoryListDialog : public DialogPage {
public:
    HistoryListDialog(HistoryHandler &histories, History *history);

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    History *Chosen() const { return history_; }

private:
    HistoryHandler &histories_;
    History *history_;
};

// Runs the picker over the histories with the history preselected; on OK the history becomes the
// chosen one and the answer is true.
bool RunHistoryList(::Window *owner, HistoryHandler &histories, History *&history);
