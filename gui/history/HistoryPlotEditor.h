#pragma once

#include "gui/dialogs/DialogPage.h"

class HistoryPlotSet;
class ListBox;

// The controls below a history plot item's page that edit its selection of histories: each entry's
// style and reversed flag, adding and removing entries, and the history or step on the x axis.
// Every change goes into the set at once.
class HistoryPlotEditor {
public:
    // Adds the controls below those the page has so far.
    void Build(DialogPage &page);
    // The set edited from now on; the first entry selected.
    void SetValues(HistoryPlotSet &set);
    // True when the id is one of the editor's controls.
    bool OnCommand(std::int32_t id, ::Control *control);

private:
    void UpdateStyle();
    bool ValidSelection() const;
    void EnableEntryControls(bool on);
    void ShowVersus();
    void ChooseVersusRadio(bool history);
    ListBox *List() const;

    DialogPage *page_ = nullptr;
    HistoryPlotSet *set_ = nullptr;
    std::int32_t selected_ = 0;
};

// The program's one history plot editor.
HistoryPlotEditor &TheHistoryPlotEditor();
