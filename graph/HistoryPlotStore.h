#pragma once

// The history-plot store, which keeps the list of "Uobj" objects (kind 105). The list arrives with
// the history plot items; until then it is always empty.
class HistoryPlotStore {
public:
    // Empties the list of kind-105 objects; done after every reset of the modules.
    static void ClearObjects() {}
};
